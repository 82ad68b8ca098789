/*
 * Keeps the marks, the current row, the anchor and the find filter as state over the queue's rows,
 * and passes ticks on to the SessionQueue, which holds the rows themselves. Marks and the current
 * row are plain row indexes, so readers here usually check them against rowCount() before use. A
 * typical edit works out which rows it touches, pushes an undo step, changes the state and then
 * has the queue show the result. Tick changes are refused while the queue is locked; marking and
 * finding are not. The find and rename helpers at the end only read.
 */
#include "editing/queue_editing.h"

#include <algorithm>

#include "platform.h"
#include "queue.h"
#include "session_scan.h"

namespace {

// Works on its own copy, so marks_ keeps the order in which rows were marked.
QList<int> sorted(QList<int> rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

}  // namespace

QueueEditing::QueueEditing(SessionQueue* queue, const RunLock* lock, UndoHistory* undo, Hooks hooks,
                           Settings* settings, QObject* parent)
    : QObject(parent), queue_(queue), lock_(lock), undo_(undo), hooks_(std::move(hooks)), settings_(settings) {
    if (undo_)
        undo_->addPart([this](UndoSnapshot& s) {
            // Marks go into the same snapshot as the queue's part because an index only means
            // something against the rows of that moment.
            queue_->takeUndoPart(s);
            s.marks = marks_;
        });
}

void QueueEditing::queuedMarksMoved() const {
    if (hooks_.queuedMarksMoved) hooks_.queuedMarksMoved();
}

// ---- Ticks ----

bool QueueEditing::rowChecked(int row) const {
    return row >= 0 && row < rowCount() && queue_->queue().rows[std::size_t(row)].checked;
}

// Makes no checks of its own: the callers here test the lock first and drop indexes outside the
// queue.
void QueueEditing::setTicks(const QList<int>& rows, bool on) {
    undo_->push();
    queue_->setTicked(std::vector<int>(rows.begin(), rows.end()), on);
}

void QueueEditing::setChecked(int i, bool on) {
    if (lock_->queueLocked() || i < 0 || i >= rowCount()) return;
    setTicks({i}, on);
}

void QueueEditing::setAllChecked(bool on) {
    if (lock_->queueLocked()) return;
    undo_->push();
    queue_->setAllTicked(on);
}

void QueueEditing::setCheckedRange(int a, int b, bool on) {
    const int n = rowCount();
    if (lock_->queueLocked() || n == 0) return;
    QList<int> rows;
    // The ends may come in either order and are clamped: with 5 rows, a = 7 and b = 2 gives rows
    // 2, 3 and 4.
    for (int r = std::max(0, std::min(a, b)); r <= std::min(std::max(a, b), n - 1); ++r) rows << r;
    undo_->push();
    SessionQueue::Batch batch(*queue_);
    queue_->setTicked(std::vector<int>(rows.begin(), rows.end()), on);
    queuedMarksMoved();
}

// A tick on an unmarked row changes that row alone; on a marked row it carries to all the marks.
void QueueEditing::setCheckedRowOrMarked(int row, bool on) {
    if (lock_->queueLocked()) return;
    if (!marked(row)) {
        setChecked(row, on);
        return;
    }
    QList<int> rows;
    for (int m : marks_)
        if (m >= 0 && m < rowCount()) rows << m;
    setTicks(rows, on);
}

void QueueEditing::toggleCurrent() {
    if (lock_->queueLocked() || current_ < 0 || current_ >= rowCount()) return;
    setTicks({current_}, !queue_->queue().rows[std::size_t(current_)].checked);
}

void QueueEditing::toggleCheckedSelection() {
    if (lock_->queueLocked()) return;
    QList<int> rows;
    // Without marks the current row stands in; a current row of -1 is dropped by the range test in
    // the loop, leaving nothing to do.
    const QList<int> wanted = marks_.isEmpty() ? QList<int>{current_} : marks_;
    for (int r : wanted)
        if (r >= 0 && r < rowCount()) rows << r;
    if (rows.isEmpty()) return;
    // A mixed selection becomes fully ticked, and only a fully ticked one is unticked: on, off, on
    // turns all on, and the next call turns all off.
    const bool any_unticked = std::any_of(rows.begin(), rows.end(),
                                          [this](int r) { return !queue_->queue().rows[std::size_t(r)].checked; });
    setTicks(rows, any_unticked);
}

// ---- Marks ----

QVariantList QueueEditing::markedRows() const {
    QVariantList out;
    for (int r : sorted(marks_))
        if (r >= 0 && r < rowCount()) out << r;
    return out;
}

// Gives the lowest index, not the earliest mark: marks made in the order 7, 3, 5 give 3. No marks
// gives -1.
int QueueEditing::firstMarkedRow() const {
    int first = -1;
    for (int r : marks_)
        if (r >= 0 && (first < 0 || r < first)) first = r;
    return first;
}

// Decides which rows an edit begun on one row applies to: all the marks if that row is among them,
// else the row alone. An empty list means the row does not exist, and callers then stop before
// pushing an undo step.
QList<int> QueueEditing::selectionFor(int row) const {
    const int n = rowCount();
    if (row < 0 || row >= n) return {};
    if (!marked(row)) return {row};
    QList<int> out;
    for (int r : marks_)
        if (r >= 0 && r < n) out << r;
    return out;
}

void QueueEditing::setMarked(int row, bool on) {
    // A mark that would not change returns here, so it leaves no undo step and marks_ gets no
    // duplicate.
    if (row < 0 || row >= rowCount() || marked(row) == on) return;
    undo_->push();
    if (on)
        marks_ << row;
    else
        marks_.removeAll(row);
    queue_->showMarks({row});
}

// Every row whose mark differs from `before` is refreshed, then the marks as a whole.
void QueueEditing::refreshMarks(const QList<int>& before) {
    const int n = rowCount();
    std::vector<int> rows;
    // Only the difference counts: going from marks 1, 2, 3 to 2, 3, 4 refreshes rows 1 and 4.
    for (int r = 0; r < n; ++r)
        if (before.contains(r) != marks_.contains(r)) rows.push_back(r);
    queue_->showMarks(rows);
}

void QueueEditing::markRange(int a, int b) {
    QList<int> wanted;
    for (int r = std::max(0, std::min(a, b)); r <= std::min(std::max(a, b), rowCount() - 1); ++r)
        if (rowShown(r)) wanted << r;
    const QList<int> before = marks_;
    // `wanted` is built in ascending order, so the old marks must be sorted to compare; the same
    // set in another order adds no undo step.
    if (sorted(before) != wanted) undo_->push();
    marks_ = wanted;
    refreshMarks(before);
}

void QueueEditing::markRangeAdd(int a, int b) {
    QList<int> added;
    for (int r = std::max(0, std::min(a, b)); r <= std::min(std::max(a, b), rowCount() - 1); ++r)
        if (rowShown(r) && !marked(r)) added << r;
    if (added.isEmpty()) return;
    undo_->push();
    marks_ << added;
    queue_->showMarks(std::vector<int>(added.begin(), added.end()));
}

void QueueEditing::clearMarks() {
    // The anchor is dropped even when there are no marks to clear.
    anchor_ = -1;
    if (marks_.isEmpty()) return;
    undo_->push();
    const QList<int> before = marks_;
    marks_.clear();
    queue_->showMarks(std::vector<int>(before.begin(), before.end()));
}

void QueueEditing::markAll() {
    QList<int> wanted;
    for (int r = 0; r < rowCount(); ++r)
        if (rowShown(r)) wanted << r;
    // If the marks already match the shown rows, the anchor stays too.
    if (sorted(marks_) == wanted) return;
    undo_->push();
    anchor_ = -1;
    marks_ = wanted;
    queue_->showMarks({}, true);
}

// ---- The current row ----

void QueueEditing::setCurrent(int i) {
    const int n = rowCount();
    // Past the end means the last row, while a negative index or an empty queue means none: with 5
    // rows, 9 becomes 4 and -3 becomes -1.
    const int now = i >= 0 && n > 0 ? std::min(i, n - 1) : -1;
    if (now == current_) return;
    current_ = now;
    queue_->announce();
}

void QueueEditing::moveCurrent(int delta, bool extend) {
    const int n = rowCount();
    if (n == 0) return;
    int target = 0;
    if (current_ >= 0) {
        // Steps wrap to the opposite end without carrying a remainder: with 5 rows, row 3 plus 3
        // lands on 0, not 1. With no current row the target is row 0 whatever the delta.
        target = current_ + delta;
        if (target < 0)
            target = n - 1;
        else if (target >= n)
            target = 0;
    }
    // Must come before setMarked, or it would wipe the target's new mark.
    if (!extend) clearMarks();
    setMarked(target, true);
    setCurrent(target);
}

// ---- Find ----

bool QueueEditing::rowHolds(int row, const QString& text) const {
    // Does no range check, so callers pass valid rows. Text matches either the project's name or
    // the stem of the session's path.
    const std::string& path = queue_->queue().rows[std::size_t(row)].path;
    return QString::fromStdString(queue_->queue().project_name(std::size_t(row))).contains(text, Qt::CaseInsensitive) ||
           QString::fromStdString(vadodo::path_stem(path)).contains(text, Qt::CaseInsensitive);
}

bool QueueEditing::rowShown(int i) const {
    if (i < 0 || i >= rowCount()) return false;
    return filter_.isEmpty() || rowHolds(i, filter_);
}

int QueueEditing::findCount(const QString& text) const {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    int n = 0;
    for (int r = 0; r < rowCount(); ++r)
        if (rowHolds(r, t)) ++n;
    return n;
}

int QueueEditing::findNext(const QString& text, int after) const {
    const QString t = text.trimmed();
    if (t.isEmpty()) return -1;
    const int n = rowCount();
    // Searches from after + 1 to the end, then from 0 up to and including `after`, so a lone match
    // finds itself again. With 5 rows and after = 3 the order is 4, 0, 1, 2, 3; after = -1 is one
    // plain pass.
    for (int r = std::max(0, after + 1); r < n; ++r)
        if (rowHolds(r, t)) return r;
    for (int r = 0; r <= std::min(after, n - 1); ++r)
        if (rowHolds(r, t)) return r;
    return -1;
}

QVariantList QueueEditing::findRuns(const QString& text) const {
    const QString t = text.trimmed();
    QVariantList runs;
    if (t.isEmpty()) return runs;
    const int n = rowCount();
    for (int r = 0; r < n;) {
        if (!rowHolds(r, t)) {
            ++r;
            continue;
        }
        const int start = r;
        while (r < n && rowHolds(r, t)) ++r;
        // The list is flat, start then length: matches in rows 2, 3, 4 and 7 give 2, 3, 7, 1.
        runs << start << (r - start);
    }
    return runs;
}

// ---- Rows that need a look ----

int QueueEditing::nextAttentionRow(int after) const {
    const int n = rowCount();
    auto looks = [this](int r) { return queue_->queue().rows[std::size_t(r)].state == std::int32_t(vadodo::RowState::attention); };
    // Wraps as findNext does, trying `after` itself last.
    for (int r = std::max(0, after + 1); r < n; ++r)
        if (looks(r)) return r;
    for (int r = 0; r <= std::min(after, n - 1); ++r)
        if (looks(r)) return r;
    return -1;
}

// ---- The view ----

QString QueueEditing::rowDisplayName(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return QString::fromStdString(queue_->queue().project_name(std::size_t(row)));
}

void QueueEditing::revealRow(int i) {
    if (i >= 0 && i < rowCount()) emit rowRevealed(i);
}

// ---- Collisions ----

void QueueEditing::markAllCollisions() {
    // Old marks go even when the destination is unset, in which case none replace them.
    marks_.clear();
    if (!queue_->destinationUnset())
        for (std::uint64_t r : queue_->collisionIndex().rows) marks_ << int(r);
    queue_->showMarks({}, true);
}

// ---- Renaming a row in place ----

namespace {

// The first `units` UTF-16 units of the text, one less when the cut would split a pair.
QString cut_to(const QString& text, int units) {
    if (text.size() <= units) return text;
    // Half a surrogate pair has no valid UTF-8 form: if unit 100 is a high surrogate, a cut to 100
    // keeps 99.
    if (units > 0 && text.at(units - 1).isHighSurrogate()) --units;
    return text.left(units);
}

}  // namespace

QString QueueEditing::rowBaseName(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    const vadodo::QueueRow& r = queue_->queue().rows[std::size_t(row)];
    return QString::fromStdString(r.name_override.empty() ? r.stem : r.name_override);
}

QString QueueEditing::rowProjectNameFor(int row, const QString& text) const {
    if (row < 0 || row >= rowCount()) return {};
    const vadodo::QueueRow& r = queue_->queue().rows[std::size_t(row)];
    // Trimmed before the cut, so outer spaces do not use up the 100 units.
    std::string base = cut_to(text.trimmed(), 100).toStdString();
    // Blank text falls back to the session's stem, not to the row's present name override.
    if (base.empty()) base = r.stem;
    const auto pin = r.overrides.find("output.suffix");
    // The row's own suffix wins by being present, so a pinned empty suffix still overrides the
    // queue's.
    const std::string& suffix = pin != r.overrides.end() ? pin->second : queue_->queue().settings.suffix;
    // Cleaned as the queue cleans a project's name: the base, then the joined name.
    return QString::fromStdString(vadodo::sanitize_filename(vadodo::sanitize_filename(base) + suffix));
}
