// A MIDI track's mute state and mute lane, as read from its mixer strip.
#pragma once

#include <cstdint>

#include "readers/lane_blocks.h"

// The mute state and mute automation of one MIDI track.
struct MixerValues {
    uint8_t muted = 0;
    uint8_t has_mute_lane = 0;
    uint8_t mute_lane_other_values = 0;  // the lane held values other than on and off
    AutomationLane mute_lane;
};
