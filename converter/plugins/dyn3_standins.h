// REAPER's own processors standing in for Avid's Dyn3 Compressor/Limiter (ReaComp, with a JS
// volume block for make-up gain beyond ReaComp's) and Dyn3 Expander/Gate (ReaGate, or the JS
// downward expander below 1:10), each with a JS polarity block in front when the insert
// inverts polarity. What a stand-in cannot carry, or carries only approximately, goes into the
// insert's note set.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "model/plugin_record.h"
#include "plugins/fx_blocks.h"

// ReaComp's and ReaGate's settings: 21 words, each a 32-bit float by its bit pattern.
using DynWords = std::array<uint32_t, 21>;

// The bit pattern of a float, as a parameter word.
inline uint32_t dyn_word(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Dyn3 Compressor/Limiter: clears `out`, appends the polarity block (when set), the ReaComp
// block and the volume block (make-up gain above 6.0206 dB); each block takes the FX index
// fx_seed + counter and the counter then rises. Returns `out`.
std::string& write_dyn3_comp(const BlockPlace& place, std::string& out, const PluginRecord& insert, bool keyed,
                             uint32_t fx_seed, int32_t& counter, std::set<std::string>& notes);
// Dyn3 Expander/Gate: clears `out`, appends the polarity block (when set) and the ReaGate or
// JS expander block. Returns `out`.
std::string& write_dyn3_gate(const BlockPlace& place, std::string& out, const PluginRecord& insert, bool keyed,
                             uint32_t fx_seed, int32_t& counter, std::set<std::string>& notes);
// The detector filter words from key filter A (frequency, mode, switch from position a) and
// key filter B (from position b): low starts at 1.0, high at 0.
void map_dyn3_key_filters(const std::vector<float>& values, size_t a, size_t b, float& low,
                          float& high, std::set<std::string>& notes);
// The whole ReaGate (gate) or ReaComp "<VST" block with its 21 words. The side-chain inputs
// take the track's channels 3 and 4, or the place's key-input pair further up.
std::string write_reacomp_reagate_header(const BlockPlace& place, bool gate, const DynWords& words, bool bypass,
                                         uint32_t fx_index, const std::string& custom_name,
                                         const std::string& preset_name);

// The channel count of the track whose chain is being written (2 outside a track's chain).
int32_t standin_track_channels(const BlockPlace& place);
// Control value `index` of the insert; 0 when it is missing or not a finite number, so no
// stored value can put "nan" or "inf" into the project.
float standin_control(const PluginRecord& insert, size_t index);
