// Media copies during a run: each group's audio and video files are copied into its media
// folder on one worker thread before the conversions start, with the bytes copied shown every
// 100 ms; conflicts and failed copies fail the group's rows.
#include "runs/runs.h"

#include <QDir>
#include <QThread>

#include <algorithm>

#include "common/session_videos.h"
#include "media_place.h"
#include "platform.h"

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

// The real file operations, except that a plain copy is refused once the run is stopped.
class AbortableOps final : public vadodo::RealFileOps {
public:
    explicit AbortableOps(const std::atomic<bool>* abort) : abort_(abort) {}
    bool copy_file(const std::string& source, const std::string& target) override {
        if (abort_->load()) return false;
        return vadodo::RealFileOps::copy_file(source, target);
    }

private:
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
        media_lister.list_files(media, there);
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

        // A media folder this run creates may go again when the run is cancelled.
        noteCreatedDirs(media);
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
        QThread* thread = QThread::create([this, plan = std::move(plan), done, abort] {
            AbortableOps ops(abort);
            TickSink sink(done, abort);
            const vadodo::PlaceResult result = vadodo::place_media(plan, ops, &sink);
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
