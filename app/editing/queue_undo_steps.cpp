// The queue's side of undo: a step's rows and marks put back, gestures that hold several edits
// to one step, and the session settings window's cancel.
#include "editing/queue_editing.h"

// ---- Putting the rows back ----

void QueueEditing::restoreSnapshot(const std::vector<vadodo::QueueRow>& rows, const QList<int>& marks) {
    queue_->putBackRows(rows);
    const std::vector<vadodo::QueueRow>& now = queue_->queue().rows;
    marks_.clear();
    for (int r : marks)
        if (r >= 0 && r < int(now.size())) marks_ << r;
    current_ = -1;
    queue_->tellRowsPutBack();
    queuedMarksMoved();
}

// ---- Gestures ----

void QueueEditing::beginGesture() {
    undo_->push();
    undo_->setHeld(true);
}

void QueueEditing::endGesture() {
    undo_->setHeld(false);
    SessionQueue::Batch batch(*queue_);
    const std::vector<int> settled = queue_->settleProvisional();
    for (int r : settled) queue_->wantCheck(r);
    if (!settled.empty()) queuedMarksMoved();
    queue_->save();
    queue_->announce();
}

// Nothing without an open gesture: the undo would take the last edit back for good. The
// gesture's copies are removed here, not left to its step: the history may have ended since
// (a row that converted left the queue) and then there is no step to take them back.
void QueueEditing::cancelGesture() {
    if (!undo_->held()) return;
    undo_->setHeld(false);
    SessionQueue::Batch batch(*queue_);
    undo_->undo();
    undo_->clearRedo();
    // A run going on keeps its rows by index: nothing is removed under it.
    if (!lock_->queueLocked()) {
        QList<int> copies;
        for (int r = 0; r < rowCount(); ++r)
            if (queue_->queue().rows[std::size_t(r)].provisional) copies << r;
        if (!copies.isEmpty()) {
            for (auto it = copies.crbegin(); it != copies.crend(); ++it) removeOneRow(*it);
            queuedMarksMoved();
        }
    }
    queue_->announce();
}

// ---- The session settings window ----

void QueueEditing::beginRowEdit() {
    queue_->giveRowSerials();
    rowEditRunId_ = hooks_.latestRunId ? hooks_.latestRunId() : 0;
    undo_->openRowEdit(queue_->queue().rows, marks_);
}

void QueueEditing::cancelRowEdit() {
    if (!undo_->rowEditOpen()) return;
    std::vector<vadodo::QueueRow> rows;
    QList<int> marks;
    undo_->closeRowEdit(rows, marks);
    // Once a run has gone on since the copy was taken, the queue is no longer the copied one:
    // converted rows have left it for good and the others moved on in their states.
    const int latest = hooks_.latestRunId ? hooks_.latestRunId() : 0;
    SessionQueue::Batch batch(*queue_);
    if (lock_->converting() || latest != rowEditRunId_)
        restoreRowEditByIdentity(rows, marks);
    else
        restoreSnapshot(rows, marks);
    queue_->announce();
}

// Only what the settings window edits goes back, on each copied row that is still queued; a
// row that converted and left stays gone, and the run's states stay as they are.
void QueueEditing::restoreRowEditByIdentity(const std::vector<vadodo::QueueRow>& rows, const QList<int>& marks) {
    const std::vector<int> where = queue_->putBackRowEdits(rows);
    marks_.clear();
    for (int m : marks) {
        if (m < 0 || m >= int(rows.size())) continue;
        if (where[std::size_t(m)] >= 0) marks_ << where[std::size_t(m)];
    }
    queue_->showMarks({});
    testDestinationsLater();
    queue_->save();
}
