#include "phases/clips_phase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <utility>

#include "model/options.h"
#include "phases/clip_gain_effects.h"
#include "phases/clip_groups.h"
#include "phases/byte_scans.h"
#include "phases/clip_stretch.h"
#include "phases/fades.h"
#include "phases/name_matching.h"
#include "model/run.h"
#include "readers/mixer_strips.h"
#include "readers/session_values.h"
#include "readers/time_mapper.h"
#include "util/text_util.h"
#include "phases/clip_envelopes.h"

namespace {

// A placement key: region index and stored position (at its full stored width, so positions
// past 2^32 ticks do not collide with earlier ones).
using PlacementKey = std::pair<uint32_t, uint64_t>;

PlacementKey clip_key(const ClipItem& clip) {
    return {clip.region_index, static_cast<uint64_t>(clip.placement_pos)};
}

// Sorts clips by a key exactly as std::sort over the clips with the same ordering would: the
// same introsort runs over (key, index) pairs, so it makes the same comparisons and leaves clips
// of equal keys in the same order, and each clip is moved once instead of at every swap. A
// list already in strictly increasing order is left as it is (its sorted order is unique).
template <typename Key, typename KeyOf>
void sort_clips_by(std::vector<ClipItem>& clips, KeyOf key_of) {
    const size_t n = clips.size();
    if (n < 2) return;
    std::vector<std::pair<Key, size_t>> keys;
    keys.reserve(n);
    for (size_t i = 0; i < n; ++i) keys.emplace_back(key_of(clips[i]), i);
    bool strictly_sorted = true;
    for (size_t i = 1; i < n && strictly_sorted; ++i)
        if (!(keys[i - 1].first < keys[i].first)) strictly_sorted = false;
    if (strictly_sorted) return;
    std::sort(keys.begin(), keys.end(),
              [](const std::pair<Key, size_t>& a, const std::pair<Key, size_t>& b) {
                  return a.first < b.first;
              });
    // The clips are put in their places along the cycles of the permutation, in the list's own
    // room: a copy of a long track's list would double its memory for a moment.
    for (size_t first = 0; first < n; ++first) {
        if (keys[first].second == first) continue;
        ClipItem held = std::move(clips[first]);
        size_t to = first;
        while (keys[to].second != first) {
            const size_t from = keys[to].second;
            clips[to] = std::move(clips[from]);
            keys[to].second = to;
            to = from;
        }
        clips[to] = std::move(held);
        keys[to].second = to;
    }
}

// The clips in start order (clip_start_less).
void sort_clips_by_start(std::vector<ClipItem>& clips) {
    sort_clips_by<double>(clips, [](const ClipItem& c) { return c.start; });
}

bool is_group_entry(const PlaylistPlacements& q, size_t j) { return q.flag_27[j] != 0; }
bool is_fade_reference(const PlaylistPlacements& q, size_t j) { return q.end_byte_set[j] != 0; }
bool is_clip_entry(const PlaylistPlacements& q, size_t j) { return q.end_byte_zero[j] != 0; }

// The nine lists of a placements record are read together; a record whose lists disagree in
// size is treated as having the entries all of them hold.
size_t entry_count(const PlaylistPlacements& q) {
    return std::min({q.region_index.size(), q.value.size(), q.end_byte_zero.size(),
                     q.end_byte_set.size(), q.byte_24.size(), q.flag_27.size(), q.byte_9.size(),
                     q.locked.size(), q.raw_position.size()});
}

// A raw stored position in seconds in the track's timebase.
double raw_to_seconds(uint64_t raw, bool ticks, const ClipsWork& work) {
    if (ticks) return stored_ticks_to_seconds(raw, work.time_base);
    return static_cast<double>(raw) / work.rate;
}

bool track_in_ticks(const SessionModel& model, uint16_t track) {
    const auto it = model.timebase_by_track.find(track);
    return it != model.timebase_by_track.end() && it->second == 1;
}

const PlaylistPlacements* record_for(const ClipsWork& work, size_t position) {
    if (position >= work.record_of.size() || work.record_of[position] < 0) return nullptr;
    return &work.placements[static_cast<size_t>(work.record_of[position])];
}

std::string track_name_of(const SessionModel& model, uint16_t track) {
    const auto it = model.tracks_by_index.find(track);
    return it == model.tracks_by_index.end() ? std::string() : it->second.name;
}

// Step 3: each decoded track is paired with the playlist it plays.
void pair_tracks_with_playlists(ClipsWork& work, const SessionModel& model) {
    const size_t a = work.playlists.size();
    const size_t p = work.placements.size();
    // A fade reference counts as a child of its own when no clip of the track stands for it:
    // its index names no audio region, or the region decoder left its placement out.
    // The track's clip keys, sorted; filled only when a fade reference asks.
    std::vector<PlacementKey> track_keys;
    const std::vector<ClipItem>* track_clips = nullptr;
    bool keys_filled = false;
    auto fade_outside_regions = [&](const PlaylistPlacements& q, size_t j) {
        if (!is_fade_reference(q, j) || is_group_entry(q, j)) return false;
        if (!keys_filled) {
            keys_filled = true;
            track_keys.clear();
            if (track_clips)
                for (const auto& clip : *track_clips) track_keys.push_back(clip_key(clip));
            // Clips mostly come in key order already.
            if (!std::is_sorted(track_keys.begin(), track_keys.end()))
                std::sort(track_keys.begin(), track_keys.end());
        }
        return !std::binary_search(track_keys.begin(), track_keys.end(),
                                   PlacementKey{q.region_index[j], q.raw_position[j]});
    };

    work.paired.assign(model.track_order.size(), a);
    work.record_of.assign(model.track_order.size(), -1);
    size_t cursor = 0;
    for (size_t t = 0; t < model.track_order.size(); ++t) {
        const uint16_t track = model.track_order[t];
        const auto clips = model.clips_by_track.find(track);
        const size_t n = clips == model.clips_by_track.end() ? 0 : clips->second.size();
        const std::string name = track_name_of(model, track);
        track_clips = clips != model.clips_by_track.end() ? &clips->second : nullptr;
        keys_filled = false;
        size_t chosen = a;
        if (a == p) {
            for (size_t k = cursor; k < a; ++k) {
                if (work.playlists[k].name != name) continue;
                size_t f = 0;
                const PlaylistPlacements& q = work.placements[k];
                for (size_t j = 0, n_entries = entry_count(q); j < n_entries; ++j)
                    if (fade_outside_regions(q, j)) ++f;
                if (f != 0 && k < work.child_counts.size() && work.child_counts[k] == f + n)
                    chosen = k;
                break;
            }
        }
        if (chosen == a) {
            for (size_t k = cursor; k < a && k < work.child_counts.size(); ++k) {
                if (work.child_counts[k] == n) {
                    chosen = k;
                    break;
                }
            }
        }
        if (chosen == a && a == p) {
            for (size_t k = cursor; k < a && chosen == a; ++k) {
                if (work.playlists[k].name != name) continue;
                const PlaylistPlacements& q = work.placements[k];
                for (size_t j = 0, n_entries = entry_count(q); j < n_entries; ++j) {
                    if (is_group_entry(q, j)) {
                        chosen = k;
                        break;
                    }
                }
            }
            for (size_t k = cursor; k < a && chosen == a; ++k) {
                if (work.playlists[k].name != name) continue;
                const PlaylistPlacements& q = work.placements[k];
                for (size_t j = 0, n_entries = entry_count(q); j < n_entries; ++j) {
                    if (fade_outside_regions(q, j)) {
                        chosen = k;
                        break;
                    }
                }
            }
        }
        if (chosen == a) continue;
        work.paired[t] = chosen;
        if (a == p) work.record_of[t] = static_cast<long>(chosen);
        cursor = chosen + 1;
    }
}

// Step 4: the timebase of each decoded track.
void decide_timebases(Run& run, const ClipsWork& work, SessionModel& model) {
    RunStats& stats = run.stats;
    bool any_ticks = false, all_ticks = !work.playlists.empty();
    for (const auto& record : work.playlists) {
        if (record.ticks)
            any_ticks = true;
        else
            all_ticks = false;
    }
    stats.timebase_uniform_sample = !work.playlists.empty() && !any_ticks;
    for (size_t t = 0; t < model.track_order.size(); ++t) {
        const uint16_t track = model.track_order[t];
        const size_t k = work.paired[t];
        int ticks;
        if (k < work.playlists.size() && !work.playlists[k].name.empty()) {
            ticks = work.playlists[k].ticks ? 1 : 0;
        } else if (stats.timebase_uniform_sample) {
            ticks = 0;
            ++stats.timebase_unpaired_uniform;
        } else if (all_ticks) {
            ticks = 1;
            ++stats.timebase_unpaired_uniform;
        } else {
            const auto clips = model.clips_by_track.find(track);
            static const std::vector<ClipItem> none;
            ticks = clips_timebase_by_positions(clips == model.clips_by_track.end() ? none
                                                                                   : clips->second);
            ++stats.timebase_unpaired_mixed;
        }
        model.timebase_by_track[track] = ticks;
    }
}

// Step 5: positions in seconds, moved back by their sync offsets.
void place_on_timeline(Run& run, const ClipsWork& work, SessionModel& model) {
    RunStats& stats = run.stats;
    for (auto& [track, clips] : model.clips_by_track) {
        const bool ticks = track_in_ticks(model, track);
        if (ticks)
            ++stats.tick_tracks;
        else
            ++stats.sample_tracks;
        for (auto& clip : clips) {
            clip.start = raw_to_seconds(static_cast<uint64_t>(clip.placement_pos), ticks, work);
            if (clip.sync_offset > 0) clip.start -= clip.sync_offset;
            if (clip.start < 0) clip.start = 0;
        }
        sort_clips_by_start(clips);
    }
}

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
        auto found = model.clips_by_track.find(model.track_order[t]);
        if (found == model.clips_by_track.end()) continue;
        std::vector<ClipItem> kept;
        for (auto& clip : found->second) {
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
        found->second = std::move(kept);
    }
}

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

EntriesByKey entries_by_key(const PlaylistPlacements& q, size_t n) {
    // The entries (group entries left out) sorted by key and, within a key, by entry: each
    // key's run then holds its entries in entry order, and every entry's key is known without a
    // search.
    EntriesByKey by;
    by.records = &q;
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
        return by;
    }
    by.key_of.assign(n, kNoKey);
    by.entries.assign(n, 0);
    m = 0;
    for (size_t j = 0; j < n; ++j)
        if (!is_group_entry(q, j)) by.entries[m++] = static_cast<uint32_t>(j);
    const auto sorted_end = by.entries.begin() + static_cast<std::ptrdiff_t>(m);
    std::sort(by.entries.begin(), sorted_end, [&q](uint32_t a, uint32_t b) {
        if (q.region_index[a] != q.region_index[b]) return q.region_index[a] < q.region_index[b];
        if (q.raw_position[a] != q.raw_position[b]) return q.raw_position[a] < q.raw_position[b];
        return a < b;
    });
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
    return by;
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
    std::vector<uint8_t> facts;
    std::vector<int> counts;
    std::vector<int32_t> colours;
    std::vector<uint32_t> regions;
    std::vector<int> region_left;
    std::vector<uint32_t> region_slot;
    bool any_counted = false;

    // The entries left of `region`, through key `k` when it has one; a region no key holds
    // has none (null).
    int* left_of_region(uint32_t region, size_t k) {
        if (k != kNoKey) return &region_left[region_slot[k]];
        const auto it = std::lower_bound(regions.begin(), regions.end(), region);
        return it != regions.end() && *it == region
                   ? &region_left[static_cast<size_t>(it - regions.begin())]
                   : nullptr;
    }
};

KeyFacts key_facts(const PlaylistPlacements& q, size_t n, const EntriesByKey& by,
                   size_t fade_count, RunStats& stats) {
    const size_t k_count = by.key_count();
    KeyFacts f;
    f.facts.assign(k_count, 0);
    f.counts.assign(k_count, 0);
    f.colours.assign(k_count, 0);
    f.region_slot.assign(k_count, 0);
    for (size_t k = 0; k < k_count; ++k) {
        const uint32_t region = by.key(k).first;
        if (k == 0 || region != f.regions.back()) {
            f.regions.push_back(region);
            f.region_left.push_back(0);
        }
        f.region_slot[k] = static_cast<uint32_t>(f.regions.size() - 1);
    }
    for (size_t j = 0; j < n; ++j) {
        const uint32_t k = by.key_of[j];
        if (k == kNoKey) continue;
        if (recognised_fade(q, j, fade_count)) {
            f.facts[k] |= KeyFacts::fade_ref;
            continue;
        }
        f.facts[k] |= KeyFacts::clip_key_seen;
        if (!is_clip_entry(q, j)) continue;
        if (q.byte_24[j] == 1) f.facts[k] |= KeyFacts::layer1;
        if (q.byte_24[j] == 2) f.facts[k] |= KeyFacts::layer2;
        ++f.counts[k];
        ++f.region_left[f.region_slot[k]];
        f.any_counted = true;
        if (q.locked[j]) f.facts[k] |= KeyFacts::locked;
        const int32_t colour = static_cast<int32_t>(q.value[j]);
        if (colour != -2 && !(f.facts[k] & KeyFacts::has_colour)) {
            f.colours[k] = colour;
            f.facts[k] |= KeyFacts::has_colour;
            ++stats.colored_placements;
        }
    }
    return f;
}

// Per clip: a fade clip, matched to an entry, and its own key (kNoKey when none).
struct ClipMatches {
    std::vector<char> fade_clip, matched;
    std::vector<uint32_t> clip_index;
};

// True when the clip at `i`, the nth of its key `own`, is a fade clip: its key is only a fade
// reference, or is both and its entry is the fade.
bool is_fade_clip(const PlaylistPlacements& q, const EntriesByKey& by, const KeyFacts& f,
                  size_t own, size_t nth, size_t fade_count) {
    const bool in_fr = (f.facts[own] & KeyFacts::fade_ref) != 0;
    const bool in_cl = (f.facts[own] & KeyFacts::clip_key_seen) != 0;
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
        if (f.counts[k] <= 0) continue;
        const uint64_t distance = near.second > pos ? near.second - pos : pos - near.second;
        if (distance < 65 && distance < best) {
            best = distance;
            match = k;
            have = true;
        }
    }
    return have;
}

// Item 4: fade clips, and the clips that match an entry.
ClipMatches match_clips(const PlaylistPlacements& q, const EntriesByKey& by, KeyFacts& f,
                        const std::vector<ClipItem>& clips, bool keep_fade_clips,
                        size_t fade_count) {
    ClipMatches m;
    m.fade_clip.assign(clips.size(), 0);
    m.matched.assign(clips.size(), 0);
    m.clip_index.assign(clips.size(), kNoKey);
    std::vector<uint32_t> seen(by.key_count(), 0);
    // Clips mostly come in the order of their keys: the key after the previous clip's is tried
    // before the search.
    size_t next = 0;
    for (size_t i = 0; i < clips.size(); ++i) {
        const PlacementKey key = clip_key(clips[i]);
        const size_t own =
            next < by.key_count() && by.key(next) == key ? next : by.index_of(key);
        next = own + 1;
        m.clip_index[i] = static_cast<uint32_t>(own);
        // The nth clip of a key goes with the nth entry of that key.
        if (!keep_fade_clips && own != kNoKey && is_fade_clip(q, by, f, own, seen[own]++, fade_count)) {
            m.fade_clip[i] = 1;
            continue;
        }
        size_t match = own;
        const bool have = (own != kNoKey && f.counts[own] > 0) ||
                          nearest_key_with_entries(by, f, key, match);
        if (have) {
            int& left = f.region_left[f.region_slot[match]];
            if (left > 0) {
                --f.counts[match];
                --left;
                m.matched[i] = 1;
            }
        }
    }
    return m;
}

// The facts of key `k` on a surviving clip, and the first entry of the key not taken yet that
// places a clip.
void bind_entry_facts(const ClipsWork& work, const PlaylistPlacements& q, size_t n,
                      const EntriesByKey& by, const KeyFacts& f, size_t k,
                      std::vector<uint32_t>& next_entry, ClipItem& clip) {
    const uint8_t facts = k != kNoKey ? f.facts[k] : 0;
    clip.layer_over_next = facts & KeyFacts::layer1 ? 1 : 0;
    clip.layer_over_prev = facts & KeyFacts::layer2 ? 1 : 0;
    if (facts & KeyFacts::has_colour) clip.color_index = f.colours[k];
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
// cut to the survivors whenever there is one; with none it stays as it was.
void keep_survivors(const ClipsWork& work, const PlaylistPlacements& q, size_t n,
                    const EntriesByKey& by, KeyFacts& f, const ClipMatches& m,
                    std::vector<ClipItem>& clips, RunStats& stats) {
    size_t kept = 0;
    std::vector<uint32_t> next_entry(by.first.begin(), by.first.end() - 1);
    int deleted = 0;
    for (size_t i = 0; i < clips.size(); ++i) {
        if (m.fade_clip[i]) {
            ++stats.fades_dropped_as_clips;
            continue;
        }
        ClipItem& clip = clips[i];
        if (!m.matched[i]) {
            int* const left = f.left_of_region(clip_key(clip).first, m.clip_index[i]);
            if (left && *left > 0) {
                --*left;
            } else {
                ++deleted;
                continue;
            }
        }
        bind_entry_facts(work, q, n, by, f, m.clip_index[i], next_entry, clip);
        if (kept != i) clips[kept] = std::move(clip);
        ++kept;
    }
    if (kept != 0) {
        clips.erase(clips.begin() + static_cast<std::ptrdiff_t>(kept), clips.end());
        stats.deleted_placements += deleted;
    }
}

// Step 8: fade clips and deleted placements dropped, the playlist entry facts bound to clips.
void apply_entry_facts(Run& run, const ClipsWork& work, SessionModel& model, bool keep_fade_clips) {
    RunStats& stats = run.stats;
    const size_t fade_count = work.fades.size();
    for (size_t t = 0; t < model.track_order.size(); ++t) {
        const PlaylistPlacements* q = record_for(work, t);
        if (!q) continue;
        const size_t n = entry_count(*q);
        if (n == 0) continue;
        EntriesByKey by = entries_by_key(*q, n);
        KeyFacts facts = key_facts(*q, n, by, fade_count, stats);
        if (!facts.any_counted) continue;
        std::vector<uint32_t>().swap(by.key_of);  // the facts were its last reader
        auto found = model.clips_by_track.find(model.track_order[t]);
        if (found == model.clips_by_track.end()) continue;
        std::vector<ClipItem>& clips = found->second;
        const ClipMatches matches = match_clips(*q, by, facts, clips, keep_fade_clips, fade_count);
        keep_survivors(work, *q, n, by, facts, matches, clips, stats);
    }
}

// Step 9: clip groups on the playlists laid out flat.
void flatten_clip_groups(Run& run, ClipsWork& work, SessionModel& model) {
    RunStats& stats = run.stats;
    const std::vector<ClipGroupEntry>& entries = work.group_entries;
    const std::vector<ClipGroupContent>& contents = work.group_contents;
    const auto& regions = model.regions.audio_regions;

    for (size_t t = 0; t < model.track_order.size(); ++t) {
        const PlaylistPlacements* q = record_for(work, t);
        if (!q) continue;
        const uint16_t track = model.track_order[t];
        const bool ticks = track_in_ticks(model, track);
        const std::string track_name = track_name_of(model, track);
        for (size_t j = 0, n_entries = entry_count(*q); j < n_entries; ++j) {
            if (!is_group_entry(*q, j) || !is_clip_entry(*q, j)) continue;
            const uint32_t g = q->region_index[j];
            const double position = raw_to_seconds(q->raw_position[j], ticks, work);
            if (g >= entries.size() || !entries[g].ticks || entries[g].content_index < 0) {
                ++stats.group_pieces_unread;
                stats.group_pieces_unread_names.push_back(track_name);
                continue;
            }
            const ClipGroupEntry& entry = entries[g];
            std::vector<GroupPiece> pieces;
            uint32_t unread = 0;
            const int64_t cap = int64_t(1) << 62;
            expand_clip_group(run, entries, contents, regions,
                              work.clip_lists_in_step ? &work.sync_offset_values() : nullptr,
                              static_cast<int32_t>(g),
                              static_cast<int64_t>(std::min<uint64_t>(entry.start, cap)),
                              static_cast<int64_t>(std::min<uint64_t>(entry.length, cap)),
                              position, work.rate, q->byte_9[j] != 0, 0, pieces, unread,
                              stats.group_fades, &work.fades, &stats.group_fades_lost);
            if (unread) {
                stats.group_pieces_unread += unread;
                stats.group_pieces_unread_names.push_back(track_name);
            }
            ++stats.clip_groups_flat;
            std::vector<ClipItem>& clips = model.clips_by_track[track];
            for (const GroupPiece& piece : pieces) {
                const RegionRecord* region =
                    piece.region_index < regions.size() ? &regions[piece.region_index] : nullptr;
                if (!region || region->file_name.empty()) {
                    ++stats.group_pieces_unread;
                    continue;
                }
                ClipItem clip;
                clip.region_index = piece.region_index;
                clip.start = piece.start;
                clip.length = piece.length;
                clip.offset = piece.offset;
                clip.muted = piece.muted;
                clip.sync_offset = piece.sync_offset;
                clip.fade_in_len = piece.fade_in_len;
                clip.fade_out_len = piece.fade_out_len;
                clip.fade_in_shape = piece.fade_in_shape;
                clip.fade_out_shape = piece.fade_out_shape;
                clip.fade_in_curve = piece.fade_in_curve;
                clip.fade_out_curve = piece.fade_out_curve;
                clip.fade_in_exact = piece.fade_in_exact;
                clip.fade_out_exact = piece.fade_out_exact;
                std::copy(piece.fade_in_pt, piece.fade_in_pt + 3, clip.fade_in_pt);
                std::copy(piece.fade_out_pt, piece.fade_out_pt + 3, clip.fade_out_pt);
                clip.fade_in_exact_len = piece.fade_in_exact_len;
                clip.fade_out_exact_len = piece.fade_out_exact_len;
                clip.crossfades_out = piece.crossfades_out;
                clip.name = region->name;
                clip.file_name = path_basename(region->file_name);
                clip.file_key = name_match_key(clip.file_name);
                clip.group_name = entry.name;
                const double samples = std::trunc(clip.offset * work.rate + 0.5);
                clip.offset_samples =
                    samples > 0 && samples < 4294967295.0 ? static_cast<uint32_t>(samples) : 0;
                clip.whole_file = !ends_with_dash_digits(clip.name) && clip.offset_samples <= 63;
                clip.placement_pos = -1;
                clip.placement_seq = static_cast<int64_t>(j);
                if (clip.fade_in_len > 0) ++stats.group_fade_ins;
                if (clip.fade_out_len > 0) ++stats.group_fade_outs;
                ++stats.clip_group_clips;
                clips.push_back(std::move(clip));
            }
        }
    }
}

// Step 11: the timeline length of every warped clip.
void measure_warped_lengths(ClipsWork& work, SessionModel& model) {
    for (auto& [track, clips] : model.clips_by_track) {
        for (auto& clip : clips) {
            const auto map = work.warp_maps.find(clip.name);
            if (map == work.warp_maps.end()) continue;
            const auto origin = work.warp_origins.find(clip.name);
            TimeMapper mapper;
            make_time_mapper(mapper, warp_point_pairs(map->second),
                             work.sample_maps.count(clip.name) != 0,
                             origin != work.warp_origins.end() ? origin->second : -1.0,
                             clip.offset, clip.length, work.seconds_per_tick, work.rate,
                             clip.start, work.time_base);
            if (mapper.valid) clip.warped_length = mapper.span_seconds;
        }
    }
}

struct MappedFadeSide {
    double shape = 0, curvature = 0, deviation = 0;
};

MappedFadeSide map_side(Run& run, const FadeRecord& record, bool in_side) {
    MappedFadeSide side;
    side.shape = map_fade_shape(run, record, in_side, side.curvature, side.deviation);
    return side;
}

double clip_end(const ClipItem& c) { return c.start + (c.warped_length > 0 ? c.warped_length : c.length); }

// A track's clips by where they start and where they end, sorted by time, with the edges the
// fades move filed again beside them: a fade asks only the clips near it, each once, in clip
// order. A track of few clips is not filed: each fade asks all of them.
class ClipEdges {
public:
    explicit ClipEdges(const std::vector<ClipItem>& clips)
        : filed_(clips.size() > kFewClips), count_(clips.size()) {
        if (!filed_) return;
        for (size_t k = 0; k < clips.size(); ++k) {
            file(starts_, clips[k].start, k);
            file(ends_, clip_end(clips[k]), k);
        }
        std::sort(starts_.begin(), starts_.end());
        std::sort(ends_.begin(), ends_.end());
    }

    // Calls `ask` with every clip number, in clip order, that may start (or end) within 5 ms of
    // `pos`: with every clip when the track's clips are not filed or `pos` is too far out to
    // tell 5 ms apart.
    template <class Ask>
    void for_each_near(double pos, bool ends, Ask ask) const {
        if (!filed_ || !std::isfinite(pos) || std::fabs(pos) > kFarOut) {
            for (size_t k = 0; k < count_; ++k) ask(k);
            return;
        }
        for (const size_t k : near(pos, ends)) ask(k);
    }

private:
    const std::vector<size_t>& near(double pos, bool ends) const {
        found_.clear();
        const double from = pos - kReach, to = pos + kReach;
        const auto& sorted = ends ? ends_ : starts_;
        for (auto at = std::lower_bound(sorted.begin(), sorted.end(), std::make_pair(from, size_t{0}));
             at != sorted.end() && at->first <= to; ++at)
            found_.push_back(at->second);
        const auto& moved = ends ? moved_ends_ : moved_starts_;
        for (auto at = moved.lower_bound(from); at != moved.end() && at->first <= to; ++at)
            found_.push_back(at->second);
        // An edge filed before it moved may be asked again: the fade's own test leaves it out.
        std::sort(found_.begin(), found_.end());
        found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
        return found_;
    }

public:
    // Clip `k` moved: its edges are filed again.
    void moved(const std::vector<ClipItem>& clips, size_t k) {
        if (!filed_) return;
        if (std::isfinite(clips[k].start)) moved_starts_.emplace(clips[k].start, k);
        const double end = clip_end(clips[k]);
        if (std::isfinite(end)) moved_ends_.emplace(end, k);
    }

private:
    static constexpr size_t kFewClips = 64;
    static constexpr double kReach = 0.006;  // seconds: more than the 5 ms a fade reaches
    static constexpr double kFarOut = 1e9;   // seconds: beyond, every clip is asked

    // An edge that is not a finite time is never within 5 ms of a fade: it is not filed.
    static void file(std::vector<std::pair<double, size_t>>& list, double at, size_t k) {
        if (std::isfinite(at)) list.emplace_back(at, k);
    }

    bool filed_;
    size_t count_;
    std::vector<std::pair<double, size_t>> starts_, ends_;
    std::multimap<double, size_t> moved_starts_, moved_ends_;
    mutable std::vector<size_t> found_;
};

// The clip that ends at `pos` (within 5 ms): the one of the latest entry before the fade's
// entry `jj`, else the nearest; null when none.
ClipItem* clip_ending_at(std::vector<ClipItem>& clips, const ClipEdges& edges, double pos,
                         int32_t jj) {
    ClipItem* by_index = nullptr;
    ClipItem* nearest = nullptr;
    double nearest_d = 0;
    edges.for_each_near(pos, true, [&](size_t k) {
        ClipItem& c = clips[k];
        const double end = c.start + (c.warped_length > 0 ? c.warped_length : c.length);
        const double d = std::fabs(end - pos);
        if (!(d < 0.005)) return;
        if (c.entry_index >= 0 && c.entry_index < jj &&
            (!by_index || c.entry_index > by_index->entry_index))
            by_index = &c;
        if (!nearest || d < nearest_d) {
            nearest = &c;
            nearest_d = d;
        }
    });
    return by_index ? by_index : nearest;
}

// The clip that starts at `pos` (within 5 ms): the one of the first entry after the fade's
// entry `jj`, else the nearest; null when none.
ClipItem* clip_starting_at(std::vector<ClipItem>& clips, const ClipEdges& edges, double pos,
                           int32_t jj) {
    ClipItem* by_index = nullptr;
    ClipItem* nearest = nullptr;
    double nearest_d = 0;
    edges.for_each_near(pos, false, [&](size_t k) {
        ClipItem& c = clips[k];
        const double d = std::fabs(c.start - pos);
        if (!(d < 0.005)) return;
        if (c.entry_index > jj && (!by_index || c.entry_index < by_index->entry_index))
            by_index = &c;
        if (!nearest || d < nearest_d) {
            nearest = &c;
            nearest_d = d;
        }
    });
    return by_index ? by_index : nearest;
}

// A crossfade at `pos` between the clip E that ends and the clip B that starts there: both
// clips extended under the fade where their sources reach, else the fade split between them.
void bind_crossfade(const ClipsWork& work, const FadeRecord& record, double pos, ClipItem& E,
                    ClipItem& B, Run& run) {
    const double rate = work.rate;
    auto eva = [&](const ClipItem& clip, double span) {
        return envelope_value_at(clip, span, work.warp_maps, work.warp_origins, work.sample_maps,
                                 work.seconds_per_tick, rate, work.time_base);
    };
    const double L = record.end / rate;
    const double pre = record.start / rate;
    const MappedFadeSide in = map_side(run, record, true);
    const MappedFadeSide out = map_side(run, record, false);
    const double post = L - pre;
    const double end_e = E.start + (E.warped_length > 0 ? E.warped_length : E.length);
    const double gA = pos - end_e;
    const double xA = std::fabs(gA) * rate >= 0.5 && gA + post > 0 ? gA + post : post;
    bool extended = false;
    double pre_ext = 0, sA = 0, sB = 0;
    const double yB = (B.start - pos) + pre;
    bool tried = false;
    if (std::fabs(B.start - pos) * rate >= 0.5 && yB >= 0 && B.start >= yB) {
        const double s = eva(B, -yB);
        if (B.offset >= s) {
            extended = true;
            tried = true;
            pre_ext = yB;
            sB = s;
            sA = eva(E, xA);
        }
    }
    if (!tried) {
        sA = eva(E, xA);
        sB = eva(B, -pre);
        if (B.offset >= sB && B.start >= pre) {
            extended = true;
            pre_ext = pre;
        }
    }
    E.fade_out_shape = out.shape;
    E.fade_out_curve = out.curvature;
    B.fade_in_shape = in.shape;
    B.fade_in_curve = in.curvature;
    E.crossfades_out = 1;
    if (extended) {
        E.fade_out_len = L;
        E.length += sA;
        if (E.warped_length > 0) E.warped_length += xA;
        B.offset -= sB;
        B.start -= pre_ext;
        B.length += sB;
        if (B.warped_length > 0) B.warped_length += pre_ext;
        B.fade_in_len = L;
        set_item_fade(run, B, true, record, L, in.deviation);
        set_item_fade(run, E, false, record, L, out.deviation);
    } else {
        E.fade_out_len = pre > 0 ? pre : L;
        B.fade_in_len = post > 0 ? post : L;
        E.fade_out_exact = 0;
        B.fade_in_exact = 0;
        if (in.deviation > 0) count_inexact_fade(run, in.deviation);
        if (out.deviation > 0) count_inexact_fade(run, out.deviation);
    }
}

// The fade of entry `j` bound to the clips at its position: a fade-in, a fade-out or a
// crossfade, counted, or counted as without an edge or not understood.
void bind_fade_entry(const ClipsWork& work, const PlaylistPlacements& q, size_t j, bool ticks,
                     std::vector<ClipItem>& clips, ClipEdges& edges, Run& run) {
    RunStats& stats = run.stats;
    const uint32_t index = q.region_index[j];
    if (index >= work.fades.size() || work.fades[index].kind == 0) {
        ++stats.fades_not_understood;
        return;
    }
    const FadeRecord& record = work.fades[index];
    const double pos = raw_to_seconds(q.raw_position[j], ticks, work);
    const double L = record.end / work.rate;
    const int32_t jj = static_cast<int32_t>(j);
    ClipItem* E = clip_ending_at(clips, edges, pos, jj);
    ClipItem* B = clip_starting_at(clips, edges, pos, jj);

    if (record.kind == 3) {
        if (!B) {
            ++stats.fades_no_edge;
            return;
        }
        const MappedFadeSide side = map_side(run, record, true);
        B->fade_in_len = L;
        B->fade_in_shape = side.shape;
        B->fade_in_curve = side.curvature;
        set_item_fade(run, *B, true, record, L, side.deviation);
        ++stats.fade_ins;
    } else if (record.kind == 2) {
        if (!E) {
            ++stats.fades_no_edge;
            return;
        }
        const MappedFadeSide side = map_side(run, record, false);
        E->fade_out_len = L;
        E->fade_out_shape = side.shape;
        E->fade_out_curve = side.curvature;
        set_item_fade(run, *E, false, record, L, side.deviation);
        ++stats.fade_outs;
    } else if (record.kind == 1) {
        if (!E || !B) {
            ++stats.fades_no_edge;
            return;
        }
        bind_crossfade(work, record, pos, *E, *B, run);
        edges.moved(clips, static_cast<size_t>(E - clips.data()));
        edges.moved(clips, static_cast<size_t>(B - clips.data()));
        ++stats.crossfades;
    } else {
        ++stats.fades_not_understood;
    }
}

// Step 12: fades and crossfades bound to the clip edges they sit on.
void bind_fades(Run& run, ClipsWork& work, SessionModel& model) {
    for (size_t t = 0; t < model.track_order.size(); ++t) {
        const PlaylistPlacements* q = record_for(work, t);
        if (!q) continue;
        const uint16_t track = model.track_order[t];
        const bool ticks = track_in_ticks(model, track);
        auto found = model.clips_by_track.find(track);
        static std::vector<ClipItem> no_clips;
        std::vector<ClipItem>& clips = found == model.clips_by_track.end() ? no_clips : found->second;
        ClipEdges edges(clips);
        for (size_t j = 0, n_entries = entry_count(*q); j < n_entries; ++j)
            if (is_fade_reference(*q, j)) bind_fade_entry(work, *q, j, ticks, clips, edges, run);
        sort_clips_by_start(clips);
    }
}

// Text of one not-written loop line, at most 159 bytes.
void note_loop_not_written(Run& run, const std::string& track, const ClipItem& clip,
                           const std::string& tail) {
    RunStats& stats = run.stats;
    char line[160];
    std::snprintf(line, sizeof line, "\n      %s: \"%s\"%s", track.c_str(), clip.name.c_str(),
                  tail.c_str());
    stats.loops_not_written_list += line;
    ++stats.loops_not_written;
}

// Step 20: loops written out, or named as not written, from the placements' loop records.
void write_out_loops(Run& run, std::vector<PlacementTag> tags, ClipsWork& work, SessionModel& model) {
    RunStats& stats = run.stats;
    std::multimap<uint64_t, size_t> by_key;
    for (size_t i = 0; i < tags.size(); ++i) by_key.insert({tags[i].key, i});
    std::vector<char> used(tags.size(), 0);

    for (auto& [track, clips] : model.clips_by_track) {
        const std::string track_name = track_name_of(model, track);
        std::vector<ClipItem> copies;
        for (const auto& clip : clips) {
            if (clip.placement_pos < 0) continue;
            const uint64_t key = (static_cast<uint64_t>(clip.region_index) & 0xFFFF) |
                                 ((static_cast<uint64_t>(clip.placement_pos) & 0xFFFFFFFFULL) << 32);
            size_t tag_index = tags.size();
            for (auto it = by_key.lower_bound(key); it != by_key.end() && it->first == key; ++it) {
                if (!used[it->second]) {
                    tag_index = it->second;
                    break;
                }
            }
            if (tag_index == tags.size()) continue;
            used[tag_index] = 1;
            const PlacementTag& tag = tags[tag_index];
            std::string reason;
            if (!tag.long_form) {
                reason = "a loop record of an unknown shape";
            } else if (tag.first == 1) {
                work.loop_length_tags.push_back({track, clip.region_index, clip.placement_pos,
                                                 static_cast<double>(tag.third) / work.rate});
            } else if (tag.first == 2) {
                if (tag.enclosing_type != 0x1050) {
                    reason = "not an audio clip";
                } else if (tag.second - 2u > 9998u) {
                    reason = "an unreadable loop count";
                } else if (stats.loop_copies_written + (tag.second - 1) > kMaxLoopCopiesPerRun) {
                    reason = "more loop copies than one conversion writes";
                } else if (write_out_loop(copies, clip, tag.second, work.rate, reason)) {
                    stats.loop_copies_written += tag.second - 1;
                    ++stats.loops_written;
                    stats.loop_passes += static_cast<int>(tag.second);
                    if (clip.fade_in_len > 0 || clip.fade_out_len > 0) ++stats.loops_with_fades;
                }
            } else {
                reason = tag.enclosing_type == 0x1050 ? "an unknown loop mode" : "not an audio clip";
            }
            if (!reason.empty()) {
                char tail[96];
                std::snprintf(tail, sizeof tail, " at %.2f s (%s)", clip.start, reason.c_str());
                note_loop_not_written(run, track_name, clip, tail);
            }
        }
        if (!copies.empty()) {
            for (auto& c : copies) clips.push_back(std::move(c));
            sort_clips_by_start(clips);
        }
    }
    for (size_t i = 0; i < tags.size(); ++i) {
        if (used[i] || tags[i].enclosing_type == 0x1050) continue;
        char line[96];
        std::snprintf(line, sizeof line, "\n      a %s placement at sample %u (not an audio clip)",
                      tags[i].enclosing_type == 0x1056 ? "MIDI" : "non-audio",
                      static_cast<unsigned>(tags[i].key >> 32));
        stats.loops_not_written_list += line;
        ++stats.loops_not_written;
    }
}

// Step 22: loops by length cut their clip to the loop's length.
void apply_loop_lengths(Run& run, const ClipsWork& work, SessionModel& model) {
    RunStats& stats = run.stats;
    for (const auto& tag : work.loop_length_tags) {
        auto found = model.clips_by_track.find(tag.track);
        if (found == model.clips_by_track.end()) continue;
        ClipItem* clip = nullptr;
        for (auto& c : found->second) {
            if (c.region_index == tag.region_index && c.placement_pos == tag.placement_pos) {
                clip = &c;
                break;
            }
        }
        if (!clip) continue;
        const double l = tag.seconds;
        if (l > 0.001 && clip->length - 0.001 > l) {
            trim_clip_tail(*clip, l);
            clip->whole_file = 0;
            ++stats.loops_by_length;
        } else if (std::fabs(l - clip->length) > 0.001) {
            char tail[120];
            std::snprintf(tail, sizeof tail, " at %.2f s: Pro Tools' loop is %.2f s long, written %.2f s",
                          clip->start, l, clip->length);
            note_loop_not_written(run, track_name_of(model, tag.track), *clip, tail);
        }
    }
}

// Step 23: each decoded track takes the name of the playlist it plays.
void name_tracks_by_playlist(Run& run, const ClipsWork& work, SessionModel& model) {
    RunStats& stats = run.stats;
    const size_t count = model.track_order.size();
    stats.alt_playlist_flags.assign(count, 0);
    stats.alt_playlist_second_flags.assign(count, 0);
    model.playlist_names.assign(count, std::string());
    model.playlist_strips.assign(count, std::string());

    std::vector<MixerStripRecord> strips;
    std::map<std::string, int32_t> strip_by_name;
    bool strips_read = false;
    const std::set<std::string> table(model.track_names.begin(), model.track_names.end());

    for (size_t i = 0; i < count; ++i) {
        TrackRecord& track = model.tracks_by_index[model.track_order[i]];
        std::string name = track.name;
        const size_t k = work.paired[i];
        const bool playlist_named = k < work.playlists.size() && !work.playlists[k].name.empty();
        if (playlist_named) {
            name = work.playlists[k].name;
            stats.alt_playlist_flags[i] = table.count(name) ? 0 : 1;
        }
        stats.alt_playlist_second_flags[i] = name == "?" ? 1 : 0;
        track.name = name;
        model.playlist_names[i] = stats.alt_playlist_second_flags[i] ? std::string() : name;
        if (!stats.alt_playlist_flags[i]) continue;
        if (!strips_read) {
            read_mixer_strips(work.bytes, work.length, model.track_names, model.bus_names, strips);
            read_reading_list(work.bytes, work.length, strips, strip_by_name);
            strips_read = true;
        }
        const auto strip = strip_by_name.find(name);
        if (strip != strip_by_name.end() && strip->second >= 0 &&
            static_cast<size_t>(strip->second) < strips.size()) {
            model.playlist_strips[i] = strips[static_cast<size_t>(strip->second)].name;
            ++stats.alt_playlists_matched;
        }
    }
}

}  // namespace

double stored_ticks_to_seconds(uint64_t raw, const TimeBase& time_base) {
    const StoredTick tick = stored_tick_position(raw);
    return ticks_to_seconds(time_base.map, static_cast<double>(tick.ticks), time_base.default_bpm);
}

int clips_timebase_by_positions(const std::vector<ClipItem>& clips) {
    size_t late = 0;
    for (const auto& clip : clips)
        if (clip.placement_pos > 1000000000LL) ++late;
    return 2 * late >= clips.size() ? 1 : 0;
}

bool choose_stacked_clips(std::vector<ClipItem>& clips) {
    sort_clips_by_start(clips);
    bool all_entries = true;
    for (const auto& clip : clips)
        if (clip.entry_index < 0) all_entries = false;
    if (all_entries) return true;

    auto millisecond = [](const ClipItem& c) { return static_cast<long long>(std::trunc(c.start * 1000.0)); };
    // The chosen clips are gathered at the front of the list itself: a clip is moved only to
    // a place at or before its own, whose clip was either chosen already or passed over.
    size_t chosen = 0;
    size_t i = 0;
    while (i < clips.size()) {
        const long long ms = millisecond(clips[i]);
        size_t end = i;
        while (end < clips.size() && millisecond(clips[end]) == ms) ++end;
        const double gap =
            end < clips.size() ? static_cast<double>(millisecond(clips[end]) - ms) / 1000.0 : 1e12;
        auto fits = [&](const ClipItem& c) { return c.length <= gap + 0.01; };
        size_t pick = i;
        for (size_t k = i + 1; k < end; ++k) {
            const bool pick_fits = fits(clips[pick]);
            const bool this_fits = fits(clips[k]);
            if ((!pick_fits && this_fits) ||
                (pick_fits == this_fits && clips[k].length > clips[pick].length))
                pick = k;
        }
        if (pick != chosen) clips[chosen] = std::move(clips[pick]);
        ++chosen;
        i = end;
    }
    clips.erase(clips.begin() + static_cast<std::ptrdiff_t>(chosen), clips.end());
    sort_clips_by_start(clips);
    return false;
}

bool write_out_loop(std::vector<ClipItem>& copies, const ClipItem& clip, uint32_t count,
                    double rate, std::string& reason) {
    if (count < 2 || count > 10000) {
        reason = "an unreadable loop count";
        return false;
    }
    if (clip.play_rate == 1.0 && clip.crossfades_out == 0 && clip.ara_set < 0 &&
        clip.length > 0.001) {
        const int64_t step = static_cast<int64_t>(std::trunc(clip.length * rate + 0.5));
        for (uint32_t k = 1; k < count; ++k) {
            ClipItem copy = clip;
            copy.start = clip.start + k * clip.length;
            copy.placement_pos = clip.placement_pos + static_cast<int64_t>(k) * step;
            copies.push_back(std::move(copy));
        }
        return true;
    }
    reason = clip.ara_set >= 0 ? "Melodyne on a looped clip" : "stretched or crossfaded";
    return false;
}

void cut_clip_tail(ClipItem& clip, double n) {
    clip.length = n;
    // Fewer than two markers are left as they are: an empty list stays without room.
    if (clip.stretch_markers.size() >= 2) trim_envelope_before(clip.stretch_markers.edit(), n);
}

void trim_clip_tail(ClipItem& clip, double n) {
    cut_clip_tail(clip, n);
    clip.fade_out_len = std::min(clip.fade_out_len, n);
    clip.fade_in_len = std::min(clip.fade_in_len, n);
}

void trim_clip_head(Run& run, ClipItem& clip, double c, double rate) {
    const double s =
        clip.stretch_markers.size() >= 2 ? cut_envelope_at(clip.stretch_markers.edit(), c) : -1.0;
    const double delta = s >= 0 ? s - clip.offset : clip.play_rate * c;
    clip.offset += delta;
    const double samples = static_cast<double>(clip.offset_samples) + delta * rate;
    clip.offset_samples = samples > 0 ? static_cast<uint32_t>(std::min(std::trunc(samples + 0.5), 4294967295.0)) : 0;
    clip.start += c;
    clip.length -= c;
    clip.fade_in_len = clip.fade_in_len > c ? clip.fade_in_len - c : 0.0;
    if (clip.sync_offset > 0) clip.sync_offset = clip.sync_offset > c ? clip.sync_offset - c : 0.0;
    clip.fade_out_len = std::min(clip.fade_out_len, clip.length);
    clip.whole_file = 0;
    ++run.stats.clip_heads_late;
}

void resolve_overlaps_entry_order(Run& run, std::vector<ClipItem>& clips, double rate) {
    RunStats& stats = run.stats;
    const double h = 0.5 / rate;
    // By entry index, then start.
    sort_clips_by<std::pair<int32_t, double>>(
        clips, [](const ClipItem& c) { return std::make_pair(c.entry_index, c.start); });
    double frontier = -1e18;
    for (size_t i = 0; i < clips.size(); ++i) {
        ClipItem& x = clips[i];
        if (frontier > x.start + h) {
            const double c = frontier - x.start;
            if (c >= x.length - h) {
                x.muted = 1;
                ++stats.clips_covered_muted;
                frontier = std::max(frontier, x.start + x.length);
                continue;
            }
            trim_clip_head(run, x, c, rate);
        }
        const double e = x.start + x.length;
        if (i + 1 >= clips.size()) {
            frontier = e;
            continue;
        }
        const ClipItem& y = clips[i + 1];
        if (x.crossfades_out) {
            frontier = std::min(y.start, e);
        } else if (e > y.start + h && x.tail_kept == 0) {
            const double n = y.start - x.start;
            if (n < h) {
                x.muted = 1;
                trim_clip_tail(x, 1.0 / rate);
                ++stats.clips_covered_muted;
            } else {
                if (y.muted && !x.muted) ++stats.clip_tails_silenced;
                trim_clip_tail(x, n);
                frontier = y.start;
            }
        } else {
            frontier = e;
        }
    }
    sort_clips_by_start(clips);
}

void resolve_overlaps_by_start(Run& run, std::vector<ClipItem>& clips, double rate) {
    RunStats& stats = run.stats;
    for (size_t i = 1; i < clips.size(); ++i) {
        ClipItem& p = clips[i - 1];
        ClipItem& x = clips[i];
        if (p.crossfades_out) continue;
        if (x.muted && !p.muted && p.layer_over_next) continue;
        const double d = x.start - p.start;
        if (!(d > 0.05 && p.length > d)) continue;
        if (x.muted) {
            if (!p.muted) ++stats.clip_tails_silenced;
            cut_clip_tail(p, d);
        } else if (x.layer_over_prev || !p.layer_over_next) {
            cut_clip_tail(p, d);
        } else {
            const double o = p.start + p.length - x.start;
            if (o <= 0.001) {
                cut_clip_tail(p, d);
            } else {
                const double g = i + 1 < clips.size() ? clips[i + 1].start - x.start : x.length;
                if (o >= x.length - 0.001 || o >= g - 0.001) {
                    x.muted = 1;
                    ++stats.clips_covered_muted;
                } else {
                    trim_clip_head(run, x, o, rate);
                }
            }
        }
    }
}

void run_clips_phase(Run& run, const uint8_t* bytes, uint64_t length, const ConvertOptions& options,
                     ByteScans& scans, SessionModel& model) {
    ClipsWork work;
    work.bytes = bytes;
    work.length = length;
    work.rate = run.session_rate > 0 ? run.session_rate : 48000.0;
    set_time_base(work.time_base, run.tempo_map, run.session_tempo, work.rate);
    work.seconds_per_tick = 60.0 / (work.time_base.default_bpm * 960000.0);

    // The sync offsets agree with the regions when there is one per region under its name.
    // The clip groups and the sync offsets' match come from the reading phase when it read them
    // (and may have freed the regions since); otherwise they are read here, first, and a
    // session without a group frees the regions before the clips' work takes its room.
    bool agree = model.clip_lists_in_step;
    if (model.clip_groups_read) {
        work.group_entries = std::move(model.clip_group_entries);
        work.group_contents = std::move(model.clip_group_contents);
        model.clip_groups_read = false;
    } else {
        agree = sync_offsets_in_step(bytes, length, model.regions.audio_regions);
        read_clip_groups(bytes, length, work.group_entries, work.group_contents, [&model] {
            std::map<int, int64_t> region_lengths;
            for (const auto& r : model.regions.audio_regions) region_lengths[r.index] = r.length;
            return region_lengths;
        });
        if (work.group_entries.empty())
            std::vector<RegionRecord>().swap(model.regions.audio_regions);
    }
    if (agree) {  // read only when in step
        work.kept_sync_offsets = kept_sync_offset_values(bytes, length);
        if (!work.kept_sync_offsets) read_sync_offsets(bytes, length, work.sync_offsets);
    }
    work.clip_lists_in_step = agree;
    model.clip_lists_in_step = agree;

    // Steps 2 to 5: playlists, pairing, timebases, positions.
    read_clip_lists(bytes, length, work.playlists, &work.child_counts);
    work.placements = std::move(scans.placements);
    pair_tracks_with_playlists(work, model);
    decide_timebases(run, work, model);
    place_on_timeline(run, work, model);

    // Steps 6 to 9: placements standing for groups and fades, entry facts, groups flat.
    drop_group_placements(work, model);
    if (!options.no_fades) read_fades_262f(bytes, length, work.fades);
    apply_entry_facts(run, work, model, options.keep_fade_clips);
    flatten_clip_groups(run, work, model);
    // The groups were the audio regions' last readers: their room goes to what follows.
    std::vector<RegionRecord>().swap(model.regions.audio_regions);
    std::vector<ClipGroupEntry>().swap(work.group_entries);
    std::vector<ClipGroupContent>().swap(work.group_contents);

    // Step 10: stacked clips.
    for (auto& [track, clips] : model.clips_by_track)
        if (choose_stacked_clips(clips)) work.entry_order_tracks.insert(track);

    // Steps 11 and 12: warp lengths, then fades and crossfades.
    read_warp_maps(bytes, length, work.warp_maps, &work.warp_origins, &work.sample_maps);
    measure_warped_lengths(work, model);
    bind_fades(run, work, model);

    // Steps 13 to 17: gain, Clip Effects, Melodyne, stretch, pitch.
    apply_clip_gains(run, bytes, length, model.clips_by_track);
    apply_clip_effects(run, bytes, length, model.clips_by_track);
    link_melodyne_documents(run, bytes, length, run.session_path, options.no_ara, model.clips_by_track,
                            model.ara);
    apply_warp_stretch(run, work, model.clips_by_track);
    apply_clip_pitch(run, scans.pitch, model.clips_by_track);

    // Step 18: the clips as placed.
    for (auto& [track, clips] : model.clips_by_track) {
        for (auto& clip : clips) {
            clip.orig_offset = clip.offset;
            clip.orig_length = clip.length;
            clip.orig_start = clip.start;
        }
    }

    // Steps 19 to 22: one stretch for a whole track, loops, overlaps, loops by length.
    apply_common_stretch(run, work, model, options.no_stretch);
    write_out_loops(run, std::move(scans.loop_records), work, model);
    for (auto& [track, clips] : model.clips_by_track) {
        if (work.entry_order_tracks.count(track))
            resolve_overlaps_entry_order(run, clips, work.rate);
        else
            resolve_overlaps_by_start(run, clips, work.rate);
    }
    apply_loop_lengths(run, work, model);

    // Step 23: playlist names and lanes for the tracks phase.
    name_tracks_by_playlist(run, work, model);
}
