// What the clips stage works on while it runs (ClipsWork), and the small rules its steps share:
// placement keys, the clips' start order, the kinds of playlist entries and positions in
// seconds in a track's timebase.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/clip_item.h"
#include "model/session_model.h"
#include "readers/clip_attributes.h"
#include "readers/clip_warp_gain.h"
#include "readers/playlists.h"
#include "readers/tempo_map.h"

class SessionMemo;

// What the clips stage reads and keeps while it runs: the session bytes, the time base, the
// playlists and their pairing with the decoded tracks, the fades and the warp maps.
struct ClipsWork {
    const uint8_t* bytes = nullptr;
    uint64_t length = 0;
    SessionMemo* memo = nullptr;  // the memo of those bytes, or null
    double rate = 48000.0;
    TimeBase time_base;
    double seconds_per_tick = 60.0 / (120.0 * 960000.0);

    std::vector<TimebaseRecord> playlists;        // A
    std::vector<uint32_t> child_counts;           // C
    std::vector<PlaylistPlacements> placements;   // P
    // Per position of track_order: the paired playlist (playlists.size() when none) and its
    // placements record (-1 when there is none).
    std::vector<size_t> paired;
    std::vector<long> record_of;
    // Per position of track_order, found once for the stage (find_track_lists): the track's
    // record and its clips in the model (null when it has none; a list made later, for a clip
    // group, is put in by its maker), and from step 4 its timebase (1 ticks).
    std::vector<TrackRecord*> track_at;
    std::vector<std::vector<ClipItem>*> clips_at;
    std::vector<uint8_t> ticks_at;

    std::vector<FadeRecord> fades;
    bool fades_left_out = false;  // --no-fades: no fade record is read, none is bound
    std::vector<ClipGroupEntry> group_entries;      // the session's clip groups
    std::vector<ClipGroupContent> group_contents;
    std::map<std::string, std::vector<WarpPoint>> warp_maps;
    std::map<std::string, double> warp_origins;
    std::set<std::string> sample_maps;
    // The tracks whose overlaps go by entry order, ascending (found in the clips' map order).
    std::vector<uint16_t> entry_order_tracks;
    // The sync offsets when in step: the session memo's, or else read into `sync_offsets`.
    const std::vector<uint64_t>* kept_sync_offsets = nullptr;
    std::vector<uint64_t> sync_offsets;
    bool clip_lists_in_step = false;  // one sync offset per region, under its name
    const std::vector<uint64_t>& sync_offset_values() const {
        return kept_sync_offsets ? *kept_sync_offsets : sync_offsets;
    }

    // Loops by length: track, region, placement position, loop length in seconds.
    struct LoopLength {
        uint16_t track;
        uint32_t region_index;
        int64_t placement_pos;
        double seconds;
    };
    std::vector<LoopLength> loop_length_tags;
};

// Per key of `order`, the value `map` holds under it (null when none). The map is walked in
// step with `order` while that ascends, as the track order does, so a key costs no search; a
// key lower than the one before it is searched for.
template <class Map>
std::vector<typename Map::mapped_type*> values_in_order(
    Map& map, const std::vector<typename Map::key_type>& order) {
    std::vector<typename Map::mapped_type*> values(order.size(), nullptr);
    auto at = map.begin();
    for (size_t i = 0; i < order.size(); ++i) {
        if (i != 0 && order[i] < order[i - 1]) at = map.lower_bound(order[i]);
        while (at != map.end() && at->first < order[i]) ++at;
        if (at != map.end() && at->first == order[i]) values[i] = &at->second;
    }
    return values;
}

// Fills the work's track records and clip lists per position of the track order.
inline void find_track_lists(ClipsWork& work, SessionModel& model) {
    work.track_at = values_in_order(model.tracks_by_index, model.track_order);
    work.clips_at = values_in_order(model.clips_by_track, model.track_order);
}

// The name of the track at `position` of the track order; empty when it has no record.
inline const std::string& track_name_at(const ClipsWork& work, size_t position) {
    static const std::string none;
    const TrackRecord* track = position < work.track_at.size() ? work.track_at[position] : nullptr;
    return track ? track->name : none;
}

// A stored tick position (10^12 + ticks, at its full stored width) in seconds; positions
// stored before tick 0 give 0.
double stored_ticks_to_seconds(uint64_t raw, const TimeBase& time_base);

// A placement key: region index and stored position (at its full stored width, so positions
// past 2^32 ticks do not collide with earlier ones).
using PlacementKey = std::pair<uint32_t, uint64_t>;

inline PlacementKey clip_key(const ClipItem& clip) {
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
    // Most lists are sorted already: that is seen on the clips themselves, with no list made.
    bool strictly_sorted = true;
    for (size_t i = 1; i < n && strictly_sorted; ++i)
        if (!(key_of(clips[i - 1]) < key_of(clips[i]))) strictly_sorted = false;
    if (strictly_sorted) return;
    std::vector<std::pair<Key, size_t>> keys;
    keys.reserve(n);
    for (size_t i = 0; i < n; ++i) keys.emplace_back(key_of(clips[i]), i);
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
inline void sort_clips_by_start(std::vector<ClipItem>& clips) {
    sort_clips_by<double>(clips, [](const ClipItem& c) { return c.start; });
}

inline bool is_group_entry(const PlaylistPlacements& q, size_t j) { return q.flag_27[j] != 0; }
inline bool is_fade_reference(const PlaylistPlacements& q, size_t j) { return q.end_byte_set[j] != 0; }
inline bool is_clip_entry(const PlaylistPlacements& q, size_t j) { return q.end_byte_zero[j] != 0; }

// The nine lists of a placements record are read together; a record whose lists disagree in
// size is treated as having the entries all of them hold.
inline size_t entry_count(const PlaylistPlacements& q) {
    return std::min({q.region_index.size(), q.value.size(), q.end_byte_zero.size(),
                     q.end_byte_set.size(), q.byte_24.size(), q.flag_27.size(), q.byte_9.size(),
                     q.locked.size(), q.raw_position.size()});
}

// A raw stored position in seconds in the track's timebase.
inline double raw_to_seconds(uint64_t raw, bool ticks, const ClipsWork& work) {
    if (ticks) return stored_ticks_to_seconds(raw, work.time_base);
    return static_cast<double>(raw) / work.rate;
}

inline const PlaylistPlacements* record_for(const ClipsWork& work, size_t position) {
    if (position >= work.record_of.size() || work.record_of[position] < 0) return nullptr;
    return &work.placements[static_cast<size_t>(work.record_of[position])];
}

inline std::string track_name_of(const SessionModel& model, uint16_t track) {
    const auto it = model.tracks_by_index.find(track);
    return it == model.tracks_by_index.end() ? std::string() : it->second.name;
}
