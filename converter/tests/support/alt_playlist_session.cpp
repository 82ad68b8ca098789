/*
 * Builds a session in which some playlists belong to a track without being its main one, and one
 * belongs to no track. Ownership rests on identifiers: each playlist entry in the 0x1015 list
 * carries one, and a track's strip row repeats those of the playlists it holds. Clips hang on list
 * positions instead, as a placement picks a region by index and a region picks its audio file by
 * index. The writer fills one SessionSpec with these blocks and saves it, so reordering any list
 * means renumbering whatever points into it.
 */
#include "support/alt_playlist_session.h"

#include "support/mixer_blocks.h"
#include "support/track_table.h"

namespace testsupport {

namespace {

constexpr uint64_t kGtrPlaylist = 0x7001;
constexpr uint64_t kGtrAltPlaylist = 0x7002;
constexpr uint64_t kBassPlaylist = 0x7003;
constexpr uint64_t kStrayPlaylist = 0x7004;
constexpr uint64_t kKeysPlaylist = 0x7005;
constexpr uint64_t kKeysAltPlaylist = 0x7006;

// Twelve bytes: a four-byte marker, then the eight-byte id. The entries and the strip rows both
// build it here, so the two sides match byte for byte. The explicit length 4 keeps the marker's
// zero bytes, which a plain C string would drop.
Bytes identifier(uint64_t id) {
    Bytes b;
    put_raw(b, std::string_view("*\0\0\0", 4));
    put_u64(b, id);
    return b;
}

// A track's strip row: its name, then its channel (0x261c) around the main output, holding the
// identifiers of the playlists the track owns.
BlockNode strip_with_playlists(const std::string& name, const std::vector<uint64_t>& playlists) {
    const std::string out = "Out 1-2";
    Bytes ids;
    for (uint64_t id : playlists) {
        const Bytes one = identifier(id);
        ids.insert(ids.end(), one.begin(), one.end());
    }
    put_zeros(ids, 4);
    BlockNode channel = block(
        0x261c, Bytes(2, 0),
        {output_node(fader_node(0), &out, {lane_node(0), lane_node(0), lane_node(0)}),
         raw_node(ids)},
        Bytes(4, 0));
    return block(0x261b, Bytes(2, 0), {strip_name_node(name), std::move(channel)}, Bytes(4, 0));
}

}  // namespace

// The header declares these extern; without that, namespace-scope constants would be private to
// this file and the tests could not link to them.
const double kAltTakeStart = 0.5;
const double kStrayTakeStart = 1.0;
const double kKeysTakeStart = 2.0;

BlockNode playlist_entry_node(const std::string& name, uint16_t channel, uint64_t id) {
    Bytes entry;
    put_text(entry, name);
    put_u8(entry, 0);
    put_u32(entry, 1);
    put_u16(entry, channel);
    const Bytes tag = identifier(id);
    entry.insert(entry.end(), tag.begin(), tag.end());
    put_zeros(entry, 4);
    return block(0x1014, entry, {}, {}, 6);
}

const std::vector<std::string>& alt_playlist_session_tracks() {
    static const std::vector<std::string> names = {"Gtr", "Keys", "Bass"};
    return names;
}

std::string write_alt_playlist_session(const TempDir& dir) {
    SessionSpec spec;
    // The order matters: the second field of each region below is an index into this list, so
    // "Keys_02" with 4 uses "Keys_02.wav".
    spec.audio_files = {
        {"Gtr.wav", 48000},        {"Gtr_03.wav", 48000},  {"Bass.wav", 48000},
        {"Old Gtr_01.wav", 48000}, {"Keys_02.wav", 48000}};
    spec.blocks.push_back(
        track_table_block({{"Gtr", 0, 1, 0x401}, {"Keys", 0, 1, 0x402}, {"Bass", 0, 1, 0x403}}));
    spec.blocks.push_back(region_list_block({{"Gtr", 0, 0, 48000, 0},
                                             {"Gtr_03", 1, 0, 48000, 0},
                                             {"Bass", 2, 0, 48000, 0},
                                             {"Old Gtr_01", 3, 0, 48000, 0},
                                             {"Keys_02", 4, 0, 48000, 0}}));
    // One entry per playlist, each with its own channel index.
    BlockNode list = block(0x1015, u32s({6}));
    // The number of children has to agree with the 6 written in the block's payload.
    // kStrayPlaylist appears here but in none of the strip rows below, which is what leaves "Old
    // Gtr.01" without a track.
    list.children = {playlist_entry_node("Gtr", 0, kGtrPlaylist),
                     playlist_entry_node("Gtr.03", 1, kGtrAltPlaylist),
                     playlist_entry_node("Bass", 2, kBassPlaylist),
                     playlist_entry_node("Old Gtr.01", 3, kStrayPlaylist),
                     playlist_entry_node("Keys", 4, kKeysPlaylist),
                     playlist_entry_node("Keys.02", 5, kKeysAltPlaylist)};
    spec.blocks.push_back(std::move(list));
    spec.blocks.push_back(strip_with_playlists("Gtr", {kGtrPlaylist, kGtrAltPlaylist}));
    spec.blocks.push_back(strip_with_playlists("Keys", {kKeysPlaylist, kKeysAltPlaylist}));
    spec.blocks.push_back(strip_with_playlists("Bass", {kBassPlaylist}));
    // Each clip gives its region's index and its start in samples: kAltTakeStart becomes 0.5 *
    // 48000 = 24000, and kKeysTakeStart 96000.
    spec.blocks.push_back(playlist_list_block({
        {"Gtr", {{0, 0, false, 60}}},
        {"Gtr.03", {{1, static_cast<uint32_t>(kAltTakeStart * 48000), false, 60}}},
        {"Bass", {{2, 0, false, 60}}},
        {"Old Gtr.01", {{3, static_cast<uint32_t>(kStrayTakeStart * 48000), false, 60}}},
        {"Keys", {}},
        {"Keys.02", {{4, static_cast<uint32_t>(kKeysTakeStart * 48000), false, 60}}},
    }));
    const std::string path = dir.file("AltPlaylists.ptx");
    if (!write_session(path, spec)) return std::string();
    return path;
}

}  // namespace testsupport
