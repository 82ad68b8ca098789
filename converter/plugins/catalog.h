// The plug-in catalogue: what the converter knows about a plug-in beyond the session (its name,
// the REAPER build that replaces it, the state header that build expects and how its stored
// state is laid out), the catalogue key of an insert, the row lookup over the run-time, built-in
// and learned rows, the Avid maker and stock-processor tests, and the parameter-id rewrite of
// Antares' XML states.
//
// The built-in tables are built once per process (init_plugin_catalog) and never change; the
// run-time and learned rows live in the run state and are emptied at the start of every run.
#pragma once
#include <cstdint>
#include <string>

#include "plugins/plugin_record.h"

struct Run;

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

// One entry of the stepped-control table: a stepped value is divided by steps - 1.
struct CatalogStateEntry {
    const char* code = nullptr;  // an 8-character plug-in code; null ends the table
    uint32_t value_index = 0;    // position of the value in control_values
    uint32_t steps = 0;
};

// One entry of the table of plug-ins that exist only as AAX.
struct CatalogCodeEntry {
    const char* code = nullptr;  // up to 8 characters, compared with the start of the code
    const char* text = nullptr;  // what the plug-in is, for the report
    uint8_t flag = 0;            // set for Avid's own stock processors
};

// The built-in tables. Slot counts are fixed; each table ends at an all-zero slot (a null code
// or key), and unused slots are all zero.
constexpr int kBuiltinCatalogSlots = 44;
constexpr int kCatalogStateSlots = 9;
constexpr int kCatalogCodeSlots = 12;
extern char* catalog_text;  // null until the catalogue is built; kept for the process
extern CatalogRecord builtin_catalog[kBuiltinCatalogSlots];
extern CatalogStateEntry catalog_state_table[kCatalogStateSlots];
extern CatalogCodeEntry catalog_code_table[kCatalogCodeSlots];

// Builds catalog_text and the three built-in tables. Called while catalog_text is null; when the
// text cannot be allocated the tables stay empty and the next call tries again.
void init_plugin_catalog();
// True once the catalogue text exists.
bool plugin_catalog_built();

// The insert's catalogue key: its code, plus the Waves sub-component when the state is a Waves
// preset tree and the sub-component has exactly 4 characters.
std::string plugin_key(const PluginRecord& record);
void plugin_key(std::string& key, const PluginRecord& record);

// The catalogue row serving `key` (a row serves a key it is a prefix of), or null. Passes:
// run-time rows, built-in rows that name a build, learned rows, then any built-in row.
const CatalogRecord* find_catalog_record(const Run& run, const std::string& key);

// The maker code is one of Avid's ("Digi", "AVID", "Avid", "BFD ", "TrLn").
bool is_avid_maker(const PluginRecord& record);
// The name of the Avid stock processor the insert is ("EQ3 7-Band", ...), or null.
const char* avid_stock_name(const PluginRecord& record);

// A copy of an XML state with the AAX parameter ids of Antares' plug-ins replaced by the ids
// their VST3 builds use (the first occurrence of each id at most).
std::string convert_antares_param_ids(const unsigned char* data, uint32_t size);
