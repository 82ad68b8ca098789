/*
 * Keeps the marks it is given, replacing the earlier ones whole, and answers every list query with
 * no rows, values or role names.
 */
#include "models/conversions_model.h"

ConversionsModel::ConversionsModel(QObject* parent) : QAbstractListModel(parent) {}

int ConversionsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return 0;
}

QVariant ConversionsModel::data(const QModelIndex&, int) const { return {}; }

QHash<int, QByteArray> ConversionsModel::roleNames() const { return {}; }

void ConversionsModel::setMarks(const QList<int>& marks) { marks_ = marks; }
