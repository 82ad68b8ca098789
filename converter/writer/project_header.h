// Everything of the project that comes before the first track: the project line, the notes,
// the project settings (sample rate, tempo and meter, timecode start, recording format), the
// tempo envelope, the markers and regions, and the master section with its level, mute, pan
// law, edit grid, envelopes and FX chain.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "readers/markers.h"
#include "writer/writer_context.h"

struct Run;

struct RunStats;

// Writes the header and the master section. The mixer strips and the output tracks come from
// `context.model` (the master strip and the click are looked up there; without a model the
// master is at 0 dB, unmuted and not automated, and no click track is found).
void write_project_header(Run& run, std::FILE* out, const uint8_t* bytes, uint64_t length,
                          WriterContext& context);

// The pieces of the header, for the writer and its tests ----------------------------------

// The timecode settings of a session: the frames per second, the whole frames REAPER counts,
// REAPER's drop mode (0 none, 1 drop frame, 2 a 1000/1001 rate without drop), the start.
struct TimecodeSettings {
    double fps = 30.0;
    int whole_fps = 30;
    int drop_mode = 0;
    uint32_t start_frames = 0;
    double start_seconds = 0.0;
    std::string label;            // "29.97 drop"
    std::string long_label;       // "29.97 fps drop frame"; empty when no rate row matched
    std::string nondrop_name;     // the non-drop rate REAPER's ruler counts instead; may be empty
    bool drop = false;            // drop-frame numbering (rate codes 5 and 8)
    bool thirty_drop = false;     // "30 drop"
    bool written = false;         // PROJOFFS and TIMEMODE are written
};

// Decides the timecode from the rate code and start of the first rate record (`rate_code` -1
// when absent) and the second rate record (`found`, its code and its frame count).
TimecodeSettings decide_timecode(int32_t rate_code, uint32_t start_frames, bool found,
                                 int32_t second_code, uint32_t second_frames);

// The RECORD_CFG block for a recording bit depth and audio file format code (4 is AIFF): the
// filled form for 16 and 32 bits unless AIFF, else the empty form.
std::string record_cfg_block(int32_t bit_depth, int32_t format_code);

// REAPER's PANLAW value and flags line ("" when none) for a Pro Tools pan depth code.
double pan_law_value(int32_t code);
const char* pan_law_flags_line(int32_t code);

// The colour word of a marker (0 = none), counting what it colours in `stats`.
uint32_t marker_colour(const MarkerEntry& entry, RunStats& stats);

// Writes the MARKER lines of the memory locations and counts them.
void write_markers(Run& run, std::FILE* out, const std::vector<MarkerEntry>& entries);
