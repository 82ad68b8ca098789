// Run-wide resolution of the session's inserts against REAPER's scan cache and the tables,
// before any FX chain is written: once per distinct plug-in key it decides which REAPER build
// stands for the plug-in and records the decision as catalogue rows that the chain writer then
// finds through find_catalog_record. Every decision prints one console line.
//
// resolve_plugins covers plug-ins the built-in catalogue names no build for (matched in the
// cache), Waves shell presets, FabFilter and Kontakt, and --prefer-vst2; apply_prefer_clap then
// moves plug-ins to their CLAP build under --prefer-clap where their settings can be carried.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/plugin_record.h"

struct Run;

void resolve_plugins(Run& run, std::vector<PluginRecord>& records);
// Moves plug-ins to their CLAP build where their settings can be carried (only with
// --prefer-clap and a non-empty cache).
void apply_prefer_clap(Run& run, std::vector<PluginRecord>& records, const uint8_t* data, uint64_t length);

// Whether every insert whose key is `key` holds a state a VST2 build can take (a FabFilter
// block or an index text); true when there is none. `count` receives the number of such inserts.
bool instances_fit_vst2(const std::vector<PluginRecord>& records, const std::string& key,
                        int& count);
