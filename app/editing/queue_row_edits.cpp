// Removing rows (one, the marked ones, the current one, by keyboard, all, the duplicates),
// moving, copies (plain, numbered and by plan), sorting and renaming.
#include "editing/queue_editing.h"

#include <QDir>

#include <algorithm>
#include <set>
#include <vector>

#include "common/text_helpers.h"
#include "platform.h"
#include "queue.h"

namespace {

// A row's identity for sorting: its session, its rename and its destination.
std::string row_identity(const vadodo::QueueRow& r) {
    return r.path + '\x1f' + r.name_override + '\x1f' + r.dest_override;
}

// A folder typed or chosen by the user, as the queue keeps it; empty for blank text.
std::string kept_folder(const QString& dir) {
    return QDir::fromNativeSeparators(dir.trimmed()).toStdString();
}

// The first `units` UTF-16 units of the text, one less when the cut would split a pair.
QString cut_units(const QString& text, int units) {
    if (text.size() <= units) return text;
    if (units > 0 && text.at(units - 1).isHighSurrogate()) --units;
    return text.left(units);
}

std::string lowered_text(const std::string& utf8) {
    return QString::fromStdString(utf8).toLower().toStdString();
}

}  // namespace

// ---- Removing ----

void QueueEditing::removeOneRow(int k) {
    queue_->model().beginRemove(k, k);
    queue_->doc().remove_at(std::size_t(k));
    queue_->model().endRemove();
    QList<int> marks;
    for (int m : marks_) {
        if (m == k) continue;
        marks << (m > k ? m - 1 : m);
    }
    marks_ = marks;
    if (current_ == k)
        current_ = -1;
    else if (current_ > k)
        --current_;
}


void QueueEditing::removeRowsFromEnd(const QList<int>& rows) {
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        queue_->model().beginRemove(*it, *it);
        queue_->doc().remove_at(std::size_t(*it));
        queue_->model().endRemove();
    }
}

void QueueEditing::removeRow(int i) {
    if (lock_->queueLocked() || i < 0 || i >= rowCount()) return;
    undo_->push();
    removeOneRow(i);
    tellReindexed();
    queue_->bumpQueueRev();
    queue_->model().runChanged_();
    queuedMarksMoved();
    queue_->announce();
}

void QueueEditing::removeCurrent() {
    const int was = current_;
    if (was >= 0 && was < rowCount()) {
        removeRow(was);
        const int n = rowCount();
        current_ = n == 0 ? -1 : std::min(was, n - 1);
    }
    queue_->announce();
}

void QueueEditing::removeRowOrMarked(int row) {
    if (lock_->queueLocked()) return;
    if (!marked(row)) {
        removeRow(row);
        return;
    }
    std::set<int> chosen;
    for (int m : marks_)
        if (m >= 0 && m < rowCount() && (filter_.isEmpty() || rowHolds(m, filter_)))
            chosen.insert(m);
    if (chosen.empty()) return;
    const QList<int> rows(chosen.begin(), chosen.end());
    undo_->push();
    removeRowsFromEnd(rows);
    tellReindexed();
    marks_.clear();
    queue_->bumpQueueRev();
    current_ = -1;
    queue_->model().runChanged_();
    queuedMarksMoved();
    queue_->announce();
}

void QueueEditing::removeRowKeyboard(int row) {
    if (!filter_.isEmpty()) {
        if (marked(row) || (row >= 0 && row < rowCount() && rowHolds(row, filter_)))
            removeRowOrMarked(row);
        return;
    }
    removeRowOrMarked(row);
    const int n = rowCount();
    if (n == 0 || row < 0) return;
    const int next = std::min(row, n - 1);
    clearMarks();
    setMarked(next, true);
    if (current_ != next) {
        current_ = next;
        queue_->announce();
    }
}

void QueueEditing::clearQueue() {
    if (lock_->queueLocked()) return;
    // The marks go first, so an undo brings the rows back unmarked.
    marks_.clear();
    undo_->push();
    const int n = rowCount();
    if (n > 0) {
        queue_->model().beginRemove(0, n - 1);
        queue_->doc().rows.clear();
        queue_->model().endRemove();
    }
    tellReindexed();
    current_ = -1;
    queue_->bumpQueueRev();
    queuedMarksMoved();
    queue_->announce();
}

void QueueEditing::removeDuplicates() {
    if (lock_->queueLocked()) return;
    std::set<std::string> outputs;
    QList<int> dropped;
    for (int i = 0; i < rowCount(); ++i) {
        const vadodo::QueueRow& r = queue_->doc().rows[std::size_t(i)];
        if (!r.checked || r.provisional) continue;
        const std::string out = lower(queue_->doc().resolve_out(std::size_t(i)));
        if (out.empty()) continue;
        if (!outputs.insert(out).second) dropped << i;
    }
    if (dropped.isEmpty()) return;
    undo_->push();
    if (dropped.size() > 1) queue_->beginBulk();
    removeRowsFromEnd(dropped);
    queue_->endBulk();
    marks_.clear();
    current_ = -1;
    tellReindexed();
    queue_->bumpQueueRev();
    queue_->model().runChanged_();
    queuedMarksMoved();
    queue_->announce();
}

// ---- Moving ----

void QueueEditing::moveRow(int from, int to) {
    if (lock_->queueLocked() || from < 0 || to < 0 || from == to || std::max(from, to) >= rowCount())
        return;
    undo_->push();
    auto remap = [from, to](int i) {
        if (i == from) return to;
        if (from < to && i > from && i <= to) return i - 1;
        if (from > to && i >= to && i < from) return i + 1;
        return i;
    };
    for (int& m : marks_) m = remap(m);
    if (current_ != -1) current_ = remap(current_);
    const bool moved = queue_->model().rowMoved_(from, to);
    // The waiting list is rebuilt once the row stands at its new index.
    tellReindexed();
    queue_->bumpQueueRev();
    queuedMarksMoved();
    if (moved) queue_->announce();
}

// ---- Copies ----

void QueueEditing::duplicateRow(int i) { duplicateRowN(i, 1, QString(), QString()); }

void QueueEditing::duplicateRowN(int i, int count, const QString& base, const QString& dest) {
    if (lock_->queueLocked() || i < 0 || i >= rowCount() || count < 1) return;
    undo_->push();
    const QString typed = base.trimmed();
    const std::string name = typed.isEmpty() ? queue_->doc().project_name(std::size_t(i)) : typed.toStdString();
    const std::string folder = kept_folder(dest);
    const int copies = count == 1 ? 1 : std::min(count, 50);
    for (int k = 0; k < copies; ++k) {
        queue_->model().beginInsert(i + 1, i + 1);
        queue_->doc().duplicate_row(std::size_t(i));
        vadodo::QueueRow& copy = queue_->doc().rows[std::size_t(i) + 1];
        copy.serial = 0;  // a copy is a row of its own
        if (count > 1)
            copy.name_override = name + " " + std::to_string(k + 2);
        else if (!typed.isEmpty())
            copy.name_override = name;
        if (!folder.empty()) copy.dest_override = folder;
        queue_->model().endInsert();
    }
    for (int r = i + 1; r <= i + copies; ++r) queue_->wantCheck(r);
    marks_.clear();
    queue_->model().marksChanged_();
    queue_->bumpQueueRev();
    queuedMarksMoved();
    queue_->announce();
    emit rowUpdated(i);
}

QVariantList QueueEditing::duplicatePlan(const QVariantList& sources, const QStringList& names,
                                    const QStringList& dests) {
    if (lock_->queueLocked() || sources.isEmpty() || names.size() != sources.size() || dests.size() != sources.size())
        return {};
    const bool was_held = undo_->held();
    undo_->push();
    const bool took_step = undo_->lastPushRecorded();
    undo_->setHeld(true);

    QVariantList made;
    int copies = 0;
    bool has_previous = false;
    int previous_source = -1, previous_copy = -1;
    for (int k = 0; k < int(sources.size()); ++k) {
        bool ok = false;
        const int source = sources[k].toInt(&ok);
        const int from = source + copies;
        if (!ok || source < 0 || from >= rowCount()) continue;
        const bool new_source = !has_previous || source != previous_source;
        int at = new_source ? from + 1 : previous_copy + 1;
        at = std::min(at, rowCount());
        queue_->model().beginInsert(at, at);
        queue_->doc().insert_copy(std::size_t(from), std::size_t(at));
        vadodo::QueueRow& copy = queue_->doc().rows[std::size_t(at)];
        copy.serial = 0;  // a copy is a row of its own
        copy.provisional = true;
        copy.state = std::int32_t(vadodo::RowState::pending);
        const QString name = names[k].trimmed();
        if (!name.isEmpty()) copy.name_override = name.toStdString();
        const std::string folder = kept_folder(dests[k]);
        if (!folder.empty()) copy.dest_override = folder;
        queue_->model().endInsert();
        made << at;
        ++copies;
        has_previous = true;
        previous_source = source;
        previous_copy = at;
    }
    undo_->setHeld(was_held);

    if (copies == 0) {
        if (took_step) undo_->dropNewest();
        return {};
    }
    marks_.clear();
    queue_->model().marksChanged_();
    queue_->bumpQueueRev();
    queuedMarksMoved();
    queue_->save();
    queue_->announce();
    return made;
}

// ---- Sorting ----

void QueueEditing::sortQueue(int key, bool descending) {
    const int n = rowCount();
    if (lock_->queueLocked() || n < 2) return;
    undo_->push();
    std::vector<vadodo::QueueRow> sorted = queue_->doc().rows;

    // The keys, once per row: a text in natural order or a number.
    const bool numeric = key == 1 || key == 4;
    std::vector<std::string> texts(numeric ? 0 : static_cast<std::size_t>(n));
    std::vector<long long> numbers(numeric ? static_cast<std::size_t>(n) : 0);
    for (int i = 0; i < n; ++i) {
        const vadodo::QueueRow& r = queue_->doc().rows[std::size_t(i)];
        switch (key) {
        case 1:
            numbers[std::size_t(i)] = mediaBytesFor(r.path);
            break;
        case 2:
            texts[std::size_t(i)] =
                QDir::toNativeSeparators(QString::fromStdString(vadodo::path_dir(r.path))).toLower().toStdString();
            break;
        case 3:
            texts[std::size_t(i)] = rowDestination(i).toLower().toStdString();
            break;
        case 4: {
            long long t = 0, size = 0;
            const bool scanned = hooks_.scannedModTime && hooks_.scannedModTime(lower(r.path), t);
            if (!scanned && !vadodo::file_stat(r.path, size, t)) t = 0;
            numbers[std::size_t(i)] = t;
            break;
        }
        default:
            texts[std::size_t(i)] = lowered_text(queue_->doc().project_name(std::size_t(i)));
        }
    }
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) order[std::size_t(i)] = i;
    // A row goes ahead of another only when its key is strictly smaller (larger descending);
    // equal keys keep their order both ways.
    auto ahead = [&](int a, int b) {
        if (descending) std::swap(a, b);
        if (numeric) return numbers[std::size_t(a)] < numbers[std::size_t(b)];
        return vadodo::natural_less(texts[std::size_t(a)], texts[std::size_t(b)]);
    };
    std::stable_sort(order.begin(), order.end(), ahead);
    for (int p = 0; p < n; ++p) sorted[std::size_t(p)] = queue_->doc().rows[std::size_t(order[std::size_t(p)])];

    // The live rows follow with visible moves.
    for (int p = 0; p < n; ++p) {
        const std::string wanted = row_identity(sorted[std::size_t(p)]);
        if (row_identity(queue_->doc().rows[std::size_t(p)]) == wanted) continue;
        int q = p + 1;
        while (q < n && row_identity(queue_->doc().rows[std::size_t(q)]) != wanted) ++q;
        if (q < n) queue_->model().rowMoved_(q, p);
    }
    queue_->doc().rows = std::move(sorted);
    marks_.clear();
    current_ = -1;
    queue_->model().runChanged_();
    for (int r = 0; r < n; ++r) queue_->model().rowChanged(r);
    tellReindexed();
    queue_->bumpQueueRev();
    queuedMarksMoved();
    queue_->save();
    queue_->announce();
}

// ---- Renaming ----

void QueueEditing::setRowName(int i, const QString& name) {
    if (i < 0 || i >= rowCount()) return;
    undo_->push();
    vadodo::QueueRow& row = queue_->doc().rows[std::size_t(i)];
    const std::string typed = cut_units(name.trimmed(), 100).toStdString();
    if (typed.empty() || typed == row.stem)
        row.name_override.clear();
    else
        row.name_override = typed;
    queue_->bumpQueueRev();
    queue_->model().runChanged_();
    queue_->announce();
    emit rowUpdated(i);
}

void QueueEditing::requestRename(int row) {
    if (row >= 0 && row < rowCount()) emit renameRequested(row);
}
