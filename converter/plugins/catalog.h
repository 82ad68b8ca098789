// The plug-in catalogue: what the converter knows about a plug-in beyond the session (its name,
// the REAPER build that replaces it, the state header that build expects and how its stored
// state is laid out), the catalogue key of an insert, the row lookup over the run-time, built-in
// and learned rows, the Avid maker and stock-processor tests, and the parameter-id rewrite of
// Antares' XML states.
//
// The built-in tables are built once per process (init_plugin_catalog) and never change; the
// run-time and learned rows live in the run state and are emptied at the start of every run.
#pragma once

#include "model/plugin_rows.h"
#include <cstdint>
#include <string>

#include "model/plugin_record.h"

struct Run;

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
// The built-in row that names a build and serves `key`, or null: it comes before every learned
// row, so a learned line for such a key is never the one used.
const CatalogRecord* find_builtin_build_record(const std::string& key);

// The maker code is one of Avid's ("Digi", "AVID", "Avid", "BFD ", "TrLn").
bool is_avid_maker(const PluginRecord& record);
// The name of the Avid stock processor the insert is ("EQ3 7-Band", ...), or null.
const char* avid_stock_name(const PluginRecord& record);

// A copy of an XML state with the AAX parameter ids of Antares' plug-ins replaced by the ids
// their VST3 builds use (the first occurrence of each id at most).
std::string convert_antares_param_ids(const unsigned char* data, uint32_t size);
