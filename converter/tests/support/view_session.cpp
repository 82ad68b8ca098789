/*
 * Builds a small session in memory and writes it to a temporary folder as a fixture for tests. One
 * loop over the shared name list fills the audio files, table entries, regions, tracks and
 * playlists with the same index, so entry i in one list belongs to entry i in the others. The
 * strips and view records then follow in that same order, and write_session turns the finished
 * spec into a file.
 */
#include "support/view_session.h"

#include "support/mixer_blocks.h"
#include "support/track_table.h"

namespace testsupport {

BlockNode view_record_node(bool shown, uint16_t height, const std::string& comment) {
    Bytes after = {0, static_cast<uint8_t>(shown ? 1 : 0), 0, 0, 0, 0};
    put_u16(after, height);
    put_text(after, comment);
    put_zeros(after, 4);
    return block(0x2015, {}, {raw_node(Bytes(4, 0))}, after);
}

const std::vector<std::string>& view_session_tracks() {
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> names = {"Vox", "Gtr", "Old Take", "Bass"};
    return names;
}

std::string write_view_session(const TempDir& dir) {
    SessionSpec spec;
    const std::vector<std::string>& names = view_session_tracks();
    std::vector<TrackTableEntry> table;
    std::vector<RegionSpec> regions;
    std::vector<TrackSpec> tracks;
    std::vector<PlaylistSpec> playlists;
    for (uint16_t i = 0; i < names.size(); ++i) {
        spec.audio_files.push_back({names[i] + ".wav", 48000});
        TrackTableEntry e{names[i], 0, 1, static_cast<uint64_t>(0x401 + i)};
        // Matched by name, so a renamed entry in the list would become an active track again.
        if (names[i] == "Old Take") e.state = 0;
        table.push_back(e);
        regions.push_back({names[i], i, 0, 48000, 0});
        tracks.push_back({names[i], {i}});
        playlists.push_back({names[i], {{i, 0, false, 60}}});
    }
    spec.blocks.push_back(track_table_block(table));
    spec.blocks.push_back(region_list_block(regions));
    spec.blocks.push_back(track_list_block(tracks));
    const std::string out = "Out 1-2";
    for (const std::string& name : names)
        spec.blocks.push_back(block(
            0x261b, Bytes(2, 0),
            {strip_name_node(name),
             output_node(fader_node(0), &out, {lane_node(0), lane_node(0), lane_node(0)})},
            Bytes(4, 0)));
    // One view record per track, in the same order.
    spec.blocks.push_back(view_record_node(true, 0, "Lead vocal, comp pending"));
    // Belongs to "Gtr" by position alone.
    spec.blocks.push_back(view_record_node(false, 0, ""));
    spec.blocks.push_back(view_record_node(true, 0, ""));
    spec.blocks.push_back(view_record_node(true, 0, ""));
    spec.blocks.push_back(playlist_list_block(playlists));
    const std::string path = dir.file("Views.ptx");
    if (!write_session(path, spec)) return std::string();
    return path;
}

}  // namespace testsupport
