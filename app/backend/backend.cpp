// Backend's construction and teardown, the data folder's paths, and the start-up and shell values
// passed on.
#include "backend/backend.h"

#include <QFileInfo>

#include "common/app_version.h"
#include "common/data_file_rules.h"
#include "common/text_helpers.h"
#include "compose/data_folder.h"
#include "compose/owners.h"
#include "settings/settings.h"
#include "shell/shell.h"

Backend::Backend(compose::Owners& owners, QObject* parent)
    : QObject(parent),
      owners_(owners),
      runLock_(owners.runLock),
      undo_(owners.undo),
      reports_(owners.reports),
      settings_(owners.settings),
      library_(owners.library),
      queue_(owners.queue),
      intake_(owners.intake),
      editing_(owners.editing),
      history_(owners.history),
      service_(owners.service),
      problemReports_(owners.problemReports),
      shell_(owners.shell),
      checks_(owners.checks),
      dataFiles_(owners.dataFiles),
      runs_(owners.runs) {
    // The owners' signals come out of this object under the same names.
    connect(dataFiles_, &DataFiles::dataNoticeChanged, this, &Backend::dataNoticeChanged);
    wireQueue();
    wireLibrary();
    wireEditing();
    wireUndo();
    connect(settings_, &Settings::settingsChanged, this, &Backend::settingsChanged);
    connect(settings_, &Settings::presetsChanged, this, &Backend::presetsChanged);
    wireRuns();
    wireShell();
    wireService();
    wireProblemReports();
    wireHistory();
    wireChecks();
}

// Nothing is saved or stopped here (a quit saves what is pending, saveBeforeQuit). The runs end
// first, while the state their reports reach is still here; the other owners outlive this.
Backend::~Backend() { owners_.endRuns(); }

namespace {

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

QString Backend::dataParent() const { return QFileInfo(q(owners_.dataDir)).path(); }
const std::string& Backend::dataDir() const { return owners_.dataDir; }

QString Backend::settleDataFolder() { return compose::settleDataFolder(); }

QString Backend::appDataDir() const { return QString::fromStdString(owners_.dataDir); }
QString Backend::appVersion() const { return app_version(); }
QString Backend::devStartOpen() const {
    return devTools() ? qEnvironmentVariable("PTX_OPEN") : QString();
}
void Backend::setStartSettingsOpen(bool on) { shell_->setStartSettingsOpen(on); }
void Backend::setReopenAppSettings(bool on) { shell_->setReopenAppSettings(on); }
bool Backend::startSettingsOpen() const { return shell_->startSettingsOpen(); }
int Backend::textScaleNow() const { return shell_->textScaleNow(); }

bool Backend::takeReopenAppSettings() { return shell_->takeReopenAppSettings(); }

// A copy of the program started with the app settings to open again, once what is pending is
// saved; this one then quits. While a file is not saved in the data folder (the new copy would
// start without it) nothing is started, and the data notice says what was not saved.
bool Backend::startRestartedCopy() {
    if (converting()) return false;
    return shell_->startRestartedCopy(
        [this] {
            dataFiles_->dropNotice("restart");
            saveConfig();
            const bool queueSaved = saveQueue();
            // Saves still on the writer's thread land first, so what is not saved is known.
            dataFiles_->flush();
            const QString unsaved = dataFiles_->unsavedAtQuit();
            if (queueSaved && unsaved.isEmpty()) return true;
            // A failed save is told once: when its notice was put away, it is told again here.
            if (!unsaved.isEmpty() && dataFiles_->dataNotice().isEmpty()) dataFiles_->addNotice("restart", unsaved);
            return false;
        },
        [this] { stopBackgroundCheck(); });
}

void Backend::raiseWindow() { shell_->raiseWindow(); }

