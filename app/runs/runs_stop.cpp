// The end of a run, pause, cancel and the hang limit, and what a stopped run leaves behind.
#include "runs/runs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "runs/run_output.h"
#include "appstate.h"
#include "media_place.h"
#include "platform.h"
#include "platform/run_folders.h"
#include "platform/window_platform.h"
#include "session_scan.h"
#include "queue.h"

namespace {

constexpr int kCopyStopWaitMs = 10000;  // how long a cancel waits for a copy to stop

const QString kSep = QStringLiteral(" \u00b7 ");

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string u(const QString& s) { return s.toStdString(); }
QString native(const std::string& utf8) { return QDir::toNativeSeparators(q(utf8)); }

QString failed_text(int failed) { return QStringLiteral("%1 failed").arg(failed); }

// Removes each of `folders` that is an empty folder (not a link), the deepest first, so a
// folder emptied by the removal of the one inside it goes too.
void remove_empty_deepest_first(QStringList folders) {
    std::stable_sort(folders.begin(), folders.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& d : folders) {
        const QFileInfo fi(d);
        if (fi.isDir() && !fi.isSymLink() && QDir(d).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            QDir().rmdir(d);
    }
}

}  // namespace

// ---- The end of a run ----

void Runs::finishConvert() {
    // The rows' ends are announced with the run's end, below, in one round; the saves they
    // asked for are asked again (the history's below), each once.
    const unsigned pending = std::exchange(announcePending_, 0u);
    if (pending & kAnnounceSaveQueue) queue_->saveQueueSoon();
    hangTimer_.stop();
    // The copies of groups none of whose rows converted (some failed before their turn) go.
    std::vector<std::string> unused;
    for (const auto& [media, group] : run_.groupCopies)
        if (!group.converted) unused.push_back(media);
    for (const std::string& media : unused) removeGroupCopies(media);
    lock_.setConverting(false);
    run_.progress = 1.0;
    queue_->allRowsShown();
    run_.revealTarget = facts_.oneFolder && !facts_.folder.empty() && facts_.converted > 0
                            ? native(facts_.folder)
                            : QString();
    run_.progressText = QStringLiteral("%1 converted").arg(facts_.converted);
    if (run_.runFailed != 0) run_.progressText += kSep + failed_text(run_.runFailed);
    run_.progressSub.clear();
    emit convertChanged();
    emit queueChanged();
    emit conversionsChanged();
    emit selectionChanged();
    // Each row's record was asked for at its end; this one writes beside the interface too.
    history_->saveConversionsSoon();
    notifyIfAway();
    // "Open folder when done": the folder that holds the run's projects opens once.
    if (host_->revealFolder() && !run_.revealTarget.isEmpty()) host_->openPath(run_.revealTarget);
    if (!lock_.converting()) {
        QueueHold hold(*queue_);  // the rows waiting for their checks are one change
        for (std::size_t i = 0; i < doc().rows.size(); ++i)
            if (doc().rows[i].state == int(vadodo::RowState::pending)) host_->schedulePreflight(int(i));
    }
    emit conversionsFinished();
    if (run_.runProblems > 0) emit problemsFound(run_.runProblems);
}

void Runs::notifyIfAway() {
    if (!host_->config().get_bool("notify.on_finish", true)) return;
    if (host_->nativeWindow() == 0) return;
    QWindow* window = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->handle() && static_cast<quintptr>(w->winId()) == host_->nativeWindow()) window = w;
    if (!window || window->isActive()) return;
    window_platform::flash_until_front(window);  // the taskbar entry asks for attention until the window is in front
    notifySay(QStringLiteral("vantrel"),
              run_.progressText.isEmpty() ? QStringLiteral("The run has finished.") : run_.progressText);
}

void Runs::notifySay(const QString& title, const QString& text) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    if (!trayIcon_) {
        QIcon icon(QStringLiteral(":/icon-256.png"));
        if (icon.isNull()) icon = QGuiApplication::windowIcon();
        trayIcon_ = new QSystemTrayIcon(icon, this);
        trayIcon_->setToolTip(QStringLiteral("vantrel"));
        connect(trayIcon_, &QSystemTrayIcon::messageClicked, this, [this] { host_->raiseWindow(); });
        connect(trayIcon_, &QSystemTrayIcon::activated, this, [this] { host_->raiseWindow(); });
    }
    if (!trayIcon_->isVisible()) trayIcon_->show();
    trayIcon_->showMessage(title, text, QSystemTrayIcon::Information, 10000);
}

// ---- Pause, cancel and time-out ----

void Runs::togglePause() {
    if (!lock_.converting()) return;
    if (!lock_.paused()) {
        lock_.setPaused(true);
        // The row being written goes on; nothing starts after it.
        relay_->setHold(true);
        run_.heldProgressSub = run_.progressSub;
        run_.progressText = QStringLiteral("Paused");
        run_.progressSub = run_.rowJob || run_.runPos < run_.runRows.size()
                               ? QStringLiteral("Finishing the project being written, then holding")
                               : QString();
        emit convertChanged();
        return;
    }
    // What the relay told meanwhile is taken in first, while still holding.
    relay_->settle();
    takeRelayEvents();
    if (!lock_.converting()) return;
    lock_.setPaused(false);
    if (run_.copying) {
        // The media copy went on while paused; its end starts the conversions as usual.
        relay_->setHold(false);
        run_.progressText = copy_.text;
        emit convertChanged();
        return;
    }
    if (run_.rowJob) {
        // The paused row is still being written: it simply goes on, and its end starts the
        // next row as usual.
        relay_->setHold(false);
        run_.progressText = run_.rowText;
        run_.progressSub = run_.heldProgressSub;
        emit convertChanged();
        return;
    }
    resyncRunBody();
    relay_->setHold(false);
    emit convertChanged();
    startNext();
}

void Runs::followQueue() {
    if (lock_.converting() && lock_.paused()) resyncRun();
}

void Runs::takeUpRowEdits() {
    // A paused run is resynced on every change already; the media copies hand nothing ahead.
    if (!lock_.converting() || lock_.paused() || run_.copying || run_.draining || run_.handed.empty()) return;
    relay_->settle();
    takeRelayEvents();
    if (!lock_.converting() || lock_.paused()) return;
    // What the relay has not started comes back; a row whose converter has started keeps what
    // it was started with.
    const std::vector<std::uint64_t> back = relay_->takeBack();
    if (back.empty()) return;
    std::size_t from = run_.handPos;
    for (auto it = run_.handed.begin(); it != run_.handed.end();) {
        if (std::find(back.begin(), back.end(), it->serial) == back.end()) {
            ++it;
            continue;
        }
        from = std::min(from, it->pos);
        it = run_.handed.erase(it);
    }
    run_.handPos = from;
    startNext();
}

void Runs::resyncRun() {
    if (lock_.converting()) resyncRunBody();
}

void Runs::resyncRunBody() {
    // Every row whose converter started is known before the list is rebuilt; the rows handed
    // over and not started come back, to be handed again from the new list.
    relay_->settle();
    takeRelayEvents();
    if (!lock_.converting()) return;
    const std::vector<std::uint64_t> back = relay_->takeBack();
    run_.handed.erase(std::remove_if(run_.handed.begin(), run_.handed.end(),
                                     [&back](const HandedRow& h) {
                                         return std::find(back.begin(), back.end(), h.serial) != back.end();
                                     }),
                      run_.handed.end());
    const int running = run_.rowJob ? runningRow() : -1;
    run_.runRows.clear();
    run_.runWeights.clear();
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < doc().rows.size(); ++i) {
        const vadodo::QueueRow& r = doc().rows[i];
        if (!r.checked || r.provisional || r.state == int(vadodo::RowState::failed)) continue;
        if (int(i) == running) continue;  // counted through its own weight below
        sum += addRunRow(int(i));
    }
    run_.runPos = 0;
    run_.handPos = 0;
    run_.rowInList = false;
    ++run_.resyncCount;
    run_.totalWeight = run_.doneWeight + sum + (run_.rowJob ? run_.rowWeight : 0);
    run_.progress = run_.totalWeight <= 0
                        ? 1.0
                        : std::min(1.0, double(run_.doneWeight) / double(run_.totalWeight));
    emit convertChanged();
}

void Runs::onProcTimeout() {
    if (!lock_.converting() || !run_.startedJob) return;
    // A converter that ended meanwhile is not called hung.
    if (relay_->timeOut(run_.startedJob)) run_.timedOut = true;
}

void Runs::cancel() {
    if (!lock_.converting()) return;
    hangTimer_.stop();
    // Rows whose converter has already ended are taken in as usual; only the one still running
    // is stopped, and nothing starts after it.
    run_.draining = true;
    run_.stoppedJob = false;
    relay_->stop(2000);
    takeRelayEvents();
    run_.draining = false;
    lock_.setConverting(false);
    run_.cancelling = true;
    emit convertChanged();

    int cancelled_row = -1;
    if (run_.stoppedJob || run_.startedJob) {
        cancelled_row = runningRow();
        if (cancelled_row >= 0) removeCancelledOutput();
        // No summary for a cancelled row: its usage file only goes.
        if (!host_->runUsageFile().isEmpty()) QFile::remove(host_->runUsageFile());
        host_->setRunUsageFile({});
    }
    run_.startedJob = 0;
    run_.rowJob = 0;
    run_.stoppedJob = false;
    run_.handed.clear();
    run_.currentIndex = -1;
    run_.currentKey.clear();

    if (run_.copying && run_.copyGroupPos < run_.copyGroups.size()) {
        run_.copyAbort.exchange(true);
        const vadodo::MediaShare& g = run_.copyGroups[run_.copyGroupPos];
        run_.cancelCopyFolder = g.rows.size() > 1 || g.rows.empty()
                                    ? g.shared_dir
                                    : vadodo::path_dir(doc().resolve_out(g.rows.front()));
    }

    QueueHold hold(*queue_);  // the rows settled below are one change
    auto settle = [this](int i) {
        if (i < 0 || std::size_t(i) >= doc().rows.size()) return;
        const vadodo::QueueRow& r = doc().rows[std::size_t(i)];
        if (r.state != int(vadodo::RowState::converting) && r.state != int(vadodo::RowState::checking)) return;
        const SeededReport& verdict = history_->seeded(r.path);
        queue_->setRowState(i, verdict.hasReport && !verdict.look.isEmpty() ? vadodo::RowState::attention
                                                                            : vadodo::RowState::ready,
                            r.note);
    };
    // The cancelled row goes back to the verdict it had before it started, warning and all.
    if (cancelled_row >= 0 && std::size_t(cancelled_row) < doc().rows.size() &&
        doc().rows[std::size_t(cancelled_row)].state == int(vadodo::RowState::converting)) {
        const bool had_verdict = run_.currentStateBefore == int(vadodo::RowState::ready) ||
                                 run_.currentStateBefore == int(vadodo::RowState::attention);
        if (had_verdict)
            queue_->setRowState(cancelled_row, vadodo::RowState(run_.currentStateBefore), run_.currentNoteBefore);
    }
    settle(cancelled_row);
    for (std::size_t p = run_.runPos; p < run_.runRows.size(); ++p) settle(run_.runRows[p]);

    run_.progress = 0;
    for (std::size_t i = 0; i < doc().rows.size(); ++i)
        if (doc().rows[i].state == int(vadodo::RowState::pending)) host_->schedulePreflight(int(i));

    if (run_.copying) {
        // The copy stops at its next chunk. A read that never returns (a drive that stopped
        // answering) must not hold the cancel: after a while the stop is complete without it.
        QTimer::singleShot(kCopyStopWaitMs, this, [this, thread = QPointer<QThread>(copy_.thread)] {
            if (!run_.cancelling || lock_.converting() || thread != copy_.thread) return;
            run_.copying = false;
            copyProgressTimer_.stop();
            if (!run_.cancelCopyFolder.empty()) {
                removeRunOutput(run_.cancelCopyFolder);
                run_.cancelCopyFolder.clear();
            }
            run_.cancelling = false;
            emit convertChanged();
        });
        emit convertChanged();
        emit queueChanged();
        return;
    }
    run_.cancelling = false;
    emit convertChanged();
    emit queueChanged();
}

// Creates the folder with its missing parents and remembers the levels this run made.
void Runs::noteCreatedDirs(const std::string& folder) { rememberCreatedDirs(run_output::make_folder(q(folder))); }

// Folders this run creates are remembered: a cancel may remove them again even where the file
// system's coarse timestamps would make them look older than the run.
void Runs::rememberCreatedDirs(const QStringList& made) {
    for (const QString& d : made)
        if (!run_.createdDirs.contains(d)) run_.createdDirs.append(d);
}

// What a cancelled row leaves behind: only what this run created in the row's project folder.
// The converter's files that were not there when the row started go to the trash, not for good
// (the user may have saved a file under that name meanwhile); files that existed before and
// anything else in the folder stay. A converter stopped while it wrote leaves no project: what
// the trash does not take (a drive or a system without one) is removed as a failed row's files
// are.
void Runs::removeCancelledOutput() {
    if (run_.rowProject.isEmpty()) return;
    for (const QString& path : run_output::new_converter_files(run_.rowProject, run_.rowBefore)) {
        TrashedFile record;
        host_->moveToTrash(path, record);
    }
    removeFailedRowFiles();
    removeRunOutput(u(QFileInfo(run_.rowProject).path()));
}

void Runs::removeEmptyRunFolders(const QString& folder) {
    const QString root = run_output::clean(folder);
    if (root.isEmpty()) return;
    const auto related = [&root](const QString& d) {
        return d == root || d.startsWith(root + u'/') || root.startsWith(d + u'/');
    };
    QStringList folders;
    for (const QString& d : run_.createdDirs)
        if (related(d)) folders << d;
    remove_empty_deepest_first(folders);
}

// The run's own leftovers in a folder: the media files its copies wrote there (removed for
// good, the run made them), then the folders it created, deepest first, each only when empty.
void Runs::removeRunOutput(const std::string& folder) {
    const QString root = run_output::clean(q(folder));
    if (root.isEmpty() || !QFileInfo(root).isDir()) return;
    const auto inside = [&root](const QString& path) {
        return path == root || path.startsWith(root + u'/');
    };
    // Each media folder is reached by handle, as its copy reached it: a folder swapped for a
    // link meanwhile leads to nothing that is removed.
    std::vector<std::string> kept;
    std::map<std::string, std::shared_ptr<run_folders::Opened>> opened;
    for (const std::string& f : run_.copiedFiles) {
        const QString path = run_output::clean(q(f));
        const std::string media = vadodo::path_dir(f);
        const auto group = run_.groupCopies.find(media);
        if (!inside(path) || group == run_.groupCopies.end()) {
            kept.push_back(f);
            continue;
        }
        std::shared_ptr<run_folders::Opened>& folder = opened[media];
        if (!folder)
            folder = std::make_shared<run_folders::Opened>(
                run_folders::open_below(group->second.chosen, group->second.levels, false));
        if (folder->ok() && folder->held) run_folders::remove_in(*folder, vadodo::path_file(f));
    }
    opened.clear();
    run_.copiedFiles.swap(kept);
    QStringList folders;
    for (const QString& d : run_.createdDirs)
        if (inside(d)) folders << d;
    remove_empty_deepest_first(folders);
}
