/*
 * Each clip that holds a placement is paired with a loop record of the same region and position;
 * the record then yields extra copies, a length kept for later, or a noted reason. Lengths pass
 * through work.loop_length_tags, which write_out_loops fills and apply_loop_lengths reads, so the
 * first must run before the second. The second finds its clip again by track, region index and
 * placement position, so these must not change in between. Totals and the text of unwritten loops
 * gather in RunStats.
 */
#include "phases/clip_loops.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "model/run.h"
#include "phases/clip_overlaps.h"
#include "phases/clips_work.h"

namespace {

// Text of one not-written loop line, at most 159 bytes.
void note_loop_not_written(RunStats& stats, const std::string& track, const ClipItem& clip,
                           const std::string& tail) {
    char line[160];
    std::snprintf(line, sizeof line, "\n      %s: \"%s\"%s", track.c_str(), clip.name.c_str(),
                  tail.c_str());
    stats.loops_not_written_list += line;
    ++stats.loops_not_written;
}

}  // namespace

// Step 20: loops written out, or named as not written, from the placements' loop records.
void write_out_loops(RunStats& stats, std::vector<PlacementTag> tags, ClipsWork& work,
                     SessionModel& model) {
    // Several records can share a key; a multimap keeps equal keys in insertion order, so they are
    // handed out in the order of `tags`.
    std::multimap<uint64_t, size_t> by_key;
    for (size_t i = 0; i < tags.size(); ++i) by_key.insert({tags[i].key, i});
    std::vector<char> used(tags.size(), 0);

    for (auto& [track, clips] : model.clips_by_track) {
        // Copies wait in their own list, since adding to `clips` here would invalidate the running
        // loop. It also keeps a copy from claiming a record of its own.
        std::vector<ClipItem> copies;
        for (const auto& clip : clips) {
            if (clip.placement_pos < 0) continue;
            // Position in the high 32 bits, region in the low 16: region 3 at sample 48000 gives
            // 0x0000BB8000000003.
            const uint64_t key = (static_cast<uint64_t>(clip.region_index) & 0xFFFF) |
                                 ((static_cast<uint64_t>(clip.placement_pos) & 0xFFFFFFFFULL) << 32);
            // The list's size stands for "no record found".
            size_t tag_index = tags.size();
            for (auto it = by_key.lower_bound(key); it != by_key.end() && it->first == key; ++it) {
                if (!used[it->second]) {
                    tag_index = it->second;
                    break;
                }
            }
            if (tag_index == tags.size()) continue;
            used[tag_index] = 1;
            const PlacementTag& tag = tags[tag_index];
            std::string reason;
            if (!tag.long_form) {
                reason = "a loop record of an unknown shape";
            } else if (tag.first == 1) {
                // The third value is in samples: 96000 at a rate of 48000 is kept as 2 s.
                work.loop_length_tags.push_back({track, clip.region_index, clip.placement_pos,
                                                 static_cast<double>(tag.third) / work.rate});
            } else if (tag.first == 2) {
                if (tag.enclosing_type != 0x1050) {
                    // Unsigned subtraction tests both ends at once: 0 and 1 wrap to huge values, 2
                    // to 10000 pass, and 10001 gives 9999 and fails.
                    reason = "not an audio clip";
                } else if (tag.second - 2u > 9998u) {
                    // The limit counts copies, not passes, over the whole run. With 99990 written,
                    // a loop of 11 still fits (100000) and one of 12 does not; a smaller loop
                    // later may still be written.
                    reason = "an unreadable loop count";
                } else if (stats.loop_copies_written + (tag.second - 1) > kMaxLoopCopiesPerRun) {
                    // On failure the call fills `reason`, so the counters below stay untouched and
                    // the loop is named further down.
                    reason = "more loop copies than one conversion writes";
                } else if (write_out_loop(copies, clip, tag.second, work.rate, reason)) {
                    stats.loop_copies_written += tag.second - 1;
                    ++stats.loops_written;
                    stats.loop_passes += static_cast<int>(tag.second);
                    if (clip.fade_in_len > 0 || clip.fade_out_len > 0) ++stats.loops_with_fades;
                }
            } else {
                reason = tag.enclosing_type == 0x1050 ? "an unknown loop mode" : "not an audio clip";
            }
            if (!reason.empty()) {
                char tail[96];
                std::snprintf(tail, sizeof tail, " at %.2f s (%s)", clip.start, reason.c_str());
                note_loop_not_written(stats, track_name_of(model, track), clip, tail);
            }
        }
        if (!copies.empty()) {
            for (auto& c : copies) clips.push_back(std::move(c));
            sort_clips_by_start(clips);
        }
    }
    // Records that no clip claimed: audio ones are passed over, the others are listed with the
    // position from the key's high half.
    for (size_t i = 0; i < tags.size(); ++i) {
        if (used[i] || tags[i].enclosing_type == 0x1050) continue;
        char line[96];
        std::snprintf(line, sizeof line, "\n      a %s placement at sample %u (not an audio clip)",
                      tags[i].enclosing_type == 0x1056 ? "MIDI" : "non-audio",
                      static_cast<unsigned>(tags[i].key >> 32));
        stats.loops_not_written_list += line;
        ++stats.loops_not_written;
    }
}

// Step 22: loops by length cut their clip to the loop's length.
void apply_loop_lengths(RunStats& stats, const ClipsWork& work, SessionModel& model) {
    for (const auto& tag : work.loop_length_tags) {
        auto found = model.clips_by_track.find(tag.track);
        if (found == model.clips_by_track.end()) continue;
        ClipItem* clip = nullptr;
        for (auto& c : found->second) {
            if (c.region_index == tag.region_index && c.placement_pos == tag.placement_pos) {
                clip = &c;
                break;
            }
        }
        if (!clip) continue;
        const double l = tag.seconds;
        // A 6 s clip with a 4 s loop is cut to 4 s; a 4 s clip with a 6 s loop is only noted, as
        // nothing here lengthens a clip. Within 1 ms nothing happens.
        if (l > 0.001 && clip->length - 0.001 > l) {
            trim_clip_tail(*clip, l);
            clip->whole_file = 0;
            ++stats.loops_by_length;
        } else if (std::fabs(l - clip->length) > 0.001) {
            char tail[120];
            std::snprintf(tail, sizeof tail, " at %.2f s: Pro Tools' loop is %.2f s long, written %.2f s",
                          clip->start, l, clip->length);
            note_loop_not_written(stats, track_name_of(model, tag.track), *clip, tail);
        }
    }
}

// The clip itself is the first pass and is not appended. On false, `copies` is unchanged.
bool write_out_loop(std::vector<ClipItem>& copies, const ClipItem& clip, uint32_t count,
                    double rate, std::string& reason) {
    if (count < 2 || count > 10000) {
        reason = "an unreadable loop count";
        return false;
    }
    if (clip.play_rate == 1.0 && clip.crossfades_out == 0 && clip.ara_set < 0 &&
        clip.length > 0.001) {
        // Rounded to whole samples once, then multiplied: 1.5 s at 44100 gives 66150, so the
        // second copy lies 3 s and 132300 samples after the clip.
        const int64_t step = static_cast<int64_t>(std::trunc(clip.length * rate + 0.5));
        for (uint32_t k = 1; k < count; ++k) {
            ClipItem copy = clip;
            copy.start = clip.start + k * clip.length;
            copy.placement_pos = clip.placement_pos + static_cast<int64_t>(k) * step;
            copies.push_back(std::move(copy));
        }
        return true;
    }
    reason = clip.ara_set >= 0 ? "Melodyne on a looped clip" : "stretched or crossfaded";
    return false;
}
