// The background checks of queued sessions (the converter in check mode, one at a time, at
// low priority, rows in view first), the verdicts they stamp on the rows, report previews with
// their cache, and reports saved into a folder or to a file.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>

#include "checks/background_work.h"
#include "checks/checks_host.h"

class ReportCache;
class RunLock;
class SessionQueue;
class Settings;

class Checks : public QObject {
    Q_OBJECT
public:
    using Host = ChecksHost;

    Checks(SessionQueue& queue, Settings& settings, RunLock& lock, ReportCache& reports, Host& host,
           QObject* parent = nullptr);
    ~Checks() override;

    // ---- the waiting rows ----
    // The row waits for a check unless its verdict still describes its file; with `again` it
    // waits whatever its verdict says.
    void schedule(int row, bool again = false);
    // Takes the row out of the rows waiting for a check.
    void unschedule(int row);
    // The waiting rows made again from the rows being checked, after rows were removed, moved
    // or replaced; the sweep's counts keep what still stands in the queue. An empty queue ends
    // the check under way.
    void rebuild();
    // Failed rows become pending and wait for a check (not while a conversion runs).
    void retryFailedRows();
    // Every row's verdict is dropped and every row checked again (not while a conversion runs).
    void checkQueueAgain();
    // The converter's look-up has answered: a check or report that waited for it starts.
    void converterAnswered();
    // Ends the check under way, if any.
    void stopCheck();
    // A run starts: the check under way ends and no row waits any more.
    void stopForRun();
    // The rows still waiting, and the rows of the sweep under way: never fewer than wait, also
    // for rows that came in since the sweep was made.
    int pending() const { return int(work_.checks.preflightQueue.size()); }
    int sweepTotal() const { return std::max(work_.checks.sweepTotal, pending()); }

    // ---- report previews and saved reports ----
    void previewReport(int row);
    // The reports of the marked rows, else of the ticked ones, saved into `folder`.
    void saveReports(const QString& folder);
    // How many reports saveReports would save.
    int reportableCount() const;
    bool reportBusy() const { return work_.reports.reportBusy; }
    int reportDone() const { return work_.reports.reportDone; }
    int reportTotal() const { return int(work_.reports.reportRows.size()); }
    // A report text saved to a file the user chooses; the file's path, "" when none was saved.
    QString saveReportAs(const QString& title, const QString& text);
    bool saveReportText(const QString& file, const QString& text);
    // Why a report the user asked to save was not saved; "" when all is well.
    QString saveNotice() const { return saveNotice_; }
    void dismissSaveNotice() { setSaveNotice(QString()); }

    // Test hooks: the time limit of a check or report run (600 s), the cached preview texts,
    // whether a check runs; the writer of reports saved into a folder; the save dialog.
    void setLimitForTest(int ms) { work_.checks.limitMs = ms; }
    std::size_t previewCacheSizeForTest() const { return work_.reports.previewCache.size(); }
    bool checkRunningForTest() const { return work_.checks.checkProcess != nullptr; }
    // The look at a session file (run on a worker); look_at_session unless set.
    using SessionLooker = std::function<SessionLook(const std::string& path)>;
    void setSessionLookForTest(SessionLooker look) { sessionLook_ = std::move(look); }
    bool lookingForTest() const { return work_.checks.look != nullptr; }
    using TextWriter = std::function<bool(const std::string& path, const std::string& text)>;
    void setReportWriterForTest(TextWriter w) { reportWriter_ = std::move(w); }
    using SaveChooser = std::function<QString(const QString& proposed)>;
    void setSaveChooserForTest(SaveChooser chooser) { saveChooser_ = std::move(chooser); }

signals:
    void reportReady(int row, const QString& title, const QString& destination, const QString& text);
    void reportsFinished(int written, const QString& folder);
    void reportProgress();
    void saveNoticeChanged();

private:
    // How a row's turn ends without a fresh report of its own.
    enum class Settle { fromCache, noReport, notChecked };
    // The row, or the rows, wait for a check: shown waiting, in one change of the queue.
    void queueRow(int row);
    void queueRows(const std::vector<int>& rows);
    void restartSweep();
    void tick();
    // The session file at `path` looked at on a worker; `then` follows on this thread with what
    // the look found, unless the look is dropped first (stopCheck).
    void lookAt(const std::string& path, std::function<void(const SessionLook&)> then);
    // A row's turn once its session file was looked at: failed, settled from the cache, left
    // waiting, or checked.
    void turnAfterLook(int serial, const SessionLook& look);
    void startCheck(int row);
    QStringList checkerArgs(int row, const std::string& output) const;
    void startChecker(QProcess*& slot, const QString& program, const QStringList& args, std::function<void()> done);
    void onCheckDone();
    // The check's end once the session file was looked at again: the verdict is stamped with it.
    void finishCheck(bool started, const std::string& console, bool read, const std::string& report,
                     const SessionLook& look);
    // From the cache, the verdict is stamped with what the look `found`, else with the file as
    // it is.
    void settleChecked(int row, Settle how = Settle::fromCache, const SessionLook* found = nullptr);
    void failRow(int row, const QString& message);
    // With `look`, for the file as the look found it.
    std::string previewKey(int row, const SessionLook* look = nullptr) const;
    QString previewBody(int row, const std::string& report) const;
    QString scratchDir();
    void startNextReport();
    void onReportFinished();
    void finishReports();
    // A project whose report a save into a folder did not write, and why.
    void unsaved(const std::string& name, const std::string& why);
    // The batch's rows from `from` on, none of them saved, for the same reason; the batch is then at its end.
    void leaveUnsaved(std::size_t from, const std::string& why);
    void setSaveNotice(const QString& text);

    SessionQueue& queue_;
    Settings& settings_;
    RunLock& lock_;
    ReportCache& reports_;
    Host& host_;
    BackgroundWork work_;
    QTimer preflightTimer_;  // a row's turn, every 420 ms while rows wait
    QTimer sweepTimer_;      // the sweep's counts made again once the rows of a burst wait
    TextWriter reportWriter_;
    SaveChooser saveChooser_;
    SessionLooker sessionLook_;
    QString saveNotice_;
};
