// The queue's editing by the user: ticks, marks and the range anchor, the current row, the
// find and the filter, the rows in view, the walk to rows that need a look, removing, moving,
// copying, sorting and renaming rows, the names a rename starts from and previews, and where
// the projects go (the destination and its texts, a row's own folders, the write test, Copy
// media, media sizes). The rows themselves are the queue's.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <QStringList>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include <vector>

#include "common/run_lock.h"
#include "common/undo_history.h"
#include "common/write_test.h"
#include "queue/session_queue.h"

class Settings;

// What the edits hand off outside the queue; a hook left empty does nothing (and finds
// nothing).
struct QueueEditingHooks {
    // The library's marks of queued sessions follow the rows.
    std::function<void()> queuedMarksMoved;
    // The session's modification time as the library's scan saw it (the path lowered).
    std::function<bool(const std::string& loweredPath, long long& mtime)> scannedModTime;
    // Media sizes worked out beside the interface have come in.
    std::function<void()> mediaSized;
    // The number of the latest run (0 before any): the session settings window's cancel tells
    // by it whether a run went on while the window was open.
    std::function<int()> latestRunId;
};

class QueueEditing : public QObject {
    Q_OBJECT
public:
    using Hooks = QueueEditingHooks;
    // Edits read the run lock and take one undo step before a change; each step holds the
    // queue's rows and settings and the marks. The destination's mode, folder and Copy media
    // are saved through `settings`; without it they stay as they are.
    QueueEditing(SessionQueue* queue, const RunLock* lock, UndoHistory* undo, Hooks hooks,
                 Settings* settings = nullptr, QObject* parent = nullptr);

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

    // A library session's rows: a click adds it when it has no row (the answer is true: the
    // caller adds it), shows its rows when it has several, nudges a row it cannot take away
    // (a run converts, or the row has its own name or destination) and otherwise takes its
    // one row away as an undo step. Show marks the session's rows and tells the first.
    bool toggleSession(const std::string& path);
    void revealSession(const std::string& path);
    // The marked rows' session paths (else the ticked rows'), one a line, onto the clipboard.
    void copyCheckedPaths() const;

    // A step's rows and marks put back (marks outside the rows dropped, no current row).
    void restoreSnapshot(const std::vector<vadodo::QueueRow>& rows, const QList<int>& marks);
    // A gesture holds its edits to one undo step; its end settles the copies it made, its
    // cancel undoes it, removes the copies it made and leaves nothing to redo. A cancel with
    // no gesture open does nothing.
    void beginGesture();
    void endGesture();
    void cancelGesture();
    // The session settings window: its open copies the rows and marks; its cancel drops the
    // steps taken since and puts the copy back, whole while no run went on, else only the
    // window's fields on the rows still queued.
    void beginRowEdit();
    void cancelRowEdit();

    // The destination: where REAPER's folder came from (empty unless the mode is REAPER's),
    // the sentence describing a mode, and the one in force.
    QString destSource() const;
    QString destDescribe(int mode) const;
    QString destDisplay() const;
    // The name-suffix preview on a placeholder session.
    QString suffixStem() const;
    QString suffixFolder() const;
    QString suffixSanitized() const;
    QString suffixFile() const;
    QString suffixPreview() const;
    // A typed name made a safe file name (cut to 100), and whether a copy of row `src` named
    // `name` would write a project another ticked row writes.
    QString fileNameFor(const QString& name) const;
    bool outputTaken(int src, const QString& name) const;
    // A row's own destination and report folder, for the row's selection; the setters are
    // refused for a folder that is not absolute.
    QString rowDestination(int row) const;
    QString rowReportDir(int row) const;
    void setRowDestination(int row, const QString& dir);
    void clearRowDestination(int row) { setRowDestination(row, QString()); }
    void setRowReportDir(int row, const QString& dir);
    void clearRowReportDir(int row) { setRowReportDir(row, QString()); }
    // Fails every ticked row whose destination folder cannot be written; with `untilWritable`,
    // only those before the first ticked row that can be written. The folders are tested now,
    // for Convert, which needs the answer before it starts: each on a worker, waited for at most
    // kWriteTestWaitMs, after which a folder that has not answered counts as writable.
    void checkDestinations(bool untilWritable = false);
    // Test hooks: the test of one folder (folder_writable), and the wait for its answer.
    void setFolderTestForTest(std::function<bool(const QString&)> test) { folderTest_ = std::move(test); }
    void setWriteTestWaitForTest(int ms) { writeTestWaitMs_ = ms; }
    // The same test beside the interface, for the edits of where projects go: the folders are
    // tested on a worker (a share that does not answer holds no window), and a row fails once
    // the answers are in if it still writes where it did when asked; never during a run. One
    // test at a time: what is asked while it runs is gathered again once it ends.
    // destinationsTested follows the answers (at once when there is nothing to test).
    void testDestinationsLater();
    // The folders of the rows that failed on one found write-protected, tested again beside
    // the interface: a row whose folder still refuses keeps its failure (naming the folder that
    // refused now), and `freed` is handed the rows, where they are by then, that may now be
    // written and still would write there. Nothing is handed during a run.
    void retestWriteProtectedLater(std::function<void(const std::vector<int>&)> freed);
    // Why no row can run when every ticked row failed for a write-protected folder, else "".
    QString unwritableWhy() const;
    // Copy media, the destination mode and the chosen folder; refused during a run. A chosen
    // folder that is not absolute is refused.
    bool copyMedia() const;
    void setCopyMedia(bool on);
    int destMode() const;
    void setDestMode(int mode);
    QString destPath() const;
    void setDestPath(const QString& path);
    // The folder mode with the folder picked; the copy choice goes with the pick.
    void chooseDestFolder(const QString& path);
    // One change of where the projects go, as one settings step, saved and told: `change`
    // edits a copy of the queue's settings, which the queue then takes; it returns whether
    // Copy media then follows the new destination mode.
    void editDestinations(const std::function<bool(vadodo::QueueSettings&)>& change);
    // Copy media takes the choice remembered for the current destination mode.
    void applyCopyForDest();
    // After a change of the destination mode, the chosen folder or Copy media: failed rows are
    // retried and the folders are tested.
    void destinationsChanged();

    // The media size of a session (UTF-8 path): the files of its audio folder and its videos,
    // measured once per audio folder for the life of the process.
    long long mediaBytesFor(const std::string& path);
    // The media bytes when known; otherwise 0 now, with the size worked out beside the
    // interface and the rows told when it is known.
    long long mediaBytesKnown(const std::string& path);
    void sizeMediaLater(const std::string& path);
    // The same for the rows of the queue's load, many at once.
    void sizeRestoredMediaLater(std::vector<std::string> paths);
    // The media the queue would copy, as a size text ("" for none), and the line under Copy
    // media.
    QString queueBytesText() const;
    QString copyMediaLine() const;

signals:
    void rowRevealed(int i);
    void rowNudged(int i);
    void copiesShown(int first);
    void rowUpdated(int i);
    void renameRequested(int row);
    void settingsChanged();
    void destinationsTested();

private:
    int rowCount() const { return int(queue_->queue().rows.size()); }
    // The ticks of the given rows set; one undo step and the tick refreshes.
    void setTicks(const QList<int>& rows, bool on);
    // Every row whose mark differs from `before` is refreshed, then the marks as a whole.
    void refreshMarks(const QList<int>& before);
    // The rows removed from the last one up, one notification each.
    void removeRowsFromEnd(const QList<int>& rows);
    // The rows of the session (its path folded as the queue compares them).
    QList<int> rowsOfSession(const std::string& path) const;
    void queuedMarksMoved() const;
    void failRow(int row, const QString& message);
    // Puts the row edit's copy back field by field on the rows still queued, found by serial.
    void restoreRowEditByIdentity(const std::vector<vadodo::QueueRow>& rows, const QList<int>& marks);
    // One batch of media sizes at a time: what is asked while it runs goes in the next.
    void startMediaSizing();
    void sizeWaitingMedia();

    SessionQueue* queue_;
    const RunLock* lock_;
    UndoHistory* undo_;
    Hooks hooks_;
    Settings* settings_;
    QList<int> marks_;
    int current_ = -1;
    int anchor_ = -1;
    QString filter_;
    int viewFirst_ = 0;
    int viewLast_ = -1;
    int rowEditRunId_ = 0;  // the latest run when the row edit opened

    std::map<std::string, long long> mediaBytesCache_;  // by audio folder, ASCII case folded
    struct MediaSizing {
        std::set<std::string> asked;                               // audio folder keys not known yet
        std::vector<std::pair<std::string, std::string>> waiting;  // key ("" when not worked out), a session of it
        std::vector<std::string> restored;                         // sessions of a restored queue, taken whole
        bool busy = false;
    } mediaSizing_;
    struct WriteTesting {
        bool busy = false;   // a test is on its worker
        bool again = false;  // asked for while it was
    } writeTesting_;
    std::function<bool(const QString&)> folderTest_ = folder_writable;
    int writeTestWaitMs_ = kWriteTestWaitMs;
};
