// REAPER's plug-in scan caches. The converter never scans plug-ins itself: it learns which VST2,
// VST3 and CLAP plug-ins the user's REAPER can load from the cache files REAPER keeps in its
// settings folder (reaper-vstplugins64.ini and its siblings, reaper-clap-win64.ini and its
// siblings), read once per run into the run's reaper_plugin_list.
#pragma once

#include "model/plugin_rows.h"
#include <cstdint>
#include <string>

struct Run;

// Reads the first VST cache that yields entries (the --vstini file, then every folder for each
// file name in turn) and then the CLAP caches beside it, appending to the run's list. Returns
// the number of entries added (VST and CLAP together), 0 when no cache gave one; `source_path`
// receives the VST cache used (empty when none).
unsigned int load_reaper_plugin_cache(Run& run, const std::string& vstini_path,
                                      const std::string& session_folder,
                                      const std::string& program_folder,
                                      std::string& source_path);

// The identifier that names the entry in a project, and its display name with its type prefix.
void cache_entry_fx_names(const ReaperPluginEntry& entry, std::string& ident,
                          std::string& display);

// Whether an ident names a scanned plug-in; true when the list or the ident is empty.
bool ident_in_cache(Run& run, const std::string& ident);

// A number read the way strtoul reads a decimal field where unsigned long has 32 bits: leading
// white space and a sign allowed ('-' gives the two's complement), stops at the first
// non-digit, saturates at 4294967295. The same on every system.
uint32_t read_u32_decimal(const char* text);

// The --dump-cache listing of the run's cache entries.
void say_reaper_cache_dump(Run& run);
