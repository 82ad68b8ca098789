// Run-wide resolution of the inserts against REAPER's caches and the tables. With no cache
// rows and no table rows in this build there is nothing to resolve.
#pragma once
#include <cstdint>
#include <vector>

#include "plugins/plugin_record.h"

void resolve_plugins(std::vector<PluginRecord>& records);
// Moves plug-ins to their CLAP build where their settings can be carried (only with
// --prefer-clap and a non-empty cache).
void apply_prefer_clap(std::vector<PluginRecord>& records, const uint8_t* data, uint64_t length);
