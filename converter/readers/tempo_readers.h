// The session tempo, the tempo map (content type 0x2028, "Tempo") and the meter events
// (content type 0x2029, "Meter").
//
// Pro Tools stores a tempo as beats a minute together with the length of its beat in ticks
// (960000 is a quarter note, 240000 a sixteenth). Everything the converter does with a tempo
// (the time base, the project's tempo envelope) counts quarter notes a minute, so the readers
// convert every tempo on the way in: quarter notes a minute = tempo x beat length / 960000.
// 200 BPM counted in sixteenths is 50 quarter notes a minute.
#pragma once

#include <cstdint>
#include <vector>

#include "readers/tempo_map.h"

class SessionMemo;

// The largest tempo Pro Tools stores, in quarter notes a minute. A tempo is accepted when it
// is above 0 and at most this value after the beat-length conversion.
constexpr double kMaxTempoQpm = 999.0;

// The shortest and longest beat lengths taken as a tempo's beat (in ticks): a 64th note up to
// two whole notes. Pro Tools offers the 32nd note to the dotted whole; anything outside this
// window is not a tempo record.
constexpr uint64_t kMinBeatTicks = 15000;
constexpr uint64_t kMaxBeatTicks = 7680000;

// Quarter notes a minute of a stored tempo and its beat length in ticks. Returns 0 when the
// pair is not a tempo: a beat length outside the window above, or a result that is not a
// number, not above 0 or above kMaxTempoQpm.
double tempo_in_quarter_notes(double stored_bpm, uint64_t beat_ticks);

// A stored position (meter, marker, tempo and placement fields): the low 56 bits of the
// eight stored bytes. The eighth byte carries the field's time-base flags (0x40 marks a
// musical position), so it is not part of the number.
uint64_t stored_position_at(const uint8_t* bytes, uint64_t length, uint64_t pos);

// A stored position whose field may be cut short by the end of the buffer: the 56-bit value of
// stored_position_at when all eight bytes fit, else the five-byte number, else 0. MIDI
// placements, clip-group starts, notes and controller events are read this way, so a tick
// position beyond 2^40 (10^12 + about 14 hours at 120 BPM) never wraps.
uint64_t full_position_at(const uint8_t* bytes, uint64_t length, uint64_t pos);

// The session tempo stored with the session's first tempo event, in quarter notes a minute:
// the first record matching the 24-byte tempo pattern whose tempo is accepted, else the first
// matching only its first 20 bytes, else 120.
double find_session_tempo(const uint8_t* bytes, uint64_t length);

// The tempo decision of one conversion: the session tempo (the `--tempo` value when above 0,
// else find_session_tempo) is returned, and `map` receives the tempo map of
// read_tempo_events, emptied when it holds a single event (the session tempo then governs
// the whole session). `--tempo` never replaces a map of two or more events.
double read_session_tempo(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                          double tempo_option, TempoMap& map);

// The session's longest valid tempo list (the first among equally long ones). Each "Tempo"
// block's list ends at its first entry that is not an accepted tempo, lies before tick 0 or
// lies before the previous entry. A block's list replaces `out` only when it is longer than
// what `out` already holds; the caller passes `out` empty.
void read_tempo_events(const uint8_t* bytes, uint64_t length, SessionMemo* memo, TempoMap& out);

// One meter change.
struct MeterEvent {
    double position = 0.0;   // ticks from the session start (0 when stored before tick 0)
    uint32_t bar = 0;        // the bar at which the meter takes effect
    uint32_t numerator = 0;  // 1 to 99
    uint32_t denominator = 0;  // 1 to 64
    uint32_t extra = 0;      // a 16-bit field carried as stored
};

// The meter list of the session's first "Meter" block. A list with one entry outside the
// numerator or denominator range is discarded whole. Without a block, `out` is untouched.
void read_meter_events(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                       std::vector<MeterEvent>& out);
