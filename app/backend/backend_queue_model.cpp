// The queue list model's Backend side: the model itself and the session details snapshot.
#include "backend/backend.h"
#include "queue/session_queue.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include "common/seeded_report.h"
#include "platform.h"
#include "session_scan.h"

QueueModel* Backend::queueModel() const { return &queue_->model(); }
QueueModel& Backend::queueModelForTest() { return queue_->model(); }

// What the rest of Backend and the tests read of the queue.
const vadodo::Queue& Backend::queue() const { return queue_->queue(); }
vadodo::Queue& Backend::queueForTest() { return queue_->doc(); }
vadodo::Queue& Backend::runQueue() { return queue_->doc(); }
vadodo::Queue& Backend::queueForHistoryTest() { return queue_->doc(); }
const std::string& Backend::reaperDir() const { return queue_->doc().settings.reaper_dir; }
std::uint32_t Backend::queueRev() const { return queue_->rev(); }
void Backend::bumpQueueRev() { queue_->bumpQueueRev(); }
const vadodo::CollisionIndex& Backend::collisionIndex() const { return queue_->collisionIndex(); }
int Backend::collisionWalksForTest() const { return queue_->collisionWalksForTest(); }
QString Backend::stateText(int i) const { return queue_->stateText(i); }
bool Backend::queueSaveWaitingForTest() const { return queue_->saveWaiting(); }
void Backend::setQueueWriterForTest(std::function<bool(const std::string&, const std::string&)> w) {
    queue_->setWriterForTest(std::move(w));
}

// Provisional copies are not counted.
int Backend::queueCount() const { return queue_->liveCount(); }

// A snapshot of one row and its files on disk for the session details window; nothing in it
// follows later changes.
QVariantMap Backend::rowDetails(int row) const {
    if (row < 0 || row >= static_cast<int>(queue_->doc().rows.size())) return {};
    const std::uint64_t i = static_cast<std::uint64_t>(row);
    const vadodo::QueueRow& r = queue_->doc().rows[i];
    const auto native = [](const std::string& p) {
        return QDir::toNativeSeparators(QString::fromStdString(p));
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString path = native(r.path);
    const QFileInfo info(path);

    QVariantMap m;
    m.insert(QStringLiteral("name"), QString::fromStdString(queue_->doc().project_name(i)));
    m.insert(QStringLiteral("session"), QString::fromStdString(r.stem));
    m.insert(QStringLiteral("fileName"), info.fileName());
    const int dot = info.fileName().lastIndexOf(QLatin1Char('.'));
    m.insert(QStringLiteral("format"), dot < 0 ? QString() : info.fileName().mid(dot + 1).toLower());
    m.insert(QStringLiteral("folder"), QDir::toNativeSeparators(info.absolutePath()));
    m.insert(QStringLiteral("path"), path);

    long long size = -1;
    long long mtime = -1;
    const bool exists = vadodo::file_stat(r.path, size, mtime);
    m.insert(QStringLiteral("exists"), exists);
    m.insert(QStringLiteral("size"), exists ? bytesText(size) : QString());
    m.insert(QStringLiteral("sizeExact"),
             exists ? english.toString(qlonglong(size)) + QStringLiteral(" bytes") : QString());
    m.insert(QStringLiteral("modified"),
             exists ? english.toString(QDateTime::fromSecsSinceEpoch(mtime),
                                       QStringLiteral("d MMM yyyy, h:mm AP"))
                    : QString());

    const std::string audio = vadodo::audio_dir_of(r.path);
    std::vector<std::string> files;
    const bool audio_exists = QFileInfo(QString::fromStdString(audio)).isDir() &&
                              vadodo::RealDirLister(vadodo::LIST_MAX_FILES, vadodo::LIST_DEPTH_AUDIO)
                                  .list_files(audio, files);
    long long audio_bytes = 0;
    int audio_files = 0;
    for (const std::string& f : files) {
        long long fsize = -1;
        long long ftime = -1;
        if (!vadodo::file_stat(f, fsize, ftime) || fsize <= 0) continue;
        audio_bytes += fsize;
        ++audio_files;
    }
    m.insert(QStringLiteral("audioFolder"), native(audio));
    m.insert(QStringLiteral("audioExists"), audio_exists);
    m.insert(QStringLiteral("audioFiles"), audio_files);
    m.insert(QStringLiteral("audioSize"), bytesText(audio_bytes));

    m.insert(QStringLiteral("sharedWith"), sharedCount(row) - 1);
    m.insert(QStringLiteral("destFolder"), native(queue_->doc().resolve_dir(i)));
    m.insert(QStringLiteral("destIsDefault"), r.dest_override.empty());
    m.insert(QStringLiteral("output"), native(queue_->doc().resolve_out(i)));
    m.insert(QStringLiteral("reportOverridden"), !r.report_dir_override.empty());
    m.insert(QStringLiteral("reportFolder"), r.report_dir_override.empty() ? QString() : rowReportDir(row));
    m.insert(QStringLiteral("state"), stateText(row).replace(QChar(0x1f), QStringLiteral(" \u00b7 ")));
    m.insert(QStringLiteral("ticked"), r.checked);
    m.insert(QStringLiteral("pinnedCount"), static_cast<int>(r.overrides.size()));
    m.insert(QStringLiteral("pinned"), overridesText(row));
    const SeededReport& report = seeded(r.path);
    m.insert(QStringLiteral("tracks"), report.hasReport ? report.tracks : -1);
    m.insert(QStringLiteral("plugins"),
             report.hasReport ? countPlugins(report.plugins, report.withSettings) : QString());
    return m;
}
