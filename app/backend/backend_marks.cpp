// The queue's ticks, marks, range anchors, current row, find and view window, and the flag that
// tells the view a bulk change is under way.
#include "backend/backend.h"
#include "history/history.h"

#include <algorithm>

#include "platform.h"

namespace {

QList<int> sorted(QList<int> rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

}  // namespace

// ---- Ticks ----

int Backend::checkedCount() const { return queue_->checkedCount(); }

bool Backend::rowChecked(int row) const {
    return row >= 0 && row < int(queue_->doc().rows.size()) && queue_->doc().rows[std::size_t(row)].checked;
}

void Backend::setTicks(const QList<int>& rows, bool on) {
    pushUndo();
    for (int r : rows) queue_->doc().set_checked(std::uint64_t(r), on);
    queue_->bumpQueueRev();
    queue_->model().runChanged_();
    queue_->announce();
}

void Backend::setChecked(int i, bool on) {
    if (queueLocked() || i < 0 || i >= int(queue_->doc().rows.size())) return;
    setTicks({i}, on);
}

void Backend::setAllChecked(bool on) {
    if (queueLocked()) return;
    pushUndo();
    queue_->doc().set_checked_all(on);
    queue_->bumpQueueRev();
    queue_->model().runChanged_();
    queue_->announce();
}

void Backend::setCheckedRange(int a, int b, bool on) {
    const int n = int(queue_->doc().rows.size());
    if (queueLocked() || n == 0) return;
    QList<int> rows;
    for (int r = std::max(0, std::min(a, b)); r <= std::min(std::max(a, b), n - 1); ++r) rows << r;
    pushUndo();
    for (int r : rows) queue_->doc().set_checked(std::uint64_t(r), on);
    queue_->bumpQueueRev();
    queue_->model().runChanged_();
    libraryModel_.refreshQueueMarks();
    queue_->announce();
}

void Backend::setCheckedRowOrMarked(int row, bool on) {
    if (queueLocked()) return;
    if (!queueMarked(row)) {
        setChecked(row, on);
        return;
    }
    QList<int> rows;
    for (int m : queueMarks_)
        if (m >= 0 && m < int(queue_->doc().rows.size())) rows << m;
    setTicks(rows, on);
}

void Backend::toggleCurrent() {
    if (queueLocked() || queueCurrent_ < 0 || queueCurrent_ >= int(queue_->doc().rows.size())) return;
    setTicks({queueCurrent_}, !queue_->doc().rows[std::size_t(queueCurrent_)].checked);
}

void Backend::toggleCheckedSelection() {
    if (queueLocked()) return;
    QList<int> rows;
    const QList<int> wanted = queueMarks_.isEmpty() ? QList<int>{queueCurrent_} : queueMarks_;
    for (int r : wanted)
        if (r >= 0 && r < int(queue_->doc().rows.size())) rows << r;
    if (rows.isEmpty()) return;
    const bool any_unticked = std::any_of(rows.begin(), rows.end(),
                                          [this](int r) { return !queue_->doc().rows[std::size_t(r)].checked; });
    setTicks(rows, any_unticked);
}

// ---- Marks ----

int Backend::queueMarkedCount() const { return int(queueMarks_.size()); }

bool Backend::queueMarked(int row) const { return queueMarks_.contains(row); }

QVariantList Backend::queueMarkedRows() const {
    QVariantList out;
    for (int r : sorted(queueMarks_))
        if (r >= 0 && r < int(queue_->doc().rows.size())) out << r;
    return out;
}

int Backend::firstMarkedQueueRow() const {
    int first = -1;
    for (int r : queueMarks_)
        if (r >= 0 && (first < 0 || r < first)) first = r;
    return first;
}

QList<int> Backend::selectionFor(int row) const {
    const int n = int(queue_->doc().rows.size());
    if (row < 0 || row >= n) return {};
    if (!queueMarked(row)) return {row};
    QList<int> out;
    for (int r : queueMarks_)
        if (r >= 0 && r < n) out << r;
    return out;
}

int Backend::selectionCountFor(int row) const { return int(selectionFor(row).size()); }

void Backend::setQueueMarked(int row, bool on) {
    if (row < 0 || row >= int(queue_->doc().rows.size()) || queueMarked(row) == on) return;
    pushUndo();
    if (on)
        queueMarks_ << row;
    else
        queueMarks_.removeAll(row);
    queue_->model().rowChanged(row);
    queue_->announce();
}

// Every row whose mark differs from `before` is refreshed, then the marks as a whole.
void Backend::refreshMarks(const QList<int>& before) {
    const int n = int(queue_->doc().rows.size());
    for (int r = 0; r < n; ++r)
        if (before.contains(r) != queueMarks_.contains(r)) queue_->model().rowChanged(r);
    queue_->model().marksChanged_();
    queue_->announce();
}

void Backend::markQueueRange(int a, int b) {
    QList<int> wanted;
    for (int r = std::max(0, std::min(a, b)); r <= std::min(std::max(a, b), int(queue_->doc().rows.size()) - 1); ++r)
        if (queueRowShown(r)) wanted << r;
    const QList<int> before = queueMarks_;
    if (sorted(before) != wanted) pushUndo();
    queueMarks_ = wanted;
    refreshMarks(before);
}

void Backend::markQueueRangeAdd(int a, int b) {
    QList<int> added;
    for (int r = std::max(0, std::min(a, b)); r <= std::min(std::max(a, b), int(queue_->doc().rows.size()) - 1); ++r)
        if (queueRowShown(r) && !queueMarked(r)) added << r;
    if (added.isEmpty()) return;
    pushUndo();
    queueMarks_ << added;
    for (int r : added) queue_->model().rowChanged(r);
    queue_->model().marksChanged_();
    queue_->announce();
}

void Backend::clearQueueMarks() {
    queueAnchor_ = -1;
    if (queueMarks_.isEmpty()) return;
    pushUndo();
    const QList<int> before = queueMarks_;
    queueMarks_.clear();
    for (int r : before)
        if (r >= 0 && r < int(queue_->doc().rows.size())) queue_->model().rowChanged(r);
    queue_->model().marksChanged_();
    queue_->announce();
}

void Backend::markAllQueue() {
    QList<int> wanted;
    for (int r = 0; r < int(queue_->doc().rows.size()); ++r)
        if (queueRowShown(r)) wanted << r;
    if (sorted(queueMarks_) == wanted) return;
    pushUndo();
    queueAnchor_ = -1;
    queueMarks_ = wanted;
    queue_->model().runChanged_();
    queue_->model().marksChanged_();
    queue_->announce();
}

int Backend::selectAnchor(int pane) const { return pane == 1 ? history_->anchor() : queueAnchor_; }

void Backend::setSelectAnchor(int pane, int row) {
    if (pane == 1)
        history_->setAnchor(row);
    else
        queueAnchor_ = row;
}

// ---- The current row ----

int Backend::queueCurrent() const { return queueCurrent_; }

void Backend::setQueueCurrent(int i) {
    const int n = int(queue_->doc().rows.size());
    const int now = i >= 0 && n > 0 ? std::min(i, n - 1) : -1;
    if (now == queueCurrent_) return;
    queueCurrent_ = now;
    queue_->announce();
}

void Backend::moveQueueCurrent(int delta, bool extend) {
    const int n = int(queue_->doc().rows.size());
    if (n == 0) return;
    int target = 0;
    if (queueCurrent_ >= 0) {
        target = queueCurrent_ + delta;
        if (target < 0)
            target = n - 1;
        else if (target >= n)
            target = 0;
    }
    if (!extend) clearQueueMarks();
    setQueueMarked(target, true);
    setQueueCurrent(target);
}

// ---- Find ----

bool Backend::rowHolds(int row, const QString& text) const {
    const std::string& path = queue_->doc().rows[std::size_t(row)].path;
    return QString::fromStdString(queue_->doc().project_name(std::size_t(row))).contains(text, Qt::CaseInsensitive) ||
           QString::fromStdString(vadodo::path_stem(path)).contains(text, Qt::CaseInsensitive);
}

void Backend::setQueueFilterText(const QString& text) { queueFilter_ = text.trimmed(); }

bool Backend::queueRowShown(int i) const {
    if (i < 0 || i >= int(queue_->doc().rows.size())) return false;
    return queueFilter_.isEmpty() || rowHolds(i, queueFilter_);
}

int Backend::queueFindCount(const QString& text) const {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    int n = 0;
    for (int r = 0; r < int(queue_->doc().rows.size()); ++r)
        if (rowHolds(r, t)) ++n;
    return n;
}

int Backend::queueFindNext(const QString& text, int after) const {
    const QString t = text.trimmed();
    if (t.isEmpty()) return -1;
    const int n = int(queue_->doc().rows.size());
    for (int r = std::max(0, after + 1); r < n; ++r)
        if (rowHolds(r, t)) return r;
    for (int r = 0; r <= std::min(after, n - 1); ++r)
        if (rowHolds(r, t)) return r;
    return -1;
}

QVariantList Backend::queueFindRuns(const QString& text) const {
    const QString t = text.trimmed();
    QVariantList runs;
    if (t.isEmpty()) return runs;
    const int n = int(queue_->doc().rows.size());
    for (int r = 0; r < n;) {
        if (!rowHolds(r, t)) {
            ++r;
            continue;
        }
        const int start = r;
        while (r < n && rowHolds(r, t)) ++r;
        runs << start << (r - start);
    }
    return runs;
}

// ---- Rows that need a look ----

int Backend::attentionRowCount() const { return queue_->attentionRowCount(); }
int Backend::attentionCount() const { return queue_->attentionCount(); }

int Backend::nextAttentionRow(int after) const {
    const int n = int(queue_->doc().rows.size());
    auto looks = [this](int r) { return queue_->doc().rows[std::size_t(r)].state == std::int32_t(vadodo::RowState::attention); };
    for (int r = std::max(0, after + 1); r < n; ++r)
        if (looks(r)) return r;
    for (int r = 0; r <= std::min(after, n - 1); ++r)
        if (looks(r)) return r;
    return -1;
}

// ---- The view ----

void Backend::setQueueView(int first, int last) {
    queueViewFirst_ = first;
    queueViewLast_ = last;
}

QString Backend::rowDisplayName(int row) const {
    if (row < 0 || row >= int(queue_->doc().rows.size())) return {};
    return QString::fromStdString(queue_->doc().project_name(std::size_t(row)));
}

void Backend::revealRow(int i) {
    if (i >= 0 && i < int(queue_->doc().rows.size())) emit rowRevealed(i);
}

QString Backend::devRowState(int) const { return {}; }

bool Backend::bulkQueueChange() const { return queue_->bulkChange(); }
void Backend::beginBulk() { queue_->beginBulk(); }
void Backend::endBulk() { queue_->endBulk(); }
