// What Backend keeps for the work it does beside the interface: the background checks of
// queued sessions, the report previews and saved reports, and the media copy thread of a run.
// Everything here is touched on the GUI thread only, apart from MediaCopyState::copyDone,
// which the copy thread writes.
#pragma once

#include <QPointer>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct CheckState {
    std::vector<int> preflightQueue;        // rows waiting for a check; a row may stand twice
    std::map<std::string, int> sweepCounts;  // session path -> rows of it in the sweep
    int sweepTotal = 0;
    QProcess* checkProcess = nullptr;  // the running check (child of Backend), or none
    std::string checkedPath;           // its session path
    std::string checkOutput;           // the project path it was given
    int checkedRow = -1;
    std::unique_ptr<QTemporaryDir> checkScratch;  // private folder of the running check
    int limitMs = 600000;  // a check or report run still going after this is stopped
};

struct ReportState {
    std::map<std::string, QString> previewCache;  // preview key -> preview text, at most 61
    std::vector<int> reportRows;                  // the batch's rows, in the order they run
    std::size_t reportNext = 0;
    int reportDone = 0;
    int reportWritten = 0;
    int reportUnsaved = 0;            // reports of a save into a folder that could not be written
    std::string reportUnsavedReason;  // why the first of them could not
    bool reportBusy = false;
    QString reportSaveFolder;  // native separators; empty for a preview
    std::unique_ptr<QTemporaryDir> reportScratch;
    QProcess* reportProcess = nullptr;
};

struct MediaCopyState {
    std::atomic<std::int64_t> copyDone{0};  // bytes of the current group copied so far
    std::int64_t copyTotal = 0;             // bytes the current group has to copy
    std::vector<std::string> planned;       // files the current group's copy writes
    QString text;                           // the progress line of the current group
    QPointer<QThread> thread;               // the running copy, until it has been deleted
    std::atomic<bool>* abort = nullptr;     // the run's abort flag, which the thread reads
};

// One member of Backend. Its end comes before the rest of Backend's state goes: a running
// copy is told to stop and waited for, and running check and report processes are ended,
// so no thread or process outlives what it refers to.
struct BackgroundWork {
    CheckState checks;
    ReportState reports;
    MediaCopyState copy;
    std::unique_ptr<QTemporaryDir> usageDir;  // private folder of the converter's usage files

    BackgroundWork() = default;
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;
    ~BackgroundWork();

    // Raises the abort flag and waits for the copy thread to end; nothing without one.
    void joinCopy();
};
