// Clip groups laid out flat: REAPER has no clip groups, so a placed group becomes the clips it
// plays, cut to the group's visible window, with the fades inside the group carried on them.
#pragma once

#include <cstdint>
#include <vector>

#include "readers/clip_attributes.h"
#include "readers/playlists.h"
#include "readers/region_lists.h"

struct Run;
struct ClipsWork;
struct SessionModel;

// One clip a group plays; times in seconds.
struct GroupPiece {
    uint32_t region_index = 0;
    double start = 0;
    double length = 0;
    double offset = 0;
    uint8_t muted = 0;
    double sync_offset = 0;
    double fade_in_len = 0;
    double fade_out_len = 0;
    double fade_in_shape = 0;
    double fade_out_shape = 0;
    uint8_t crossfades_out = 0;
    double fade_in_curve = 0;
    double fade_out_curve = 0;
    uint8_t fade_in_exact = 0;
    uint8_t fade_out_exact = 0;
    int32_t fade_in_pt[3] = {0, 0, 0};
    int32_t fade_out_pt[3] = {0, 0, 0};
    double fade_in_exact_len = 0;
    double fade_out_exact_len = 0;
};

// Appends the pieces of group entry `g`, seen through the window [window_start, window_start +
// window_length) (samples from the group's time origin) that lands at `position` seconds.
// Nested groups are walked to a depth of 8. Members that cannot be read add to `unread`; fade
// references add to `fades`; fades that bind to no piece add to `lost_fades`. Fades are
// carried only where `fade_records` is given (the top level).
void expand_clip_group(Run& run, const std::vector<ClipGroupEntry>& entries,
                       const std::vector<ClipGroupContent>& contents,
                       const std::vector<RegionRecord>& regions,
                       const std::vector<uint64_t>* sync_offsets, int32_t g, int64_t window_start,
                       int64_t window_length, double position, double rate, bool muted,
                       int32_t depth, std::vector<GroupPiece>& pieces, uint32_t& unread,
                       uint32_t& fades, const std::vector<FadeRecord>* fade_records,
                       uint32_t* lost_fades);

// Step 9 of the clips stage: the clip groups on the playlists laid out flat, the clips each
// group plays added to its track's clips.
void flatten_clip_groups(Run& run, ClipsWork& work, SessionModel& model);
