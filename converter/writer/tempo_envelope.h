// The project's tempo envelope (TEMPOENVEX): one point per tempo event and the time-signature
// changes, and, with --tempo-ramps, each staircase of small tempo steps (the way Pro Tools
// stores a drawn tempo ramp) turned into a few linear ramp points whose tempos are solved so
// that the beats after the ramp land exactly where Pro Tools puts them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "readers/tempo_map.h"
#include "readers/tempo_readers.h"

struct RunStats;

// One point of the envelope.
struct TempoPoint {
    double time = 0.0;      // seconds from the project start
    double bpm = 0.0;       // quarter notes a minute
    int32_t signature = 0;  // denominator x 65536 + numerator; 0 = none
    int32_t flags = 0;      // 0 plain; 1 or 3 on a point that carries a signature
    int32_t shape = 1;      // 1 step (the tempo holds), 0 linear ramp to the next point
};

// The envelope's points for a tempo map (ticks, quarter notes a minute) and the meter events;
// `has_block` tells whether the block is written at all (two or more tempo events, or a meter
// change). Fills the tempo counters of `stats`. `rate` gives the one-sample tolerance of a
// solved ramp (48000 when 0 or less).
std::vector<TempoPoint> build_tempo_points(const TempoMap& map,
                                           const std::vector<MeterEvent>& meters,
                                           double session_tempo, double rate, bool tempo_ramps,
                                           RunStats& stats, bool& has_block);

// Writes the TEMPOENVEX block (the envelope head, then the points), or nothing for a single
// tempo without meter changes.
void write_tempo_envelope(std::FILE* out, const TempoMap& map,
                          const std::vector<MeterEvent>& meters, double session_tempo,
                          double rate, bool tempo_ramps, RunStats& stats);
