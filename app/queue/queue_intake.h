// Sessions coming into the queue: paths given, dropped, pasted or handed over by another
// launch are sorted out on what the disk says (folders opened, older formats and files that
// are no session refused and named) and the sessions queued in one step with one undo step.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "session_scan.h"

class RunLock;
class SessionQueue;
class UndoHistory;

class QueueIntake : public QObject {
    Q_OBJECT
public:
    // The sessions a folder given to the queue holds, in their order (UTF-8, "/" separators).
    // Called on a worker thread too.
    using FolderSessions = std::vector<std::string> (*)(const std::string& folder);

    // What the disk says of paths to add: folders opened, older sessions, refusals and the
    // sessions to queue with what their first bytes showed. Reads files only, so it may be
    // made on a worker thread.
    struct Sorted {
        QStringList noSessions;
        QStringList older;
        std::map<QString, QStringList> refused;
        std::vector<std::string> candidates;
        std::vector<vadodo::SniffResult> results;
    };
    static Sorted sortOut(const QStringList& given, FolderSessions folderSessions);

    QueueIntake(SessionQueue& queue, UndoHistory& undo, const RunLock& lock, FolderSessions folderSessions,
                QObject* parent = nullptr);

    // Nothing is added while a run locks the queue; paths handed over then are named.
    void addPaths(const QStringList& paths);
    // Paths from another launch; the first new row is shown.
    void addHandedOver(const QStringList& paths);
    // A drop: files in the order a person reads them, folders opened in place.
    void addUrls(const QList<QUrl>& urls);
    // Lines of the clipboard's text, quoted or as file URLs.
    void pasteFromClipboard();
    // The sessions of many paths read on a worker thread, then queued in one step; a call
    // while that runs adds nothing.
    void addInBackground(const QStringList& paths);
    // The same for those of the paths not queued yet; refused while the queue is locked.
    void addUnqueuedInBackground(const QStringList& paths);
    bool sortingInBackground() const { return sorting_; }
    // Whether every path is a file already queued.
    bool allQueued(const QStringList& paths) const;

    // Queues what a sorting found, in one step with one undo step.
    void addSorted(const Sorted& sorted);

    // Told of rows first..last just added, before the queue announces them (their checks and
    // media sizes are others' to start).
    using Added = std::function<void(int first, int last)>;
    void setAdded(Added added) { added_ = std::move(added); }

signals:
    void olderSessionsRefused(const QStringList& names);
    void sessionsRefused(const QStringList& paths, const QString& why);
    void handedOverShown(int row);

private:
    SessionQueue& queue_;
    UndoHistory& undo_;
    const RunLock& lock_;
    FolderSessions folderSessions_;
    Added added_;
    bool sorting_ = false;  // the sessions of a background add are being read
};
