// Per-strip records read beside the mixer strips: the view and mix state of every strip row
// (shown, height, display position, solo, solo safe, automation and trim mode, comment), the
// MIDI Real-Time Properties of MIDI and instrument strips, the strips whose voice is off and
// the stored levels of VCA strips.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "readers/track_lists.h"

class SessionMemo;

// How a track shows in Pro Tools and its mix switches.
struct ViewState {
    uint8_t shown = 1;              // 0 when the track is hidden
    int32_t height = 0;             // track height as Pro Tools stores it
    uint32_t display_position = 0;  // the track's position among the session's tracks
    int32_t solo = -1;              // 1 soloed; -1 unknown
    int32_t solo_safe = -1;         // 1 solo safe; -1 unknown
    int32_t automation_mode = -1;   // 0 Off, 1 Read, 2 Touch, 3 Latch, 4 Write, 5 Touch/Latch
    int32_t trim_mode = -1;         // 1 trim automation engaged; -1 unknown
    std::string comment;
};

// The MIDI Real-Time Properties of one MIDI or instrument strip.
struct RealtimeProps {
    uint8_t quantize_on = 0;
    uint8_t duration_on = 0;
    uint8_t delay_on = 0;
    uint8_t velocity_on = 0;
    uint8_t transpose_on = 0;
    int32_t quantize_value = 0;
    int32_t delay = 0;              // ticks at 960 per quarter note, negative = earlier
    int32_t velocity_scale = 100;   // percent
    int32_t velocity_offset = 0;
    int32_t spare_value = 0;
    int32_t octaves = 0;
    int32_t semitones = 0;
};

// One ViewState per strip row, same order; rows the session does not describe keep the
// defaults.
void read_track_routing(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                        const std::vector<StripListEntry>& rows, std::vector<ViewState>& out);

// One RealtimeProps per strip row, same order; only MIDI and instrument rows are filled.
void read_records_2502(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                       const std::vector<StripListEntry>& rows, std::vector<RealtimeProps>& out);

// Adds the list name and the name of every strip row whose voice is off.
void read_records_261c(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                       const std::vector<StripListEntry>& rows, std::set<std::string>& out);

// The stored level of every VCA strip row (tenths of a dB), by row index.
void read_records_2514(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                       const std::vector<StripListEntry>& rows, std::map<int, uint32_t>& out);
