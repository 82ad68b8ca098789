// A library session queued, taken away or shown (the library names the sessions, the intake
// adds them, the queue's editing finds, takes away and shows their rows), and the copy of the
// marked or ticked paths.
#include "backend/backend.h"
#include "editing/queue_editing.h"
#include "library/library.h"
#include "queue/queue_intake.h"
#include "queue/session_queue.h"


// ---- Adding sessions ----

void Backend::addPaths(const QStringList& given) { intake_->addPaths(given); }
void Backend::addHandedOver(const QStringList& paths) { intake_->addHandedOver(paths); }
void Backend::addUrls(const QList<QUrl>& urls) { intake_->addUrls(urls); }

void Backend::addToQueue(int libraryIndex) {
    const QString path = library_->sessionAt(libraryIndex);
    if (!path.isEmpty()) addPaths({path});
}
void Backend::pasteFromClipboard() { intake_->pasteFromClipboard(); }
bool Backend::allQueued(const QStringList& paths) const { return intake_->allQueued(paths); }


void Backend::addFolderToQueue(const QString& groupPath) {
    const QStringList paths = library_->sessionsOfGroup(groupPath);
    if (!paths.isEmpty()) addPaths(paths);
}

void Backend::addHeaderToQueue(const QString& header) {
    const QStringList paths = library_->sessionsUnderHeader(header);
    if (!paths.isEmpty()) addPaths(paths);
}

// The library's sessions are read on a worker thread (thousands of files would hold the
// window), then queued in one step; a press while that runs adds nothing more.
void Backend::queueAllVisible() { intake_->addUnqueuedInBackground(library_->shownSessions()); }


void Backend::toggleInQueue(int libraryIndex) {
    const QString path = library_->sessionAt(libraryIndex);
    if (!path.isEmpty() && editing_->toggleSession(path.toStdString())) addPaths({path});
}

void Backend::revealInQueue(int libraryIndex) {
    const QString path = library_->sessionAt(libraryIndex);
    if (!path.isEmpty()) editing_->revealSession(path.toStdString());
}

void Backend::copyCheckedPaths() { editing_->copyCheckedPaths(); }
