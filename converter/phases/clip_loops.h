// The clips stage's loops: loops by count written out as copies end to end, loops by length cut
// to their length, and the loops not written named with why.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/clip_item.h"
#include "readers/playlists.h"

struct RunStats;
struct ClipsWork;
struct SessionModel;

// The most loop copies one run writes; a session asking for more gets its loops named as not
// written instead.
constexpr long long kMaxLoopCopiesPerRun = 100000;

// Loops by count: appends count - 1 copies end to end (positions advanced by the clip length
// in samples). Returns false with `reason` when the loop is not written.
bool write_out_loop(std::vector<ClipItem>& copies, const ClipItem& clip, uint32_t count,
                    double rate, std::string& reason);

// Step 20: loops written out, or named as not written, from the placements' loop records;
// loops by length are kept in `work` for step 22.
void write_out_loops(RunStats& stats, std::vector<PlacementTag> tags, ClipsWork& work,
                     SessionModel& model);

// Step 22: loops by length cut their clip to the loop's length.
void apply_loop_lengths(RunStats& stats, const ClipsWork& work, SessionModel& model);
