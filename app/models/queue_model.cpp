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
