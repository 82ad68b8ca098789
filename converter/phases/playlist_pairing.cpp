/*
 * Pairs decoded tracks with playlists, then uses the pairing to settle timebases, clip starts and
 * track names. The pairing is kept in work.paired, indexed by position in model.track_order, and
 * both the timebase and the naming steps read it, so it must be filled first. The timebase step
 * writes model.timebase_by_track, which the placement step needs to turn raw positions into
 * seconds. Naming depends on the pairing alone, not on the timebases.
 */
#include "phases/playlist_pairing.h"

#include <algorithm>
#include <map>
#include <string>

#include "model/run.h"
#include "phases/clips_work.h"
#include "phases/name_groups.h"
#include "readers/mixer_strips.h"
#include "readers/session_values.h"

// Step 3: each decoded track is paired with the playlist it plays.
void pair_tracks_with_playlists(ClipsWork& work, const SessionModel& model) {
    // The playlist count doubles as the "no playlist" value in `chosen` and work.paired, so a
    // reader must test an index against the playlist count before using it. Placement records can
    // be looked up by playlist index only when both lists have the same length.
    const size_t a = work.playlists.size();
    const size_t p = work.placements.size();
    // A fade reference counts as a child of its own when no clip of the track stands for it:
    // its index names no audio region, or the region decoder left its placement out.
    // The track's clip keys, sorted; filled only when a fade reference asks.
    std::vector<PlacementKey> track_keys;
    const std::vector<ClipItem>* track_clips = nullptr;
    bool keys_filled = false;
    auto fade_outside_regions = [&](const PlaylistPlacements& q, size_t j) {
        if (!is_fade_reference(q, j) || is_group_entry(q, j)) return false;
        if (!keys_filled) {
            keys_filled = true;
            track_keys.clear();
            if (track_clips)
                for (const auto& clip : *track_clips) track_keys.push_back(clip_key(clip));
            // Clips mostly come in key order already.
            if (!std::is_sorted(track_keys.begin(), track_keys.end()))
                std::sort(track_keys.begin(), track_keys.end());
        }
        // A track without clips has no keys, so each of its fade references that is not a group
        // entry counts as outside.
        return !std::binary_search(track_keys.begin(), track_keys.end(),
                                   PlacementKey{q.region_index[j], q.raw_position[j]});
    };

    work.paired.assign(model.track_order.size(), a);
    work.record_of.assign(model.track_order.size(), -1);
    size_t cursor = 0;
    for (size_t t = 0; t < model.track_order.size(); ++t) {
        track_clips = work.clips_at[t];
        const size_t n = track_clips ? track_clips->size() : 0;
        const std::string& name = track_name_at(work, t);
        // The keys belong to one track; without this reset the next track would be tested against
        // the previous one's clips.
        keys_filled = false;
        size_t chosen = a;
        // The strictest test comes first: same name, and a child count equal to the clips plus the
        // fades no clip stands for. With 5 clips and 2 such fades, the playlist must list 7
        // children. A playlist without such fades is left to the plain count test below.
        if (a == p) {
            for (size_t k = cursor; k < a; ++k) {
                if (work.playlists[k].name != name) continue;
                size_t f = 0;
                const PlaylistPlacements& q = work.placements[k];
                for (size_t j = 0, n_entries = entry_count(q); j < n_entries; ++j)
                    if (fade_outside_regions(q, j)) ++f;
                if (f != 0 && k < work.child_counts.size() && work.child_counts[k] == f + n)
                    chosen = k;
                // Only the first playlist of that name from the cursor on is tried, whether or not
                // its count fits.
                break;
            }
        }
        if (chosen == a) {
            // Here the name is not compared: the first remaining playlist with exactly as many
            // children as the track has clips wins. The child counts may be fewer than the
            // playlists, hence the second bound.
            for (size_t k = cursor; k < a && k < work.child_counts.size(); ++k) {
                if (work.child_counts[k] == n) {
                    chosen = k;
                    break;
                }
            }
        }
        if (chosen == a && a == p) {
            // When no count fits, the name decides, but only with evidence that the counts could
            // differ: a group entry first, then, in the next loop, a fade outside the track's
            // clips.
            for (size_t k = cursor; k < a && chosen == a; ++k) {
                if (work.playlists[k].name != name) continue;
                const PlaylistPlacements& q = work.placements[k];
                for (size_t j = 0, n_entries = entry_count(q); j < n_entries; ++j) {
                    if (is_group_entry(q, j)) {
                        chosen = k;
                        break;
                    }
                }
            }
            for (size_t k = cursor; k < a && chosen == a; ++k) {
                if (work.playlists[k].name != name) continue;
                const PlaylistPlacements& q = work.placements[k];
                for (size_t j = 0, n_entries = entry_count(q); j < n_entries; ++j) {
                    if (fade_outside_regions(q, j)) {
                        chosen = k;
                        break;
                    }
                }
            }
        }
        // An unpaired track leaves the cursor alone, so the next track searches the same
        // playlists.
        if (chosen == a) continue;
        work.paired[t] = chosen;
        if (a == p) work.record_of[t] = static_cast<long>(chosen);
        // Pairs keep the order of both lists and no playlist is used twice; playlists skipped over
        // here are not offered to later tracks.
        cursor = chosen + 1;
    }
}

// Step 4: the timebase of each decoded track.
void decide_timebases(RunStats& stats, ClipsWork& work, SessionModel& model) {
    // With no playlists both flags end up false, so the tracks fall through to the guess by clip
    // positions.
    bool any_ticks = false, all_ticks = !work.playlists.empty();
    for (const auto& record : work.playlists) {
        if (record.ticks)
            any_ticks = true;
        else
            all_ticks = false;
    }
    stats.timebase_uniform_sample = !work.playlists.empty() && !any_ticks;
    work.ticks_at.assign(model.track_order.size(), 0);
    // The tracks come in ascending order: each is put in at the map's end without a search.
    for (size_t t = 0; t < model.track_order.size(); ++t) {
        const uint16_t track = model.track_order[t];
        const size_t k = work.paired[t];
        int ticks;
        // A paired playlist with an empty name is treated like no pairing: its own timebase is
        // ignored.
        if (k < work.playlists.size() && !work.playlists[k].name.empty()) {
            ticks = work.playlists[k].ticks ? 1 : 0;
        } else if (stats.timebase_uniform_sample) {
            ticks = 0;
            ++stats.timebase_unpaired_uniform;
        } else if (all_ticks) {
            ticks = 1;
            ++stats.timebase_unpaired_uniform;
        } else {
            static const std::vector<ClipItem> none;
            ticks = clips_timebase_by_positions(work.clips_at[t] ? *work.clips_at[t] : none);
            ++stats.timebase_unpaired_mixed;
        }
        model.timebase_by_track.insert_or_assign(model.timebase_by_track.end(), track, ticks);
        work.ticks_at[t] = ticks == 1 ? 1 : 0;
    }
}

// Step 5: positions in seconds, moved back by their sync offsets.
void place_on_timeline(RunStats& stats, const ClipsWork& work, SessionModel& model) {
    // Both maps are by track: the timebases are walked in step with the clips.
    const auto& timebases = model.timebase_by_track;
    auto timebase = timebases.begin();
    for (auto& [track, clips] : model.clips_by_track) {
        while (timebase != timebases.end() && timebase->first < track) ++timebase;
        // A track missing from the timebase map is read as samples.
        const bool ticks =
            timebase != timebases.end() && timebase->first == track && timebase->second == 1;
        if (ticks)
            ++stats.tick_tracks;
        else
            ++stats.sample_tracks;
        for (auto& clip : clips) {
            clip.start = raw_to_seconds(static_cast<uint64_t>(clip.placement_pos), ticks, work);
            if (clip.sync_offset > 0) clip.start -= clip.sync_offset;
            // An offset larger than the start would give a negative time: 1.5 less 2.0 becomes 0,
            // not -0.5.
            if (clip.start < 0) clip.start = 0;
        }
        // Offsets differ between clips and can change their order, so the sort has to follow the
        // shift.
        sort_clips_by_start(clips);
    }
}

// Step 23: each decoded track takes the name of the playlist it plays.
void name_tracks_by_playlist(RunStats& stats, const ClipsWork& work, SessionModel& model) {
    const size_t count = model.track_order.size();
    stats.alt_playlist_flags.assign(count, 0);
    stats.alt_playlist_second_flags.assign(count, 0);
    model.playlist_names.assign(count, std::string());
    model.playlist_strips.assign(count, std::string());

    std::vector<MixerStripRecord> strips;
    std::map<std::string, int32_t> strip_by_name;
    bool strips_read = false;
    // A playlist whose name is in the track-name table is a track's own: the table's names
    // are hashed once, then each playlist name is asked of them.
    const std::vector<std::string>& table = model.track_names;
    const auto table_name = [&table](size_t k) -> const std::string& { return table[k]; };
    const NameGroups in_table(table.size(), table_name, false);

    for (size_t i = 0; i < count; ++i) {
        TrackRecord& track = work.track_at[i] ? *work.track_at[i]
                                              : model.tracks_by_index[model.track_order[i]];
        const size_t k = work.paired[i];
        const bool playlist_named = k < work.playlists.size() && !work.playlists[k].name.empty();
        if (playlist_named) {
            track.name = work.playlists[k].name;
            // The flag marks a playlist whose name is not in the track-name table; a track without
            // a named playlist keeps 0 and its present name.
            stats.alt_playlist_flags[i] =
                in_table.first(track.name, table_name) != NameGroups::kNone ? 0 : 1;
        }
        const std::string& name = track.name;
        stats.alt_playlist_second_flags[i] = name == "?" ? 1 : 0;
        if (!stats.alt_playlist_second_flags[i]) model.playlist_names[i] = name;
        if (!stats.alt_playlist_flags[i]) continue;
        // The strips are read at most once, and only when a flagged playlist turns up.
        if (!strips_read) {
            read_mixer_strips(work.bytes, work.length, work.memo, model.track_names,
                              model.bus_names, strips);
            read_reading_list(work.bytes, work.length, work.memo, strips, strip_by_name);
            strips_read = true;
        }
        const auto strip = strip_by_name.find(name);
        if (strip != strip_by_name.end() && strip->second >= 0 &&
            static_cast<size_t>(strip->second) < strips.size()) {
            model.playlist_strips[i] = strips[static_cast<size_t>(strip->second)].name;
            ++stats.alt_playlists_matched;
        }
    }
}

// Returns 1 for ticks when at least half of the clips lie beyond 1000000000, else 0. Two late
// clips of four give 4 >= 4, so ticks; one of three gives 2 >= 3, so samples. An empty list gives
// 0 >= 0 and so counts as ticks.
int clips_timebase_by_positions(const std::vector<ClipItem>& clips) {
    size_t late = 0;
    for (const auto& clip : clips)
        if (clip.placement_pos > 1000000000LL) ++late;
    return 2 * late >= clips.size() ? 1 : 0;
}
