/*
 * Serves the queue's rows to a view straight from the Source, keeping no copy, so a change to the
 * rows becomes visible only when a signal is sent from here. data() takes some values from the row
 * itself, some from the queue and the rest from the Source. Verdict changes go out at once or,
 * while held_ is above zero, gather into a single range of rows that showHeldRows announces later.
 * A reset or a move announces that range first, since its row numbers belong to the order before
 * it.
 */
#include "queue/queue_model.h"

#include <QDir>

#include <algorithm>
#include <utility>

#include "common/seeded_report.h"
#include "queue.h"

QueueModel::QueueModel(Source* source, QObject* parent)
    : QAbstractListModel(parent), source_(source) {}

QueueModel::~QueueModel() = default;

// A flat list: a valid parent has no rows.
int QueueModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return static_cast<int>(source_->queue().rows.size());
}

QVariant QueueModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.model() != this || index.column() != 0) return {};
    const int i = index.row();
    // The role bounds rely on NameRole being the lowest and PendingRole the highest; a role added
    // outside them yields an empty value.
    if (i < 0 || i >= rowCount() || role < NameRole || role > PendingRole) return {};
    const vadodo::Queue& queue = source_->queue();
    const vadodo::QueueRow& row = queue.rows[static_cast<std::size_t>(i)];
    const auto text = [](const std::string& s) { return QString::fromStdString(s); };
    switch (role) {
    case NameRole: return text(row.stem);
    case DisplayNameRole: return text(queue.project_name(std::uint64_t(i)));
    case PathRole: return text(row.path);
    case CheckedRole: return row.checked;
    case StateRole: return row.state;
    case StateTextRole: return source_->stateText(i);
    case NoteRole: return text(row.note);
    case DestRole: return QDir::toNativeSeparators(text(queue.resolve_dir(std::uint64_t(i))));
    case DestIsDefaultRole: return row.dest_override.empty();
    case OverriddenRole: return !row.dest_override.empty();
    case RenamedRole: return !row.name_override.empty();
    case BytesTextRole: return source_->mediaBytesTextOf(row.path);
    case CollidesRole: return source_->rowCollides(i);
    case TracksRole: {
        const SeededReport& r = source_->seeded(row.path);
        // Zero also stands for no report; HasReportRole tells the two apart.
        return r.hasReport ? r.tracks : 0;
    }
    case FxTextRole: {
        const SeededReport& r = source_->seeded(row.path);
        return r.hasReport ? countPlugins(r.plugins, r.withSettings) : QString();
    }
    case HasReportRole: return source_->seeded(row.path).hasReport;
    case SharedWithRole: return source_->sharedCount(i);
    case OverrideCountRole: return static_cast<int>(row.overrides.size());
    case OverridesTextRole: return source_->overridesText(i);
    case MarkedRole: return source_->queueMarked(i);
    case PendingRole: return row.provisional;
    }
    return {};
}

QHash<int, QByteArray> QueueModel::roleNames() const {
    return {
        {NameRole, "name"},
        {DisplayNameRole, "displayName"},
        {PathRole, "path"},
        {CheckedRole, "checked"},
        {StateRole, "state"},
        {StateTextRole, "stateText"},
        {NoteRole, "note"},
        {DestRole, "dest"},
        {DestIsDefaultRole, "destIsDefault"},
        {OverriddenRole, "overridden"},
        {RenamedRole, "renamed"},
        {BytesTextRole, "bytesText"},
        {CollidesRole, "collides"},
        {TracksRole, "tracks"},
        {FxTextRole, "fxText"},
        {HasReportRole, "hasReport"},
        {SharedWithRole, "sharedWith"},
        {OverrideCountRole, "overrideCount"},
        {OverridesTextRole, "overridesText"},
        {MarkedRole, "marked"},
        {PendingRole, "pending"},
    };
}

void QueueModel::verdictChanged(int row) {
    if (row < 0 || row >= rowCount()) return;
    // The range only widens: rows 7, 3 and 5 leave 3..7, so unchanged rows between are announced
    // too.
    if (held_ > 0) {
        heldFirst_ = heldFirst_ < 0 ? row : std::min(heldFirst_, row);
        heldLast_ = std::max(heldLast_, row);
        return;
    }
    const QModelIndex i = index(row);
    emit dataChanged(i, i, {});
}

void QueueModel::showHeldRows() {
    // Both ends are cleared before the signal, so a change reported during it starts a new range.
    // The last row is cut to the present count: 3..7 with 5 rows left gives 3..4, and with 2 left
    // nothing is sent.
    const int first = std::exchange(heldFirst_, -1), last = std::min(std::exchange(heldLast_, -1), rowCount() - 1);
    if (first < 0 || first > last) return;
    emit dataChanged(index(first), index(last), {});
}

void QueueModel::resetAll() {
    showHeldRows();
    beginResetModel();
    endResetModel();
}

void QueueModel::allRowsChanged() {
    const int n = rowCount();
    if (n == 0) return;
    emit dataChanged(index(0), index(n - 1), {});
}

void QueueModel::runChanged_() {
    const int n = rowCount();
    if (n == 0) return;
    // Only these roles are read again; a state or note change needs verdictChanged or
    // allRowsChanged.
    emit dataChanged(index(0), index(n - 1),
                     {CheckedRole, SharedWithRole, BytesTextRole, DestRole, DestIsDefaultRole,
                      OverriddenRole, RenamedRole, DisplayNameRole, CollidesRole});
}

void QueueModel::marksChanged_() {
    const int n = rowCount();
    if (n == 0) return;
    emit dataChanged(index(0), index(n - 1), {MarkedRole});
}

bool QueueModel::rowMoved_(int from, int to) {
    const int n = rowCount();
    if (from < 0 || from >= n || to < 0 || to >= n) return false;
    showHeldRows();
    // Qt counts the target as the row to insert before, in the old order: 2 to 4 passes 5, 4 to 2
    // passes 2. With from equal to to, Qt refuses and the result is false.
    if (!beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to))
        return false;
    // The rows must change between begin and end, so that persistent indexes follow them.
    source_->moveQueueRow(from, to);
    endMoveRows();
    return true;
}
