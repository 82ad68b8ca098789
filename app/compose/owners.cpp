#include "compose/owners.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

#include <future>

#include "checks/checks.h"
#include "common/data_file_rules.h"
#include "common/data_files.h"
#include "common/report_cache.h"
#include "common/run_lock.h"
#include "common/undo_history.h"
#include "compose/hosts.h"
#include "compose/undo_steps.h"
#include "parallel_parts.h"
#include "editing/queue_editing.h"
#include "editing/queue_settings_edits.h"
#include "editing/row_settings.h"
#include "library/library.h"
#include "library/library_state.h"
#include "queue/queue_file.h"
#include "queue/queue_intake.h"
#include "history/history.h"
#include "queue/session_queue.h"
#include "runs/run_journal.h"
#include "runs/runs.h"
#include "service/problem_reports.h"
#include "service/service.h"
#include "settings/reaper_folder.h"
#include "settings/settings.h"
#include "shell/shell.h"
#include "shell/window_ini_keeper.h"

namespace compose {

// The shared objects first: everything after reads them. Each owner's host is its adapter;
// nothing asks a host anything before start.
Owners::Owners(std::string dir) : dataDir(std::move(dir)) {
    const QString data = QString::fromStdString(dataDir);
    dataFiles_ = std::make_unique<DataFiles>(dataDir);
    dataFiles = dataFiles_.get();
    runLock_ = std::make_unique<RunLock>();
    undo_ = std::make_unique<UndoHistory>(*runLock_);
    reports_ = std::make_unique<ReportCache>();
    runLock = runLock_.get();
    undo = undo_.get();
    reports = reports_.get();
    hosts_ = std::make_unique<Hosts>(*this);
    queue_ = std::make_unique<SessionQueue>(&hosts_->queue, dataDir + "/queue.tsv");
    intake_ = std::make_unique<QueueIntake>(*queue_, *undo_, *runLock_, &sessions_in_folder);
    // New rows are checked (the checks hear of them from the queue), their media sized, and
    // the library shows them queued.
    intake_->setAdded([this](int first, int last) {
        for (int i = first; i <= last; ++i) {
            editing->sizeMediaLater(queue->doc().rows[std::size_t(i)].path);
            queue->wantCheck(i);
        }
        library->libraryModel()->refreshQueueMarks();
    });
    settings_ = std::make_unique<Settings>(hosts_->settingsFiles, *runLock_, *undo_);
    library_ = std::make_unique<Library>(*settings_, *undo_, hosts_->libraryQueue);
    editing_ = std::make_unique<QueueEditing>(queue_.get(), runLock_.get(), undo_.get(), editingHooks(),
                                              settings_.get());
    queueSettings_ = std::make_unique<QueueSettingsEdits>(*queue_, *settings_, *runLock_);
    rowSettings_ = std::make_unique<RowSettings>(*queue_, *editing_, *settings_, *queueSettings_, *runLock_, *undo_);
    runs_ = std::make_unique<Runs>(dataDir, *runLock_, &hosts_->runQueue, &hosts_->runHistory, &hosts_->run);
    shell_ = std::make_unique<Shell>(data);
    service_ = std::make_unique<Service>(data, &hosts_->service);
    history_ = std::make_unique<History>(hosts_->historyFiles, *reports_, *undo_);
    checks_ = std::make_unique<Checks>(*queue_, *settings_, *runLock_, *reports_, hosts_->checks);
    problemReports_ = std::make_unique<ProblemReports>(*service_, &hosts_->problemReports);
    queue = queue_.get();
    intake = intake_.get();
    editing = editing_.get();
    queueSettings = queueSettings_.get();
    rowSettings = rowSettings_.get();
    settings = settings_.get();
    library = library_.get();
    runs = runs_.get();
    shell = shell_.get();
    service = service_.get();
    history = history_.get();
    checks = checks_.get();
    problemReports = problemReports_.get();
    undoSteps_ = std::make_unique<UndoSteps>(hosts_->over);
    undoSteps = undoSteps_.get();

    // The checks follow the queue: rows removed, moved or replaced rebuild the rows waiting; a
    // row that came in is checked; the rows' destinations changed retry the failed rows.
    QueueRowEvents& rows = queue_->rowEvents();
    QObject::connect(&rows, &QueueRowEvents::rowsReindexed, checks, &Checks::rebuild);
    QObject::connect(&rows, &QueueRowEvents::checkWanted, checks, &Checks::schedule);
    QObject::connect(&rows, &QueueRowEvents::checkDropped, checks, &Checks::unschedule);
    QObject::connect(&rows, &QueueRowEvents::destinationsChanged, checks, &Checks::retryFailedRows);
    // What undo announces is a change of the queue: counted and saved by the queue. A paused
    // run follows the queue's changes, whoever announced them.
    QObject::connect(undo, &UndoHistory::changed, queue, &SessionQueue::noteChanged);
    QObject::connect(queue, &SessionQueue::queueChanged, runs, &Runs::followQueue);
    QObject::connect(undo, &UndoHistory::changed, runs, &Runs::followQueue);
    // After the edit is done: taking up the relay's news may end a row, which changes the queue.
    queue->onRowsOwnSettingsChanged([runs = QPointer<Runs>(runs)] {
        if (runs) QMetaObject::invokeMethod(runs.data(), &Runs::takeUpRowEdits, Qt::QueuedConnection);
    });
    // A check or report that waited for the converter's look-up starts once it answers.
    QObject::connect(runs, &Runs::converterProbed, checks, &Checks::converterAnswered);
    // The running marker follows the runs at once.
    QObject::connect(runLock, &RunLock::changed, service, &Service::activityChanged);
}

Owners::~Owners() {
    endRuns();
    undoSteps = nullptr;
    undoSteps_.reset();
    windowIni_.reset();
    problemReports_.reset();
    checks_.reset();
    history_.reset();
    service_.reset();
    shell_.reset();
    rowSettings_.reset();
    queueSettings_.reset();
    editing_.reset();
    library_.reset();
    settings_.reset();
    intake_.reset();
    queue_.reset();
}

// What the queue's edits hand to the library and the runs (the checks hear of rows from the
// queue's events).
QueueEditingHooks Owners::editingHooks() {
    QueueEditingHooks hooks;
    hooks.queuedMarksMoved = [this] { library->libraryModel()->refreshQueueMarks(); };
    hooks.scannedModTime = [this](const std::string& loweredPath, long long& mtime) {
        return library->scannedModTime(loweredPath, mtime);
    };
    // A run under way weighs its rows again by their media once sizes come in.
    hooks.mediaSized = [this] {
        if (runs) runs->reweighRun();
    };
    hooks.latestRunId = [this] { return runs ? runs->facts().runId : 0; };
    return hooks;
}

void Owners::loadConfig() {
    settings->load();
    queueSettings->takeConfig();
    library->load();
}

void Owners::endRuns() {
    runs = nullptr;
    runs_.reset();
}

void loadSeedReports([[maybe_unused]] ReportCache& reports) {
#ifdef VANTREL_DEVELOPER_BUILD
    // Never searched in a release, where such a folder could feed the queue planted verdicts.
    const std::string app_dir = QCoreApplication::applicationDirPath().toStdString();
    for (const char* up : {"/../../out/sweep", "/../../../out/sweep"}) {
        const std::string folder = app_dir + up;
        if (!QFileInfo(QString::fromStdString(folder)).isDir()) continue;
        reports.loadSeeds(folder);
        return;
    }
#endif
}

void Owners::start(QObject& facade, const std::function<void()>& meanwhile) {

    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, &facade, [this] { saveBeforeQuit(); });
    dataFiles->removeWriteLeftovers();
    // A failed save is made again by the save of the file's owner; window.ini's by its keeper.
    // The history and the queue supersede the journal's lines
    // their saved text holds.
    dataFiles->onRetry("vantrel.cfg", [this] { settings->save(); });
    dataFiles->onRetry("queue.tsv", [this] { queue->save(); });
    dataFiles->onRetry("presets.tsv", [this] { settings->savePresetsFile(); });
    dataFiles->onRetry("conversions.tsv", [this] { history->save(); });
    dataFiles->setLanded([this](const std::string& name) -> std::function<void()> {
        if (!runs || (name != "conversions.tsv" && name != "queue.tsv")) return {};
        const std::shared_ptr<RunJournal> journal = runs->journal();
        if (!journal) return {};
        const RunJournal::Saved what = name == "queue.tsv" ? RunJournal::Saved::queue : RunJournal::Saved::history;
        return [journal, what, applied = runs->journalApplied()] { journal->saved(what, applied); };
    });

    // Each owner adds its own part of an undo step; one hook puts a step back.
    undo->setRestore([this](const UndoSnapshot& step, UndoHistory::Step way) { undoSteps->restore(step, way); });

    loadConfig();
    // The converter is asked for its build while the files below are read: the queue's
    // verdicts hold only for the build that gave them.
    runs->probeConverterAhead();
    windowIni_ = std::make_unique<WindowIniKeeper>(*dataFiles, QString::fromStdString(dataDir));
    service->checkLastRunEnded();
    library->startFirstScan();
    loadSeedReports(*reports);
    settings->loadPresets();
    runs->facts().runId = history->load();
    runs->readJournal();
    // REAPER's folder names the queue's outputs: found before the rows' collisions are worked out.
    const ReaperFolder reaper = find_reaper_folder();
    queue->setReaperFolder(reaper.dir, reaper.guessed);
    loadQueue(meanwhile);
    runs->foldJournal();
    // Read from the copy kept while the data folder could not be written: saved there again,
    // and the copy goes once the save lands.
    if (dataFiles->readFromCopy("conversions.tsv")) history->save();
    if (dataFiles->readFromCopy("queue.tsv")) queue->save();
    if (settings->firstBoot()) settings->save();
}

// Every saved line comes back as a row of its own, so several rows of one session (with their
// own names, destinations and pins) survive a restart. Lines whose session was already queued
// before this load are skipped.
void Owners::loadQueue(const std::function<void()>& meanwhile) {
    const auto run_meanwhile = [&meanwhile] {
        if (meanwhile) meanwhile();
    };
    std::string text;
    if (!dataFiles->read("queue.tsv", data_files::kQueueMaxBytes, text) ||
        text.find_first_not_of(" \t\r\n\f\v") == std::string::npos) {
        run_meanwhile();
        return;
    }
    // The verdicts hold only for the converter that gave them: its build is taken first, from
    // the runs started when vantrel.cfg was read (they have mostly ended by now).
    runs->probeConverter();
    const std::int32_t build = std::int32_t(runs->converter().build);
    // The lines are made rows on other threads, which touch nothing but the text (and, when the
    // rows will be the whole queue, key their counts for the report cache); the rows become the
    // queue's here.
    struct Read {
        queue_file::RestoredQueue rows;
        SessionQueue::Ahead ahead;
    };
    const bool whole = queue->takesWholeFile(runs->journalGone());
    std::future<Read> lines = std::async(std::launch::async, [&text, build, whole, naming = queue->namingSettings()] {
        Read read{queue_file::restore_queue_file(text, build, vadodo::parts_for(text.size(), queue_file::kMinPiece)),
                  {}};
        if (whole) read.ahead = SessionQueue::workAhead(read.rows, naming);
        return read;
    });
    run_meanwhile();
    Read lines_read = lines.get();
    SessionQueue::Restored read =
        queue->restore(std::move(lines_read.rows), build, *reports, runs->journalGone(),
                       [this](int row) { queue->wantCheck(row, true); }, whole ? &lines_read.ahead : nullptr);
    dataFiles->keepLines("queue.tsv", read.unusable, read.unusableCount);
    if (!read.held) return;
    // The rows waiting for their checks and the restored rows are one announcement.
    SessionQueue::Batch batch(*queue);
    for (int row : read.toCheck) queue->wantCheck(row, true);
    editing->sizeRestoredMediaLater(std::move(read.sessions));
    library->libraryModel()->refreshQueueMarks();
    // What was just read is what the file holds: the load itself asks for no save (one of
    // 50,000 rows would be made and written before the first frame). A save already waiting
    // for rows added before the load still comes.
    queue->announceRestored();
}

// The autosave waits 600 ms after a change; a quit inside that time saves the queue instead,
// and what the writer still holds is written too.
void Owners::saveBeforeQuit() {
    queue->saveBeforeQuit();
    dataFiles->flush();
}

QString Owners::unsavedAtQuit(bool again) {
    if (again) {
        history->save();
        queue->save();
        dataFiles->flush();
    }
    return dataFiles->unsavedAtQuit();
}

}  // namespace compose
