// Where converted projects go: the destination texts, a row's own folders, the name-suffix
// preview, the write test of the destination folders, Copy media per destination mode, and
// media sizes.
#include "editing/queue_editing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <iterator>
#include <set>
#include <unordered_map>
#include <utility>

#include "common/failure_reason.h"
#include "common/nearest_folder.h"
#include "common/session_videos.h"
#include "common/text_helpers.h"
#include "common/write_test.h"
#include "platform.h"
#include "queue.h"
#include "settings/settings.h"

namespace {

QString native(const std::string& utf8) { return QDir::toNativeSeparators(QString::fromStdString(utf8)); }

// A folder typed or chosen by the user, as the queue keeps it.
std::string kept_folder(const QString& dir) {
    return QDir::fromNativeSeparators(dir.trimmed()).toStdString();
}

// A folder given for the projects or the reports: none, or one that is absolute (a relative
// folder would be taken against the program's working folder).
bool usable_folder(const QString& dir) {
    const QString folder = dir.trimmed();
    return folder.isEmpty() || QDir::isAbsolutePath(QDir::fromNativeSeparators(folder));
}

const char* const kPlaceholderStem = "Session";

// The bytes of a session's media: its audio folder's files and its videos. Reads the disk only,
// so it may run on any thread.
long long media_bytes_of(const std::string& session) {
    long long total = 0;
    auto add = [&total](const std::string& file) {
        long long size = 0, mtime = 0;
        if (vadodo::file_stat(file, size, mtime) && size > 0) total += size;
    };
    std::vector<std::string> files;
    vadodo::RealDirLister lister(vadodo::LIST_MAX_FILES, vadodo::LIST_DEPTH_AUDIO);
    if (lister.list_files(vadodo::audio_dir_of(session), files))
        for (const std::string& f : files) add(f);
    std::vector<std::string> videos;
    ptx_session_videos(session, videos);
    for (const std::string& v : videos) add(v);
    return total;
}

using MediaSizes = std::vector<std::pair<std::string, long long>>;  // audio folder key, bytes

// The media sizes are kept by audio folder, without regard to ASCII case.
std::string media_key(const std::string& session) { return lower(vadodo::audio_dir_of(session)); }

}  // namespace

// ---- Destination texts ----


QString QueueEditing::destSource() const {
    if (queue_->queue().settings.dest_mode != 0) return {};
    if (queue_->queue().settings.reaper_dir.empty())
        return QStringLiteral("REAPER's projects folder was not found on this machine, so each project lands beside its session.");
    if (queue_->reaperDirIsDefault()) return QStringLiteral("REAPER's own default, as REAPER has no projects folder set.");
    return QStringLiteral("From REAPER's own settings (reaper.ini).");
}

QString QueueEditing::destDescribe(int mode) const {
    QString tail;
    if (queue_->queue().settings.media_mode != 1) {
        tail = QStringLiteral("holding the project and its report; the media stays where it is.");
    } else {
        std::size_t most = 0;
        for (const vadodo::MediaShare& s : queue_->mediaShares()) most = std::max(most, s.rows.size());
        tail = most > 1
                   ? QStringLiteral("holding the project and its report. The media %1 of them share is copied once, into one folder they all point at.")
                         .arg(most)
                   : QStringLiteral("holding the project, its report and a copy of its media.");
    }
    QString head;
    if (mode == 0) {
        head = queue_->queue().settings.reaper_dir.empty()
                   ? QStringLiteral("REAPER's projects folder was not found, so each project gets its own folder next to its session, ")
                   : QStringLiteral("Each project gets its own folder inside ") + native(queue_->queue().settings.reaper_dir) +
                         QStringLiteral(", ");
    } else if (mode == 2) {
        head = queue_->queue().settings.dest_path.empty()
                   ? QStringLiteral("Pick a folder. Each project will get its own folder inside that folder, ")
                   : QStringLiteral("Each project gets its own folder inside ") + native(queue_->queue().settings.dest_path) +
                         QStringLiteral(", ");
    } else {
        head = QStringLiteral("Each project gets its own folder next to its Pro Tools session, ");
    }
    return head + tail;
}

QString QueueEditing::destDisplay() const { return destDescribe(queue_->queue().settings.dest_mode); }

// ---- Name-suffix preview ----

QString QueueEditing::suffixStem() const { return QString::fromLatin1(kPlaceholderStem); }

QString QueueEditing::suffixFolder() const {
    return QString::fromStdString(
        vadodo::sanitize_filename(vadodo::sanitize_filename(kPlaceholderStem) + queue_->queue().settings.suffix));
}

QString QueueEditing::suffixSanitized() const {
    const QString folder = suffixFolder();
    return folder.startsWith(QLatin1String(kPlaceholderStem)) ? folder.mid(7) : QString();
}

QString QueueEditing::suffixFile() const { return suffixFolder() + QStringLiteral(".rpp"); }

QString QueueEditing::suffixPreview() const { return suffixFolder() + QLatin1Char('/') + suffixFile(); }

QString QueueEditing::fileNameFor(const QString& name) const {
    return QString::fromStdString(vadodo::sanitize_filename(name.trimmed().left(100).toStdString()));
}

// A copy of row `src` named `name` carries the row's suffix, so its project is the name with
// that suffix, made safe as a file name the way every row's project name is.
bool QueueEditing::outputTaken(int src, const QString& name) const {
    if (src < 0 || src >= rowCount()) return false;
    const vadodo::QueueRow& r = queue_->queue().rows[std::size_t(src)];
    const auto pin = r.overrides.find("output.suffix");
    const std::string& suffix = pin != r.overrides.end() ? pin->second : queue_->queue().settings.suffix;
    const std::string base = name.trimmed().toStdString();
    const std::string project = vadodo::sanitize_filename(vadodo::sanitize_filename(base) + suffix);
    return queue_->queue().output_taken(std::size_t(src), project);
}

// ---- A row's own destination and report folder ----

QString QueueEditing::rowDestination(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return native(queue_->queue().resolve_dir(std::size_t(row)));
}

QString QueueEditing::rowReportDir(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return native(queue_->queue().rows[std::size_t(row)].report_dir_override);
}

void QueueEditing::setRowDestination(int i, const QString& dir) {
    if (!usable_folder(dir)) return;
    const QList<int> rows = selectionFor(i);
    if (rows.isEmpty()) return;
    undo_->push();
    {
        SessionQueue::Batch batch(*queue_);
        queue_->setRowDestinations(std::vector<int>(rows.begin(), rows.end()), kept_folder(dir));
        testDestinationsLater();
    }
    for (int r : rows) emit rowUpdated(r);
}


void QueueEditing::setRowReportDir(int i, const QString& dir) {
    if (!usable_folder(dir)) return;
    const QList<int> rows = selectionFor(i);
    if (rows.isEmpty()) return;
    undo_->push();
    queue_->setRowReportFolders(std::vector<int>(rows.begin(), rows.end()), kept_folder(dir));
    for (int r : rows) emit rowUpdated(r);
}


// ---- The write test ----

// The row fails with the message, shown at once.
void QueueEditing::failRow(int row, const QString& message) { queue_->failRow(row, message); }


namespace {

// The rows the write test looks at: ticked, kept, not failed already.
bool write_test_wanted(const vadodo::QueueRow& row) {
    return row.checked && !row.provisional && row.state != std::int32_t(vadodo::RowState::failed);
}

// The folder as a row's failure names it: its own name, or the whole path for a root.
QString write_protected_name(const QString& folder) {
    QString name = QFileInfo(folder).fileName();
    if (name.isEmpty()) name = QDir::toNativeSeparators(folder);
    return name;
}

// A row's project as a test beside the interface is asked for it, and the answer for one that
// cannot be written: the nearest folder there that refused.
struct WriteTarget {
    std::uint64_t serial;
    std::string out;
};
struct Unwritable {
    std::uint64_t serial;
    std::string out;
    QString folder;
};

// Reads and writes the disk only, so it may run on any thread. A folder several rows share
// is tested once.
std::vector<Unwritable> unwritable_targets(const std::vector<WriteTarget>& targets) {
    std::vector<Unwritable> refused;
    QHash<QString, bool> tested;
    for (const WriteTarget& t : targets) {
        const QString folder = nearest_existing_folder(QString::fromStdString(t.out));
        if (folder.isEmpty()) continue;
        auto it = tested.find(folder);
        if (it == tested.end()) it = tested.insert(folder, folder_writable(folder));
        if (!it.value()) refused.push_back({t.serial, t.out, folder});
    }
    return refused;
}

}  // namespace

// Each folder is tested on a worker and waited for a moment at most: a folder that has not
// answered by then (a share that stopped answering) counts as one that can be written, and a
// row there that cannot fails at its turn with the converter's "Could not write".
void QueueEditing::checkDestinations(bool untilWritable) {
    if (lock_->converting() || queue_->destinationUnset()) return;
    QHash<QString, bool> tested;
    for (int i = 0; i < rowCount(); ++i) {
        if (!write_test_wanted(queue_->queue().rows[std::size_t(i)])) continue;
        const std::string out = queue_->queue().resolve_out(std::size_t(i));
        if (out.empty()) continue;
        const QString folder = nearest_existing_folder(QString::fromStdString(out));
        if (folder.isEmpty()) continue;
        auto it = tested.find(folder);
        if (it == tested.end())
            it = tested.insert(folder, answer_within([test = folderTest_, folder] { return test(folder); },
                                                     writeTestWaitMs_)
                                           .value_or(true));
        if (it.value()) {
            if (untilWritable) return;
            continue;
        }
        queue_->dropCheck(i);
        failRow(i, writeProtectedMessage(write_protected_name(folder)));
    }
}

void QueueEditing::testDestinationsLater() {
    if (writeTesting_.busy) {
        writeTesting_.again = true;
        return;
    }
    if (lock_->converting() || queue_->destinationUnset()) {
        emit destinationsTested();
        return;
    }
    const auto& rows = queue_->queue().rows;
    if (std::any_of(rows.begin(), rows.end(), [](const vadodo::QueueRow& r) { return r.serial == 0; }))
        queue_->giveRowSerials();
    std::vector<WriteTarget> targets;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!write_test_wanted(rows[i])) continue;
        std::string out = queue_->queue().resolve_out(i);
        if (!out.empty()) targets.push_back({rows[i].serial, std::move(out)});
    }
    if (targets.empty()) {
        emit destinationsTested();
        return;
    }
    writeTesting_.busy = true;
    auto* watcher = new QFutureWatcher<std::vector<Unwritable>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const std::vector<Unwritable> refused = watcher->result();
        watcher->deleteLater();
        writeTesting_.busy = false;
        // A run tests its own rows as it goes; a row moved keeps its answer, a row that now
        // writes elsewhere waits for the next test.
        if (!refused.empty() && !lock_->converting()) {
            std::unordered_map<std::uint64_t, const Unwritable*> bySerial;
            bySerial.reserve(refused.size());
            for (const Unwritable& u : refused) bySerial.emplace(u.serial, &u);
            SessionQueue::Batch batch(*queue_);
            bool failed = false;
            for (int i = 0; i < rowCount(); ++i) {
                const vadodo::QueueRow& row = queue_->queue().rows[std::size_t(i)];
                const auto it = bySerial.find(row.serial);
                if (it == bySerial.end() || !write_test_wanted(row)) continue;
                if (queue_->queue().resolve_out(std::size_t(i)) != it->second->out) continue;
                queue_->dropCheck(i);
                failRow(i, writeProtectedMessage(write_protected_name(it->second->folder)));
                failed = true;
            }
            if (failed) queue_->announce();
        }
        if (std::exchange(writeTesting_.again, false))
            testDestinationsLater();  // tells destinationsTested itself
        else
            emit destinationsTested();
    });
    watcher->setFuture(QtConcurrent::run([targets = std::move(targets)] { return unwritable_targets(targets); }));
}

void QueueEditing::retestWriteProtectedLater(std::function<void(const std::vector<int>&)> freed) {
    const auto& rows = queue_->queue().rows;
    const auto writeProtected = [](const vadodo::QueueRow& r) {
        return !r.provisional && r.state == std::int32_t(vadodo::RowState::failed) &&
               !writeProtectedFolder(QString::fromStdString(r.note)).isEmpty();
    };
    if (std::any_of(rows.begin(), rows.end(), [](const vadodo::QueueRow& r) { return r.serial == 0; }))
        queue_->giveRowSerials();
    std::vector<WriteTarget> targets;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (writeProtected(rows[i])) targets.push_back({rows[i].serial, queue_->queue().resolve_out(i)});
    if (targets.empty()) return;
    struct Answer {
        std::vector<WriteTarget> asked;
        std::vector<Unwritable> refused;
    };
    auto* watcher = new QFutureWatcher<Answer>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, writeProtected, freed = std::move(freed)] {
        const Answer answer = watcher->result();
        watcher->deleteLater();
        if (lock_->converting()) return;
        std::unordered_map<std::uint64_t, const WriteTarget*> asked;
        std::unordered_map<std::uint64_t, const Unwritable*> refused;
        for (const WriteTarget& t : answer.asked) asked.emplace(t.serial, &t);
        for (const Unwritable& u : answer.refused) refused.emplace(u.serial, &u);
        std::vector<int> writable;
        {
            SessionQueue::Batch batch(*queue_);
            for (int i = 0; i < rowCount(); ++i) {
                const vadodo::QueueRow& row = queue_->queue().rows[std::size_t(i)];
                const auto it = asked.find(row.serial);
                if (it == asked.end() || !writeProtected(row)) continue;
                if (queue_->queue().resolve_out(std::size_t(i)) != it->second->out) continue;
                const auto no = refused.find(row.serial);
                if (no == refused.end()) {
                    writable.push_back(i);
                    continue;
                }
                const std::string note = writeProtectedMessage(write_protected_name(no->second->folder)).toStdString();
                if (note != row.note) failRow(i, QString::fromStdString(note));
            }
            if (freed) freed(writable);
            queue_->announce();
        }
        emit destinationsTested();
    });
    watcher->setFuture(QtConcurrent::run([targets = std::move(targets)]() mutable {
        Answer answer;
        answer.refused = unwritable_targets(targets);
        answer.asked = std::move(targets);
        return answer;
    }));
}

QString QueueEditing::unwritableWhy() const {
    QStringList folders;
    for (const vadodo::QueueRow& row : queue_->queue().rows) {
        if (!row.checked || row.provisional) continue;
        if (row.state != std::int32_t(vadodo::RowState::failed)) return {};
        const QString folder = writeProtectedFolder(QString::fromStdString(row.note));
        if (folder.isEmpty()) return {};
        if (!folders.contains(folder)) folders.append(folder);
    }
    if (folders.isEmpty()) return {};
    if (folders.size() == 1)
        return QStringLiteral("The folder %1 is write-protected. Choose another folder beside "
                              "\u201CProjects go\u201D.")
            .arg(folders.first());
    return QStringLiteral("Every destination folder is write-protected. Choose another folder beside "
                          "\u201CProjects go\u201D.");
}

// ---- The copy-media switch, the destination mode and the chosen folder ----

bool QueueEditing::copyMedia() const { return queue_->queue().settings.media_mode == 1; }

// One edit of where the projects go, as one undo step of the settings, saved; not while a
// run converts.
void QueueEditing::editDestinations(const std::function<bool(vadodo::QueueSettings&)>& change) {
    if (lock_->converting() || !settings_) return;
    SessionQueue::Batch batch(*queue_);
    settings_->beginEdit();
    vadodo::QueueSettings edited = queue_->queue().settings;
    const bool copyForDest = change(edited);
    queue_->setSettings(edited);
    if (copyForDest) applyCopyForDest();
    settings_->save();
    settings_->endEdit();
    destinationsChanged();
    emit settingsChanged();
    queue_->announce();
}

namespace {

// A typed or picked folder, trimmed, with "/" separators.
std::string folder_text(const QString& path) {
    return QString(path.trimmed()).replace(QLatin1Char('\\'), QLatin1Char('/')).toStdString();
}

}  // namespace

void QueueEditing::setCopyMedia(bool on) {
    editDestinations([this, on](vadodo::QueueSettings& qs) {
        qs.media_mode = on ? 1 : 0;
        settings_->setCopyForMode(qs.dest_mode, on);
        return false;
    });
}

int QueueEditing::destMode() const { return queue_->queue().settings.dest_mode; }

void QueueEditing::setDestMode(int mode) {
    editDestinations([mode](vadodo::QueueSettings& qs) {
        qs.dest_mode = mode;
        return true;
    });
}

QString QueueEditing::destPath() const {
    return QDir::toNativeSeparators(QString::fromStdString(queue_->queue().settings.dest_path));
}

void QueueEditing::setDestPath(const QString& path) {
    if (!usable_folder(path)) return;
    editDestinations([&path](vadodo::QueueSettings& qs) {
        qs.dest_path = folder_text(path);
        return true;
    });
}

// The copy-media choice goes with the pick into the folder mode, so picking a folder never
// turns copying on or off by itself. The folder mode always has its folder: a blank one, or
// one that is not absolute, changes nothing.
void QueueEditing::chooseDestFolder(const QString& path) {
    if (path.trimmed().isEmpty() || !usable_folder(path)) return;
    editDestinations([this, &path](vadodo::QueueSettings& qs) {
        settings_->setCopyForMode(2, qs.media_mode == 1);
        qs.dest_mode = 2;
        qs.dest_path = folder_text(path);
        return false;
    });
}

// ---- Copy media per destination mode ----

void QueueEditing::applyCopyForDest() {
    const int mode = queue_->queue().settings.dest_mode;
    if (mode < 0 || mode > 2 || !settings_) return;
    const int wanted = settings_->copyForMode(mode) ? 1 : 0;
    if (queue_->queue().settings.media_mode == wanted) return;
    vadodo::QueueSettings edited = queue_->queue().settings;
    edited.media_mode = wanted;
    queue_->setSettings(edited);
    settings_->save();
    emit settingsChanged();
    queue_->announce();
}

void QueueEditing::destinationsChanged() {
    queue_->noteDestinationsChanged();
    testDestinationsLater();
}

// ---- Shared audio and media sizes ----


long long QueueEditing::mediaBytesFor(const std::string& path) {
    const std::string key = media_key(path);
    const auto cached = mediaBytesCache_.find(key);
    if (cached != mediaBytesCache_.end()) return cached->second;
    const long long total = media_bytes_of(path);
    mediaBytesCache_[key] = total;
    return total;
}

long long QueueEditing::mediaBytesKnown(const std::string& path) {
    const std::string key = media_key(path);
    const auto cached = mediaBytesCache_.find(key);
    if (cached != mediaBytesCache_.end()) return cached->second;
    sizeMediaLater(path);
    return 0;
}

void QueueEditing::sizeMediaLater(const std::string& path) {
    const std::string key = media_key(path);
    if (mediaBytesCache_.count(key) || !mediaSizing_.asked.insert(key).second) return;
    mediaSizing_.waiting.emplace_back(key, path);
    startMediaSizing();
}

// A restored queue's sessions are kept as the list they came in (a long one is not copied
// before the first frame).
void QueueEditing::sizeRestoredMediaLater(std::vector<std::string> paths) {
    if (paths.empty()) return;
    std::vector<std::string>& restored = mediaSizing_.restored;
    if (restored.empty())
        restored.swap(paths);
    else
        restored.insert(restored.end(), std::make_move_iterator(paths.begin()), std::make_move_iterator(paths.end()));
    startMediaSizing();
}

// One batch at a time: what is asked while it runs goes in the next.
void QueueEditing::startMediaSizing() {
    if (mediaSizing_.busy) return;
    mediaSizing_.busy = true;
    QTimer::singleShot(0, this, &QueueEditing::sizeWaitingMedia);
}

void QueueEditing::sizeWaitingMedia() {
    std::vector<std::pair<std::string, std::string>> batch;
    std::vector<std::string> restored;
    batch.swap(mediaSizing_.waiting);
    restored.swap(mediaSizing_.restored);
    if (batch.empty() && restored.empty()) {
        mediaSizing_.busy = false;
        return;
    }
    auto* watcher = new QFutureWatcher<MediaSizes>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        for (const auto& [key, bytes] : watcher->result()) {
            mediaBytesCache_.emplace(key, bytes);
            mediaSizing_.asked.erase(key);
        }
        watcher->deleteLater();
        if (hooks_.mediaSized) hooks_.mediaSized();
        // The sizes are shown, never saved.
        queue_->showWorkedOutValues();
        sizeWaitingMedia();
    });
    watcher->setFuture(QtConcurrent::run([batch = std::move(batch), restored = std::move(restored)] {
        MediaSizes sizes;
        sizes.reserve(batch.size() + restored.size());
        std::set<std::string> seen;
        const auto size = [&sizes, &seen](std::string key, const std::string& session) {
            if (!seen.insert(key).second) return;  // a folder several rows share is walked once
            const long long bytes = media_bytes_of(session);
            sizes.emplace_back(std::move(key), bytes);
        };
        for (const auto& [asked_key, session] : batch) size(asked_key.empty() ? media_key(session) : asked_key, session);
        for (const std::string& session : restored) size(media_key(session), session);
        return sizes;
    }));
}

QString QueueEditing::queueBytesText() const {
    long long total = 0;
    for (const vadodo::MediaShare& s : queue_->mediaShares()) {
        const auto it = mediaBytesCache_.find(lower(s.audio_dir));
        if (it != mediaBytesCache_.end()) total += it->second;
    }
    return bytes_text(total);
}

QString QueueEditing::copyMediaLine() const {
    QString line = QStringLiteral("Stays working if the Pro Tools folder\nis moved or archived.");
    const QString bytes = queueBytesText();
    if (!bytes.isEmpty()) line += QStringLiteral(" Adds ") + bytes + QLatin1Char('.');
    return line;
}
