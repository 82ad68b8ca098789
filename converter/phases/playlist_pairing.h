// The clips stage's playlists: each decoded track paired with the playlist it plays, its
// timebase, its clips' positions in seconds, and at the end the playlist name it takes.
#pragma once

#include <vector>

#include "model/clip_item.h"

struct RunStats;
struct ClipsWork;
struct SessionModel;

// Step 3: each decoded track paired with the playlist it plays (ClipsWork::paired, record_of).
void pair_tracks_with_playlists(ClipsWork& work, const SessionModel& model);

// Step 4: each decoded track's timebase, from its paired playlist or its clips (also kept in
// ClipsWork::ticks_at).
void decide_timebases(RunStats& stats, ClipsWork& work, SessionModel& model);

// Step 5: positions in seconds, moved back by their sync offsets, each track's clips in start
// order.
void place_on_timeline(RunStats& stats, const ClipsWork& work, SessionModel& model);

// Step 23: each decoded track takes the name of the playlist it plays; an alternate playlist
// is matched to its mixer strip.
void name_tracks_by_playlist(RunStats& stats, const ClipsWork& work, SessionModel& model);

// The timebase of an unpaired track of a session of mixed timebases, by its clips' positions
// (1 ticks).
int clips_timebase_by_positions(const std::vector<ClipItem>& clips);
