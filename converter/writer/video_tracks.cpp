/*
 * Turns the video placements read from the session bytes into REAPER track blocks, one per video
 * track name, each with its items. write_video_tracks reads the frame rate, files, placements and
 * recorded paths once, then for each track picks out its own placements and clip entries.
 * place_video_items converts those from frames to seconds, and the helpers choose each item's file
 * path and colour. The track index k ties together the names, the clip files, the video files and
 * the placements' file_index, so these lists must keep the same order.
 */
#include "writer/video_tracks.h"

#include <algorithm>
#include <map>

#include "model/run.h"
#include "model/session_model.h"
#include "phases/track_records.h"
#include "readers/session_values.h"
#include "readers/timecode.h"
#include "util/colours.h"
#include "util/ids.h"
#include "util/quoting.h"
#include "writer/item_colour.h"

namespace {

// True when the text ends in a space followed by one or more digits; `stem` then holds the
// text without them.
bool ends_with_space_digits(const std::string& text, std::string& stem) {
    // Walks back over the trailing digits, then requires a space before them: "Clip 12" gives the
    // stem "Clip", while "Clip12" and a bare "12" are refused and leave the stem untouched.
    size_t i = text.size();
    while (i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9') --i;
    if (i == text.size() || i == 0 || text[i - 1] != ' ') return false;
    stem = text.substr(0, i - 1);
    return true;
}

// The session's colour index of a video track (counted), or -2 for none.
int32_t video_track_colour(Run& run, const MixerTables& mixer, const std::string& name) {
    if (run.settings.no_track_colors) return -2;
    // A colour record for the name wins over the scheme's index, and each source has its own
    // counter, so a track is counted in one of them at most.
    const auto record = mixer.track_colour_records.find(name);
    if (record != mixer.track_colour_records.end()) {
        ++run.stats.tracks_colored;
        return record->second;
    }
    const auto scheme = mixer.track_colour_index.find(name);
    if (scheme != mixer.track_colour_index.end()) {
        ++run.stats.tracks_scheme_colored;
        return scheme->second;
    }
    return -2;
}

// The COLOR line of one video item, by the placement's own colour index or else by the
// session's clip colour coding.
void write_video_item_colour(Run& run, const MixerTables& mixer, std::FILE* out, int32_t ci,
                             int32_t track_colour, double position) {
    RunStats& stats = run.stats;
    const bool dark = run.dark_colours;
    // An index of its own settles the colour here: the session's clip colour coding is not
    // consulted afterwards, even when no line is written.
    if (ci != -2) {
        int32_t rule = 0;
        uint32_t word = pt_color_alt(ci, &rule);
        // In dark mode an index from 1 to 95 takes its colour from the palette; a palette result
        // of 0 keeps the word from pt_color_alt. Setting rule to 1 matters because a rule of 9
        // would end the function without a COLOR line.
        if (dark && ci >= 1 && ci <= 95) {
            const uint32_t tinted = palette_color(ci, stats.dark_measured, stats.dark_derived);
            if (tinted != 0) {
                word = untint(tinted) | kColorFlag;
                rule = 1;
            }
        }
        if (rule == 9) return;
        write_item_color(out, word, run.settings.no_clip_colors, stats.clip_colors_suppressed);
        ++stats.video_clips_colored;
        return;
    }
    if (run.settings.no_track_colors) return;
    uint32_t word = 0;
    // A coding that yields no colour leaves word at 0, and then no COLOR line is written. Codings
    // 1, 2 and 6 give a colour in dark mode only; coding 5 works in both modes but needs a track
    // colour from 51 to 94.
    const int32_t coding = mixer.clip_color_coding;
    if ((coding == 1 || coding == 2) && dark) {
        word = untint(kVideoClipDarkTint) | kColorFlag;
        ++stats.dark_measured;
    } else if (coding == 6 && run.session_has_dark_theme && dark && !stats.marker_colour_unknown) {
        // The marker lookup gets the item's position in seconds, not in frames.
        const int index = marker_colour_at(run.stats, position);
        if (index >= 1 && index <= 95) {
            const uint32_t tinted = palette_color(index, stats.dark_measured, stats.dark_derived);
            if (tinted != 0) word = untint(tinted) | kColorFlag;
        }
    } else if (coding == 5 && track_colour >= 51 && track_colour <= 94) {
        const uint32_t tint = coding_tint(track_colour);
        if (tint != 0) {
            const uint32_t colour =
                dark ? untint(theme_color_swap(tint, stats.dark_measured, stats.dark_derived)) : tint;
            word = colour | kColorFlag;
        }
    }
    if (word == 0) return;
    write_item_color(out, word, run.settings.no_clip_colors, stats.clip_colors_suppressed);
    ++stats.video_clips_scheme;
}

// The path of a video file: the media lookup, the project folder's "Video Files" and the
// project folder itself, then the full path the session recorded; the bare name when none
// of them can be opened.
std::string video_file_path(Run& run, const std::string& file, const std::map<std::string, std::string>& recorded) {
    std::string path = find_media_file(run.media, file);
    if (!file_exists(path) && !run.media.media_root.empty()) {
        for (const std::string& candidate :
             {run.media.media_root + "/Video Files/" + file, run.media.media_root + "/" + file}) {
            if (file_exists(candidate)) {
                path = candidate;
                break;
            }
        }
        // The recorded path is the last resort, tried after both places in the media folder; only
        // a file found this way counts as found outside.
        if (!file_exists(path)) {
            const auto found = recorded.find(file);
            if (found != recorded.end() && file_exists(found->second)) {
                path = found->second;
                ++run.stats.video_found_outside;
            }
        }
    }
    // A missing file does not drop the item: it is counted, and the bare name goes into the item's
    // FILE line.
    if (!file_exists(path)) {
        ++run.stats.video_missing;
        return file;
    }
    return path;
}

}  // namespace

double video_frames_per_second(int32_t rate_code, double stored_rate) {
    // Every path returns a rate above 0, so place_video_items can divide by it.
    if (stored_rate > 0) return stored_rate;
    if (rate_code == 2) return 25.0;
    if (rate_code == 3 || rate_code == 5 || rate_code == 7 || rate_code == 8) return 30.0;
    return 24.0;
}

std::vector<VideoItemPlace> place_video_items(std::vector<VideoPlacement> placements,
                                              const std::vector<ClipEntry>& entries, double fps,
                                              const std::string& file_name, double latest_end) {
    std::vector<VideoItemPlace> items;
    if (placements.empty() || !(fps > 0)) return items;
    // The placements are a copy, so the caller's order is unaffected. The sort is stable and one
    // item comes out per placement, which lets write_video_tracks pair item j with its own
    // placement j after the same sort.
    std::stable_sort(placements.begin(), placements.end(),
                     [](const VideoPlacement& a, const VideoPlacement& b) {
                         return a.position < b.position;
                     });
    const double first = placements.front().position;
    const double l0 = entries.empty() ? 0.0 : entries.front().length;
    for (size_t j = 0; j < placements.size(); ++j) {
        const VideoPlacement& placement = placements[j];
        const double p = placement.position;
        const size_t v = placement.stored_value;
        VideoItemPlace item;
        item.position = p / fps;
        // An index past the entries, or an entry without a length, falls through to the estimate
        // below.
        if (v < entries.size() && entries[v].length > 0) {
            item.length = entries[v].length / fps;
            item.offset = entries[v].offset / fps;
        } else {
            // Without a usable entry the track is taken as one continuous video starting at the
            // first placement. At 25 fps with the first placement at frame 100, one at frame 350
            // gets the offset 250 / 25 = 10 seconds.
            item.offset = (p - first) / fps;
            double next = -1;
            for (size_t k = j + 1; k < placements.size(); ++k) {
                // Placements at the same position are passed over, since taking one as the next
                // would give a length of 0.
                if (placements[k].position > p) {
                    next = placements[k].position;
                    break;
                }
            }
            // What is left of the first entry after this placement's offset, in frames. With l0 =
            // 1000, first = 100 and p = 350 it is 750, which at 25 fps gives a last item of 30
            // seconds; with no entries l0 is 0 and rest cannot be positive.
            const double rest = l0 - (p - first);
            if (next >= 0)
                item.length = (next - p) / fps;
            else if (j + 1 == placements.size() && rest > 0)
                item.length = rest / fps;
            else
                item.length = std::max(60.0, latest_end - item.position);
        }
        // The name is chosen apart from the length, so an entry with no usable length can still
        // name the item.
        item.name = v < entries.size() && !entries[v].name.empty() ? entries[v].name : file_name;
        items.push_back(item);
    }
    return items;
}

double latest_clip_end(const SessionModel& model) {
    double latest = 0;
    // The result is compared with item positions in seconds, so clip starts and lengths must be in
    // seconds too.
    auto take = [&latest](const ClipItem& clip) { latest = std::max(latest, clip.start + clip.length); };
    for (const TrackRecord& track : model.output_tracks) {
        for (const ClipItem& clip : track.items) take(clip);
        for (const Playlist& lane : track.playlists)
            for (const ClipItem& clip : lane.clips) take(clip);
    }
    return latest;
}

void write_video_tracks(Run& run, std::FILE* out, const uint8_t* bytes, uint64_t length,
                        SessionMemo* memo, const SessionModel& model,
                        ViewStatesDone& showinmix_done, int& envelope_active) {
    RunStats& stats = run.stats;
    // A copy, because the loop keeps references to these names while the calls in it are handed
    // the run and change its stats.
    const std::vector<std::string> names = stats.video_track_names;
    if (names.empty()) return;

    // The start value -1 matches none of the listed codes, so a session without a rate code ends
    // up at 24 frames per second unless a video rate is stored.
    int32_t rate_code = -1;
    read_timecode_rate(bytes, length, memo, &rate_code);
    const double stored_rate = read_video_frame_rate(bytes, length, memo);
    const double fps = video_frames_per_second(rate_code, stored_rate);
    if (stored_rate > 0) stats.video_frame_rate = stored_rate;
    stats.video_quality = read_flag_small(bytes, length, memo);

    std::vector<std::string> video_names;
    is_video_file(bytes, length, video_names);
    std::vector<VideoPlacement> placements;
    std::vector<std::string> clip_files;
    read_writing_records(bytes, length, placements, clip_files);
    std::map<std::string, std::string> recorded_paths;
    collect_video_files(bytes, length, recorded_paths);
    const double latest_end = latest_clip_end(model);

    for (size_t k = 0; k < names.size(); ++k) {
        const std::string& n = names[k];
        const int32_t colour = video_track_colour(run, model.mixer, n);
        // Both 0 and the -2 for no colour fall back to the default track colour.
        const unsigned long peakcol = colour > 0 ? static_cast<unsigned long>(pt_color(colour))
                                                 : static_cast<unsigned long>(kDefaultTrackColor);
        // The identifier seed, 0x11170 + k or 70000 + k, is how move_video_tracks_to_top finds
        // this block again, and it also expects the line to end right after the identifier. Change
        // the seed, the indent or the line's layout in both places together.
        std::fprintf(out, "  <TRACK %s\n    NAME %s\n    PEAKCOL %lu\n    BEAT -1\n    AUTOMODE 0\n",
                     guid_from_seed(static_cast<uint32_t>(k + 0x11170)).c_str(), rpp_quote(n).c_str(),
                     peakcol);
        std::fprintf(out, "    VOLPAN 1.000000 0 -1 -1 1\n    MUTESOLO 0 0 0\n    IPHASE 0\n    ISBUS 0 0\n");
        write_showinmix(run.stats, model.mixer, showinmix_done, envelope_active, out, n, n);
        std::fprintf(out, "    FREEMODE 0\n    TRACKHEIGHT %d 0 0 0 0 0 0\n    INQ 0 0 0 0.5 100 0 0 100\n",
                     static_cast<int>(view_state_height(model.mixer, n, n)));
        // TRACKID takes a seed range of its own, starting 1000 above that of the TRACK line.
        // MAINSEND 0 0 keeps the track out of the master mix.
        std::fprintf(out, "    NCHAN 2\n    FX 1\n    TRACKID %s\n    PERF 0\n    MIDIOUT -1 -1\n    MAINSEND 0 0\n",
                     guid_from_seed(static_cast<uint32_t>(k + 0x11558)).c_str());

        std::vector<VideoPlacement> own;
        for (const VideoPlacement& p : placements)
            if (p.file_index == k) own.push_back(p);
        std::vector<ClipEntry> entries;
        if (k < clip_files.size() && !clip_files[k].empty()) {
            find_clip_entries_by_name(bytes, length, clip_files[k], entries);
            std::string stem;
            // When the full clip file name finds no entries, a trailing space and number is
            // dropped and the search repeated, so "Clip 12" is looked up again as "Clip".
            if (entries.empty() && ends_with_space_digits(clip_files[k], stem))
                find_clip_entries_by_name(bytes, length, stem, entries);
        }
        // A track without placements is still written, as an empty block: the later move needs a
        // block for each index it counts, without gaps.
        if (own.empty()) {
            std::fprintf(out, "  >\n");
            continue;
        }
        if (video_names.empty()) {
            ++stats.video_unrecognized;
            std::fprintf(out, "  >\n");
            continue;
        }
        // With fewer recognised files than tracks, the remaining tracks use the first file.
        const std::string file = k < video_names.size() ? video_names[k] : video_names[0];
        const std::string path = video_file_path(run, file, recorded_paths);

        // This must stay the same stable sort as in place_video_items, because the loop below
        // takes the lock flag and colour index from own[j] for items[j].
        std::stable_sort(own.begin(), own.end(), [](const VideoPlacement& a, const VideoPlacement& b) {
            return a.position < b.position;
        });
        const std::vector<VideoItemPlace> items = place_video_items(own, entries, fps, file, latest_end);
        for (size_t j = 0; j < items.size(); ++j) {
            const VideoItemPlace& item = items[j];
            std::fprintf(out, "    <ITEM\n      POSITION %.10f\n      SNAPOFFS 0\n      LENGTH %.10f\n",
                         item.position, item.length);
            // LOOP 0 keeps a source shorter than its item from repeating, which matters where the
            // length is only an estimate such as the 60-second minimum.
            std::fprintf(out, "      LOOP 0\n      ALLTAKES 0\n      FADEIN 1 0 0 1 0 0 0\n      FADEOUT 1 0 0 1 0 0 0\n");
            std::fprintf(out, "      MUTE 0 0\n");
            if (own[j].lock_flag) {
                std::fprintf(out, "      LOCK 1\n");
                ++stats.clips_locked;
            }
            std::fprintf(out, "      NAME %s\n      VOLPAN 1 0 1 -1\n      SOFFS %.10f\n",
                         rpp_quote(item.name).c_str(), item.offset);
            write_video_item_colour(run, model.mixer, out, own[j].colour_index, colour, item.position);
            std::fprintf(out, "      PLAYRATE 1 1 0 -1 0 0.0025\n      CHANMODE 0\n");
            std::fprintf(out, "      <SOURCE VIDEO\n        FILE %s\n      >\n    >\n",
                         rpp_quote(path, kMaxProjectPath).c_str());
            ++stats.video_items;
        }
        // This closing line, indented by two spaces, is what the move searches for as the end of
        // the block; the two early exits above write the same one.
        std::fprintf(out, "  >\n");
    }
}
