// The composition root: the application's owners made in one place, their hosts given as the
// adapters over them (compose/hosts.h), wired, and started in the order the start-up needs.
// main.cpp (and a test that builds the whole application) makes an Owners, then the facade
// with it, then starts it; a test of one concern makes only that owner.
#pragma once

#include <functional>

#include <QObject>

#include <memory>
#include <string>

class Checks;
class DataFiles;
class History;
class Library;
class ProblemReports;
class QueueEditing;
class QueueIntake;
class QueueSettingsEdits;
class RowSettings;
struct QueueEditingHooks;
class ReportCache;
class RunLock;
class Runs;
class Service;
class SessionQueue;
class Settings;
class Shell;
class UndoHistory;
class WindowIniKeeper;

namespace compose {

struct Hosts;
class UndoSteps;

class Owners {
public:
    // Makes the owners over `dataDir` (UTF-8, "/" separators, settled by settleDataFolder).
    explicit Owners(std::string dataDir);
    // The runs go first, with their relay and copy thread, before the owners their reports
    // reach; the others in the reverse order of their making.
    ~Owners();
    Owners(const Owners&) = delete;
    Owners& operator=(const Owners&) = delete;

    // Connects the owners to each other
    // and runs the start-up: the settings, window.ini, the last run's marker, the first scan,
    // the seed reports, the presets, the history, the run journal, the queue, the journal
    // folded in, the first save of a new configuration and REAPER's projects folder.
    // `facade` bounds the connections made at start (the quit's save). `meanwhile`, when given,
    // runs once on this thread while queue.tsv's lines are made rows on others (the window's
    // types are compiled then).
    void start(QObject& facade, const std::function<void()>& meanwhile = {});
    // vantrel.cfg read by the settings, then the queue's fields and the library's taken from it.
    void loadConfig();
    // Ends the runs now (the facade's teardown, while what their reports reach still lives).
    void endRuns();
    // What a quit saves: the queue's pending autosave and what the writer holds.
    void saveBeforeQuit();
    // What a quit must tell the user: the files whose newest save did not land in the data
    // folder and where their copies are; empty when everything is saved there. `again` first
    // saves the history and the queue once more.
    QString unsavedAtQuit(bool again);
    // queue.tsv read back (start does it, after the history and the run journal), with the
    // verdicts that still hold. `meanwhile` as for start.
    void loadQueue(const std::function<void()>& meanwhile = {});

    const std::string dataDir;
    DataFiles* dataFiles = nullptr;
    RunLock* runLock = nullptr;
    UndoHistory* undo = nullptr;
    ReportCache* reports = nullptr;
    SessionQueue* queue = nullptr;
    QueueIntake* intake = nullptr;
    QueueEditing* editing = nullptr;
    QueueSettingsEdits* queueSettings = nullptr;
    RowSettings* rowSettings = nullptr;
    Settings* settings = nullptr;
    Library* library = nullptr;
    Runs* runs = nullptr;
    Shell* shell = nullptr;
    Service* service = nullptr;
    History* history = nullptr;
    Checks* checks = nullptr;
    ProblemReports* problemReports = nullptr;
    // The restore hook of the undo history, over every owner a step touches.
    UndoSteps* undoSteps = nullptr;

    // The hosts, for the facade's members that answer what a host answers.
    Hosts& hosts() { return *hosts_; }

private:
    QueueEditingHooks editingHooks();

    // First made, last gone: its writer writes what it still holds once every owner is gone.
    std::unique_ptr<DataFiles> dataFiles_;
    std::unique_ptr<RunLock> runLock_;
    std::unique_ptr<UndoHistory> undo_;
    std::unique_ptr<ReportCache> reports_;
    std::unique_ptr<Hosts> hosts_;
    std::unique_ptr<SessionQueue> queue_;
    std::unique_ptr<QueueIntake> intake_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Library> library_;
    std::unique_ptr<QueueEditing> editing_;
    std::unique_ptr<QueueSettingsEdits> queueSettings_;
    std::unique_ptr<RowSettings> rowSettings_;
    std::unique_ptr<Runs> runs_;
    std::unique_ptr<Shell> shell_;
    std::unique_ptr<Service> service_;
    std::unique_ptr<History> history_;
    std::unique_ptr<Checks> checks_;
    std::unique_ptr<ProblemReports> problemReports_;
    // Made at start, gone before the other owners: window.ini through the data files.
    std::unique_ptr<WindowIniKeeper> windowIni_;
    std::unique_ptr<UndoSteps> undoSteps_;
};

// Ready-made reports of a developer's sweep, beside the build tree (developer builds only).
void loadSeedReports(ReportCache& reports);

}  // namespace compose
