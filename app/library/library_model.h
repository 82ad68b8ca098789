// The session library as a list model for the QML layer: one row per session of the library
// view. The rows are set whole by the view's rebuild; the queue marks and the folder places are
// read from its source at every request.
#pragma once

#include <QAbstractListModel>

#include <vector>

#include "library/library_view.h"
#include "session_scan.h"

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

    // What the model reads beside its rows.
    class Source {
    public:
        // How many queued rows hold the session (UTF-8 path).
        virtual int libraryPathQueueCount(const std::string& path) const = 0;
        // Whether more than one listed session has this (ASCII-lower-cased) file stem.
        virtual bool libraryStemAmbiguous(const std::string& loweredStem) const = 0;
        // Where a folder (UTF-8 path) sits below the library root.
        virtual const LibraryFolderPlace& folderPlace(const std::string& path) const = 0;

    protected:
        ~Source() = default;
    };

    explicit LibraryModel(Source* source, QObject* parent = nullptr);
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
    Source* source_;
    std::vector<vadodo::SessionEntry> rows_;
};
