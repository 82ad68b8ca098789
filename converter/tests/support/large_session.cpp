#include "support/large_session.h"

#include <cstdio>
#include <vector>

#include "support/mixer_blocks.h"
#include "support/track_table.h"

namespace testsupport {

namespace {

std::string numbered(const char* format, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

// Palette index 60: row 2, column 12 of Pro Tools' clip colour grid.
constexpr int16_t kClipColour = 60;

// A fade-out record (0x262F, long form) of `length` samples before the cut, straight.
BlockNode fade_out_node(uint32_t length) {
    Bytes p(5, 0);
    p.push_back(0x44);  // four-byte numbers
    put_zeros(p, 2);
    put_u32(p, length);  // the part before the cut
    put_u32(p, length);  // the fade's length
    p.push_back(2);      // fade-out
    put_zeros(p, 14);
    return block(0x262F, p);
}

// A volume lane of `points` points spread over `span` samples, rising and falling by a few dB.
BlockNode volume_lane(int points, uint64_t span, int16_t initial) {
    std::vector<Point> list;
    for (int k = 0; k < points; ++k)
        list.push_back({static_cast<uint32_t>(span * static_cast<uint64_t>(k) /
                                              static_cast<uint64_t>(points)),
                        static_cast<int16_t>(initial - 10 * (k % 7))});
    return lane_node(initial, list);
}

// A strip's main output into `bus`, with its volume (automated with `points` points), mute and
// pan lanes.
BlockNode main_output(const std::string& bus, int32_t level, int points, uint64_t span) {
    return output_node(fader_node(level), &bus,
                       {volume_lane(points, span, static_cast<int16_t>(level)), lane_node(0),
                        lane_node(0)});
}

// A post-fader send into `bus` at `level` tenths of a dB, its lanes as Pro Tools groups them.
BlockNode send_output(const std::string& bus, int32_t level, int points, uint64_t span) {
    return output_node(fader_node(level, 0, 0, 0, 1), &bus,
                       {volume_lane(points, span, static_cast<int16_t>(level)), lane_node(0),
                        lane_group_node({lane_node(0), lane_node(0)}), lane_node(0)});
}

BlockNode strip(const std::string& name, std::vector<BlockNode> rest) {
    std::vector<BlockNode> children = {strip_name_node(name)};
    for (BlockNode& c : rest) children.push_back(std::move(c));
    return block(0x261b, Bytes(2, 0), std::move(children), Bytes(4, 0));
}

// A stereo bus fed by the tracks and named `name`, its index list and its identifier.
struct Bus {
    std::string track;
    std::string name;
    uint64_t id;
};

}  // namespace

SessionSpec large_session_spec(const LargeSessionShape& shape) {
    SessionSpec spec;
    spec.rate = static_cast<uint32_t>(shape.rate);
    const int files = shape.audio_files > 0 ? shape.audio_files : 1;
    // Every file is long enough for the clips taken from it at their offsets.
    const int offsets = 8;
    for (int f = 0; f < files; ++f)
        spec.audio_files.push_back(
            {numbered("Src%02d.wav", f + 1), static_cast<int64_t>(shape.clip_length) * offsets});

    std::vector<RegionSpec> regions;
    std::vector<TrackSpec> tracks;
    std::vector<PlaylistSpec> playlists;
    regions.reserve(static_cast<size_t>(shape.tracks) * shape.clips_per_track);
    std::vector<BlockNode> fades;
    std::vector<TrackTableEntry> table;
    for (int t = 0; t < shape.tracks; ++t) {
        const std::string track_name = numbered("Track %03d", t + 1);
        tracks.push_back({track_name, {static_cast<uint16_t>(t)}});
        table.push_back({track_name, 0, 1});
        PlaylistSpec playlist{track_name, {}};
        for (int c = 0; c < shape.clips_per_track; ++c) {
            const size_t index = regions.size();
            RegionSpec r;
            r.name = numbered("T%03d_", t + 1) + numbered("C%04d", c + 1);
            r.file_index = static_cast<uint16_t>(index % files);
            r.offset = static_cast<uint64_t>(c % offsets) * shape.clip_length;
            r.length = static_cast<uint64_t>(shape.clip_length);
            regions.push_back(r);
            const uint32_t position = static_cast<uint32_t>(c) * shape.clip_spacing;
            playlist.placements.push_back(
                {static_cast<uint16_t>(index), position, false, kClipColour});
            if (shape.fade_every > 0 && (c + 1) % shape.fade_every == 0) {
                // A fade-out over the clip's last quarter, on the fade record of its number.
                playlist.placements.push_back(
                    {static_cast<uint16_t>(fades.size()),
                     position + static_cast<uint32_t>(shape.clip_length), true});
                fades.push_back(fade_out_node(static_cast<uint32_t>(shape.clip_length / 4)));
            }
        }
        playlists.push_back(std::move(playlist));
    }

    // The buses: the auxes' and the stems' inputs, each a stereo bus of its own.
    const uint64_t span = static_cast<uint64_t>(shape.clips_per_track) * shape.clip_spacing +
                          static_cast<uint64_t>(shape.clip_length);
    std::vector<Bus> auxes, stems;
    uint16_t next_index = static_cast<uint16_t>(2);
    for (int a = 0; a < shape.auxes; ++a)
        auxes.push_back({numbered("Aux %02d", a + 1), numbered("Aux %02d Bus", a + 1),
                         0x200000u + static_cast<uint64_t>(a)});
    for (int m = 0; m < shape.masters; ++m)
        stems.push_back({numbered("Stem %02d", m + 1), numbered("Stem %02d Bus", m + 1),
                         0x300000u + static_cast<uint64_t>(m)});
    auto route_out = [&](size_t n) { return stems.empty() ? std::string("Out 1-2") : stems[n % stems.size()].name; };
    for (const std::vector<Bus>* list : {&auxes, &stems})
        for (const Bus& bus : *list)
            table.push_back({bus.track, 0, 2});

    spec.blocks.push_back(region_list_block(regions));
    spec.blocks.push_back(track_list_block(tracks));
    spec.blocks.push_back(track_table_block(table));
    for (const std::vector<Bus>* list : {&auxes, &stems})
        for (const Bus& bus : *list) {
            spec.blocks.push_back(index_list_node(2, bus.name, {next_index, static_cast<uint16_t>(next_index + 1)}, bus.id));
            next_index = static_cast<uint16_t>(next_index + 2);
        }
    const bool routed = !auxes.empty() || !stems.empty();
    for (size_t t = 0; t < tracks.size(); ++t) {
        if (!routed) {
            spec.blocks.push_back(strip_row_node(tracks[t].name));
            continue;
        }
        std::vector<BlockNode> outputs;
        outputs.push_back(main_output(route_out(t), -30, shape.automation, span));
        if (!auxes.empty())
            outputs.push_back(send_output(auxes[t % auxes.size()].name, -120, shape.automation, span));
        spec.blocks.push_back(strip(tracks[t].name, std::move(outputs)));
    }
    for (size_t a = 0; a < auxes.size(); ++a)
        spec.blocks.push_back(strip(auxes[a].track, {raw_node(input_bus_bytes(auxes[a].name, auxes[a].id)),
                                                     main_output(route_out(a), 0, 0, span)}));
    for (const Bus& stem : stems)
        spec.blocks.push_back(strip(stem.track, {raw_node(input_bus_bytes(stem.name, stem.id)),
                                                 main_output("Out 1-2", 0, 0, span)}));
    if (!fades.empty()) spec.blocks.push_back(block(0x7778, Bytes(2, 0), std::move(fades), Bytes(4, 0)));
    spec.blocks.push_back(playlist_list_block(playlists));
    return spec;
}

bool write_large_session(const std::string& ptx_path, const LargeSessionShape& shape,
                         size_t* plain_size) {
    if (shape.tracks < 0 || shape.clips_per_track < 0 ||
        static_cast<long long>(shape.tracks) * shape.clips_per_track > 65535)
        return false;
    const SessionSpec spec = large_session_spec(shape);
    if (plain_size) *plain_size = session_plain_bytes(spec).size();
    return write_session(ptx_path, spec);
}

}  // namespace testsupport
