// The queue as a list model for the QML layer. It holds no rows of its own: every value is
// read from Backend's queue when the view asks.
#pragma once

#include <QAbstractListModel>

class Backend;

class QueueModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit QueueModel(Backend* backend, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Every role of one row changed.
    void rowChanged(int row);
    // The rows changed as a whole.
    void resetAll();
    // Around the removal of one row from Backend's queue.
    void beginRemoveRow(int row) { beginRemoveRows(QModelIndex(), row, row); }
    void endRemoveRow() { endRemoveRows(); }
    // The roles that depend on the whole queue changed for every row (ticks, sharing, sizes,
    // destinations, names, collisions); the marks changed for every row.
    void runChanged_();
    void marksChanged_();

    // Backend announces the rows it inserts and removes itself.
    friend class Backend;

private:
    Backend* backend_;
};
