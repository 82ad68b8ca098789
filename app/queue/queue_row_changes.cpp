// The changes of the queue's rows and settings: each moves the revision on, tells the model
// and announces itself, once, and a call that changes nothing does none of it.
#include "queue/session_queue.h"

#include <algorithm>
#include <set>

#include "common/text_helpers.h"
#include "queue/queue_file.h"

namespace {

// Ascending, without duplicates or indexes outside the queue: {4, 1, 4, -1, 9} with a count of 5
// gives {1, 4}. The sort has to come before unique, which drops only neighbouring repeats.
std::vector<int> sorted_rows(std::vector<int> rows, std::size_t count) {
    rows.erase(std::remove_if(rows.begin(), rows.end(), [count](int r) { return r < 0 || std::size_t(r) >= count; }),
               rows.end());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

}  // namespace

// ---- Ticks ----

void SessionQueue::setTicked(const std::vector<int>& rows, bool on) {
    bool any = false;
    for (int r : rows) {
        // A row already at `on` does not count as a change, so a row listed twice is written once.
        if (!inQueue(r) || doc_.rows[std::size_t(r)].checked == on) continue;
        doc_.rows[std::size_t(r)].checked = on;
        any = true;
    }
    if (!any) return;
    ++rev_;
    model_.runChanged_();
    tell(Told::saved);
}

void SessionQueue::setAllTicked(bool on) {
    const bool any = std::any_of(doc_.rows.begin(), doc_.rows.end(), [on](const vadodo::QueueRow& r) { return r.checked != on; });
    if (!any) return;
    doc_.set_checked_all(on);
    ++rev_;
    model_.runChanged_();
    tell(Told::saved);
}

// ---- Rows in and out ----

void SessionQueue::removeRows(std::vector<int> rows) {
    rows = sorted_rows(std::move(rows), doc_.rows.size());
    if (rows.empty()) return;
    // One revision covers the whole loop. Count stamps also hold the number of rows, so a count
    // read between two removals is still walked again.
    ++rev_;
    // From the last row to the first, so the indexes still to come stay right: of rows 1 and 4,
    // row 4 leaves first and row 1 is still row 1.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        model_.beginRemove(*it, *it);
        doc_.remove_at(std::size_t(*it));
        model_.endRemove();
    }
    noteReindexed();
    model_.runChanged_();
    tell(Told::saved);
}

void SessionQueue::clearRows() {
    const int n = int(doc_.rows.size());
    if (n == 0) return;
    ++rev_;
    // The range is inclusive: three rows are announced as 0 to 2. An empty queue has returned by
    // now, as it would give 0 to -1. Rows held for redrawing all lie inside the range, so
    // beginRemove drops them unshown.
    model_.beginRemove(0, n - 1);
    doc_.rows.clear();
    model_.endRemove();
    noteReindexed();
    tell(Told::saved);
}

// `to` is the index the row ends at: moving 0 to 2 in A B C gives B C A. The row itself moves
// inside rowMoved_, through the model's source, so doc_ is not touched here.
bool SessionQueue::moveRow(int from, int to) {
    if (from == to || !inQueue(from) || !inQueue(to)) return false;
    ++rev_;
    if (!model_.rowMoved_(from, to)) return false;
    noteReindexed();
    tell(Told::saved);
    return true;
}

// `order[p]` is the present index of the row that ends at p: {2, 0, 1} turns A B C into C A B. An
// order of another length, with an index out of range or one given twice, changes nothing.
void SessionQueue::reorderRows(const std::vector<int>& order) {
    const int n = int(doc_.rows.size());
    if (int(order.size()) != n) return;
    std::vector<char> seen(static_cast<std::size_t>(n), 0);
    bool moves = false;
    for (int p = 0; p < n; ++p) {
        const int r = order[std::size_t(p)];
        if (r < 0 || r >= n || seen[std::size_t(r)]) return;
        seen[std::size_t(r)] = 1;
        moves = moves || r != p;
    }
    if (!moves) return;
    std::vector<vadodo::QueueRow> sorted(static_cast<std::size_t>(n));
    // Copied before any live move, since the indexes in `order` name rows only as they stand now.
    for (int p = 0; p < n; ++p) sorted[std::size_t(p)] = doc_.rows[std::size_t(order[std::size_t(p)])];
    ++rev_;
    // The live rows follow with visible moves; the serial names a row wherever it goes, and
    // rows without one are followed by position.
    std::vector<int> at(static_cast<std::size_t>(n));  // at[p]: the original row now at p
    for (int p = 0; p < n; ++p) at[std::size_t(p)] = p;
    // Places are settled from the front. For {2, 0, 1}, `at` starts as 0 1 2; place 0 wants row 2,
    // found at 2 and moved to 0, which leaves 2 0 1, and the other places already match after that
    // one move.
    for (int p = 0; p < n; ++p) {
        const int wanted = order[std::size_t(p)];
        if (at[std::size_t(p)] == wanted) continue;
        int q = p + 1;
        while (q < n && at[std::size_t(q)] != wanted) ++q;
        // `at` follows only moves that were made, so it keeps mirroring the live rows. The search
        // can run out, with q == n, only after a refused move left a wanted row before p.
        if (q < n && model_.rowMoved_(q, p)) {
            at.erase(at.begin() + q);
            at.insert(at.begin() + p, wanted);
        }
    }
    // The final order comes from the copy, so it holds even where a move was refused.
    doc_.rows = std::move(sorted);
    model_.runChanged_();
    model_.allRowsChanged();
    noteReindexed();
    tell(Told::saved);
}

int SessionQueue::addSessions(const std::vector<std::string>& paths, const std::vector<vadodo::SniffResult>& sniffs) {
    // How many rows the call makes, so the model hears of them before they exist.
    std::set<std::string> queued = doc_.queued_paths();
    int coming = 0;
    // This count has to equal the rows doc_.add makes, because the model announces the range
    // first. Inserting each path into the set also counts a path repeated within the call once.
    // Paths without a sniff result are passed over.
    for (std::size_t i = 0; i < paths.size() && i < sniffs.size(); ++i)
        if (sniffs[i] != vadodo::SniffResult::other_format && queued.insert(lower(paths[i])).second) ++coming;
    if (coming == 0) return 0;
    const int first = int(doc_.rows.size());
    ++rev_;
    // With 5 rows queued and 2 coming, the range is 5 to 6.
    model_.beginInsert(first, first + coming - 1);
    doc_.add(paths, sniffs);
    model_.endInsert();
    tell(Told::saved);
    return int(doc_.rows.size()) - first;
}

// `from` is an index before the insertion; `at` is clamped, and the row count itself appends.
// Returns where the copy stands, or -1 when `from` is not in the queue.
int SessionQueue::insertCopy(int from, int at, const Copy& copy) {
    if (!inQueue(from)) return -1;
    at = std::clamp(at, 0, int(doc_.rows.size()));
    ++rev_;
    model_.beginInsert(at, at);
    doc_.insert_copy(std::size_t(from), std::size_t(at));
    // Taken after the insertion, which may move the rows in memory. The fields are filled in
    // before endInsert, so the view first reads a finished row.
    vadodo::QueueRow& row = doc_.rows[std::size_t(at)];
    // Zero makes rowSerial hand out a new number when asked; with a shared serial, rowOfSerial
    // would find only the first of the two rows.
    row.serial = 0;  // a copy is a row of its own
    row.provisional = copy.provisional;
    // An empty name or destination leaves what insert_copy put there.
    if (!copy.name.empty()) row.name_override = copy.name;
    if (!copy.dest.empty()) row.dest_override = queue_file::own_folder(copy.dest);
    model_.endInsert();
    tell(Told::saved);
    return at;
}

// ---- A row's fields ----

void SessionQueue::setRowName(int row, const std::string& name) {
    if (!inQueue(row) || doc_.rows[std::size_t(row)].name_override == name) return;
    doc_.rows[std::size_t(row)].name_override = name;
    ++rev_;
    // A new name can start or end a collision with other rows, so more than this row is read
    // again.
    model_.runChanged_();
    tell(Told::saved);
    // Inside a batch, tell only gathers its announcement, while this call is still made at once.
    rowsOwnSettingsChanged();
}

void SessionQueue::setRowDestinations(const std::vector<int>& rows, const std::string& given) {
    const std::string folder = queue_file::own_folder(given);
    bool any = false;
    for (int r : rows) {
        // Compared in the form that is stored, after own_folder. An empty override means the row
        // uses the default destination.
        if (!inQueue(r) || doc_.rows[std::size_t(r)].dest_override == folder) continue;
        doc_.rows[std::size_t(r)].dest_override = folder;
        any = true;
    }
    if (!any) return;
    ++rev_;
    noteDestinationsChanged();
    model_.runChanged_();
    tell(Told::saved);
    rowsOwnSettingsChanged();
}

void SessionQueue::clearRowDestinations() {
    const bool any = std::any_of(doc_.rows.begin(), doc_.rows.end(),
                                 [](const vadodo::QueueRow& r) { return !r.dest_override.empty(); });
    if (!any) return;
    doc_.reset_all_overrides();
    ++rev_;
    model_.runChanged_();
    tell(Told::saved);
    rowsOwnSettingsChanged();
}

void SessionQueue::setRowReportFolders(const std::vector<int>& rows, const std::string& given) {
    const std::string folder = queue_file::own_folder(given);
    std::vector<int> changed_rows;
    for (int r : rows) {
        if (!inQueue(r) || doc_.rows[std::size_t(r)].report_dir_override == folder) continue;
        doc_.rows[std::size_t(r)].report_dir_override = folder;
        changed_rows.push_back(r);
    }
    if (changed_rows.empty()) return;
    // The revision moves before the rows are told, so a count asked for in response, such as
    // customRowCount, is not answered from the old stamp.
    ++rev_;
    for (int r : changed_rows) model_.verdictChanged(r);
    tell(Told::saved);
    rowsOwnSettingsChanged();
}

void SessionQueue::setRowPin(const std::vector<int>& rows, const std::string& key, const std::string& value) {
    std::vector<int> changed_rows;
    for (int r : rows) {
        if (!inQueue(r)) continue;
        auto& pins = doc_.rows[std::size_t(r)].overrides;
        const auto it = pins.find(key);
        // Looked up with find, since operator[] would add the key. A missing pin and one set to ""
        // differ: pinning "" on a row without the key is a change.
        if (it != pins.end() && it->second == value) continue;
        pins[key] = value;
        changed_rows.push_back(r);
    }
    if (changed_rows.empty()) return;
    ++rev_;
    for (int r : changed_rows) model_.verdictChanged(r);
    tell(Told::saved);
    rowsOwnSettingsChanged();
}

void SessionQueue::removeRowPin(const std::vector<int>& rows, const std::string& key) {
    std::vector<int> changed_rows;
    // erase returns 0 for a row without the pin, so unpinned rows and repeats in `rows` are not
    // told.
    for (int r : rows)
        if (inQueue(r) && doc_.rows[std::size_t(r)].overrides.erase(key) > 0) changed_rows.push_back(r);
    if (changed_rows.empty()) return;
    ++rev_;
    for (int r : changed_rows) model_.verdictChanged(r);
    tell(Told::saved);
    rowsOwnSettingsChanged();
}

void SessionQueue::clearRowPins(const std::vector<int>& rows) {
    std::vector<int> changed_rows;
    for (int r : rows) {
        if (!inQueue(r) || doc_.rows[std::size_t(r)].overrides.empty()) continue;
        doc_.rows[std::size_t(r)].overrides.clear();
        changed_rows.push_back(r);
    }
    if (changed_rows.empty()) return;
    ++rev_;
    for (int r : changed_rows) model_.verdictChanged(r);
    tell(Told::saved);
    rowsOwnSettingsChanged();
}

// Replaces the pins as a whole and merges nothing: a row with a=1 and b=2 given only a=3 keeps
// just a=3. Empty arguments clear the row's own settings.
void SessionQueue::setRowOwnSettings(const std::vector<int>& rows, const std::map<std::string, std::string>& pins,
                                     const std::string& given_dest, const std::string& given_report) {
    const std::string dest = queue_file::own_folder(given_dest);
    const std::string report = queue_file::own_folder(given_report);
    std::vector<int> changed_rows;
    for (int r : rows) {
        if (!inQueue(r)) continue;
        vadodo::QueueRow& row = doc_.rows[std::size_t(r)];
        if (row.overrides == pins && row.dest_override == dest && row.report_dir_override == report) continue;
        row.overrides = pins;
        row.dest_override = dest;
        row.report_dir_override = report;
        changed_rows.push_back(r);
    }
    if (changed_rows.empty()) return;
    ++rev_;
    for (int r : changed_rows) model_.verdictChanged(r);
    // The destination may have changed with the pins, and that bears on collisions with rows
    // outside `rows`.
    model_.runChanged_();
    tell(Told::saved);
    rowsOwnSettingsChanged();
}

void SessionQueue::setSettings(const vadodo::QueueSettings& settings, bool save) {
    if (doc_.settings == settings) return;
    doc_.settings = settings;
    ++rev_;
    model_.runChanged_();
    // With shownOnly, tell stops the autosave that the announcement starts, unless one was already
    // waiting; that one still runs and writes the queue.
    tell(save ? Told::saved : Told::shownOnly);
}

// ---- What the window shows beside the rows ----

void SessionQueue::showMarks(const std::vector<int>& rows, bool everyRow) {
    // No field of a row is written here, so the revision stays and the counts tied to it hold.
    for (int r : rows)
        if (inQueue(r)) model_.verdictChanged(r);
    if (everyRow) model_.runChanged_();
    model_.marksChanged_();
    tell(Told::saved);
}

// The queue itself is unchanged: the values are read again under the same revision, and no
// autosave is started for them.
void SessionQueue::showWorkedOutValues() {
    model_.runChanged_();
    tell(Told::shownOnly);
}
