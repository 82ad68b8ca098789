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

// A folder typed or chosen by the user, as the queue keeps it; empty for blank text.
std::string kept_folder(const QString& dir) {
    return QDir::fromNativeSeparators(dir.trimmed()).toStdString();
}

// The first `units` UTF-16 units of the text, one less when the cut would split a pair.
QString cut_units(const QString& text, int units) {
    if (text.size() <= units) return text;
    // A high surrogate as the last unit kept would lose its other half and not survive the
    // conversion to UTF-8. With a limit of 100 and a pair at units 100 and 101, the text is cut to
    // 99.
    if (units > 0 && text.at(units - 1).isHighSurrogate()) --units;
    return text.left(units);
}

// Goes through QString so that letters beyond ASCII are folded too.
std::string lowered_text(const std::string& utf8) {
    return QString::fromStdString(utf8).toLower().toStdString();
}

}  // namespace

// ---- Removing ----

void QueueEditing::removeOneRow(int k) {
    queue_->removeRows({k});
    // Marks below the removed row keep their number, those after it move up by one and its own is
    // dropped: with marks 1, 3, 5 and k = 3 the result is 1, 4. Takes no undo step and no lock, so
    // the callers see to both.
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


// Leaves marks_ and current_ untouched; the callers reset them, since the old numbers no longer
// fit once rows are gone.
void QueueEditing::removeRowsFromEnd(const QList<int>& rows) {
    queue_->removeRows(std::vector<int>(rows.begin(), rows.end()));
}

void QueueEditing::removeRow(int i) {
    if (lock_->queueLocked() || i < 0 || i >= rowCount()) return;
    undo_->push();
    SessionQueue::Batch batch(*queue_);
    removeOneRow(i);
    queuedMarksMoved();
}

void QueueEditing::removeCurrent() {
    SessionQueue::Batch batch(*queue_);
    // removeRow sets current_ to -1 when it takes this row, so the number is kept here to choose
    // the successor.
    const int was = current_;
    if (was >= 0 && was < rowCount()) {
        removeRow(was);
        const int n = rowCount();
        // The row that moved into the gap becomes current, or the new last one: removing row 4 of
        // 5 leaves 4 rows and makes row 3 current. An emptied queue has no current row.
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
    // The set gives the rows in ascending order without repeats, whatever order they were marked
    // in. Marked rows that the filter hides are left in the queue, though their marks are cleared
    // with the rest.
    std::set<int> chosen;
    for (int m : marks_)
        if (m >= 0 && m < rowCount() && (filter_.isEmpty() || rowHolds(m, filter_)))
            chosen.insert(m);
    // Returns before the push, so an action that removes nothing leaves no undo step.
    if (chosen.empty()) return;
    const QList<int> rows(chosen.begin(), chosen.end());
    undo_->push();
    SessionQueue::Batch batch(*queue_);
    removeRowsFromEnd(rows);
    marks_.clear();
    current_ = -1;
    queuedMarksMoved();
}

void QueueEditing::removeRowKeyboard(int row) {
    SessionQueue::Batch batch(*queue_);
    // While a filter is set, the key acts only on a marked row or one that holds the text, and no
    // neighbour is marked afterwards, since the next row by number may be hidden.
    if (!filter_.isEmpty()) {
        if (marked(row) || (row >= 0 && row < rowCount() && rowHolds(row, filter_)))
            removeRowOrMarked(row);
        return;
    }
    removeRowOrMarked(row);
    const int n = rowCount();
    if (n == 0 || row < 0) return;
    // The mark follows to the row now at the same place, so repeated presses walk down the queue;
    // past the end it settles on the last row.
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
    SessionQueue::Batch batch(*queue_);
    queue_->clearRows();
    current_ = -1;
    queuedMarksMoved();
    // Also with nothing to clear: the marks went.
    queue_->announce();
}

void QueueEditing::removeDuplicates() {
    if (lock_->queueLocked()) return;
    std::set<std::string> outputs;
    QList<int> dropped;
    for (int i = 0; i < rowCount(); ++i) {
        const vadodo::QueueRow& r = queue_->queue().rows[std::size_t(i)];
        // Unticked and provisional rows neither count as duplicates nor claim an output for later
        // rows to clash with.
        if (!r.checked || r.provisional) continue;
        const std::string out = lower(queue_->queue().resolve_out(std::size_t(i)));
        if (out.empty()) continue;
        // insert reports false when the output is already there, so the first row writing to it
        // stays and later ones go. Outputs at rows 0, 2 and 5 that differ only in case drop 2 and
        // 5.
        if (!outputs.insert(out).second) dropped << i;
    }
    if (dropped.isEmpty()) return;
    undo_->push();
    SessionQueue::Batch batch(*queue_);
    if (dropped.size() > 1) queue_->beginBulk();
    removeRowsFromEnd(dropped);
    queue_->endBulk();
    marks_.clear();
    current_ = -1;
    queuedMarksMoved();
}

// ---- Moving ----

void QueueEditing::moveRow(int from, int to) {
    if (lock_->queueLocked() || from < 0 || to < 0 || from == to || std::max(from, to) >= rowCount())
        return;
    undo_->push();
    // Gives a row's number after the move. From 1 to 3, row 1 becomes 3, rows 2 and 3 become 1 and
    // 2, and the others stay. Marks and the current row go through it after the push, so the undo
    // step holds the old numbers.
    auto remap = [from, to](int i) {
        if (i == from) return to;
        if (from < to && i > from && i <= to) return i - 1;
        if (from > to && i >= to && i < from) return i + 1;
        return i;
    };
    for (int& m : marks_) m = remap(m);
    if (current_ != -1) current_ = remap(current_);
    SessionQueue::Batch batch(*queue_);
    queue_->moveRow(from, to);
    queuedMarksMoved();
}

// ---- Copies ----

void QueueEditing::duplicateRow(int i) { duplicateRowN(i, 1, QString(), QString()); }

void QueueEditing::duplicateRowN(int i, int count, const QString& base, const QString& dest) {
    if (lock_->queueLocked() || i < 0 || i >= rowCount() || count < 1) return;
    undo_->push();
    const QString typed = base.trimmed();
    // Read before the first insertion, so each copy is numbered from the same name.
    const std::string name = typed.isEmpty() ? queue_->queue().project_name(std::size_t(i)) : typed.toStdString();
    // At most 50 copies are made. Numbering starts at 2, the source counting as the first: a count
    // of 3 on "Song" gives "Song 2", "Song 3" and "Song 4". A single copy gets no number, and no
    // name when none was typed.
    const int copies = count == 1 ? 1 : std::min(count, 50);
    SessionQueue::Batch batch(*queue_);
    for (int k = 0; k < copies; ++k) {
        SessionQueue::Copy copy;
        if (count > 1)
            copy.name = name + " " + std::to_string(k + 2);
        else if (!typed.isEmpty())
            copy.name = name;
        copy.dest = kept_folder(dest);
        queue_->insertCopy(i, i + 1, copy);
    }
    for (int r = i + 1; r <= i + copies; ++r) queue_->wantCheck(r);
    marks_.clear();
    queue_->showMarks({});
    queuedMarksMoved();
    emit rowUpdated(i);
}

QVariantList QueueEditing::duplicatePlan(const QVariantList& sources, const QStringList& names,
                                    const QStringList& dests) {
    if (lock_->queueLocked() || sources.isEmpty() || names.size() != sources.size() || dests.size() != sources.size())
        return {};
    const bool was_held = undo_->held();
    undo_->push();
    // The push may record nothing, so this is noted to avoid dropping an older step below when no
    // copy gets made.
    const bool took_step = undo_->lastPushRecorded();
    undo_->setHeld(true);

    SessionQueue::Batch batch(*queue_);
    QVariantList made;
    int copies = 0;
    bool has_previous = false;
    int previous_source = -1, previous_copy = -1;
    for (int k = 0; k < int(sources.size()); ++k) {
        bool ok = false;
        const int source = sources[k].toInt(&ok);
        // Sources are row numbers from before the plan and must ascend: each copy made so far has
        // pushed the later rows down by one. For sources 0 and 2, the first copy goes to 1, row 2
        // is then at 3, and its copy goes to 4.
        const int from = source + copies;
        if (!ok || source < 0 || from >= rowCount()) continue;
        const bool new_source = !has_previous || source != previous_source;
        // Another copy of the same source goes after the previous copy, which keeps them in the
        // plan's order.
        int at = new_source ? from + 1 : previous_copy + 1;
        at = std::min(at, rowCount());
        at = queue_->insertCopy(from, at, {names[k].trimmed().toStdString(), kept_folder(dests[k]), true});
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
    queue_->showMarks({});
    queuedMarksMoved();
    queue_->save();
    return made;
}

// ---- Sorting ----

void QueueEditing::sortQueue(int key, bool descending) {
    const int n = rowCount();
    if (lock_->queueLocked() || n < 2) return;
    undo_->push();

    // The keys, once per row: a text in natural order or a number.
    const bool numeric = key == 1 || key == 4;
    // Only the vector the key needs is filled; the other stays empty and must not be indexed.
    std::vector<std::string> texts(numeric ? 0 : static_cast<std::size_t>(n));
    std::vector<long long> numbers(numeric ? static_cast<std::size_t>(n) : 0);
    for (int i = 0; i < n; ++i) {
        const vadodo::QueueRow& r = queue_->queue().rows[std::size_t(i)];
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
            // The library's scan is asked first, which spares a disk read. A file that cannot be
            // read either way gets time 0.
            if (!scanned && !vadodo::file_stat(r.path, size, t)) t = 0;
            numbers[std::size_t(i)] = t;
            break;
        }
        default:
            texts[std::size_t(i)] = lowered_text(queue_->queue().project_name(std::size_t(i)));
        }
    }
    // order[new place] = old row: sizes 30, 10, 20 ascending give 1, 2, 0.
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) order[std::size_t(i)] = i;
    // A row goes ahead of another only when its key is strictly smaller (larger descending);
    // equal keys keep their order both ways.
    auto ahead = [&](int a, int b) {
        // Swapping the operands keeps the comparison strict. Negating the result instead would
        // call equal keys ahead of each other, which std::stable_sort does not allow.
        if (descending) std::swap(a, b);
        if (numeric) return numbers[std::size_t(a)] < numbers[std::size_t(b)];
        return vadodo::natural_less(texts[std::size_t(a)], texts[std::size_t(b)]);
    };
    std::stable_sort(order.begin(), order.end(), ahead);

    SessionQueue::Batch batch(*queue_);
    queue_->reorderRows(order);
    marks_.clear();
    current_ = -1;
    queue_->showMarks({}, true);
    queuedMarksMoved();
    queue_->save();
}

// ---- Renaming ----

void QueueEditing::setRowName(int i, const QString& name) {
    if (i < 0 || i >= rowCount()) return;
    undo_->push();
    const std::string typed = cut_units(name.trimmed(), 100).toStdString();
    // A name equal to the session's own is stored as empty, as blank text is, so the row counts as
    // not renamed.
    queue_->setRowName(i, typed == queue_->queue().rows[std::size_t(i)].stem ? std::string() : typed);
    emit rowUpdated(i);
}

void QueueEditing::requestRename(int row) {
    if (row >= 0 && row < rowCount()) emit renameRequested(row);
}
