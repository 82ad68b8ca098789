/*
 * Loads the scan list afresh and, if it holds entries, resolves the inserts against it and then
 * applies the CLAP preference, printing progress on the way.
 */
#include "plugins/plugin_reading.h"

#include "util/console.h"
#include "model/run.h"
#include "platform/platform.h"
#include "plugins/plugin_resolution.h"
#include "plugins/reaper_cache.h"
#include "util/text_util.h"

unsigned int load_plugin_cache_step(Run& run, const std::string& vstini_path,
                                    const std::string& session_path,
                                    const std::string& program_path, bool dump_cache,
                                    std::vector<PluginRecord>& records, const uint8_t* data,
                                    uint64_t length) {
    run.plugins.reaper_plugin_list.clear();
    run.plugins.reaper_clap_count = 0;
    std::string source;
    const unsigned int count = load_reaper_plugin_cache(run, vstini_path, path_folder(session_path),
                                                        program_folder(program_path), source);
    if (count > 0) {
        say("  plug-in cache: %d entries from %s\n", static_cast<int>(count), source.c_str());
        // This must run before apply_prefer_clap, which looks up the catalogue rows that are added
        // here.
        resolve_plugins(run, records);
        apply_prefer_clap(run, records, data, length);
        if (run.plugins.learned_rows.empty()) say("    (nothing new matched)\n");
        say("\n");
    } else if (!vstini_path.empty()) {
        say("  could not read plug-in cache: %s\n\n", vstini_path.c_str());
    }
    // Stands outside the branches, so the listing is also requested when no entries were read.
    if (dump_cache) say_reaper_cache_dump(run);
    return count;
}
