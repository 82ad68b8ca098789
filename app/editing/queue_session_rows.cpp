// The queue's side of a session in the library: its rows found, taken away, nudged or shown,
// and the paths of the rows picked copied.
#include "editing/queue_editing.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

#include <algorithm>

#include "common/run_lock.h"
#include "common/text_helpers.h"
#include "common/undo_history.h"
#include "queue/session_queue.h"

QList<int> QueueEditing::rowsOfSession(const std::string& path) const {
    const std::string folded = lower(path);
    QList<int> rows;
    // Scanning upwards returns the rows in ascending order, which revealSession relies on when it
    // compares them with the sorted marks.
    for (int i = 0; i < rowCount(); ++i)
        if (lower(queue_->queue().rows[std::size_t(i)].path) == folded) rows << i;
    return rows;
}

bool QueueEditing::toggleSession(const std::string& path) {
    if (lock_->queueLocked()) return false;
    const QList<int> matches = rowsOfSession(path);
    // True asks the caller to add the session, so every other path returns false, the locked queue
    // included.
    if (matches.isEmpty()) return true;
    if (matches.size() >= 2) {
        revealSession(path);
        return false;
    }
    const int k = matches.first();
    const vadodo::QueueRow& row = queue_->queue().rows[std::size_t(k)];
    // A row with its own name or destination holds choices that one click should not discard, so
    // it is only pointed out.
    if (lock_->converting() || !row.name_override.empty() || !row.dest_override.empty()) {
        emit rowNudged(k);
        return false;
    }
    undo_->push();
    SessionQueue::Batch batch(*queue_);
    removeOneRow(k);
    queuedMarksMoved();
    return false;
}

void QueueEditing::revealSession(const std::string& path) {
    const QList<int> matches = rowsOfSession(path);
    if (matches.isEmpty()) return;
    QList<int> sorted = marks_;
    std::sort(sorted.begin(), sorted.end());
    // Showing a session whose rows are already exactly the marked ones takes no undo step; the
    // signal below still goes out.
    if (sorted != matches) {
        undo_->push();
        // The push comes first because the step holds the marks as they were. The anchor moves to
        // the session's first row along with them.
        anchor_ = matches.first();
        marks_ = matches;
        queue_->showMarks({}, true);
    }
    emit copiesShown(matches.first());
}

void QueueEditing::copyCheckedPaths() const {
    QStringList paths;
    const std::vector<vadodo::QueueRow>& rows = queue_->queue().rows;
    // Marks win over ticks: with any row marked, ticked rows are not looked at. Sorting a copy
    // gives the paths in queue order and leaves marks_ as it was.
    if (!marks_.isEmpty()) {
        QList<int> marked = marks_;
        std::sort(marked.begin(), marked.end());
        for (int r : marked)
            if (r >= 0 && r < int(rows.size())) paths << QString::fromStdString(rows[std::size_t(r)].path);
    } else {
        for (const vadodo::QueueRow& r : rows)
            if (r.checked) paths << QString::fromStdString(r.path);
    }
    for (QString& p : paths) p = QDir::toNativeSeparators(p);
    // With nothing picked, the clipboard keeps what it had.
    if (!paths.isEmpty()) QGuiApplication::clipboard()->setText(paths.join(QLatin1Char('\n')));
}
