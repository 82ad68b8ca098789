// The plug-in rows a run keeps: catalogue records, learned rows and their pins, parameter-name
// tables, REAPER's plug-in cache entries, and the inserts and counts by name the chain writer
// works on. Values only; the plug-in translation (plugins/) fills and reads them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/plugin_record.h"

// One catalogue row. The texts are not owned: built-in rows point into the catalogue text,
// learned rows into their LearnedPluginRow, run-time rows into texts the resolution keeps.
struct CatalogRecord {
    const char* key = nullptr;           // serves every plug-in key that begins with it
    const char* display_name = nullptr;  // for the report, the console and the usage summary
    const char* fx_name = nullptr;       // REAPER's FX name with its kind prefix; null: no build
    const char* file_name = nullptr;     // the file field of REAPER's FX line
    const char* ident = nullptr;         // REAPER's identity text; empty: the row names no build
    int32_t pins_in = 0;
    int32_t pins_out = 0;
    uint32_t tail_word = 0;              // last word of the REAPER FX state header
    uint32_t state_bytes = 0;            // exact state length the build takes; 0 any
    const unsigned char* state_prefix = nullptr;
    uint64_t state_prefix_size = 0;
    const unsigned char* state_suffix = nullptr;
    uint32_t state_suffix_size = 0;
    uint32_t layout_size = 0;            // non-zero with a prefix: the prefixed state layout
    const char* preset_text = nullptr;   // preset name inside a state built from control values
    uint32_t values_layout = 0;          // 1: the state is built from the control values
    uint32_t values_count = 0;           // how many values that state holds (0 means 20)
    uint8_t values_pad = 0;              // zero bytes before the values
};

// One line of sesquin-plugins.txt: the REAPER build that stands for one AAX code.
struct LearnedPluginRow {
    std::string code;          // the AAX code: the first 8 characters of the first field
    std::string display_name;  // the second field, or the code when that is empty
    std::string fx_name;       // the second field unchanged (REAPER's FX name)
    std::string file_name;     // the third field
    std::string ident;         // the fourth field (REAPER's plug-in ident)
    std::string preset_text;   // the eighth field; empty when the line has fewer
};

// The three numbers of a learned line: input pins, output pins, tail word.
struct LearnedPins {
    int32_t pins_in = 2;
    int32_t pins_out = 2;
    int32_t tail_word = 0;
};

// Build text (REAPER FX name) -> parameter number -> parameter name.
using ParamNameMap = std::map<std::string, std::map<int, std::string>>;

// Build text -> variant text -> parameter number -> parameter name.
using ParamVariantMap = std::map<std::string, std::map<std::string, std::map<int, std::string>>>;

// One plug-in line of a cache file.
struct ReaperPluginEntry {
    std::string file;        // the plug-in's file name; for a CLAP line its "[...]" section
    std::string name;        // display name without a trailing "!!!VSTi"
    std::string short_name;  // name up to its last " (" (the product without the vendor)
    std::string class_id;    // a VST3 class id (32 hex digits) or the text between '<' and '>'
    uint32_t unique_id = 0;  // the VST2 unique id; 0 for CLAP entries
    bool instrument = false;
    bool is_vst3 = false;    // file ends in ".vst3" (any case)
    bool is_clap = false;
    std::string clap_id;     // the CLAP plug-in id; empty for VST entries
};

using InsertsByStrip = std::map<std::string, std::vector<const PluginRecord*>>;

using CountByKey = std::map<std::string, int>;
