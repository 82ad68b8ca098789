#include "plugins/plugin_resolution.h"

void resolve_plugins(std::vector<PluginRecord>& records) { (void)records; }

void apply_prefer_clap(std::vector<PluginRecord>& records, const uint8_t* data, uint64_t length) {
    (void)records;
    (void)data;
    (void)length;
}
