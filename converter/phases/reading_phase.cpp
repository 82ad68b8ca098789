#include "phases/reading_phase.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "util/console.h"
#include "model/options.h"
#include "loader/ptf_format.h"
#include "phases/closing_notes.h"
#include "phases/fader_strips.h"
#include "platform/platform.h"
#include "phases/name_matching.h"
#include "model/run.h"
#include "plugins/catalog.h"
#include "plugins/insert_states.h"
#include "plugins/plugin_reading.h"
#include "plugins/plugin_tables.h"
#include "plugins/trim_state.h"
#include "readers/automation_lanes.h"
#include "loader/block_container.h"
#include "readers/channel_records.h"
#include "readers/midi_readers.h"
#include "readers/mixer_strips.h"
#include "readers/session_values.h"
#include "readers/clip_attributes.h"
#include "readers/media_files.h"
#include "readers/saved_by.h"
#include "readers/text_view_set.h"
#include "readers/tempo_readers.h"
#include "readers/track_lists.h"
#include "util/text_util.h"
#include "readers/block_lists.h"
#include "phases/byte_scans.h"

void read_session_facts(Run& run, const PTFFormat& ptf, SessionMemo* memo,
                        const ConvertOptions& options, SessionModel& model) {
    const uint8_t* bytes = ptf.bytes();
    const uint64_t length = ptf.length();

    read_regions_and_tracks(ptf, memo, model.regions);
    run.stats.midi_positions_before_zero += model.regions.midi_positions_before_zero;
    read_audio_file_list(bytes, length, memo, run.media.listed_folders);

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
                                                 SessionMemo* memo, const RegionTrackLists& regions,
                                                 int& name_scan_hits) {
    name_scan_hits = -1;
    // The names are a set to choose_names: a track's placements come one after another, so a
    // name equal to the one before adds nothing and is left out. They are views of the
    // placements' names, which outlive the search.
    std::vector<std::string_view> placement_names;
    auto add = [&placement_names](const std::string& name) {
        if (placement_names.empty() || placement_names.back() != name)
            placement_names.emplace_back(name);
    };
    for (const auto& p : regions.audio_placements) add(p.track_name);
    for (const auto& p : regions.midi_placements) add(p.track_name);
    std::vector<std::string> table;
    choose_names(bytes, length, placement_names, table);

    std::vector<StripListEntry> scratch;
    const std::vector<StripListEntry>& strips = track_list_strips(bytes, length, memo, scratch);
    if (strips.empty()) return table;
    // The rows are views of `strips` until they are chosen over the table.
    std::vector<std::string_view> rows;
    rows.reserve(strips.size());
    TextViewSet seen(strips.size());  // names held by `strips`
    for (const auto& strip : strips) {
        const std::string& name = strip.list_name.empty() ? strip.name : strip.list_name;
        if (name.empty() || !seen.insert(name)) return table;
        rows.emplace_back(name);
    }
    if (std::equal(rows.begin(), rows.end(), table.begin(), table.end())) return table;
    name_scan_hits = static_cast<int>(table.size());
    return std::vector<std::string>(rows.begin(), rows.end());
}

namespace {

// --list: the session's track table, the buses and the placements' own track names.
void print_track_listing(const Run& run, const SessionModel& model) {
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

// One track per decoded track index, and one clip per audio placement that has a length and
// an audio file.
void build_first_tracks(Run& run, const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                        double notes_rate, SessionModel& model) {
    const double rate = run.session_rate;
    // The match is kept in the model, so the names it was made from are not needed again.
    const bool syncs_agree = sync_offsets_in_step(bytes, length, memo, model.regions.audio_regions);
    release_sync_offset_names(bytes, length, memo);
    std::vector<uint64_t> read_offsets;
    const std::vector<uint64_t>* kept_offsets = syncs_agree ? kept_sync_offset_values(bytes, length, memo) : nullptr;
    if (syncs_agree && !kept_offsets) read_sync_offsets(bytes, length, memo, read_offsets);
    const std::vector<uint64_t>& sync_offsets = kept_offsets ? *kept_offsets : read_offsets;
    // The clip groups are read while the regions are at hand (the matching may ask their
    // lengths): a session without any needs the regions no more, and frees them below, before
    // the clips take their room.
    read_clip_groups(bytes, length, memo, model.clip_group_entries, model.clip_group_contents,
                     [&model] {
                         std::map<int, int64_t> region_lengths;
                         for (const auto& r : model.regions.audio_regions)
                             region_lengths[r.index] = r.length;
                         return region_lengths;
                     });
    model.clip_groups_read = true;
    model.clip_lists_in_step = syncs_agree;

    // Each track's clip list is sized once for all its clips: grown one clip at a time, its
    // last doubling would leave up to half of a large list's room allocated and unused. It is
    // sized when its first clip is made, so the lists take their room in the order they are
    // filled. The counts are kept by track index (0: no clip, or the list already sized).
    // The tracks' tables are sized once too, for every track index the placements name (each
    // track's record made in its place, none moved as the table grows; the clip groups may
    // give a track without a clip of its own a list later).
    std::vector<size_t> clip_counts;
    std::vector<bool> track_named;
    size_t tracks = 0;
    for (const auto& placement : model.regions.audio_placements) {
        const uint16_t index = placement.track_index;
        if (index >= track_named.size()) track_named.resize(index + size_t{1});
        if (!track_named[index]) {
            track_named[index] = true;
            ++tracks;
        }
        const RegionRecord& region = placement.region;
        if (region.index == kNoRegion || region.length <= 0 || region.file_name.empty()) continue;
        if (index >= clip_counts.size()) clip_counts.resize(index + size_t{1});
        ++clip_counts[index];
    }
    std::vector<bool>().swap(track_named);
    model.tracks_by_index.reserve(model.tracks_by_index.size() + tracks);
    model.clips_by_track.reserve(model.clips_by_track.size() + tracks);
    model.track_order.reserve(model.track_order.size() + tracks);
    // The lists are carved from room of the heap that gets large pages, as each list is written
    // whole once made: those too small for pages of their own (a session of many tracks), and
    // the large ones too where all of them fit that room (a few long tracks).
    size_t small_lists = 0, all_lists = 0, largest_list = 0;
    for (const size_t count : clip_counts) {
        if (count == 0) continue;
        const size_t list = count * sizeof(ClipItem) + 2 * sizeof(size_t);  // and the heap's head
        if (count * sizeof(ClipItem) < kListBytesWithOwnPages) small_lists += list;
        all_lists += list;
        largest_list = std::max(largest_list, list);
    }
    // However the loop below ends, the allocator goes back to its settings for the rest.
    struct ListsOnLargePages {
        ListsOnLargePages(size_t small, size_t all, size_t largest) {
            ready_large_pages_for_lists(small, all, largest);
        }
        ~ListsOnLargePages() { end_large_pages_for_lists(); }
        ListsOnLargePages(const ListsOnLargePages&) = delete;
        ListsOnLargePages& operator=(const ListsOnLargePages&) = delete;
    } large_pages(small_lists, all_lists, largest_list);
    auto reserve_clips = [&clip_counts](std::vector<ClipItem>& clips, uint16_t index) {
        if (index >= clip_counts.size() || clip_counts[index] == 0) return;
        const size_t count = std::exchange(clip_counts[index], 0);
        clips.reserve(clips.size() + count);
        advise_large_pages(clips.data() + clips.size(), count * sizeof(ClipItem));
    };

    // Placements cycle through a session's few audio files: each file's base name and match
    // key are kept in a slot picked by the file name's hash (of its end, where the names of a
    // session's files differ) and used again while the slot holds that same name.
    struct FileNames {
        const SharedText* file = nullptr;
        SharedText base, key;  // shared by every clip of the file
    };
    std::array<FileNames, 64> recent_files;
    // No Pro Tools session runs longer than 24 hours: a clip longer than that was read from
    // damaged bytes. It is held at the longest clip of the same audio file that fits (the
    // whole-file clip Pro Tools keeps in the clip list), or at 24 hours.
    const double longest = 24.0 * 3600.0 * rate;
    // By file index; 0: no clip of that file fits.
    std::vector<int64_t> longest_of_file;
    for (const RegionRecord& r : model.regions.audio_regions)
        if (r.length > 0 && static_cast<double>(r.length) <= longest) {
            if (r.file_index >= longest_of_file.size()) longest_of_file.resize(r.file_index + size_t{1});
            int64_t& held = longest_of_file[r.file_index];
            held = std::max(held, r.length);
        }
    if (model.clip_group_entries.empty()) std::vector<RegionRecord>().swap(model.regions.audio_regions);
    // The track of the previous placement: its record exists and its clip list is at hand.
    std::vector<ClipItem>* last_clips = nullptr;
    uint16_t last_index = 0;
    bool have_last = false;
    // The placements are read once, in order, and then serve only the closing notes. Each time
    // half of what is left has been read, that half is freed (what the notes need of it set
    // aside): the list no longer holds its whole room while the clips fill theirs. What is left
    // moves to the front of the list's own room, and the room behind it goes back to the system
    // (a list made for it would be pages to take anew); where the system takes no room back, the
    // list is made anew at its size.
    std::vector<TrackRegionRecord>& placements = model.regions.audio_placements;
    std::vector<TrackRegionRecord> for_notes;
    constexpr size_t kLeastFreed = 4096;
    for (size_t i = 0; i < placements.size(); ++i) {
        if (i >= kLeastFreed && 2 * i >= placements.size()) {
            set_aside_placements_for_closing_notes(notes_rate, placements, i, for_notes);
            const auto read_end = placements.begin() + static_cast<std::ptrdiff_t>(i);
            std::move(read_end, placements.end(), placements.begin());  // i >= what is left
            placements.erase(placements.end() - static_cast<std::ptrdiff_t>(i), placements.end());
            if (!give_back_room(placements.data() + placements.size(),
                                (placements.capacity() - placements.size()) * sizeof(TrackRegionRecord)))
                placements.shrink_to_fit();
            for (FileNames& names : recent_files) names.file = nullptr;  // they named moved ones
            i = 0;
        }
        const TrackRegionRecord& placement = placements[i];
        const uint16_t index = placement.track_index;
        if (!have_last || index != last_index) {
            // Made in its place; the indexes mostly come in rising order, so the end is the hint.
            const size_t tracks_before = model.tracks_by_index.size();
            const auto track = model.tracks_by_index.try_emplace(model.tracks_by_index.end(), index);
            if (model.tracks_by_index.size() != tracks_before) {
                track->second.name = placement.track_name;
                model.track_order.push_back(index);
            }
            have_last = true;
            last_index = index;
            last_clips = nullptr;
        }
        const RegionRecord& region = placement.region;
        if (region.index == kNoRegion) continue;  // a track without a placement
        if (region.length <= 0 || region.file_name.empty()) {
            // The placement names a clip with no length or no audio file: it cannot be played.
            ++run.stats.placements_lost;
            continue;
        }

        if (!last_clips) {
            last_clips = &model.clips_by_track.try_emplace(model.clips_by_track.end(), index)->second;
            reserve_clips(*last_clips, index);
        }
        std::vector<ClipItem>& clips = *last_clips;
        // Made in its place in the list (room for all of the track's clips was reserved).
        const size_t seq = clips.size();
        ClipItem& clip = clips.emplace_back();
        clip.region_index = region.index;
        clip.placement_pos = region.start;
        clip.start = static_cast<double>(region.start);
        clip.offset_samples = static_cast<uint32_t>(region.offset);
        clip.offset = static_cast<double>(region.offset) / rate;
        clip.length = static_cast<double>(region.length) / rate;
        if (static_cast<double>(region.length) > longest) {
            const int64_t fits =
                region.file_index < longest_of_file.size() ? longest_of_file[region.file_index] : 0;
            clip.length = fits > 0 ? static_cast<double>(fits) / rate : 24.0 * 3600.0;
            ++run.stats.lengths_held;
        }
        clip.name = region.name;
        FileNames& names =
            recent_files[static_cast<size_t>(tail_hash(region.file_name) >> 58)];
        if (!names.file || *names.file != region.file_name) {
            names.file = &region.file_name;
            names.base = path_basename(region.file_name);
            names.key = name_match_key(names.base);
        }
        clip.file_name = names.base;
        clip.file_key = names.key;
        clip.muted = region.placement_flag;
        clip.whole_file = region.offset <= 63 && !ends_with_dash_digits(clip.name);
        clip.placement_seq = static_cast<int64_t>(seq);
        if (syncs_agree && region.index < sync_offsets.size() && sync_offsets[region.index] != 0)
            clip.sync_offset = static_cast<double>(sync_offsets[region.index]) / rate;
    }
    set_aside_placements_for_closing_notes(notes_rate, placements, placements.size(), for_notes);
    placements.swap(for_notes);
    std::sort(model.track_order.begin(), model.track_order.end());
}

}  // namespace


double trim_gain_db_from_word(int32_t word, bool& below_range) {
    below_range = false;
    if (word > 2147483645) return 6.0;
    static const double points[6][2] = {{-161638556.0, -12.0}, {463923640.0, -6.0},
                                        {778803940.0, -3.0},   {1093684240.0, 0.0},
                                        {1635278356.0, 3.0},   {2147483646.0, 6.0}};
    const double v = static_cast<double>(word);
    size_t upper = 1;
    if (v < points[0][0]) {
        below_range = true;
    } else {
        while (upper < 5 && v > points[upper][0]) ++upper;
    }
    const double x0 = points[upper - 1][0], y0 = points[upper - 1][1];
    const double x1 = points[upper][0], y1 = points[upper][1];
    return y0 + (v - x0) * (y1 - y0) / (x1 - x0);
}

namespace {

// The Trim's gain, polarity and channel facts for the strip it is bound to.
void read_trim(RunStats& stats, const uint8_t* bytes, uint64_t length, PluginRecord& insert,
               const std::string& strip, TrimInverts& inverts) {
    std::vector<uint32_t> gains;
    read_trim_state(bytes, length, insert.block_offset, insert.state_end, gains);
    if (!gains.empty()) {
        bool below = false;
        insert.trim_gain_db = trim_gain_db_from_word(static_cast<int32_t>(gains[0]), below);
        insert.trim_gain_read = true;
        if (below) ++stats.trims_below_12db;
        if (std::any_of(gains.begin(), gains.end(), [&](uint32_t g) { return g != gains[0]; }))
            ++stats.trims_unlinked_gain;
    }
    const bool polarity_on = is_trim_plugin(bytes, length, insert.block_offset, insert.state_end);
    if (insert.bypassed || insert.inactive) {
        if (polarity_on) ++stats.trim_polarity_bypassed;
        return;
    }
    ++stats.trim_instances;
    std::vector<uint32_t> flags;
    read_trim_state_b(bytes, length, insert.block_offset, insert.state_end, flags);
    if (flags.size() <= 1) {
        if (polarity_on) ++inverts.single[strip];
        return;
    }
    if (flags[0]) ++inverts.left[strip];
    if (flags[1]) ++inverts.right[strip];
    for (size_t k = 2; k < flags.size(); ++k) {
        if (flags[k] != flags[0]) {
            ++stats.trim_polarity_one_side;
            break;
        }
    }
}

std::string cut_to(std::string text, size_t bytes) {
    if (text.size() > bytes) text.resize(bytes);
    return text;
}

}  // namespace

void bind_inserts_to_strips(Run& run, const uint8_t* bytes, uint64_t length, SessionModel& model) {
    RunStats& stats = run.stats;
    const FaderStrips fader_strips(model.strips);
    for (PluginRecord& insert : model.inserts) {
        // The first strip whose fader lies inside the insert's parent block.
        const MixerStripRecord* strip =
            fader_strips.first_fader_between(insert.parent_offset, insert.parent_end);
        if (strip) {
            model.inserts_by_strip[strip->name].push_back(&insert);
            stats.track_plugins[strip->name].push_back(insert.code);
            if (insert.code.compare(0, 8, "DigiTrim") == 0)
                read_trim(run.stats, bytes, length, insert, strip->name, model.trim_inverts);
        }
        if (insert.first_content_byte > 1) {
            const CatalogRecord* row = find_catalog_record(run, plugin_key(insert));
            const std::string name = row && row->display_name ? row->display_name : insert.code;
            char text[512];
            std::snprintf(text, sizeof text, "%s on %s (%d channels)", name.c_str(),
                          strip ? strip->name.c_str() : "(unmatched strip)",
                          static_cast<int>(insert.first_content_byte));
            stats.multimono_names.push_back(cut_to(text, 191));
        }
    }
}

void find_pair_sides(const std::vector<ChannelRecord>& channels,
                     const std::vector<IndexListEntry>& index_lists,
                     const std::vector<MixerStripRecord>& strips, std::map<std::string, int>& out) {
    for (const ChannelRecord& ch : channels) {
        const size_t split = ch.output_bus.find(" / ");
        if (split == std::string::npos) continue;
        const std::string head = ch.output_bus.substr(0, split + 3);
        const std::string tail = ch.output_bus.substr(split + 3);
        bool have_number = false;
        uint64_t number = 0;
        for (const IndexListEntry& e : index_lists) {
            if (e.name == ch.output_bus && e.indexes.size() == 1) {
                number = e.indexes[0];
                have_number = true;
                break;
            }
        }
        if (!have_number) {
            if (tail.empty() || tail.size() > 9 ||
                !std::all_of(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            number = std::strtoull(tail.c_str(), nullptr, 10);
        }
        int side = 0;
        for (const IndexListEntry& e : index_lists) {
            if (e.indexes.size() != 2 || e.name.compare(0, head.size(), head) != 0) continue;
            if (e.indexes[0] == number) {
                side = -1;
                break;
            }
            if (e.indexes[1] == number) {
                side = 1;
                break;
            }
        }
        if (side == 0) continue;
        std::string owner = ch.name;
        for (const MixerStripRecord& s : strips) {
            if (s.fader_position > ch.start && s.fader_position < ch.end) {
                owner = s.name;
                break;
            }
        }
        out[owner] = side;
    }
}

namespace {

// --dump-cc: the controller data of every note list, counted by kind.
void dump_controller_chunks(const std::vector<MidiControllerChunk>& chunks) {
    int streams = 0, events = 0;
    for (size_t k = 0; k < chunks.size(); ++k) {
        const MidiControllerChunk& chunk = chunks[k];
        say("chunk %-3d notes %-5u origin %llu\n", static_cast<int>(k), chunk.note_count,
            static_cast<unsigned long long>(chunk.origin));
        std::map<uint32_t, int> counts;  // type byte, and the controller number in the low byte
        for (const MidiControllerEvent& e : chunk.controllers) {
            const uint32_t key = e.kind == 2 ? (2u << 8) | e.controller : static_cast<uint32_t>(e.kind) << 8;
            ++counts[key];
        }
        for (const auto& c : counts) {
            const uint32_t type = c.first >> 8;
            char label[32];
            if (type == 1)
                std::snprintf(label, sizeof label, "pitch bend");
            else if (type == 4)
                std::snprintf(label, sizeof label, "aftertouch");
            else
                std::snprintf(label, sizeof label, "CC %03u", c.first & 0xFF);
            say("    %-16s count %d\n", label, c.second);
        }
        if (!chunk.controllers.empty() || !chunk.sysex.empty()) ++streams;
        events += static_cast<int>(chunk.controllers.size() + chunk.sysex.size());
    }
    say("%d chunks, %d streams with data, %d events\n", static_cast<int>(chunks.size()), streams,
        events);
}

// PTX_DUMP_LANES: the volume, mute and pan points of every strip that has some.
void dump_lanes(const std::vector<MixerStripRecord>& strips) {
    for (const MixerStripRecord& s : strips) {
        if (s.volume_lane.points.empty() && s.mute_lane.points.empty() && s.pan_lane.points.empty())
            continue;
        std::fprintf(stderr, "LANES %s | fader %.1f dB | vol %d pt init %.0f | mute %d pt | pan %d pt\n",
                     s.name.c_str(), s.gain_db, static_cast<int>(s.volume_lane.points.size()),
                     s.volume_lane.initial, static_cast<int>(s.mute_lane.points.size()),
                     static_cast<int>(s.pan_lane.points.size()));
        for (const LanePoint& p : s.volume_lane.points)
            std::fprintf(stderr, "LANES   vol %14.0f %8.0f\n", p.position, p.value);
    }
}

// Mixer strips with their automation, inserts, plug-in tables and caches, strip binding, the
// colour records, the strip-name index, pair sides and the strips of an unrecognised width.
void read_mixer_and_inserts(Run& run, const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                            const ConvertOptions& options, SessionModel& model) {
    RunStats& stats = run.stats;

    read_mixer_strips(bytes, length, memo, model.track_names, model.bus_names, model.strips);
    read_automation_lanes(bytes, length, memo, model.strips);
    read_mixer_values(bytes, length, memo, model.mixer_values);
    if (std::getenv("PTX_DUMP_LANES")) dump_lanes(model.strips);

    read_plugin_inserts(bytes, length, memo, model.channels);
    decode_insert_states(bytes, length, memo, model.inserts);
    read_value_block(bytes, length, memo, run.plugins.plugin_id_names);

    load_plugin_tables(run, options.program_path, options.param_files);
    load_plugin_cache_step(run, options.vstini_path, options.session_path, options.program_path,
                           options.dump_cache, model.inserts, bytes, length);

    // The inserts stay where they are from here on: the strip table points into them.
    bind_inserts_to_strips(run, bytes, length, model);

    read_reading_list(bytes, length, memo, model.strips, model.reading_list);
    std::vector<std::pair<std::string, int32_t>> colours;
    run.stats.track_color_off_palette += read_records_2104(bytes, length, memo, colours);
    for (const auto& c : colours) model.mixer.track_colour_records.emplace(c.first, c.second);

    for (size_t k = 0; k < model.strips.size(); ++k) model.strip_index[model.strips[k].name] = k;

    std::vector<IndexListEntry> index_lists;
    read_block_list(bytes, length, memo, index_lists);
    find_pair_sides(model.channels, index_lists, model.strips, model.pair_sides);

    // A VCA master has a fader but no pan, and its lanes are not read: its width is not a
    // question, so it is never listed as a strip of unrecognised width.
    std::vector<StripListEntry> scratch;
    const std::vector<StripListEntry>& rows = track_list_strips(bytes, length, memo, scratch);
    std::set<std::string> vca_masters;
    for (const StripListEntry& row : rows)
        if (row.kind == kStripVca) vca_masters.insert(row.list_name.empty() ? row.name : row.list_name);
    for (const MixerStripRecord& s : model.strips) {
        if (!s.fader_found || model.pair_sides.count(s.name) || vca_masters.count(s.name)) continue;
        // Mono and stereo strips, with or without a trim lane (3: a mono strip saved without
        // one), and the master's two.
        if (s.lane_count >= 2 && s.lane_count <= 5) continue;
        char text[256];
        std::snprintf(text, sizeof text, "%s (%d control slots)", s.name.c_str(), s.lane_count);
        stats.strips_read_as_mono.push_back(cut_to(text, 159));
        model.unrecognised_width_strips.insert(s.name);
    }
}

}  // namespace

bool read_session_tracks(Run& run, const PTFFormat& ptf, SessionMemo* memo,
                         const ConvertOptions& options,
                         ByteScansAhead& scans, SessionModel& model) {
    const uint8_t* bytes = ptf.bytes();
    const uint64_t length = ptf.length();

    run.session_tempo = read_session_tempo(bytes, length, memo, options.tempo_bpm, run.tempo_map);

    model.track_names =
        choose_track_name_table(bytes, length, memo, model.regions, run.stats.strip_row_name_hits);
    run.stats.strip_names = model.track_names;
    // From here to the end of the run the tracks' records (their strips, inserts, clips and
    // output rows) take some 2 KiB of the heap a track, most of it kept to the end: a session
    // of thousands of tracks has them on large pages.
    constexpr size_t kHeapBytesPerTrack = 2048;
    ready_large_pages_for_records(model.track_names.size() * kHeapBytesPerTrack);

    collect_midi_chunks(bytes, length, memo, model.midi_chunks);
    if (options.dump_cc) dump_controller_chunks(model.midi_chunks);

    std::vector<std::string> buses = std::move(scans.results().bus_names);
    for (auto& bus : buses)
        if (std::find(model.track_names.begin(), model.track_names.end(), bus) ==
            model.track_names.end())
            model.bus_names.push_back(std::move(bus));

    if (options.list_only) {
        print_track_listing(run, model);
        return false;
    }

    read_mixer_and_inserts(run, bytes, length, memo, options, model);
    build_first_tracks(run, bytes, length, memo, run.session_rate, model);
    return true;
}
