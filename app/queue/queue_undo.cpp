// The queue's share of undo and redo: its part of a snapshot, its rows put back with the
// model changes a person can follow, the end of a gesture's provisional copies and the session
// settings window's cancel after a run moved the rows on.
#include "queue/session_queue.h"

#include <algorithm>
#include <map>

#include "common/undo_state.h"

namespace {

// A row's identity for undo: its session, its rename and its destination.
std::string row_identity(const vadodo::QueueRow& r) {
    std::string key = r.path;
    key += '\x1f';
    key += r.name_override;
    key += '\x1f';
    key += r.dest_override;
    return key;
}

bool same_row(const vadodo::QueueRow& a, const vadodo::QueueRow& b) {
    return a.path == b.path && a.name_override == b.name_override && a.dest_override == b.dest_override;
}

// Whether inserting (m > n) or removing (m < n) rows position by position turns `now` into
// exactly `want`; the passes of putBackRows are shown to the model only then.
bool passes_reach(const std::vector<vadodo::QueueRow>& now, const std::vector<vadodo::QueueRow>& want) {
    const std::size_t n = now.size(), m = want.size();
    if (m > n) {
        std::size_t i = 0;  // the next current row not yet matched
        for (std::size_t pos = 0; pos < m; ++pos)
            if (i < n && same_row(now[i], want[pos])) ++i;
        return i == n;  // every current row kept in order, the rest inserted
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (kept < m && same_row(now[i], want[kept])) ++kept;
    return kept == m;
}

}  // namespace

void SessionQueue::takeUndoPart(UndoSnapshot& s) const {
    s.rows = doc_.rows;
    s.settings.settings = doc_.settings;
}

void SessionQueue::putBackRows(const std::vector<vadodo::QueueRow>& rows) {
    std::vector<vadodo::QueueRow>& now = doc_.rows;
    const std::size_t n = now.size(), m = rows.size();
    int shown_changes = 0;
    ++rev_;

    if (m == n) {
        if (n > 1) {
            // An undone sort or move: the same rows in another order are moved into place.
            std::vector<std::string> want(m), have(n);
            for (std::size_t i = 0; i < m; ++i) want[i] = row_identity(rows[i]);
            for (std::size_t i = 0; i < n; ++i) have[i] = row_identity(now[i]);
            if (want != have) {
                std::vector<std::string> a = want, b = have;
                std::sort(a.begin(), a.end());
                std::sort(b.begin(), b.end());
                if (a == b) {
                    for (std::size_t p = 0; p < n; ++p) {
                        if (have[p] == want[p]) continue;
                        std::size_t q = p + 1;
                        while (q < n && have[q] != want[p]) ++q;
                        if (q == n || !model_.rowMoved_(int(q), int(p))) continue;
                        std::string moved = std::move(have[q]);
                        have.erase(have.begin() + std::ptrdiff_t(q));
                        have.insert(have.begin() + std::ptrdiff_t(p), std::move(moved));
                    }
                }
            }
        }
        now = rows;
    } else if (!passes_reach(now, rows)) {
        // Rows that are neither a superset nor a subset of the current ones: one reset.
        now = rows;
        model_.resetAll();
    } else if (m > n) {
        if (m - n > 1) beginBulk();
        for (std::size_t pos = 0; pos < m; ++pos) {
            if (pos < now.size() && same_row(now[pos], rows[pos])) continue;
            model_.beginInsert(int(pos), int(pos));
            doc_.insert_row(pos, rows[pos]);
            model_.endInsert();
            ++shown_changes;
        }
        now = rows;
    } else {
        if (n - m > 1) beginBulk();
        std::size_t pos = 0;
        while (pos < now.size()) {
            if (pos < m && same_row(now[pos], rows[pos])) {
                ++pos;
                continue;
            }
            model_.beginRemove(int(pos), int(pos));
            doc_.remove_at(pos);
            model_.endRemove();
            ++shown_changes;
        }
        now = rows;
    }
    if (shown_changes > 1) endBulk();
}

void SessionQueue::tellRowsPutBack() {
    ++rev_;
    noteReindexed();
    model_.allRowsChanged();
    tell(Told::saved);
}

std::vector<int> SessionQueue::settleProvisional() {
    std::vector<int> settled;
    for (int r = 0; r < int(doc_.rows.size()); ++r) {
        vadodo::QueueRow& row = doc_.rows[std::size_t(r)];
        if (!row.provisional) continue;
        row.provisional = false;
        settled.push_back(r);
    }
    if (settled.empty()) return settled;
    ++rev_;
    for (int r : settled) model_.verdictChanged(r);
    tell(Told::saved);
    return settled;
}

std::vector<int> SessionQueue::putBackRowEdits(const std::vector<vadodo::QueueRow>& rows) {
    std::map<std::uint64_t, std::size_t> now;
    for (std::size_t i = 0; i < doc_.rows.size(); ++i)
        if (doc_.rows[i].serial != 0) now.emplace(doc_.rows[i].serial, i);
    std::vector<int> where(rows.size(), -1);
    bool any = false;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const vadodo::QueueRow& was = rows[k];
        const auto it = now.find(was.serial);
        if (was.serial == 0 || it == now.end()) continue;
        where[k] = int(it->second);
        vadodo::QueueRow& row = doc_.rows[it->second];
        row.overrides = was.overrides;
        row.dest_override = was.dest_override;
        row.report_dir_override = was.report_dir_override;
        row.name_override = was.name_override;
        any = true;
    }
    if (!any) return where;
    ++rev_;
    model_.allRowsChanged();
    tell(Told::saved);
    return where;
}
