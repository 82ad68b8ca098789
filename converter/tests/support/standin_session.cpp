#include "support/standin_session.h"

#include <cmath>
#include <cstring>

#include "support/mix_sessions.h"
#include "support/mixer_blocks.h"
#include "support/track_table.h"

namespace testsupport {

namespace {

void put_be32(Bytes& out, uint32_t v) {
    for (int k = 3; k >= 0; --k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

void put_be_double(Bytes& out, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    for (int k = 7; k >= 0; --k) out.push_back(static_cast<uint8_t>(bits >> (8 * k)));
}

// A lane value (0..1) as the session stores it: (v - 0.5) * 2^31 as a signed word.
uint32_t lane_word(double v) {
    return static_cast<uint32_t>(static_cast<int32_t>(std::llround((v - 0.5) * 2147483648.0)));
}

// A mono or stereo strip's main output with its volume, mute and pan lanes.
BlockNode main_output() {
    const std::string out = "Out 1-2";
    return output_node(fader_node(0), &out, {lane_node(0), lane_node(0), lane_node(0)});
}

BlockNode strip(const std::string& name, std::vector<BlockNode> rest) {
    std::vector<BlockNode> children = {strip_name_node(name), main_output()};
    for (BlockNode& c : rest) children.push_back(std::move(c));
    return block(0x261b, Bytes(2, 0), std::move(children), Bytes(4, 0));
}

// What follows an insert on its strip: the name block that names its key source (0xFFFF for
// none), the bypass block with its flag in the byte before it, then its automated parameters.
void add_insert(std::vector<BlockNode>& strip_children, BlockNode insert, uint16_t key_id,
                const std::string& key_name, std::vector<BlockNode> lanes = {}) {
    strip_children.push_back(std::move(insert));
    strip_children.push_back(bus_name_node(key_name, key_id));
    strip_children.push_back(raw_node({0}));
    strip_children.push_back(block(0x2614, Bytes(4, 0)));
    for (BlockNode& lane : lanes) strip_children.push_back(std::move(lane));
}

// EQ3 7-Band: a 12 dB/oct high-pass at 80 Hz, a +3 dB low shelf at 100 Hz and a -4 dB bell at
// 2 kHz (Q 2); the other sections out.
std::vector<double> eq3_values() {
    std::vector<double> v(38, 0.0);
    v[5] = 1;  // high-pass section: a pass filter
    v[6] = 1;
    v[7] = 1;
    v[8] = 1;  // order 2
    v[9] = 80;
    v[10] = 1, v[11] = 3, v[12] = 100, v[13] = 1, v[14] = 1;  // LF shelf
    v[17] = 300, v[18] = 1;                                   // LMF out
    v[19] = 1, v[20] = -4, v[21] = 2000, v[22] = 2;           // MF bell
    v[25] = 4000, v[26] = 1;                                  // HMF out
    v[29] = 10000, v[30] = 1;                                 // HF out
    v[34] = 1, v[36] = 15000;                                 // low-pass out
    return v;
}

// Dyn3 Compressor/Limiter: 4:1 at -20 dB, 10 ms attack, 100 ms release, +2 dB gain.
std::vector<double> compressor_values() {
    return {0, 4, 0.01, 0.1, 2, -20, 0, 1000, 1, 0, 5000, 1, 0, 0};
}

// Dyn3 Expander/Gate: a gate (100:1) at -30 dB with an 80 dB range, on its external key.
std::vector<double> gate_values() {
    return {-80, 100, 0.001, 0.1, 0.01, -30, 0, 0, 1000, 1, 0, 5000, 1, 0, 1};
}

}  // namespace

BlockNode avid_insert_node(const std::string& code, const std::string& tag, const Bytes& data,
                           uint8_t channels) {
    // Chunk: size, four unread bytes, the code, a type code, the tag, a 32-byte name, the data.
    Bytes chunk;
    put_be32(chunk, static_cast<uint32_t>(56 + data.size()));
    put_zeros(chunk, 4);
    put_raw(chunk, code);
    put_raw(chunk, "ttyp");
    put_raw(chunk, tag);
    std::string name = "Settings";
    name.resize(32, '\0');
    put_raw(chunk, name);
    chunk.insert(chunk.end(), data.begin(), data.end());
    Bytes payload = {channels, 0, 0, 0};
    put_u32(payload, static_cast<uint32_t>(chunk.size()));
    payload.insert(payload.end(), chunk.begin(), chunk.end());
    return block(0x1038, payload);
}

Bytes control_value_bytes(const std::vector<double>& values) {
    Bytes out;
    for (size_t i = 0; i < values.size(); ++i) {
        std::string tag = "d_Control " + std::to_string(i);
        tag.resize(16, '\0');
        put_raw(out, tag);
        put_be_double(out, values[i]);
    }
    return out;
}

Bytes named_value_bytes(const std::vector<std::pair<std::string, double>>& values) {
    Bytes out(4, 0);
    for (const auto& [name, value] : values) {
        std::string tag = "d_" + name;
        tag.resize((tag.size() + 4) & ~size_t(3), '\0');
        put_raw(out, tag);
        put_be_double(out, value);
    }
    put_zeros(out, 8);
    return out;
}

Bytes trim_entry_bytes(const std::vector<std::pair<uint32_t, bool>>& channels) {
    // The insert's own code, 48 bytes before the data, is the first channel's tag.
    Bytes out;
    for (size_t i = 0; i < channels.size(); ++i) {
        if (i > 0) {
            put_raw(out, "DigiTrim");
            put_zeros(out, 40);
        }
        put_be32(out, channels[i].first);
        put_be32(out, channels[i].second ? 0x7FFFFFFFu : 0u);
    }
    put_zeros(out, 8);
    return out;
}

BlockNode param_lane_node(const std::string& name, uint32_t index, const std::string& text,
                          double initial, const std::vector<std::pair<uint32_t, double>>& points) {
    // Values: the point count at +16, the time base at +18 (0: samples), the value before the
    // first point at +26, then (u32 position, word value) per point.
    Bytes values(30, 0);
    values[16] = static_cast<uint8_t>(points.size());
    values[17] = static_cast<uint8_t>(points.size() >> 8);
    const uint32_t first = lane_word(initial);
    for (int k = 0; k < 4; ++k) values[26 + k] = static_cast<uint8_t>(first >> (8 * k));
    for (const auto& [position, value] : points) {
        put_u32(values, position);
        put_u32(values, lane_word(value));
    }
    put_zeros(values, 2);
    // After the values: the name, the index, eight bytes, the stored text.
    Bytes after;
    put_text(after, name);
    put_u32(after, index);
    put_zeros(after, 8);
    put_text(after, text);
    put_zeros(after, 4);
    return block(0x260f, Bytes(2, 0), {block(0x260b, values)}, after);
}

const std::vector<std::string>& standin_session_tracks() {
    static const std::vector<std::string> names = {"Vox", "Kick", "Snare", "Gtr"};
    return names;
}

std::string write_standin_session(const TempDir& dir) {
    SessionSpec spec;
    spec.audio_files = {{"Vox.wav", 48000},   {"Kick.wav", 48000},  {"Snare.wav", 48000},
                        {"Gtr.L.wav", 48000}, {"Gtr.R.wav", 48000}};
    spec.blocks.push_back(track_table_block({
        {"Vox", 0, 1, 0x201},
        {"Kick", 0, 1, 0x202},
        {"Snare", 0, 1, 0x203},
        {"Gtr", 0, 2, 0x204},
    }));
    spec.blocks.push_back(region_list_block({{"Vox", 0, 0, 48000, 0},
                                             {"Kick", 1, 0, 48000, 0},
                                             {"Snare", 2, 0, 48000, 0},
                                             {"Gtr.L", 3, 0, 48000, 0},
                                             {"Gtr.R", 4, 0, 48000, 0}}));
    spec.blocks.push_back(
        track_list_block({{"Vox", {0}}, {"Kick", {1}}, {"Snare", {2}}, {"Gtr", {3, 4}}}));

    // Vox: EQ3 with its MF gain automated, the compressor with its threshold automated, a VST2
    // whose lane stores its REAPER number (3, one below its Pro Tools index), the Channel Strip,
    // and a Trim at +3 dB with its polarity switched on and its gain automated.
    std::vector<BlockNode> vox;
    add_insert(vox, avid_insert_node("Digi47e3", "ctag", control_value_bytes(eq3_values())),
               0xFFFF, "", {param_lane_node("MF Gain", 21, "", 0.4, {{12000, 0.6}})});
    add_insert(vox, avid_insert_node("Digidn3c", "ctag", control_value_bytes(compressor_values())),
               0xFFFF, "", {param_lane_node("Threshold", 6, "", 0.5, {{0, 0.5}, {24000, 0.3}})});
    add_insert(vox, plugin_insert_node("Xyzwabcd", kChainState + std::string(7, '\xC3')), 0xFFFF,
               "", {param_lane_node("Cutoff", 4, "3", 0.25, {{24000, 0.75}, {36000, 0.5}})});
    add_insert(vox,
               avid_insert_node("AVIDChSt", "elck",
                                named_value_bytes({{"Cmp Ratio", 4.0},
                                                   {"EQ Low Gain", 3.0},
                                                   {"Filter 2 Type", 0.0},
                                                   {"Sc Source", 0.0}})),
               0xFFFF, "");
    add_insert(vox, avid_insert_node("DigiTrim", "ctag", trim_entry_bytes({{1635278356u, true}})),
               0xFFFF, "", {param_lane_node("Gain", 2, "", 0.5, {{6000, 0.7}})});
    spec.blocks.push_back(strip("Vox", std::move(vox)));
    spec.blocks.push_back(strip("Kick", {}));

    // Snare: the gate, keyed from Kick (the name block after it names its key source).
    std::vector<BlockNode> snare;
    add_insert(snare, avid_insert_node("Digidn3e", "ctag", control_value_bytes(gate_values())), 9,
               "Kick");
    spec.blocks.push_back(strip("Snare", std::move(snare)));

    // Gtr: an unlinked two-channel Trim at 0 dB that inverts the left channel only.
    std::vector<BlockNode> gtr;
    add_insert(gtr,
               avid_insert_node("DigiTrim", "ctag",
                                trim_entry_bytes({{1093684240u, true}, {1093684240u, false}}), 2),
               0xFFFF, "");
    spec.blocks.push_back(strip("Gtr", std::move(gtr)));

    spec.blocks.push_back(playlist_list_block({{"Vox", {{0, 0, false, 60}}},
                                               {"Kick", {{1, 0, false, 60}}},
                                               {"Snare", {{2, 0, false, 60}}},
                                               {"Gtr", {{3, 0, false, 60}}},
                                               {"Gtr", {{4, 0, false, 60}}}}));
    const std::string path = dir.file("Standins.ptx");
    if (!write_session(path, spec)) return std::string();
    return path;
}

}  // namespace testsupport
