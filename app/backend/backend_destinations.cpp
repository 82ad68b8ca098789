// Where converted projects go, the rows that would write the same project, shared audio and
// media sizes: forwards to the queue's editing and the queue.
#include "backend/backend.h"
#include "queue/session_queue.h"

#include "editing/queue_editing.h"

// Hands each question and change about destinations to one of two objects and adds no logic of its
// own. The queue answers what depends on comparing rows: collisions, shared counts and whether a
// destination is unset. The queue's editing holds the settings, the names and suffixes, the
// destinations of single rows and the media sizes. Both pointers are used without a test, so they
// must be set before the first call. Row numbers and modes pass through unchecked.
bool Backend::destinationUnset() const { return queue_->destinationUnset(); }
QString Backend::destSource() const { return editing_->destSource(); }
QString Backend::destDescribe(int mode) const { return editing_->destDescribe(mode); }
QString Backend::destDisplay() const { return editing_->destDisplay(); }

QString Backend::suffixStem() const { return editing_->suffixStem(); }
QString Backend::suffixFolder() const { return editing_->suffixFolder(); }
QString Backend::suffixSanitized() const { return editing_->suffixSanitized(); }
QString Backend::suffixFile() const { return editing_->suffixFile(); }
QString Backend::suffixPreview() const { return editing_->suffixPreview(); }
QString Backend::fileNameFor(const QString& name) const { return editing_->fileNameFor(name); }
bool Backend::outputTaken(int src, const QString& name) const { return editing_->outputTaken(src, name); }

QString Backend::rowDestination(int row) const { return editing_->rowDestination(row); }
QString Backend::rowReportDir(int row) const { return editing_->rowReportDir(row); }
// Set and clear are separate calls for the project folder, and again for the report folder below.
// An empty dir is therefore passed on as it is and not turned into a clear here.
void Backend::setRowDestination(int i, const QString& dir) { editing_->setRowDestination(i, dir); }
void Backend::clearRowDestination(int i) { editing_->clearRowDestination(i); }
void Backend::setRowReportDir(int i, const QString& dir) { editing_->setRowReportDir(i, dir); }
void Backend::clearRowReportDir(int i) { editing_->clearRowReportDir(i); }

// The collision calls go to the queue itself, while the destinations they depend on are changed
// through editing_. A change to how a row's destination is worked out has to keep both in step.
int Backend::collisionCount() const { return queue_->collisionCount(); }
bool Backend::rowCollides(int row) const { return queue_->rowCollides(row); }
int Backend::collisionRowCount() const { return queue_->collisionRowCount(); }
int Backend::nextCollisionRow(int after) const { return queue_->nextCollisionRow(after); }

void Backend::checkDestinations(bool untilWritable) { editing_->checkDestinations(untilWritable); }
QString Backend::unwritableWhy() const { return editing_->unwritableWhy(); }

bool Backend::copyMedia() const { return editing_->copyMedia(); }
void Backend::setCopyMedia(bool on) { editing_->setCopyMedia(on); }
int Backend::destMode() const { return editing_->destMode(); }
void Backend::setDestMode(int mode) { editing_->setDestMode(mode); }
QString Backend::destPath() const { return editing_->destPath(); }
void Backend::setDestPath(const QString& path) { editing_->setDestPath(path); }
void Backend::chooseDestFolder(const QString& path) { editing_->chooseDestFolder(path); }
void Backend::applyCopyForDest() { editing_->applyCopyForDest(); }
void Backend::destinationsChanged() { editing_->destinationsChanged(); }

int Backend::sharedCount(int row) const { return queue_->sharedCount(row); }
// Media calls take std::string paths, unlike the QString destinations above, and no conversion is
// done on the way.
long long Backend::mediaBytesFor(const std::string& path) { return editing_->mediaBytesFor(path); }
long long Backend::mediaBytesKnown(const std::string& path) { return editing_->mediaBytesKnown(path); }
void Backend::sizeMediaLater(const std::string& path) { editing_->sizeMediaLater(path); }
void Backend::sizeRestoredMediaLater(std::vector<std::string> paths) {
    // The list is taken by value and moved on, so a caller that passes a temporary pays for no
    // copy of the strings.
    editing_->sizeRestoredMediaLater(std::move(paths));
}
QString Backend::queueBytesText() const { return editing_->queueBytesText(); }
QString Backend::copyMediaLine() const { return editing_->copyMediaLine(); }
