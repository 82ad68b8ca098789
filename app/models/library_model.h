// The session library as a list model for the QML layer; it reads Backend's library view.
#pragma once

#include <QAbstractListModel>

class Backend;

class LibraryModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit LibraryModel(Backend* backend, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Re-reports the queue marks of every row after the queue changed.
    void refreshQueueMarks();

private:
    Backend* backend_;
};
