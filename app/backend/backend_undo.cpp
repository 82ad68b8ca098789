// Undo and redo by whole snapshots, put together from each owner's part: taking a step,
// stepping back and forth (the queue puts its rows back itself, the marks and the checks
// follow here), gestures that hold several edits to one step, and the session settings
// window's cancel.
#include "backend/backend.h"
#include "library/library.h"
#include "history/history.h"
#include "runs/runs.h"
#include "common/report_cache.h"
#include "common/run_lock.h"
#include "common/undo_history.h"
#include "queue/session_queue.h"
#include "editing/queue_editing.h"

// ---- Taking a step ----

// The snapshot's parts still held here (the settings, the library and the history add their own).
void Backend::snapUndoPart(UndoSnapshot& s) const {
    queue_->takeUndoPart(s);
    s.marks = editing_->marks();
}

// How a step is put back: the history's records and the trash first on the way back, the rows
// and settings first on the way forth.
void Backend::restoreUndoStep(const UndoSnapshot& step, UndoHistory::Step way) {
    if (way == UndoHistory::Step::undo) {
        restorePresets(step.presets);
        restoreHidden(step.hidden);
        std::vector<Trashed> trashed = step.trashed;
        restoreFromTrash(trashed);
        history_->restoreRecords(step.conversions);
        restoreSnapshot(step.rows, step.marks);
        restoreSettings(step.settings);
    } else {
        restoreSnapshot(step.rows, step.marks);
        restoreSettings(step.settings);
        restorePresets(step.presets);
        restoreHidden(step.hidden);
        // The files go to the trash again; each one sent keeps its new place for a later undo.
        if (UndoSnapshot* newest = undo_->newest())
            for (Trashed& t : newest->trashed) {
                Trashed again;
                if (sendToTrash(t.path, again)) t = again;
            }
        history_->restoreRecords(step.conversions);
    }
    history_->model().setMarks(step.conversionMarks);
    setViewNow(step.view);
    setDrawerNow(step.drawer);
    emit conversionsChanged();
    emit viewRestored();
}

bool Backend::undoHeld() const { return undo_->held(); }
UndoStack Backend::redoStackCopy() const { return undo_->redoCopy(); }
const UndoState& Backend::undoStateForTest() const { return undo_->state(); }
UndoStack& Backend::undoStackForTest() { return undo_->undoSteps(); }
UndoStack& Backend::redoStackForTest() { return undo_->redoSteps(); }

void Backend::pushUndo() { undo_->push(); }

void Backend::pushUndoForView() { pushUndo(); }

void Backend::takeBackUndo() { undo_->takeBack(); }

void Backend::putBackRedo(UndoStack steps) { undo_->putBackRedo(std::move(steps)); }

void Backend::addTrashedToNewestStep(const Trashed& item) {
    if (UndoSnapshot* newest = undo_->newest()) newest->trashed.push_back(item);
}

void Backend::clearUndoHistory() { undo_->clear(); }

bool Backend::canUndo() const { return undo_->canUndo(); }
bool Backend::canRedo() const { return undo_->canRedo(); }

// ---- Stepping back and forth ----

void Backend::undo() { undo_->undo(); }

void Backend::redo() { undo_->redo(); }

void Backend::restoreHidden(const std::vector<std::string>& list) { library_->restoreHidden(list); }

// ---- Putting the rows back ----

void Backend::restoreSnapshot(const std::vector<vadodo::QueueRow>& rows, const QList<int>& marks) {
    queue_->putBackRows(rows);
    const std::vector<vadodo::QueueRow>& now = queue_->doc().rows;
    editing_->marks().clear();
    for (int r : marks)
        if (r >= 0 && r < int(now.size())) editing_->marks() << r;
    editing_->current() = -1;
    queue_->noteReindexed();
    queue_->tellRowsPutBack();
    libraryModel()->refreshQueueMarks();
}

// ---- Gestures and the session settings window ----

void Backend::beginGesture() {
    pushUndo();
    undo_->setHeld(true);
}

void Backend::endGesture() {
    undo_->setHeld(false);
    const std::vector<int> settled = queue_->settleProvisional();
    for (int r : settled) queue_->wantCheck(r);
    if (!settled.empty()) libraryModel()->refreshQueueMarks();
    saveQueue();
    queue_->announce();
}

void Backend::cancelGesture() {
    undo_->setHeld(false);
    undo();
    undo_->clearRedo();
    queue_->announce();
}

void Backend::beginRowEdit() {
    queue_->giveRowSerials();
    rowEditRunId_ = runs_->facts().runId;
    undo_->openRowEdit(queue_->doc().rows, editing_->marks());
}

void Backend::cancelRowEdit() {
    if (!undo_->rowEditOpen()) return;
    std::vector<vadodo::QueueRow> rows;
    QList<int> marks;
    undo_->closeRowEdit(rows, marks);
    // Once a run has gone on since the copy was taken, the queue is no longer the copied one:
    // converted rows have left it for good and the others moved on in their states.
    if (runLock_->converting() || runs_->facts().runId != rowEditRunId_)
        restoreRowEditByIdentity(rows, marks);
    else
        restoreSnapshot(rows, marks);
    queue_->bumpQueueRev();
    queue_->model().runChanged_();
    queue_->announce();
}

// Only what the settings window edits goes back, on each copied row that is still queued; a
// row that converted and left stays gone, and the run's states stay as they are.
void Backend::restoreRowEditByIdentity(const std::vector<vadodo::QueueRow>& rows, const QList<int>& marks) {
    const std::vector<int> where = queue_->putBackRowEdits(rows);
    editing_->marks().clear();
    for (int m : marks) {
        if (m < 0 || m >= int(rows.size())) continue;
        if (where[std::size_t(m)] >= 0) editing_->marks() << where[std::size_t(m)];
    }
    queue_->model().marksChanged_();
    checkDestinations();
    saveQueue();
}
