// Undo and redo by whole snapshots: taking a step, stepping back and forth, putting the rows
// back with visible model changes, gestures that hold several edits to one step, and the
// session settings window's cancel.
#include "backend/backend.h"
#include "library/library.h"
#include "history/history.h"
#include "runs/runs.h"
#include "common/report_cache.h"
#include "common/run_lock.h"
#include "common/undo_history.h"
#include "queue/session_queue.h"
#include "editing/queue_editing.h"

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

// The snapshot's parts still held here (the settings add their own), and how a step is put back: the history's records and
// the trash first on the way back, the rows and settings first on the way forth.
void Backend::wireUndo() {
    undo_->addPart([this](UndoSnapshot& s) {
        s.rows = queue_->doc().rows;
        s.marks = editing_->marks();
        s.settings.settings = queue_->doc().settings;
    });
    undo_->setRestore([this](const UndoSnapshot& step, UndoHistory::Step way) {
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
    });
    connect(undo_, &UndoHistory::changed, this, &Backend::queueChanged);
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
    std::vector<vadodo::QueueRow>& now = queue_->doc().rows;
    const std::size_t n = now.size(), m = rows.size();
    int shown_changes = 0;
    auto raise_bulk = [this] { queue_->beginBulk(); };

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
                        if (q == n || !queue_->model().rowMoved_(int(q), int(p))) continue;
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
        queue_->model().resetAll();
    } else if (m > n) {
        if (m - n > 1) raise_bulk();
        for (std::size_t pos = 0; pos < m; ++pos) {
            if (pos < now.size() && same_row(now[pos], rows[pos])) continue;
            queue_->model().beginInsert(int(pos), int(pos));
            queue_->doc().insert_row(pos, rows[pos]);
            queue_->model().endInsert();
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
            queue_->model().beginRemove(int(pos), int(pos));
            queue_->doc().remove_at(pos);
            queue_->model().endRemove();
            ++shown_changes;
        }
        now = rows;
    }
    if (shown_changes > 1) queue_->endBulk();

    editing_->marks().clear();
    for (int r : marks)
        if (r >= 0 && r < int(now.size())) editing_->marks() << r;
    editing_->current() = -1;
    rebuildPreflight();
    queue_->bumpQueueRev();
    for (int r = 0; r < int(now.size()); ++r) queue_->model().rowChanged(r);
    libraryModel()->refreshQueueMarks();
}

// ---- Gestures and the session settings window ----

void Backend::beginGesture() {
    pushUndo();
    undo_->setHeld(true);
}

void Backend::endGesture() {
    undo_->setHeld(false);
    bool any = false;
    for (int r = 0; r < int(queue_->doc().rows.size()); ++r) {
        vadodo::QueueRow& row = queue_->doc().rows[std::size_t(r)];
        if (!row.provisional) continue;
        row.provisional = false;
        any = true;
        queue_->model().rowChanged(r);
        schedulePreflight(r);
    }
    if (any) {
        queue_->bumpQueueRev();
        libraryModel()->refreshQueueMarks();
    }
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
    std::map<std::uint64_t, std::size_t> now;
    for (std::size_t i = 0; i < queue_->doc().rows.size(); ++i)
        if (queue_->doc().rows[i].serial != 0) now.emplace(queue_->doc().rows[i].serial, i);
    for (const vadodo::QueueRow& was : rows) {
        const auto it = now.find(was.serial);
        if (was.serial == 0 || it == now.end()) continue;
        vadodo::QueueRow& row = queue_->doc().rows[it->second];
        row.overrides = was.overrides;
        row.dest_override = was.dest_override;
        row.report_dir_override = was.report_dir_override;
        row.name_override = was.name_override;
        queue_->model().rowChanged(int(it->second));
    }
    editing_->marks().clear();
    for (int m : marks) {
        if (m < 0 || m >= int(rows.size())) continue;
        const auto it = now.find(rows[std::size_t(m)].serial);
        if (it != now.end()) editing_->marks() << int(it->second);
    }
    queue_->model().marksChanged_();
    checkDestinations();
    saveQueue();
}
