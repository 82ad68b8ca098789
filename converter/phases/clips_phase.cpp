#include "phases/clips_phase.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "model/options.h"
#include "model/run.h"
#include "phases/byte_scans.h"
#include "phases/clip_gain_effects.h"
#include "phases/clip_groups.h"
#include "phases/clip_stretch.h"
#include "phases/fade_binding.h"
#include "phases/placement_entries.h"

void run_clips_phase(Run& run, const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                     const ConvertOptions& options,
                     ByteScans& scans, SessionModel& model) {
    ClipsWork work;
    work.bytes = bytes;
    work.length = length;
    work.memo = memo;
    work.rate = run.session_rate > 0 ? run.session_rate : 48000.0;
    set_time_base(work.time_base, run.tempo_map, run.session_tempo, work.rate);
    work.seconds_per_tick = 60.0 / (work.time_base.default_bpm * 960000.0);

    // The sync offsets agree with the regions when there is one per region under its name.
    // The clip groups and the sync offsets' match come from the reading phase when it read them
    // (and may have freed the regions since); otherwise they are read here, first, and a
    // session without a group frees the regions before the clips' work takes its room.
    bool agree = model.clip_lists_in_step;
    if (model.clip_groups_read) {
        work.group_entries = std::move(model.clip_group_entries);
        work.group_contents = std::move(model.clip_group_contents);
        model.clip_groups_read = false;
    } else {
        agree = sync_offsets_in_step(bytes, length, memo, model.regions.audio_regions);
        read_clip_groups(bytes, length, memo, work.group_entries, work.group_contents, [&model] {
            std::map<int, int64_t> region_lengths;
            for (const auto& r : model.regions.audio_regions) region_lengths[r.index] = r.length;
            return region_lengths;
        });
        if (work.group_entries.empty())
            std::vector<RegionRecord>().swap(model.regions.audio_regions);
    }
    if (agree) {  // read only when in step
        work.kept_sync_offsets = kept_sync_offset_values(bytes, length, memo);
        if (!work.kept_sync_offsets) read_sync_offsets(bytes, length, memo, work.sync_offsets);
    }
    work.clip_lists_in_step = agree;
    model.clip_lists_in_step = agree;

    // Steps 2 to 5: playlists, pairing, timebases, positions.
    read_clip_lists(bytes, length, memo, work.playlists, &work.child_counts);
    work.placements = std::move(scans.placements);
    find_track_lists(work, model);
    pair_tracks_with_playlists(work, model);
    decide_timebases(run.stats, work, model);
    place_on_timeline(run.stats, work, model);

    // Steps 6 to 9: placements standing for groups and fades, entry facts, groups flat.
    drop_group_placements(work, model);
    work.fades_left_out = options.no_fades;
    if (!options.no_fades) read_fades_262f(bytes, length, memo, work.fades);
    apply_entry_facts(run.stats, work, model, options.keep_fade_clips);
    flatten_clip_groups(run, work, model);
    // The groups were the audio regions' last readers: their room goes to what follows.
    std::vector<RegionRecord>().swap(model.regions.audio_regions);
    std::vector<ClipGroupEntry>().swap(work.group_entries);
    std::vector<ClipGroupContent>().swap(work.group_contents);

    // Step 10: stacked clips.
    for (auto& [track, clips] : model.clips_by_track)
        if (choose_stacked_clips(clips)) work.entry_order_tracks.push_back(track);

    // Steps 11 and 12: warp lengths, then fades and crossfades.
    read_warp_maps(bytes, length, work.warp_maps, &work.warp_origins, &work.sample_maps);
    measure_warped_lengths(work, model);
    bind_fades(run, work, model);

    // Steps 13 to 17: gain, Clip Effects, Melodyne, stretch, pitch.
    apply_clip_gains(run.stats, bytes, length, memo, model.clips_by_track);
    apply_clip_effects(run.stats, bytes, length, memo, model.clips_by_track);
    link_melodyne_documents(run.stats, bytes, length, memo, run.session_path, options.no_ara,
                            model.clips_by_track,
                            model.ara);
    apply_warp_stretch(run.stats, work, model.clips_by_track);
    apply_clip_pitch(run.stats, scans.pitch, model.clips_by_track);

    // Step 18: the clips as placed.
    for (auto& [track, clips] : model.clips_by_track) {
        for (auto& clip : clips) {
            clip.orig_offset = clip.offset;
            clip.orig_length = clip.length;
            clip.orig_start = clip.start;
        }
    }

    // Steps 19 to 22: one stretch for a whole track, loops, overlaps, loops by length.
    apply_common_stretch(run.stats, work, model, options.no_stretch);
    write_out_loops(run.stats, std::move(scans.loop_records), work, model);
    const auto& entry_order = work.entry_order_tracks;
    for (auto& [track, clips] : model.clips_by_track) {
        if (std::binary_search(entry_order.begin(), entry_order.end(), track))
            resolve_overlaps_entry_order(run.stats, clips, work.rate);
        else
            resolve_overlaps_by_start(run.stats, clips, work.rate);
    }
    apply_loop_lengths(run.stats, work, model);

    // Step 23: playlist names and lanes for the tracks phase.
    name_tracks_by_playlist(run.stats, work, model);
}
