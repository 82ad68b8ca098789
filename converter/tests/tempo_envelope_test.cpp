// The tempo envelope: when a block is written, meter changes as signatures on points, and
// tempo ramps solved from Pro Tools' staircases (with and without --tempo-ramps), checked
// against TempoTimeKeySig.ptx's tempo map and meters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "loader/ptf_format.h"
#include "model/run.h"
#include "readers/tempo_readers.h"
#include "support/test_paths.h"
#include "writer/tempo_envelope.h"

namespace {

// Denominator in the high 16 bits, numerator in the low: 4/4 is 262148, the number in the written
// lines. A point without a signature holds 0.
constexpr int32_t sig(int num, int den) { return den * 65536 + num; }

// A tempo map from (seconds, bpm) steps: the ticks of each event through the steps before it.
TempoMap map_from_seconds(const std::vector<std::pair<double, double>>& steps) {
    TempoMap map;
    double ticks = 0;
    for (size_t k = 0; k < steps.size(); ++k) {
        // Ticks run at 960000 to a quarter note, and the time before a step counts at the tempo in
        // force until then: 4 s at 100 BPM put the second event at 6400000 ticks.
        if (k > 0) ticks += (steps[k].first - steps[k - 1].first) * steps[k - 1].second / 60.0 *
                            960000.0;
        map.push_back({ticks, steps[k].second});
    }
    return map;
}

MeterEvent meter(double ticks, uint32_t num, uint32_t den) {
    MeterEvent e;
    e.position = ticks;
    e.numerator = num;
    e.denominator = den;
    return e;
}

// Beats the written points cover up to t: a step holds its tempo, a ramp moves linearly.
double beats_at(const std::vector<TempoPoint>& p, double t) {
    double beats = 0;
    for (size_t k = 0; k < p.size(); ++k) {
        const double a = p[k].time;
        if (a >= t) break;
        const double b = k + 1 < p.size() ? std::min(p[k + 1].time, t) : t;
        // The last point has nothing to move towards, so it holds its tempo whatever its shape.
        if (p[k].shape == 0 && k + 1 < p.size()) {
            // The tempo at the end of the stretch, which t may cut short. Going from 100 to 120
            // over 2 s, t one second in gives 110, a mean of 105 and 1.75 beats.
            const double end_bpm =
                p[k].bpm + (p[k + 1].bpm - p[k].bpm) * (b - a) / (p[k + 1].time - a);
            beats += (p[k].bpm + end_bpm) / 2 * (b - a) / 60.0;
        } else {
            beats += p[k].bpm * (b - a) / 60.0;
        }
    }
    return beats;
}

std::vector<TempoPoint> build(const TempoMap& map, const std::vector<MeterEvent>& meters,
                              bool ramps, RunStats& stats, bool& block) {
    // With an empty map the points take the 120 BPM passed here.
    return build_tempo_points(map, meters, 120.0, 48000.0, ramps, stats, block);
}

TEST(TempoEnvelope, OneTempoWithoutMeterChangeWritesNoBlock) {
    RunStats stats;
    // Starts as true so that the check sees the call clear it.
    bool block = true;
    EXPECT_TRUE(build({}, {meter(0, 4, 4), meter(960000, 4, 4)}, false, stats, block).empty());
    EXPECT_FALSE(block);
    EXPECT_EQ(stats.tempo_changes, 0);
    std::FILE* f = std::tmpfile();
    write_tempo_envelope(f, {}, {}, 120, 48000, false, stats);
    EXPECT_EQ(std::ftell(f), 0L);
    std::fclose(f);
}

TEST(TempoEnvelope, MeterChangeOnASingleTempo) {
    RunStats stats;
    bool block = false;
    const std::vector<TempoPoint> p =
        build({}, {meter(0, 3, 4), meter(4 * 3 * 960000.0, 6, 8)}, false, stats, block);
    EXPECT_TRUE(block);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_DOUBLE_EQ(p[0].time, 0);
    EXPECT_DOUBLE_EQ(p[0].bpm, 120);
    EXPECT_EQ(p[0].signature, sig(3, 4));
    EXPECT_EQ(p[0].flags, 1);
    EXPECT_DOUBLE_EQ(p[1].time, 6.0);  // four bars of 3/4 at 120
    EXPECT_EQ(p[1].signature, sig(6, 8));
    EXPECT_EQ(p[1].flags, 3);
    EXPECT_EQ(p[1].shape, 1);
    EXPECT_EQ(stats.meter_changes_written, 1);
    EXPECT_EQ(stats.tempo_changes, 0);
}

TEST(TempoEnvelope, MeterChangeOnATempoChangeSharesItsPoint) {
    RunStats stats;
    bool block = false;
    const TempoMap map = {{0, 100}, {1920000, 140}, {3840000, 140}};
    const std::vector<TempoPoint> p =
        build(map, {meter(0, 4, 4), meter(1920000, 7, 8), meter(3840000, 4, 4)}, false, stats,
              block);
    ASSERT_EQ(p.size(), 3u);
    // The count follows the map's entries, including the first and the one that repeats 140.
    EXPECT_EQ(stats.tempo_changes, 3);
    EXPECT_EQ(p[1].signature, sig(7, 8));
    EXPECT_EQ(p[1].flags, 1);  // the tempo changes there
    EXPECT_EQ(p[2].signature, sig(4, 4));
    EXPECT_EQ(p[2].flags, 3);  // same tempo as before
}

TEST(TempoEnvelope, WrittenLines) {
    RunStats stats;
    std::FILE* f = std::tmpfile();
    write_tempo_envelope(f, {{0, 100}, {960000, 90}}, {meter(0, 4, 4), meter(960000, 5, 4)}, 100,
                         48000, false, stats);
    // A stream open for both needs repositioning between writing and reading.
    std::rewind(f);
    char buf[1024] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    // The second point is one quarter note in, at 100 BPM 0.6 s; 262148 and 262149 are 4/4 and
    // 5/4.
    EXPECT_EQ(std::string(buf, n),
              "  <TEMPOENVEX\n    EGUID {8CA3492F-D0CB-1AD9-E986-E3B5D7AEF53B}\n    ACT 1 -1\n"
              "    VIS 1 0 1\n    LANEHEIGHT 0 0\n    ARM 0\n    DEFSHAPE 1 -1 -1\n"
              "    PT 0.0000000000 100.000000 1 262148 0 1\n"
              "    PT 0.6000000000 90.000000 1 262149 0 1\n  >\n");
}

// Pro Tools' ramp from 100 to 120 BPM stored as steps of 0.25 s, after 4 s at 100 and followed
// by a long stretch at 120 and a step down.
std::vector<std::pair<double, double>> staircase() {
    // 22 entries: the hold at 100, twenty steps from 4.0 s (101) to 8.75 s (120), and 90 at 20 s.
    std::vector<std::pair<double, double>> steps = {{0, 100}};
    for (int k = 1; k <= 20; ++k) steps.push_back({4.0 + 0.25 * (k - 1), 100 + k});
    steps.push_back({20.0, 90});
    return steps;
}

// Builds the same map twice, with ramps off and on, and compares the two. The ramp has to cover as
// many beats as the steps do, or bars after it would drift.
TEST(TempoRamps, StaircaseBecomesALinearRampThatKeepsTheBeats) {
    const TempoMap map = map_from_seconds(staircase());
    RunStats plain_stats, ramp_stats;
    bool block = false;
    const std::vector<TempoPoint> plain = build(map, {}, false, plain_stats, block);
    const std::vector<TempoPoint> ramp = build(map, {}, true, ramp_stats, block);
    ASSERT_EQ(plain.size(), 22u);
    for (const TempoPoint& p : plain) EXPECT_EQ(p.shape, 1);
    EXPECT_EQ(plain_stats.tempo_ramps_written, 0);

    EXPECT_EQ(ramp_stats.tempo_ramps_written, 1);
    EXPECT_EQ(ramp_stats.tempo_ramps_left_as_steps, 0);
    // The hold at 100, the start half a step early, 19 step middles, the point before the end,
    // the end at 120 (held), the step down.
    ASSERT_EQ(ramp.size(), 24u);
    EXPECT_DOUBLE_EQ(ramp[0].time, 0);
    EXPECT_EQ(ramp[0].shape, 1);
    EXPECT_NEAR(ramp[1].time, 3.875, 1e-9);
    EXPECT_DOUBLE_EQ(ramp[1].bpm, 100);
    for (size_t k = 1; k + 2 < ramp.size(); ++k) EXPECT_EQ(ramp[k].shape, 0) << k;
    EXPECT_NEAR(ramp[2].time, 4.125, 1e-9);
    EXPECT_NEAR(ramp[ramp.size() - 2].time, plain[20].time, 1e-9);
    EXPECT_DOUBLE_EQ(ramp[ramp.size() - 2].bpm, 120);
    EXPECT_EQ(ramp[ramp.size() - 2].shape, 1);
    // The tolerance lets the hold and the ramp's start share 100 BPM. The check ends at point 20,
    // so the one just before the end, at 21, is not required to rise.
    for (size_t k = 1; k + 3 < ramp.size(); ++k)
        EXPECT_LT(ramp[k - 1].bpm, ramp[k].bpm + 1e-9) << k;  // rises through the middles

    // Every bar after the ramp falls where the staircase puts it.
    for (double t : {plain[20].time, 10.0, 20.0, 30.0})
        EXPECT_NEAR(beats_at(ramp, t), beats_at(plain, t), 1e-9) << t;
    // One sample at 48000 Hz is the limit at the points; inside the steps a straight line cannot
    // match a staircase, so that error is above zero.
    EXPECT_LT(ramp_stats.tempo_ramp_point_error, 1.0 / 48000);
    EXPECT_GT(ramp_stats.tempo_ramp_inside_error, 0.0);
}

// Ramps are switched on here, yet these maps must come out as one held step per event. The unequal
// case has steps of 1, 1.5 and 7.5 s.
TEST(TempoRamps, RunsThatAreNotRampsStaySteps) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> steps;
    };
    const Case cases[] = {
        {"steps longer than 2 s", {{0, 100}, {3, 105}, {6, 110}, {9, 115}, {12, 120}}},
        {"unequal steps", {{0, 100}, {1, 101}, {2.5, 102}, {10, 103}}},
        {"direction changes", {{0, 100}, {0.25, 101}, {0.5, 100}, {0.75, 101}, {1.0, 100}}},
        {"two steps only", {{0, 100}, {0.25, 101}, {10, 101}}},
    };
    for (const Case& c : cases) {
        RunStats stats;
        bool block = false;
        const TempoMap map = map_from_seconds(c.steps);
        const std::vector<TempoPoint> p = build(map, {}, true, stats, block);
        EXPECT_EQ(stats.tempo_ramps_written, 0) << c.what;
        ASSERT_EQ(p.size(), c.steps.size()) << c.what;
        for (size_t k = 0; k < p.size(); ++k) {
            EXPECT_NEAR(p[k].time, c.steps[k].first, 1e-9) << c.what;
            EXPECT_EQ(p[k].shape, 1) << c.what;
        }
    }
}

TEST(TempoRamps, MeterChangeInsideARampTakesTheRampTempo) {
    const TempoMap map = map_from_seconds(staircase());
    RunStats stats;
    bool block = false;
    // A meter change at 5.0 s: inside the ramp, on none of its points.
    const double ticks = (4.0 * 100 + 0.25 * (101 + 102 + 103 + 104)) / 60.0 * 960000;
    // 4 s at 100 BPM and four steps of 0.25 s add up to 8.375 beats, or 8040000 ticks. That is a
    // step's edge, while the ramp's points sit at step middles, 4.875 and 5.125 s, so the
    // signature needs a point of its own between them.
    const std::vector<TempoPoint> p =
        build(map, {meter(0, 4, 4), meter(ticks, 3, 4)}, true, stats, block);
    const auto at = std::find_if(p.begin(), p.end(),
                                 [](const TempoPoint& q) { return q.signature == sig(3, 4); });
    // Stops the test before the iterator is dereferenced; a point before it exists because the
    // opening 4/4 sits on the first one.
    ASSERT_NE(at, p.end());
    EXPECT_EQ(at->shape, 0);
    EXPECT_EQ(at->flags, 1);
    EXPECT_GT(at->bpm, (at - 1)->bpm);
    EXPECT_LT(at->bpm, (at + 1)->bpm);
}

// TempoTimeKeySig.ptx: the oracle's tempo changes in quarter notes a minute and its meters.
TEST(TempoEnvelope, TempoTimeKeySigMatchesTheOracle) {
    PTFFormat f;
    ASSERT_EQ(f.unxor(testsupport::corpus_file("TempoTimeKeySig.ptx")), 0);
    TempoMap map;
    const double tempo = read_session_tempo(f.bytes(), f.length(), nullptr, 0, map);
    std::vector<MeterEvent> meters;
    read_meter_events(f.bytes(), f.length(), nullptr, meters);

    std::vector<std::pair<double, double>> expected = {{0, 50}};
    const double steps[] = {51, 52, 53, 54, 55, 56, 57, 60, 61, 62, 63, 64, 65, 66, 67};
    // The steps come a quarter of a beat apart, 240000 ticks, from 51 to 67 BPM with 58 and 59
    // skipped.
    for (int k = 0; k < 15; ++k) expected.push_back({240000.0 * (k + 1), steps[k]});
    expected.insert(expected.end(), {{3840000, 99.9998}, {5760000, 110}, {8640000, 101},
                                     {11520000, 80}, {14400000, 90}, {7361280000, 100},
                                     {7701600000, 200}});
    // Adds up the time of the stretches before ticks, the last one being open-ended: 240000 ticks
    // is 0.25 beats at 50 BPM, so 0.3 s. It is computed from the expected list, not from the
    // points under test.
    auto seconds = [&](double ticks) {
        double s = 0;
        for (size_t k = 0; k < expected.size(); ++k) {
            const double to =
                k + 1 < expected.size() ? std::min(expected[k + 1].first, ticks) : ticks;
            if (to <= expected[k].first) break;
            s += (to - expected[k].first) / 960000.0 * 60.0 / expected[k].second;
        }
        return s;
    };

    RunStats stats;
    bool block = false;
    const std::vector<TempoPoint> p = build_tempo_points(map, meters, tempo, 44100, false, stats,
                                                         block);
    ASSERT_TRUE(block);
    EXPECT_EQ(stats.tempo_changes, static_cast<int>(expected.size()));
    struct Change {
        double ticks;
        int num, den;
    };
    // Meters that differ from the one before (bar 2597 repeats 3/4).
    const Change changes[] = {{3840000, 2, 4},      {5760000, 3, 4},      {50311200000, 2, 4},
                              {191832480000, 3, 8}, {191833920000, 5, 2}, {191843520000, 6, 16},
                              {191844960000, 2, 4}};
    EXPECT_EQ(stats.meter_changes_written, 7);
    // 23 tempo events and 7 meter changes; those at 3840000 and 5760000 ticks fall on tempo
    // events, leaving 5 extra points and 28 in total.
    ASSERT_EQ(p.size(), expected.size() + 5);  // two changes sit on tempo points

    // The index of the next tempo event not yet met. A point at that event's time must carry its
    // tempo and moves the index on; another point must be there for its signature.
    size_t tempo_index = 0;
    for (const TempoPoint& point : p) {
        const bool on_tempo = tempo_index < expected.size() &&
                              std::fabs(point.time - seconds(expected[tempo_index].first)) < 1e-7;
        if (on_tempo) {
            EXPECT_NEAR(point.bpm, expected[tempo_index].second, 1e-6) << tempo_index;
            ++tempo_index;
        }
        if (point.signature == 0) {
            EXPECT_TRUE(on_tempo) << point.time;
            continue;
        }
        // The opening 4/4 is no change and so is not in the list; it is accepted at time 0.
        bool known = point.time == 0 && point.signature == sig(4, 4);
        for (const Change& c : changes)
            if (std::fabs(point.time - seconds(c.ticks)) < 1e-6 &&
                point.signature == sig(c.num, c.den))
                known = true;
        EXPECT_TRUE(known) << point.time << " " << point.signature;
    }
    // Shows that the points met the tempo events in order with none left out.
    EXPECT_EQ(tempo_index, expected.size());
    EXPECT_EQ(p[0].flags, 1);
    EXPECT_EQ(p[0].signature, sig(4, 4));
}

}  // namespace
