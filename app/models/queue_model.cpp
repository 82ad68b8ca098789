/*
 * Turns queue changes into model signals for one row, for a set of roles across all rows, or for a
 * full reset. rowCount() bounds the dataChanged signals, so none goes out for a row it does not
 * count.
 */
#include "models/queue_model.h"

QueueModel::QueueModel(Backend* backend, QObject* parent)
    : QAbstractListModel(parent), backend_(backend) {}

int QueueModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return 0;
}

QVariant QueueModel::data(const QModelIndex&, int) const { return {}; }

QHash<int, QByteArray> QueueModel::roleNames() const { return {}; }

void QueueModel::rowChanged(int row) {
    if (row < 0 || row >= rowCount()) return;
    const QModelIndex i = index(row);
    emit dataChanged(i, i);
}

void QueueModel::resetAll() {
    beginResetModel();
    endResetModel();
}

void QueueModel::runChanged_() {
    const int n = rowCount();
    // With n = 0 the last index would be index(-1), which is invalid.
    if (n == 0) return;
    // checked, sharedWith, bytesText, dest, destIsDefault, overridden, renamed, displayName,
    // collides
    emit dataChanged(index(0), index(n - 1), {260, 273, 268, 264, 265, 266, 267, 258, 269});
}

void QueueModel::marksChanged_() {
    const int n = rowCount();
    if (n == 0) return;
    emit dataChanged(index(0), index(n - 1), {276});
}
