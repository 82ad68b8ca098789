// The session library as a list model for the QML layer: one row per session of the library
// view. The rows are set whole by the view's rebuild; the queue marks are read from Backend's
// queue at every request.
#pragma once

#include <QAbstractListModel>

#include <vector>

#include "session_scan.h"

class Backend;

class LibraryModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        NameRole = Qt::UserRole + 1,  // 257
        PathRole,
        FolderNameRole,
        FolderPathRole,
        IsPrimaryRole,
        IsHiddenRole,
        IsBackupRole,
        InQueueRole,     // 264
        QueueCountRole,  // 265
        GroupPathRole,
        GroupNameRole,
        ExtRole,
        AmbiguousRole,
        HeaderKeyRole,
        HeaderNameRole,
        FolderLabelRole,  // 272
    };

    explicit LibraryModel(Backend* backend, QObject* parent = nullptr);
    ~LibraryModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The entry of a row; null outside the rows.
    const vadodo::SessionEntry* at(int row) const;
    const std::vector<vadodo::SessionEntry>& rows() const { return rows_; }
    // Replaces the rows inside one model reset, also when they are unchanged.
    void set(std::vector<vadodo::SessionEntry> rows);

    // Re-reports the queue marks of every row after the queue changed.
    void refreshQueueMarks();

private:
    Backend* backend_;
    std::vector<vadodo::SessionEntry> rows_;
};
