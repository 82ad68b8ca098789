#include "writer/track_block.h"

#include <algorithm>
#include <string>

#include "model/run.h"
#include "model/session_model.h"
#include "plugins/fx_chain.h"
#include "model/track_record.h"
#include "util/ids.h"
#include "util/quoting.h"
#include "phases/track_records.h"
#include "writer/audio_item.h"
#include "writer/frozen_tracks.h"
#include "writer/item_colour.h"
#include "writer/track_comments.h"
#include "writer/track_mixer.h"
#include "writer/track_rows_text.h"
#include "writer/midi_item.h"
#include "writer/receives.h"
#include "writer/writer_context.h"

namespace {

// The fixed-lane lines of a track with alternate playlists: the lanes' count and names (the
// clip list under the track's strip name, then each playlist).
void write_lane_lines(std::FILE* out, const TrackRecord& track) {
    if (track.playlists.empty()) return;
    std::fprintf(out, "    FIXEDLANES 9 0 0 0 0\n    LANESOLO 1 0 0 0 0 0 0 0\n    ITEMLANES %d\n",
                 static_cast<int>(track.playlists.size()) + 1);
    // The names share the line: each is cut to its part of it, and names that would still
    // make it too long are left out (REAPER names those lanes itself).
    const size_t names = track.playlists.size() + 1;
    const size_t room = kMaxProjectLine - 16;
    const size_t each = std::min(kMaxProjectName, room / names > 3 ? room / names - 3 : 0);
    std::string line = "    LANENAME " + rpp_quote(track.strip_name, each);
    for (const Playlist& lane : track.playlists) {
        const std::string name = rpp_quote(lane.name, each);
        if (line.size() + 1 + name.size() > kMaxProjectLine) break;
        line += " " + name;
    }
    line += "\n";
    std::fputs(line.c_str(), out);
}

}  // namespace

void write_track_block(Run& run, std::FILE* out, const TrackRecord& track, unsigned long index,
                       const uint8_t* bytes, uint64_t length, WriterContext& context) {
    const std::string& key = track.strip_name.empty() ? track.name : track.strip_name;

    // Mixer rows (head, colour, timebase, automation mode, volume, pan, mute, solo, polarity,
    // view state, group flags, pan mode, height), then the routing rows (channel count, main
    // send, side-chain keys, alternate-take feeds and routed outputs), gathered and written at
    // once.
    const TrackRoutingFacts routing = track_routing_facts(run.stats, track, index, context);
    TrackRowsText rows;
    put_track_mixer_rows(run, context, rows, out, track, index, routing);
    put_routing_rows(run, rows, out, track, index, context);
    rows.write_to(out);
    // A track kept frozen shows an empty chain; its live chain and items go into the freeze.
    FrozenTrack frozen;
    const bool is_frozen = run.settings.keep_frozen &&
                           begin_frozen_track(run, context.model ? &context.model->freeze_renders : nullptr,
                                              frozen, out, key, !track.playlists.empty(),
                                              context.chain.surround_panner_texts.count(key) != 0);
    if (is_frozen) write_frozen_fx_chain(out);
    std::FILE* chain_out = is_frozen ? frozen.temp : out;
    write_fx_chain(run, context.chain, chain_out, context.inserts, key, bytes, length, "FXCHAIN",
                   track_has_key_input(track, context));
    context.chain.current_nchan = -1;
    write_track_receives(run, out, track, index, context);
    write_alternate_track_mute(run.stats, out, track);

    write_lane_lines(out, track);
    write_track_envelopes(run, context, out, track, routing);
    std::FILE* items_out = is_frozen ? frozen.temp : out;
    const int lane_count = track.playlists.empty() ? 0 : static_cast<int>(track.playlists.size()) + 1;
    const ItemColourTrack colours = item_colour_track(track, &mixer_tables_of(context.model),
                                                     context.dump_clip_colours);
    const AraEdits* ara = context.model ? &context.model->ara : nullptr;
    write_audio_items(run, items_out, track.items, 0, lane_count, &colours, ara,
                      &context.scratch.items);
    for (size_t lane = 0; lane < track.playlists.size(); ++lane)
        write_audio_items(run, items_out, track.playlists[lane].clips, static_cast<int>(lane) + 1,
                          lane_count, &colours, ara, &context.scratch.items);
    write_midi_items(run, context, items_out, track);
    if (is_frozen) finish_frozen_track(run, frozen, index);
    write_note_item(run, context, out, track.name, track.strip_name,
                    static_cast<uint32_t>(index + 1));
    std::fprintf(out, "  >\n");
}
