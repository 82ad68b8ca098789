/*
 * Translates clip gain between dB and fader position, breaks gain moves into points, cuts point
 * lists and maps spans past a clip's edge through its warp map. The two taper functions are
 * inverses over one shared pair of corner tables. The subdivision uses both: it steps in position,
 * where dB runs straight between corners, and reads the dB back. The two cuts edit the caller's
 * list in place and need its times in ascending order. No state is kept between calls.
 */
#include "phases/clip_envelopes.h"

#include <algorithm>
#include <cmath>

#include "model/clip_item.h"
#include "readers/time_mapper.h"

namespace {

// Both tables share one index: positions rise while dB falls, and the segment searches below
// depend on that order.
constexpr int kCorners = 7;
constexpr double kTaperPos[kCorners] = {0.0, 1.9506, 3.088, 4.8099, 5.9152, 6.355, 6.5};
constexpr double kTaperDb[kCorners] = {36, 12, 0, -20, -40, -72, -144};

double lerp(double a, double b, double f) { return a + (b - a) * f; }

// dB of a taper position for the subdivision: +36 for positions at or before 0.
double subdivision_db(double p) { return p <= 0 ? 36.0 : fader_pos_to_db_b(p); }

}  // namespace

// The value is interpolated in the segment that holds it: -30 dB lies halfway between the -20 and
// -40 corners, so it gives 4.8099 + 0.5 * 1.1053 = 5.36255.
double db_to_fader_pos_b(double db) {
    if (db < kTaperDb[kCorners - 1]) return kTaperPos[kCorners - 1];
    // The fraction turns negative here: +48 dB gives -0.5 and so position -0.9753, which
    // fader_pos_to_db_b turns back into +48.
    if (db >= kTaperDb[0]) {
        // The first segment extended above +36 dB.
        return lerp(kTaperPos[0], kTaperPos[1], (db - kTaperDb[0]) / (kTaperDb[1] - kTaperDb[0]));
    }
    for (int k = 0; k + 1 < kCorners; ++k) {
        if (db >= kTaperDb[k + 1]) {
            return lerp(kTaperPos[k], kTaperPos[k + 1],
                        (db - kTaperDb[k]) / (kTaperDb[k + 1] - kTaperDb[k]));
        }
    }
    // Ordinary numbers have returned by now; a NaN fails each comparison and ends here.
    return kTaperPos[kCorners - 1];
}

double fader_pos_to_db_b(double position) {
    if (position > kTaperPos[kCorners - 1]) return kTaperDb[kCorners - 1];
    if (position <= kTaperPos[0]) {
        return lerp(kTaperDb[0], kTaperDb[1],
                    (position - kTaperPos[0]) / (kTaperPos[1] - kTaperPos[0]));
    }
    for (int k = 0; k + 1 < kCorners; ++k) {
        if (position <= kTaperPos[k + 1]) {
            return lerp(kTaperDb[k], kTaperDb[k + 1],
                        (position - kTaperPos[k]) / (kTaperPos[k + 1] - kTaperPos[k]));
        }
    }
    return kTaperDb[kCorners - 1];
}

// A move from +5 to -5 dB crosses the 0 dB corner. Each half spans 5 dB and takes ceil(5 / 1.5) =
// 4 steps, so 3 points come from the first half and 4 from the second, the corner included.
void convert_fader_points(double a, double b, std::vector<std::pair<double, double>>& out) {
    out.clear();
    if (!(std::fabs(a - b) > 1.5)) return;
    // Gains of +36 dB and above are pinned to position 0, not extended to negative positions as
    // the taper function would do.
    const double pa = a >= 36 ? 0.0 : db_to_fader_pos_b(a);
    if (a >= 36 && b >= 36) return;
    const double pb = b >= 36 ? 0.0 : db_to_fader_pos_b(b);
    // Two gains below -144 dB share position 6.5; without this return the fraction below would
    // divide by zero.
    if (std::fabs(pb - pa) < 1e-12) return;

    std::vector<double> corners{pa};
    // The margin keeps out a corner that coincides with an end, which would make a piece of no
    // length.
    const double margin = 1e-9;
    if (pb > pa) {
        for (double c : kTaperPos)
            if (c > pa + margin && c < pb - margin) corners.push_back(c);
    } else {
        for (int k = kCorners - 1; k >= 0; --k)
            if (kTaperPos[k] < pa - margin && kTaperPos[k] > pb + margin)
                corners.push_back(kTaperPos[k]);
    }
    corners.push_back(pb);

    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        const double c = corners[i], d = corners[i + 1];
        int count = 1;
        if (!(c <= 0 && d <= 0)) {
            const double steps = std::ceil(std::fabs(subdivision_db(c) - subdivision_db(d)) / 1.5);
            count = static_cast<int>(std::clamp(steps, 1.0, 200.0));
        }
        // The move's own start is skipped, but later pieces begin with j = 0 so that the corner
        // they share is written once. The move's end is not written.
        for (int j = i == 0 ? 1 : 0; j < count; ++j) {
            const double p = c + (d - c) * j / count;
            out.push_back({(p - pa) / (pb - pa), subdivision_db(p)});
        }
    }
}

double cut_envelope_at(std::vector<std::pair<double, double>>& points, double t) {
    if (points.size() < 2 || !(t > 0) || t + 1e-9 >= points.back().first) return -1.0;
    // The search stops strictly after t, so where two points share time t the later value is used.
    size_t m = 1;
    while (m < points.size() && !(points[m].first > t)) ++m;
    if (m >= points.size()) return -1.0;  // not reached: the last point lies after t
    const size_t k = m - 1;
    double v = points[m].second;
    if (points[m].first > points[k].first) {
        const double f = (t - points[k].first) / (points[m].first - points[k].first);
        v = lerp(points[k].second, points[m].second, f);
    }
    std::vector<std::pair<double, double>> cut{{0.0, v}};
    for (size_t i = m; i < points.size(); ++i) cut.push_back({points[i].first - t, points[i].second});
    points.swap(cut);
    return v;
}

void trim_envelope_before(std::vector<std::pair<double, double>>& points, double t) {
    if (points.size() < 2 || !(t > 0) || t + 1e-9 >= points.back().first) return;
    // This search stops at the first point not before t, so at a jump the list ends with the value
    // ahead of the jump, while cut_envelope_at takes the one behind it.
    size_t j = 1;
    while (j < points.size() && points[j].first < t) ++j;
    if (j >= points.size()) return;
    double v = points[j - 1].second;
    if (points[j].first > points[j - 1].first) {
        const double f = (t - points[j - 1].first) / (points[j].first - points[j - 1].first);
        v = lerp(points[j - 1].second, points[j].second, f);
    }
    points.resize(j);
    points.push_back({t, v});
}

std::vector<PointPair> warp_point_pairs(const std::vector<WarpPoint>& points) {
    std::vector<PointPair> pairs;
    pairs.reserve(points.size());
    for (const auto& p : points) pairs.push_back({p.timeline, p.source});
    return pairs;
}

double envelope_value_at(const ClipItem& clip, double span,
                         const std::map<std::string, std::vector<WarpPoint>>& warp_maps,
                         const std::map<std::string, double>& warp_origins,
                         const std::set<std::string>& sample_maps, double spt, double rate,
                         const TimeBase& tb) {
    const double plain = std::fabs(span);
    if (!(clip.warped_length > 0)) return plain;
    const auto map = warp_maps.find(clip.name);
    if (map == warp_maps.end()) return plain;
    const auto origin = warp_origins.find(clip.name);
    const double offset = origin != warp_origins.end() ? origin->second : -1.0;
    const bool in_samples = sample_maps.count(clip.name) != 0;
    const std::vector<PointPair> points = warp_point_pairs(map->second);

    TimeMapper mapper;
    make_time_mapper(mapper, points, in_samples, offset, clip.offset, clip.length, spt, rate,
                     clip.start, tb);
    if (!mapper.valid) return plain;

    // The span in the map's timeline units, measured from the clip's edge.
    double units;
    if (in_samples) {
        units = span * rate;
    } else {
        // Ticks per second depend on where the tempo is read, so the conversion starts from the
        // edge in question: the clip's end for a span past it, its start otherwise.
        const double from = mapper.origin + (span >= 0 ? mapper.span_seconds : 0.0);
        units = span_seconds_to_ticks(tb, from, span);
    }
    // Each branch subtracts in the order that makes a forward-running map give a positive length;
    // a result of zero or less falls back to the plain span.
    double result;
    if (span >= 0)
        result = (interp_time_value(points, units + mapper.value_at_end) - mapper.end) / rate;
    else
        result = (mapper.start - interp_time_value(points, units + mapper.value_at_start)) / rate;
    return result > 0 ? result : plain;
}
