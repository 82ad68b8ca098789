#include "writer/item_colour.h"

#include <cstdio>
#include <cstring>

#include "model/clip_item.h"
#include "model/run.h"
#include "model/session_model.h"
#include "model/track_record.h"
#include "phases/track_records.h"
#include "platform/platform.h"
#include "util/colours.h"

namespace {

template <class Map>
const typename Map::mapped_type* find_either(const Map& map, const std::string& first,
                                             const std::string& second) {
    auto found = map.find(first);
    if (found == map.end()) found = map.find(second);
    return found == map.end() ? nullptr : &found->second;
}

// The colour index counted most often for the file among the track's clips; the lowest index
// wins among equal counts. -2 when no clip of the file has one.
int32_t most_counted_index(const ItemColourTrack& track, const std::string& file_name) {
    const auto file = track.counts.find(file_name);
    if (file == track.counts.end()) return -2;
    int32_t best = -2;
    int best_count = 0;
    for (const auto& [index, count] : file->second) {
        if (count > best_count) {
            best = index;
            best_count = count;
        }
    }
    return best;
}

// The tint Pro Tools draws over a clip without a colour on a track of palette index `index`
// (the light tint, or its dark-theme shade), counted; 0 when the tint is not known.
uint32_t coding_tint_word(Run& run, int32_t index) {
    RunStats& stats = run.stats;
    if (index < 51 || index > 94) {
        ++stats.clips_left_track_color;
        return 0;
    }
    const uint32_t tint = coding_tint(index);
    if (tint == 0) {
        ++stats.clips_row_unmeasured;
        return 0;
    }
    ++stats.clips_tinted;
    const uint32_t colour =
        run.dark_colours ? untint(theme_color_swap(tint, stats.dark_measured, stats.dark_derived))
                         : tint;
    return colour | kColorFlag;
}

// The colour of a clip with no colour index of its own under the session's clip colour coding.
uint32_t coding_colour(Run& run, const ClipItem& clip, const ItemColourTrack& track) {
    RunStats& stats = run.stats;
    const MixerTables& mixer = track.mixer ? *track.mixer : mixer_tables_of(nullptr);
    switch (mixer.clip_color_coding) {
        case 6: {
            // By marker: the colour of the marker in effect at the clip's start.
            if (!run.session_has_dark_theme || stats.marker_colour_unknown) return 0;
            const ClipColor colour = clip_color(marker_colour_at(run.stats, clip.start), run.dark_colours,
                                                stats.dark_measured, stats.dark_derived);
            if (colour.rule == 0 || colour.rule == 9 || colour.word == 0) return 0;
            ++stats.clips_tinted;
            return colour.word;
        }
        case 5: {
            // By track colour: the tint of the track's own colour.
            const int32_t* index =
                find_either(mixer.track_colour_records, track.name, track.strip_name);
            if (!index) index = find_either(mixer.track_colour_index, track.name, track.strip_name);
            return coding_tint_word(run, index ? *index : -1);
        }
        case 1:
        case 2: {
            // By track or by MIDI device: the tint of the row the track sits in, unless the
            // track was coloured by hand.
            if (!find_either(mixer.track_colour_records, track.name, track.strip_name)) {
                const ViewState* view = view_state_ptr(mixer, track.name, track.strip_name);
                const uint32_t row = view ? view->display_position : 0;
                if (row > 0) return coding_tint_word(run, view_colour_rows[(row - 1) & 15]);
            }
            ++stats.clips_left_track_color;
            return 0;
        }
        default:
            return 0;
    }
}

}  // namespace

int32_t marker_colour_at(RunStats& stats, double position) {
    const auto& points = stats.marker_colour_points;
    // Among markers at one position the last one listed wins.
    double best_position = -1e18;
    bool found = false;
    int32_t colour = 35;
    for (const auto& [at, code] : points) {
        if (!(at > -1e18) || at > position + 0.000001) continue;
        if (!found || at >= best_position) {
            best_position = at;
            colour = code;
            found = true;
        }
    }
    return colour;
}

ItemColourTrack item_colour_track(const TrackRecord& track, const MixerTables* mixer,
                                  bool dump_clip_colours) {
    ItemColourTrack facts;
    facts.mixer = mixer;
    facts.name = track.name;
    facts.strip_name = track.strip_name;
    facts.strip_only = track.strip_only;
    auto count = [&facts](const std::vector<ClipItem>& clips) {
        for (const ClipItem& clip : clips)
            if (clip.color_index != -2) ++facts.counts[clip.file_name][clip.color_index];
    };
    // Only a clip on an alternate playlist borrows a colour from the counts: a track without
    // playlists needs none.
    if (!track.playlists.empty()) {
        count(track.items);
        for (const Playlist& lane : track.playlists) count(lane.clips);
    }
    facts.dump_clip_colours = dump_clip_colours ? 1 : 0;
    return facts;
}

bool clip_colour_dump_wanted() { return environment_has("PTX_DUMP_CLIPCOL"); }

namespace {

// The colour word of palette index `index` looked up as `colour`, counted; `listed`: the index
// is already among the indexes the run's statistics list.
uint32_t counted_index_colour(RunStats& stats, int32_t index, const ClipColor& colour, bool listed) {
    if (colour.rule == 9) {
        // Pro Tools picks this clip's colour itself; REAPER draws it in the track colour.
        ++stats.clips_auto_color;
        if (!listed) stats.auto_color_indexes.insert(index);
        return 0;
    }
    if (colour.rule == 0 || colour.word == 0) return 0;
    ++stats.clips_colored;
    if (!listed) stats.palette_indexes_used.insert(index);
    if (colour.rule == 2) ++stats.clips_lower_rows;
    if (colour.rule == 3) ++stats.clips_off_grid;
    return colour.word;
}

}  // namespace

uint32_t audio_item_colour(Run& run, const ClipItem& clip, int lane, const ItemColourTrack* track) {
    RunStats& stats = run.stats;
    int32_t index = clip.color_index;
    if (index == -2 && lane > 0 && track && !track->strip_only) {
        // A clip on an alternate playlist shows the colour of the other clips of its recording.
        index = most_counted_index(*track, clip.file_name);
        if (index != -2) ++stats.alt_clips_colored;
    }
    if (index != -2) {
        const ClipColor colour =
            clip_color(index, run.dark_colours, stats.dark_measured, stats.dark_derived);
        return counted_index_colour(stats, index, colour, false);
    }
    if (!track || track->strip_only) return 0;
    return coding_colour(run, clip, *track);
}

char* put_audio_item_colour(Run& run, char* at, const ClipItem& clip, int lane,
                            const ItemColourTrack* track) {
    ItemColourLine last;
    return put_audio_item_colour(run, at, clip, lane, track, last);
}

char* put_audio_item_colour(Run& run, char* at, const ClipItem& clip, int lane,
                            const ItemColourTrack* track, ItemColourLine& last) {
    const bool dump = track && track->dump_clip_colours >= 0 ? track->dump_clip_colours == 1
                                                             : environment_has("PTX_DUMP_CLIPCOL");
    if (dump)
        std::fprintf(stderr, "CLIPCOL %d | %s | %s\n", static_cast<int>(clip.color_index),
                     track ? track->name.c_str() : "", clip.name.c_str());
    uint32_t word;
    if (clip.color_index != -2 && !run.dark_colours) {
        // The clip's own index on the light palette: a lookup that counts nothing, made once
        // for the clips of one index in a row.
        const bool same = clip.color_index == last.own_index;
        if (!same) {
            const ClipColor colour = clip_color(clip.color_index, false, run.stats.dark_measured,
                                                run.stats.dark_derived);
            last.own_index = clip.color_index;
            last.own_word = colour.word;
            last.own_rule = colour.rule;
        }
        ClipColor colour;
        colour.word = last.own_word;
        colour.rule = last.own_rule;
        word = counted_index_colour(run.stats, clip.color_index, colour, same);
    } else {
        word = audio_item_colour(run, clip, lane, track);
    }
    if (word == 0) return at;
    if (run.settings.no_clip_colors) {
        ++run.stats.clip_colors_suppressed;
        return at;
    }
    if (last.size == 0 || last.word != word) {
        last.word = word;
        last.size = static_cast<uint8_t>(put_item_color_line(last.text, word) - last.text);
    }
    // The whole kept buffer goes over in one fixed copy (`at` has room for 32 characters);
    // what lies past the line is written over by whatever follows it.
    static_assert(sizeof last.text == 32, "the room put_audio_item_colour is given");
    std::memcpy(at, last.text, sizeof last.text);
    return at + last.size;
}

void append_audio_item_colour(Run& run, std::string& text, const ClipItem& clip, int lane,
                              const ItemColourTrack* track) {
    char line[32];
    text.append(line, static_cast<size_t>(put_audio_item_colour(run, line, clip, lane, track) - line));
}
