#include "support/routing_session.h"

#include "support/mix_sessions.h"
#include "support/mixer_blocks.h"
#include "support/session_builder.h"
#include "support/track_table.h"

namespace testsupport {

namespace {

constexpr uint64_t kVerbBus = 0x51;
constexpr uint64_t kDrumsBus = 0x52;

// A strip's main output into `bus`, with its volume, mute and pan lanes.
BlockNode main_output(const std::string& bus, int32_t level = 0) {
    return output_node(fader_node(level), &bus, {lane_node(0), lane_node(0), lane_node(0)});
}

// A mono track's send into a stereo `bus` (post-fader or pre-fader) at `level` tenths of a dB,
// its lanes as Pro Tools groups them: level and mute, the pan lane in a group with the send's
// second panner slot, and one more lane after the group.
BlockNode send_output(const std::string& bus, int32_t level, bool post, BlockNode volume,
                      BlockNode mute, BlockNode pan) {
    return output_node(fader_node(level, 0, 0, 0, post ? 1 : 0), &bus,
                       {std::move(volume), std::move(mute),
                        lane_group_node({std::move(pan), lane_node(0)}), lane_node(0)});
}

BlockNode strip(uint16_t kind, const std::string& name, std::vector<BlockNode> rest) {
    std::vector<BlockNode> children = {strip_name_node(name)};
    for (BlockNode& c : rest) children.push_back(std::move(c));
    return block(kind, Bytes(2, 0), std::move(children), Bytes(4, 0));
}

}  // namespace

const std::vector<std::string>& routing_session_tracks() {
    static const std::vector<std::string> names = {"Band", "Vox", "Drums", "Kick", "Verb", "VCA 1"};
    return names;
}

std::string write_routing_session(const TempDir& dir) {
    SessionSpec spec;
    spec.audio_files = {{"Vox.wav", 48000}, {"Kick.wav", 48000}};
    spec.blocks.push_back(track_table_block({
        {"Band", 11, 2, 0x100, true},
        {"Vox", 0, 1, 0x101},
        {"Drums", 3, 2, 0x102, true},
        {"Kick", 0, 1, 0x103},
        {"Verb", 0, 2, 0x104},
        {"VCA 1", 0, 1, 0x105},
    }));
    spec.blocks.push_back(folder_links_block({{0x100, {0x101}}, {0x102, {0x103}}}));
    spec.blocks.push_back(region_list_block({{"Vox", 0, 0, 48000, 0}, {"Kick", 1, 0, 48000, 0}}));
    spec.blocks.push_back(track_list_block({{"Vox", {0}}, {"Kick", {1}}}));
    spec.blocks.push_back(index_list_node(2, "Verb Bus", {4, 5}, kVerbBus));
    spec.blocks.push_back(index_list_node(2, "Drums Bus", {6, 7}, kDrumsBus));

    // Vox: its main output, a pre-fader send at -6 dB panned 30 % left, and a post-fader send
    // at -12 dB whose level, mute and pan are automated.
    spec.blocks.push_back(strip(0x261b, "Band", {}));  // a Basic folder: a row, no fader
    spec.blocks.push_back(strip(
        0x261b, "Vox",
        {main_output("Out 1-2"),
         send_output("Verb Bus", -60, false, lane_node(0), lane_node(0), lane_node(-30)),
         send_output("Verb Bus", -120, true, lane_node(0, {{0, -120}, {24000, -60}}),
                     lane_node(0, {{36000, 1}}), lane_node(0, {{12000, 40}}))}));
    spec.blocks.push_back(strip(0x261b, "Drums",
                                {raw_node(input_bus_bytes("Drums Bus", kDrumsBus)),
                                 main_output("Out 1-2")}));
    spec.blocks.push_back(strip(0x261b, "Kick", {main_output("Drums Bus", -30)}));
    // Verb: an insert whose side chain is keyed from Kick (the name block after the insert
    // names its key source), then the insert's bypass block.
    spec.blocks.push_back(strip(0x261b, "Verb",
                                {raw_node(input_bus_bytes("Verb Bus", kVerbBus)),
                                 main_output("Out 1-2"),
                                 plugin_insert_node("Xyzwabcd", kChainState + std::string(7, '\xC3')),
                                 bus_name_node("Kick", 7), raw_node({0}), block(0x2614, Bytes(4, 0))}));
    spec.blocks.push_back(strip(0x261f, "VCA 1", {main_output("Out 1-2", -40)}));
    // The VCA group, stored twice as Pro Tools stores every group: Vox (row 1) and Kick (row 3)
    // follow the VCA master (row 5).
    for (int k = 0; k < 2; ++k) spec.blocks.push_back(group_node("VCA grp", 1, {1, 3}, 5));
    spec.blocks.push_back(playlist_list_block(
        {{"Vox", {{0, 0, false, 60}}}, {"Kick", {{1, 0, false, 60}}}}));
    const std::string path = dir.file("Routing.ptx");
    if (!write_session(path, spec)) return std::string();
    return path;
}

}  // namespace testsupport
