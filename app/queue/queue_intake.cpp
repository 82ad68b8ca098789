#include "queue/queue_intake.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <set>

#include "common/run_lock.h"
#include "common/text_helpers.h"
#include "common/undo_history.h"
#include "platform.h"
#include "queue/session_queue.h"

namespace {

// A path as the queue keeps it: "/" separators (a "\\" too, unless it is part of a name), UTF-8,
// separator runs collapsed.
std::string queue_form(const QString& path) {
    // "\\" separates folders in a path pasted from Windows; on Linux it may also be a character
    // of a name, so a path that names something as it is given is taken as it is.
    if (QDir::separator() == QLatin1Char('/') && path.contains(QLatin1Char('\\')) && QFileInfo::exists(path))
        return tidy_path(path.toStdString());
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
// by the sessions it holds; a folder that holds none is named in `empty`.
QStringList with_folders_opened(const QStringList& given, QStringList& empty,
                                QueueIntake::FolderSessions folderSessions) {
    QStringList out;
    for (const QString& path : given) {
        const std::string form = queue_form(path);
        const QString local = QString::fromStdString(form);
        const QFileInfo info(local);
        if (!QDir::isAbsolutePath(local) || !info.isDir() || info.isSymLink()) {
            out << path;
            continue;
        }
        const std::vector<std::string> found = folderSessions(form);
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
    if (!info.isFile()) return info.isDir() ? QStringLiteral("unreadable") : QStringLiteral("notRegular");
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

QueueIntake::QueueIntake(SessionQueue& queue, UndoHistory& undo, const RunLock& lock,
                         FolderSessions folderSessions, QObject* parent)
    : QObject(parent), queue_(queue), undo_(undo), lock_(lock), folderSessions_(folderSessions) {}

QueueIntake::Sorted QueueIntake::sortOut(const QStringList& given, FolderSessions folderSessions) {
    Sorted s;
    const QStringList paths = with_folders_opened(given, s.noSessions, folderSessions);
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

void QueueIntake::addPaths(const QStringList& given) {
    if (lock_.queueLocked()) {
        // Handed over from another launch while a run goes on: nothing is added, and the
        // notice names what was not.
        QStringList shown;
        for (const QString& path : given) shown << QDir::toNativeSeparators(path);
        if (!shown.isEmpty()) emit sessionsRefused(shown, QStringLiteral("converting"));
        return;
    }
    addSorted(sortOut(given, folderSessions_));
}

void QueueIntake::addSorted(const Sorted& s) {
    const std::vector<std::string>& candidates = s.candidates;
    const std::vector<vadodo::SniffResult>& results = s.results;
    bool added = false;
    {
        SessionQueue::Batch batch(queue_);
        if (!candidates.empty()) {
            undo_.push();
            const int first = int(queue_.queue().rows.size());
            const int made = queue_.addSessions(candidates, results);
            if (made > 0) {
                added = true;
                if (added_) added_(first, first + made - 1);
            } else {
                undo_.takeBack();
            }
        }
        queue_.announce();
    }
    // New sessions are on disk before this returns, not on the autosave's timer: a crash a
    // moment after an add never loses them.
    if (added) {
        queue_.stopAutosave();
        queue_.save();
    }
    if (!s.older.isEmpty()) emit olderSessionsRefused(s.older);
    for (const auto& [why, names] : s.refused) emit sessionsRefused(names, why);
    if (!s.noSessions.isEmpty()) emit sessionsRefused(s.noSessions, QStringLiteral("noSessions"));
}

void QueueIntake::addHandedOver(const QStringList& paths) {
    const int before = int(queue_.queue().rows.size());
    addPaths(paths);
    if (int(queue_.queue().rows.size()) > before) emit handedOverShown(before);
}

void QueueIntake::addUrls(const QList<QUrl>& urls) {
    if (lock_.queueLocked()) return;
    QStringList given;
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty()) given << path;
    }
    // Folders are opened here so that their sessions take the drop's order too.
    QStringList noSessions;
    QStringList paths = with_folders_opened(given, noSessions, folderSessions_);
    if (paths.size() >= 2) sort_dropped(paths);
    addPaths(paths);
    if (!noSessions.isEmpty()) emit sessionsRefused(noSessions, QStringLiteral("noSessions"));
}

void QueueIntake::addUnqueuedInBackground(const QStringList& paths) {
    if (lock_.queueLocked() || sorting_) return;
    const std::set<std::string> queued = queue_.queue().queued_paths();
    QStringList fresh;
    for (const QString& p : paths)
        if (!queued.count(lower(p.toStdString()))) fresh << p;
    addInBackground(fresh);
}

// Thousands of files read here would hold the window.
void QueueIntake::addInBackground(const QStringList& paths) {
    if (lock_.queueLocked() || sorting_ || paths.isEmpty()) return;
    sorting_ = true;
    auto* watcher = new QFutureWatcher<Sorted>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        sorting_ = false;
        const Sorted sorted = watcher->result();
        watcher->deleteLater();
        if (!lock_.queueLocked()) addSorted(sorted);
    });
    watcher->setFuture(QtConcurrent::run([paths, open = folderSessions_] { return sortOut(paths, open); }));
}

void QueueIntake::pasteFromClipboard() {
    if (lock_.queueLocked()) return;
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

bool QueueIntake::allQueued(const QStringList& paths) const {
    if (paths.isEmpty()) return false;
    const std::set<std::string> queued = queue_.queue().queued_paths();
    for (const QString& p : paths) {
        if (QFileInfo(p).isDir()) return false;
        if (!queued.count(lower(queue_form(p)))) return false;
    }
    return true;
}
