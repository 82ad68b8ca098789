// The clips stage of a conversion: every audio clip of every decoded track placed as Pro Tools
// plays it. Positions in seconds in the track's own timebase (samples, or ticks through the
// tempo map), the placements Pro Tools no longer plays removed, clip groups laid out flat,
// fades and crossfades bound to clip edges, clip gain, Clip Effects, Melodyne documents,
// Elastic Audio stretch and pitch, loops written out, and overlaps resolved.
//
// Its steps live by concern: playlist_pairing.h (pairing, timebases, positions, playlist
// names), placement_entries.h (placements standing for groups and fades, entry facts),
// clip_groups.h (groups laid out flat), fade_binding.h (fades on clip edges), clip_stretch.h,
// clip_gain_effects.h, clip_loops.h and clip_overlaps.h.
#pragma once

#include <cstdint>

#include "model/session_model.h"
#include "phases/clip_loops.h"
#include "phases/clip_overlaps.h"
#include "phases/clips_work.h"
#include "phases/playlist_pairing.h"

struct Run;
struct ByteScans;
class SessionMemo;

struct ConvertOptions;

// Runs the whole clips stage over the model's first clips; the placement records, the loop
// records and the clips' pitch come from `scans`.
void run_clips_phase(Run& run, const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                     const ConvertOptions& options,
                     ByteScans& scans, SessionModel& model);
