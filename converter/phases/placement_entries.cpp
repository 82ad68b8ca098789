#include "phases/placement_entries.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "model/run.h"
#include "phases/clips_work.h"

namespace {

// Keys and entries are counted in 32 bits (a playlist stores its entry count so): the lists of
// a long track's playlist then take half the room.
constexpr uint32_t kNoKey = UINT32_MAX;

// True when entry `j` is a fade reference to one of the session's fades.
bool recognised_fade(const PlaylistPlacements& q, size_t j, size_t fade_count) {
    return is_fade_reference(q, j) && q.region_index[j] < fade_count;
}

// A playlist's entries by placement key (group entries left out): the keys sorted, each once,
// and the entries of each key in entry order, entries[first[k] .. first[k + 1]). A playlist
// that lists its entries in key order, each key once (most do), keeps no list of keys: key k
// is then its one entry's, read from the placement records.
struct EntriesByKey {
    const PlaylistPlacements* records = nullptr;
    bool one_entry_per_key = false;  // keys taken from the records
    std::vector<PlacementKey> keys;  // otherwise
    std::vector<uint32_t> key_of;    // per entry; kNoKey for a group entry
    std::vector<uint32_t> first;
    std::vector<uint32_t> entries;
    // Scratch: the clip entries and the fade references apart, each in entry order.
    std::vector<uint32_t> clip_side, fade_side;

    size_t key_count() const { return first.empty() ? 0 : first.size() - 1; }
    PlacementKey key(size_t k) const {
        if (!one_entry_per_key) return keys[k];
        const size_t j = entries[k];
        return {records->region_index[j], records->raw_position[j]};
    }
    // The first key not below `key`.
    size_t lower_bound(const PlacementKey& key) const {
        size_t low = 0, count = key_count();
        while (count > 0) {
            const size_t half = count / 2;
            if (this->key(low + half) < key) {
                low += half + 1;
                count -= half + 1;
            } else {
                count = half;
            }
        }
        return low;
    }
    size_t index_of(const PlacementKey& key) const {
        const size_t k = lower_bound(key);
        return k < key_count() && this->key(k) == key ? k : size_t{kNoKey};
    }
};

// Fills `by` (emptied first; the room its lists had is kept) for the n entries of `q`.
void entries_by_key(const PlaylistPlacements& q, size_t n, EntriesByKey& by) {
    // The entries (group entries left out) sorted by key and, within a key, by entry: each
    // key's run then holds its entries in entry order, and every entry's key is known without a
    // search.
    by.records = &q;
    by.one_entry_per_key = false;
    by.keys.clear();
    by.first.clear();
    // Most playlists list their entries in key order, each key once: the keys are then already
    // sorted and unique, each key holds the one entry that gave it, and nothing is sorted.
    const auto key_of_entry = [&q](size_t j) { return PlacementKey{q.region_index[j], q.raw_position[j]}; };
    bool in_key_order = true;
    size_t m = 0;
    for (size_t j = 0, last = 0; j < n && in_key_order; ++j) {
        if (is_group_entry(q, j)) continue;
        if (m != 0 && !(key_of_entry(last) < key_of_entry(j))) in_key_order = false;
        last = j;
        ++m;
    }
    if (in_key_order) {
        by.one_entry_per_key = true;
        by.key_of.assign(n, kNoKey);
        by.entries.assign(n, 0);
        by.first.reserve(m + 1);
        uint32_t k = 0;
        for (size_t j = 0; j < n; ++j) {
            if (is_group_entry(q, j)) continue;
            by.key_of[j] = k;
            by.entries[k] = static_cast<uint32_t>(j);
            by.first.push_back(k++);
        }
        by.first.push_back(k);
        return;
    }
    by.key_of.assign(n, kNoKey);
    by.entries.assign(n, 0);
    const auto entry_less = [&q](uint32_t a, uint32_t b) {
        if (q.region_index[a] != q.region_index[b]) return q.region_index[a] < q.region_index[b];
        if (q.raw_position[a] != q.raw_position[b]) return q.raw_position[a] < q.raw_position[b];
        return a < b;
    };
    // A fade reference's key names its fade, not a region, so fades break the key order of a
    // playlist whose clip entries keep it. When the clip entries and the fade references are
    // each in key order they are merged; the entry breaks ties, so the merge gives the order a
    // sort would.
    by.clip_side.clear();
    by.fade_side.clear();
    bool sides_in_order = true;
    for (size_t j = 0; j < n; ++j) {
        if (is_group_entry(q, j)) continue;
        std::vector<uint32_t>& side = is_fade_reference(q, j) ? by.fade_side : by.clip_side;
        const auto entry = static_cast<uint32_t>(j);
        if (!side.empty() && !entry_less(side.back(), entry)) sides_in_order = false;
        side.push_back(entry);
    }
    m = by.clip_side.size() + by.fade_side.size();
    if (sides_in_order) {
        std::merge(by.clip_side.begin(), by.clip_side.end(), by.fade_side.begin(),
                   by.fade_side.end(), by.entries.begin(), entry_less);
    } else {
        m = 0;
        for (size_t j = 0; j < n; ++j)
            if (!is_group_entry(q, j)) by.entries[m++] = static_cast<uint32_t>(j);
        std::sort(by.entries.begin(), by.entries.begin() + static_cast<std::ptrdiff_t>(m),
                  entry_less);
    }
    auto same_key = [&q](size_t a, size_t b) {
        return q.region_index[a] == q.region_index[b] && q.raw_position[a] == q.raw_position[b];
    };
    size_t k_count = 0;
    for (size_t i = 0; i < m; ++i)
        if (i == 0 || !same_key(by.entries[i - 1], by.entries[i])) ++k_count;
    by.keys.reserve(k_count);
    by.first.reserve(k_count + 1);
    by.first.push_back(0);
    for (size_t i = 0; i < m; ++i) {
        const size_t j = by.entries[i];
        if (i != 0 && !same_key(by.entries[i - 1], j)) by.first.push_back(static_cast<uint32_t>(i));
        if (by.first.size() > by.keys.size()) by.keys.emplace_back(q.region_index[j], q.raw_position[j]);
        by.key_of[j] = static_cast<uint32_t>(by.keys.size() - 1);
    }
    if (m != 0) by.first.push_back(static_cast<uint32_t>(m));
    if (by.first.empty()) by.first.push_back(0);
}

// What the entries of each key say, and the clip entries left per region, one slot per region
// of the keys (the keys are sorted by region first, so a key's slot is found once).
struct KeyFacts {
    // Per key, what its entries say, a bit each.
    enum Fact : uint8_t {
        fade_ref = 1,
        clip_key_seen = 2,
        layer1 = 4,
        layer2 = 8,
        locked = 16,
        has_colour = 32,
    };
    // Per key: its facts, its clip entries left, its colour, its region's slot and the clips
    // of the key met so far; one list, so a track fills it at once.
    struct Key {
        uint8_t facts = 0;
        int count = 0;
        int32_t colour = 0;
        uint32_t region_slot = 0;
        uint32_t seen = 0;
    };
    std::vector<Key> keys;
    std::vector<uint32_t> regions;
    std::vector<int> region_left;
    bool any_counted = false;

    // The entries left of `region`, through key `k` when it has one; a region no key holds
    // has none (null).
    int* left_of_region(uint32_t region, size_t k) {
        if (k != kNoKey) return &region_left[keys[k].region_slot];
        const auto it = std::lower_bound(regions.begin(), regions.end(), region);
        return it != regions.end() && *it == region
                   ? &region_left[static_cast<size_t>(it - regions.begin())]
                   : nullptr;
    }
};

// Fills `f` (emptied first; the room its lists had is kept).
void key_facts(const PlaylistPlacements& q, size_t n, const EntriesByKey& by, size_t fade_count,
               RunStats& stats, KeyFacts& f) {
    const size_t k_count = by.key_count();
    f.any_counted = false;
    f.regions.clear();
    f.region_left.clear();
    f.keys.assign(k_count, KeyFacts::Key{});
    for (size_t k = 0; k < k_count; ++k) {
        const uint32_t region = by.key(k).first;
        if (k == 0 || region != f.regions.back()) {
            f.regions.push_back(region);
            f.region_left.push_back(0);
        }
        f.keys[k].region_slot = static_cast<uint32_t>(f.regions.size() - 1);
    }
    for (size_t j = 0; j < n; ++j) {
        const uint32_t k = by.key_of[j];
        if (k == kNoKey) continue;
        if (recognised_fade(q, j, fade_count)) {
            f.keys[k].facts |= KeyFacts::fade_ref;
            continue;
        }
        f.keys[k].facts |= KeyFacts::clip_key_seen;
        if (!is_clip_entry(q, j)) continue;
        if (q.byte_24[j] == 1) f.keys[k].facts |= KeyFacts::layer1;
        if (q.byte_24[j] == 2) f.keys[k].facts |= KeyFacts::layer2;
        ++f.keys[k].count;
        ++f.region_left[f.keys[k].region_slot];
        f.any_counted = true;
        if (q.locked[j]) f.keys[k].facts |= KeyFacts::locked;
        const int32_t colour = static_cast<int32_t>(q.value[j]);
        if (colour != -2 && !(f.keys[k].facts & KeyFacts::has_colour)) {
            f.keys[k].colour = colour;
            f.keys[k].facts |= KeyFacts::has_colour;
            ++stats.colored_placements;
        }
    }
}

// Per clip: a fade clip, matched to an entry, and its own key (kNoKey when none).
struct ClipMatch {
    char fade_clip = 0;
    char matched = 0;
    uint32_t clip_index = kNoKey;
};
using ClipMatches = std::vector<ClipMatch>;

// True when the clip at `i`, the nth of its key `own`, is a fade clip: its key is only a fade
// reference, or is both and its entry is the fade.
bool is_fade_clip(const PlaylistPlacements& q, const EntriesByKey& by, const KeyFacts& f,
                  size_t own, size_t nth, size_t fade_count) {
    const bool in_fr = (f.keys[own].facts & KeyFacts::fade_ref) != 0;
    const bool in_cl = (f.keys[own].facts & KeyFacts::clip_key_seen) != 0;
    const size_t listed = by.first[own + 1] - by.first[own];
    const bool flagged = nth < listed && recognised_fade(q, by.entries[by.first[own] + nth], fade_count);
    return (in_fr && !in_cl) || (in_fr && in_cl && flagged);
}

// The key with clip entries left nearest `key` on its region, within 64 samples; false none.
bool nearest_key_with_entries(const EntriesByKey& by, const KeyFacts& f, const PlacementKey& key,
                              size_t& match) {
    const uint64_t pos = key.second;
    const uint64_t from = pos >= 64 ? pos - 64 : 0;
    uint64_t best = 65;
    bool have = false;
    for (size_t k = by.lower_bound(PlacementKey{key.first, from}); k < by.key_count(); ++k) {
        const PlacementKey near = by.key(k);
        if (near.first != key.first || near.second > pos + 64) break;
        if (f.keys[k].count <= 0) continue;
        const uint64_t distance = near.second > pos ? near.second - pos : pos - near.second;
        if (distance < 65 && distance < best) {
            best = distance;
            match = k;
            have = true;
        }
    }
    return have;
}

// Item 4: fade clips, and the clips that match an entry, into `m` (filled afresh).
void match_clips(const PlaylistPlacements& q, const EntriesByKey& by, KeyFacts& f,
                 const std::vector<ClipItem>& clips, bool keep_fade_clips, size_t fade_count,
                 ClipMatches& m) {
    m.assign(clips.size(), ClipMatch{});
    // Clips mostly come in the order of their keys: the key after the previous clip's is tried
    // before the search.
    size_t next = 0;
    for (size_t i = 0; i < clips.size(); ++i) {
        const PlacementKey key = clip_key(clips[i]);
        const size_t own =
            next < by.key_count() && by.key(next) == key ? next : by.index_of(key);
        next = own + 1;
        m[i].clip_index = static_cast<uint32_t>(own);
        // The nth clip of a key goes with the nth entry of that key.
        if (!keep_fade_clips && own != kNoKey &&
            is_fade_clip(q, by, f, own, f.keys[own].seen++, fade_count)) {
            m[i].fade_clip = 1;
            continue;
        }
        size_t match = own;
        const bool have = (own != kNoKey && f.keys[own].count > 0) ||
                          nearest_key_with_entries(by, f, key, match);
        if (have) {
            int& left = f.region_left[f.keys[match].region_slot];
            if (left > 0) {
                --f.keys[match].count;
                --left;
                m[i].matched = 1;
            }
        }
    }
}

// The facts of key `k` on a surviving clip, and the first entry of the key not taken yet that
// places a clip.
void bind_entry_facts(const ClipsWork& work, const PlaylistPlacements& q, size_t n,
                      const EntriesByKey& by, const KeyFacts& f, size_t k,
                      std::vector<uint32_t>& next_entry, ClipItem& clip) {
    const uint8_t facts = k != kNoKey ? f.keys[k].facts : 0;
    clip.layer_over_next = facts & KeyFacts::layer1 ? 1 : 0;
    clip.layer_over_prev = facts & KeyFacts::layer2 ? 1 : 0;
    if (facts & KeyFacts::has_colour) clip.color_index = f.keys[k].colour;
    clip.locked = facts & KeyFacts::locked ? 1 : 0;
    if (k == kNoKey) return;
    uint32_t& at = next_entry[k];
    while (at < by.first[k + 1] &&
           (!is_clip_entry(q, by.entries[at]) || is_fade_reference(q, by.entries[at])))
        ++at;
    if (at >= by.first[k + 1]) return;
    const size_t j = by.entries[at++];
    clip.entry_index = static_cast<int32_t>(j);
    const bool next_fade_out = j + 1 < n && recognised_fade(q, j + 1, work.fades.size()) &&
                               work.fades[q.region_index[j + 1]].kind == 2;
    clip.tail_kept = q.byte_24[j] == 1 || next_fade_out ? 1 : 0;
}

// Item 5: the survivors with their entry facts, moved up over the clips left out. The list is
// cut to the survivors whenever there is one; with none it stays as it was. `next_entry` is
// scratch.
void keep_survivors(const ClipsWork& work, const PlaylistPlacements& q, size_t n,
                    const EntriesByKey& by, KeyFacts& f, const ClipMatches& m,
                    std::vector<ClipItem>& clips, RunStats& stats,
                    std::vector<uint32_t>& next_entry) {
    size_t kept = 0;
    next_entry.assign(by.first.begin(), by.first.end() - 1);
    int deleted = 0;
    for (size_t i = 0; i < clips.size(); ++i) {
        if (m[i].fade_clip) {
            ++stats.fades_dropped_as_clips;
            continue;
        }
        ClipItem& clip = clips[i];
        if (!m[i].matched) {
            int* const left = f.left_of_region(clip_key(clip).first, m[i].clip_index);
            if (left && *left > 0) {
                --*left;
            } else {
                ++deleted;
                continue;
            }
        }
        bind_entry_facts(work, q, n, by, f, m[i].clip_index, next_entry, clip);
        if (kept != i) clips[kept] = std::move(clip);
        ++kept;
    }
    if (kept != 0) {
        clips.erase(clips.begin() + static_cast<std::ptrdiff_t>(kept), clips.end());
        stats.deleted_placements += deleted;
    }
}

}  // namespace

// Step 7: the placements that stand for clip groups and for fades inside them.
void drop_group_placements(const ClipsWork& work, SessionModel& model) {
    for (size_t t = 0; t < model.track_order.size(); ++t) {
        const PlaylistPlacements* q = record_for(work, t);
        if (!q) continue;
        bool any_group = false;
        for (size_t j = 0, n_entries = entry_count(*q); j < n_entries && !any_group; ++j)
            any_group = is_group_entry(*q, j);
        if (!any_group) continue;  // nothing to drop: the sets below would hold no group
        std::multiset<PlacementKey> groups, fades;
        std::set<PlacementKey> others;
        for (size_t j = 0, n_entries = entry_count(*q); j < n_entries; ++j) {
            const PlacementKey key{q->region_index[j], q->raw_position[j]};
            if (is_group_entry(*q, j))
                groups.insert(key);
            else if (is_fade_reference(*q, j))
                fades.insert(key);
            else
                others.insert(key);
        }
        if (groups.empty()) continue;
        std::vector<ClipItem>* const clips = work.clips_at[t];
        if (!clips) continue;
        std::vector<ClipItem> kept;
        for (auto& clip : *clips) {
            const PlacementKey key = clip_key(clip);
            auto g = groups.find(key);
            if (g != groups.end()) {
                groups.erase(g);
                continue;
            }
            auto f = fades.find(key);
            if (f != fades.end() && !others.count(key)) {
                fades.erase(f);
                continue;
            }
            kept.push_back(std::move(clip));
        }
        *clips = std::move(kept);
    }
}

// Step 8: fade clips and deleted placements dropped, the playlist entry facts bound to clips.
void apply_entry_facts(RunStats& stats, const ClipsWork& work, SessionModel& model,
                       bool keep_fade_clips) {
    const size_t fade_count = work.fades.size();
    // The lists of one track's work, filled afresh for each track: the room they grew to
    // carries over, so a track costs no allocations once a larger one has been done.
    EntriesByKey by;
    KeyFacts facts;
    ClipMatches matches;
    std::vector<uint32_t> next_entry;
    for (size_t t = 0; t < model.track_order.size(); ++t) {
        const PlaylistPlacements* q = record_for(work, t);
        if (!q) continue;
        const size_t n = entry_count(*q);
        if (n == 0) continue;
        entries_by_key(*q, n, by);
        key_facts(*q, n, by, fade_count, stats, facts);
        if (!facts.any_counted) continue;
        if (!work.clips_at[t]) continue;
        std::vector<ClipItem>& clips = *work.clips_at[t];
        match_clips(*q, by, facts, clips, keep_fade_clips, fade_count, matches);
        keep_survivors(work, *q, n, by, facts, matches, clips, stats, next_entry);
    }
}
