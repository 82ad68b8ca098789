// The queue's side of Backend reached from the library (adding, removing and showing a
// library session's rows) and the copy of the marked or ticked paths; adding itself is the
// queue's intake.
#include "backend/backend.h"
#include "library/library_model.h"
#include "queue/session_queue.h"
#include "editing/queue_editing.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

#include <algorithm>
#include <set>

#include "common/text_helpers.h"
#include "queue/queue_intake.h"
#include "platform.h"


// ---- Adding sessions ----

void Backend::addPaths(const QStringList& given) { intake_->addPaths(given); }
void Backend::addHandedOver(const QStringList& paths) { intake_->addHandedOver(paths); }
void Backend::addUrls(const QList<QUrl>& urls) { intake_->addUrls(urls); }
void Backend::pasteFromClipboard() { intake_->pasteFromClipboard(); }
bool Backend::allQueued(const QStringList& paths) const { return intake_->allQueued(paths); }

void Backend::addToQueue(int libraryIndex) {
    const auto& view = libraryView();
    if (libraryIndex < 0 || libraryIndex >= int(view.size())) return;
    addPaths({QString::fromStdString(view[std::size_t(libraryIndex)].path)});
}

void Backend::addFolderToQueue(const QString& groupPath) {
    const std::string group = groupPath.toStdString();
    QStringList paths;
    for (const vadodo::SessionEntry& e : libraryView())
        if (!e.hidden && vadodo::project_dir_of(e.dir) == group) paths << QString::fromStdString(e.path);
    if (!paths.isEmpty()) addPaths(paths);
}

void Backend::addHeaderToQueue(const QString& header) {
    const std::string wanted = lower(header.toStdString());
    if (wanted.empty()) return;
    QStringList paths;
    for (const vadodo::SessionEntry& e : libraryView()) {
        if (e.hidden) continue;
        for (const std::string& a : headerAncestors(vadodo::project_dir_of(e.dir))) {
            if (lower(a) != wanted) continue;
            paths << QString::fromStdString(e.path);
            break;
        }
    }
    if (!paths.isEmpty()) addPaths(paths);
}

// The library's sessions are read on a worker thread (thousands of files would hold the
// window), then queued in one step; a press while that runs adds nothing more.
void Backend::queueAllVisible() {
    if (queueLocked() || intake_->sortingInBackground()) return;
    QStringList paths;
    const std::set<std::string> queued = queue_->doc().queued_paths();
    for (const vadodo::SessionEntry& e : libraryView())
        if (!e.hidden && !queued.count(lower(e.path))) paths << QString::fromStdString(e.path);
    intake_->addInBackground(paths);
}

int Backend::libraryPathQueueCount(const std::string& path) const { return queue_->pathCount(path); }

bool Backend::rowMatchesPath(int row, const std::string& foldedPath) const {
    return lower(queue_->doc().rows[std::size_t(row)].path) == foldedPath;
}

void Backend::toggleInQueue(int libraryIndex) {
    const auto& view = libraryView();
    if (queueLocked() || libraryIndex < 0 || libraryIndex >= int(view.size())) return;
    const std::string path = lower(view[std::size_t(libraryIndex)].path);
    QList<int> matches;
    for (int i = 0; i < int(queue_->doc().rows.size()); ++i)
        if (rowMatchesPath(i, path)) matches << i;
    if (matches.isEmpty()) {
        addToQueue(libraryIndex);
        return;
    }
    if (matches.size() >= 2) {
        revealInQueue(libraryIndex);
        return;
    }
    const int k = matches.first();
    const vadodo::QueueRow& row = queue_->doc().rows[std::size_t(k)];
    if (converting() || !row.name_override.empty() || !row.dest_override.empty()) {
        emit rowNudged(k);
        return;
    }
    pushUndo();
    removeOneRow(k);
    queue_->noteReindexed();
    queue_->bumpQueueRev();
    queue_->model().runChanged_();
    libraryModel()->refreshQueueMarks();
    queue_->announce();
}

void Backend::revealInQueue(int libraryIndex) {
    const auto& view = libraryView();
    if (libraryIndex < 0 || libraryIndex >= int(view.size())) return;
    const std::string path = lower(view[std::size_t(libraryIndex)].path);
    QList<int> matches;
    for (int i = 0; i < int(queue_->doc().rows.size()); ++i)
        if (rowMatchesPath(i, path)) matches << i;
    if (matches.isEmpty()) return;
    QList<int> sorted = editing_->marks();
    std::sort(sorted.begin(), sorted.end());
    if (sorted != matches) {
        pushUndo();
        editing_->anchor() = matches.first();
        editing_->marks() = matches;
        queue_->model().runChanged_();
        queue_->model().marksChanged_();
        queue_->announce();
    }
    emit copiesShown(matches.first());
}

void Backend::copyCheckedPaths() {
    QStringList paths;
    const int n = int(queue_->doc().rows.size());
    if (!editing_->marks().isEmpty()) {
        QList<int> rows = editing_->marks();
        std::sort(rows.begin(), rows.end());
        for (int r : rows)
            if (r >= 0 && r < n) paths << QString::fromStdString(queue_->doc().rows[std::size_t(r)].path);
    } else {
        for (const vadodo::QueueRow& r : queue_->doc().rows)
            if (r.checked) paths << QString::fromStdString(r.path);
    }
    for (QString& p : paths) p = QDir::toNativeSeparators(p);
    if (!paths.isEmpty()) QGuiApplication::clipboard()->setText(paths.join(QLatin1Char('\n')));
}
