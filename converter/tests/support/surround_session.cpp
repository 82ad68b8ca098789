#include "support/surround_session.h"

#include "support/mixer_blocks.h"
#include "support/session_builder.h"
#include "support/track_table.h"

namespace testsupport {

namespace {

constexpr uint64_t kSurroundBus = 0x61;

BlockNode strip(const std::string& name, std::vector<BlockNode> rest) {
    std::vector<BlockNode> children = {strip_name_node(name)};
    for (BlockNode& c : rest) children.push_back(std::move(c));
    return block(0x261b, Bytes(2, 0), std::move(children), Bytes(4, 0));
}

// A fader block whose surround panner values sit 16 bytes into the block (payload +7): front
// X, rear X, Y, front, rear and front/rear divergence, center, each a signed word in percent.
BlockNode surround_fader(const std::vector<int32_t>& positions) {
    BlockNode fader = fader_node(0);
    for (size_t k = 0; k < positions.size(); ++k)
        for (int b = 0; b < 4; ++b)
            fader.payload[7 + 4 * k + b] = static_cast<uint8_t>(static_cast<uint32_t>(positions[k]) >> (8 * b));
    return fader;
}

}  // namespace

const std::vector<std::string>& surround_session_tracks() {
    static const std::vector<std::string> names = {"Pad", "Surround Aux"};
    return names;
}

std::string write_surround_session(const TempDir& dir) {
    SessionSpec spec;
    spec.audio_files = {{"Pad.wav", 48000}};
    spec.blocks.push_back(track_table_block({{"Pad", 0, 1, 0x301}, {"Surround Aux", 0, 6, 0x302}}));
    spec.blocks.push_back(region_list_block({{"Pad", 0, 0, 48000, 0}}));
    spec.blocks.push_back(track_list_block({{"Pad", {0}}}));
    // The bus and its six legs, in Pro Tools' film order.
    spec.blocks.push_back(index_list_node(2, "5.1 Bus", {8, 9, 10, 11, 12, 13}, kSurroundBus));
    const char* const legs[] = {"L", "C", "R", "Ls", "Rs", "LFE"};
    for (uint16_t k = 0; k < 6; ++k)
        spec.blocks.push_back(index_list_node(2, std::string("5.1 Bus.") + legs[k],
                                              {static_cast<uint16_t>(8 + k)}, kSurroundBus + 1 + k));

    // Pad's output: volume and mute lanes, the panner's seven position lanes in one group, then
    // the LFE level lane (-6 dB).
    std::vector<BlockNode> positions;
    positions.push_back(lane_node(-50, {{0, -50}, {24000, 50}}));  // front X
    positions.push_back(lane_node(-50));                           // rear X
    positions.push_back(lane_node(40, {{0, 40}, {24000, -20}}));   // Y
    for (int16_t v : {100, 100, 100, 80}) positions.push_back(lane_node(v));
    const std::string bus = "5.1 Bus";
    spec.blocks.push_back(strip(
        "Pad", {output_node(surround_fader({-50, -50, 40, 100, 100, 100, 80}), &bus,
                            {lane_node(0), lane_node(0), lane_group_node(std::move(positions)),
                             lane_node(-60)})}));
    const std::string out = "Out 1-2";
    spec.blocks.push_back(strip("Surround Aux",
                                {raw_node(input_bus_bytes("5.1 Bus", kSurroundBus)),
                                 output_node(fader_node(0), &out, {lane_node(0), lane_node(0), lane_node(0)})}));
    spec.blocks.push_back(playlist_list_block({{"Pad", {{0, 0, false, 60}}}}));
    const std::string path = dir.file("Surround.ptx");
    if (!write_session(path, spec)) return std::string();
    return path;
}

}  // namespace testsupport
