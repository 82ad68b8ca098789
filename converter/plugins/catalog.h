// The plug-in catalogue: built-in rows, the catalogue key of an insert and the row lookup.
// This build carries an empty built-in table; the lookup finds no row.
#pragma once
#include <cstdint>
#include <string>

#include "plugins/plugin_record.h"

struct CatalogRecord {
    const char* key = nullptr;
    const char* display_name = nullptr;
    const char* fx_name = nullptr;
    const char* file_name = nullptr;
    const char* ident = nullptr;
    int32_t pins_in = 0;
    int32_t pins_out = 0;
    uint32_t tail_word = 0;
    uint32_t state_bytes = 0;
    const unsigned char* state_prefix = nullptr;
    uint64_t state_prefix_size = 0;
    const unsigned char* state_suffix = nullptr;
    uint32_t state_suffix_size = 0;
    uint32_t layout_size = 0;
    const char* preset_text = nullptr;
    uint32_t values_layout = 0;
    uint32_t values_count = 0;
    uint8_t values_pad = 0;
};

// Builds the built-in tables once per process and sets the built flag. Cannot fail.
void init_plugin_catalog();
// True once init_plugin_catalog has run in this process.
bool plugin_catalog_built();

// The insert's catalogue key: its code, plus the Waves sub-component when that is 4 characters.
void plugin_key(std::string& key, const PluginRecord& record);

// The catalogue row serving `key`, or null.
const CatalogRecord* find_catalog_record(const std::string& key);
