// Backend's construction, data folder, timers and teardown, and the members of the start-up
// and of the published shell values.
#include "backend/backend.h"
#include "runs/runs.h"
#include "common/data_file_rules.h"
#include "common/report_cache.h"
#include "common/run_lock.h"
#include "common/undo_history.h"
#include "compose/data_folder.h"
#include "compose/owners.h"
#include "common/data_file_rules.h"
#include "queue/session_queue.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform.h"
#include "platform/shell_platform.h"
#include "common/app_version.h"
#include "common/text_helpers.h"
#include "library/library.h"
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

namespace {

// Ticks of the restart watchdog, for the whole process.
int g_restart_ticks = 0;

// Ends a quitting process whose event loop does not stop: modal windows are closed and the
// loop is asked to end again on every tick; the sixth tick ends the process.
void restart_watchdog_tick() {
    if (++g_restart_ticks > 5) {
        std::fputs("RESTART the event loop did not stop; ending the process\n", stderr);
        std::fflush(stderr);
        std::_Exit(0);
    }
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isVisible() && w->modality() != Qt::NonModal) w->close();
    QCoreApplication::exit(0);
}

}  // namespace

bool Backend::startRestartedCopy() {
    if (converting()) return false;
    saveConfig();
    saveQueue();
    const bool started = QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                                 {QStringLiteral("--reopen-app-settings")});
    std::fprintf(stderr, "RESTART new copy %s\n", started ? "started" : "did NOT start");
    std::fflush(stderr);
    if (!started) return false;
    stopBackgroundCheck();
    QCoreApplication* app = QCoreApplication::instance();
    QTimer::singleShot(0, app, [] { QCoreApplication::exit(0); });
    auto* watchdog = new QTimer(app);
    watchdog->setInterval(250);
    QObject::connect(watchdog, &QTimer::timeout, app, restart_watchdog_tick);
    watchdog->start();
    return true;
}

void Backend::raiseWindow() { shell_->raiseWindow(); }

QString Backend::bytesText(qint64 bytes) const { return bytes_text(bytes); }
