// Undo and redo by whole snapshots: taking a step, stepping back and forth, putting the rows
// back with visible model changes, gestures that hold several edits to one step, and the
// session settings window's cancel.
#include "backend/backend.h"

#include <algorithm>
#include <map>

namespace {

// A row's identity for undo: its session, its rename and its destination.
std::string row_identity(const vadodo::QueueRow& r) {
    std::string key = r.path;
    key += '\x1f';
    key += r.name_override;
    key += '\x1f';
    key += r.dest_override;
    return key;
}

bool same_row(const vadodo::QueueRow& a, const vadodo::QueueRow& b) {
    return a.path == b.path && a.name_override == b.name_override && a.dest_override == b.dest_override;
}

std::size_t rows_held(const UndoStack& stack) {
    std::size_t n = 0;
    for (const UndoSnapshot& s : stack) n += s.rows.size();
    return n;
}

// The key under which a conversion's read state is carried across a restore.
QString read_key(const Conversion& c) { return c.output.isEmpty() ? QLatin1Char('\x01') + conversionKey(c) : c.output; }

// Whether inserting (m > n) or removing (m < n) rows position by position turns `now` into
// exactly `want`; the passes of restoreSnapshot are shown to the model only then.
bool passes_reach(const std::vector<vadodo::QueueRow>& now, const std::vector<vadodo::QueueRow>& want) {
    const std::size_t n = now.size(), m = want.size();
    if (m > n) {
        std::size_t i = 0;  // the next current row not yet matched
        for (std::size_t pos = 0; pos < m; ++pos)
            if (i < n && same_row(now[i], want[pos])) ++i;
        return i == n;  // every current row kept in order, the rest inserted
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (kept < m && same_row(now[i], want[kept])) ++kept;
    return kept == m;
}

}  // namespace

// ---- Taking a step ----

UndoSnapshot Backend::takeSnapshot() const {
    UndoSnapshot s;
    s.rows = queue_.rows;
    s.marks = queueMarks_;
    s.settings = settingsSnap();
    s.conversionMarks = conversionsModel_.marks();
    s.view = viewNow();
    s.drawer = drawerNow();
    s.presets = presets_;
    s.hidden = hiddenList();
    s.conversions.assign(conversionsModel_.records().begin(), conversionsModel_.records().end());
    return s;
}

// The oldest steps go while the stack holds more than one and more rows than the bound.
void Backend::limitUndo() {
    UndoStack& stack = undo_.undoStack;
    std::size_t held = rows_held(stack);
    std::size_t drop = 0;
    while (stack.size() - drop > 1 && held > UndoState::kRowBound) held -= stack[drop++].rows.size();
    if (drop > 0) stack.erase(stack.begin(), stack.begin() + std::ptrdiff_t(drop));
}

void Backend::pushUndo() {
    undo_.lastPushRecorded = false;
    if (undo_.held) return;
    ++undo_.pushes;
    undo_.undoStack.push_back(takeSnapshot());
    undo_.lastPushRecorded = true;
    limitUndo();
    undo_.redoStack.clear();
    emit queueChanged();
}

void Backend::pushUndoForView() { pushUndo(); }

void Backend::takeBackUndo() {
    if (!undo_.lastPushRecorded || undo_.undoStack.empty()) return;
    undo_.undoStack.pop_back();
    --undo_.pushes;
    undo_.lastPushRecorded = false;
}

void Backend::putBackRedo(UndoStack steps) { undo_.redoStack = std::move(steps); }

void Backend::addTrashedToNewestStep(const Trashed& item) {
    if (!undo_.undoStack.empty()) undo_.undoStack.back().trashed.push_back(item);
}

void Backend::clearUndoHistory() {
    undo_.undoStack.clear();
    undo_.redoStack.clear();
    undo_.lastPushRecorded = false;
}

bool Backend::canUndo() const { return !undo_.undoStack.empty(); }
bool Backend::canRedo() const { return !undo_.redoStack.empty(); }

// ---- Stepping back and forth ----

void Backend::undo() {
    if (queueLocked() || undo_.undoStack.empty()) return;
    UndoSnapshot step = std::move(undo_.undoStack.back());
    undo_.undoStack.pop_back();
    UndoSnapshot now = takeSnapshot();
    now.trashed = step.trashed;  // redo sends the same files to the trash again
    undo_.redoStack.push_back(std::move(now));

    restorePresets(step.presets);
    restoreHidden(step.hidden);
    restoreFromTrash(step.trashed);
    restoreConversions(step.conversions);
    restoreSnapshot(step.rows, step.marks);
    restoreSettings(step.settings);
    conversionsModel_.setMarks(step.conversionMarks);
    setViewNow(step.view);
    setDrawerNow(step.drawer);

    emit conversionsChanged();
    emit viewRestored();
    emit queueChanged();
}

void Backend::redo() {
    if (queueLocked() || undo_.redoStack.empty()) return;
    UndoSnapshot step = std::move(undo_.redoStack.back());
    undo_.redoStack.pop_back();
    UndoSnapshot now = takeSnapshot();
    now.trashed = step.trashed;
    undo_.undoStack.push_back(std::move(now));
    limitUndo();

    restoreSnapshot(step.rows, step.marks);
    restoreSettings(step.settings);
    restorePresets(step.presets);
    restoreHidden(step.hidden);
    // The files go to the trash again; each one sent keeps its new place for a later undo.
    for (Trashed& t : undo_.undoStack.back().trashed) {
        Trashed again;
        if (sendToTrash(t.path, again)) t = again;
    }
    restoreConversions(step.conversions);
    conversionsModel_.setMarks(step.conversionMarks);
    setViewNow(step.view);
    setDrawerNow(step.drawer);

    emit conversionsChanged();
    emit viewRestored();
    emit queueChanged();
}

void Backend::restoreConversions(const std::vector<Conversion>& list) {
    // Undo never changes whether a conversion was read.
    std::map<QString, bool> unread;
    for (const Conversion& c : conversionsModel_.records()) unread[read_key(c)] = c.unread;
    std::vector<Conversion> copy = list;
    for (Conversion& c : copy) {
        const auto it = unread.find(read_key(c));
        if (it != unread.end()) c.unread = it->second;
    }
    conversionsModel_.loadAll(std::move(copy));
    selectedConversion_ = -1;
    saveConversions();
    emit conversionsChanged();
    emit selectionChanged();
}

void Backend::restoreHidden(const std::vector<std::string>& list) {
    if (list != hiddenList()) setHiddenList(list);
}

// ---- Putting the rows back ----

void Backend::restoreSnapshot(const std::vector<vadodo::QueueRow>& rows, const QList<int>& marks) {
    std::vector<vadodo::QueueRow>& now = queue_.rows;
    const std::size_t n = now.size(), m = rows.size();
    int shown_changes = 0;
    auto raise_bulk = [this] {
        if (bulkQueueChange_) return;
        bulkQueueChange_ = true;
        emit bulkQueueChangeChanged();
    };

    if (m == n) {
        if (n > 1) {
            // An undone sort or move: the same rows in another order are moved into place.
            std::vector<std::string> want(m), have(n);
            for (std::size_t i = 0; i < m; ++i) want[i] = row_identity(rows[i]);
            for (std::size_t i = 0; i < n; ++i) have[i] = row_identity(now[i]);
            if (want != have) {
                std::vector<std::string> a = want, b = have;
                std::sort(a.begin(), a.end());
                std::sort(b.begin(), b.end());
                if (a == b) {
                    for (std::size_t p = 0; p < n; ++p) {
                        if (have[p] == want[p]) continue;
                        std::size_t q = p + 1;
                        while (q < n && have[q] != want[p]) ++q;
                        if (q == n || !queueModel_.rowMoved_(int(q), int(p))) continue;
                        std::string moved = std::move(have[q]);
                        have.erase(have.begin() + std::ptrdiff_t(q));
                        have.insert(have.begin() + std::ptrdiff_t(p), std::move(moved));
                    }
                }
            }
        }
        now = rows;
    } else if (!passes_reach(now, rows)) {
        // Rows that are neither a superset nor a subset of the current ones: one reset.
        now = rows;
        queueModel_.resetAll();
    } else if (m > n) {
        if (m - n > 1) raise_bulk();
        for (std::size_t pos = 0; pos < m; ++pos) {
            if (pos < now.size() && same_row(now[pos], rows[pos])) continue;
            queueModel_.beginInsert(int(pos), int(pos));
            queue_.insert_row(pos, rows[pos]);
            queueModel_.endInsert();
            ++shown_changes;
        }
        now = rows;
    } else {
        if (n - m > 1) raise_bulk();
        std::size_t pos = 0;
        while (pos < now.size()) {
            if (pos < m && same_row(now[pos], rows[pos])) {
                ++pos;
                continue;
            }
            queueModel_.beginRemove(int(pos), int(pos));
            queue_.remove_at(pos);
            queueModel_.endRemove();
            ++shown_changes;
        }
        now = rows;
    }
    if (shown_changes > 1) bulkEndTimer_.start(0);

    queueMarks_.clear();
    for (int r : marks)
        if (r >= 0 && r < int(now.size())) queueMarks_ << r;
    queueCurrent_ = -1;
    rebuildPreflight();
    ++queueRev_;
    for (int r = 0; r < int(now.size()); ++r) queueModel_.rowChanged(r);
    libraryModel_.refreshQueueMarks();
}

// ---- Gestures and the session settings window ----

void Backend::beginGesture() {
    pushUndo();
    undo_.held = true;
}

void Backend::endGesture() {
    undo_.held = false;
    bool any = false;
    for (int r = 0; r < int(queue_.rows.size()); ++r) {
        vadodo::QueueRow& row = queue_.rows[std::size_t(r)];
        if (!row.provisional) continue;
        row.provisional = false;
        any = true;
        queueModel_.rowChanged(r);
        schedulePreflight(r);
    }
    if (any) {
        ++queueRev_;
        libraryModel_.refreshQueueMarks();
    }
    saveQueue();
    emit queueChanged();
}

void Backend::cancelGesture() {
    undo_.held = false;
    undo();
    undo_.redoStack.clear();
    emit queueChanged();
}

void Backend::beginRowEdit() {
    giveRowSerials();
    rowEditRunId_ = runId_;
    undo_.rowEditOpen = true;
    undo_.rowEditRows = queue_.rows;
    undo_.rowEditMarks = queueMarks_;
    undo_.rowEditPushes = undo_.pushes;
}

void Backend::cancelRowEdit() {
    if (!undo_.rowEditOpen) return;
    undo_.rowEditOpen = false;
    for (std::uint32_t k = undo_.pushes - undo_.rowEditPushes; k > 0 && !undo_.undoStack.empty(); --k)
        undo_.undoStack.pop_back();
    const std::vector<vadodo::QueueRow> rows = std::move(undo_.rowEditRows);
    const QList<int> marks = std::move(undo_.rowEditMarks);
    undo_.rowEditRows.clear();
    undo_.rowEditMarks.clear();
    // Once a run has gone on since the copy was taken, the queue is no longer the copied one:
    // converted rows have left it for good and the others moved on in their states.
    if (converting_ || runId_ != rowEditRunId_)
        restoreRowEditByIdentity(rows, marks);
    else
        restoreSnapshot(rows, marks);
    ++queueRev_;
    queueModel_.runChanged_();
    emit queueChanged();
}

// Only what the settings window edits goes back, on each copied row that is still queued; a
// row that converted and left stays gone, and the run's states stay as they are.
void Backend::restoreRowEditByIdentity(const std::vector<vadodo::QueueRow>& rows, const QList<int>& marks) {
    std::map<std::uint64_t, std::size_t> now;
    for (std::size_t i = 0; i < queue_.rows.size(); ++i)
        if (queue_.rows[i].serial != 0) now.emplace(queue_.rows[i].serial, i);
    for (const vadodo::QueueRow& was : rows) {
        const auto it = now.find(was.serial);
        if (was.serial == 0 || it == now.end()) continue;
        vadodo::QueueRow& row = queue_.rows[it->second];
        row.overrides = was.overrides;
        row.dest_override = was.dest_override;
        row.report_dir_override = was.report_dir_override;
        row.name_override = was.name_override;
        queueModel_.rowChanged(int(it->second));
    }
    queueMarks_.clear();
    for (int m : marks) {
        if (m < 0 || m >= int(rows.size())) continue;
        const auto it = now.find(rows[std::size_t(m)].serial);
        if (it != now.end()) queueMarks_ << int(it->second);
    }
    queueModel_.marksChanged_();
    checkDestinations();
    saveQueue();
}
