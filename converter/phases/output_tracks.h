// The output track list.
//
// TEMPORARY: until the tracks phase proper exists, there is one output track per decoded track,
// in the session's order (ascending track index), named as the placements name it and holding
// that track's clips. Stereo pairs, folders, MIDI and strip-only tracks come later.
#pragma once

#include "phases/session_model.h"

void build_output_tracks(SessionModel& model);
