// The whole application as main.cpp makes it, for the tests that drive the facade: the data
// folder settled, the owners made, the facade over them, then the start-up. Used where a test
// names a Backend: `vantrel_test::WholeApp b;` is a started Backend. A test of one concern
// builds only its owner instead.
//
// It is also the tests' seam into the application: what a test reads or puts in beyond the
// interface the QML uses (an owner's state, a writer, chooser or mover in place of the
// system's, a time limit) it reaches here, from the owners themselves; Backend carries none
// of it.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "backend/backend.h"
#include "checks/checks.h"
#include "common/data_file_rules.h"
#include "common/report_cache.h"
#include "common/seeded_report.h"
#include "common/text_helpers.h"
#include "common/undo_history.h"
#include "compose/data_folder.h"
#include "compose/owners.h"
#include "editing/queue_editing.h"
#include "history/history.h"
#include "library/library.h"
#include "queue/queue_intake.h"
#include "queue/session_queue.h"
#include "runs/run_journal.h"
#include "runs/run_state.h"
#include "runs/runs.h"
#include "service/service.h"
#include "support/queue_edit.h"
#include "settings/settings.h"
#include "shell/shell.h"

namespace vantrel_test {

// The owners, made before the facade and gone after it.
struct WholeAppOwners {
    WholeAppOwners() : wholeAppOwners(compose::settleDataFolder().toStdString()) {}
    compose::Owners wholeAppOwners;
};

class WholeApp : private WholeAppOwners, public Backend {
public:
    explicit WholeApp(QObject* parent = nullptr) : Backend(wholeAppOwners, parent) {
        wholeAppOwners.start(*this);
    }
    compose::Owners& owners() { return wholeAppOwners; }

    // ---- the owners themselves ----
    SessionQueue& sessionQueue() const { return *wholeAppOwners.queue; }
    QueueIntake& queueIntake() const { return *wholeAppOwners.intake; }
    QueueEditing& queueEditing() const { return *wholeAppOwners.editing; }
    UndoHistory& undoHistory() const { return *wholeAppOwners.undo; }

    // ---- the queue ----
    const vadodo::Queue& queueForTest() const { return wholeAppOwners.queue->queue(); }
    const vadodo::Queue& queueForHistoryTest() const { return wholeAppOwners.queue->queue(); }
    // The test's own edit of the rows and settings, put back through the queue's operations
    // at the end of the statement (or of the block, when named).
    QueueEdit editQueueForTest() { return QueueEdit(*wholeAppOwners.queue); }
    QueueModel& queueModelForTest() { return wholeAppOwners.queue->model(); }
    std::uint32_t queueRev() const { return wholeAppOwners.queue->rev(); }
    int countCollisions() const { return wholeAppOwners.queue->collisionCount(); }
    int collisionWalksForTest() const { return wholeAppOwners.queue->collisionWalksForTest(); }
    int libraryPathQueueCount(const std::string& path) const {
        return wholeAppOwners.queue->pathCount(path);
    }
    const std::string& reaperDir() const { return wholeAppOwners.queue->doc().settings.reaper_dir; }
    void saveQueueSoon() const { wholeAppOwners.queue->saveSoon(); }
    bool queueSaveWaitingForTest() const { return wholeAppOwners.queue->saveWaiting(); }
    const QList<int>& queueMarks() const { return wholeAppOwners.editing->marks(); }

    // ---- settings, undo ----
    vadodo::Config& configForTest() { return wholeAppOwners.settings->config(); }
    const UndoState& undoStateForTest() const { return wholeAppOwners.undo->state(); }
    UndoStack& undoStackForTest() { return wholeAppOwners.undo->undoSteps(); }
    void addTrashedToNewestStep(const TrashedFile& item) {
        if (UndoSnapshot* newest = wholeAppOwners.undo->newest()) newest->trashed.push_back(item);
    }

    // ---- reports and the history ----
    QString bytesText(qint64 bytes) const { return bytes_text(bytes); }
    static SeededReport parseReportText(const std::string& text, std::string* stem = nullptr) {
        return parse_report_text(text, stem);
    }
    void rememberReport(const std::string& sessionPath, const SeededReport& report) {
        wholeAppOwners.reports->remember(sessionPath, report);
    }
    QString rowCounts(const std::string& sessionPath) const {
        return wholeAppOwners.reports->counts(sessionPath);
    }
    void loadSeeds() { compose::loadSeedReports(*wholeAppOwners.reports); }
    void setTrashMoverForTest(History::TrashMover mover) {
        wholeAppOwners.history->setTrashMover(std::move(mover));
    }

    // ---- runs ----
    void setRunFactsForTest(int id, const std::map<std::string, long>& summary, const QString& problem,
                            const QString& phase) {
        RunFacts& f = wholeAppOwners.runs->facts();
        f.runId = id;
        f.summary = summary;
        f.rowProblem = problem;
        f.phaseText = phase;
    }
    int runIdForTest() const { return wholeAppOwners.runs->facts().runId; }
    int runConvertedForTest() const { return wholeAppOwners.runs->facts().converted; }
    bool runOneFolderForTest() const { return wholeAppOwners.runs->facts().oneFolder; }
    RunState& runStateForTest() { return wholeAppOwners.runs->stateForTest(); }
    const ConverterFacts& converterFactsForTest() const { return wholeAppOwners.runs->converter(); }
    void setHangLimitForTest(int ms) { wholeAppOwners.runs->setHangLimitForTest(ms); }
    void setProgramDirForTest(const QString& dir) { wholeAppOwners.runs->setProgramDirForTest(dir); }
    void feedStderrForTest(const QByteArray& bytes) { wholeAppOwners.runs->feedStderrForTest(bytes); }
    RunJournal* journalForTest() const { return wholeAppOwners.runs->journal().get(); }
    bool copyThreadForTest() const { return wholeAppOwners.runs->copyThreadForTest(); }
    RunRelay& runRelayForTest() { return wholeAppOwners.runs->relayForTest(); }

    // ---- background checks and report saves ----
    void schedulePreflight(int row) { wholeAppOwners.checks->schedule(row); }
    void stopChecksForRun() { wholeAppOwners.checks->stopForRun(); }
    std::size_t previewCacheSizeForTest() const { return wholeAppOwners.checks->previewCacheSizeForTest(); }
    bool checkRunningForTest() const { return wholeAppOwners.checks->checkRunningForTest(); }
    void setReportWriterForTest(std::function<bool(const std::string&, const std::string&)> w) {
        wholeAppOwners.checks->setReportWriterForTest(std::move(w));
    }
    void setSaveChooserForTest(Checks::SaveChooser chooser) {
        wholeAppOwners.checks->setSaveChooserForTest(std::move(chooser));
    }

    // ---- the data files ----
    void setDataWriterForTest(DataFiles::Write w) { wholeAppOwners.dataFiles->setWriteForTest(std::move(w)); }
    bool dataFileHeldForTest(const std::string& name) const {
        return wholeAppOwners.dataFiles->heldForTest(name);
    }

    // ---- the library ----
    void setLibraryScanForTest(std::vector<std::string> paths, std::map<std::string, long long> times) {
        wholeAppOwners.library->setLibraryScanForTest(std::move(paths), std::move(times));
    }
    const std::map<std::string, long long>& libraryTimesForTest() const {
        return wholeAppOwners.library->libraryTimesForTest();
    }
    void setLibraryViewForTest(std::vector<vadodo::SessionEntry> rows) {
        wholeAppOwners.library->setLibraryViewForTest(std::move(rows));
    }
    void setLibraryViewOnWorkerFromForTest(std::size_t sessions) {
        wholeAppOwners.library->setLibraryViewOnWorkerFromForTest(sessions);
    }
    bool libraryViewPendingForTest() const { return wholeAppOwners.library->libraryViewPendingForTest(); }
    bool libraryViewSettledForTest() const { return wholeAppOwners.library->libraryViewSettledForTest(); }

    // ---- the service: its base, the TLS configuration of every request, the update key and
    // the download's stall time-out ----
    void setTestServiceBase(const QString& base) { wholeAppOwners.service->setTestServiceBase(base); }
    void setTestSslConfiguration(const QSslConfiguration& config) {
        wholeAppOwners.service->setTestSslConfiguration(config);
    }
    void setTestUpdatePublicKey(const QByteArray& key) { wholeAppOwners.service->setTestUpdatePublicKey(key); }
    void setTestDownloadTimeout(int ms) { wholeAppOwners.service->setTestDownloadTimeout(ms); }

    // ---- the shell ----
    void setDesktopOpenerForTest(Shell::DesktopOpener opener) {
        wholeAppOwners.shell->setDesktopOpenerForTest(std::move(opener));
    }
    void setDevToolsForTest(bool on) { wholeAppOwners.shell->setDevToolsForTest(on); }
    void setRestartStarterForTest(Shell::CopyStarter starter) {
        wholeAppOwners.shell->setRestartStarterForTest(std::move(starter));
    }
};

}  // namespace vantrel_test
