// What the checks keep for the work they do beside the interface: the background checks of
// queued sessions, the report previews and saved reports. Everything here is touched on the GUI
// thread only.
#pragma once

#include <QFutureWatcher>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SessionLook;

struct CheckState {
    std::vector<int> preflightQueue;        // rows waiting for a check; a row may stand twice
    std::map<std::string, int> sweepCounts;  // session path -> rows of it in the sweep
    int sweepTotal = 0;
    QProcess* checkProcess = nullptr;  // the running check (child of the checks), or none
    std::string checkedPath;           // its session path
    std::string checkOutput;           // the project path it was given
    int checkedRow = -1;
    std::unique_ptr<QTemporaryDir> checkScratch;  // private folder of the running check
    int limitMs = 600000;  // a check or report run still going after this is stopped
    bool waitingConverter = false;  // the next check waits for the converter's look-up
    // The look at a session file under way (a row's before its check, or the checked row's
    // after it), answered on a worker; none while no row waits for one. A dropped look's answer
    // goes nowhere.
    QFutureWatcher<SessionLook>* look = nullptr;
};

struct ReportState {
    std::map<std::string, QString> previewCache;  // preview key -> preview text, at most 61
    std::vector<int> reportRows;                  // the batch's rows, in the order they run
    std::size_t reportNext = 0;
    int reportDone = 0;
    int reportWritten = 0;
    std::vector<std::string> reportNames;  // the rows' project names when the batch started
    // Projects whose report a save into a folder did not write, by why, in the order first met.
    std::vector<std::pair<std::string, QStringList>> reportUnsaved;
    QStringList reportNumbered;       // file names of reports saved under a numbered name
    bool reportBusy = false;
    QString reportSaveFolder;  // native separators; empty for a preview
    std::unique_ptr<QTemporaryDir> reportScratch;
    QProcess* reportProcess = nullptr;
    bool waitingConverter = false;  // the next report waits for the converter's look-up
};

// One member of the checks. Its end comes before the rest of their state goes: running check
// and report processes are ended, so no process outlives what it refers to.
struct BackgroundWork {
    CheckState checks;
    ReportState reports;

    BackgroundWork() = default;
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;
    ~BackgroundWork();
};
