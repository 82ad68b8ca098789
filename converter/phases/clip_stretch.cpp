/*
 * Warp maps, looked up by clip name, become timeline lengths, play rates and stretch markers.
 * apply_warp_stretch works from the map itself and marks the clips it changes as stretched;
 * apply_common_stretch skips those and estimates one rate per track for the remaining warped
 * clips, so it relies on the exact pass having gone first. measure_warped_lengths only records a
 * length and takes the clip's unstretched length as input, so it belongs before either of them.
 * Clips that share a name share a map, but each reads its own window of it.
 */
#include "phases/clip_stretch.h"

#include <algorithm>
#include <cmath>

#include "model/run.h"
#include "readers/clip_warp_gain.h"
#include "readers/time_mapper.h"
#include "phases/clip_envelopes.h"

namespace {

// The tempo changes inside a tick-based clip as markers of their own, where no marker is
// within a sample of them; true when any is added (the markers are sorted again then).
bool add_tempo_change_markers(const ClipsWork& work, const ClipItem& clip,
                              const std::vector<PointPair>& map, double ta, double ticks,
                              double span, double base,
                              std::vector<std::pair<double, double>>& markers) {
    const double R = work.rate;
    const TimeBase& tb = work.time_base;
    const double ts = seconds_to_ticks(tb, clip.start);
    bool added = false;
    for (size_t k = 1; k < tb.map.size(); ++k) {
        // An entry that repeats the tempo before it bends nothing and needs no marker.
        if (tb.map[k].bpm == tb.map[k - 1].bpm) continue;
        const double d = tb.map[k].tick - ts;
        if (!(d > 0 && d < ticks)) continue;
        const double t = span_ticks_to_seconds(tb, clip.start, d);
        // `d` counts ticks from the clip's start and `ta` is the map's time there, so their sum is
        // the change's place in the map.
        const double source = interp_time_value(map, d + ta);
        if (!(t > 1.0 / R && t < span - 1.0 / R)) continue;
        bool near = false;
        // Markers added earlier in this loop are tested too, so two changes within a sample of
        // each other give one marker.
        for (const auto& m : markers)
            if (std::fabs(m.first - t) < 1.0 / R) near = true;
        if (near) continue;
        markers.push_back({t, (source + base) / R});
        added = true;
    }
    if (added)
        std::sort(markers.begin(), markers.end(),
                  [](const auto& x, const auto& y) { return x.first < y.first; });
    return added;
}

// One clip's warp map: its stretched length and rate, and its stretch markers.
void warp_clip(const ClipsWork& work, const std::vector<PointPair>& map, ClipItem& clip,
               RunStats& stats) {
    const double R = work.rate;
    const TimeBase& tb = work.time_base;
    const bool in_samples = work.sample_maps.count(clip.name) != 0;
    // Map times are in samples for the clips named in sample_maps and in ticks for the others.
    const double unit = in_samples ? 1.0 / R : work.seconds_per_tick;
    const double t0 = map.front().second;
    const double tn = map.back().second;
    const auto origin_it = work.warp_origins.find(clip.name);
    // Without a recorded origin, the map's first time is turned from ticks into samples and used
    // instead.
    const double origin = origin_it != work.warp_origins.end()
                              ? origin_it->second
                              : work.seconds_per_tick * map.front().first * R;
    // The clip's start as the map counts it: an offset of 2 s at 48000 with an origin of 48000
    // gives 48000.
    const double S = clip.offset * R - origin;
    const double Lr = clip.length * R;
    double a, base;
    // A window that misses the map's range is laid from the map's first point instead. `base` is
    // what turns a map position back into a source position.
    if (S + Lr < t0 + 1 || S > tn - 1) {
        a = t0;
        base = clip.offset * R;
    } else {
        a = S;
        base = origin;
    }
    const double b = a + Lr;
    const bool take_trim = a > t0 + 1 || b < tn - 1;
    // Less than a sample in common with the map, or less than a sample long: the clip is left as
    // it is and counted.
    if (b <= t0 + 1 || a >= tn - 1 || b - a < 1) {
        ++stats.clips_warp_unsliced;
        return;
    }
    // Without rising time the map gives no span to measure.
    if (!(map.front().first < map.back().first)) return;

    const double ta = interp_value_time(map, a);
    const double tb_value = interp_value_time(map, b);
    // Ticks last longer or shorter with the tempo, so their conversion needs the clip's place on
    // the timeline; samples only need a factor.
    const double span = in_samples ? (tb_value - ta) * unit
                                   : span_ticks_to_seconds(tb, clip.start, tb_value - ta);
    const double ratio_check = span / clip.length;
    // Written with negations so that a NaN is refused as well.
    if (!(span > 0) || !(ratio_check >= 0.05 && ratio_check <= 20)) {
        ++stats.clips_warp_unsliced;
        return;
    }
    // Below half a sample the length and rate stay, though markers may still be set further down.
    if (std::fabs(span - clip.length) * R >= 0.5) {
        // Taken before the length is overwritten: a 2 s clip spanning 3 s has ratio 1.5 and plays
        // at about 0.667.
        const double ratio = span / clip.length;
        if (ratio > 0.999 && ratio < 1.001) ++stats.clips_stretch_tiny;
        ++stats.clips_stretch_read;
        clip.stretched = 1;
        clip.length = span;
        clip.play_rate = 1.0 / ratio;
    }

    // Each marker pairs seconds from the clip's start with seconds in the source. The first one
    // ties the clip's start to the window's start.
    std::vector<std::pair<double, double>> markers{{0.0, (base + a) / R}};
    for (const auto& p : map) {
        // Points within a sample of the window's ends are dropped, as the ends have markers of
        // their own.
        if (!(p.second > a + 1 && p.second < b - 1)) continue;
        const double t = in_samples ? (p.first - ta) * unit
                                    : span_ticks_to_seconds(tb, clip.start, p.first - ta);
        if (t > 0 && t < span) markers.push_back({t, (p.second + base) / R});
    }
    // Between two map points a tick-based clip is not evenly stretched if the tempo changes there,
    // so such changes get markers too.
    if (!in_samples && !tb.map.empty() &&
        add_tempo_change_markers(work, clip, map, ta, tb_value - ta, span, base, markers))
        ++stats.stretch_cross_tempo;
    // Added after any sorting; every other marker lies before `span`, so the list stays in time
    // order.
    markers.push_back({span, (base + b) / R});
    // Two markers mark only the ends, an even stretch that the play rate already covers.
    if (markers.size() > 2) {
        clip.stretch_markers = std::move(markers);
        ++stats.clips_warp_markers;
        if (take_trim) ++stats.clips_take_trims;
    }
}

}  // namespace

void apply_warp_stretch(RunStats& stats, const ClipsWork& work,
                        TrackMap<std::vector<ClipItem>>& clips_by_track) {
    for (auto& [track, clips] : clips_by_track) {
        for (auto& clip : clips) {
            const auto found = work.warp_maps.find(clip.name);
            // One point gives no stretch to read, and warp_clip divides by the clip's length.
            if (found == work.warp_maps.end() || found->second.size() < 2 || !(clip.length > 0))
                continue;
            warp_clip(work, warp_point_pairs(found->second), clip, stats);
        }
    }
}

// Sets the value rather than adding to it, so a second call with the same map changes no pitch but
// counts the clips again.
void apply_clip_pitch(RunStats& stats, const std::map<std::string, double>& pitch,
                      TrackMap<std::vector<ClipItem>>& clips_by_track) {
    if (pitch.empty()) return;
    for (auto& [track, clips] : clips_by_track) {
        for (auto& clip : clips) {
            const auto found = pitch.find(clip.name);
            if (found == pitch.end()) continue;
            clip.pitch = found->second;
            ++stats.clips_pitch_shifted;
        }
    }
}

// Compares each clip's length with the distance to the next start, so the clips must be in start
// order. Lengths of 2.2 s placed 2 s apart give 1.1; when enough pairs agree, the warped clips
// play at 1.1 and last 2 s.
void apply_common_stretch(RunStats& stats, const ClipsWork& work, SessionModel& model,
                          bool no_stretch) {
    for (auto& [track, clips] : model.clips_by_track) {
        if (clips.size() < 2) continue;
        std::vector<double> rates;
        for (size_t i = 0; i + 1 < clips.size(); ++i) {
            const ClipItem& c = clips[i];
            if (c.crossfades_out || c.stretched) continue;
            const double gap = clips[i + 1].start - c.start;
            if (!(gap > 0.05)) continue;
            const double r = c.length / gap;
            if (r > 0.8 && r < 1.25) rates.push_back(r);
        }
        if (no_stretch || rates.size() <= 2) continue;
        std::sort(rates.begin(), rates.end());
        // The middle value, so a few odd gaps do not shift it; with an even count, the upper of
        // the two middle ones.
        const double m = rates[rates.size() / 2];
        size_t close = 0;
        for (double r : rates)
            if (std::fabs(r - m) < 0.005) ++close;
        // At least three ratios and 60 percent of them must lie near the median: 3 of 5 pass (15
        // >= 15), 3 of 6 do not (15 < 18). A rate within 0.002 of 1 is ignored.
        if (!(close > 2 && 5 * close >= 3 * rates.size() && std::fabs(m - 1) > 0.002)) continue;
        bool any = false;
        for (auto& c : clips) {
            if (c.stretched || !work.warp_maps.count(c.name)) continue;
            c.play_rate = m;
            c.length = c.length / m;
            ++stats.clips_stretch_other;
            any = true;
        }
        if (any) {
            const auto t = model.tracks_by_index.find(track);
            stats.stretch_notes.push_back({t == model.tracks_by_index.end() ? std::string() : t->second.name, m});
        }
    }
}

// Step 11: the timeline length of every warped clip.
void measure_warped_lengths(ClipsWork& work, SessionModel& model) {
    for (auto& [track, clips] : model.clips_by_track) {
        for (auto& clip : clips) {
            const auto map = work.warp_maps.find(clip.name);
            if (map == work.warp_maps.end()) continue;
            const auto origin = work.warp_origins.find(clip.name);
            TimeMapper mapper;
            make_time_mapper(mapper, warp_point_pairs(map->second),
                             work.sample_maps.count(clip.name) != 0,
                             origin != work.warp_origins.end() ? origin->second : -1.0,
                             clip.offset, clip.length, work.seconds_per_tick, work.rate,
                             clip.start, work.time_base);
            // With no valid mapping, warped_length keeps the value it had.
            if (mapper.valid) clip.warped_length = mapper.span_seconds;
        }
    }
}
