// The runs: converting the queue's ticked rows one after another on the relay's thread, with
// the media copies before them, pause, cancel, the hang limit and the progress; finding the
// converter; and the journal of ended conversions, folded into the history and the queue at
// start. Its state is the run's; the queue, the history and the rest are reached through the
// hand-offs it is given.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "common/run_lock.h"
#include "runs/run_hand_offs.h"
#include "runs/run_journal.h"
#include "runs/run_relay.h"
#include "runs/run_state.h"

class QSystemTrayIcon;

class Runs : public QObject {
    Q_OBJECT
public:
    // `dataDir` holds the journal; `lock` is the run lock, which the runs set.
    Runs(std::string dataDir, RunLock& lock, RunQueue* queue, RunHistory* history, RunHost* host,
         QObject* parent = nullptr);
    ~Runs() override;

    // ---- the run's state ----
    // Whether a run goes on and is paused, and what that locks, as the run lock holds them.
    bool converting() const { return lock_.converting(); }
    bool paused() const { return lock_.paused(); }
    bool queueLocked() const { return lock_.queueLocked(); }
    bool settingsLocked() const { return lock_.settingsLocked(); }
    bool cancelling() const { return run_.cancelling; }
    bool copying() const { return run_.copying; }
    double progress() const { return run_.progress; }
    double copyProgress() const { return run_.copyProgress; }
    QString progressText() const { return run_.progressText; }
    QString progressSub() const { return run_.progressSub; }
    QString revealTarget() const { return run_.revealTarget; }
    // Why the last Convert asked for started nothing, for a notice the user closes: a title
    // line, a blank line and the reason. Empty once closed, and while nothing was refused.
    QString convertNotice() const { return convertNotice_; }
    void dismissConvertNotice();
    QString etaText() const;
    int lastRunMade() const { return facts_.converted; }

    // ---- the converter ----
    // The converter a run starts: converter.path when it exists, else beside the program.
    QString converterPath() const;
    bool converterFound() const { return !converterPath().isEmpty(); }
    // The gated flags the converter's help does not list.
    QStringList missingFlags();
    // Looks the converter up again when its file changed (its help and build number), waiting
    // for its answer: for the start only, before the window is made.
    void probeConverter();
    // Starts the converter's two runs of the look-up without waiting for them; the next
    // probeConverter or converterKnown takes what they printed. The start reads its files
    // meanwhile.
    void probeConverterAhead();
    // Whether what is known of the converter (its help and build number) is of its file as it
    // is now. When it is not, the look-up is started (unless it already runs) and false is
    // returned without waiting: converterProbed follows once its answer is taken.
    bool converterKnown();
    // The converter a background check or a report starts: searched again while no run goes
    // on, so one moved, replaced or put in place since the last search is the one started; a
    // run keeps the one it started with. "" when there is none.
    QString checkProgram();
    const ConverterFacts& converter() const { return conv_; }

    // ---- starting, pausing, stopping ----
    void convert();
    void togglePause();
    void cancel();
    void startNext();
    // A paused run's list follows the queue's edits.
    void resyncRun();
    // The queue changed (announced by the queue, by undo or by the run itself): a paused run
    // follows it.
    void followQueue();
    // A row's name, own folders or pins changed while the run goes on: the rows handed to the
    // relay ahead of their turn and not started yet are handed again as they now stand.
    void takeUpRowEdits();
    void onProcFinished(int exitCode, QProcess::ExitStatus status);
    void onProcTimeout();
    Q_INVOKABLE void onCopyDone(bool ok, const QString& error, int filesCopied);
    void publishCopyProgress();
    // Media sizes arrived: the rows still to come take their sizes.
    void reweighRun();
    // Where each session's media was copied to in this run.
    const std::map<std::string, std::string>& copiedAudioDirs() const { return run_.copiedAudioDirs; }

    // ---- what closing a row reads and advances ----
    RunFacts& facts() { return facts_; }
    const RunFacts& facts() const { return facts_; }

    // ---- signals and saves of a run's rows: at once, or once at the end of a batch ----
    enum : unsigned {
        kAnnounceQueue = 1,
        kAnnounceConversions = 2,
        kAnnounceSelection = 4,
        kAnnounceRun = 8,
        kAnnounceSaveQueue = 16,
        kAnnounceSaveHistory = 32,
    };
    void announce(unsigned what);
    // Within a batch a save waits for the batch's end: true when `save` (a kAnnounceSave flag)
    // was put off.
    bool holdSave(unsigned save) const;

    // ---- the journal ----
    // Read at start, before the queue; folded in after it.
    void readJournal();
    void foldJournal();
    const std::shared_ptr<RunJournal>& journal() const { return journal_; }
    std::uint64_t journalApplied() const { return journalApplied_; }
    // Rows the journal says converted, by identity: the queue's load leaves them out.
    std::multiset<std::string>& journalGone() { return journalGone_; }
    // The project a conversion the journal saw start made, found on the disk: the one
    // non-empty project under the row's names that was not there when it started.
    static std::string madeOnDisk(const JournalEntry& e);

    // Test hooks.
    RunState& stateForTest() { return run_; }
    void setHangLimitForTest(int ms) { hangTimer_.setInterval(ms); }
    // The time the converter's --help and --version have from their start (5 s and 3 s).
    void setProbeLimitsForTest(int helpMs, int versionMs) {
        probeHelpMs_ = helpMs;
        probeVersionMs_ = versionMs;
    }
    void setProgramDirForTest(const QString& dir) { programDir_ = dir; }
    void feedStderrForTest(const QByteArray& bytes);
    bool copyThreadForTest() const { return !copy_.thread.isNull(); }
    RunRelay& relayForTest() { return *relay_; }

signals:
    void convertChanged();
    void convertNoticeChanged();
    void converterProbed();
    void conversionsFinished();
    void problemsFound(int count);
    // A run's rows changed the queue, the history or the selected record.
    void queueChanged();
    void conversionsChanged();
    void selectionChanged();

private:
    // A Convert that starts nothing for `why`: the run's line keeps the words, and the notice
    // tells them, as the run's line shows only while a run goes on.
    void refuseConvert(const QString& why);
    QString convertNotice_;

    // runs_start.cpp: handing rows to the relay and taking in what it tells.
    void handRows();
    void takeRelayEvents();
    void onRowStarted(const RelayEvent& e);
    void onRowEnded(const RelayEvent& e);
    int runningRow();
    qint64 runRowWeight(int row);
    qint64 addRunRow(int row);
    // runs_row.cpp: following a row and its end.
    void onProcStderr(bool final);
    void removeFailedRowFiles();
    void endGroupRow(const std::string& session, bool converted);
    // Removes a group's media copies and the folders made for them that are empty then.
    void removeGroupCopies(const std::string& media);
    // runs_stop.cpp: pause, cancel, the end of a run and what a stopped run leaves.
    void resyncRunBody();
    void finishConvert();
    void notifyIfAway();
    void notifySay(const QString& title, const QString& text);
    void removeRunOutput(const std::string& folder);
    // The folders this run made for `folder` (it, those below it, the parents it made for it)
    // that are empty now, removed deepest first: a row or a copy that failed leaves none.
    void removeEmptyRunFolders(const QString& folder);
    void removeCancelledOutput();
    void noteCreatedDirs(const std::string& folder);
    void rememberCreatedDirs(const QStringList& made);
    // runs_media.cpp: the media copies before the conversions.
    void beginCopyGroup();
    void joinCopy();
    // The private folder of the converter's usage files ("" when it cannot be made).
    QString usageFolder();
    // runs_journal.cpp.
    void applyJournalEnd(const RelayEvent& e);
    Conversion journalRecord(const JournalRow& row, const std::string& written, const QString& when);
    void flushAnnounce();
    // Whether the saves a run's rows ask for wait for the run's end now.
    bool savesWait() const;
    // The queue document the run converts.
    const vadodo::Queue& doc() const { return queue_->runQueue(); }

    // While one lives, the changes of the queue's rows are shown and announced once, at the
    // end of the last.
    struct QueueHold {
        explicit QueueHold(RunQueue& q) : queue(q) { queue.holdChanges(); }
        ~QueueHold() { queue.releaseChanges(); }
        QueueHold(const QueueHold&) = delete;
        QueueHold& operator=(const QueueHold&) = delete;
        RunQueue& queue;
    };
    // While one lives, announcements (and the saves they ask for) wait, and so do the queue's
    // own; the last to go sends them in one round, the queue's first.
    struct AnnounceBatch {
        explicit AnnounceBatch(Runs& r) : runs(r) {
            ++runs.announceHold_;
            runs.queue_->holdChanges();
        }
        ~AnnounceBatch() {
            runs.queue_->releaseChanges();
            if (--runs.announceHold_ == 0) runs.flushAnnounce();
        }
        AnnounceBatch(const AnnounceBatch&) = delete;
        AnnounceBatch& operator=(const AnnounceBatch&) = delete;
        Runs& runs;
    };

    std::string dataDir_;
    RunQueue* queue_;
    RunHistory* history_;
    RunHost* host_;

    RunLock& lock_;
    RunState run_;
    RunFacts facts_;
    ConverterFacts conv_;
    // The converter's --help and --version, run at once and read at their end.
    struct ConverterAsk {
        QString exe;
        QString stamp;
        QElapsedTimer since;
        int helpMs = 5000;
        int versionMs = 3000;
        std::unique_ptr<QProcess> help;
        std::unique_ptr<QProcess> version;
        void start(const QString& program, const QString& fileStamp);
        // Both runs have ended (or never started).
        bool ended() const;
        ConverterFacts finish();
    };
    // Starts the look-up of the converter's file as it is now (`stamp`); its runs are stopped
    // at their time limits, and their end comes back to askEnded.
    void startAsk(const QString& stamp);
    // The look-up's runs have both ended: what they printed is taken and told.
    void askEnded();
    void dropAsk();
    void takeAsk();
    void tellProbed();
    void forgetConverter();
    // The look-up started and not yet taken.
    std::unique_ptr<ConverterAsk> ahead_;
    int probeHelpMs_ = 5000;
    int probeVersionMs_ = 3000;
    QString programDir_;
    MediaCopyState copy_;
    std::unique_ptr<QTemporaryDir> usageDir_;
    QSystemTrayIcon* trayIcon_ = nullptr;
    int announceHold_ = 0;
    mutable unsigned announcePending_ = 0;

    QTimer hangTimer_;
    QTimer relayTake_;  // the next batch of the relay's reports
    QTimer copyProgressTimer_;

    // Written by the relay's thread and told what has been saved; made before the history is read.
    std::shared_ptr<RunJournal> journal_;
    // The journal's last line whose conversion the history and the queue in memory hold.
    std::uint64_t journalApplied_ = 0;
    JournalRead journalRead_;                  // read at start, until it is folded
    std::multiset<std::string> journalGone_;   // rows the journal says converted, by identity
    // Last: it goes first, so no converter outlives the state its reports reach.
    std::unique_ptr<RunRelay> relay_;
};
