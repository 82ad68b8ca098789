// One plug-in insert as decoded from the session, with its parameters.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct PluginParam {
    std::string name;
    uint32_t index = 0;
    bool in_ticks = false;                          // point positions in ticks, else samples
    double value = 0;                               // value before the first point
    std::string text;
    std::vector<std::pair<double, double>> points;  // position, value
};

struct PluginRecord {
    std::string code;            // 4 characters maker code + 4 product code ("DigiTrim", ...)
    std::string chunk_text;
    std::string preset_name;
    std::string waves_subcomp;
    std::string waves_name;
    std::string waves_setup = "setA";
    uint64_t block_offset = 0;   // where the insert's block begins
    uint64_t state_end = 0;      // where its stored data ends
    uint32_t first_content_byte = 1;  // the insert's channel count
    uint64_t parent_offset = 0;  // enclosing mixer-strip block
    uint64_t parent_end = 0;
    uint32_t state_kind = 0;     // container the stored state was found in; 0 none
    uint64_t state_offset = 0;
    uint32_t state_size = 0;
    uint32_t zlib_words[4] = {0, 0, 0, 0};
    uint32_t name_id = 0xFFFFFFFFu;
    bool bypassed = false;
    bool inactive = false;
    const char* state_label = nullptr;
    uint32_t state_copies = 1;
    std::vector<float> control_values;
    uint64_t elck_offset = 0;
    uint32_t elck_size = 0;
    const char* elck_label = nullptr;
    uint32_t elck_copies = 1;
    uint32_t elck_count = 0;
    std::vector<PluginParam> params;
    int32_t key_id = -1;         // the insert's key-input source; negative when it has none
    // An Avid Trim's gain in dB, read while the inserts are bound to their strips.
    bool trim_gain_read = false;
    double trim_gain_db = 0;
};

// The state kind of a Waves preset tree, whose sub-component code extends the plug-in key.
constexpr uint32_t kWavesPresetTreeStateKind = 9;

// What happened to one insert: one row of the run's plug-in list, which the report prints under
// "EVERY PLUG-IN, AND WHAT HAPPENED TO IT" and the usage summary counts.
struct FxSlotText {
    std::string track;           // the track whose chain holds the insert
    uint32_t slot = 0;           // position in that chain, from 1
    std::string plugin;          // the plug-in's display name
    // 0 carried with its Pro Tools settings, 1 inserted at the plug-in's defaults, 2 AAX only,
    // 3 not recognised, 4 and 5 left out, 6 not installed for REAPER and left out.
    uint32_t result = 0;
    std::string reason;          // empty when there is nothing to say
    bool not_installed = false;  // known, but REAPER's scan cache does not list it
    uint32_t automation_points = 0;
    std::string build;           // "vst3", "clap", "vst2", "reaper" or "none"
    std::string maker;           // "Avid" for Avid's maker codes, else from the REAPER FX name
    bool inactive = false;       // copied from the insert
};
