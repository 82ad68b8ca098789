// The reading phase's plug-in cache step: REAPER's scan caches with their console lines, the
// resolution passes when a cache gave entries, and the --dump-cache listing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/plugin_record.h"

struct Run;

// Reads the caches (the --vstini file first, then the session's folder, the program's folder,
// the working folder and REAPER's settings folder through APPDATA and HOME) and prints
// "  plug-in cache: N entries from PATH" before resolving the inserts, or, when no cache gave
// an entry and --vstini was given, "  could not read plug-in cache: PATH". With `dump_cache`
// the entries are listed afterwards. Returns the number of entries read.
unsigned int load_plugin_cache_step(Run& run, const std::string& vstini_path,
                                    const std::string& session_path,
                                    const std::string& program_path, bool dump_cache,
                                    std::vector<PluginRecord>& records, const uint8_t* data,
                                    uint64_t length);
