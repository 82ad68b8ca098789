// The queue: its document, adding sessions, editing, ticks and marks, the list model
// hooks, undo and redo, destinations and collisions.
#include "backend/backend.h"

QString Backend::destSource() const { return {}; }
QString Backend::suffixPreview() const { return {}; }
QString Backend::suffixFolder() const { return {}; }
QString Backend::suffixFile() const { return {}; }
QString Backend::suffixStem() const { return {}; }
QString Backend::suffixSanitized() const { return {}; }
bool Backend::destinationUnset() const { return false; }
bool Backend::copyMedia() const { return false; }
void Backend::setCopyMedia(bool) {}
bool Backend::shareAudio() const { return false; }
void Backend::setShareAudio(bool) {}
int Backend::destMode() const { return 0; }
void Backend::setDestMode(int) {}
QString Backend::destPath() const { return {}; }
void Backend::setDestPath(const QString&) {}
QString Backend::nameSuffix() const { return {}; }
void Backend::setNameSuffix(const QString&) {}
QString Backend::copyMediaLine() const { return {}; }
QString Backend::destDisplay() const { return {}; }
int Backend::queueCount() const { return 0; }
int Backend::checkedCount() const { return 0; }
QString Backend::queueBytesText() const { return {}; }
int Backend::collisionCount() const { return 0; }
int Backend::attentionCount() const { return 0; }
QueueModel* Backend::queueModel() const { return {}; }
void Backend::saveQueue() const {}
void Backend::loadQueue() {}
void Backend::addToQueue(int) {}
void Backend::toggleInQueue(int) {}
void Backend::revealInQueue(int) {}
void Backend::queueAllVisible() {}
void Backend::addPaths(const QStringList&) {}
void Backend::addFolderToQueue(const QString&) {}
void Backend::addHeaderToQueue(const QString&) {}
void Backend::addUrls(const QList<QUrl>&) {}
bool Backend::allQueued(const QStringList&) const { return false; }
void Backend::pasteFromClipboard() {}
void Backend::copyCheckedPaths() {}
void Backend::removeRow(int) {}
void Backend::duplicateRow(int) {}
void Backend::moveRow(int, int) {}
void Backend::setRowName(int, const QString&) {}
void Backend::clearQueue() {}
void Backend::removeDuplicates() {}
void Backend::requestRename(int) {}
void Backend::removeRowOrMarked(int) {}
void Backend::removeRowKeyboard(int) {}
void Backend::duplicateRowN(int, int, const QString&, const QString&) {}
QVariantList Backend::duplicatePlan(const QVariantList&, const QStringList&, const QStringList&) { return {}; }
void Backend::sortQueue(int, bool) {}
void Backend::removeCurrent() {}
void Backend::setChecked(int, bool) {}
void Backend::setAllChecked(bool) {}
int Backend::queueMarkedCount() const { return 0; }
bool Backend::queueMarked(int) const { return false; }
void Backend::setQueueMarked(int, bool) {}
void Backend::markQueueRange(int, int) {}
void Backend::clearQueueMarks() {}
void Backend::markAllQueue() {}
bool Backend::bulkQueueChange() const { return false; }
void Backend::beginBulk() {}
void Backend::endBulk() {}
int Backend::firstMarkedQueueRow() const { return -1; }
void Backend::setCheckedRowOrMarked(int, bool) {}
int Backend::attentionRowCount() const { return 0; }
int Backend::nextAttentionRow(int) const { return -1; }
int Backend::selectAnchor(int) const { return -1; }
void Backend::setSelectAnchor(int, int) {}
void Backend::revealRow(int) {}
int Backend::queueFindCount(const QString&) const { return 0; }
int Backend::queueFindNext(const QString&, int) const { return -1; }
void Backend::setQueueFilterText(const QString&) {}
bool Backend::queueRowShown(int) const { return false; }
QVariantList Backend::queueFindRuns(const QString&) const { return {}; }
void Backend::setQueueView(int, int) {}
QString Backend::devRowState(int) const { return {}; }
QVariantList Backend::queueMarkedRows() const { return {}; }
QString Backend::rowDisplayName(int) const { return {}; }
int Backend::queueCurrent() const { return -1; }
void Backend::setQueueCurrent(int) {}
void Backend::moveQueueCurrent(int, bool) {}
void Backend::toggleCheckedSelection() {}
bool Backend::rowChecked(int) const { return false; }
void Backend::toggleCurrent() {}
void Backend::setCheckedRange(int, int, bool) {}
void Backend::markQueueRangeAdd(int, int) {}
int Backend::selectionCountFor(int) const { return 0; }
QVariantMap Backend::rowDetails(int) const { return {}; }
void Backend::pushUndoForView() {}
void Backend::beginGesture() {}
void Backend::endGesture() {}
void Backend::cancelGesture() {}
void Backend::beginRowEdit() {}
void Backend::cancelRowEdit() {}
void Backend::restoreSnapshot(const std::vector<vadodo::QueueRow>&, const QList<int>&) {}
void Backend::pushUndo() {}
void Backend::undo() {}
void Backend::redo() {}
bool Backend::canUndo() const { return false; }
bool Backend::canRedo() const { return false; }
void Backend::setRowDestination(int, const QString&) {}
void Backend::clearRowDestination(int) {}
void Backend::markAllCollisions() {}
int Backend::nextCollisionRow(int) const { return -1; }
int Backend::collisionRowCount() const { return 0; }
QString Backend::rowReportDir(int) const { return {}; }
void Backend::setRowReportDir(int, const QString&) {}
void Backend::clearRowReportDir(int) {}
QString Backend::fileNameFor(const QString&) const { return {}; }
QString Backend::rowDestination(int) const { return {}; }
bool Backend::outputTaken(int, const QString&) const { return false; }
QString Backend::destDescribe(int) const { return {}; }
