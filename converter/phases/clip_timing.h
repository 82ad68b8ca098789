// Clip positions in seconds, per decoded track in its own timebase.
//
// TEMPORARY: until the clips phase proper exists, a clip's start is its stored sample position
// over the session rate (on a tick-based track, its ticks through the tempo map); nothing else
// of the clips phase (placement filtering, groups, fades, overlaps) is done here.
#pragma once

#include <cstdint>

#include "phases/session_model.h"

// Turns every clip's raw start into seconds, moves it back by its sync offset (never before 0)
// and sorts each track's clips by start.
void place_clips_on_timeline(const uint8_t* bytes, uint64_t length, SessionModel& model);
