/*
 * Compares two sessions for sorting, through a chain of keys in which each later key counts only
 * when the earlier ones tie. The flat order uses time or name; the grouped order places whole
 * folders first and sorts sessions only inside one folder.
 */
#include "backend/library_order.h"

#include <algorithm>

#include "backend/backend.h"
#include "backend/text_helpers.h"

namespace {

long long time_in(const std::map<std::string, long long>* times, const std::string& key) {
    // A missing table or key counts as time 0, so under newest first it falls behind any positive
    // time.
    if (!times) return 0;
    const auto it = times->find(key);
    return it == times->end() ? 0 : it->second;
}

}  // namespace

bool LibraryOrder::operator()(const vadodo::SessionEntry& a, const vadodo::SessionEntry& b) const {
    using vadodo::natural_less;
    if (!grouped) {
        if (sort == 1) {
            const long long ta = time_in(modTimes, lower(a.path));
            const long long tb = time_in(modTimes, lower(b.path));
            if (ta != tb) return ta > tb;
            return natural_less(a.stem, b.stem);
        }
        const std::string sa = lower(a.stem), sb = lower(b.stem);
        if (sa != sb) return natural_less(sa, sb);
        const std::string da = lower(a.dir), db = lower(b.dir);
        if (da != db) return natural_less(da, db);
        return lower(a.path) < lower(b.path);
    }

    const std::string ga = vadodo::project_dir_of(a.dir);
    const std::string gb = vadodo::project_dir_of(b.dir);
    const std::string pa = lower(ga), pb = lower(gb);
    if (pa == pb) {
        // Within one folder, sessions that are not backups come first, then those whose stem
        // matches the folder.
        if (a.is_backup != b.is_backup) return !a.is_backup;
        if (a.stem_matches_folder != b.stem_matches_folder) return a.stem_matches_folder;
        return natural_less(a.stem, b.stem);
    }

    // backend must be set by here; it is needed only when the two folders differ.
    const Backend::FolderPlace fa = backend->folderPlace(ga);
    const Backend::FolderPlace fb = backend->folderPlace(gb);
    const std::size_t n = std::min(fa.ancestors.size(), fb.ancestors.size());
    // The first differing ancestor decides: for A/B and A/C, A is skipped and B is compared with
    // C, which keeps everything below a shared header together.
    for (std::size_t i = 0; i < n; ++i) {
        const std::string ha = lower(fa.ancestors[i]), hb = lower(fb.ancestors[i]);
        if (ha == hb) continue;
        if (sort == 1) {
            const long long ta = time_in(headerNewest, ha), tb = time_in(headerNewest, hb);
            if (ta != tb) return ta > tb;
        }
        const std::string na = vadodo::path_file(ha), nb = vadodo::path_file(hb);
        if (na != nb) return natural_less(na, nb);
        return natural_less(ha, hb);
    }
    // One ancestor list begins the other, so the shallower folder goes first: A before A/B.
    if (fa.ancestors.size() != fb.ancestors.size()) return fa.ancestors.size() < fb.ancestors.size();
    if (sort == 1) {
        const long long ta = time_in(folderNewest, pa), tb = time_in(folderNewest, pb);
        if (ta != tb) return ta > tb;
    }
    const std::string la = lower(fa.label), lb = lower(fb.label);
    if (la != lb) return natural_less(la, lb);
    return natural_less(pa, pb);
}
