// Decoding of the plug-in inserts stored in the session. This build finds none.
#pragma once
#include <cstdint>
#include <vector>

#include "plugins/plugin_record.h"

// Fills one record per plug-in insert with its decoded state; an empty list when none is found.
void decode_insert_states(const uint8_t* data, uint64_t length, std::vector<PluginRecord>& out);
