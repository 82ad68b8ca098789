/*
 * Stores the Backend pointer and answers every list query with an empty result: no rows, an
 * invalid QVariant and no role names.
 */
#include "models/library_model.h"

LibraryModel::LibraryModel(Backend* backend, QObject* parent)
    : QAbstractListModel(parent), backend_(backend) {}

int LibraryModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return 0;
}

QVariant LibraryModel::data(const QModelIndex&, int) const { return {}; }

QHash<int, QByteArray> LibraryModel::roleNames() const { return {}; }

void LibraryModel::refreshQueueMarks() {}
