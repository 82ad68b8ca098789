#include "phases/reading_phase.h"

#include <algorithm>
#include <set>

#include "front/console.h"
#include "front/options.h"
#include "loader/ptf_format.h"
#include "phases/name_matching.h"
#include "phases/run_state.h"
#include "readers/bus_names.h"
#include "readers/clip_attributes.h"
#include "readers/media_files.h"
#include "readers/saved_by.h"
#include "readers/tempo_readers.h"
#include "readers/track_lists.h"
#include "util/text_util.h"

void read_session_facts(const PTFFormat& ptf, const ConvertOptions& options, SessionModel& model) {
    RunState& run = run_state();
    const uint8_t* bytes = ptf.bytes();
    const uint64_t length = ptf.length();

    run.session_rate = ptf.session_rate() > 0 ? static_cast<double>(ptf.session_rate()) : 48000.0;
    read_regions_and_tracks(ptf, model.regions);
    read_audio_file_list(bytes, length, run.audio_file_folders);

    SavedBy saved_by;
    find_pro_tools_version_text(bytes, length, saved_by);
    run.saved_by_text = saved_by.version;

    // Colour theme: --pt-theme dark or classic, else dark for sessions from 2020.11 on.
    run.session_has_dark_theme = saved_by_dark_theme(saved_by);
    if (options.pt_theme == 2)
        run.dark_colours = true;
    else if (options.pt_theme == 1)
        run.dark_colours = false;
    else
        run.dark_colours = run.session_has_dark_theme;
}

std::vector<std::string> choose_track_name_table(const uint8_t* bytes, uint64_t length,
                                                 const RegionTrackLists& regions,
                                                 int& name_scan_hits) {
    name_scan_hits = -1;
    std::vector<std::string> placement_names;
    for (const auto& p : regions.audio_placements) placement_names.push_back(p.track_name);
    for (const auto& p : regions.midi_placements) placement_names.push_back(p.track_name);
    std::vector<std::string> table;
    choose_names(bytes, length, placement_names, table);

    std::vector<StripListEntry> strips;
    decode_track_lists(bytes, length, strips);
    if (strips.empty()) return table;
    std::vector<std::string> rows;
    std::set<std::string> seen;
    for (const auto& strip : strips) {
        const std::string& name = strip.list_name.empty() ? strip.name : strip.list_name;
        if (name.empty() || !seen.insert(name).second) return table;
        rows.push_back(name);
    }
    if (rows == table) return table;
    name_scan_hits = static_cast<int>(table.size());
    return rows;
}

namespace {

// --list: the session's track table, the buses and the placements' own track names.
void print_track_listing(const SessionModel& model) {
    const RunState& run = run_state();
    say("\n  tempo %g BPM, %lld Hz\n\n  session track table (%d):\n", run.session_tempo,
        static_cast<long long>(run.session_rate), static_cast<int>(model.track_names.size()));
    for (size_t i = 0; i < model.track_names.size(); ++i)
        say("    %2d  %s\n", static_cast<int>(i), model.track_names[i].c_str());
    say("\n  buses (%d): ", static_cast<int>(model.bus_names.size()));
    for (const auto& bus : model.bus_names) say("%s | ", bus.c_str());

    std::set<std::string> placement_names;
    for (const auto& p : model.regions.audio_placements) placement_names.insert(p.track_name);
    for (const auto& p : model.regions.midi_placements) placement_names.insert(p.track_name);
    say("\n\n  libptformat track names (%d unique):\n", static_cast<int>(placement_names.size()));
    const std::set<std::string> table(model.track_names.begin(), model.track_names.end());
    for (const auto& name : placement_names)
        say("    %-34s %s\n", name.c_str(), table.count(name) ? "" : "<- not in table");
}

// The sync offsets agree with the audio regions when there is one per region, in the regions'
// order and under their names.
bool sync_offsets_agree(const std::vector<RegionRecord>& regions,
                        const std::vector<uint64_t>& offsets, const std::vector<std::string>& names) {
    if (offsets.size() != regions.size() || names.size() != regions.size()) return false;
    for (size_t i = 0; i < regions.size(); ++i)
        if (regions[i].index != i || regions[i].name != names[i]) return false;
    return true;
}

// One track per decoded track index, and one clip per audio placement that has a length and
// an audio file.
void build_first_tracks(const uint8_t* bytes, uint64_t length, SessionModel& model) {
    const double rate = run_state().session_rate;
    std::vector<uint64_t> sync_offsets;
    std::vector<std::string> sync_names;
    read_sync_offsets(bytes, length, sync_offsets, &sync_names);
    const bool syncs_agree =
        sync_offsets_agree(model.regions.audio_regions, sync_offsets, sync_names);

    for (const auto& placement : model.regions.audio_placements) {
        const uint16_t index = placement.track_index;
        if (!model.tracks_by_index.count(index)) {
            TrackRecord track;
            track.name = placement.track_name;
            model.tracks_by_index[index] = track;
            model.track_order.push_back(index);
        }
        const RegionRecord& region = placement.region;
        if (region.index == kNoRegion || region.length <= 0 || region.file_name.empty()) continue;

        std::vector<ClipItem>& clips = model.clips_by_track[index];
        ClipItem clip;
        clip.region_index = region.index;
        clip.placement_pos = region.start;
        clip.start = static_cast<double>(region.start);
        clip.offset_samples = static_cast<uint32_t>(region.offset);
        clip.offset = static_cast<double>(region.offset) / rate;
        clip.length = static_cast<double>(region.length) / rate;
        clip.name = region.name;
        clip.file_name = path_basename(region.file_name);
        clip.file_key = name_match_key(clip.file_name);
        clip.muted = region.placement_flag;
        clip.whole_file = !ends_with_dash_digits(clip.name) && region.offset <= 63;
        clip.placement_seq = static_cast<int64_t>(clips.size());
        if (syncs_agree && region.index < sync_offsets.size() && sync_offsets[region.index] != 0)
            clip.sync_offset = static_cast<double>(sync_offsets[region.index]) / rate;
        clips.push_back(std::move(clip));
    }
    std::sort(model.track_order.begin(), model.track_order.end());
}

}  // namespace

bool read_session_tracks(const PTFFormat& ptf, const ConvertOptions& options, SessionModel& model) {
    RunState& run = run_state();
    const uint8_t* bytes = ptf.bytes();
    const uint64_t length = ptf.length();

    run.session_tempo = read_session_tempo(bytes, length, options.tempo_bpm, run.tempo_map);

    model.track_names =
        choose_track_name_table(bytes, length, model.regions, run.stats.strip_row_name_hits);
    run.stats.strip_names = model.track_names;

    std::vector<std::string> buses;
    read_bus_names(bytes, length, buses);
    for (auto& bus : buses)
        if (std::find(model.track_names.begin(), model.track_names.end(), bus) ==
            model.track_names.end())
            model.bus_names.push_back(std::move(bus));

    if (options.list_only) {
        print_track_listing(model);
        return false;
    }

    build_first_tracks(bytes, length, model);
    return true;
}
