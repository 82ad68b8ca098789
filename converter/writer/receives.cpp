/*
 * Turns the routing facts gathered beforehand into the channel, main send and receive lines of
 * REAPER track blocks. For a written track, put_routing_rows makes the fixed rows and leaves the
 * channel count in the chain context, and write_track_receives adds the sends and notes the
 * track's name in receives_written. write_receive_only_tracks then builds a whole track for each
 * destination whose name is not in that set, so it has to run after the written tracks. Both kinds
 * of track send their receives through write_aux_receive. Sources are given as positions in the
 * written track list, so the indexes in the routing facts must follow that order.
 */
#include "writer/receives.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "phases/fader_strips.h"
#include "phases/folder_pass.h"
#include "phases/routing_prepass.h"
#include "phases/track_name_tables.h"
#include "model/run.h"
#include "model/session_model.h"
#include "model/track_record.h"
#include "phases/track_records.h"
#include "plugins/fx_chain.h"
#include "plugins/surround_pan.h"
#include "util/colours.h"
#include "util/ids.h"
#include "util/number_text.h"
#include "util/quoting.h"
#include "writer/envelopes.h"
#include "writer/group_flags.h"
#include "writer/line_text.h"
#include "writer/track_rows_text.h"
#include "writer/track_comments.h"

// The receive line goes out first and its envelopes after it, each envelope headed by the same
// source index as the line. A lane that is null or has no points adds no envelope and no points to
// the returned count.
int write_aux_receive(Run& run, EnvelopeScratch& scratch, std::FILE* out, int active, int arm,
                      int source_index, double level_db, uint8_t post_fader,
                      const AutomationLane* volume_lane, const AutomationLane* mute_lane,
                      double pan) {
    // A send switched off in Pro Tools without mute automation: written muted.
    const bool muted = mute_lane && mute_lane->points.empty() && mute_lane->initial != 0;
    if (muted) ++run.stats.sends_written_muted;
    // Made in a buffer of its own: printf's formatting of this line cost more than the rest of
    // the receive.
    char line[2 * kNumberRoom + 96];
    // The two kNumberRoom parts are for the level and the pan. The fixed words and a source index
    // of up to 11 characters take 57 of the other 96 bytes, so anything added to the line has to
    // fit the rest.
    char* at = put(line, "    AUXRECV ");
    at = put_int(at, source_index);
    // REAPER's receive modes: 0 is post-fader, 3 is pre-fader but after the source track's
    // effects.
    at = post_fader ? put(at, " 0 ") : put(at, " 3 ");
    // REAPER stores a linear gain: 0 dB becomes 1.0000000000 and -6 dB about 0.5011872336.
    at = put_fixed(at, std::pow(10.0, level_db / 20.0), 10);
    *at++ = ' ';
    at = put_general(at, pan);
    at = muted ? put(at, " 1") : put(at, " 0");
    at = put(at, " 0 0 0 0 -1:U 4177951 -1 ''\n");
    std::fwrite(line, 1, static_cast<size_t>(at - line), out);
    int points = 0;
    char word[48];
    if (volume_lane && !volume_lane->points.empty()) {
        *put_int(put(word, "AUXVOLENV "), source_index) = '\0';
        points += write_envelope(run, scratch, out, active, arm, word, *volume_lane, kEnvelopeVolume,
                                 "    ", false);
    }
    if (mute_lane && !mute_lane->points.empty()) {
        *put_int(put(word, "AUXMUTEENV "), source_index) = '\0';
        points += write_envelope(run, scratch, out, active, arm, word, *mute_lane, kEnvelopeMute,
                                 "    ", false);
    }
    return points;
}

namespace {

// The PEAKCOL value used when track colours are switched off or the name has no colour record.
constexpr uint32_t kDefaultPeakColour = 16576;
// The running number of the receive-only track is added to this seed for the track's GUID and to
// the next one for its TRACKID. The two lie 10000 apart, so the ranges stay separate for up to
// 10000 such tracks.
constexpr uint32_t kReceiveOnlyTrackSeed = 0xC351;
constexpr uint32_t kReceiveOnlyTrackIdSeed = 0xEA61;
constexpr uint32_t kSurroundPannerSeed = 0x53555200;

// The name under which most routing tables hold a track: its mixer strip's name, or the track's
// own name when it has no strip name. The result refers into the record, so the record must
// outlive it. The receives table is the exception and is asked by the track name.
const std::string& key_of(const TrackRecord& track) {
    return track.strip_name.empty() ? track.name : track.strip_name;
}

// The value under `name`; null when there is none. Most of the routing tables a track asks are
// empty in most sessions: those are not searched.
template <class Map>
const typename Map::mapped_type* find_in(const Map& map, const std::string& name) {
    if (map.empty()) return nullptr;
    const auto found = map.find(name);
    return found == map.end() ? nullptr : &found->second;
}

// An odd count gains one channel, so 5 becomes 6 and 6 stays 6: REAPER tracks have an even number
// of channels.
int round_up_even(int n) { return n + (n & 1); }

bool lane_has_points(const AutomationLane& lane) { return !lane.points.empty(); }

uint32_t mask_by_name(const std::map<std::string, uint32_t>& masks, const std::string& name) {
    const uint32_t* mask = find_in(masks, name);
    return mask ? *mask : 0;
}

// REAPER's source-channel code of a receive that takes every channel a source track plays
// out: 0 for a stereo pair, (channel count / 2) << 10 for a wider track. A source whose output
// feeds a wider aux (a surround panner's track, a multichannel track) sends all its channels.
int routed_source_code(const WriterContext& context, int32_t source) {
    // Without a model, or with an index outside the written tracks, the answer is the plain stereo
    // pair.
    if (!context.model || source < 0 ||
        static_cast<size_t>(source) >= context.model->output_tracks.size())
        return 0;
    const TrackRecord& track = context.model->output_tracks[static_cast<size_t>(source)];
    const std::string& key = key_of(track);
    int width = 2;
    const auto& channels = track_tables_of(context.chain).track_channels;
    const int* recorded = channels.find_either(key, track.name);
    // The width starts at 2 and can only grow, so a recorded count of 1 still gives a stereo pair.
    if (recorded) width = std::max(width, *recorded);
    if (context.routing)
        if (const SurroundRoute* route = find_in(context.routing->surround_routes, key))
            width = std::max(width, route->width);
    // The width is held to 64 before it is rounded. A source 5 channels wide becomes 6 and gives 3
    // << 10 = 3072; one of 64 gives 32 << 10 = 32768.
    width = round_up_even(std::min(width, 64));
    return width > 2 ? (width / 2) << 10 : 0;
}

}  // namespace

// Call this after the routing is complete and before track facts are asked for. It clears the old
// list first, so it can be run again when the routing has changed.
void index_prefader_send_sources(WriterContext& context) {
    std::vector<int32_t>& sources = context.prefader_send_sources;
    sources.clear();
    if (const RoutingFacts* routing = context.routing)
        for (const auto& destination : routing->receives)
            for (const ReceiveEntry& entry : destination.second)
                if (entry.post_fader == 0) sources.push_back(entry.source);
    // Sorted because track_routing_facts uses a binary search; the duplicates come from tracks
    // with several pre-fader sends.
    std::sort(sources.begin(), sources.end());
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    // Set even when the list is empty, so that an empty list means there are no such sends rather
    // than that nobody has looked.
    context.prefader_send_sources_made = true;
}

// Each fact keeps its default when the table behind it is absent or has no entry for the track.
// Surround facts are found by the strip key, pre-fader sends and folders by the output index.
TrackRoutingFacts track_routing_facts(const RunStats& stats, const TrackRecord& track, unsigned long index,
                                      const WriterContext& context) {
    TrackRoutingFacts facts;
    const std::string& key = key_of(track);
    if (const RoutingFacts* routing = context.routing) {
        if (const SurroundRoute* route = find_in(routing->surround_routes, key)) {
            facts.surround_source = true;
            facts.surround_stereo = route->stereo != 0;
            facts.surround_position_lanes = static_cast<int>(route->position_lanes.size());
        }
        if (context.prefader_send_sources_made) {
            facts.prefader_send_source =
                std::binary_search(context.prefader_send_sources.begin(),
                                   context.prefader_send_sources.end(), static_cast<int32_t>(index));
        } else {
            // Without the prepared list, every receive of the session is walked for this one
            // track; the answer is the same.
            for (const auto& destination : routing->receives)
                for (const ReceiveEntry& entry : destination.second)
                    if (entry.source == static_cast<int32_t>(index) && entry.post_fader == 0)
                        facts.prefader_send_source = true;
        }
    }
    // Asked by strip name alone, without key_of's fallback to the track name.
    if (const int* side = find_in(stats.one_side_outputs, track.strip_name)) facts.one_side = *side;
    if (const FolderLayout* folders = context.folders) {
        facts.basic_folder = folders->basic_folder_tracks.count(static_cast<int>(index)) != 0;
        facts.folder_text = folder_text(*folders, static_cast<int>(index));
    }
    return facts;
}

// Gathers the rows and writes out what is left in them, since put_routing_rows writes to the file
// itself only when it must.
int write_routing_rows(Run& run, std::FILE* out, const TrackRecord& track, unsigned long index,
                       WriterContext& context) {
    TrackRowsText rows;
    const int nchan = put_routing_rows(run, rows, out, track, index, context);
    rows.write_to(out);
    return nchan;
}

// Settles the final channel count first, because NCHAN, the FX chain and the main send limit
// depend on it, then makes the fixed rows and last the receives. The widths only raise the count:
// each is combined with the count so far by taking the larger.
int put_routing_rows(Run& run, TrackRowsText& rows, std::FILE* out, const TrackRecord& track,
                     unsigned long index, WriterContext& context) {
    RunStats& stats = run.stats;
    const std::string& key = key_of(track);
    const int32_t self = static_cast<int32_t>(index);
    const RoutingFacts* routing = context.routing;
    const StripKeys* keys = routing ? find_in(routing->keys, key) : nullptr;

    // The channel count: key inputs first, then the widths that raise it.
    int nchan = 2;
    bool keyed_only = false;
    // Channels 1/2 hold the track's own sound, the first key takes 3/4 and each further key
    // another pair. A first key with two further ones gives 4 + 2 * 2 = 8.
    if (keys && keys->first_source >= 0 && keys->first_source != self) {
        nchan = 4 + 2 * static_cast<int>(keys->further_sources.size());
        keyed_only = true;
    }
    const auto& channels = track_tables_of(context.chain).track_channels;
    const TrackNameTables* names = context.track_names;
    const int* width = nullptr;
    if (names) {
        // A reference into the context's scratch, so the search position carries over from one
        // lookup and one track to the next.
        size_t& next = context.scratch.next_width;
        width = names->track_channels.find_from(HashedName(key), next);
        if (!width && track.name != key) width = names->track_channels.find_from(HashedName(track.name), next);
    } else {
        width = channels.find_either(key, track.name);
    }
    // The track's own sound is wider than stereo here, so the main send must no longer be limited
    // to the first pair. With keys needing 4 channels and a recorded width of 6, the count becomes
    // 6.
    if (width && *width > 2) {
        nchan = std::max(nchan, *width);
        keyed_only = false;
    }
    if (routing) {
        if (const int32_t* aux = find_in(routing->aux_input_widths, key)) {
            nchan = std::max(nchan, round_up_even(*aux));
            ++stats.surround_aux_wide;
            keyed_only = false;
        }
        if (const SurroundRoute* route = find_in(routing->surround_routes, key)) {
            std::string text;
            // The panner's text is not written here but left in the chain context under the
            // track's key, so this has to run before the track's FX chain is written. Adding the
            // index gives each track a different seed.
            write_surround_pan_standin(run, text, *route, static_cast<uint32_t>(index) + kSurroundPannerSeed);
            context.chain.surround_panner_texts[key] = text;
            nchan = std::max(nchan, round_up_even(route->width));
            if (route->stereo) ++stats.surround_stereo_panned;
            else ++stats.surround_mono_panned;
            keyed_only = false;
        }
        if (const int32_t* alt = find_in(routing->alt_take_channels, key)) {
            nchan = std::max(nchan, static_cast<int>(*alt));
            keyed_only = false;
        }
    }
    const bool main_send =
        !(routing && !routing->no_main_send.empty() && routing->no_main_send.count(key));
    // Made in the rows' buffer: printf's formatting, and then a string append per piece, was a
    // good part of what these lines cost each track.
    constexpr size_t kLinesRoom = 160;  // the words, two numbers and the GUID
    // Room is asked for once for all the lines up to MAINSEND_NCH. With a GUID of 38 characters
    // they need at most 118 bytes; a line added here has to fit into kLinesRoom as well.
    char* at = put(rows.room(out, kLinesRoom), "    NCHAN ");
    at = put_int(at, nchan);
    at = put(at, "\n    FX 1\n    TRACKID ");
    // The seed is 9001 plus the position in the track list, so the id does not depend on the
    // track's name.
    at = put_guid(at, static_cast<uint32_t>(index + 0x2329));
    at = main_send ? put(at, "\n    MAINSEND 1 0\n") : put(at, "\n    MAINSEND 0 0\n");
    // Only the first pair is the track's own sound. Without this limit the key signals on channels
    // 3 and up would be passed to the parent along with it.
    if (keyed_only && main_send) {
        at = put(at, "    MAINSEND_NCH 2\n");
        ++stats.keyed_tracks_unpassed;
    }
    // The lines were made through a local pointer; storing its end is what makes them part of the
    // rows.
    rows.at = at;
    // Set before the return for a session without routing, as the FX chain needs the count there
    // too.
    context.chain.current_nchan = nchan;
    if (!routing) return nchan;
    const auto* feeds = find_in(routing->alt_take_feeds, key);
    const auto* sources = find_in(routing->routed_outputs, key);
    // A track with receives of these kinds (few have any) has its rows written before them.
    if ((keys && keys->first_source >= 0) || feeds || sources) rows.write_to(out);

    // Side-chain keys into channels 3/4, then 5/6, 7/8, ...
    if (keys && keys->first_source >= 0) {
        // Keys are taken before the source's effects at unity gain. The destination channel counts
        // from 0, so 2 means channels 3/4.
        if (keys->first_source != self)
            std::fprintf(out, "    AUXRECV %d 1 1 0 0 0 0 0 2 -1:U 4177951 -1 ''\n", keys->first_source);
        // Further key k goes to channel 2 * k + 4, so k = 0 lands on 5/6 and k = 1 on 7/8. A
        // source that is the track itself is skipped without moving the others, which keep their
        // pairs.
        for (size_t k = 0; k < keys->further_sources.size(); ++k)
            if (keys->further_sources[k] != self)
                std::fprintf(out, "    AUXRECV %d 1 1 0 0 0 0 0 %d -1:U 4177951 -1 ''\n",
                             keys->further_sources[k], static_cast<int>(2 * k + 4));
    }
    // A feed is a pair of source track and source channel code. It arrives post-fader at unity on
    // channels 1/2, and a feed from the track to itself is left out.
    if (feeds)
        for (const auto& feed : *feeds)
            if (feed.first != self)
                std::fprintf(out, "    AUXRECV %d 0 1 0 0 0 0 %d 0 -1:U 4177951 -1 ''\n", feed.first,
                             feed.second);
    // Outputs routed into the track are taken post-fader at unity, with all the channels the
    // source plays, and start at channel 1 here.
    if (sources) {
        for (const int32_t source : *sources)
            std::fprintf(out, "    AUXRECV %d 0 1 0 0 0 0 %d 0 -1:U 4177951 -1 ''\n", source,
                         routed_source_code(context, source));
        stats.outputs_into_aux += static_cast<int>(sources->size());
    }
    return nchan;
}

// A negative first_source stands for no key, the same test that put_routing_rows makes before it
// writes the key receives.
bool track_has_key_input(const TrackRecord& track, const WriterContext& context) {
    if (!context.routing) return false;
    const StripKeys* keys = find_in(context.routing->keys, key_of(track));
    return keys && keys->first_source >= 0;
}

// The envelope state in the context must already be that of this track, as every receive takes its
// ACT and ARM values from there.
void write_track_receives(Run& run, std::FILE* out, const TrackRecord& track, unsigned long index,
                          WriterContext& context) {
    if (!context.routing) return;
    const auto* receives = find_in(context.routing->receives, track.name);
    if (!receives) return;
    RunStats& stats = run.stats;
    for (const ReceiveEntry& entry : *receives) {
        // A receive from the track itself would be a feedback loop.
        if (entry.source == static_cast<int32_t>(index)) continue;
        stats.send_points +=
            write_aux_receive(run, context.scratch.envelopes, out, context.envelope_active,
                              context.envelope_arm, entry.source, entry.gain_db, entry.post_fader,
                              &entry.volume_lane, &entry.mute_lane, entry.pan);
        ++stats.sends_written;
    }
    // Noted even when every entry was skipped as the track's own, so that
    // write_receive_only_tracks does not make a second track of this name.
    context.receives_written.insert(track.name);
}

// Builds each block in a fixed order: head, mixer state, group flags, channel rows, FX chain,
// receives, the strip's envelopes, and the note item. A destination without a mixer strip still
// gets a track, at unity gain, centred and unmuted.
void write_receive_only_tracks(Run& run, std::FILE* out, const uint8_t* bytes, uint64_t length,
                               WriterContext& context) {
    if (!context.routing) return;
    RunStats& stats = run.stats;
    const RoutingFacts& routing = *context.routing;
    const MixerTables& mixer = mixer_tables_of(context.model);
    uint32_t k = 0;
    for (const auto& destination : routing.receives) {
        const std::string& name = destination.first;
        if (context.receives_written.count(name)) continue;
        const MixerStripRecord* strip = nullptr;
        // The prepared index is preferred; otherwise the strips are searched in order, and the
        // first one of that name with a fader is taken. The strip stays null when neither finds
        // one.
        if (context.fader_strips)
            strip = context.fader_strips->first_named(name);
        else if (context.model)
            for (const MixerStripRecord& s : context.model->strips)
                if (s.fader_found && s.name == name) {
                    strip = &s;
                    break;
                }
        const bool volume_points = strip && lane_has_points(strip->volume_lane);
        const bool pan_points = strip && lane_has_points(strip->pan_lane);
        const bool mute_points = strip && lane_has_points(strip->mute_lane);

        uint32_t colour = kDefaultPeakColour;
        // With colours switched off neither colour counter moves; otherwise each track is counted
        // in exactly one of them.
        if (!run.settings.no_track_colors) {
            if (const int32_t* index = find_in(mixer.track_colour_records, name)) {
                colour = pt_color(*index);
                ++stats.tracks_colored;
            } else {
                ++stats.tracks_no_color;
            }
        }
        const int32_t automode =
            view_state_automode(mixer, name, name, volume_points || pan_points || mute_points ? 1 : 0);
        // Envelopes are armed in REAPER's read (1), touch (2) and latch (4) modes, not in trim (0)
        // or write (3). Stored in the context before the receives and the strip's envelopes, which
        // both read it from there.
        context.envelope_arm = automode == 1 || automode == 2 || automode == 4 ? 1 : 0;
        std::fprintf(out, "  <TRACK %s\n    NAME %s\n    PEAKCOL %lu\n    BEAT -1\n    AUTOMODE %d\n",
                     guid_from_seed(k + kReceiveOnlyTrackSeed).c_str(), rpp_quote(name).c_str(),
                     static_cast<unsigned long>(colour), automode);

        // Where the volume lane has points the envelope carries the level, so the fader stands at
        // 1.0 and does not apply its gain a second time. The pan below is centred for the same
        // reason.
        const double volume = !strip || volume_points ? 1.0 : std::pow(10.0, strip->gain_db / 20.0);
        const double pan = !strip || pan_points
                               ? 0.0
                               : pan_value(strip->pan_left, strip->pan_right, strip->stereo != 0);
        const int mute = strip ? strip->muted : 0;
        const int solo = track_solo_value(run.stats, view_state_solo(mixer, name, name), mute,
                                          mute_points);
        const int solo_safe = view_state_solo_safe(mixer, name, name);
        const int polarity =
            track_polarity(run.stats, context.model ? &context.model->trim_inverts : nullptr,
                           context.chain.one_sided_polarity, name, name);
        // A stereo strip keeps its two pans through PANMODE 6, REAPER's dual pan. The strip counts
        // in hundredths, so -100 and 100 become -1 and 1.
        if (strip && strip->stereo)
            std::fprintf(out,
                         "    VOLPAN %.6f %g -1 %.6f %.6f\n    MUTESOLO %d %d %d\n    IPHASE %d\n"
                         "    ISBUS 0 0\n    PANMODE 6\n",
                         volume, pan, strip->pan_left / 100.0, strip->pan_right / 100.0, mute, solo,
                         solo_safe, polarity);
        else
            std::fprintf(out,
                         "    VOLPAN %.6f %g -1 -1 1\n    MUTESOLO %d %d %d\n    IPHASE %d\n"
                         "    ISBUS 0 0\n",
                         volume, pan, mute, solo, solo_safe, polarity);
        write_showinmix(run.stats, mixer, context.showinmix_done, context.envelope_active, out, name, name);
        write_group_flags(out, mask_by_name(mixer.group_volume_masks, name),
                          mask_by_name(mixer.vca_lead_masks, name), mask_by_name(mixer.vca_follow_masks, name),
                          mask_by_name(mixer.group_mute_masks, name), mask_by_name(mixer.group_solo_masks, name),
                          mask_by_name(mixer.group_automode_masks, name));
        std::fprintf(out, "    FREEMODE 0\n    TRACKHEIGHT %d 0 0 0 0 0 0\n    INQ 0 0 0 0.5 100 0 0 100\n",
                     view_state_height(mixer, name, name));
        // A key bus is kept off the main send as well, or its key signal would be heard in the
        // mix.
        const bool main_send = !routing.no_main_send.count(name) && !routing.key_buses.count(name);
        std::fprintf(out, "    NCHAN 2\n    FX 1\n    TRACKID %s\n    MAINSEND %d 0\n",
                     guid_from_seed(k + kReceiveOnlyTrackIdSeed).c_str(), main_send ? 1 : 0);

        // Matches the NCHAN 2 just written and must be set before the FX chain. It goes back to -1
        // afterwards so that no later chain takes this track's count for its own.
        context.chain.current_nchan = 2;
        const StripKeys* keys = find_in(routing.keys, name);
        write_fx_chain(run, context.chain, out, context.inserts, name, bytes, length, "FXCHAIN",
                       keys && keys->first_source >= 0);
        context.chain.current_nchan = -1;

        // No check for the track itself as in write_track_receives: this track is made from a
        // destination name and has no output index to compare with.
        for (const ReceiveEntry& entry : destination.second) {
            stats.send_points +=
                write_aux_receive(run, context.scratch.envelopes, out, context.envelope_active,
                                  context.envelope_arm, entry.source, entry.gain_db,
                                  entry.post_fader, &entry.volume_lane, &entry.mute_lane, entry.pan);
            ++stats.sends_written;
        }
        if (strip) {
            const int arm = context.envelope_arm;
            const int act = context.envelope_active;
            EnvelopeScratch& envelopes = context.scratch.envelopes;
            int points = write_envelope(run, envelopes, out, act, arm, "VOLENV2",
                                        strip->volume_lane, kEnvelopeVolume, "    ", false);
            points += write_envelope(run, envelopes, out, act, arm, "MUTEENV", strip->mute_lane,
                                     kEnvelopeMute, "    ", false);
            points += write_envelope(run, envelopes, out, act, arm, "PANENV2", strip->pan_lane,
                                     kEnvelopePan, "    ", false);
            stats.automation_points += points;
            // Counted once per track, however many of its three lanes have points.
            if (volume_points || pan_points || mute_points) ++stats.automated_tracks;
        }
        write_note_item(run, context, out, name, name, k + kReceiveOnlyTrackSeed);
        std::fprintf(out, "  >\n");
        ++stats.return_tracks;
        // Counts only the tracks made here, not the destinations passed over, so the seeds run on
        // without gaps.
        ++k;
    }
}
