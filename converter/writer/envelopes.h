// Automation lanes as REAPER envelope blocks, the fader taper Pro Tools moves a volume fader
// along (taper A), the pan mapping of a mixer strip and the channel count of an output track.
//
// Pro Tools moves a fader along its own taper between two breakpoints; REAPER draws a straight
// line in amplitude. A volume move of more than 1.5 dB is therefore written with extra points
// spaced along the taper, at most 1.5 dB apart and at least one sample apart.
#pragma once

#include <cstdio>
#include <string>

#include "model/track_tables.h"
#include "readers/lane_blocks.h"
#include "writer/envelope_scratch.h"

struct Run;

// What a lane's values are (the kind argument of write_envelope).
enum EnvelopeKind : int {
    kEnvelopeVolume = 0,   // tenths of a dB
    kEnvelopeMute = 1,     // 1 muted, anything else unmuted
    kEnvelopePan = 2,      // percent, negative to the left
    kEnvelopeDualPan = 3,  // percent, one side of a stereo pair
};

// Writes the lane as the envelope block `block_word` ("VOLENV2", "MUTEENV", "MASTERVOLENV2",
// "AUXVOLENV 3", ...) with `indent` before every line: the head with the ACT value `active` and
// the ARM flag (`arm` set, for the blocks that can be armed), a point at time 0 with the value
// before the first point, then one point per breakpoint (volume moves subdivided along the
// taper). An empty lane writes nothing unless `forced` is set. Returns the number of
// breakpoints of the lane. `scratch` is what the envelopes of one project share (any one will
// do for an envelope written alone).
int write_envelope(Run& run, EnvelopeScratch& scratch, std::FILE* out, int active, int arm,
                   const char* block_word, const AutomationLane& lane, int kind, const char* indent,
                   bool forced);

// Fader taper A: dB to fader position (-0.5721 at +12 dB, 4.0 at -144.5 dB and below; the
// position grows as the level falls) and back.
double db_to_fader_pos(double db);
double fader_pos_to_db(double position);

// A REAPER pan in [-1, 1] from a strip's pan values in percent: the mean of both sides for a
// stereo strip, the left (only) value for a mono one.
double pan_value(double left, double right, bool stereo);

// The number of channels recorded for an output track name; 2 when the name has none.
int track_channel_count(const TrackTables& tables, const std::string& name);
