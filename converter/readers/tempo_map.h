// Time and tempo arithmetic: ticks (960000 per quarter note), samples and seconds,
// through the session's tempo map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Ticks per quarter note on the session's musical axis.
constexpr double kTicksPerQuarter = 960000.0;
// Seconds one tick lasts at 1 BPM (60 / 960000).
constexpr double kSecondsPerTickAt1Bpm = 60.0 / 960000.0;
// Tempo used when nothing better is known.
constexpr double kDefaultBpm = 120.0;
// Sample rate used when the session states none.
constexpr double kDefaultRate = 48000.0;

// Stored tick positions (MIDI, tick-based playlists, tempo and meter events) are
// unsigned numbers offset by 10^12: the stored value 10^12 is tick 0.
constexpr uint64_t kStoredTickZero = 1000000000000ULL;

// Stored MIDI positions below this value are sample positions, not ticks before tick 0: a
// musical position before the session start lies just below 10^12, while a sample position
// never comes near it (5 x 10^11 samples are more than 30 days at 192 kHz).
constexpr uint64_t kSamplePositionLimit = 500000000000ULL;

// A stored tick position turned into ticks from the session start.
struct StoredTick {
    uint64_t ticks = 0;        // full width, never wrapped
    bool before_zero = false;  // the stored value lay before tick 0 and was clamped to 0
};

// Converts a stored tick position (at its full stored width) to ticks. A value below
// 10^12 lies before the session's tick 0: it gives tick 0 and sets `before_zero`, so the
// caller can count it, instead of being mirrored to a position after tick 0.
StoredTick stored_tick_position(uint64_t stored);

// One tempo event: from `tick` (ticks from the session start) on, `bpm`.
struct TempoMapEntry {
    double tick = 0.0;
    double bpm = kDefaultBpm;
};

// Tempo events in non-decreasing tick order. Empty: one constant tempo.
using TempoMap = std::vector<TempoMapEntry>;

// The run's time base: the tempo map, the session tempo and the session rate.
// It keeps its own copy of the map, so it never refers to a map that has gone.
struct TimeBase {
    TempoMap map;
    double default_bpm = kDefaultBpm;
    double rate = kDefaultRate;
};

// Back to the start-of-run values: no map, 120 BPM, 48000 samples per second.
void reset_time_base(TimeBase& tb);
// Sets the time base once the tempo has been read. A rate of 0 or less (or not a
// number) becomes 48000.
void set_time_base(TimeBase& tb, const TempoMap& map, double session_bpm, double rate);

// Ticks from the session start to seconds. Positions before a first event that lies after
// tick 0 are measured from tick 0 at the first event's tempo; positions after it are
// counted from the first event. A tempo that is zero, negative or not a number falls back
// to `default_bpm`, and that one to 120; a position that is not a finite number gives 0.
double ticks_to_seconds(const TempoMap& map, double ticks, double default_bpm);
// Seconds to ticks through the time base's map (the inverse of ticks_to_seconds when the
// first event lies at tick 0). Negative seconds convert at the first event's tempo.
double seconds_to_ticks(const TimeBase& tb, double seconds);
// A lane position to seconds: samples at the session rate, or ticks through the map.
double position_to_seconds(const TimeBase& tb, double position, bool is_ticks);
// The ticks a span of seconds covers, starting at `start_seconds`.
double span_seconds_to_ticks(const TimeBase& tb, double start_seconds, double length_seconds);
// The seconds a span of ticks covers, starting at `start_seconds`. A negative length gives
// a negative span.
double span_ticks_to_seconds(const TimeBase& tb, double start_seconds, double length_ticks);

// Point lists of two numbers each.
using PointPair = std::pair<double, double>;

// Interpolates the first member over the second ((value, time) pairs), extrapolating the
// end segments. Empty list: 0.
double interp_value_time(const PointPair* points, size_t count, double t);
double interp_value_time(const std::vector<PointPair>& points, double t);
// Interpolates the second member over the first ((time, value) pairs). Segments that do
// not advance in time are skipped inside the list.
double interp_time_value(const PointPair* points, size_t count, double t);
double interp_time_value(const std::vector<PointPair>& points, double t);
// Orders (time, value) pairs by time.
bool pair_first_less(const PointPair& a, const PointPair& b);

// The beats a stepped tempo covers between the times `start` and `end` (seconds): the
// tempo is `tempo_before` until points[i0].time, then points[k].bpm from points[k].time
// on, for k = i0 to i1. Indexes outside the list are left out. `Point` is any record with
// `time` (seconds) and `bpm` members.
template <class Point>
double beats_to_seconds(const std::vector<Point>& points, long i0, long i1, double start,
                        double tempo_before, double end) {
    double beats = 0.0;
    double cur = start;
    double tempo = tempo_before;
    if (i0 < 0) i0 = 0;
    const long last = static_cast<long>(points.size()) - 1;
    if (i1 > last) i1 = last;
    for (long k = i0; k <= i1; ++k) {
        const double prev = cur;
        cur = points[static_cast<size_t>(k)].time;
        if (prev >= end) return beats;
        if (cur > end) {
            if (end > prev) beats += (end - prev) * tempo / 60.0;
            return beats;
        }
        if (cur > prev) beats += (cur - prev) * tempo / 60.0;
        tempo = points[static_cast<size_t>(k)].bpm;
    }
    if (end > cur) beats += (end - cur) * tempo / 60.0;
    return beats;
}

// The beats that linear tempo ramps between consecutive points cover from the first point
// up to the time `t`; nothing is counted before the first point or after the last.
template <class Point>
double ramp_beats_to_seconds(const std::vector<Point>& points, double t) {
    double beats = 0.0;
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        const Point& a = points[k];
        const Point& b = points[k + 1];
        if (a.time >= t || a.time >= b.time) break;
        const double dt = b.time - a.time;
        const double d = b.bpm - a.bpm;
        if (b.time > t) {
            const double x = t - a.time;
            beats += (x / dt * d + 2.0 * a.bpm) * 0.5 * x / 60.0;
            break;
        }
        beats += (d + 2.0 * a.bpm) * 0.5 * dt / 60.0;
    }
    return beats;
}
