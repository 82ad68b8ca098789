// Mixer strips: the fader level, mute and pan of every track, the post-fader sends that sit
// beside its fader, and the mute state and mute automation of MIDI tracks.
//
// A fader block (content type 0x1029) holds a strip's level as an i32 in tenths of a dB at +10,
// its mute word at +14 and its two pan values (percent) at +22 and +50. Fader blocks are bound
// to tracks by the strip rows when those match the track names, else by the nearest earlier
// occurrence of a track name stored as a length-prefixed text.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "readers/lane_blocks.h"
#include "readers/mixer_values.h"

class SessionMemo;

// One send of a strip or of a channel.
struct SendRecord {
    std::string destination;       // a bus name, or a key the bus-to-channel name table resolves
    double gain_db = 0.0;          // send level in dB
    uint8_t post_fader = 0;        // 1 post-fader, 0 pre-fader
    AutomationLane volume_lane;
    AutomationLane mute_lane;
    AutomationLane pan_lane;         // left side
    AutomationLane second_pan_lane;  // right side
    int32_t pan_left = 0;          // value before the first point of pan_lane, truncated
    int32_t pan_right = 0;         // the same for second_pan_lane
    int32_t pan_channels = 0;      // 0, 1 or 2: the width of the send's panner
};

// One mixer strip, one per entry of the track-name table and in its order.
struct MixerStripRecord {
    std::string name;
    double gain_db = 0.0;          // fader level in dB
    int32_t pan_left = 0;          // percent, -100 left to +100 right
    int32_t pan_right = 0;         // a stereo strip's right side
    uint8_t muted = 0;
    uint8_t fader_found = 0;
    std::vector<SendRecord> sends;
    uint64_t fader_position = 0;   // position of the fader block's level field; 0 when none
    AutomationLane volume_lane;    // tenths of a dB
    AutomationLane mute_lane;      // 0 or 1
    AutomationLane pan_lane;       // percent; a stereo strip's left side
    AutomationLane second_pan_lane;
    AutomationLane trim_lane;      // tenths of a dB
    uint8_t stereo = 0;
    int32_t lane_count = 0;
    int32_t dual_pan = 0;          // 0, 2, or the number of dual-pan points
    AutomationLane left_pan_lane;  // the left dual-pan lane, moved out of pan_lane
    AutomationLane level_lane;     // the surround panner's level lane (tenths of a dB)
    uint8_t has_level_lane = 0;
    std::vector<AutomationLane> position_lanes;  // the surround panner's seven position lanes
};

// Resizes `out` to one default record per track name (names set), then fills fader, mute, pan
// and post-fader sends. Each send's destination is the bus name stored nearest to its level
// field (within 1500 bytes); a send without one is dropped.
void read_mixer_strips(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                       const std::vector<std::string>& track_names,
                       const std::vector<std::string>& bus_names,
                       std::vector<MixerStripRecord>& out);

// Stores one entry per MIDI track (strip kind 0x2620) that has a mute state or a mute lane,
// under the track's list name (else its name); a later track of the same name replaces it.
void read_mixer_values(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                       std::map<std::string, MixerValues>& out);
