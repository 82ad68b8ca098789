// Automation lanes of the mixer strips: which lane block (0x260a) of a strip's container is
// its volume, mute, pan, second pan, trim, dual pan or surround panner lane.
//
// A strip's lanes sit in its channel container (0x261b, 0x261d master, 0x2620 MIDI, 0x2621
// instrument), in the container's first output block (0x260d) when that one is whole. Lanes
// that belong together (the two pan sides, the seven surround position lanes) sit in lane
// groups (0x260c); the lane block reader itself is in readers/lane_blocks.h.
#pragma once

#include <cstdint>
#include <vector>

#include "readers/lane_blocks.h"
#include "readers/mixer_strips.h"

class SessionMemo;

// Fills the lanes of every strip that has a fader: lane_count, the volume, mute, pan, second
// pan and trim lanes, stereo, the dual-pan split, the surround level and position lanes, and
// the level stored in the volume lane when that lane has no points.
void read_automation_lanes(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                           std::vector<MixerStripRecord>& strips);
