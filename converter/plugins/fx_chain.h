// FX chain blocks of tracks and the master. This build translates no inserts: every chain is
// written as one without inserts (only its substitute processors, if any).
#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "plugins/plugin_record.h"

using InsertsByStrip = std::map<std::string, std::vector<const PluginRecord*>>;
using CountByKey = std::map<std::string, int>;

// Writes one complete FX chain block ("FXCHAIN" for a track, "MASTERFXLIST" for the master) for
// `key`; returns the number of inserts written.
int32_t write_fx_chain(FILE* out, const InsertsByStrip& inserts, const std::string& key,
                       const uint8_t* data, uint64_t length, CountByKey& plugin_instances,
                       CountByKey& plugins_no_state, CountByKey& plugins_unrecognized,
                       CountByKey& plugins_offline_named, const char* block_word,
                       bool key_source_flag);

// Inside an open chain: the processor that flips the one-sided polarity named for `key`.
void write_trim_polarity(FILE* out, const std::string& key);

// The FX chain block of a track without inserts of its own (written by the track writer).
void open_fx_chain(FILE* out, const std::string& key, const char* block_word);
