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
#include "runs/media_copy_ops.h"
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
                MediaCopyOps ops(abort, checked);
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
