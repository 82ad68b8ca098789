/*
 * Converts between ticks, seconds and positions counted at the session's rate, and interpolates in
 * lists of point pairs. A TimeBase carries the tempo map, the tempo for an empty map and the rate.
 * The two basic conversions walk the map from its first entry and add up the time of each tempo
 * segment, so the entries must be in ascending tick order; the position and span functions build
 * on them. Tempos are checked at each conversion, the rate once, when it is set.
 */
#include "readers/tempo_map.h"

#include <algorithm>
#include <cmath>

namespace {

// End of the last tempo segment: far beyond any session position.
constexpr double kOpenEnd = 1e18;

// An infinite tempo is greater than zero too, so it needs the finite test; it would shrink every
// span to zero seconds.
bool usable_bpm(double bpm) { return std::isfinite(bpm) && bpm > 0.0; }

// The tempo to convert with: `bpm` when it is a real tempo, else `fallback` when that is
// one, else 120. A zero or negative tempo would turn positions into infinities or move
// them backwards, which the project cannot hold.
double effective_bpm(double bpm, double fallback) {
    if (usable_bpm(bpm)) return bpm;
    if (usable_bpm(fallback)) return fallback;
    return kDefaultBpm;
}

}  // namespace

StoredTick stored_tick_position(uint64_t stored) {
    StoredTick out;
    // Tested before the subtraction, which is unsigned and would turn an earlier position into a
    // huge one. A value equal to the zero point gives tick 0 and is not flagged.
    if (stored < kStoredTickZero) {
        out.before_zero = true;
        return out;
    }
    out.ticks = stored - kStoredTickZero;
    return out;
}

void reset_time_base(TimeBase& tb) {
    tb.map.clear();
    tb.default_bpm = kDefaultBpm;
    tb.rate = kDefaultRate;
}

void set_time_base(TimeBase& tb, const TempoMap& map, double session_bpm, double rate) {
    tb.map = map;
    tb.default_bpm = session_bpm;
    // position_to_seconds divides by the rate without a test of its own, so an unusable one is
    // replaced here.
    tb.rate = (std::isfinite(rate) && rate > 0.0) ? rate : kDefaultRate;
}

// Example: 120 bpm from quarter 0 and 60 bpm from quarter 4. Quarter 6 lies 4 x 0.5 s + 2 x 1 s =
// 4 s in. A position before a first entry at tick 0 gives negative seconds at that entry's tempo.
double ticks_to_seconds(const TempoMap& map, double x, double default_bpm) {
    if (!std::isfinite(x)) return 0.0;
    const double fallback = effective_bpm(default_bpm, kDefaultBpm);
    if (map.empty()) return x * 60.0 / (fallback * kTicksPerQuarter);
    if (map.front().tick > x)
        return x * 60.0 / (kTicksPerQuarter * effective_bpm(map.front().bpm, fallback));
    double seconds = 0.0;
    for (size_t k = 0; k < map.size(); ++k) {
        const double tick = map[k].tick;
        if (tick >= x) break;
        const double next = (k + 1 < map.size()) ? map[k + 1].tick : kOpenEnd;
        seconds += (std::min(x, next) - tick) * 60.0 /
                   (effective_bpm(map[k].bpm, fallback) * kTicksPerQuarter);
    }
    return seconds;
}

// Inverse walk. In the same example, 4 s passes the first segment, which ends at 2 s, and the
// other 2 s at 60 bpm add two quarters to quarter 4, giving quarter 6.
double seconds_to_ticks(const TimeBase& tb, double s) {
    if (!std::isfinite(s)) return 0.0;
    const double fallback = effective_bpm(tb.default_bpm, kDefaultBpm);
    const TempoMap& map = tb.map;
    if (map.empty()) return s * fallback / kSecondsPerTickAt1Bpm;
    if (s <= 0.0) return s * effective_bpm(map.front().bpm, fallback) / kSecondsPerTickAt1Bpm;
    double acc = 0.0;  // seconds at the start of entry k, from the first entry's tick
    for (size_t k = 0; k < map.size(); ++k) {
        const double bpm = effective_bpm(map[k].bpm, fallback);
        if (k + 1 < map.size()) {
            const double end = acc + (map[k + 1].tick - map[k].tick) * kSecondsPerTickAt1Bpm / bpm;
            // A time exactly on a tempo change belongs to the new tempo. Of several entries at one
            // tick the last one counts, since the others end where they start.
            if (!(end > s)) {
                acc = end;
                continue;
            }
        }
        return map[k].tick + (s - acc) * bpm / kSecondsPerTickAt1Bpm;
    }
    return 0.0;  // not reached: the last entry always returns
}

double position_to_seconds(const TimeBase& tb, double p, bool is_ticks) {
    if (is_ticks) return ticks_to_seconds(tb.map, p, tb.default_bpm);
    if (!std::isfinite(p)) return 0.0;
    return p / tb.rate;
}

// The start is in seconds and matters as soon as there is a map. With the tempos above, 2 s from
// second 1 run from quarter 2 to quarter 5, three quarters; at a steady 120 bpm they would be
// four.
double span_seconds_to_ticks(const TimeBase& tb, double start, double length) {
    if (tb.map.empty())
        return kTicksPerQuarter * (length * effective_bpm(tb.default_bpm, kDefaultBpm)) / 60.0;
    return seconds_to_ticks(tb, start + length) - seconds_to_ticks(tb, start);
}

// The start is in seconds although the length is in ticks, so the start is converted first and the
// length added in ticks.
double span_ticks_to_seconds(const TimeBase& tb, double start, double length) {
    if (tb.map.empty())
        return length * 60.0 / (kTicksPerQuarter * effective_bpm(tb.default_bpm, kDefaultBpm));
    const double a = seconds_to_ticks(tb, start);
    return ticks_to_seconds(tb.map, a + length, tb.default_bpm) -
           ticks_to_seconds(tb.map, a, tb.default_bpm);
}

// Looks up `second` and returns `first`, on straight lines between points: (0, 0) and (10, 2) give
// 15 for t = 3, as the end segments are extended outwards. Points must ascend in `second`.
double interp_value_time(const PointPair* p, size_t n, double t) {
    if (n == 0) return 0.0;
    if (n == 1) return p[0].first;
    if (t < p[0].second) {
        const double dt = p[1].second - p[0].second;
        if (dt <= 0.0) return p[0].first;
        return p[0].first + (t - p[0].second) * (p[1].first - p[0].first) / dt;
    }
    const PointPair& last = p[n - 1];
    const PointPair& before = p[n - 2];
    if (t > last.second) {
        const double dt = last.second - before.second;
        if (dt <= 0.0) return last.first;
        return last.first + (t - last.second) * (last.first - before.first) / dt;
    }
    for (size_t k = 0; k + 1 < n; ++k) {
        const PointPair& a = p[k];
        const PointPair& b = p[k + 1];
        if (a.second <= t && t <= b.second) {
            const double dt = b.second - a.second;
            if (dt <= 0.0) return a.first;
            return a.first + (t - a.second) * (b.first - a.first) / dt;
        }
    }
    // Reached when no segment holds t, as with a NaN, for which every comparison fails.
    return last.first;
}

double interp_value_time(const std::vector<PointPair>& points, double t) {
    return interp_value_time(points.data(), points.size(), t);
}

// The same with the roles swapped: looks up `first` and returns `second`.
double interp_time_value(const PointPair* p, size_t n, double t) {
    if (n == 0) return 0.0;
    if (n == 1) return p[0].second;
    if (t < p[0].first) {
        const double dt = p[1].first - p[0].first;
        if (dt <= 0.0) return p[0].second;
        return p[0].second + (t - p[0].first) * (p[1].second - p[0].second) / dt;
    }
    const PointPair& last = p[n - 1];
    const PointPair& before = p[n - 2];
    if (t > last.first) {
        const double dt = last.first - before.first;
        if (dt <= 0.0) return last.second;
        return last.second + (t - last.first) * (last.second - before.second) / dt;
    }
    for (size_t k = 0; k + 1 < n; ++k) {
        const PointPair& a = p[k];
        const PointPair& b = p[k + 1];
        const double dt = b.first - a.first;
        // A step in place is skipped to avoid a division by zero. At a step on the very first
        // point the later value therefore wins: (1, 0), (1, 5), (2, 10) give 5 for t = 1.
        if (dt <= 0.0) continue;
        if (a.first <= t && t <= b.first)
            return a.second + (t - a.first) * (b.second - a.second) / dt;
    }
    return last.second;
}

double interp_time_value(const std::vector<PointPair>& points, double t) {
    return interp_time_value(points.data(), points.size(), t);
}

// Pairs with equal `first` count as equivalent, so only a stable sort keeps their order, on which
// the value at a step depends.
bool pair_first_less(const PointPair& a, const PointPair& b) { return a.first < b.first; }
