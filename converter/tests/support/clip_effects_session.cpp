/*
 * Builds a session whose clips point to effect settings kept in a separate table. A region in the
 * region list carries a key, and the table entry with the same key holds the parameter records, so
 * both sides must be written with the same constants. The writer first makes the regions, adds the
 * references to them, and only then moves them into the SessionSpec, followed by playlists, strip
 * rows and the table.
 */
#include "support/clip_effects_session.h"

#include <cstring>

#include "support/mixer_blocks.h"
#include "support/track_table.h"

namespace testsupport {

// The first length counts everything after itself: the name's own length field (4), the name and
// the value (8). For "Cmp Ratio", nine characters, it is 21 and the second length is 9.
Bytes clip_effect_record(const std::string& name, double value) {
    Bytes b;
    put_raw(b, std::string_view("px\x01\x00", 4));
    put_u32(b, static_cast<uint32_t>(name.size() + 12));
    put_u32(b, static_cast<uint32_t>(name.size()));
    put_raw(b, name);
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    put_u64(b, bits);
    return b;
}

// Each entry stores its data's size in bytes, not a number of records, so the data may hold
// anything in front of its first record. The verse entry uses this with three leading zero bytes.
BlockNode clip_effects_table_block(const std::vector<std::pair<uint64_t, Bytes>>& entries) {
    Bytes p;
    put_u32(p, static_cast<uint32_t>(entries.size()));
    for (const auto& [key, data] : entries) {
        put_u64(p, key);
        put_zeros(p, 4);
        put_u32(p, static_cast<uint32_t>(data.size()));
        p.insert(p.end(), data.begin(), data.end());
    }
    put_zeros(p, 4);
    return block(0x4400, p);
}

// The trailer must already hold at least four bytes, or the insert position lies past its end.
// Call it once per region: a second call would put its reference ahead of the first.
void refer_to_clip_effects(BlockNode& region, uint64_t key) {
    Bytes reference;
    put_u64(reference, key);
    const Bytes ref = encode_block(block(0x4403, Bytes(4, 0)));
    reference.insert(reference.end(), ref.begin(), ref.end());
    // After the file index (the trailer's first four bytes).
    region.trailer.insert(region.trailer.begin() + 4, reference.begin(), reference.end());
}

const std::vector<std::string>& clip_effects_session_tracks() {
    static const std::vector<std::string> names = {"Vox", "Gtr"};
    return names;
}

std::string write_clip_effects_session(const TempDir& dir) {
    constexpr uint64_t kVerseKey = 0x5101;
    constexpr uint64_t kFlipKey = 0x5102;
    constexpr uint64_t kTrimKey = 0x5103;
    SessionSpec spec;
    spec.audio_files = {{"Vox.wav", 3 * 48000}, {"Gtr.wav", 48000}};
    spec.blocks.push_back(track_table_block({{"Vox", 0, 1, 0x501}, {"Gtr", 0, 1, 0x502}}));
    BlockNode regions = region_list_block({{"Vox", 0, 0, 48000, 0},
                                           {"Vox Verse", 0, 48000, 48000, 48000},
                                           {"Vox Flip", 0, 96000, 48000, 96000},
                                           {"Gtr Trim", 1, 0, 48000, 0}});
    // Children follow the order of the region list above. Child 0, "Vox", gets no reference and so
    // stands for a clip without effects.
    refer_to_clip_effects(regions.children[1], kVerseKey);
    refer_to_clip_effects(regions.children[2], kFlipKey);
    refer_to_clip_effects(regions.children[3], kTrimKey);
    spec.blocks.push_back(std::move(regions));
    spec.blocks.push_back(track_list_block({{"Vox", {0}}, {"Gtr", {1}}}));
    // The playlists before the mixer blocks: the block tree takes the second, smaller playlist
    // only when at least the first one's size follows it in the session.
    spec.blocks.push_back(playlist_list_block({
        {"Vox", {{0, 0, false, 60}, {1, 48000, false, 60}, {2, 96000, false, 60}}},
        {"Gtr", {{3, 0, false, 60}}},
    }));
    const std::string out = "Out 1-2";
    for (const std::string& name : clip_effects_session_tracks())
        spec.blocks.push_back(block(
            0x261b, Bytes(2, 0),
            {strip_name_node(name),
             output_node(fader_node(0), &out, {lane_node(0), lane_node(0), lane_node(0)})},
            Bytes(4, 0)));
    // Pro Tools stores every parameter of a clip's Clip Effects; those at their defaults are
    // left out here, as they change nothing.
    spec.blocks.push_back(clip_effects_table_block({
        {kVerseKey, cat({Bytes(3, 0), clip_effect_record("EQ Low Gain", 0.75),
                         clip_effect_record("Cmp Ratio", 0.171875),
                         clip_effect_record("Fader Volume", 0.888889)})},
        {kFlipKey, clip_effect_record("Phase Switch In/Out", 1.0)},
        {kTrimKey, clip_effect_record("Input Trim", 0.75)},
    }));
    const std::string path = dir.file("ClipEffects.ptx");
    // An empty path is the only sign of a failed write, so callers need to check for it.
    if (!write_session(path, spec)) return std::string();
    return path;
}

}  // namespace testsupport
