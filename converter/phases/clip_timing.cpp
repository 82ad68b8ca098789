/*
 * Gives each clip a start in seconds and leaves each track's clips sorted by it. The playlists
 * read from the session bytes are paired with tracks by name to tell ticks from samples, and a
 * track left without an answer is judged by its clips' own positions. Tempo map, tempo and rate
 * come from the shared run state, so they must be set before.
 */
#include "phases/clip_timing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "phases/name_matching.h"
#include "phases/run_state.h"
#include "readers/playlists.h"
#include "readers/tempo_map.h"

namespace {

// Pairs the decoded tracks, in ascending index order, with the session's playlists by name; a
// playlist pairs with at most one track and the pairing moves forward through the list.
std::vector<int> playlist_ticks_by_track(const std::vector<TimebaseRecord>& playlists,
                                         const SessionModel& model) {
    std::vector<int> ticks(model.track_order.size(), -1);
    size_t cursor = 0;
    for (size_t t = 0; t < model.track_order.size(); ++t) {
        const auto it = model.tracks_by_index.find(model.track_order[t]);
        if (it == model.tracks_by_index.end()) continue;
        // A track without a match leaves the cursor in place, so later tracks can still pair. With
        // playlists A, B, A and tracks A, A, the second track takes the third playlist and B is
        // passed over.
        for (size_t k = cursor; k < playlists.size(); ++k) {
            if (playlists[k].name == it->second.name) {
                ticks[t] = playlists[k].ticks;
                cursor = k + 1;
                break;
            }
        }
    }
    return ticks;
}

bool clips_on_tick_axis(const std::vector<ClipItem>& clips) {
    size_t on_ticks = 0;
    for (const auto& clip : clips)
        if (clip.placement_pos >= static_cast<int64_t>(kStoredTickZero)) ++on_ticks;
    // Half is enough: 2 of 4 clips give ticks, 1 of 3 does not.
    return !clips.empty() && 2 * on_ticks >= clips.size();
}

}  // namespace

void place_clips_on_timeline(const uint8_t* bytes, uint64_t length, SessionModel& model) {
    const RunState& run = run_state();
    std::vector<TimebaseRecord> playlists;
    read_clip_lists(bytes, length, playlists);
    const std::vector<int> ticks = playlist_ticks_by_track(playlists, model);

    for (size_t t = 0; t < model.track_order.size(); ++t) {
        const auto found = model.clips_by_track.find(model.track_order[t]);
        if (found == model.clips_by_track.end()) continue;
        std::vector<ClipItem>& clips = found->second;
        const bool in_ticks = ticks[t] >= 0 ? ticks[t] == 1 : clips_on_tick_axis(clips);
        for (auto& clip : clips) {
            const uint64_t raw = static_cast<uint64_t>(clip.placement_pos);
            if (in_ticks) {
                const StoredTick tick = stored_tick_position(raw);
                clip.start = ticks_to_seconds(run.tempo_map, static_cast<double>(tick.ticks),
                                              run.session_tempo);
            } else {
                clip.start = static_cast<double>(raw) / run.session_rate;
            }
            // The offset is in seconds, so it comes off after the conversion: 1.0 s less 1.5 s
            // gives -0.5, held at 0. Sorting waits for this, as offsets can change the order.
            if (clip.sync_offset > 0) clip.start -= clip.sync_offset;
            if (clip.start < 0) clip.start = 0;
        }
        std::sort(clips.begin(), clips.end(), clip_start_less);
    }
}
