// Avid's stock processors written as REAPER's own processors in their FX-chain slot: EQ3
// 7-Band and 1-Band as ReaEQ (fitted to EQ3's response) with JS polarity and first-order filter
// blocks, Dyn3 Compressor/Limiter and Expander/Gate through the Dyn3 writers, and the Channel
// Strip. Counts what it writes (stand-ins, their names and notes, the fit's results) in the
// run's statistics.
#pragma once
#include <cstdint>
#include <string>

#include "plugins/eq3_standin.h"
#include "model/plugin_record.h"
#include "model/track_tables.h"

struct Run;

// The FX blocks that stand in for one Avid stock insert, into `out` (emptied first; empty when
// nothing could be written). `data`/`length` are the decrypted session bytes (the Channel
// Strip's values are read from them). With `pinflags` the last block gets "PINFLAGS 1" before
// its "WAK" line. `track_channels` is the channel count of the track whose chain it joins (-1
// outside a track's chain); a processor keyed from a key input takes its pair from `keys`.
// Returns `out`.
std::string& write_avid_standins(Run& run, std::string& out, const PluginRecord& insert,
                                 const uint8_t* data, uint64_t length, bool pinflags,
                                 int32_t track_channels, const SidechainKeys& keys);

// Replaces the section's bands by its starting ReaEQ bands and sets its first-order cutoff
// (0 for none). `active` decides whether a shelf steeper than ReaEQ's reach gets two helper
// bells.
void design_eq_bands(EqDesign& section, double sample_rate, bool active);

// The position (0 to 100) of the JS one-pole filter's frequency slider for a cutoff in Hz.
double first_order_slider_position(double cutoff);
