/*
 * Turns the compiled-in rows into the built-in tables and answers lookups by plug-in code against
 * them and the run's own rows. init_plugin_catalog has to run first: it copies the row strings
 * into one buffer that the table pointers then refer to, so that buffer must outlive every use of
 * a row. Searches walk a built-in table until its first null key, which is why a free slot stays
 * at the end. The Avid tests and the Antares rewrite work on their arguments alone and need no
 * tables.
 */
#include "plugins/catalog.h"

#include <cstring>
#include <new>
#include <vector>

#include "model/run.h"
#include "plugins/state_kinds.h"

char* catalog_text = nullptr;
CatalogRecord builtin_catalog[kBuiltinCatalogSlots];
CatalogStateEntry catalog_state_table[kCatalogStateSlots];
CatalogCodeEntry catalog_code_table[kCatalogCodeSlots];

namespace {

// The catalogue as the program carries it, stored plainly. Only plug-ins whose identity is
// certain are listed; every other plug-in is found in REAPER's scan cache by the resolution.
struct RowSource {
    const char* key;
    const char* display_name;
    const char* fx_name;    // empty: the row names no REAPER build
    const char* file_name;
    const char* ident;      // empty: the row names no REAPER build
    int32_t pins_in;
    int32_t pins_out;
    uint32_t tail_word;
};

const RowSource kRows[] = {
    // Kontakt 6's VST2 build: unique id "Ni$D" (0x4E692444).
    {"NiInNi$D", "Kontakt", "VSTi: Kontakt (Native Instruments)", "Kontakt.dll", "1315513412",
     2, 2, 0},
    // Named only: the scan cache supplies the build.
    {"UHfXDiVa", "Diva", "", "", "", 2, 2, 0},
    {"xlnAxaAK", "Addictive Keys", "", "", "", 2, 2, 0},
    {"Lin6Helx", "Helix Native", "", "", "", 2, 2, 0},
};

struct CodeSource {
    const char* code;
    const char* text;
    uint8_t flag;
};

const CodeSource kCodes[] = {
    {"Digiclik", "Avid's click generator", 1},
};

static_assert(sizeof kRows / sizeof kRows[0] < kBuiltinCatalogSlots, "one slot ends the table");
static_assert(sizeof kCodes / sizeof kCodes[0] < kCatalogCodeSlots, "one slot ends the table");

// Copies `text` with its terminator into the catalogue text at `at` and returns its address.
const char* place(char* buffer, size_t& at, const char* text) {
    const size_t n = std::strlen(text) + 1;
    std::memcpy(buffer + at, text, n);
    const char* placed = buffer + at;
    at += n;
    return placed;
}

// A row key matches as a prefix: an 8-character row also serves the 12-character key that
// plugin_key makes with a Waves sub-component. A null row key serves nothing, while an empty one
// would serve every key.
bool serves(const char* row_key, const std::string& key) {
    if (!row_key) return false;
    const size_t n = std::strlen(row_key);
    return n <= key.size() && key.compare(0, n, row_key) == 0;
}

bool has_text(const char* text) { return text && *text; }

}  // namespace

void init_plugin_catalog() {
    // A repeated call stops here, so string pointers taken from the tables keep their buffer.
    if (catalog_text) return;
    size_t size = 0;
    // This sum must cover every place() call below, or the copies run past the buffer. The 5
    // counts one terminator for each of a row's strings; an empty fx_name is counted but not
    // placed, which leaves one spare byte.
    for (const RowSource& r : kRows)
        size += std::strlen(r.key) + std::strlen(r.display_name) + std::strlen(r.fx_name) +
                std::strlen(r.file_name) + std::strlen(r.ident) + 5;
    for (const CodeSource& c : kCodes) size += std::strlen(c.code) + std::strlen(c.text) + 2;

    // The extra byte holds the closing terminator written at the end, needed when the rows fill
    // all of size.
    char* buffer = new (std::nothrow) char[size + 1];
    if (!buffer) return;  // the tables stay empty; the next run tries again
    catalog_text = buffer;

    for (auto& row : builtin_catalog) row = CatalogRecord{};
    for (auto& entry : catalog_state_table) entry = CatalogStateEntry{};
    for (auto& entry : catalog_code_table) entry = CatalogCodeEntry{};

    size_t at = 0;
    int i = 0;
    for (const RowSource& r : kRows) {
        CatalogRecord& row = builtin_catalog[i++];
        row.key = place(buffer, at, r.key);
        row.display_name = place(buffer, at, r.display_name);
        // An empty fx_name becomes null, while an empty ident stays a pointer to an empty string,
        // so has_text checks for both.
        row.fx_name = *r.fx_name ? place(buffer, at, r.fx_name) : nullptr;
        row.file_name = place(buffer, at, r.file_name);
        row.ident = place(buffer, at, r.ident);
        row.pins_in = r.pins_in;
        row.pins_out = r.pins_out;
        row.tail_word = r.tail_word;
    }
    i = 0;
    for (const CodeSource& c : kCodes) {
        CatalogCodeEntry& entry = catalog_code_table[i++];
        entry.code = place(buffer, at, c.code);
        entry.text = place(buffer, at, c.text);
        entry.flag = c.flag;
    }
    buffer[at] = '\0';
}

bool plugin_catalog_built() { return catalog_text != nullptr; }

std::string plugin_key(const PluginRecord& record) {
    std::string key = record.code;
    if (record.state_kind == kStateWavesTree && record.waves_subcomp.size() == 4)
        key += record.waves_subcomp;
    return key;
}

void plugin_key(std::string& key, const PluginRecord& record) { key = plugin_key(record); }

const CatalogRecord* find_builtin_build_record(const std::string& key) {
    if (!builtin_catalog[0].key) return nullptr;
    for (const CatalogRecord* row = builtin_catalog; row->key; ++row)
        if (has_text(row->ident) && serves(row->key, key)) return row;
    return nullptr;
}

// With the key UHfXDiVa and no run-time row, the built-in Diva row is passed over at first because
// its ident is empty; a learned row can then serve the key, and the Diva row is returned only if
// none does. The pointer refers to the stored row itself, so it lasts only as long as that row
// stays in place.
const CatalogRecord* find_catalog_record(const Run& run, const std::string& key) {
    for (const CatalogRecord& row : run.plugins.catalog_run_rows)
        if (serves(row.key, key)) return &row;
    if (const CatalogRecord* row = find_builtin_build_record(key)) return row;
    for (const CatalogRecord& row : run.plugins.catalog_learned_rows)
        if (serves(row.key, key)) return &row;
    const bool built = builtin_catalog[0].key != nullptr;
    if (built)
        for (const CatalogRecord* row = builtin_catalog; row->key; ++row)
            if (serves(row->key, key)) return row;
    return nullptr;
}

bool is_avid_maker(const PluginRecord& record) {
    const std::string& code = record.code;
    if (code.size() < 4) return false;
    // The comparison is case-sensitive, hence both spellings AVID and Avid.
    for (const char* maker : {"Digi", "AVID", "Avid", "BFD ", "TrLn"})
        if (code.compare(0, 4, maker) == 0) return true;
    return false;
}

const char* avid_stock_name(const PluginRecord& record) {
    static const struct {
        const char* code;
        const char* name;
    } kStock[] = {
        {"Digi47e3", "EQ3 7-Band"},
        {"Digi1be3", "EQ3 1-Band"},
        {"Digidn3c", "Dyn3 Compressor/Limiter"},
        {"Digidn3e", "Dyn3 Expander/Gate"},
        {"AVIDChSt", "Channel Strip"},
    };
    // Only the first 8 characters are compared, so a longer code can still match and a shorter one
    // is turned away here.
    if (record.code.size() < 8) return nullptr;
    for (const auto& s : kStock)
        if (record.code.compare(0, 8, s.code) == 0) return s.name;
    return nullptr;
}

std::string convert_antares_param_ids(const unsigned char* data, uint32_t size) {
    static const char* const kIds[][2] = {
        {"bypa", "MasterBypass"},    {"vrpu", "InputType_ID"},    {"sld1", "RetuneSpeed_ID"},
        {"kypu", "Key_ID"},          {"scpu", "Scale_ID"},        {"butc", "CKey_ID"},
        {"butC", "CSharpKey_ID"},    {"butd", "DKey_ID"},         {"butD", "DSharpKey_ID"},
        {"bute", "EKey_ID"},         {"butf", "FKey_ID"},         {"butF", "FSharpKey_ID"},
        {"butg", "GKey_ID"},         {"butG", "GSharpKey_ID"},    {"buta", "AKey_ID"},
        {"butA", "ASharpKey_ID"},    {"butb", "BKey_ID"},         {"papu", "Pattern_ID"},
        {"busy", "HostSynch_ID"},    {"dil1", "GestureTempo_ID"}, {"butr", "Trigger_ID"},
        {"sld2", "PatternSpeed_ID"}, {"sld3", "Tracking_ID"},     {"dil7", "TempoSynchLen_ID"},
        {"HumK", "Humanize_ID"},     {nullptr, nullptr},
    };
    std::string text;
    if (data && size) text.assign(reinterpret_cast<const char*>(data), size);
    for (int i = 0; kIds[i][0]; ++i) {
        // The closing quote is part of the search, so just a complete id matches, and case counts:
        // butc and butC are different keys. The new ids are all longer than four characters, so an
        // id already replaced is never found again by a later entry.
        const std::string old_attr = std::string("<PARAM id=\"") + kIds[i][0] + "\"";
        const size_t at = text.find(old_attr);
        if (at == std::string::npos) continue;
        text.replace(at, old_attr.size(), std::string("<PARAM id=\"") + kIds[i][1] + "\"");
    }
    return text;
}
