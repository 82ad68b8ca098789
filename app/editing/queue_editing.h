// The queue's editing by the user: ticks, marks and the range anchor, the current row, the
// find and the filter, the rows in view, the walk to rows that need a look, and the names a
// rename starts from and previews. The rows themselves are the queue's.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>

#include "common/run_lock.h"
#include "common/undo_history.h"
#include "queue/session_queue.h"

class QueueEditing : public QObject {
    Q_OBJECT
public:
    // Edits read the run lock and take one undo step before a change; `marksMoved` tells the
    // library that the queue's ticks moved under a range.
    QueueEditing(SessionQueue* queue, const RunLock* lock, UndoHistory* undo,
                 std::function<void()> marksMoved, QObject* parent = nullptr);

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

signals:
    void rowRevealed(int i);

private:
    int rowCount() const { return int(queue_->queue().rows.size()); }
    // The ticks of the given rows set; one undo step and the tick refreshes.
    void setTicks(const QList<int>& rows, bool on);
    // Every row whose mark differs from `before` is refreshed, then the marks as a whole.
    void refreshMarks(const QList<int>& before);

    SessionQueue* queue_;
    const RunLock* lock_;
    UndoHistory* undo_;
    std::function<void()> marksMoved_;
    QList<int> marks_;
    int current_ = -1;
    int anchor_ = -1;
    QString filter_;
    int viewFirst_ = 0;
    int viewLast_ = -1;
};
