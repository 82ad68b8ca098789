// The FX chain of one track ("FXCHAIN") or of the master ("MASTERFXLIST"): every insert of the
// strip, in Pro Tools order, becomes the REAPER build that replaces it with its converted
// settings and parameter envelopes, one of REAPER's own processors standing in for an Avid stock
// processor or Trim, a switched-off placeholder for a plug-in that exists only as AAX, or nothing;
// and every insert leaves one row in the run's plug-in list saying what happened to it and why.
#pragma once

#include "model/plugin_rows.h"
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "model/plugin_record.h"
#include "plugins/chain_context.h"
#include "plugins/trim_polarity.h"

struct Run;

// Writes one complete FX chain block for the track `key` (its name in the insert map) and
// returns the number of inserts written (a stand-in of several blocks counts once). The chain
// context's four maps count by display name: every insert met, inserts left out because their
// state cannot be carried, unrecognised inserts, and inserts written at their defaults; a
// track's chain ends with its surround panner, else its extra text. With `pin_flag` the last
// written plug-in that is not an AAX placeholder gets "PINFLAGS 1". A track without written
// inserts goes to open_fx_chain, which writes only the processors the track needs.
int32_t write_fx_chain(Run& run, ChainContext& chain, FILE* out, const InsertsByStrip& inserts,
                       const std::string& key, const uint8_t* data, uint64_t length,
                       const char* block_word, bool pin_flag);

// The FX chain block of a track without inserts of its own (written by the track writer).
void open_fx_chain(Run& run, const ChainContext& chain, FILE* out, const std::string& key,
                   const char* block_word);

// The maker an FX name states in its last parentheses ("VST3: Pro-Q 3 (FabFilter)" gives
// "FabFilter"), after dropping trailing groups such as "(64 out)" or "(8ch)"; empty when none.
std::string maker_from_fx_name(const std::string& fx_name);
