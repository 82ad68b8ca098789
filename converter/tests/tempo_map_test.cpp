/*
 * Table-driven checks of the conversions between ticks, seconds and beats, of the two point
 * interpolators, and of make_time_mapper, which builds a source-to-timeline mapping from warp
 * points. Tempo maps go directly into ticks_to_seconds, while the position, span and mapper calls
 * take them through a TimeBase that also holds the default tempo and the sample rate. The expected
 * numbers are worked out by hand from a quarter note of 960000 ticks, so 120 BPM means 0.5 s per
 * quarter. The two-step map recurs because a span's length there depends on where it starts. Bad
 * tempos, rates and positions have fixed fallbacks, which the tables pin down beside the ordinary
 * cases.
 */
#include <gtest/gtest.h>

#include "readers/tempo_map.h"
#include "readers/time_mapper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double Q = 960000.0;  // one quarter note in ticks
// Serves only as an input. NaN fails every ordered comparison, so a guard written as "bpm <= 0"
// alone would let it through; the rows using it expect finite results.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Goes through set_time_base instead of filling the fields, so its replacement of unusable rates
// applies here too. The defaults equal the values reset_time_base restores.
TimeBase make_base(const TempoMap& map, double bpm = 120.0, double rate = 48000.0) {
    TimeBase tb;
    set_time_base(tb, map, bpm, rate);
    return tb;
}

// 120 BPM from tick 0, 60 BPM from two quarter notes on.
const TempoMap kTwoStep = {{0.0, 120.0}, {2 * Q, 60.0}};

// One call of ticks_to_seconds with its expected result. The default tempo counts only where the
// map is empty or an entry's own tempo is unusable.
struct TickCase {
    const char* what;
    TempoMap map;
    double default_bpm;
    double ticks;
    double seconds;
};

// Time adds up segment by segment: in kTwoStep, 3 * Q is two quarters at 120 (1.0 s) plus one at
// 60 (1.0 s), so 2.0 s. With two entries on one tick the earlier one spans nothing: 0.5 s at 120,
// then one quarter at 60 gives 1.5 s, where 30 BPM would have given 2.5 s. An unusable entry keeps
// its place but borrows the default: one quarter at 120 plus one at 60 is again 1.5 s.
TEST(TicksToSeconds, Table) {
    const std::vector<TickCase> cases = {
        {"empty map, one quarter at 120", {}, 120.0, Q, 0.5},
        {"empty map, negative ticks", {}, 120.0, -Q, -0.5},
        {"empty map, default 90", {}, 90.0, 3 * Q, 2.0},
        {"on the second entry", kTwoStep, 120.0, 2 * Q, 1.0},
        {"a quarter past the second entry", kTwoStep, 120.0, 3 * Q, 2.0},
        {"inside the first segment", kTwoStep, 120.0, Q, 0.5},
        {"map ignores the default tempo", kTwoStep, 77.0, 3 * Q, 2.0},
        {"exactly on the first entry", {{0.0, 100.0}}, 120.0, 0.0, 0.0},
        {"on a first entry after tick 0", {{4 * Q, 60.0}}, 120.0, 4 * Q, 0.0},
        {"after a first entry after tick 0", {{4 * Q, 60.0}}, 120.0, 5 * Q, 1.0},
        {"before a first entry after tick 0, from tick 0 at its tempo", {{4 * Q, 60.0}}, 120.0,
         2 * Q, 2.0},
        {"equal ticks: the later entry governs", {{0.0, 120.0}, {Q, 30.0}, {Q, 60.0}}, 120.0,
         2 * Q, 1.5},
        // Tick positions far beyond 32 bits (one hour at 120 BPM is 6.9e9 ticks) and beyond
        // 40 bits keep their full width.
        {"one hour at 120, empty map", {}, 120.0, 7200 * Q, 3600.0},
        {"2^32 + one quarter", {}, 120.0, 4294967296.0 + Q, 4294967296.0 / (2 * Q) + 0.5},
        {"2^40 + one quarter through a map", kTwoStep, 120.0, 1099511627776.0 + Q,
         1.0 + (1099511627776.0 + Q - 2 * Q) / Q},
        // A tempo that is not a tempo falls back rather than giving infinities.
        {"zero default tempo uses 120", {}, 0.0, Q, 0.5},
        {"negative default tempo uses 120", {}, -60.0, Q, 0.5},
        {"NaN default tempo uses 120", {}, kNaN, Q, 0.5},
        {"zero tempo entry uses the default", {{0.0, 0.0}}, 60.0, Q, 1.0},
        {"NaN tempo entry uses the default", {{0.0, kNaN}, {Q, 60.0}}, 120.0, 2 * Q, 1.5},
        {"negative tempo entry before the first entry", {{Q, -5.0}}, 120.0, Q / 2, 0.25},
        {"NaN position", kTwoStep, 120.0, kNaN, 0.0},
        {"infinite position", {}, 120.0, std::numeric_limits<double>::infinity(), 0.0},
    };
    for (const auto& c : cases) {
        // Adds the row's name to a failure message; without it, a failure inside the loop would
        // not tell which row broke.
        SCOPED_TRACE(c.what);
        // The tolerance is absolute up to one second and relative beyond it, since the rounding
        // error of a double grows with its size. For the one-hour row it comes to 3.6e-6 s.
        EXPECT_NEAR(ticks_to_seconds(c.map, c.ticks, c.default_bpm), c.seconds,
                    1e-9 * std::max(1.0, std::fabs(c.seconds)));
    }
}

struct SecondsCase {
    const char* what;
    TempoMap map;
    double default_bpm;
    double seconds;
    double ticks;
};

// Whole segments are used up first, then the rest is converted at the tempo reached. For 1.5 s in
// kTwoStep, the first 1.0 s covers 2 * Q, and the remaining 0.5 s at 60 BPM adds half a quarter.
// With a late first entry, second 0 lies on that entry, so 1.0 s at 60 BPM lands on 4 * Q + Q.
TEST(SecondsToTicks, Table) {
    const std::vector<SecondsCase> cases = {
        {"empty map", {}, 120.0, 0.5, Q},
        {"1.5 s is half a quarter after the second entry", kTwoStep, 120.0, 1.5, 2.5 * Q},
        {"inside the first segment", kTwoStep, 120.0, 0.25, 0.5 * Q},
        {"exactly at the segment change", kTwoStep, 120.0, 1.0, 2 * Q},
        {"negative time at the first entry's tempo", kTwoStep, 120.0, -0.5, -Q},
        {"zero", kTwoStep, 120.0, 0.0, 0.0},
        {"positive time starts at a late first entry", {{4 * Q, 60.0}}, 120.0, 1.0, 5 * Q},
        {"one hour at 120", {}, 120.0, 3600.0, 7200 * Q},
        {"zero tempo entry uses the default", {{0.0, 0.0}}, 60.0, 1.0, Q},
        {"NaN seconds", kTwoStep, 120.0, kNaN, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The default tempo has to travel inside the TimeBase, as seconds_to_ticks has no argument
        // for it. The zero-tempo row depends on this: its 60 BPM comes from here.
        const TimeBase tb = make_base(c.map, c.default_bpm);
        EXPECT_NEAR(seconds_to_ticks(tb, c.seconds), c.ticks, 1e-6 * std::max(1.0, std::fabs(c.ticks)));
    }
}

// With the first entry at tick 0 the two conversions undo each other, also far out.
TEST(SecondsToTicks, InverseOfTicksToSeconds) {
    // Four segments, so that the ticks below can fall on entries (2 * Q, 10 * Q), just before one
    // (39.99 * Q) and far past the last, where both directions must pick the same segment.
    const TempoMap map = {{0.0, 120.0}, {2 * Q, 60.0}, {10 * Q, 173.5}, {40 * Q, 87.25}};
    const TimeBase tb = make_base(map);
    for (double ticks : {0.0, 1.0, Q, 2 * Q, 7.3 * Q, 10 * Q, 39.99 * Q, 1e9, 4294967296.0 + 17,
                         6.9e9, 1099511627776.0 + 3}) {
        SCOPED_TRACE(ticks);
        const double s = ticks_to_seconds(map, ticks, 120.0);
        EXPECT_NEAR(seconds_to_ticks(tb, s), ticks, 1e-6 * std::max(1.0, ticks));
    }
}

TEST(TimeBase, ResetAndSet) {
    TimeBase tb;
    // The tempo and rate differ from the defaults, so the checks after the reset can tell restored
    // values from ones left over.
    set_time_base(tb, kTwoStep, 97.0, 44100.0);
    EXPECT_EQ(tb.map.size(), 2u);
    EXPECT_EQ(tb.default_bpm, 97.0);
    EXPECT_EQ(tb.rate, 44100.0);
    reset_time_base(tb);
    EXPECT_TRUE(tb.map.empty());
    EXPECT_EQ(tb.default_bpm, 120.0);
    EXPECT_EQ(tb.rate, 48000.0);
    // A rate that is zero, negative or NaN is replaced by 48000, which keeps a division by tb.rate
    // finite.
    for (double bad : {0.0, -44100.0, kNaN}) {
        set_time_base(tb, {}, 120.0, bad);
        EXPECT_EQ(tb.rate, 48000.0) << bad;
    }
}

// The last argument chooses the unit. Samples are divided by the rate (88200 / 44100 = 2.0) and
// ignore the tempo map; ticks go through the map and ignore the rate, and 3 * Q also gives 2.0.
TEST(PositionToSeconds, SamplesAndTicks) {
    const TimeBase tb = make_base(kTwoStep, 120.0, 44100.0);
    EXPECT_DOUBLE_EQ(position_to_seconds(tb, 88200.0, false), 2.0);
    EXPECT_DOUBLE_EQ(position_to_seconds(tb, 3 * Q, true), 2.0);
    // Samples past 2^32 stay exact.
    EXPECT_DOUBLE_EQ(position_to_seconds(tb, 44100.0 * 100000.0, false), 100000.0);
}

// Shared by both span tables, with the units swapped: expected is in ticks where length is in
// seconds, and the other way round. The start is in seconds for both.
struct SpanCase {
    const char* what;
    TempoMap map;
    double start_seconds;
    double length;   // seconds for span_seconds_to_ticks, ticks for span_ticks_to_seconds
    double expected;
};

// A span is the difference between two converted positions, so its start matters. From 0.5 s (tick
// Q) one second reaches 1.5 s (tick 2.5 * Q), a span of 1.5 * Q; from 2.0 s the same second is
// only Q.
TEST(SpanSecondsToTicks, Table) {
    const std::vector<SpanCase> cases = {
        {"empty map", {}, 5.0, 1.0, 2 * Q},
        {"across the tempo change", kTwoStep, 0.5, 1.0, 1.5 * Q},
        {"after the tempo change", kTwoStep, 2.0, 1.0, Q},
        {"negative length", {}, 5.0, -0.5, -Q},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(span_seconds_to_ticks(make_base(c.map), c.start_seconds, c.length), c.expected, 1e-6);
    }
}

// The start is turned into ticks, the length added, and the sum turned back. For the negative row,
// 2.0 s is 3 * Q; one quarter back is 2 * Q, or 1.0 s, so the span is -1.0 s.
TEST(SpanTicksToSeconds, Table) {
    const std::vector<SpanCase> cases = {
        {"empty map", {}, 5.0, 2 * Q, 1.0},
        {"across the tempo change", kTwoStep, 0.5, 1.5 * Q, 1.0},
        {"after the tempo change", kTwoStep, 2.0, Q, 1.0},
        {"negative length gives a negative span", kTwoStep, 2.0, -Q, -1.0},
        {"negative length, empty map", {}, 2.0, -Q, -0.5},
        {"span beyond 2^32 ticks", {}, 0.0, 8589934592.0, 8589934592.0 / (2 * Q)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(span_ticks_to_seconds(make_base(c.map), c.start_seconds, c.length), c.expected,
                    1e-9 * std::max(1.0, std::fabs(c.expected)));
    }
}

// A stored position is the tick plus kStoredTickZero. Both are unsigned, so a plain subtraction
// below that constant would wrap to a huge tick; such values must give 0 with before_zero set. The
// flag is what separates them from a position exactly on tick 0, which also gives 0.
TEST(StoredTickPosition, KeepsFullWidthAndClampsBeforeZero) {
    struct Case {
        uint64_t stored;
        uint64_t ticks;
        bool before_zero;
    };
    const std::vector<Case> cases = {
        {kStoredTickZero, 0, false},
        {kStoredTickZero + 960000, 960000, false},
        // Past 2^32 ticks (a clip beyond about 37 minutes at 120 BPM): no wrap.
        {kStoredTickZero + 4294967296ULL + 5, 4294967301ULL, false},
        // The largest 40-bit stored value, and a value wider than 40 bits.
        {(1ULL << 40) - 1, (1ULL << 40) - 1 - kStoredTickZero, false},
        {kStoredTickZero + (1ULL << 40), 1ULL << 40, false},
        // Before tick 0: clamped and flagged, never mirrored to after tick 0.
        {kStoredTickZero - 960000, 0, true},
        {kStoredTickZero - 1, 0, true},
        {0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const StoredTick t = stored_tick_position(c.stored);
        EXPECT_EQ(t.ticks, c.ticks);
        EXPECT_EQ(t.before_zero, c.before_zero);
    }
}

// Used for both interpolators, but the order inside each pair differs: (value, time) for
// interp_value_time and (time, value) for interp_time_value. Rows can't be moved between the
// tables without swapping the pairs.
struct InterpCase {
    const char* what;
    std::vector<PointPair> points;
    double t;
    double expected;
};

// Points are (value, time).
TEST(InterpValueTime, Table) {
    // Outside the points, the nearest segment's line is continued: the last one rises 20 over 10,
    // so t = 25 gives 20 + 2 * 5 = 30. Points with equal times have no slope to divide by, so one
    // of their values is returned instead. At t = 10 the zero-length first segment answers with
    // 1.0, before the next segment is considered.
    const std::vector<InterpCase> cases = {
        {"empty", {}, 3.0, 0.0},
        {"one point before", {{7.0, 2.0}}, -100.0, 7.0},
        {"one point after", {{7.0, 2.0}}, 100.0, 7.0},
        {"inside", {{0.0, 0.0}, {10.0, 10.0}}, 2.5, 2.5},
        {"extrapolates the first segment", {{0.0, 0.0}, {10.0, 10.0}, {10.0, 20.0}}, -5.0, -5.0},
        {"extrapolates the last segment", {{0.0, 0.0}, {0.0, 10.0}, {20.0, 20.0}}, 25.0, 30.0},
        {"equal times: first value before", {{1.0, 5.0}, {2.0, 5.0}}, 4.0, 1.0},
        {"equal times: first value at their time", {{1.0, 5.0}, {2.0, 5.0}}, 5.0, 1.0},
        {"equal times: second value after", {{1.0, 5.0}, {2.0, 5.0}}, 6.0, 2.0},
        {"zero-length first segment is taken at its time", {{1.0, 10.0}, {5.0, 10.0}, {6.0, 20.0}},
         10.0, 1.0},
        {"NaN time: no segment holds it, last value", {{1.0, 0.0}, {2.0, 10.0}, {3.0, 4.0}}, kNaN, 3.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(interp_value_time(c.points, c.t), c.expected);
    }
}

// Points are (time, value).
TEST(InterpTimeValue, Table) {
    // Unlike interp_value_time, a zero-length segment is passed over when a later one can answer:
    // at t = 10 the result is 5.0, from the segment starting there, and not 1.0. Only when no
    // other segment exists does the side of t decide between the two values.
    const std::vector<InterpCase> cases = {
        {"empty", {}, 3.0, 0.0},
        {"one point", {{2.0, 7.0}}, 50.0, 7.0},
        {"inside", {{0.0, 0.0}, {10.0, 1.0}}, 5.0, 0.5},
        {"before the first", {{0.0, 0.0}, {10.0, 1.0}}, -10.0, -1.0},
        {"after the last", {{0.0, 0.0}, {10.0, 1.0}}, 20.0, 2.0},
        {"zero-length first segment at the end: first value", {{5.0, 1.0}, {5.0, 2.0}}, 4.0, 1.0},
        {"zero-length last segment at the end: last value", {{5.0, 1.0}, {5.0, 2.0}}, 6.0, 2.0},
        {"skips a zero-length segment in the middle", {{0.0, 0.0}, {10.0, 1.0}, {10.0, 5.0}, {20.0, 6.0}},
         15.0, 5.5},
        {"skips a zero-length segment holding t", {{10.0, 1.0}, {10.0, 5.0}, {20.0, 6.0}}, 10.0, 5.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(interp_time_value(c.points, c.t), c.expected);
    }
}

TEST(PairFirstLess, SortsByTime) {
    std::vector<PointPair> pts = {{3.0, 0.0}, {1.0, 9.0}, {2.0, 4.0}};
    std::sort(pts.begin(), pts.end(), pair_first_less);
    EXPECT_EQ(pts, (std::vector<PointPair>{{1.0, 9.0}, {2.0, 4.0}, {3.0, 0.0}}));
    // Equal times must compare as not less even if the values differ. Comparing whole pairs would
    // return true here.
    EXPECT_FALSE(pair_first_less({1.0, 0.0}, {1.0, 5.0}));
}

// A type local to this test, which works because the beat functions are templates over the point
// type. The extra member shows that points may carry more than a time and a tempo.
struct TestTempoPoint {
    double time;
    double bpm;
    int unused;
};

struct BeatsCase {
    const char* what;
    std::vector<TestTempoPoint> points;
    // An inclusive range of point indexes, signed so that 0 to -1 can mean no points and a start
    // below 0 can be passed in.
    long i0, i1;
    // Start and end are in seconds; tempo is the BPM in force at the start, until the first point
    // in range takes over.
    double start, tempo, end;
    double beats;
};

// Despite its name, the function returns the beats elapsed between two times. Each tempo holds
// until the next point: 30 s at 120 is 60 beats, 30 s at 60 is 30, so 90. In the last row the
// point at 10 s is outside the range; counting it would give 20 + 50 = 70.
TEST(BeatsToSeconds, Table) {
    const std::vector<BeatsCase> cases = {
        {"no points in range: 60 s at 120", {}, 0, -1, 0.0, 120.0, 60.0, 120.0},
        {"switch to 60 BPM at 30 s", {{30.0, 60.0, 0}}, 0, 0, 0.0, 120.0, 60.0, 90.0},
        {"a point after the end changes nothing", {{90.0, 60.0, 0}}, 0, 0, 0.0, 120.0, 60.0, 120.0},
        {"a point exactly at the end", {{60.0, 30.0, 0}}, 0, 0, 0.0, 120.0, 60.0, 120.0},
        {"starting later than 0", {{30.0, 60.0, 0}}, 0, 0, 20.0, 120.0, 60.0, 50.0},
        {"points not advancing change only the tempo", {{30.0, 240.0, 0}, {30.0, 60.0, 0}}, 0, 1, 0.0,
         120.0, 60.0, 90.0},
        {"start at or past end", {{30.0, 60.0, 0}}, 0, 0, 70.0, 120.0, 60.0, 0.0},
        {"indexes past the list are left out", {{30.0, 60.0, 0}}, -3, 9, 0.0, 120.0, 60.0, 90.0},
        {"only the named range of points", {{10.0, 60.0, 0}, {30.0, 60.0, 0}}, 1, 1, 0.0, 120.0, 60.0,
         90.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(beats_to_seconds(c.points, c.i0, c.i1, c.start, c.tempo, c.end), c.beats);
    }
}

// Here the tempo moves linearly between points, so a segment counts its average tempo: (100 + 120)
// / 2 over 6 s is 11 beats. Half way the tempo has reached 110, and 105 BPM over 3 s gives 5.25.
// Unlike beats_to_seconds, the last tempo isn't held after the last point.
TEST(RampBeatsToSeconds, Table) {
    const std::vector<TestTempoPoint> ramp = {{0.0, 100.0, 0}, {6.0, 120.0, 0}};
    const std::vector<TestTempoPoint> two = {{0.0, 100.0, 0}, {6.0, 120.0, 0}, {12.0, 120.0, 0}};
    const std::vector<TestTempoPoint> back = {{0.0, 100.0, 0}, {6.0, 120.0, 0}, {3.0, 60.0, 0}};
    struct Case {
        const char* what;
        const std::vector<TestTempoPoint>* points;
        double t;
        double beats;
    };
    const std::vector<Case> cases = {
        {"to the end of one ramp", &ramp, 6.0, 11.0},
        {"past the last point counts nothing more", &ramp, 100.0, 11.0},
        {"half way: average of 100 and 110 over 3 s", &ramp, 3.0, 5.25},
        {"before the first point", &ramp, -1.0, 0.0},
        {"a ramp then a constant segment", &two, 9.0, 17.0},
        {"stops at a point that goes back in time", &back, 50.0, 11.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(ramp_beats_to_seconds(*c.points, c.t), c.beats);
    }
    // The vector type is spelled out because a template parameter can't be deduced from bare
    // braces.
    EXPECT_DOUBLE_EQ(ramp_beats_to_seconds(std::vector<TestTempoPoint>{}, 5.0), 0.0);
}

// Warp points are (timeline position, source position in samples).
TEST(MakeTimeMapper, AcceptsAPlainSampleMap) {
    const TimeBase tb = make_base({});
    // One second of source covers two seconds of timeline.
    const std::vector<PointPair> pts = {{0.0, 0.0}, {192000.0, 96000.0}};
    TimeMapper m;
    // The 1.0 s clip covers source samples 0 to 48000. The points stretch source by 192000 / 96000
    // = 2, so the clip ends at timeline sample 96000, which is 2.0 s at 48000.
    make_time_mapper(m, pts, true, 0.0, 0.0, 1.0, 0.0, 48000.0, 2.5, tb);
    // Stops the test on a rejected map, since the checks below would then only repeat the same
    // failure.
    ASSERT_EQ(m.valid, 1);
    EXPECT_DOUBLE_EQ(m.start, 0.0);
    EXPECT_DOUBLE_EQ(m.end, 48000.0);
    EXPECT_DOUBLE_EQ(m.value_at_start, 0.0);
    EXPECT_DOUBLE_EQ(m.value_at_end, 96000.0);
    EXPECT_DOUBLE_EQ(m.span_seconds, 2.0);
    EXPECT_DOUBLE_EQ(m.seconds_per_unit, 1.0 / 48000.0);
    EXPECT_DOUBLE_EQ(m.origin, 2.5);
    EXPECT_EQ(m.ticks, 0);
}

TEST(MakeTimeMapper, TickMapThroughTheTempoMap) {
    const TimeBase tb = make_base(kTwoStep);
    // One second of source against the first two quarter notes (1 s at 120 BPM).
    const std::vector<PointPair> pts = {{0.0, 0.0}, {2 * Q, 48000.0}};
    TimeMapper m;
    // Passing false marks the timeline positions as ticks. The seventh argument is the seconds per
    // tick at 120 BPM, about 5.2e-7, and is 0.0 in the calls with sample positions.
    make_time_mapper(m, pts, false, 0.0, 0.0, 1.0, 60.0 / (Q * 120.0), 48000.0, 0.0, tb);
    ASSERT_EQ(m.valid, 1);
    EXPECT_EQ(m.ticks, 1);
    EXPECT_NEAR(m.value_at_end, 2 * Q, 1e-6);
    EXPECT_NEAR(m.span_seconds, 1.0, 1e-9);
}

TEST(MakeTimeMapper, DerivesANegativeSourceOffset) {
    const TimeBase tb = make_base({});
    const double spt = 60.0 / (Q * 120.0);
    // First timeline point at one quarter note: the offset becomes 0.5 s of samples.
    const std::vector<PointPair> pts = {{Q, 0.0}, {5 * Q, 96000.0}};
    TimeMapper m;
    // The -1.0 asks for the offset to be derived: Q ticks times spt is 0.5 s, or 24000 samples.
    // That equals the 0.5 s passed next, and the expected source range starts at 0.
    make_time_mapper(m, pts, false, -1.0, 0.5, 1.0, spt, 48000.0, 0.0, tb);
    ASSERT_EQ(m.valid, 1);
    EXPECT_DOUBLE_EQ(m.start, 0.0);
    EXPECT_DOUBLE_EQ(m.end, 48000.0);
}

TEST(MakeTimeMapper, OutOfRangeSpanFallsBackToTheFirstPoint) {
    const TimeBase tb = make_base({});
    const std::vector<PointPair> pts = {{0.0, 1000.0}, {96000.0, 97000.0}};
    TimeMapper m;
    // The clip's span lies far past the points: it is moved to start at the first point.
    make_time_mapper(m, pts, true, 0.0, 100.0, 1.0, 0.0, 48000.0, 0.0, tb);
    ASSERT_EQ(m.valid, 1);
    EXPECT_DOUBLE_EQ(m.start, 1000.0);
    EXPECT_DOUBLE_EQ(m.end, 49000.0);
}

TEST(MakeTimeMapper, Rejections) {
    const TimeBase tb = make_base({});
    struct Case {
        const char* what;
        std::vector<PointPair> points;
        double clip_length;
        double rate;
    };
    // Each row breaks one precondition of the mapping. The speed limits are exceeded by 1008000 /
    // 48000 = 21 in one direction and 48000 / 2000 = 24 in the other.
    const std::vector<Case> cases = {
        {"fewer than two points", {{0.0, 0.0}}, 1.0, 48000.0},
        {"zero clip length", {{0.0, 0.0}, {48000.0, 48000.0}}, 0.0, 48000.0},
        {"NaN clip length", {{0.0, 0.0}, {48000.0, 48000.0}}, kNaN, 48000.0},
        {"zero rate", {{0.0, 0.0}, {48000.0, 48000.0}}, 1.0, 0.0},
        {"first timeline position not below the last", {{48000.0, 0.0}, {48000.0, 48000.0}}, 1.0,
         48000.0},
        {"timeline going backwards", {{96000.0, 0.0}, {0.0, 48000.0}}, 1.0, 48000.0},
        {"more than 20 times slower", {{0.0, 0.0}, {48000.0 * 21, 48000.0}}, 1.0, 48000.0},
        {"more than 20 times faster", {{0.0, 0.0}, {2000.0, 48000.0}}, 1.0, 48000.0},
        {"clip starts at the last source position", {{0.0, 0.0}, {48000.0, 1.0}}, 1.0, 48000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TimeMapper m;
        // Leftovers from an earlier use, so the checks prove that a rejection clears the mapper
        // and doesn't merely leave it alone.
        m.valid = 1;
        m.start = 9.0;
        make_time_mapper(m, c.points, true, 0.0, 0.0, c.clip_length, 0.0, c.rate, 3.0, tb);
        EXPECT_EQ(m.valid, 0);
        EXPECT_EQ(m.start, 0.0);
        EXPECT_EQ(m.end, 0.0);
        EXPECT_EQ(m.span_seconds, 0.0);
        // The origin is set even when the map is rejected, unlike the range and span, which go
        // back to zero.
        EXPECT_EQ(m.origin, 3.0);
    }
}

}  // namespace
