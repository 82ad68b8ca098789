// Backend's construction, data folder, timers and teardown, and the members of the start-up
// and of the published shell values.
#include "backend/backend.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QProcess>
#include <QWindow>

#include <cmath>
#include <cstdio>

#include "platform.h"

namespace {

// The text size in percent that this process runs with: QT_SCALE_FACTOR times 100, rounded
// half away from zero; 0 for a value that is not a number; 100 without the variable.
int scale_percent_from_env() {
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) return 100;
    bool ok = false;
    const double f = qEnvironmentVariable("QT_SCALE_FACTOR").trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(f)) return 0;
    return static_cast<int>(std::round(f * 100.0));
}

}  // namespace

Backend::Backend(QObject* parent)
    : QObject(parent), libraryModel_(this), queueModel_(this) {
    textScaleNow_ = scale_percent_from_env();

    // Menus close when another program comes to the front.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            if (s == Qt::ApplicationActive) return;
            std::fputs("MENU close: the app is no longer in front\n", stderr);
            std::fflush(stderr);
            emit pressedOffTheApp();
        });
    }

    // The queue: bulk-change end, autosave 600 ms after the first change of a burst, and a
    // paused run follows edits.
    bulkEndTimer_.setSingleShot(true);
    bulkEndTimer_.setInterval(0);
    connect(&bulkEndTimer_, &QTimer::timeout, this, [this] {
        bulkQueueChange_ = false;
        emit bulkQueueChangeChanged();
    });
    queueSaveTimer_.setSingleShot(true);
    queueSaveTimer_.setInterval(600);
    connect(&queueSaveTimer_, &QTimer::timeout, this, &Backend::saveQueue);
    connect(this, &Backend::queueChanged, this, [this] {
        if (!queueSaveTimer_.isActive()) queueSaveTimer_.start();
        if (converting() && paused()) resyncRun();
    });
    markReadTimer_.setSingleShot(true);
    markReadTimer_.setInterval(0);
    connect(&markReadTimer_, &QTimer::timeout, this, &Backend::markSelectedRead);

    dataDir_ = vadodo::app_data_dir(vadodo::env_appdata(), vadodo::running_on_windows(),
                                    vadodo::running_on_macos(), "vantrel");
    migrateDataFolder();
    fixDataFolderCase();
    vadodo::RealFileOps().mkdir_p(dataDir_);
    const std::string cfg = dataDir_ + "/vantrel.cfg";
    const std::string old_cfg = dataDir_ + "/sesquin.cfg";
    if (!vadodo::file_exists(cfg) && vadodo::file_exists(old_cfg))
        QFile::rename(QString::fromStdString(old_cfg), QString::fromStdString(cfg));

    // Every change of the library's shape moves the layout revision.
    auto bump_layout = [this] {
        ++libraryLayoutRev_;
        emit libraryLayoutChanged();
    };
    connect(&libraryModel_, &QAbstractItemModel::modelReset, this, bump_layout);
    connect(&libraryModel_, &QAbstractItemModel::rowsInserted, this, bump_layout);
    connect(&libraryModel_, &QAbstractItemModel::rowsRemoved, this, bump_layout);
    connect(this, &Backend::foldersChanged, this, bump_layout);
    connect(this, &Backend::libraryChanged, this, bump_layout);

    loadConfig();
    checkLastRunEnded();
    firstScanTimer_.setSingleShot(true);
    firstScanTimer_.setInterval(150);
    connect(&firstScanTimer_, &QTimer::timeout, this, &Backend::scanLibrary);
    if (!libraryRoot().isEmpty()) firstScanTimer_.start();
    loadSeeds();
    loadPresets();
    loadConversions();
    loadQueue();
    if (firstBoot_) saveConfig();

    findReaperFolder();

    copyProgressTimer_.setInterval(100);
    connect(&copyProgressTimer_, &QTimer::timeout, this, &Backend::publishCopyProgress);
    sweepTimer_.setSingleShot(true);
    sweepTimer_.setInterval(0);
    connect(&sweepTimer_, &QTimer::timeout, this, &Backend::restartSweep);
    preflightTimer_.setInterval(420);
    connect(&preflightTimer_, &QTimer::timeout, this, &Backend::preflightTick);
    hangTimer_.setSingleShot(true);
    hangTimer_.setInterval(600000);
    connect(&hangTimer_, &QTimer::timeout, this, &Backend::onProcTimeout);
}

// Nothing is saved or stopped here: the members are released in reverse order.
Backend::~Backend() = default;

void Backend::migrateDataFolder() {}
void Backend::fixDataFolderCase() {}
void Backend::findReaperFolder() {}

QString Backend::appDataDir() const { return QString::fromStdString(dataDir_); }
QString Backend::appVersion() const { return QStringLiteral("1.0.2"); }
QString Backend::devStartOpen() const {
    return devTools() ? qEnvironmentVariable("PTX_OPEN") : QString();
}
bool Backend::startSettingsOpen() const { return startSettingsOpen_; }
int Backend::textScaleNow() const { return textScaleNow_; }

bool Backend::takeReopenAppSettings() {
    const bool was = reopenAppSettings_;
    reopenAppSettings_ = false;
    return was;
}

bool Backend::startRestartedCopy() { return false; }

void Backend::raiseWindow() {}

QString Backend::bytesText(qint64 bytes) const {
    if (bytes <= 0) return {};
    const QLocale c = QLocale::c();
    if (bytes < 1048576LL) return c.toString(double(bytes) / 1024.0, 'f', 0) + QStringLiteral(" KB");
    if (bytes < 1073741824LL)
        return c.toString(double(bytes) / 1048576.0, 'f', 0) + QStringLiteral(" MB");
    return c.toString(double(bytes) / 1073741824.0, 'f', 1) + QStringLiteral(" GB");
}
