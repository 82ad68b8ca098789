/*
 * Orders session entries for the library view, either as a flat list or grouped by folder. A key
 * with lowered names, folder place and times is made for each entry, and less() decides on two
 * entries and their keys. The key holds only what the chosen mode reads, so both keys must come
 * from the same settings. Grouped order needs the places pointer set; a missing time table merely
 * counts every time as 0.
 */
#include "library/library_order.h"

#include <algorithm>

#include "common/text_helpers.h"

namespace {

// An unknown key gives 0, which newest first places behind every positive time.
long long time_in(const std::map<std::string, long long>* times, const std::string& key) {
    if (!times) return 0;
    const auto it = times->find(key);
    return it == times->end() ? 0 : it->second;
}

}  // namespace

LibraryOrder::Key LibraryOrder::key(const vadodo::SessionEntry& e) const {
    Key k;
    if (!grouped) {
        if (sort == 1) {
            k.time = time_in(modTimes, lower(e.path));
        } else {
            k.stem = lower(e.stem);
            k.dir = lower(e.dir);
            k.path = lower(e.path);
        }
        return k;
    }
    const std::string g = vadodo::project_dir_of(e.dir);
    k.group = lower(g);
    const LibraryFolderPlace& place = places->at(g);
    for (const std::string& a : place.ancestors) {
        k.ancestors.push_back(lower(a));
        // Filled in step with ancestors, since less() reads both lists at the same index.
        if (sort == 1) k.ancestorTimes.push_back(time_in(headerNewest, k.ancestors.back()));
    }
    k.label = lower(place.label);
    if (sort == 1) k.groupTime = time_in(folderNewest, k.group);
    return k;
}

bool LibraryOrder::less(const vadodo::SessionEntry& a, const Key& ka, const vadodo::SessionEntry& b,
                        const Key& kb) const {
    using vadodo::natural_less;
    if (!grouped) {
        if (sort == 1) {
            if (ka.time != kb.time) return ka.time > kb.time;
            return natural_less(a.stem, b.stem);
        }
        if (ka.stem != kb.stem) return natural_less(ka.stem, kb.stem);
        if (ka.dir != kb.dir) return natural_less(ka.dir, kb.dir);
        return ka.path < kb.path;
    }

    // Inside one folder the sort setting plays no part: backups go last, a session named like its
    // folder goes first, and the rest follow by name.
    if (ka.group == kb.group) {
        if (a.is_backup != b.is_backup) return !a.is_backup;
        if (a.stem_matches_folder != b.stem_matches_folder) return a.stem_matches_folder;
        return natural_less(a.stem, b.stem);
    }

    // The first differing header decides, which keeps folders sharing the earlier ones together.
    const std::size_t n = std::min(ka.ancestors.size(), kb.ancestors.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& ha = ka.ancestors[i];
        const std::string& hb = kb.ancestors[i];
        if (ha == hb) continue;
        if (sort == 1) {
            const long long ta = ka.ancestorTimes[i], tb = kb.ancestorTimes[i];
            // Headers with equal times fall through to their names, so their folders do not
            // interleave.
            if (ta != tb) return ta > tb;
        }
        const std::string na = vadodo::path_file(ha), nb = vadodo::path_file(hb);
        if (na != nb) return natural_less(na, nb);
        return natural_less(ha, hb);
    }
    // One list is the start of the other here; the folder with fewer headers comes first.
    if (ka.ancestors.size() != kb.ancestors.size()) return ka.ancestors.size() < kb.ancestors.size();
    if (sort == 1 && ka.groupTime != kb.groupTime) return ka.groupTime > kb.groupTime;
    if (ka.label != kb.label) return natural_less(ka.label, kb.label);
    return natural_less(ka.group, kb.group);
}

bool LibraryOrder::operator()(const vadodo::SessionEntry& a, const vadodo::SessionEntry& b) const {
    return less(a, key(a), b, key(b));
}

void LibraryOrder::sort_rows(std::vector<vadodo::SessionEntry>& rows) const {
    std::vector<Key> keys;
    keys.reserve(rows.size());
    for (const vadodo::SessionEntry& e : rows) keys.push_back(key(e));
    std::vector<std::size_t> at(rows.size());
    for (std::size_t i = 0; i < at.size(); ++i) at[i] = i;
    // Sorts indices, so rows and keys stay put and keep matching while compared. Rows c, a, b by
    // name give the indices 1, 2, 0.
    std::stable_sort(at.begin(), at.end(),
                     [&](std::size_t x, std::size_t y) { return less(rows[x], keys[x], rows[y], keys[y]); });
    std::vector<vadodo::SessionEntry> sorted;
    sorted.reserve(rows.size());
    // Each index occurs once, so no row is moved from twice.
    for (std::size_t i : at) sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}
