// The converter's record of one audio clip as it will be written to the project, and of an
// alternate playlist (a name with its clips).
//
// The reading phase makes one ClipItem per audio placement; the clips phase completes and
// corrects it; the tracks phase moves it into an output track; the writer turns it into one
// project item. Times are in seconds once the clips phase has placed the clip on the timeline;
// before that, `start` holds the raw stored position.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "readers/clip_attributes.h"  // GainPoint
#include "readers/session_values.h"   // PxRecord
#include "util/compact_list.h"
#include "util/shared_text.h"

// Small fields sit in pairs or fours between the 8-byte ones, so a large session's tens of
// thousands of clips carry no padding worth the name. The texts that repeat across clips are
// shared, and the lists most clips leave empty are one pointer wide.
struct ClipItem {
    uint32_t region_index = 0;   // the audio region (RegionRecord) the clip plays
    uint32_t offset_samples = 0;  // offset into the audio file in samples
    // The placement's raw stored position (samples, or 10^12 + ticks on a tick-based track);
    // -1 for a clip made from a clip group. Its low 32 bits, with region_index, form the
    // clip's placement key.
    int64_t placement_pos = 0;
    // Running number of the clip on its decoded track; for a clip-group piece, the playlist
    // entry number of the group.
    int64_t placement_seq = 0;
    double start = 0;             // position on the timeline
    double length = 0;            // length on the timeline
    double offset = 0;            // offset into the audio file
    std::string name;             // the region's name
    SharedText file_name;         // the audio file's name after its last "/" or "\"
    SharedText file_key;          // name_match_key(file_name)
    SharedText group_name;        // the clip group that plays the clip; empty when placed directly
    uint8_t muted = 0;
    // 1 when `name` does not end in "-" and digits and the offset is at most 63 samples;
    // cleared when the clip's head is trimmed.
    uint8_t whole_file = 0;
    uint8_t crossfades_out = 0;   // the tail is the outgoing side of a kept crossfade
    uint8_t stretched = 0;        // an Elastic Audio stretch from the warp map is applied
    uint8_t tail_kept = 0;        // the tail is not cut by a later entry starting inside it
    uint8_t layer_over_next = 0;  // the playlist entry's byte at +24 is 1
    uint8_t layer_over_prev = 0;  // the playlist entry's byte at +24 is 2
    uint8_t has_gain = 0;         // gain_db holds the clip gain
    double play_rate = 1.0;
    double fade_in_len = 0;
    double fade_out_len = 0;
    double fade_in_shape = 0;     // REAPER fade shape, 0 to 7
    double fade_out_shape = 0;
    double fade_in_curve = 0;     // REAPER fade curvature, -1 to 1
    double fade_out_curve = 0;
    uint8_t fade_in_exact = 0;    // the fade-in is drawn from its Pro Tools curve
    uint8_t fade_out_exact = 0;
    uint8_t locked = 0;
    uint8_t polarity = 0;         // Clip Effects polarity is switched on
    int32_t fade_in_pt[3] = {0, 0, 0};   // the Pro Tools fade-in: style byte, shape byte, value
    int32_t fade_out_pt[3] = {0, 0, 0};
    int32_t entry_index = -1;     // the clip's entry in its playlist's placements
    double fade_in_exact_len = 0;        // length over which the exact fade-in is drawn
    double fade_out_exact_len = 0;
    double warped_length = 0;     // timeline length from the first warp-map pass; 0 when none
    double gain_db = 0;           // clip gain in dB (valid when has_gain)
    double pitch = 0;             // pitch shift in semitones
    // Stretch markers: (time inside the item, time in the source), both in seconds.
    CompactList<std::pair<double, double>> stretch_markers;
    CompactList<GainPoint> gain_line;  // the clip gain line (two or more points)
    double channel_side = 0;      // -1 left, +1 right side of a merged stereo pair, 0 otherwise
    int32_t color_index = -2;     // Pro Tools clip colour index; -2 none
    int32_t ara_set = -1;         // the clip's ARA plug-in slot; -1 none
    double sync_offset = 0;       // the clip starts that far before its stored position
    CompactList<PxRecord> clip_effects;  // Clip Effects settings that differ from their defaults
    double orig_offset = 0;       // offset, length and start as placed, before overlaps
    double orig_length = -1.0;
    double orig_start = 0;
};

// An alternate playlist of a track.
struct Playlist {
    std::string name;
    std::vector<ClipItem> clips;
};

// True when the text ends in "-" followed by one or more digits 0 to 9 ("take-12"); false for
// "take12", for a text of digits only and for an empty text.
bool ends_with_dash_digits(const std::string& text);
