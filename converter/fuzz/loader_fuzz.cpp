// Fuzz target: raw session file bytes through the session loader (decryption, header and
// version checks, rate, audio-file and fallback lists), then the block container's tree parse
// and linear scans over the decrypted bytes, and the same scans over the input taken as already
// decrypted bytes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "loader/ptf_format.h"
#include "loader/block_container.h"
#include "readers/lane_blocks.h"
#include "readers/clip_attributes.h"
#include "readers/clip_warp_gain.h"
#include "readers/midi_readers.h"
#include "readers/markers.h"
#include "readers/playlists.h"
#include "readers/saved_by.h"
#include "readers/tempo_readers.h"
#include "readers/timecode.h"
#include "readers/media_files.h"
#include "readers/region_lists.h"
#include "readers/track_lists.h"
#include "readers/automation_lanes.h"
#include "readers/bus_names.h"
#include "readers/channel_records.h"
#include "readers/mixer_strips.h"
#include "readers/session_values.h"
#include "readers/strip_records.h"

namespace {

// Clip attributes, warp/gain/pitch/Clip Effects and MIDI readers.
void scan_clip_and_midi(const uint8_t* bytes, uint64_t length) {
    // The offsets and names come from the input itself, so the lookup below searches for a name
    // these bytes hold; a made-up name would seldom match.
    std::vector<uint64_t> offsets;
    std::vector<std::string> names;
    read_sync_offsets(bytes, length, nullptr, offsets, &names);
    std::vector<ClipEntry> entries;
    // front() on an empty vector is undefined, so an input that gives no names skips the lookup.
    if (!names.empty()) find_clip_entries_by_name(bytes, length, names.front(), entries);
    std::vector<FadeRecord> fades;
    read_fades_262f(bytes, length, nullptr, fades);
    std::vector<AraEditSet> sets;
    std::map<std::string, uint32_t> ara_clips;
    decode_clip_blocks(bytes, length, nullptr, sets, ara_clips);
    std::map<std::string, std::vector<WarpPoint>> warps;
    // The origins and the sample maps are passed by pointer to the warp reader, so its code that
    // fills them runs as well.
    std::map<std::string, double> origins, gains, pitch;
    std::set<std::string> sample_maps;
    read_warp_maps(bytes, length, warps, &origins, &sample_maps);
    read_clip_gains(bytes, length, nullptr, gains);
    std::map<std::string, std::vector<GainPoint>> lines;
    uint32_t mismatch = 0;
    read_clip_gain_lines(bytes, length, nullptr, lines, &mismatch);
    read_clip_pitch(bytes, length, pitch);
    std::map<std::string, std::vector<PxRecord>> effects;
    read_clip_effects(bytes, length, nullptr, effects);
    std::vector<MidiControllerChunk> chunks;
    collect_midi_chunks(bytes, length, nullptr, chunks);
    // The encoded text is dropped: the call is made so that the bytes of each decoded event are
    // read through to their end.
    for (const MidiControllerChunk& c : chunks)
        for (const MidiSysexEvent& e : c.sysex) sysex_base64(e.data);
    std::map<std::string, int32_t> groups;
    read_console_midi_info(bytes, length, nullptr, groups);
    // The instrument links are read against both the strips and the session's list entries, so
    // these two lists have to be decoded from the same bytes first.
    std::vector<StripListEntry> strips;
    decode_track_lists(bytes, length, nullptr, strips);
    std::vector<SessionListEntry> outputs;
    scan_session_blocks(bytes, length, outputs);
    std::vector<InstrumentLink> links;
    read_instrument_links(bytes, length, strips, outputs, links);
}

// Regions and tracks, track lists and the media readers that work on session bytes.
void scan_regions_tracks_media(const uint8_t* bytes, uint64_t length) {
    RegionTrackLists regions;
    // Two fixed entries take the place of a decoded audio-file list: one with an ordinary name and
    // number 0, one with an empty name and number 1. Regions can then be decoded whether or not
    // the input holds a usable list.
    decode_regions_and_tracks(bytes, length, nullptr, {{"a.wav", 0}, {"", 1}}, regions);
    std::vector<StripListEntry> strips;
    int fitted = 0;
    // The fifth argument is given here and left out in the other scans, so the reader runs both
    // with and without it.
    decode_track_lists(bytes, length, nullptr, strips, &fitted);
    std::vector<HardwareInsert> inserts;
    read_hardware_inserts(bytes, length, nullptr, strips, inserts);
    std::vector<TrackListEntry> records;
    read_track_records(bytes, length, nullptr, records);
    ChildLists children;
    read_child_lists(bytes, length, nullptr, children);
    read_master_name(bytes, length, nullptr);
    std::vector<StripPatch> patches;
    // Like the hardware inserts above, the patches are read against the strips, which therefore
    // must be decoded before either call.
    read_strip_patches(bytes, length, nullptr, strips, patches);
    std::vector<NamedIndexList> named;
    read_named_index_lists_202a(bytes, length, nullptr, named);
    IdNames ids;
    read_id_names_260e(bytes, length, nullptr, ids);
    std::vector<TrackInfo> infos;
    read_track_infos(bytes, length, nullptr, infos);
    std::vector<MidiGroupStart> starts;
    read_midi_group_starts(bytes, length, nullptr, starts);
    std::map<std::string, std::string> folders, video_paths;
    read_audio_file_list(bytes, length, nullptr, folders);
    std::vector<std::string> videos;
    is_video_file(bytes, length, videos);
    collect_video_files(bytes, length, video_paths);
    std::vector<VideoPlacement> placements;
    read_writing_records(bytes, length, placements, videos);
    // These are views that own no text, so the region lists they are taken from must stay alive
    // and unchanged until choose_names returns.
    std::vector<std::string_view> known;
    std::vector<std::string> table;
    for (const TrackRegionRecord& t : regions.audio_placements) known.push_back(t.track_name.text());
    // Keeps the list from being empty when the input yields no audio placements.
    known.push_back("Audio 1");
    choose_names(bytes, length, known, table);
}

// Playlist, placement and clip-group readers; tempo, meter, marker, timecode and saved-by
// readers.
void scan_timeline(const uint8_t* bytes, uint64_t length) {
    TempoMap map;
    read_session_tempo(bytes, length, nullptr, 0.0, map);
    std::vector<MeterEvent> meters;
    read_meter_events(bytes, length, nullptr, meters);
    std::vector<MarkerEntry> markers;
    read_named_ranges_2077(bytes, length, nullptr, markers);
    int32_t code = 0;
    uint32_t frames = 0;
    format_timecode(read_timecode_rate(bytes, length, nullptr, &code), code, code % 2 == 1);
    read_value_204d(bytes, length, nullptr, &code, &frames);
    BbtValue nudge, grid;
    uint8_t found = 0;
    read_session_start(bytes, length, nullptr, nudge, grid, found);
    SavedBy saved;
    // Fills the record that the dark-theme query then looks at, so the two calls stay in this
    // order.
    find_pro_tools_version_text(bytes, length, saved);
    saved_by_dark_theme(saved);
    read_video_frame_rate(bytes, length, nullptr);
    std::vector<TimebaseRecord> timebases;
    std::vector<uint32_t> counts;
    read_clip_lists(bytes, length, nullptr, timebases, &counts);
    std::vector<PlaylistPlacements> placements;
    read_clip_records(bytes, length, nullptr, placements);
    std::vector<PlacementTag> tags;
    read_clip_records_104f(bytes, length, tags);
    std::vector<ClipGroupEntry> group_entries;
    std::vector<ClipGroupContent> group_contents;
    // The map knows just the keys 0 and 1, with lengths 1000 and 48000, so a lookup can both hit
    // and miss: key 2, for example, has no length.
    const std::map<int, int64_t> region_lengths = {{0, 1000}, {1, 48000}};
    read_clip_groups(bytes, length, nullptr, group_entries, group_contents, &region_lengths);
    std::vector<RegionNameEntry> region_names;
    read_region_name_list(bytes, length, nullptr, region_names);
}

// Mixer strips, channel records, bus names, automation lanes, per-strip records and the other
// session values.
void scan_mixer_and_values(const uint8_t* bytes, uint64_t length) {
    std::vector<StripListEntry> rows;
    decode_track_lists(bytes, length, nullptr, rows);
    std::vector<std::string> names, buses;
    // Each row adds one name, even an empty one, so a name's index stays equal to its row's index.
    // The list name wins; with a list name of "" and a name of "Bass", "Bass" is added.
    for (const StripListEntry& r : rows) names.push_back(r.list_name.empty() ? r.name : r.list_name);
    read_bus_names(bytes, length, buses);
    std::vector<MixerStripRecord> strips;
    // Needs the names and buses gathered above, and fills the strips that the automation reader is
    // handed next and the reading list further down.
    read_mixer_strips(bytes, length, nullptr, names, buses, strips);
    read_automation_lanes(bytes, length, nullptr, strips);
    std::map<std::string, MixerValues> midi;
    read_mixer_values(bytes, length, nullptr, midi);
    std::vector<ChannelRecord> channels;
    read_plugin_inserts(bytes, length, nullptr, channels);
    InsertNameTable table;
    // The table is built from the channels just read and from the track names, so it has to come
    // after both and before the lookups, which then ask it for the output bus of every channel.
    build_insert_name_table(bytes, length, nullptr, channels, names, table);
    for (const ChannelRecord& c : channels) lookup_name(table, c.output_bus);
    std::vector<ViewState> views;
    read_track_routing(bytes, length, nullptr, rows, views);
    std::vector<RealtimeProps> realtime;
    read_records_2502(bytes, length, nullptr, rows, realtime);
    std::set<std::string> voice_off;
    read_records_261c(bytes, length, nullptr, rows, voice_off);
    std::map<int, uint32_t> vca;
    read_records_2514(bytes, length, nullptr, rows, vca);
    uint8_t is_float = 0;
    read_value_2055(bytes, length, nullptr);
    read_value_1028(bytes, length, nullptr, is_float);
    read_flag_1028(bytes, length, nullptr);
    read_flag_1028_b(bytes, length);
    read_flag_20a2(bytes, length, nullptr);
    read_flag_20a2_b(bytes, length, nullptr);
    read_flag_small(bytes, length, nullptr);
    std::map<std::string, std::string> plugin_names;
    read_value_block(bytes, length, nullptr, plugin_names);
    std::vector<std::pair<std::string, int32_t>> colours;
    read_records_2104(bytes, length, nullptr, colours);
    std::vector<std::string> inactive;
    read_values_block(bytes, length, nullptr, inactive);
    std::map<std::string, int32_t> links;
    read_reading_list(bytes, length, nullptr, strips, links);
    std::vector<uint32_t> positions;
    read_writing_indexes(bytes, length, nullptr, rows, positions);
    std::vector<InsertLink> insert_links;
    // Uses the channels read near the top of this function; moved above that call it would get an
    // empty list.
    read_writing_lists(bytes, length, nullptr, channels, insert_links);
    std::vector<PxRecord> px;
    read_px_records(bytes, length, px);
}

// Runs the tree parse and then the readers over one buffer. Each group of readers builds its own
// lists from the bytes, so no result passes from one group to the next.
void scan_all(const uint8_t* bytes, uint64_t length, ByteOrder order) {
    const std::vector<SessionBlock> top = parse_top_level_blocks(bytes, length, order);
    // The readers below are given no byte order, so big-endian bytes go through the tree parse
    // alone.
    if (order != ByteOrder::little) return;
    std::vector<SessionListEntry> entries;
    scan_session_blocks(bytes, length, entries);
    std::vector<IndexListEntry> lists;
    read_block_list(bytes, length, nullptr, lists);
    // Classifies the top-level blocks and their direct children; blocks nested deeper are parsed
    // into the tree but not classified here.
    for (const SessionBlock& b : top) {
        classify_block(bytes, length, b.position(), b.end());
        for (const SessionBlock& c : b.children) classify_block(bytes, length, c.position(), c.end());
    }
    std::vector<uint64_t> main;
    std::vector<std::vector<uint64_t>> groups;
    bool nested = false;
    // The range from 0 to the length covers the whole buffer, so lanes are looked for everywhere
    // and not just inside one block.
    collect_lane_blocks(bytes, length, 0, length, main, groups, nested);
    AutomationLane lane;
    // One lane object serves all positions, so each call starts with what the call before left in
    // it.
    for (uint64_t p : main) read_breakpoints(bytes, length, p, lane);
    // This call gets a pointer but no length, so it is given the last five bytes: with 12 bytes it
    // starts at offset 7, and a read of even one byte more would leave the buffer. Shorter inputs
    // skip it, as the pointer would fall in front of the buffer.
    if (length >= 5) first_nonzero5(bytes + length - 5);
    scan_clip_and_midi(bytes, length);
    scan_timeline(bytes, length);
    scan_regions_tracks_media(bytes, length);
    scan_mixer_and_values(bytes, length);
}

}  // namespace

// Takes each input down two roads: as a whole session file through the loader, and as plain bytes
// straight into the scans.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PTFFormat loaded;
    loaded.load_bytes(data, size, 48000);
    // The first load assumes 48000. If the session states another rate, such as 44100, the later
    // lists are first retargeted to it, and the whole file is loaded again just when that returns
    // false. A rate of 0 or a load without bytes skips both.
    if (loaded.bytes() && loaded.session_rate() > 0 && loaded.session_rate() != 48000 &&
        !loaded.retarget_later_lists(loaded.session_rate()))
        loaded.load_bytes(data, size, loaded.session_rate());
    // The fallback lists are decoded on first use: asked for here, so every input goes through
    // them as well as through the region decoder.
    const size_t fallback_entries = loaded.regions().size() + loaded.tracks().size() +
                              loaded.midi_regions().size() + loaded.midi_tracks().size();
    (void)fallback_entries;
    // Reads from the loader after any second load, so it works on the rate settled above.
    RegionTrackLists lists;
    read_regions_and_tracks(loaded, nullptr, lists);

    // A separate object, so that decrypting again leaves the loaded session above untouched. The
    // scans run when the call returns 0, in the byte order the decrypted file gives.
    PTFFormat decrypted;
    if (decrypted.unxor_bytes(data, size) == 0)
        scan_all(decrypted.bytes(), decrypted.length(),
                 decrypted.big_endian() ? ByteOrder::big : ByteOrder::little);
    // Runs whatever the steps above returned. A changed input byte reaches the readers unaltered
    // here, while on the other road it first passes through decryption.
    scan_all(data, size, ByteOrder::little);
    return 0;
}
