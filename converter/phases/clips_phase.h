// The clips stage of a conversion: every audio clip of every decoded track placed as Pro Tools
// plays it. Positions in seconds in the track's own timebase (samples, or ticks through the
// tempo map), the placements Pro Tools no longer plays removed, clip groups laid out flat,
// fades and crossfades bound to clip edges, clip gain, Clip Effects, Melodyne documents,
// Elastic Audio stretch and pitch, loops written out, and overlaps resolved.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/clip_item.h"
#include "model/session_model.h"
#include "readers/clip_attributes.h"
#include "readers/clip_warp_gain.h"
#include "readers/playlists.h"
#include "readers/tempo_map.h"

struct Run;
struct ByteScans;

struct ConvertOptions;

// What the clips stage reads and keeps while it runs: the session bytes, the time base, the
// playlists and their pairing with the decoded tracks, the fades and the warp maps.
struct ClipsWork {
    const uint8_t* bytes = nullptr;
    uint64_t length = 0;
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

    std::vector<FadeRecord> fades;
    std::vector<ClipGroupEntry> group_entries;      // the session's clip groups
    std::vector<ClipGroupContent> group_contents;
    std::map<std::string, std::vector<WarpPoint>> warp_maps;
    std::map<std::string, double> warp_origins;
    std::set<std::string> sample_maps;
    std::set<uint16_t> entry_order_tracks;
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

// Runs the whole clips stage over the model's first clips; the placement records, the loop
// records and the clips' pitch come from `scans`.
void run_clips_phase(Run& run, const uint8_t* bytes, uint64_t length, const ConvertOptions& options,
                     ByteScans& scans, SessionModel& model);

// A stored tick position (10^12 + ticks, at its full stored width) in seconds; positions
// stored before tick 0 give 0.
double stored_ticks_to_seconds(uint64_t raw, const TimeBase& time_base);

// Decides each decoded track's timebase from its paired playlist or its clips (1 ticks).
int clips_timebase_by_positions(const std::vector<ClipItem>& clips);

// Of clips starting in the same millisecond, keeps the one that fits before the next group
// (or the longest); every clip with a playlist entry index keeps its place instead. Returns
// true when the list went by entry indexes.
bool choose_stacked_clips(std::vector<ClipItem>& clips);

// Loops by count: appends count - 1 copies end to end (positions advanced by the clip length
// in samples). Returns false with `reason` when the loop is not written.
bool write_out_loop(std::vector<ClipItem>& copies, const ClipItem& clip, uint32_t count,
                    double rate, std::string& reason);

// Overlaps resolved as Pro Tools plays them: by playlist entry order (later entries over
// earlier ones) or, without entry indexes, by start order and the layering bytes.
void resolve_overlaps_entry_order(Run& run, std::vector<ClipItem>& clips, double rate);
void resolve_overlaps_by_start(Run& run, std::vector<ClipItem>& clips, double rate);

// Clip edits the overlap resolution makes.
void trim_clip_tail(ClipItem& clip, double n);
void cut_clip_tail(ClipItem& clip, double n);
void trim_clip_head(Run& run, ClipItem& clip, double c, double rate);

// The most loop copies one run writes; a session asking for more gets its loops named as not
// written instead.
constexpr long long kMaxLoopCopiesPerRun = 100000;
