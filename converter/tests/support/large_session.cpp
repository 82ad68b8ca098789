#include "support/large_session.h"

#include <cstdio>
#include <vector>

#include "support/mixer_blocks.h"

namespace testsupport {

namespace {

std::string numbered(const char* format, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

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
    for (int t = 0; t < shape.tracks; ++t) {
        const std::string track_name = numbered("Track %03d", t + 1);
        tracks.push_back({track_name, {static_cast<uint16_t>(t)}});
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
            playlist.placements.push_back({static_cast<uint16_t>(index), position, false});
            if (shape.fade_every > 0 && (c + 1) % shape.fade_every == 0)
                playlist.placements.push_back(
                    {static_cast<uint16_t>(index),
                     position + static_cast<uint32_t>(shape.clip_length), true});
        }
        playlists.push_back(std::move(playlist));
    }

    spec.blocks.push_back(region_list_block(regions));
    spec.blocks.push_back(track_list_block(tracks));
    for (const TrackSpec& t : tracks) spec.blocks.push_back(strip_row_node(t.name));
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
