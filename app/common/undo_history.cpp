/*
 * Keeps edits as whole snapshots on two stacks and walks back and forth between them. push() saves
 * the state as it stands, so it has to run before the edit it covers: undo() later puts that
 * snapshot back. undo() and redo() mirror each other, each moving a step off one stack and a fresh
 * snapshot of the present onto the other before the restore hook runs. The push count and
 * `lastPushRecorded` tell takeBack() and closeRowEdit() which steps to drop.
 */
#include "common/undo_history.h"

#include "queue_row.h"

namespace {

std::size_t rows_held(const UndoStack& stack) {
    std::size_t n = 0;
    for (const UndoSnapshot& s : stack) n += s.rows.size();
    return n;
}

}  // namespace

UndoHistory::UndoHistory(const RunLock& lock, QObject* parent) : QObject(parent), lock_(lock) {}

UndoHistory::~UndoHistory() = default;

UndoSnapshot UndoHistory::take() const {
    UndoSnapshot s;
    for (const Part& part : parts_) part(s);
    return s;
}

// The oldest steps go while the stack holds more than one and more rows than the bound.
void UndoHistory::limit() {
    UndoStack& stack = state_.undoStack;
    std::size_t held = rows_held(stack);
    // Counted first, then erased in one go. Snapshots of 90000, 80000 and 70000 rows hold 240000,
    // over the bound of 200000: the oldest goes and 150000 stay.
    std::size_t drop = 0;
    while (stack.size() - drop > 1 && held > UndoState::kRowBound) held -= stack[drop++].rows.size();
    if (drop > 0) stack.erase(stack.begin(), stack.begin() + std::ptrdiff_t(drop));
}

void UndoHistory::push() {
    // Reset before the held test, so a takeBack() after a push that recorded nothing leaves older
    // steps alone.
    state_.lastPushRecorded = false;
    if (state_.held) return;
    ++state_.pushes;
    state_.undoStack.push_back(take());
    state_.lastPushRecorded = true;
    limit();
    state_.redoStack.clear();
    emit changed();
}

void UndoHistory::takeBack() {
    if (!state_.lastPushRecorded || state_.undoStack.empty()) return;
    state_.undoStack.pop_back();
    --state_.pushes;
    state_.lastPushRecorded = false;
}

void UndoHistory::dropNewest() {
    if (state_.undoStack.empty()) return;
    state_.undoStack.pop_back();
    --state_.pushes;
    state_.lastPushRecorded = false;
}

void UndoHistory::forgetPush() {
    --state_.pushes;
    state_.lastPushRecorded = false;
}

bool UndoHistory::undo() {
    if (lock_.queueLocked() || state_.undoStack.empty()) return false;
    UndoSnapshot step = std::move(state_.undoStack.back());
    state_.undoStack.pop_back();
    // Taken before the restore hook changes the state, or redo would have nothing to return to.
    UndoSnapshot now = take();
    now.trashed = step.trashed;  // redo sends the same files to the trash again
    state_.redoStack.push_back(std::move(now));
    if (restore_) restore_(step, Step::undo);
    emit changed();
    return true;
}

bool UndoHistory::redo() {
    if (lock_.queueLocked() || state_.redoStack.empty()) return false;
    UndoSnapshot step = std::move(state_.redoStack.back());
    state_.redoStack.pop_back();
    UndoSnapshot now = take();
    now.trashed = step.trashed;
    state_.undoStack.push_back(std::move(now));
    limit();
    if (restore_) restore_(step, Step::redo);
    emit changed();
    return true;
}

void UndoHistory::clear() {
    state_.undoStack.clear();
    state_.redoStack.clear();
    state_.lastPushRecorded = false;
}

void UndoHistory::openRowEdit(std::vector<vadodo::QueueRow> rows, QList<int> marks) {
    state_.rowEditOpen = true;
    state_.rowEditRows = std::move(rows);
    state_.rowEditMarks = std::move(marks);
    state_.rowEditPushes = state_.pushes;
}

void UndoHistory::closeRowEdit(std::vector<vadodo::QueueRow>& rows, QList<int>& marks) {
    state_.rowEditOpen = false;
    // Opened at 5 pushes and closed at 8, three steps go, fewer if the stack runs empty first.
    for (std::uint32_t k = state_.pushes - state_.rowEditPushes; k > 0 && !state_.undoStack.empty(); --k)
        state_.undoStack.pop_back();
    rows = std::move(state_.rowEditRows);
    marks = std::move(state_.rowEditMarks);
    state_.rowEditRows.clear();
    state_.rowEditMarks.clear();
}

UndoStack UndoHistory::redoCopy() const { return state_.redoStack; }
void UndoHistory::putBackRedo(UndoStack steps) { state_.redoStack = std::move(steps); }
void UndoHistory::clearRedo() { state_.redoStack.clear(); }
