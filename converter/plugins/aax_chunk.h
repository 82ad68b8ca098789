// Conversion of an insert's stored Pro Tools state into the bytes the chosen REAPER build of the
// same plug-in takes: one fixed layout per container kind, and per vendor where the vendor's
// builds store their state differently (FabFilter, Waves, Line 6, Antares and other JUCE-built
// plug-ins, "hsin" containers, "..CP" chunk lists). An empty result means the state cannot be
// carried to that build; it is never an error.
//
// Every read stays between the insert's block offset and its state end (and inside the session
// bytes); a length field that points outside gives the empty result, never a partial one.
#pragma once
#include <cstdint>
#include <string>

#include "plugins/catalog.h"
#include "model/plugin_record.h"

struct Run;
struct RunStats;

// The state bytes for the build `row` names, from the insert's state in the session bytes
// `data` of `length` bytes. `track_has_midi`: the insert's track carries MIDI;
// `count_midi_triggers`: a MIDI trigger switched off is counted in the run's statistics.
std::string convert_aax_chunk(Run& run, const PluginRecord& record, const CatalogRecord& row,
                              const uint8_t* data, uint64_t length, bool track_has_midi,
                              bool count_midi_triggers);

// The offset of the first chunk tagged `tag` in the "..CP" chunk list that starts at `from`
// (16-byte headers whose bytes 2 and 3 are "CP", a 32-bit length at header offset 8, then the
// data), or 0. At most 16 chunks are examined; the walk stops at a header that is not "..CP" or
// would end after `end`.
uint64_t find_cp_chunk(const uint8_t* data, uint64_t from, uint64_t end, const char* tag);

// The version a JUCE state text names in its first 512 bytes as ChunkVersion="a.b.c":
// a * 65536 + (b * 256 kept to 16 bits) + c; missing numbers count 0; 0 without the key.
uint32_t chunk_version(const char* text, uint64_t size);

// A big-endian length N at offset 4 (even, 2 to 128, N + 8 within `size`) followed by N / 2
// big-endian UTF-16 characters that are all printable ASCII.
bool is_utf16be_name(const uint8_t* bytes, uint64_t size);

// The 4-character plug-in id of a VST2 bank container for the insert's build.
std::string fxp_plugin_id(const PluginRecord& record, const CatalogRecord& row);

// Counts the insert's automated parameters as lanes not carried on a stand-in named `name`
// ("Global Bypass" and "Master Bypass" count as bypass lanes).
void count_standin_automation(RunStats& stats, const PluginRecord& record, const std::string& name);
// The same for a plug-in written at its defaults, under the row's FX name (or the insert's code
// when there is no row or the row has no FX name).
void count_defaulted_automation(RunStats& stats, const PluginRecord& record, const CatalogRecord* row);
