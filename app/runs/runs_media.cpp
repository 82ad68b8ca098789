// Media copies during a run: each group's audio and video files are copied into its media
// folder on one worker thread before the conversions start, with the bytes copied shown every
// 100 ms; conflicts and failed copies fail the group's rows.
#include "runs/runs.h"

#include <QDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "common/session_videos.h"
#include "runs/run_folder_walk.h"
#include "runs/run_output.h"
#include "media_place.h"
#include "platform.h"
#include "platform_os.h"
#include "queue.h"

namespace {

// The copy thread's progress receiver: the bytes done go into the shared counter, and the
// run's abort flag stops the chunked copy.
class TickSink final : public vadodo::CopySink {
public:
    TickSink(std::atomic<std::int64_t>* done, const std::atomic<bool>* abort) : done_(done), abort_(abort) {}
    void copied(long long done, long long /*total*/) override { done_->exchange(done); }
    bool aborted() const override { return abort_->load(); }

private:
    std::atomic<std::int64_t>* done_;
    const std::atomic<bool>* abort_;
};

// The media folder a group's copy writes into, as it was made and checked by handle.
struct MediaFolder {
    std::string chosen;
    std::vector<std::string> levels;
    std::string path;  // the media folder itself (clean absolute path)
    run_folders::Opened opened;
};

// The real file operations, except that a plain copy is refused once the run is stopped, and
// every copy is refused once the media folder's path no longer leads to the folder checked. A
// copy into the media folder itself is made by its handle: created new there, never through a
// link, so a folder swapped after the check cannot take it elsewhere; so is a removal there.
class AbortableOps final : public vadodo::RealFileOps {
public:
    AbortableOps(const std::atomic<bool>* abort, std::shared_ptr<const MediaFolder> folder)
        : abort_(abort), folder_(std::move(folder)) {}
    bool copy_file(const std::string& source, const std::string& target) override {
        if (abort_->load() || !folderThere()) return false;
        if (inFolder(target)) return copyIn(source, target, nullptr, 0, 0);
        return vadodo::RealFileOps::copy_file(source, target);
    }
    bool copy_file_progress(const std::string& source, const std::string& target, vadodo::CopySink* sink,
                            long long done_before, long long total) override {
        if (!folderThere()) return false;
        if (inFolder(target)) return copyIn(source, target, sink, done_before, total);
        return vadodo::RealFileOps::copy_file_progress(source, target, sink, done_before, total);
    }
    bool remove_file(const std::string& path) override {
        if (inFolder(path)) return run_folders::remove_in(folder_->opened, vadodo::path_file(path));
        return vadodo::RealFileOps::remove_file(path);
    }
    std::string last_error() const override {
        if (replaced_) return "the media folder was replaced";
        return byHandle_ ? error_ : vadodo::RealFileOps::last_error();
    }

private:
    bool folderThere() {
        if (!folder_) return true;
        replaced_ = !run_folders::still_there(folder_->opened, folder_->chosen, folder_->levels);
        return !replaced_;
    }
    // Whether `path` names a file right inside the media folder held.
    bool inFolder(const std::string& path) const {
        return folder_ && folder_->opened.ok() && folder_->opened.held &&
               run_output::clean(QString::fromStdString(vadodo::path_dir(path))).toStdString() == folder_->path;
    }
    // The copy into the held media folder, as the real one makes it: only a regular file is read;
    // a plain file at the target goes first (never truncated), anything else there is refused; a
    // failed or stopped copy removes its target.
    bool copyIn(const std::string& source, const std::string& target, vadodo::CopySink* sink, long long done,
                long long total) {
        byHandle_ = true;
        error_.clear();
        if (vadodo::os::same_file(source, target)) return false;
        std::FILE* in = vadodo::os::open_regular_for_reading(source);
        if (!in) {
            error_ = vadodo::os::regular_file(source) ? vadodo::os::last_error_text() : std::string("not a plain file");
            return false;
        }
        const std::string name = vadodo::path_file(target);
        run_folders::remove_in(folder_->opened, name);
        bool exists = false;
        std::FILE* out = run_folders::create_in(folder_->opened, name, vadodo::os::default_file_mode(), exists, error_);
        if (!out) {
            if (exists) error_ = "not a plain file";
            std::fclose(in);
            return false;
        }
        constexpr std::size_t kChunk = 1048576;
        std::unique_ptr<unsigned char[]> buf(new unsigned char[kChunk]);
        bool failed = false;
        for (;;) {
            const std::size_t n = std::fread(buf.get(), 1, kChunk, in);
            if (n == 0) break;
            if (std::fwrite(buf.get(), 1, n, out) != n) {
                error_ = vadodo::os::last_error_text();
                failed = true;
                break;
            }
            done += static_cast<long long>(n);
            if (sink) sink->copied(done, total);
            if ((sink && sink->aborted()) || (!sink && abort_->load())) {
                failed = true;
                break;
            }
        }
        const bool read_error = std::ferror(in) != 0;
        if (read_error) error_ = vadodo::os::last_error_text();
        std::fclose(in);
        const bool close_failed = std::fclose(out) != 0;
        if (close_failed && error_.empty()) error_ = vadodo::os::last_error_text();
        if (read_error || failed || close_failed) {
            run_folders::remove_in(folder_->opened, name);
            return false;
        }
        return true;
    }
    const std::atomic<bool>* abort_;
    std::shared_ptr<const MediaFolder> folder_;
    bool replaced_ = false;
    bool byHandle_ = false;  // the last copy was made by the folder's handle
    std::string error_;      // why it failed
};

vadodo::MediaItem media_item(const std::string& source) {
    vadodo::MediaItem item;
    item.source = source;
    item.name = vadodo::path_file(source);
    long long size = -1, mtime = -1;
    item.size = vadodo::file_stat(source, size, mtime) ? size : -1;
    item.exists = true;
    return item;
}

bool planned_copy(const vadodo::PlannedItem& item) {
    return item.action == std::int32_t(vadodo::PlanAction::copy) ||
           item.action == std::int32_t(vadodo::PlanAction::renamed);
}

}  // namespace

void Runs::beginCopyGroup() {
    if (!lock_.converting()) return;
    std::vector<vadodo::MediaShare>& groups = run_.copyGroups;
    auto live = [this](std::uint64_t r) {
        return r < doc().rows.size() && doc().rows[r].state != int(vadodo::RowState::failed);
    };

    for (; run_.copyGroupPos < groups.size(); ++run_.copyGroupPos) {
        const vadodo::MediaShare& g = groups[run_.copyGroupPos];
        if (std::none_of(g.rows.begin(), g.rows.end(), live)) continue;
        const std::uint64_t first = g.rows.front();
        const std::string media = g.rows.size() > 1
                                      ? g.shared_dir
                                      : vadodo::media_dir_for(doc().resolve_dir(first), doc().project_name(first));
        // The media folder is reached by handle below the folder chosen for the projects: its
        // project folder and itself are never entered through a link or as another user's.
        auto folder = std::make_shared<MediaFolder>();
        folder->chosen = run_output::clean(QString::fromStdString(doc().resolve_dir(first))).toStdString();
        folder->path = run_output::clean(QString::fromStdString(media)).toStdString();
        folder->levels = run_folder_walk::levels_below(QString::fromStdString(folder->chosen),
                                                       QString::fromStdString(folder->path));
        std::vector<run_folder_walk::Kind> kinds(folder->levels.size() + 1, run_folder_walk::Kind::project);
        kinds.back() = run_folder_walk::Kind::media;
        const auto refuse = [&](const run_folders::Opened& opened) {
            const QString message = run_folder_walk::refusal_text(opened, kinds);
            for (std::uint64_t r : g.rows)
                if (r < doc().rows.size()) queue_->failRow(int(r), message);
            emit queueChanged();
        };
        const run_folders::Opened look = run_folders::open_below(folder->chosen, folder->levels, false);
        // A folder that cannot be opened or is no folder is met again when the copy makes it,
        // and told in the copy's words.
        if (run_folder_walk::must_refuse(look)) {
            refuse(look);
            continue;
        }

        std::vector<vadodo::MediaItem> items;
        std::vector<std::string> files;
        vadodo::RealDirLister audio_lister(vadodo::LIST_MAX_FILES, vadodo::LIST_DEPTH_AUDIO);
        audio_lister.list_files(g.audio_dir, files);
        ptx_session_videos(doc().rows[first].path, files);
        // Plain files only: a FIFO or device under a media name is never read.
        for (const std::string& f : files)
            if (vadodo::is_regular_file(f)) items.push_back(media_item(f));

        std::vector<vadodo::ExistingFile> existing;
        std::vector<std::string> there;
        vadodo::RealDirLister media_lister(vadodo::LIST_MAX_FILES, vadodo::LIST_DEPTH_MEDIA);
        if (look.ok() && !look.missing) media_lister.list_files(media, there);
        for (const std::string& f : there) {
            long long size = -1, mtime = -1;
            if (vadodo::file_stat(f, size, mtime)) existing.push_back({vadodo::path_file(f), size});
        }

        vadodo::MediaPlan plan = vadodo::plan_media(items, media, vadodo::PlacementMode::copy, existing);
        if (plan.has_conflicts) {
            std::string name;
            for (const vadodo::PlannedItem& item : plan.items) {
                if (item.action != std::int32_t(vadodo::PlanAction::conflict)) continue;
                name = item.name.empty() ? vadodo::path_file(item.source) : item.name;
                break;
            }
            const QString message = QStringLiteral("The media folder already contains a different %1. Nothing was "
                                                   "overwritten. Choose another destination, or empty that folder.")
                                        .arg(QString::fromStdString(name));
            for (std::uint64_t r : g.rows)
                if (r < doc().rows.size()) queue_->failRow(int(r), message);
            emit queueChanged();
            continue;
        }

        for (std::uint64_t r : g.rows)
            if (r < doc().rows.size()) run_.copiedAudioDirs[doc().rows[r].path] = media;

        // Everything already in place. A file of unknown or zero size still needs its copy,
        // so this asks for files to copy rather than bytes.
        if (plan.n_copy == 0) continue;

        // A media folder this run creates may go again when the run is cancelled. The folder
        // chosen is made as it is named; the levels below it by handle.
        noteCreatedDirs(folder->chosen);
        folder->opened = run_folders::open_below(folder->chosen, folder->levels, true);
        QStringList made;
        for (const std::string& d : folder->opened.made) made.append(run_output::clean(QString::fromStdString(d)));
        rememberCreatedDirs(made);
        // One that cannot be made is left to the copy, which says so.
        if (run_folder_walk::must_refuse(folder->opened)) {
            refuse(folder->opened);
            removeEmptyRunFolders(QString::fromStdString(media));
            continue;
        }
        GroupCopies& copies = run_.groupCopies[media];
        copies.chosen = folder->chosen;
        copies.levels = folder->levels;
        copies.names.clear();
        copies.converted = false;
        copies.left = int(std::count_if(g.rows.begin(), g.rows.end(), live));
        copy_.media = media;
        copy_.planned.clear();
        for (const vadodo::PlannedItem& item : plan.items)
            if (planned_copy(item)) copy_.planned.push_back(item.dest);
        run_.copying = true;
        copy_.copyDone.exchange(0);
        copy_.copyTotal = plan.bytes_to_copy;
        run_.copyProgress = 0;
        copyProgressTimer_.start();

        run_.progressText = QStringLiteral("Copying media for %1").arg(QString::fromStdString(doc().project_name(first)));
        if (g.rows.size() > 1) run_.progressText += QStringLiteral(" and %1 more").arg(qulonglong(g.rows.size() - 1));
        run_.progressText += QChar(0x2026);
        copy_.text = run_.progressText;
        run_.progressSub = host_->bytesText(0) + QStringLiteral(" of ") + host_->bytesText(copy_.copyTotal) + QStringLiteral(" copied");
        emit convertChanged();

        // The thread gets its own copy of the plan and reaches back only through the two
        // atomics and one queued call.
        std::atomic<std::int64_t>* done = &copy_.copyDone;
        const std::atomic<bool>* abort = &run_.copyAbort;
        std::shared_ptr<const MediaFolder> checked;
        if (folder->opened.ok()) checked = std::move(folder);
        QThread* thread = QThread::create([this, plan = std::move(plan), done, abort, checked]() mutable {
            vadodo::PlaceResult result;
            {
                AbortableOps ops(abort, checked);
                TickSink sink(done, abort);
                result = vadodo::place_media(plan, ops, &sink);
            }
            // Let go of the folder before the report: what is removed after a failure must not
            // find it held open.
            checked.reset();
            QMetaObject::invokeMethod(this, "onCopyDone", Qt::QueuedConnection, Q_ARG(bool, result.ok),
                                      Q_ARG(QString, QString::fromStdString(result.error)),
                                      Q_ARG(int, int(result.files_copied)));
        });
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        // The previous group's thread has reported; it may still be on its way out.
        if (copy_.thread) copy_.thread->wait();
        copy_.thread = thread;
        thread->start();
        return;
    }
    startNext();
}

void Runs::onCopyDone(bool ok, const QString& error, int /*filesCopied*/) {
    run_.copying = false;
    copyProgressTimer_.stop();
    if (ok) {
        copy_.copyDone.exchange(copy_.copyTotal);
        run_.copyProgress = copy_.copyTotal < 1 ? 0.0 : 1.0;
        // A cancel later in this run removes exactly these beside a session's own files.
        run_.copiedFiles.insert(run_.copiedFiles.end(), copy_.planned.begin(), copy_.planned.end());
        if (const auto it = run_.groupCopies.find(copy_.media); it != run_.groupCopies.end())
            for (const std::string& f : copy_.planned) it->second.names.push_back(vadodo::path_file(f));
    } else {
        run_.groupCopies.erase(copy_.media);
    }
    copy_.planned.clear();

    if (lock_.converting()) {
        if (!ok && run_.copyGroupPos < run_.copyGroups.size()) {
            const bool stopped = error.endsWith(u'.') || error.endsWith(u'!') || error.endsWith(u'?');
            const QString message = QStringLiteral("Copying the media failed: ") + error +
                                    (stopped ? QString() : QStringLiteral(".")) +
                                    QStringLiteral(" No partial files were left.");
            const vadodo::MediaShare& g = run_.copyGroups[run_.copyGroupPos];
            for (std::uint64_t r : g.rows)
                if (r < doc().rows.size()) queue_->failRow(int(r), message);
            // Nor empty folders: the ones the copy made for this group go again.
            if (!g.rows.empty() && g.rows.front() < doc().rows.size()) {
                const std::uint64_t first = g.rows.front();
                removeEmptyRunFolders(QString::fromStdString(
                    g.rows.size() > 1 ? g.shared_dir
                                      : vadodo::media_dir_for(doc().resolve_dir(first), doc().project_name(first))));
            }
            emit queueChanged();
        }
        emit convertChanged();
        ++run_.copyGroupPos;
        beginCopyGroup();
        return;
    }

    // The run was stopped during the copy: the thread has rolled its files back; what the run
    // wrote in the group's folder goes too, and only then is the stop complete.
    if (!run_.cancelCopyFolder.empty()) {
        removeRunOutput(run_.cancelCopyFolder);
        run_.cancelCopyFolder.clear();
    }
    run_.cancelling = false;
    emit convertChanged();
}

void Runs::publishCopyProgress() {
    if (!run_.copying) {
        copyProgressTimer_.stop();
        return;
    }
    const std::int64_t done = copy_.copyDone.load();
    const std::int64_t total = copy_.copyTotal;
    run_.copyProgress = total < 1 ? 0.0 : std::min(1.0, double(done) / double(total));
    run_.progressSub = host_->bytesText(done) + QStringLiteral(" of ") + host_->bytesText(total) + QStringLiteral(" copied");
    emit convertChanged();
}

// Raises the abort flag and waits for the copy thread to end; nothing without one.
void Runs::joinCopy() {
    if (!copy_.thread) return;
    run_.copyAbort.exchange(true);
    copy_.thread->wait();
    // Its own deleteLater may still be queued; deleting it here takes that event with it.
    delete copy_.thread.data();
}
