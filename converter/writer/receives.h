// A Pro Tools send written as a receive on its destination track: one AUXRECV line naming the
// source track by its position in the written track list, with the send's level, pan, pre- or
// post-fader mode and mute, and the send's volume and mute automation as envelopes under it.
#pragma once

#include <cstdio>

#include "readers/lane_blocks.h"

// Writes the receive from track `source_index` at `level_db` and `pan` (REAPER's -1 to 1);
// post-fader when `post_fader` is not 0, else pre-fader. `volume_lane` and `mute_lane` may be
// null. A send whose mute lane has no points and stands off is written muted and counted in
// sends_written_muted. Returns the number of envelope points written.
int write_aux_receive(std::FILE* out, int source_index, double level_db, uint8_t post_fader,
                      const AutomationLane* volume_lane, const AutomationLane* mute_lane,
                      double pan);
