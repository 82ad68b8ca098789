// Backend's construction, data folder, timers and teardown, and the members of the start-up
// and of the published shell values.
#include "backend/backend.h"
#include "runs/runs.h"
#include "common/data_file_rules.h"
#include "common/report_cache.h"
#include "common/run_lock.h"
#include "common/undo_history.h"
#include "backend/library_queue.h"
#include "settings/settings_files.h"
#include "queue/session_queue.h"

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

namespace {


}  // namespace

Backend::Backend(QObject* parent)
    : QObject(parent) {
    // The shared objects first: everything after reads them.
    runLock_ = new RunLock(this);
    undo_ = new UndoHistory(*runLock_, this);
    reports_ = std::make_unique<ReportCache>();

    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &Backend::saveBeforeQuit);

    dataDir_ = settleDataFolder().toStdString();
    wireDataFiles();
    wireQueue();
    dataFiles_->removeWriteLeftovers();
    wireUndo();
    makeSettings();
    makeLibrary();
    wireEditing();
    wireRuns();
    wireShell();
    wireService();
    wireHistory();
    wireChecks();

    loadConfig();
    ownWindowIni();
    checkLastRunEnded();
    library_->startFirstScan();
    loadSeeds();
    loadPresets();
    loadConversions();
    runs_->readJournal();
    loadQueue();
    runs_->foldJournal();
    if (settings_->firstBoot()) saveConfig();

    findReaperFolder();
}

// Nothing is saved or stopped here (a quit saves what is pending, saveBeforeQuit): the members
// are released in reverse order, the runs first.
Backend::~Backend() = default;

namespace {

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

bool is_dir(const QString& path) { return QFileInfo(path).isDir(); }

// A rename that never replaces an existing file or folder.
bool rename_new(const QString& from, const QString& to) {
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) return false;
    return QDir().rename(from, to);
}

void print_line(const QByteArray& line) {
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
}

}  // namespace

QString Backend::dataParent() const { return QFileInfo(q(dataDir_)).path(); }

QString Backend::settleDataFolder() {
    const std::string dir = vadodo::app_data_dir(vadodo::env_appdata(), vadodo::running_on_windows(),
                                                 vadodo::running_on_macos(), "vantrel");
    const QString data = q(dir);
    migrateDataFolder(data);
    fixDataFolderCase(data);
    vadodo::RealFileOps().mkdir_p(dir);
    const std::string cfg = dir + "/vantrel.cfg";
    const std::string old_cfg = dir + "/sesquin.cfg";
    if (!vadodo::file_exists(cfg) && vadodo::file_exists(old_cfg))
        QFile::rename(QString::fromStdString(old_cfg), QString::fromStdString(cfg));
    return data;
}

// Older versions kept their data in <parent>/Vantrel/vantrel or <parent>/Vantrel/sesquin. The
// old folder moves in as a whole when there is no data folder yet, else entry by entry; a
// data folder that already holds settings is never touched.
void Backend::migrateDataFolder(const QString& data) {
    const QString parent = QFileInfo(data).path();
    QString old = parent + QStringLiteral("/Vantrel/vantrel");
    if (!is_dir(old)) old = parent + QStringLiteral("/Vantrel/sesquin");
    if (!is_dir(old)) return;
    if (QFileInfo::exists(data + QStringLiteral("/vantrel.cfg")) ||
        QFileInfo::exists(data + QStringLiteral("/sesquin.cfg")))
        return;

    const QString moving = parent + QStringLiteral("/vantrel-moving");
    bool ok = rename_new(old, moving);
    if (ok) {
        QDir().rmdir(parent + QStringLiteral("/Vantrel"));  // only when empty
        if (!QFileInfo::exists(data)) {
            ok = rename_new(moving, data);
        } else {
            const QStringList entries = QDir(moving).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
            for (const QString& e : entries)
                if (!rename_new(moving + QLatin1Char('/') + e, data + QLatin1Char('/') + e)) ok = false;
            QDir().rmdir(moving);  // only when empty
        }
    }
    print_line(QByteArray("data folder: ") + (ok ? "moved" : "could NOT move") + ' ' +
               old.toLocal8Bit() + " -> " + data.toLocal8Bit() + '\n');
}

// A folder whose name differs from "vantrel" only in case becomes the data folder, but only
// while no folder of exactly that name exists: on a case-sensitive file system the two are
// different folders, and the real one is never replaced.
void Backend::fixDataFolderCase(const QString& data) {
    const QString parent = QFileInfo(data).path();
    const QStringList names = QDir(parent).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    if (names.contains(QStringLiteral("vantrel"))) return;
    for (const QString& name : names) {
        if (name.compare(QStringLiteral("vantrel"), Qt::CaseInsensitive) != 0) continue;
        const QString temp = parent + QStringLiteral("/vantrel-renaming");
        const bool ok = rename_new(parent + QLatin1Char('/') + name, temp) && rename_new(temp, data);
        print_line(QByteArray("data folder: ") + (ok ? "corrected" : "could NOT correct") +
                   " the name " + name.toLocal8Bit() + " -> vantrel\n");
        if (ok) return;
    }
}

// REAPER's projects folder: the first reaper.ini that names one; when REAPER's settings exist
// but name none, its default under the Documents folder.
void Backend::findReaperFolder() {
    bool any_read = false;
    for (const std::string& ini : vadodo::reaper_ini_candidates(vadodo::env_appdata(), vadodo::env_home())) {
        std::string text;
        if (!vadodo::read_text_file(ini, text)) continue;
        any_read = true;
        const std::string dir = vadodo::reaper_default_project_dir(text);
        if (!dir.empty()) {
            queue_->doc().settings.reaper_dir = dir;
            return;
        }
    }
    if (!any_read) return;
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty()) return;
    queue_->doc().settings.reaper_dir = QDir::toNativeSeparators(docs + QStringLiteral("/REAPER Media")).toStdString();
    reaperDirIsDefault_ = true;
}

QString Backend::appDataDir() const { return QString::fromStdString(dataDir_); }
QString Backend::appVersion() const { return app_version(); }
QString Backend::devStartOpen() const {
    return devTools() ? qEnvironmentVariable("PTX_OPEN") : QString();
}
bool Backend::startSettingsOpen() const { return startSettingsOpen_; }
int Backend::textScaleNow() const { return shell_->textScaleNow(); }

bool Backend::takeReopenAppSettings() {
    const bool was = reopenAppSettings_;
    reopenAppSettings_ = false;
    return was;
}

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
