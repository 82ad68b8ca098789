// REAPER's plug-in scan caches. This build reads no cache: the loader returns 0 and leaves
// the run's entry list empty (the report then says that no plug-in list was found).
#pragma once
#include <cstdint>
#include <string>

struct ReaperPluginEntry {
    std::string file;
    std::string name;
    std::string short_name;
    std::string class_id;
    uint32_t unique_id = 0;
    bool instrument = false;
    bool is_vst3 = false;
    bool is_clap = false;
    std::string clap_id;
};

// Reads the caches into the run's entry list; returns the number of entries and, in
// `source_path`, the file they came from.
unsigned int load_reaper_plugin_cache(const std::string& vstini_path,
                                      const std::string& session_folder,
                                      const std::string& program_folder,
                                      std::string& source_path);

// The identifier that names the entry in a project, and its display name with its type prefix.
void cache_entry_fx_names(const ReaperPluginEntry& entry, std::string& ident,
                          std::string& display);
