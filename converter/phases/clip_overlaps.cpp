/*
 * Clips that start together are thinned to one, and overlaps are then settled by cutting tails,
 * trimming heads or muting. The result of choose_stacked_clips tells which order the list
 * supports: true for entry order, false for start order. Each resolver makes one pass, and its
 * edits to one clip decide how the next is treated. Muted clips stay in the list; only the
 * thinning removes any.
 */
#include "phases/clip_overlaps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "model/run.h"
#include "phases/clip_envelopes.h"
#include "phases/clips_work.h"

// A single clip without an entry index sends the whole list through the thinning; an empty list
// returns true.
bool choose_stacked_clips(std::vector<ClipItem>& clips) {
    sort_clips_by_start(clips);
    bool all_entries = true;
    for (const auto& clip : clips)
        if (clip.entry_index < 0) all_entries = false;
    if (all_entries) return true;

    // Truncated, not rounded: starts of 1.2340 and 1.2349 s share a group, while 1.2351 s begins
    // another.
    auto millisecond = [](const ClipItem& c) { return static_cast<long long>(std::trunc(c.start * 1000.0)); };
    // The chosen clips are gathered at the front of the list itself: a clip is moved only to
    // a place at or before its own, whose clip was either chosen already or passed over.
    size_t chosen = 0;
    size_t i = 0;
    while (i < clips.size()) {
        const long long ms = millisecond(clips[i]);
        size_t end = i;
        while (end < clips.size() && millisecond(clips[end]) == ms) ++end;
        // The last group has nothing after it, so its gap is large enough for any real length.
        const double gap =
            end < clips.size() ? static_cast<double>(millisecond(clips[end]) - ms) / 1000.0 : 1e12;
        auto fits = [&](const ClipItem& c) { return c.length <= gap + 0.01; };
        // A fitting clip beats one that does not fit, then the longer wins, and a tie keeps the
        // earlier. With a gap of 2 s and lengths 5, 1.5 and 1.9, the pick ends on 1.9.
        size_t pick = i;
        for (size_t k = i + 1; k < end; ++k) {
            const bool pick_fits = fits(clips[pick]);
            const bool this_fits = fits(clips[k]);
            if ((!pick_fits && this_fits) ||
                (pick_fits == this_fits && clips[k].length > clips[pick].length))
                pick = k;
        }
        // The test avoids moving a clip onto itself, which could empty its strings and lists.
        if (pick != chosen) clips[chosen] = std::move(clips[pick]);
        ++chosen;
        i = end;
    }
    clips.erase(clips.begin() + static_cast<std::ptrdiff_t>(chosen), clips.end());
    sort_clips_by_start(clips);
    return false;
}

// Fade lengths are left as they are, unlike in trim_clip_tail.
void cut_clip_tail(ClipItem& clip, double n) {
    clip.length = n;
    // Fewer than two markers are left as they are: an empty list stays without room.
    if (clip.stretch_markers.size() >= 2) trim_envelope_before(clip.stretch_markers.edit(), n);
}

void trim_clip_tail(ClipItem& clip, double n) {
    cut_clip_tail(clip, n);
    clip.fade_out_len = std::min(clip.fade_out_len, n);
    clip.fade_in_len = std::min(clip.fade_in_len, n);
}

// Takes `c` timeline seconds off the front while the clip's end stays in place. Without markers
// the source offset moves by play_rate * c: 2 s at rate 0.5 moves it 1 s.
void trim_clip_head(RunStats& stats, ClipItem& clip, double c, double rate) {
    // A negative value means no source position came from the markers, so the play rate is used.
    const double s =
        clip.stretch_markers.size() >= 2 ? cut_envelope_at(clip.stretch_markers.edit(), c) : -1.0;
    const double delta = s >= 0 ? s - clip.offset : clip.play_rate * c;
    clip.offset += delta;
    const double samples = static_cast<double>(clip.offset_samples) + delta * rate;
    // Held within 32 bits before the cast, since converting a double outside that range is
    // undefined.
    clip.offset_samples = samples > 0 ? static_cast<uint32_t>(std::min(std::trunc(samples + 0.5), 4294967295.0)) : 0;
    clip.start += c;
    clip.length -= c;
    clip.fade_in_len = clip.fade_in_len > c ? clip.fade_in_len - c : 0.0;
    if (clip.sync_offset > 0) clip.sync_offset = clip.sync_offset > c ? clip.sync_offset - c : 0.0;
    clip.fade_out_len = std::min(clip.fade_out_len, clip.length);
    clip.whole_file = 0;
    ++stats.clip_heads_late;
}

void resolve_overlaps_entry_order(RunStats& stats, std::vector<ClipItem>& clips, double rate) {
    // Half a sample in seconds, so rounding noise does not count as an overlap.
    const double h = 0.5 / rate;
    // By entry index, then start.
    sort_clips_by<std::pair<int32_t, double>>(
        clips, [](const ClipItem& c) { return std::make_pair(c.entry_index, c.start); });
    // The time up to which the track is already taken.
    double frontier = -1e18;
    for (size_t i = 0; i < clips.size(); ++i) {
        ClipItem& x = clips[i];
        // With the frontier at 10 s, a clip from 8 to 12 is trimmed to 10 to 12, and one from 8 to
        // 9 is muted.
        if (frontier > x.start + h) {
            const double c = frontier - x.start;
            if (c >= x.length - h) {
                x.muted = 1;
                ++stats.clips_covered_muted;
                frontier = std::max(frontier, x.start + x.length);
                continue;
            }
            trim_clip_head(stats, x, c, rate);
        }
        const double e = x.start + x.length;
        if (i + 1 >= clips.size()) {
            frontier = e;
            continue;
        }
        // The next clip by entry, which may start before this one.
        const ClipItem& y = clips[i + 1];
        if (x.crossfades_out) {
            frontier = std::min(y.start, e);
        } else if (e > y.start + h && x.tail_kept == 0) {
            // For x from 2 to 6 and y from 4 to 8, x is cut to 2 s. Where y starts with x or
            // before it, x is muted and the frontier stays, so y is measured against the earlier
            // clips.
            const double n = y.start - x.start;
            if (n < h) {
                x.muted = 1;
                trim_clip_tail(x, 1.0 / rate);
                ++stats.clips_covered_muted;
            } else {
                if (y.muted && !x.muted) ++stats.clip_tails_silenced;
                trim_clip_tail(x, n);
                frontier = y.start;
            }
        } else {
            // A kept tail also lands here: its end becomes the frontier, and the next clip loses
            // its head instead.
            frontier = e;
        }
    }
    sort_clips_by_start(clips);
}

// Compares neighbours only, so the list must already be sorted by start.
void resolve_overlaps_by_start(RunStats& stats, std::vector<ClipItem>& clips, double rate) {
    for (size_t i = 1; i < clips.size(); ++i) {
        ClipItem& p = clips[i - 1];
        ClipItem& x = clips[i];
        if (p.crossfades_out) continue;
        if (x.muted && !p.muted && p.layer_over_next) continue;
        const double d = x.start - p.start;
        // Clips starting 50 ms apart or less are left alone.
        if (!(d > 0.05 && p.length > d)) continue;
        if (x.muted) {
            if (!p.muted) ++stats.clip_tails_silenced;
            cut_clip_tail(p, d);
        } else if (x.layer_over_prev || !p.layer_over_next) {
            cut_clip_tail(p, d);
        } else {
            // Here the earlier clip lies on top: p from 0 to 5 and x from 4 to 8 overlap by 1 s,
            // and x becomes 5 to 8.
            const double o = p.start + p.length - x.start;
            if (o <= 0.001) {
                cut_clip_tail(p, d);
            } else {
                const double g = i + 1 < clips.size() ? clips[i + 1].start - x.start : x.length;
                // Muted when the trim would use up x or reach the next clip's start; otherwise the
                // trimmed start stays before that clip and the list remains in order.
                if (o >= x.length - 0.001 || o >= g - 0.001) {
                    x.muted = 1;
                    ++stats.clips_covered_muted;
                } else {
                    trim_clip_head(stats, x, o, rate);
                }
            }
        }
    }
}
