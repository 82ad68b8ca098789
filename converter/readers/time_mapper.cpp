/*
 * Places a clip's span of source samples on its point list and works out how many timeline seconds
 * that span covers; unit, tick flag and origin are set even when the span is rejected, and the
 * other fields then keep their defaults.
 */
#include "readers/time_mapper.h"

#include <cmath>

void make_time_mapper(TimeMapper& out, const std::vector<PointPair>& points, bool in_samples,
                      double offset, double clip_offset, double clip_length, double spt,
                      double rate, double origin, const TimeBase& tb) {
    out = TimeMapper{};
    const bool rate_ok = std::isfinite(rate) && rate > 0.0;
    out.seconds_per_unit = in_samples ? (rate_ok ? 1.0 / rate : 0.0) : spt;
    out.ticks = in_samples ? 0 : 1;
    out.origin = origin;

    // The comparisons are written so that a value that is not a number rejects.
    if (points.size() < 2 || !(clip_length > 0.0) || !rate_ok) return;
    const double t0 = points.front().second;
    const double tn = points.back().second;
    if (offset < 0.0) offset = spt * points.front().first * rate;

    const double length = clip_length * rate;
    double start = rate * clip_offset - offset;
    double end = start + length;
    // A span that misses the points moves to the first point and keeps its length: with points at
    // source 0 to 48000, start 50000 and length 1000 become 0 to 1000.
    if (end < t0 + 1.0 || start > tn - 1.0) {
        start = t0;
        end = t0 + length;
    }
    if (!(end > t0 + 1.0) || !(start < tn - 1.0) || !(end - start >= 1.0) ||
        !(points.front().first < points.back().first))
        return;

    const double v0 = interp_value_time(points, start);
    const double v1 = interp_value_time(points, end);
    const double dv = v1 - v0;
    // A tick span goes through the tempo map, because its seconds depend on the tempo.
    const double span = in_samples ? dv / rate : span_ticks_to_seconds(tb, origin, dv);
    const double ratio = span / clip_length;
    if (!(span > 0.0) || !(ratio >= 0.05 && ratio <= 20.0)) return;

    out.valid = 1;
    out.start = start;
    out.end = end;
    out.value_at_start = v0;
    out.value_at_end = v1;
    out.span_seconds = span;
}
