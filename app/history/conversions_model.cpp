/*
 * Answers a view's questions about rows by going through two lists: a row picks an entry in
 * `rows_`, and that entry is an index into `records_`. Because records are stored oldest first and
 * shown newest first, the indices in `rows_` strictly descend, and `add` relies on that for its
 * binary search. Changing the filter, the run restriction or the whole record list goes through
 * `rebuild_`, which resets the view; smaller edits change a record or mark first and then emit
 * `dataChanged` for the rows involved. Nothing here saves the history, so the caller does that
 * after a change.
 */
#include "history/conversions_model.h"

#include <algorithm>
#include <functional>

#include <QDir>

#include "history/conversions_file.h"
#include "platform.h"

ConversionsModel::ConversionsModel(QObject* parent) : QAbstractListModel(parent) {}

int ConversionsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return int(rows_.size());
}

QVariant ConversionsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() != 0 || !validRow_(index.row())) return {};
    const int row = index.row();
    const Conversion& c = records_[rows_[row]];
    switch (role) {
    case NameRole: return c.name;
    // Paths are shown in the system's own form; the records keep "/".
    case OutputRole: return QDir::toNativeSeparators(c.output);
    case FolderRole: return QDir::toNativeSeparators(c.folder);
    case WhenRole: return c.when;
    case SummaryRole: return c.summary;
    case OkRole: return c.ok;
    case ExistsRole: return c.exists;
    case UnreadRole: return c.unread;
    case RunIdRole: return c.runId;
    case SeverityRole: return c.severity;
    case MarkedRole: return marks_.contains(row);
    // Compares with the row above as shown, not the neighbouring record, so a run whose first
    // records are filtered out still gets a start.
    case RunFirstRole: return row == 0 || records_[rows_[row - 1]].runId != c.runId;
    case ProblemRole: return !c.problem.isEmpty();
    case ProblemSentRole: return c.problemSent;
    default: return {};
    }
}

// QML delegates bind to these names. A new role needs an entry here as well as a case in `data`.
QHash<int, QByteArray> ConversionsModel::roleNames() const {
    return {
        {NameRole, "name"},         {OutputRole, "output"},     {FolderRole, "folder"},
        {WhenRole, "when"},         {SummaryRole, "summary"},   {OkRole, "ok"},
        {ExistsRole, "exists"},     {UnreadRole, "unread"},     {RunIdRole, "runId"},
        {SeverityRole, "severity"}, {MarkedRole, "marked"},     {RunFirstRole, "runFirst"},
        {ProblemRole, "problem"},   {ProblemSentRole, "problemSent"},
    };
}

const Conversion* ConversionsModel::at(int row) const {
    return validRow_(row) ? &records_[rows_[row]] : nullptr;
}

bool ConversionsModel::passes_(const Conversion& c) const {
    // The last record belongs to the newest run, since storage is oldest first. The empty test
    // guards `back()`.
    if (!showAll_ && !records_.empty() && c.runId != records_.back().runId) return false;
    if (filter_.isEmpty()) return true;
    // A folder typed as the system shows it matches the record's "/" path.
    return c.name.contains(filter_, Qt::CaseInsensitive) ||
           c.output.contains(QDir::fromNativeSeparators(filter_), Qt::CaseInsensitive) ||
           c.when.contains(filter_, Qt::CaseInsensitive);
}

// Marks are row numbers, which mean nothing once the rows are chosen anew, so they go too. Any row
// number a caller holds is equally stale afterwards.
void ConversionsModel::rebuild_() {
    beginResetModel();
    rows_.clear();
    marks_.clear();
    for (int i = int(records_.size()) - 1; i >= 0; --i)
        if (passes_(records_[i])) rows_.push_back(i);
    endResetModel();
}

void ConversionsModel::setShowAll(bool on) {
    // An unchanged value must not reach `rebuild_`, which would drop the marks and reset the view
    // for nothing.
    if (on == showAll_) return;
    showAll_ = on;
    rebuild_();
}

void ConversionsModel::setFilter(const QString& text) {
    if (text == filter_) return;
    filter_ = text;
    rebuild_();
}

// Within a run names are stored descending, so they read ascending on screen. Say one run is
// stored as "c", "a" with `rows_` = {1, 0}, and "b" arrives: the walk passes "a" and stops at "c",
// giving `at` = 1. The entry 1 becomes 2, the new index goes in at row 1, and `rows_` ends as {2,
// 1, 0}.
void ConversionsModel::add(const Conversion& c) {
    // From the newest record back, past the records that go before it in the shown order.
    int at = int(records_.size());
    for (; at > 0; --at) {
        const Conversion& before = records_[at - 1];
        if (before.runId < c.runId) break;
        if (before.runId == c.runId && before.name.compare(c.name, Qt::CaseInsensitive) > 0) break;
    }
    // A newer run while only the newest is shown replaces the whole shown list.
    const bool newest_run = records_.empty() || c.runId > records_.back().runId;
    if (!showAll_ && newest_run) {
        records_.insert(at, c);
        rebuild_();
        return;
    }
    records_.insert(at, c);
    // The shown rows before the new record (their indices at or past it) move up by one.
    auto shown = std::upper_bound(rows_.begin(), rows_.end(), at, std::greater<int>());
    for (auto r = rows_.begin(); r != shown; ++r) ++*r;
    // The marks are emptied before signalling, so a view that reads `MarkedRole` back gets false.
    // This comes before the row insertion, while the old row numbers still hold.
    const QList<int> was_marked = marks_;
    marks_.clear();
    for (int m : was_marked)
        if (validRow_(m)) signalRows_(m, m, {MarkedRole});
    // A hidden record ends here, but the index shift above was still needed for the shown ones.
    if (!passes_(records_[at])) return;
    const int row = int(shown - rows_.begin());
    beginInsertRows(QModelIndex(), row, row);
    rows_.insert(shown, at);
    endInsertRows();
    // The row below may no longer start its run.
    if (validRow_(row + 1)) signalRows_(row + 1, row + 1, {RunFirstRole});
}

void ConversionsModel::loadAll(std::vector<Conversion> records) {
    // The input comes newest first, so it is moved across in reverse.
    records_ = QList<Conversion>(std::make_move_iterator(records.rbegin()), std::make_move_iterator(records.rend()));
    rebuild_();
}

void ConversionsModel::loadOldestFirst(QList<Conversion> records) {
    // Nothing is sorted or checked: `passes_` and `add` depend on the caller's order.
    records_ = std::move(records);
    rebuild_();
}

const Conversion* ConversionsModel::byProblemId(const QString& id) const {
    if (id.isEmpty()) return nullptr;
    for (const Conversion& c : records())
        if (c.problemId == id) return &c;
    return nullptr;
}

void ConversionsModel::signalRows_(int first, int last, const QList<int>& roles) {
    emit dataChanged(index(first), index(last), roles);
}

void ConversionsModel::signalAll_(int role) {
    // Without rows the last index would be -1, which is no valid model index.
    if (rows_.empty()) return;
    signalRows_(0, int(rows_.size()) - 1, {role});
}

// Rows are stored as given, unchecked; `at` returns null for one outside the list.
void ConversionsModel::setMarks(const QList<int>& marks) {
    marks_ = marks;
    signalAll_(MarkedRole);
}

void ConversionsModel::markAll() {
    marks_.clear();
    if (rows_.empty()) return;
    for (int i = 0; i < int(rows_.size()); ++i) marks_.append(i);
    signalAll_(MarkedRole);
}

void ConversionsModel::clearMarks() {
    if (marks_.isEmpty()) return;
    marks_.clear();
    signalAll_(MarkedRole);
}

// The ends may come in either order and beyond the list: with 5 rows, 7 and -2 mark rows 0 to 4.
// If both lie past the end nothing is added, though the old marks still go when `add` is false.
void ConversionsModel::markRange(int a, int b, bool add) {
    if (rows_.empty()) return;
    const int lo = std::max(std::min(a, b), 0);
    const int hi = std::min(std::max(a, b), int(rows_.size()) - 1);
    if (!add) marks_.clear();
    for (int r = lo; r <= hi; ++r)
        if (!marks_.contains(r)) marks_.append(r);
    signalAll_(MarkedRole);
}

void ConversionsModel::setMarked(int row, bool on) {
    if (!validRow_(row)) return;
    const bool is = marks_.contains(row);
    if (is == on) return;
    if (on)
        marks_.append(row);
    else
        marks_.removeOne(row);
    signalRows_(row, row, {MarkedRole});
}

// Counts hidden records too, so the filter does not affect the number.
int ConversionsModel::unreadCount() const {
    int n = 0;
    for (const Conversion& c : records_) n += c.unread ? 1 : 0;
    return n;
}

int ConversionsModel::markAllRead() {
    int changed = 0;
    // Iterating for writing detaches the list when a snapshot shares it, so the snapshot keeps the
    // old flags.
    for (Conversion& c : records_) {
        if (!c.unread) continue;
        c.unread = false;
        ++changed;
    }
    if (changed > 0) signalAll_(UnreadRole);
    return changed;
}

void ConversionsModel::markRead(int row) {
    if (!validRow_(row)) return;
    Conversion& c = records_[rows_[row]];
    if (!c.unread) return;
    c.unread = false;
    signalRows_(row, row, {UnreadRole});
}

void ConversionsModel::restat(int row) {
    if (!validRow_(row)) return;
    Conversion& c = records_[rows_[row]];
    const bool e = record_file_at(c.output);
    const bool f = record_file_at(c.report);
    if (e == c.exists && f == c.reportExists) return;
    c.exists = e;
    c.reportExists = f;
    // No role exposes `reportExists`, so a change in the report alone is also announced through
    // `ExistsRole`.
    signalRows_(row, row, {ExistsRole});
}

void ConversionsModel::relocate(int row, const QString& output, const QString& folder) {
    if (!validRow_(row)) return;
    Conversion& c = records_[rows_[row]];
    c.output = output;
    c.folder = folder;
    // Taken on the caller's word, without a look at the disk.
    c.exists = true;
    signalRows_(row, row, {OutputRole, FolderRole, ExistsRole});
}

void ConversionsModel::relocateReport(int row, const QString& report) {
    if (!validRow_(row)) return;
    Conversion& c = records_[rows_[row]];
    c.report = report;
    c.reportExists = true;
    // An empty role list tells views that any role may have changed; the report path has none of
    // its own.
    signalRows_(row, row, {});
}

void ConversionsModel::markProblemSent(const QString& id, const QString& date) {
    if (id.isEmpty()) return;  // records without a problem all carry the empty id
    int found = -1;
    // Searching from the back finds the same record as `byProblemId`, the first in newest-run
    // order.
    for (int i = int(records_.size()) - 1; i >= 0; --i) {
        if (records_[i].problemId == id) {
            found = i;
            break;
        }
    }
    if (found < 0) return;
    records_[found].problemSent = date;
    // A hidden record is updated all the same, just without a signal.
    for (int r = 0; r < int(rows_.size()); ++r)
        if (rows_[r] == found) signalRows_(r, r, {ProblemSentRole});
}
