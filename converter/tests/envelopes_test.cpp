// Automation envelopes: point values by kind, the head's ACT and ARM, forced empty lanes, the
// subdivision of volume moves along the fader taper, the taper itself, pan values and channel
// counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "model/run.h"
#include "support/project_checker.h"
#include "support/test_paths.h"
#include "writer/envelopes.h"

namespace {

// What one call of write_envelope writes, and its result.
struct Written {
    std::string text;
    int result = 0;
};

// Writes one lane to a temporary file with its own scratch and returns the text. The defaults
// describe an active, unarmed track volume envelope. Note that write_envelope takes active before
// arm, the reverse of the order here.
Written envelope(::Run& run, const AutomationLane& lane, int kind, const char* word = "VOLENV2",
                 bool forced = false, const char* indent = "  ", int arm = 0, int active = 1) {
    std::FILE* f = std::tmpfile();
    Written w;
    EnvelopeScratch scratch;
    w.result = write_envelope(run, scratch, f, active, arm, word, lane, kind, indent, forced);
    w.text = testsupport::file_text(f);
    return w;
}

// Volume values are in tenths of a decibel and pan values in percent, as the lanes store them.
// Positions are samples, or ticks when the last argument is true.
AutomationLane lane_of(double initial, std::vector<LanePoint> points, bool ticks = false) {
    AutomationLane lane;
    lane.initial = initial;
    lane.points = std::move(points);
    lane.ticks = ticks ? 1 : 0;
    return lane;
}

struct Point {
    double time, value;
    int shape;
};

// Collects the point lines in the order written and skips the rest. Reading with >> drops the
// indent, so the result does not depend on how deep the envelope is nested.
std::vector<Point> points_of(const std::string& text) {
    std::vector<Point> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word != "PT") continue;
        Point p{};
        words >> p.time >> p.value >> p.shape;
        out.push_back(p);
    }
    return out;
}

// The leading :: on Run is needed because ::testing::Test has a member function of that name,
// which would hide the type inside the fixture.
class Envelopes : public ::testing::Test {
protected:
    ::Run run;
    // At this rate position 48000 is exactly one second, which keeps the expected times easy to
    // read.
    void SetUp() override { run.session_rate = 48000; }
};

// -60 tenths is -6 dB, a factor of 0.501187234. The result counts the lane's breakpoints only, not
// the extra point at time 0 that carries the initial value.
TEST_F(Envelopes, OneBreakpointAtMinusSixDecibels) {
    const Written w = envelope(run, lane_of(0, {{48000, -60}}), kEnvelopeVolume);
    EXPECT_EQ(w.result, 1);
    EXPECT_EQ(w.text,
              "  <VOLENV2\n    ACT 1 -1\n    VIS 1 1 1\n    LANEHEIGHT 0 0\n    ARM 0\n"
              "    DEFSHAPE 0 -1 -1\n    PT 0.0000000000 1.000000000 0\n"
              "    PT 1.0000000000 0.501187234 0\n  >\n");
    // The 6 dB step from the initial value to the first breakpoint gets no added points; only
    // moves between two breakpoints are subdivided.
    EXPECT_EQ(run.stats.volume_ramps_subdivided, 0);
}

// Mute is inverted, since the envelope's 1 means audible, and uses shape 1, REAPER's square step.
// Pan changes sign, so right is negative, and is divided by 100. A mute value that is not a number
// counts as off, which leaves the track audible.
TEST_F(Envelopes, ValuesByKind) {
    struct Case {
        const char* what;
        int kind;
        double stored;
        double expected;
        int shape;
    };
    const Case cases[] = {
        {"mute on writes 0", kEnvelopeMute, 1, 0.0, 1},
        {"mute off writes 1", kEnvelopeMute, 0, 1.0, 1},
        {"mute value not a number writes 1", kEnvelopeMute,
         std::numeric_limits<double>::quiet_NaN(), 1.0, 1},
        {"pan 50 percent right writes -0.5", kEnvelopePan, 50, -0.5, 0},
        {"pan centre", kEnvelopePan, 0, 0.0, 0},
        {"dual pan left", kEnvelopeDualPan, -100, 1.0, 0},
        {"volume +6 dB", kEnvelopeVolume, 60, std::pow(10.0, 0.3), 0},
    };
    for (const Case& c : cases) {
        // The stored value is used both as the initial value and as the breakpoint, so both
        // written points must show the same expected result.
        const Written w = envelope(run, lane_of(c.stored, {{4800, c.stored}}), c.kind, "PANENV2");
        const std::vector<Point> p = points_of(w.text);
        ASSERT_EQ(p.size(), 2u) << c.what;
        for (const Point& point : p) {
            EXPECT_NEAR(point.value, c.expected, 1e-9) << c.what;
            EXPECT_EQ(point.shape, c.shape) << c.what;
        }
        EXPECT_NE(w.text.find("DEFSHAPE " + std::to_string(c.shape) + " -1 -1"),
                  std::string::npos)
            << c.what;
    }
}

// A forced empty lane writes one point with the initial value, here full left as 1.0. The result
// is 0 in both cases, so it cannot tell a caller whether anything was written.
TEST_F(Envelopes, EmptyLaneWritesOnlyWhenForced) {
    const AutomationLane empty = lane_of(-100, {});
    const Written none = envelope(run, empty, kEnvelopeDualPan, "DUALPANENVL");
    EXPECT_EQ(none.text, "");
    EXPECT_EQ(none.result, 0);
    const Written forced = envelope(run, empty, kEnvelopeDualPan, "DUALPANENVL", true, "    ");
    EXPECT_EQ(forced.result, 0);
    EXPECT_EQ(forced.text,
              "    <DUALPANENVL\n      ACT 1 -1\n      VIS 1 1 1\n      LANEHEIGHT 0 0\n"
              "      ARM 0\n      DEFSHAPE 0 -1 -1\n      PT 0.0000000000 1.000000000 0\n    >\n");
}

// Arm is passed as 1 in each case, yet only the track's own envelopes keep it; the others write
// ARM 0. The kind is the same throughout, so it is the envelope word that decides.
TEST_F(Envelopes, ActFromTheTrackAndArmOnlyOnTrackEnvelopes) {
    const AutomationLane lane = lane_of(0, {{1, 0}});
    struct Case {
        const char* word;
        int arm;
    };
    for (const Case c : {Case{"VOLENV2", 1}, Case{"PANENV2", 1}, Case{"MUTEENV", 1},
                         Case{"DUALPANENVL", 1}, Case{"DUALPANENV", 1}, Case{"VOLENV3", 0},
                         Case{"MASTERVOLENV2", 0}, Case{"AUXVOLENV 2", 0}}) {
        const Written w = envelope(run, lane, kEnvelopeVolume, c.word, false, "  ", 1, 0);
        EXPECT_NE(w.text.find("  ACT 0 -1\n"), std::string::npos) << c.word;
        EXPECT_NE(w.text.find("  ARM " + std::to_string(c.arm) + "\n"), std::string::npos)
            << c.word;
    }
}

// A volume point's factor is printf's text of 10^(dB / 20) for every stored value: whole tenths
// at both ends of the fader's reach and past them, the same tenths again, parts of a tenth, -0.
TEST_F(Envelopes, VolumeFactorsOfEveryKindOfStoredValue) {
    // 1e9 overflows to infinity and is then expected as factor 1, while -1e9 underflows to 0,
    // which is finite and stays 0. The values that come back after others check that an earlier
    // result is not mixed up with a later one.
    const double values[] = {-60,   0,     -0.0,  120,  -1445, -2000, 400,   -2001, 401,
                             -60,   -59,   -61,   -60.5, 3.25, 120,   -1445, 1e9,   -1e9};
    // One sample apart: no move gets points along the taper.
    std::vector<LanePoint> points;
    for (size_t k = 0; k < std::size(values); ++k)
        points.push_back({static_cast<double>(k + 1), values[k]});
    const auto factor_text = [](double stored) {
        double factor = std::pow(10.0, stored / 10.0 / 20.0);
        if (!std::isfinite(factor)) factor = 1.0;
        // The largest finite double has 309 digits before the point, so 400 characters hold it
        // with nine decimals.
        char text[400];
        std::snprintf(text, sizeof text, "%.9f", factor);
        return std::string(text);
    };
    const std::string text = envelope(run, lane_of(-60, points), kEnvelopeVolume).text;
    std::istringstream in(text);
    std::vector<std::string> factors;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word, time, factor;
        // The factor is kept as text, so even a difference in the last printed digit fails.
        words >> word >> time >> factor;
        if (word == "PT") factors.push_back(factor);
    }
    ASSERT_EQ(factors.size(), std::size(values) + 1);
    EXPECT_EQ(factors[0], factor_text(-60));
    for (size_t k = 0; k < std::size(values); ++k)
        EXPECT_EQ(factors[k + 1], factor_text(values[k])) << values[k];
}

// A lane of many points is written a block at a time: every line comes out once and in order,
// and the envelopes written one after the other on a stream keep their order with its other text.
TEST_F(Envelopes, LongLanesComeOutWholeAndInOrder) {
    // One point, then 1800 and 6000, so the longer lanes run to many kilobytes of text.
    for (const size_t count : {size_t{1}, size_t{1800}, size_t{6000}}) {
        std::vector<LanePoint> points;
        for (size_t k = 0; k < count; ++k)
            points.push_back({48000.0 * static_cast<double>(k + 1), k % 2 ? 1.0 : 0.0});
        std::FILE* f = std::tmpfile();
        std::fputs("before\n", f);
        EnvelopeScratch scratch;  // shared by both, as the envelopes of a project share one
        const int result = write_envelope(run, scratch, f, 1, 0, "MUTEENV", lane_of(0, points),
                                          kEnvelopeMute, "    ", false);
        std::fputs("between\n", f);
        write_envelope(run, scratch, f, 1, 0, "MUTEENV", lane_of(1, {{48000, 0}}), kEnvelopeMute,
                       "  ", false);
        const std::string text = testsupport::file_text(f);
        EXPECT_EQ(result, static_cast<int>(count));
        const std::vector<Point> p = points_of(text);
        // The breakpoints, the first envelope's point at time 0, and the two points of the second
        // envelope.
        ASSERT_EQ(p.size(), count + 3) << count;
        for (size_t k = 1; k <= count; ++k) {
            ASSERT_DOUBLE_EQ(p[k].time, static_cast<double>(k)) << count;
            // Point k comes from the breakpoint with index k - 1, so an odd k has stored value 0,
            // mute off, and is written as 1.
            ASSERT_EQ(p[k].value, k % 2 ? 1.0 : 0.0) << count;
        }
        // Searching backwards from position 0 can only match at the very start, so this checks how
        // the text begins.
        EXPECT_EQ(text.rfind("before\n    <MUTEENV\n", 0), 0u) << count;
        // Joins the last point, the closing line, the text written between the envelopes and the
        // head of the second one. Text left in a buffer too long would break this sequence. For
        // 1800 points the last value is mute on, written as 0.
        const std::string tail = "    PT " + std::to_string(count) +
                                 ".0000000000 " + (count % 2 ? "1" : "0") +
                                 ".000000000 1\n    >\nbetween\n  <MUTEENV\n";
        EXPECT_NE(text.find(tail), std::string::npos) << count;
        EXPECT_EQ(text.substr(text.size() - 4), "  >\n") << count;
    }
}

// A quarter note is 960000 ticks and lasts half a second at 120 beats per minute.
TEST_F(Envelopes, TickPositionsGoThroughTheTempo) {
    run.session_tempo = 120;
    const std::vector<Point> p =
        points_of(envelope(run, lane_of(0, {{960000, 0}}, true), kEnvelopeVolume).text);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_DOUBLE_EQ(p[1].time, 0.5);
}

// dB of a written volume value.
double db_of(double factor) { return 20.0 * std::log10(factor); }

TEST_F(Envelopes, LargeMoveFollowsTheTaperAcrossItsCorner) {
    // 0 dB at 0 s to -30 dB at 1 s: crosses the -20 dB corner.
    const Written w = envelope(run, lane_of(0, {{0, 0}, {48000, -300}}), kEnvelopeVolume);
    // Added points are not part of the result, which stays at the lane's two breakpoints.
    EXPECT_EQ(w.result, 2);
    const std::vector<Point> p = points_of(w.text);
    ASSERT_GT(p.size(), 4u);
    // The point at time 0 (value before the lane), the first breakpoint, the added points, the
    // second breakpoint.
    EXPECT_DOUBLE_EQ(p[1].time, 0.0);
    EXPECT_DOUBLE_EQ(p.back().time, 1.0);
    EXPECT_NEAR(db_of(p.back().value), -30.0, 1e-6);
    const double sample = 1.0 / 48000;
    bool corner = false;
    // Starts at 2 because the first two points share time 0 and the same value. From there on,
    // steps are at least one sample long and at most 1.5 dB, so a fall of 30 dB needs at least 20
    // of them.
    for (size_t k = 2; k < p.size(); ++k) {
        EXPECT_GE(p[k].time - p[k - 1].time, sample - 1e-12) << k;
        EXPECT_LE(std::fabs(db_of(p[k].value) - db_of(p[k - 1].value)), 1.5 + 1e-6) << k;
        EXPECT_LT(db_of(p[k].value), db_of(p[k - 1].value)) << k;  // falls all the way
        if (std::fabs(db_of(p[k].value) + 20.0) < 1e-6) corner = true;
    }
    EXPECT_TRUE(corner) << "a point sits on the -20 dB corner";
    const RunStats& stats = run.stats;
    EXPECT_EQ(stats.volume_ramps_subdivided, 1);
    // The three points not counted are the one for the initial value and the two breakpoints.
    EXPECT_EQ(stats.volume_ramp_points_added, static_cast<int>(p.size()) - 3);

    // The added points lie on the taper: their time fraction is their taper position's.
    for (size_t k = 2; k + 1 < p.size(); ++k) {
        // The move is even in fader position, not in decibels. A point's share of the one second
        // must equal its share of the way from the position of 0 dB to that of -30 dB.
        const double pa = db_to_fader_pos(0), pb = db_to_fader_pos(-30);
        const double fraction = (db_to_fader_pos(db_of(p[k].value)) - pa) / (pb - pa);
        EXPECT_NEAR(p[k].time, fraction, 1e-6) << k;
    }
}

TEST_F(Envelopes, SmallAndShortMovesGetNoExtraPoints) {
    struct Case {
        const char* what;
        std::vector<LanePoint> points;
    };
    // 1.5 dB is the largest step allowed, so a move of exactly that size needs nothing between its
    // ends. In the last case there is no whole sample left between the breakpoints to put a point
    // on.
    const Case cases[] = {
        {"exactly 1.5 dB", {{0, 0}, {48000, -15}}},
        {"a rise of 1.5 dB", {{0, -15}, {48000, 0}}},
        {"20 dB within one sample", {{0, 0}, {1, -200}}},
    };
    for (const Case& c : cases) {
        // The statistics add up over calls, so each case gets a fresh Run, and the session rate
        // has to be set again.
        run = ::Run{};
        run.session_rate = 48000;
        const Written w = envelope(run, lane_of(0, c.points), kEnvelopeVolume);
        EXPECT_EQ(points_of(w.text).size(), 3u) << c.what;
        EXPECT_EQ(run.stats.volume_ramps_subdivided, 0) << c.what;
    }
}

TEST_F(Envelopes, RisingMoveAboveUnityIsSubdividedToo) {
    const std::vector<Point> p =
        points_of(envelope(run, lane_of(0, {{0, -100}, {48000, 120}}), kEnvelopeVolume).text);
    ASSERT_GT(p.size(), 4u);
    // The first pair is left out: the initial 0 dB and the breakpoint at -10 dB are both at time
    // 0, a jump that is not subdivided.
    for (size_t k = 2; k < p.size(); ++k)
        EXPECT_LE(std::fabs(db_of(p[k].value) - db_of(p[k - 1].value)), 1.5 + 1e-6) << k;
    EXPECT_NEAR(db_of(p.back().value), 12.0, 1e-6);
}

TEST_F(Envelopes, EveryValueWrittenIsAFiniteNumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The envelopes are wrapped in a minimal project element, because the checker reads a whole
    // project.
    std::string text = "<REAPER_PROJECT 0.1 \"7.0\" 0\n";
    // Besides values that are not finite, 1e300 is a finite input whose factor overflows, so
    // checking the input alone would not be enough.
    text += envelope(run, lane_of(nan, {{nan, nan}, {inf, 1e300}}), kEnvelopeVolume).text;
    text += envelope(run, lane_of(inf, {{1, -inf}, {2, nan}}), kEnvelopePan, "PANENV2").text;
    text += ">\n";
    const std::vector<std::string> problems = testsupport::check_project(text);
    EXPECT_TRUE(problems.empty()) << testsupport::join_problems(problems) << text;
}

// Positions run against the decibels: -0.5721 is the top of the fader at +12 dB and 4.0 the bottom
// at -144.5 dB.
TEST(FaderTaperA, CornersAndInverse) {
    struct Corner {
        double db, position;
    };
    for (const Corner c : {Corner{12, -0.5721}, Corner{0, 0.5721}, Corner{-20, 2.3063},
                           Corner{-40, 3.4102}, Corner{-72, 3.8517}, Corner{-144.5, 4.0}}) {
        EXPECT_NEAR(db_to_fader_pos(c.db), c.position, 1e-12) << c.db;
        EXPECT_NEAR(fader_pos_to_db(c.position), c.db, 1e-9) << c.db;
    }
    // Both directions stop at the bottom, so anything below -144.5 dB comes back as -144.5 after a
    // round trip. The top has no such limit.
    EXPECT_DOUBLE_EQ(db_to_fader_pos(-200), 4.0);
    EXPECT_DOUBLE_EQ(fader_pos_to_db(4.5), -144.5);
    EXPECT_LT(db_to_fader_pos(20), -0.5721);  // above +12 dB the top segment goes on
    for (double db : {18.0, 6.5, -3.0, -27.5, -55.0, -100.0})
        EXPECT_NEAR(fader_pos_to_db(db_to_fader_pos(db)), db, 1e-3) << db;
}

// Stereo takes the mean of both sides: -50 and 0 give -25 percent, or -0.25. Mono uses the left
// value and ignores the right, so 50 and 100 give 0.5. Results are held to -1 to 1, and the sign
// is kept, unlike in the pan envelopes.
TEST(PanValue, MonoStereoAndLimits) {
    struct Case {
        double left, right;
        bool stereo;
        double expected;
    };
    for (const Case c : {Case{-100, 100, true, 0.0}, Case{-50, 0, true, -0.25},
                         Case{50, 100, false, 0.5}, Case{300, 0, false, 1.0},
                         Case{-250, -250, true, -1.0}})
        EXPECT_DOUBLE_EQ(pan_value(c.left, c.right, c.stereo), c.expected)
            << c.left << " " << c.right;
}

TEST(TrackChannelCount, RecordedCountOrTwo) {
    TrackTables tables;
    tables.track_channels["Kick"] = 1;
    tables.track_channels["Surround"] = 6;
    EXPECT_EQ(track_channel_count(tables, "Kick"), 1);
    EXPECT_EQ(track_channel_count(tables, "Surround"), 6);
    // A name with no recorded count is treated as stereo.
    EXPECT_EQ(track_channel_count(tables, "kick"), 2);  // names compare exactly
}

}  // namespace
