// The conversion history as a list model for the QML layer. It holds the records and the
// filtered order itself.
#pragma once

#include <QAbstractListModel>
#include <QList>

class ConversionsModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ConversionsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Replaces the marked rows.
    void setMarks(const QList<int>& marks);
    const QList<int>& marks() const { return marks_; }

private:
    QList<int> marks_;
};
