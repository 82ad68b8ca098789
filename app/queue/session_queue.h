// The queue of sessions to convert: its document, the revision of its rows and destinations,
// the counts and collisions of one revision, the serials that name its rows, queue.tsv and
// the list model the window shows.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "queue.h"
#include "queue/collision_cache.h"
#include "queue/queue_model.h"
#include "queue/session_queue_host.h"
#include "queue/queue_row_events.h"

class ReportCache;
struct UndoSnapshot;
// Restored counts by report_key, as ReportCache keeps them whole (its RestoredCounts).
using KeptCounts = std::unordered_map<std::string, QString>;
namespace queue_file {
struct RestoredQueue;
}

class SessionQueue : public QObject, public QueueModel::Source {
    Q_OBJECT
public:
    using Host = SessionQueueHost;

    // `file` is queue.tsv's path (UTF-8).
    SessionQueue(Host* host, std::string file, QObject* parent = nullptr);
    ~SessionQueue() override;

    // The document, read only: its rows change through the operations below.
    const vadodo::Queue& doc() const { return doc_; }
    const vadodo::Queue& queue() const override { return doc_; }
    QueueModel& model() { return model_; }
    // The row fails with the message, shown at once; a row outside the queue is left alone.
    void failRow(int row, const QString& message);

    // The revision of the rows and destinations: every edit of them moves it on, and what is
    // worked out of the whole queue is kept for one revision.
    std::uint32_t rev() const { return rev_; }

    // The queue changed: queueChanged, and queue.tsv saved 600 ms after the first change of a
    // burst. announceShownOnly: only what the window shows changed; a save already waiting
    // still comes, none is asked for. The changes of the rows below announce themselves; these
    // are for what the window shows of the queue beside its rows (the marks, the current row).
    // Inside a Batch both wait for its end.
    void announce();
    // A change told on the queue's behalf (by the facade): counted as one of the queue's own,
    // and queue.tsv saved 600 ms from now unless a save already waits.
    void noteChanged();
    void announceShownOnly();
    // announceShownOnly for the rows a restore just put in: the tallies counted with them stay
    // counted, unless something else changed while the news went round.
    void announceRestored();

    // ---- Changes of the rows and the queue settings ----
    // Each moves the revision on, tells the model what it shows differently and announces
    // itself (queueChanged), once; a call that changes nothing does none of it. Rows outside
    // the queue are left alone.
    //
    // A Batch holds the announcements of everything done while it lives (changes, announce,
    // announceShownOnly) and makes one at the end of the outermost batch: saved when any of
    // them asked for a save, else shown only. The rows whose verdicts it changed are shown to
    // the model as one change of the rows between the first and the last of them.
    class Batch {
    public:
        explicit Batch(SessionQueue& queue) : queue_(queue) { queue_.beginBatch(); }
        ~Batch() { queue_.endBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SessionQueue& queue_;
    };
    // A batch for a holder that cannot keep one on its stack (a run across its hand-offs):
    // each holdChanges is ended by one releaseChanges.
    void holdChanges() { beginBatch(); }
    void releaseChanges() { endBatch(); }

    // Ticks of some rows, or of every row.
    void setTicked(const std::vector<int>& rows, bool on);
    void setAllTicked(bool on);
    // The rows leave the queue, the last first, each shown leaving (any order; repeats and
    // rows outside are ignored); every row at once.
    void removeRows(std::vector<int> rows);
    void clearRows();
    // The row moves to end at index `to`; false when nothing moved.
    bool moveRow(int from, int to);
    // The rows in a new order, `order[p]` being the row that goes to p (a permutation of the
    // rows), each shown moving into place.
    void reorderRows(const std::vector<int>& order);
    // Sessions added at the end (Queue::add's rules: other formats refused, sessions already
    // queued skipped); how many rows came.
    int addSessions(const std::vector<std::string>& paths, const std::vector<vadodo::SniffResult>& sniffs);
    // A fresh copy of row `from` (ticked, pending, no note, no serial) put at `at` (or the
    // end), with a typed name and a destination of its own when given; provisional for a copy
    // the user has yet to confirm. Where it landed, -1 for none.
    struct Copy {
        std::string name;
        std::string dest;
        bool provisional = false;
    };
    int insertCopy(int from, int at, const Copy& copy);
    // A row's own output name ("" for the default).
    void setRowName(int row, const std::string& name);
    // A row's own folders are absolute or none (queue_file::own_folder): a folder that is not
    // absolute is taken as none here, as when queue.tsv is read.
    // The rows' own destination ("" for the settings'); also told to rowEvents().
    void setRowDestinations(const std::vector<int>& rows, const std::string& folder);
    // Every row's own destination cleared.
    void clearRowDestinations();
    // Where the rows' reports go ("" beside the project).
    void setRowReportFolders(const std::vector<int>& rows, const std::string& folder);
    // One pin of the rows set (an empty value is a pin too: an empty suffix), or removed.
    void setRowPin(const std::vector<int>& rows, const std::string& key, const std::string& value);
    void removeRowPin(const std::vector<int>& rows, const std::string& key);
    // Every pin of the rows removed.
    void clearRowPins(const std::vector<int>& rows);
    // The rows' own settings as a whole: pins, destination and report folder.
    void setRowOwnSettings(const std::vector<int>& rows, const std::map<std::string, std::string>& pins,
                           const std::string& dest, const std::string& report);
    // The queue-wide output settings; `save`: false for values read from the settings file,
    // announced as shown only.
    void setSettings(const vadodo::QueueSettings& settings, bool save = true);
    // A row's verdict: its state and note, and the size and time of the session file it was
    // given for (0 and 0 for none). A verdict changes no output name, destination or tick, so
    // it is announced but leaves the revision: the collisions and shared-media counts of the
    // revision still hold (the tallies of verdicts follow the announcements). setRowState keeps
    // the note and stamp; setRowNote the state and stamp.
    struct Verdict {
        vadodo::RowState state = vadodo::RowState::pending;
        std::string note;
        std::int64_t sessionSize = 0;
        std::int64_t sessionMtime = 0;
    };
    void setVerdict(int row, const Verdict& verdict);
    // `clearNote` and `save` as for setRowStates below.
    void setRowState(int row, vadodo::RowState state, bool clearNote = false, bool save = true);
    void setRowNote(int row, const std::string& note);
    // Many rows' verdicts in one change (a later one for a row wins): the model is told the
    // rows between the first and the last that changed, once, and the change is announced
    // once. Announced as saved when what queue.tsv keeps of a row changed (a verdict came,
    // went or changed), else as shown only; `save` false announces it shown only whatever
    // changed, for the states a run passes through (the run saves the queue at its end).
    // A change that moves no row into or out of needing a look keeps the tallies counted.
    struct RowVerdict {
        int row = -1;
        Verdict verdict;
    };
    void setVerdicts(const std::vector<RowVerdict>& verdicts, bool save = true);
    // The rows' states, their notes and stamps kept; `clearNote`: their notes cleared.
    void setRowStates(const std::vector<int>& rows, vadodo::RowState state, bool clearNote = false,
                      bool save = true);
    // A row's verdict as it stands (pending for a row outside the queue).
    Verdict verdictOf(int row) const;

    // The marks the editing keeps changed on these rows, or on every row: they are shown again
    // and announced. The rows themselves did not change, so the revision stays.
    void showMarks(const std::vector<int>& rows, bool everyRow = false);
    // What the window shows of every row that others work out (the media sizes) changed: shown
    // again and announced as shown only (nothing of it is saved).
    void showWorkedOutValues();

    // Counts of one revision (provisional copies are not counted).
    int liveCount() const;
    int checkedCount() const;
    // REAPER's projects folder found at start (kept in the queue's settings), and whether it is
    // the guessed default (REAPER is set up but names no folder). An empty folder changes
    // nothing.
    void setReaperFolder(const std::string& dir, bool guessed);
    bool reaperDirIsDefault() const { return reaperDirIsDefault_; }
    // With the chosen-folder mode and no folder chosen, no row has a destination.
    bool destinationUnset() const;
    const vadodo::CollisionIndex& collisionIndex() const { return collisions_.get(doc_, rev_); }
    int collisionCount() const;
    bool rowCollides(int row) const override;
    int collisionRowCount() const;
    int nextCollisionRow(int after) const;
    // Rows sharing the row's audio folder and destination (itself included; 1 when alone).
    int sharedCount(int row) const override;
    // The groups of ticked rows that share one copy of their media (Queue::media_sharing),
    // worked out once per change of the queue.
    const std::vector<vadodo::MediaShare>& mediaShares() const;
    // Rows of the session (UTF-8 path, ASCII letters folded).
    int pathCount(const std::string& path) const;
    // Rows that need a look, and those of them ticked. A verdict arrives without an edit of
    // the rows, so these are kept from one change of the queue (queueChanged) to the next.
    int attentionRowCount() const;
    int attentionCount() const;
    // Rows (provisional copies apart) with settings of their own: pins, a destination or a
    // report folder. Kept like the rows that need a look.
    int customRowCount() const;

    // The line under a row's name, from cached values only; the row is inside the queue.
    QString stateText(int row) const override;
    // A snapshot of one row for the session details window (empty outside the queue); nothing
    // in it follows later changes. `reportFolder`: where the row's report goes, shown when the
    // row has a folder of its own. Its files on disk are measured by measureRowFiles.
    QVariantMap rowDetails(int row, const QString& reportFolder) const;
    // The row's files on disk for that window (the session file's size and time, the files of
    // its audio folder), measured on a thread of its own: a walk of a large folder, or a share
    // that stopped answering, holds that thread and not the window. rowFilesMeasured tells them
    // with the row's serial; nothing is told for a row outside the queue.
    void measureRowFiles(int row);
    // The measuring itself, on any thread: "exists", "size", "sizeExact", "modified",
    // "audioExists", "audioFiles", "audioSize".
    static QVariantMap measureSessionFiles(const std::string& sessionPath);
    // Test hook: the measuring measureRowFiles runs (on its thread).
    using FilesMeasure = std::function<QVariantMap(const std::string& sessionPath)>;
    void setFilesMeasureForTest(FilesMeasure measure) { measureFiles_ = std::move(measure); }

    // Serials name rows while the program runs, whatever moves or leaves around them.
    // giveRowSerials gives one to every row without one, and a fresh one to a later row that
    // shares one; rowSerial is 0 outside the queue, rowOfSerial -1 once the row has left.
    void giveRowSerials();
    int rowSerial(int row);
    int rowOfSerial(int serial) const;

    // queue.tsv: written now (on disk on return), or made now and written beside the
    // interface; at quit what waits for its autosave is saved.
    bool save() const;
    void saveSoon() const;
    void saveBeforeQuit();
    bool saveWaiting() const { return saveTimer_.isActive(); }
    // The autosave waiting is dropped (the caller saves itself).
    void stopAutosave() { saveTimer_.stop(); }

    // queue.tsv's text read back at start, after the rows already queued (a line whose session
    // is among them is skipped): every line a row of its own with its names, destinations and
    // pins; a verdict kept for the converter of `build` keeps its counts in `reports`. A row
    // the journal of ended conversions names (`gone`, by identity) was converted and is not
    // restored; the name is used up. The rows get their serials; the kept verdicts whose
    // session file changed since are told to `stale` later, by row. Asks for no save.
    struct Restored {
        std::string unusable;  // lines that could not be used, kept for the file
        int unusableCount = 0;
        bool held = false;  // the file held rows (restored or skipped)
        int made = 0;
        int kept = 0;
        std::vector<int> toCheck;           // rows restored without a verdict that holds
        std::vector<std::string> sessions;  // the restored rows' sessions
    };
    Restored restore(const std::string& text, std::int32_t build, ReportCache& reports,
                     std::multiset<std::string>& gone, std::function<void(int row)> stale);
    // Restored verdicts whose session files are compared with their stamps on a worker thread.
    struct StampedRow {
        std::uint64_t serial;
        std::string path;
        long long size;
        long long mtime;
    };
    // What a restore that takes the whole file can have worked out of the read rows
    // beforehand, on any thread: the counts of their verdicts, keyed for the report cache,
    // their collisions under the naming settings given, and copies of their sessions (in row
    // order) and of their stamped rows (in the parts a restore of that many rows is walked in,
    // each stamped row's serial its row's position until the restore numbers the rows), which
    // the window's thread then need not make.
    struct Ahead {
        KeptCounts counts;
        vadodo::QueueSettings naming;
        vadodo::CollisionIndex collisions;
        std::vector<std::string> sessions;
        std::vector<std::vector<StampedRow>> stamped;
    };
    // The same, for a file whose lines were already made rows (queue_file::restore_queue_file
    // with that build). `ahead`, when given, holds workAhead(read, ...) for a restore that takes
    // the whole file; its collisions are the queue's while its naming settings are.
    Restored restore(queue_file::RestoredQueue read, std::int32_t build, ReportCache& reports,
                     std::multiset<std::string>& gone, std::function<void(int row)> stale,
                     Ahead* ahead = nullptr);
    // Whether a restore now takes the whole file as it is: nothing is queued and the journal
    // took no row.
    bool takesWholeFile(const std::multiset<std::string>& gone) const { return doc_.rows.empty() && gone.empty(); }
    // The naming settings the queue's outputs are worked out with now.
    const vadodo::QueueSettings& namingSettings() const { return doc_.settings; }
    // The counts of the read rows' verdicts, keyed for the report cache, worked out in parts at
    // once. It touches no queue: it may be made on any thread.
    static KeptCounts keptCountsOf(const queue_file::RestoredQueue& read);
    // The counts, the collisions and the copies of the read rows, side by side (each in parts).
    // It touches no queue: it may be made on any thread.
    static Ahead workAhead(queue_file::RestoredQueue& read, const vadodo::QueueSettings& naming);

    // Undo and redo. takeUndoPart: the rows and the queue settings into a snapshot.
    // putBackRows: a snapshot's rows put back; the same rows in another order are moved into
    // place, rows that came or went are inserted or removed one by one where that reaches the
    // snapshot's rows, anything else is one reset; more than one change shown is a bulk
    // change. tellRowsPutBack then (once the marks are back): the revision moves on, every
    // row is told changed and the step is announced. settleProvisional and putBackRowEdits
    // announce what they changed.
    void takeUndoPart(UndoSnapshot& s) const;
    void putBackRows(const std::vector<vadodo::QueueRow>& rows);
    void tellRowsPutBack();
    // The end of a gesture: its provisional copies become rows of their own; those rows.
    std::vector<int> settleProvisional();
    // What the session settings window edits put back on each copied row still queued, found
    // by its serial; for each copied row, where it is now (-1 once it left).
    std::vector<int> putBackRowEdits(const std::vector<vadodo::QueueRow>& rows);

    // A change of many rows at once: the window leaves its animations out until the turn of
    // the event loop after it ends.
    bool bulkChange() const { return bulk_; }
    void beginBulk();
    void endBulk();

    // What those who keep rows by index or wait on a row's verdict (the background checks)
    // hear at once through rowEvents(): rows were removed, moved or replaced; a row came in and
    // wants a check (`again`: whatever its kept verdict says); a row's check is no longer
    // wanted; the rows' destinations changed.
    QueueRowEvents& rowEvents() { return rowEvents_; }
    void noteReindexed() { emit rowEvents_.rowsReindexed(); }
    void wantCheck(int row, bool again = false) { emit rowEvents_.checkWanted(row, again); }
    void dropCheck(int row) { emit rowEvents_.checkDropped(row); }
    void noteDestinationsChanged() { emit rowEvents_.destinationsChanged(); }

    // Test hooks: how many walks the counts and the collisions made; the file writer.
    int countWalksForTest() const { return counts_.walks; }
    int collisionWalksForTest() const { return collisions_.walks(); }
    using Writer = std::function<bool(const std::string& path, const std::string& text)>;
    void setWriterForTest(Writer w) { writer_ = std::move(w); }

    // Host hand-offs the model reads.
    QString mediaBytesTextOf(const std::string& path) override { return host_->mediaBytesTextOf(path); }
    const SeededReport& seeded(const std::string& sessionPath) const override { return host_->seeded(sessionPath); }
    QString overridesText(int row) const override { return host_->overridesText(row); }
    bool queueMarked(int row) const override { return host_->queueMarked(row); }

    // Told after a row's name, own folders or pins changed: what a run hands a row waiting its
    // turn.
    void onRowsOwnSettingsChanged(std::function<void()> told) { rowsOwnSettingsChanged_ = std::move(told); }

signals:
    void queueChanged();
    void bulkQueueChangeChanged();
    void rowFilesMeasured(int serial, const QVariantMap& files);

private:
    // Inside the model's move notification.
    void moveQueueRow(int from, int to) override { doc_.move_row(std::uint64_t(from), std::uint64_t(to)); }
    void bumpQueueRev() { ++rev_; }
    std::string text() const;
    // A change of the rows made: the revision moves on and the change is announced (at the
    // end of a batch when one is open).
    enum class Told { nothing, shownOnly, saved };
    void changed(Told how = Told::saved);
    // `keepsTallies`: the change moved nothing the tallies of verdicts and own settings count,
    // so what was counted before it still holds after its announcement.
    void tell(Told how, bool keepsTallies = false);
    void carryTallies(std::uint64_t toldBefore);
    void beginBatch();
    void endBatch();
    bool inQueue(int row) const { return row >= 0 && std::size_t(row) < doc_.rows.size(); }
    bool putRowState(int row, std::int32_t state, bool clearNote, bool& kept, bool& tallies);
    std::function<void()> rowsOwnSettingsChanged_;
    void rowsOwnSettingsChanged() {
        if (rowsOwnSettingsChanged_) rowsOwnSettingsChanged_();
    }
    int batchDepth_ = 0;
    Told batchTold_ = Told::nothing;
    bool batchKeepsTallies_ = true;
    bool reaperDirIsDefault_ = false;
    // The rows' session files looked at on another thread, in parts as given; `stale` is told
    // each row (still holding its verdict) whose file changed since its stamp.
    void checkStampsLater(std::vector<std::vector<StampedRow>> rows, std::function<void(int row)> stale);
    // A restore's rows are handled in parts of at least this many, each on a thread of its own.
    static constexpr std::size_t kRowsPerPart = 16384;
    // keptCountsOf of rows with their verdicts and counts texts beside them, by row.
    static KeptCounts keptCountsOf(const std::vector<vadodo::QueueRow>& rows, const std::vector<char>& verdict,
                                   const std::vector<std::string>& texts);
    void takeWholeRestore(queue_file::RestoredQueue& read, ReportCache& reports, Restored& out,
                          KeptCounts* counted);
    // What is worked out of the whole queue, kept for one revision and row count; each part
    // is walked when first read.
    struct Stamp {
        bool valid = false;
        std::uint32_t rev = 0;
        std::size_t rows = 0;
        std::uint64_t told = 0;
    };
    struct Counts {
        Stamp tally, shared, paths, verdicts, custom;
        int live = 0;
        int customRows = 0;
        int checked = 0;
        int attention = 0;
        int attentionTicked = 0;
        std::vector<int> sharedBy;
        std::vector<vadodo::MediaShare> shares;
        std::map<std::string, int> byPath;
        int walks = 0;
    };
    // True (and the stamp moved to now) when the part must be walked again; `told`: also
    // after each change told.
    bool stale(Stamp& s, bool told = false) const;

    Host* host_;
    std::string file_;
    vadodo::Queue doc_;
    std::uint32_t rev_ = 1;
    std::uint64_t told_ = 0;  // changes told
    mutable CollisionCache collisions_;
    mutable Counts counts_;
    int nextSerial_ = 0;
    QTimer saveTimer_;
    QTimer bulkEndTimer_;
    bool bulk_ = false;
    Writer writer_;
    QueueModel model_;
    QueueRowEvents rowEvents_;
    FilesMeasure measureFiles_ = &SessionQueue::measureSessionFiles;
};
