// Removing rows, moving, copies, sorting and renaming: forwards to the queue's editing.
#include "backend/backend.h"

#include "editing/queue_editing.h"

// Passes each edit of the queue's rows straight to the editing object, which holds the rules for
// removing, moving, copying, sorting and renaming. Nothing is checked or changed on the way, so a
// wrong row number reaches editing_ as given. The pointer must be set before the first call.
void Backend::removeRow(int i) { editing_->removeRow(i); }
void Backend::removeCurrent() { editing_->removeCurrent(); }
void Backend::removeRowOrMarked(int row) { editing_->removeRowOrMarked(row); }
void Backend::removeRowKeyboard(int row) { editing_->removeRowKeyboard(row); }
void Backend::clearQueue() { editing_->clearQueue(); }
void Backend::removeDuplicates() { editing_->removeDuplicates(); }
void Backend::removeOneRow(int row) { editing_->removeOneRow(row); }
void Backend::moveRow(int from, int to) { editing_->moveRow(from, to); }
void Backend::duplicateRow(int i) { editing_->duplicateRow(i); }
void Backend::duplicateRowN(int i, int count, const QString& base, const QString& dest) {
    editing_->duplicateRowN(i, count, base, dest);
}
QVariantList Backend::duplicatePlan(const QVariantList& sources, const QStringList& names,
                                    const QStringList& dests) {
    // Sources, names and dests go on as three separate lists, and their lengths are not compared
    // here.
    return editing_->duplicatePlan(sources, names, dests);
}
void Backend::sortQueue(int key, bool descending) { editing_->sortQueue(key, descending); }
void Backend::setRowName(int i, const QString& name) { editing_->setRowName(i, name); }
void Backend::requestRename(int row) { editing_->requestRename(row); }
