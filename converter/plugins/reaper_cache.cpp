#include "plugins/reaper_cache.h"

#include <cstdio>

unsigned int load_reaper_plugin_cache(const std::string& vstini_path,
                                      const std::string& session_folder,
                                      const std::string& program_folder,
                                      std::string& source_path) {
    (void)vstini_path;
    (void)session_folder;
    (void)program_folder;
    source_path.clear();
    return 0;
}

void cache_entry_fx_names(const ReaperPluginEntry& entry, std::string& ident,
                          std::string& display) {
    char num[16];
    std::snprintf(num, sizeof num, "%u", static_cast<unsigned>(entry.unique_id));
    if (entry.is_clap) {
        ident = entry.clap_id;
    } else if (!entry.class_id.empty()) {
        ident = std::string(num) + "{" + entry.class_id + "}";
    } else {
        // Compat id: "VST", the unique id most significant byte first, then the first nine
        // characters of the short name lower-cased, zero-padded to 16 bytes.
        unsigned char bytes[16] = {'V', 'S', 'T'};
        for (int i = 0; i < 4; ++i)
            bytes[3 + i] = static_cast<unsigned char>((entry.unique_id >> (24 - 8 * i)) & 0xFF);
        for (size_t i = 0; i < 9; ++i) {
            unsigned char c = i < entry.short_name.size()
                                  ? static_cast<unsigned char>(entry.short_name[i]) : 0;
            if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
            bytes[7 + i] = c;
        }
        std::string hex;
        char two[3];
        for (unsigned char b : bytes) {
            std::snprintf(two, sizeof two, "%02X", static_cast<unsigned>(b));
            hex += two;
        }
        ident = entry.is_vst3 ? std::string(num) + "{" + hex + "}"
                              : std::string(num) + "<" + hex + ">";
    }
    std::string prefix = entry.is_clap ? "CLAP"
                         : (!entry.class_id.empty() || entry.is_vst3) ? "VST3" : "VST";
    if (entry.instrument) prefix += "i";
    display = prefix + ": " + entry.name;
}
