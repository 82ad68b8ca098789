/*
 * Serves the library's session entries to Qt views as a flat list, one role per property. Plain
 * properties come from the stored entry, while queue counts, ambiguity and folder places are asked
 * of the source at each read. Because those answers are not stored, a queue change needs only a
 * change signal, whereas new rows need a whole model reset. The source is held as a plain pointer
 * and not owned, so it must outlive every read.
 */
#include "library/library_model.h"

#include "common/text_helpers.h"
#include "library/library_state.h"

namespace {

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

LibraryModel::LibraryModel(Source* source, QObject* parent)
    : QAbstractListModel(parent), source_(source) {}

LibraryModel::~LibraryModel() = default;

// A list has no children: a row asked as a parent holds no rows.
int LibraryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

// The pointer leads into rows_, so it must not be kept past the next set().
const vadodo::SessionEntry* LibraryModel::at(int row) const {
    if (row < 0 || row >= int(rows_.size())) return nullptr;
    return &rows_[std::size_t(row)];
}

QVariant LibraryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.model() != this || index.column() < 0) return {};
    const vadodo::SessionEntry* e = at(index.row());
    // The bounds rely on NameRole being the first role and FolderLabelRole the last. A role added
    // after FolderLabelRole returns nothing until this check is moved.
    if (!e || role < NameRole || role > FolderLabelRole) return {};
    switch (role) {
    case NameRole: return q(e->stem);
    case PathRole: return q(e->path);
    case FolderNameRole: return q(e->folder);
    case FolderPathRole: return q(e->dir);
    case IsPrimaryRole: return e->stem_matches_folder;
    case IsHiddenRole: return e->hidden;
    case IsBackupRole: return e->is_backup;
    case InQueueRole: return source_->libraryPathQueueCount(e->path) > 0;
    case QueueCountRole: return source_->libraryPathQueueCount(e->path);
    // Groups by project_dir_of, as ensureLibGeometry() does; the two have to agree for the
    // computed row tops to match the drawn folders.
    case GroupPathRole: return q(vadodo::project_dir_of(e->dir));
    case GroupNameRole: return q(vadodo::path_file(vadodo::project_dir_of(e->dir)));
    case ExtRole: return q(session_extension(e->path));
    case AmbiguousRole: return source_->libraryStemAmbiguous(lower(e->stem));
    case HeaderKeyRole: return q(source_->folderPlace(vadodo::project_dir_of(e->dir)).header);
    case HeaderNameRole:
        return q(vadodo::path_file(source_->folderPlace(vadodo::project_dir_of(e->dir)).header));
    case FolderLabelRole: return q(source_->folderPlace(vadodo::project_dir_of(e->dir)).label);
    default: return {};
    }
}

QHash<int, QByteArray> LibraryModel::roleNames() const {
    return {
        {NameRole, "name"},
        {PathRole, "path"},
        {FolderNameRole, "folderName"},
        {FolderPathRole, "folderPath"},
        {IsPrimaryRole, "isPrimary"},
        {IsHiddenRole, "isHidden"},
        {IsBackupRole, "isBackup"},
        {InQueueRole, "inQueue"},
        {QueueCountRole, "queueCount"},
        {GroupPathRole, "groupPath"},
        {GroupNameRole, "groupName"},
        {ExtRole, "ext"},
        {AmbiguousRole, "ambiguous"},
        {HeaderKeyRole, "headerKey"},
        {HeaderNameRole, "headerName"},
        {FolderLabelRole, "folderLabel"},
    };
}

void LibraryModel::set(std::vector<vadodo::SessionEntry> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void LibraryModel::refreshQueueMarks() {
    // Without rows, index(0) would be invalid and the signal would carry no real range.
    if (rows_.empty()) return;
    emit dataChanged(index(0), index(int(rows_.size()) - 1), {InQueueRole, QueueCountRole});
}
