// MIDI beyond the notes: the controller data (pitch bend, control changes, channel pressure)
// and SysEx messages that belong to each stored note list, the event and item records the MIDI
// item writer takes, the links of MIDI tracks to instruments on other tracks, and the count of
// MIDI clip groups per track.
//
// Session MIDI positions are ticks at 960000 per quarter note, offset by 10^12 and stored in
// eight bytes whose eighth holds time-base flags; they are read at their full 56 bits so a list
// beyond 2^40 never wraps. Item events are in ticks at 960 per quarter note from the item's
// start.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "loader/block_container.h"
#include "readers/track_lists.h"

class SessionMemo;

// One controller event of a note list.
struct MidiControllerEvent {
    uint8_t kind = 0;        // 1 pitch bend, 2 control change, 4 channel pressure
    uint8_t controller = 0;  // control changes only
    uint64_t position = 0;   // session ticks, full stored width
    uint32_t value = 0;      // pitch bend: signed bend around 0; otherwise the low 7 bits count
};

// One SysEx message of a note list.
struct MidiSysexEvent {
    uint64_t position = 0;      // session ticks, full stored width
    std::vector<uint8_t> data;  // the body without the leading F0 and the trailing F7
};

// The controller and SysEx data of one "MdNLB" note list.
struct MidiControllerChunk {
    uint64_t origin = 0;       // the note list's base position (session ticks)
    uint32_t note_count = 0;   // notes the stored list announces
    std::vector<MidiControllerEvent> controllers;
    std::vector<MidiSysexEvent> sysex;
};

// One event of a MIDI item.
struct MidiEvent {
    uint64_t position = 0;  // ticks at 960 per quarter note from the item's start
    uint32_t status = 0;    // 0x80, 0x90, 0xB0, 0xD0, 0xE0 or 0xF0 (SysEx)
    uint32_t data1 = 0;
    uint32_t data2 = 0;
    int32_t order = 0;      // tie-break at one position: 0 note off, 1 controller/SysEx, 2 note on
    uint8_t muted = 0;      // written muted: Pro Tools does not play it
    std::vector<uint8_t> sysex;  // the body for status 0xF0
};

// One MIDI clip placement as the item writer takes it.
struct MidiChunk {
    double position = 0.0;      // seconds
    double length = 0.0;        // seconds; 0 or less is not written
    double offset = 0.0;        // seconds into the MIDI data
    double alt_offset = -1.0;   // written instead of `offset` when not negative
    std::string name;
    uint8_t muted = 0;
    std::vector<MidiEvent> events;
    int32_t color_index = -2;   // -2: no colour of its own
    uint8_t locked = 0;
    double own_length = -1.0;   // the clip's length before notes past its end lengthened it
};

// A MIDI track that plays an instrument on another track.
struct InstrumentLink {
    std::string track_name;
    std::string target;  // the instrument track's name, or "an instrument on another track"
};

// Clears `out`, then adds one chunk per note list that lies inside a 0x2000 MIDI block, each
// with the controller and SysEx lists that follow it.
void collect_midi_chunks(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                         std::vector<MidiControllerChunk>& out);

// Base64 of F0, the body and F7.
std::string sysex_base64(const std::vector<uint8_t>& body);

// Clears `out`, then lists the MIDI tracks (strip kind 0x2620) whose 0x2036 block names an
// instrument: an output destination with an identifier, or an instrument track (0x2621).
void read_instrument_links(const uint8_t* bytes, uint64_t length,
                           const std::vector<StripListEntry>& strips,
                           const std::vector<SessionListEntry>& entries,
                           std::vector<InstrumentLink>& out);

// Clears `counts`, then counts per MIDI track name the clip groups among its placements.
void read_console_midi_info(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                            std::map<std::string, int32_t>& counts);

// ---- Building item events --------------------------------------------------------------------

// Session ticks (960000 per quarter note) to item ticks (960 per quarter note): units x k,
// rounded to nearest by adding 0.5 and truncating; 0 for a negative value. A clip placed in
// samples passes its own samples-to-ticks factor as k.
uint64_t item_ticks(double units, double k = 0.001);

// The item event of one controller event at `position` (item ticks), order 1: a control change
// {0xB0, controller, value}, channel pressure {0xD0, value}, or, for every other kind, a pitch
// bend {0xE0, low 7 bits, high 7 bits} of value + 8192 clamped to 0..16383.
MidiEvent controller_midi_event(const MidiControllerEvent& e, uint64_t position, uint8_t muted);

// Sorts stably by position, then by order, so that at one tick note offs come before
// controllers and SysEx, which come before note ons.
void sort_midi_events(std::vector<MidiEvent>& events);
