// The queue's editing by the user: ticks, marks and the range anchor, the current row, the
// find and the filter, the rows in view, the walk to rows that need a look, removing, moving,
// copying, sorting and renaming rows, and the names a rename starts from and previews. The
// rows themselves are the queue's.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <QStringList>

#include <functional>
#include <string>

#include "common/run_lock.h"
#include "common/undo_history.h"
#include "queue/session_queue.h"

// What the edits hand off outside the queue; a hook left empty does nothing (and finds
// nothing).
struct QueueEditingHooks {
    // The library's marks of queued sessions follow the rows.
    std::function<void()> queuedMarksMoved;
    // The background checks: the waiting list made again from the rows, one row put on it,
    // the running check and its timer stopped.
    std::function<void()> rebuildChecks;
    std::function<void(int row)> scheduleCheck;
    std::function<void()> stopChecks;
    // The session's modification time as the library's scan saw it (the path lowered).
    std::function<bool(const std::string& loweredPath, long long& mtime)> scannedModTime;
    // The bytes of a session's media.
    std::function<long long(const std::string& path)> mediaBytes;
};

class QueueEditing : public QObject {
    Q_OBJECT
public:
    using Hooks = QueueEditingHooks;
    // Edits read the run lock and take one undo step before a change.
    QueueEditing(SessionQueue* queue, const RunLock* lock, UndoHistory* undo, Hooks hooks,
                 QObject* parent = nullptr);

    // The marks, the current row (-1 for none) and the queue's range anchor, as the edits
    // that move rows keep them on their sessions.
    QList<int>& marks() { return marks_; }
    const QList<int>& marks() const { return marks_; }
    int& current() { return current_; }
    int& anchor() { return anchor_; }
    // The first and last row the list shows.
    int viewFirst() const { return viewFirst_; }
    int viewLast() const { return viewLast_; }
    const QString& filterText() const { return filter_; }

    // Ticks; the rows under the run lock keep theirs.
    bool rowChecked(int row) const;
    void setChecked(int row, bool on);
    void setAllChecked(bool on);
    void setCheckedRange(int a, int b, bool on);
    void setCheckedRowOrMarked(int row, bool on);
    void toggleCurrent();
    void toggleCheckedSelection();

    // Marks.
    int markedCount() const { return int(marks_.size()); }
    bool marked(int row) const { return marks_.contains(row); }
    QVariantList markedRows() const;
    int firstMarkedRow() const;
    // The rows an action on `row` applies to: the marks when it is marked, else the row.
    QList<int> selectionFor(int row) const;
    void setMarked(int row, bool on);
    void markRange(int a, int b);
    void markRangeAdd(int a, int b);
    void clearMarks();
    void markAll();
    // Every colliding row marked (none while no destination is set).
    void markAllCollisions();

    // The current row.
    int currentRow() const { return current_; }
    void setCurrent(int row);
    void moveCurrent(int delta, bool extend);

    // Find and filter: the rows whose project name or session name holds the text (trimmed,
    // any case).
    bool rowHolds(int row, const QString& text) const;
    void setFilterText(const QString& text) { filter_ = text.trimmed(); }
    bool rowShown(int row) const;
    int findCount(const QString& text) const;
    int findNext(const QString& text, int after) const;
    QVariantList findRuns(const QString& text) const;
    int nextAttentionRow(int after) const;

    // The view.
    void setView(int first, int last) {
        viewFirst_ = first;
        viewLast_ = last;
    }
    QString rowDisplayName(int row) const;
    void revealRow(int row);

    // Rename: the name it starts from (the row's rename, else the session's own name, never
    // the suffix) and the project name `text` would give, cut to 100, made safe, with the
    // row's suffix in force. Empty for a row out of range.
    QString rowBaseName(int row) const;
    QString rowProjectNameFor(int row, const QString& text) const;

    // Removing, moving, copying, sorting and renaming rows. Every edit is refused while the
    // queue is locked (renames excepted), takes one undo step before it changes anything,
    // announces its rows to the model and ends with the queue's announcement.
    void removeRow(int row);
    void removeCurrent();
    void removeRowOrMarked(int row);
    void removeRowKeyboard(int row);
    void clearQueue();
    void removeDuplicates();
    // One row removed, the marks and the current row kept on their sessions; nothing else.
    void removeOneRow(int row);
    void moveRow(int from, int to);
    void duplicateRow(int row);
    void duplicateRowN(int row, int count, const QString& base, const QString& dest);
    QVariantList duplicatePlan(const QVariantList& sources, const QStringList& names, const QStringList& dests);
    // Keys: 0 the project name, 1 the media's size, 2 the session's folder, 3 the destination,
    // 4 the session's modification time; anything else sorts by the name.
    void sortQueue(int key, bool descending);
    void setRowName(int row, const QString& name);
    void requestRename(int row);

signals:
    void rowRevealed(int i);
    void rowUpdated(int i);
    void renameRequested(int row);

private:
    int rowCount() const { return int(queue_->queue().rows.size()); }
    // The ticks of the given rows set; one undo step and the tick refreshes.
    void setTicks(const QList<int>& rows, bool on);
    // Every row whose mark differs from `before` is refreshed, then the marks as a whole.
    void refreshMarks(const QList<int>& before);
    // The rows removed from the last one up, one notification each.
    void removeRowsFromEnd(const QList<int>& rows);
    void queuedMarksMoved() const;
    void rebuildChecks() const;

    SessionQueue* queue_;
    const RunLock* lock_;
    UndoHistory* undo_;
    Hooks hooks_;
    QList<int> marks_;
    int current_ = -1;
    int anchor_ = -1;
    QString filter_;
    int viewFirst_ = 0;
    int viewLast_ = -1;
};
