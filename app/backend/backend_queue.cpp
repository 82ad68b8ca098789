// The queue: its document, adding sessions, editing, ticks and marks, the list model
// hooks, undo and redo, destinations and collisions.
#include "backend/backend.h"
#include "queue/session_queue.h"
#include "editing/queue_editing.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <map>
#include <set>

#include "library/library_state.h"
#include "common/text_helpers.h"
#include "platform.h"


// ---- Adding sessions ----


namespace {

// A path as the queue keeps it: "/" separators (a "\\" too, on every system), UTF-8,
// separator runs collapsed.
std::string queue_form(const QString& path) {
    return tidy_path(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).toStdString());
}

bool is_older_session(const std::string& path) {
    return ends_with_ci(path, ".ptf") || ends_with_ci(path, ".pts");
}

// The first bytes of the file judged; a file too short to tell (or unreadable) is no session.
vadodo::SniffResult sniff_file(const std::string& path) {
    unsigned char head[64];
    const unsigned long long n = vadodo::read_head(path, head, sizeof head);
    const vadodo::SniffResult r = vadodo::sniff_session(head, n);
    return r == vadodo::SniffResult::too_short ? vadodo::SniffResult::other_format : r;
}

// The given paths with every folder among them (a link to one is no folder here) replaced
// by the sessions it holds, by the library's rules; a folder that holds none is named in
// `empty`.
QStringList with_folders_opened(const QStringList& given, QStringList& empty) {
    QStringList out;
    for (const QString& path : given) {
        const std::string form = queue_form(path);
        const QString local = QString::fromStdString(form);
        const QFileInfo info(local);
        if (!QDir::isAbsolutePath(local) || !info.isDir() || info.isSymLink()) {
            out << path;
            continue;
        }
        const std::vector<std::string> found = sessions_in_folder(form);
        if (found.empty()) empty << QDir::toNativeSeparators(path);
        for (const std::string& f : found) out << QString::fromStdString(f);
    }
    return out;
}

// Why a path that is no older session is not added, as sessionsRefused names it; empty when
// it may be a session. Only a relative path's meaning is lost: the launch that had it makes
// it absolute before it comes here.
QString refusal(const QString& path, vadodo::SniffResult sniffed) {
    const QFileInfo info(path);
    if (!QDir::isAbsolutePath(path) || !info.exists()) return QStringLiteral("missing");
    if (info.isFile() && info.size() == 0) return QStringLiteral("empty");
    // Only a regular file is opened: a FIFO or a device would block the window.
    if (!info.isFile()) return QStringLiteral("unreadable");
    unsigned char byte = 0;
    if (info.size() > 0 && vadodo::read_head(path.toStdString(), &byte, 1) == 0)
        return QStringLiteral("unreadable");
    if (sniffed != vadodo::SniffResult::other_format) return {};
    // A file with another name that holds something else is left out without a word.
    return ends_with_ci(path.toStdString(), ".ptx") ? QStringLiteral("notSession") : QStringLiteral("-");
}

// Dropped files in the order a person reads them: by folder, then by name, numbers by value.
void sort_dropped(QStringList& paths) {
    struct Record {
        std::string folder, name;
        QString path;
    };
    std::vector<Record> records;
    records.reserve(std::size_t(paths.size()));
    for (const QString& p : paths) {
        const QFileInfo info(p);
        records.push_back({lower(QDir::fromNativeSeparators(info.absolutePath()).toStdString()),
                           lower(info.completeBaseName().toStdString()), p});
    }
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        if (a.folder != b.folder) return vadodo::natural_less(a.folder, b.folder);
        return vadodo::natural_less(a.name, b.name);
    });
    paths.clear();
    for (const Record& r : records) paths << r.path;
}

}  // namespace

// What the disk says of paths to add: folders opened, older sessions, refusals and the
// sessions to queue with what their first bytes showed. Reads files only, so it may run on a
// worker thread.
struct Backend::SortedPaths {
    QStringList noSessions;
    QStringList older;
    std::map<QString, QStringList> refused;
    std::vector<std::string> candidates;
    std::vector<vadodo::SniffResult> results;
};

namespace {

Backend::SortedPaths sort_out(const QStringList& given) {
    Backend::SortedPaths s;
    const QStringList paths = with_folders_opened(given, s.noSessions);
    for (const QString& one : paths) {
        const std::string path = queue_form(one);
        if (is_older_session(path)) {
            s.older << QString::fromStdString(vadodo::path_file(one.toStdString()));
            continue;
        }
        const vadodo::SniffResult sniffed = sniff_file(path);
        const QString why = refusal(QString::fromStdString(path), sniffed);
        if (!why.isEmpty()) {
            if (why != QLatin1String("-")) s.refused[why] << QDir::toNativeSeparators(one);
            continue;
        }
        s.candidates.push_back(path);
        s.results.push_back(sniffed);
    }
    return s;
}

}  // namespace

void Backend::addPaths(const QStringList& given) {
    if (queueLocked()) {
        // Handed over from another launch while a run goes on: nothing is added, and the
        // notice names what was not.
        QStringList shown;
        for (const QString& path : given) shown << QDir::toNativeSeparators(path);
        if (!shown.isEmpty()) emit sessionsRefused(shown, QStringLiteral("converting"));
        return;
    }
    addSorted(sort_out(given));
}

void Backend::addSorted(const SortedPaths& s) {
    const std::vector<std::string>& candidates = s.candidates;
    const std::vector<vadodo::SniffResult>& results = s.results;
    bool added = false;
    if (!candidates.empty()) {
        pushUndo();
        // How many rows the call makes, so the model hears of them before they exist.
        std::set<std::string> queued = queue_->doc().queued_paths();
        int coming = 0;
        for (std::size_t i = 0; i < candidates.size(); ++i)
            if (results[i] != vadodo::SniffResult::other_format && queued.insert(lower(candidates[i])).second)
                ++coming;
        const int first = int(queue_->doc().rows.size());
        if (coming > 0) {
            added = true;
            queue_->model().beginInsert(first, first + coming - 1);
            queue_->doc().add(candidates, results);
            queue_->model().endInsert();
            queue_->bumpQueueRev();
            for (int i = first; i < int(queue_->doc().rows.size()); ++i) {
                sizeMediaLater(queue_->doc().rows[std::size_t(i)].path);
                schedulePreflight(i);
            }
        } else {
            takeBackUndo();
        }
    }
    libraryModel_.refreshQueueMarks();
    queue_->announce();
    // New sessions are on disk before this returns, not on the autosave's timer: a crash a
    // moment after an add never loses them.
    if (added) {
        queue_->stopAutosave();
        saveQueue();
    }
    if (!s.older.isEmpty()) emit olderSessionsRefused(s.older);
    for (const auto& [why, names] : s.refused) emit sessionsRefused(names, why);
    if (!s.noSessions.isEmpty()) emit sessionsRefused(s.noSessions, QStringLiteral("noSessions"));
}

void Backend::addHandedOver(const QStringList& paths) {
    const int before = int(queue_->doc().rows.size());
    addPaths(paths);
    if (int(queue_->doc().rows.size()) > before) emit handedOverShown(before);
}

void Backend::addUrls(const QList<QUrl>& urls) {
    if (queueLocked()) return;
    QStringList given;
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty()) given << path;
    }
    // Folders are opened here so that their sessions take the drop's order too.
    QStringList noSessions;
    QStringList paths = with_folders_opened(given, noSessions);
    if (paths.size() >= 2) sort_dropped(paths);
    addPaths(paths);
    if (!noSessions.isEmpty()) emit sessionsRefused(noSessions, QStringLiteral("noSessions"));
}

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
    if (queueLocked() || queueAllSorting_) return;
    QStringList paths;
    const std::set<std::string> queued = queue_->doc().queued_paths();
    for (const vadodo::SessionEntry& e : libraryView())
        if (!e.hidden && !queued.count(lower(e.path))) paths << QString::fromStdString(e.path);
    if (paths.isEmpty()) return;
    queueAllSorting_ = true;
    auto* watcher = new QFutureWatcher<SortedPaths>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        queueAllSorting_ = false;
        const SortedPaths sorted = watcher->result();
        watcher->deleteLater();
        if (!queueLocked()) addSorted(sorted);
    });
    watcher->setFuture(QtConcurrent::run([paths] { return sort_out(paths); }));
}

void Backend::pasteFromClipboard() {
    if (queueLocked()) return;
    const QString text = QGuiApplication::clipboard()->text();
    if (text.trimmed().isEmpty()) return;
    static const QRegularExpression line_ends(QStringLiteral("[\r\n]+"));
    QStringList paths;
    for (QString piece : text.split(line_ends, Qt::SkipEmptyParts)) {
        piece = piece.trimmed();
        if (piece.size() >= 2 && piece.startsWith(QLatin1Char('"')) && piece.endsWith(QLatin1Char('"')))
            piece = piece.mid(1, piece.size() - 2);
        // A file manager copies files as URLs.
        if (piece.startsWith(QStringLiteral("file://"), Qt::CaseInsensitive)) {
            const QUrl url(piece);
            piece = url.isLocalFile() ? url.toLocalFile() : QString();
        }
        if (!piece.isEmpty()) paths << piece;
    }
    if (!paths.isEmpty()) addPaths(paths);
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
    rebuildPreflight();
    queue_->bumpQueueRev();
    queue_->model().runChanged_();
    libraryModel_.refreshQueueMarks();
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

bool Backend::allQueued(const QStringList& paths) const {
    if (paths.isEmpty()) return false;
    const std::set<std::string> queued = queue_->doc().queued_paths();
    for (const QString& p : paths) {
        if (QFileInfo(p).isDir()) return false;
        if (!queued.count(lower(queue_form(p)))) return false;
    }
    return true;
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
