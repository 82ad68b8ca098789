// ReaSurroundPan written for a track that feeds a surround bus: the block lines, the state
// bytes, the pin masks and the panner envelopes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "model/run.h"
#include "plugins/surround_pan.h"
#include "readers/channel_records.h"
#include "util/base64.h"
#include "util/ids.h"
#include "support/project_checker.h"
#include "support/project_text.h"

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// The block's Base64 lines: the header, the state pieces and the closing program record.
struct PannerBlock {
    std::string header;
    std::string state;
    // Kept undecoded, with the eight blanks in front, so that line lengths can be checked: 128
    // bytes give 43 groups of four characters, which is 172.
    std::vector<std::string> state_lines;
    std::string tail;
    std::vector<std::string> lines;
};

PannerBlock parse_block(const std::string& text) {
    PannerBlock b;
    b.lines = lines_of(text);
    size_t close = 0;
    while (close < b.lines.size() && b.lines[close] != "      >") ++close;
    EXPECT_LT(close, b.lines.size());
    EXPECT_GE(close, 5u);
    // The expectations above record a failure but do not stop the test, so this return keeps the
    // fixed indexes below inside the list.
    if (close < 5 || close >= b.lines.size()) return b;
    b.header = base64_decode(b.lines[2].substr(8));
    for (size_t i = 3; i + 1 < close; ++i) {
        b.state_lines.push_back(b.lines[i]);
        // Decoded line by line because the pieces were encoded one at a time; joining the text
        // first would leave padding in the middle.
        b.state += base64_decode(b.lines[i].substr(8));
    }
    b.tail = b.lines[close - 1];
    return b;
}

// A cursor over bytes it does not own, so the string must outlive it. A number that would run past
// the end gives a test failure and the value 0, yet the position still moves on, so the final
// position shows how much the layout asked for.
struct Reader {
    const std::string& bytes;
    size_t at = 0;
    uint32_t u32() {
        uint32_t v = 0;
        if (at + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 4);
        else ADD_FAILURE() << "read past the state at " << at;
        at += 4;
        return v;
    }
    double f64() {
        double v = 0;
        if (at + 8 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 8);
        else ADD_FAILURE() << "read past the state at " << at;
        at += 8;
        return v;
    }
    std::string text(size_t n) {
        std::string s = at + n <= bytes.size() ? bytes.substr(at, n) : std::string();
        at += n;
        return s;
    }
};

// One input as stored: seven doubles, two words, the name's bytes and a colour word, which is 68
// bytes plus the name, or 77 for "channel 1".
struct InputChannel {
    double gain, lfe, x, y, zero1, width, zero2;
    uint32_t tag, name_len;
    std::string name;
    uint32_t colour;
};
struct Speaker {
    double one, x, y, zero, one2;
    uint32_t flag;
    std::string name;
};
struct PannerState {
    uint32_t n_in = 0, n_out = 0;
    double center = 0, side = 0;
    std::vector<InputChannel> inputs;
    std::vector<Speaker> speakers;
    double trailer_db = 0;
    uint32_t trailer_word = 1;
    size_t consumed = 0;
};

// Reads the fields strictly in stored order, since the start of a later field depends on the
// counts and name lengths before it. The fixed words take 28 bytes, so the input count is at 28,
// center at 32, side at 40, the repeated count at 48, the output count at 52 and the first input
// at 56.
PannerState read_state(const std::string& bytes) {
    Reader r{bytes};
    PannerState s;
    const uint32_t fixed[7] = {5, 0, 5, 0, 0, 0, 1};
    for (uint32_t w : fixed) EXPECT_EQ(r.u32(), w);
    s.n_in = r.u32();
    s.center = r.f64();
    s.side = r.f64();
    EXPECT_EQ(r.u32(), s.n_in);
    s.n_out = r.u32();
    // The limits here and on the speakers keep a garbled count from turning into a huge loop; a
    // count above them leaves the rest misread, which shows in consumed and the trailer.
    for (uint32_t c = 0; c < s.n_in && c < 2; ++c) {
        InputChannel ch{};
        ch.gain = r.f64();
        ch.lfe = r.f64();
        ch.x = r.f64();
        ch.y = r.f64();
        ch.zero1 = r.f64();
        ch.width = r.f64();
        ch.zero2 = r.f64();
        ch.tag = r.u32();
        ch.name_len = r.u32();
        ch.name = r.text(ch.name_len);
        ch.colour = r.u32();
        s.inputs.push_back(ch);
    }
    for (uint32_t i = 0; i < s.n_out && i < 1000; ++i) {
        Speaker sp{};
        sp.one = r.f64();
        sp.x = r.f64();
        sp.y = r.f64();
        sp.zero = r.f64();
        sp.one2 = r.f64();
        sp.flag = r.u32();
        sp.name = r.text(r.u32());
        s.speakers.push_back(sp);
    }
    s.trailer_db = r.f64();
    s.trailer_word = r.u32();
    s.consumed = r.at;
    return s;
}

SurroundRoute five_one() {
    SurroundRoute r;
    r.width = 6;
    r.legs = {"L", "C", "R", "Ls", "Rs", "LFE"};
    r.panner_found = 1;
    return r;
}

// Side 0 fills positions 0 to 6 and side 1 fills 7 to 13. The order within a side is the same as
// that of the seven position lanes: front X, rear X, Y, front, rear and front-rear divergence,
// center.
void set_side(SurroundRoute& r, int side, int front_x, int rear_x, int y, int front_div,
              int rear_div, int fr_div, int center) {
    int32_t* p = r.positions + 7 * side;
    p[0] = front_x;
    p[1] = rear_x;
    p[2] = y;
    p[3] = front_div;
    p[4] = rear_div;
    p[5] = fr_div;
    p[6] = center;
}

// initial is the value held until the first point. The lane's ticks flag stays at its default,
// under which the tests give point times in samples, 48000 to the second.
AutomationLane lane(double initial, std::vector<LanePoint> points) {
    AutomationLane l;
    l.initial = initial;
    l.points = std::move(points);
    return l;
}

// The PT lines of the envelope with this parameter id, as (seconds, value).
std::vector<std::pair<double, double>> envelope_points(const std::string& text,
                                                       const std::string& id) {
    std::vector<std::pair<double, double>> pts;
    bool inside = false;
    for (const std::string& line : lines_of(text)) {
        // The colon and the blank around the id make it match as a whole, so "_in_1_X" cannot pick
        // up a longer id that starts the same way. The flag is cleared at the closing line, so
        // points of the next envelope are not mixed in.
        if (line.rfind("      <PARMENV ", 0) == 0) inside = line.find(":" + id + " ") != std::string::npos;
        else if (line == "      >") inside = false;
        else if (inside && line.rfind("        PT ", 0) == 0) {
            double t = 0, v = 0;
            int shape = -1;
            EXPECT_EQ(std::sscanf(line.c_str(), "        PT %lf %lf %d", &t, &v, &shape), 3);
            EXPECT_EQ(shape, 0);
            pts.push_back({t, v});
        }
    }
    return pts;
}

using testsupport::count_of;
using testsupport::expect_valid_project;
using testsupport::project_with_track_block;

// A fresh run before a test starts its counters at zero, which the exact envelope and point totals
// rely on. The leading colons are needed because ::testing::Test has a member called Run that
// would hide the type.
class SurroundPan : public ::testing::Test {
protected:
    ::Run run;
    void SetUp() override { run = ::Run{}; }
    void TearDown() override { run = ::Run{}; }
};

TEST_F(SurroundPan, MonoSourceBlockLinesAndState) {
    SurroundRoute r = five_one();
    // At Y 0 the position is halfway, T 0.5: X is -50 + 100 * 0.5 = 0, and divergence is 60 + 40 *
    // 0.5 = 80, no more than the front-rear limit of 80. The width written is 1 - 80/100 = 0.2.
    set_side(r, 0, 50, -50, 0, 100, 60, 80, 30);  // halfway front-rear: X 0, d min(80, 80)
    r.has_level_lane = 1;
    r.level_db = -6.0;
    // The text already there has to be replaced, not added to: the first line must still be
    // BYPASS.
    std::string out = "left over";
    const std::string text = write_surround_pan_standin(run, out, r, 0x53555203);
    EXPECT_EQ(text, out);

    const PannerBlock b = parse_block(text);
    ASSERT_GE(b.lines.size(), 8u);
    EXPECT_EQ(b.lines[0], "      BYPASS 0 0 0");
    EXPECT_EQ(b.lines[1], "      <VST \"VST: ReaSurroundPan (Cockos)\" reasurround2.dll 0 \"\" "
                          "1920168498<56535472737232726561737572726F75> \"\"");
    EXPECT_EQ(b.tail, "        AAAQAAAA");
    const size_t n = b.lines.size();
    EXPECT_EQ(b.lines[n - 4], "      >");
    EXPECT_EQ(b.lines[n - 3], "      FLOATPOS 0 0 0 0");
    EXPECT_EQ(b.lines[n - 2], "      FXID " + guid_from_seed(0x53555203));
    EXPECT_EQ(b.lines[n - 1], "      WAK 0 0");
    EXPECT_EQ(text.back(), '\n');

    const PannerState s = read_state(b.state);
    // 56 bytes up to the input, 77 for the input, 298 for six speakers (48 each plus 10 letters)
    // and 12 of trailer make 443 bytes, sent as three lines of 128 and one of 59.
    EXPECT_EQ(s.consumed, b.state.size());
    EXPECT_EQ(s.n_in, 1u);
    EXPECT_EQ(s.n_out, 6u);
    EXPECT_DOUBLE_EQ(s.center, 0.3);
    EXPECT_DOUBLE_EQ(s.side, 1.0);  // a mono source carries no side value
    ASSERT_EQ(s.inputs.size(), 1u);
    EXPECT_DOUBLE_EQ(s.inputs[0].gain, 1.0);
    EXPECT_DOUBLE_EQ(s.inputs[0].lfe, std::pow(10.0, -6.0 / 20.0));
    EXPECT_DOUBLE_EQ(s.inputs[0].x, 0.0);
    EXPECT_DOUBLE_EQ(s.inputs[0].y, 0.0);
    EXPECT_DOUBLE_EQ(s.inputs[0].width, 0.2);
    EXPECT_EQ(s.inputs[0].tag, 0u);
    EXPECT_EQ(s.inputs[0].name, "channel 1");
    EXPECT_EQ(s.inputs[0].colour, 0xFFF0F0F0u);
    ASSERT_EQ(s.speakers.size(), 6u);
    EXPECT_EQ(s.speakers[1].name, "C");
    EXPECT_DOUBLE_EQ(s.speakers[1].x, 0.0);
    EXPECT_DOUBLE_EQ(s.speakers[1].y, 1.0);
    EXPECT_DOUBLE_EQ(s.speakers[3].x, -1.0);
    EXPECT_DOUBLE_EQ(s.speakers[3].y, -1.0);
    EXPECT_EQ(s.speakers[5].name, "LFE");
    EXPECT_EQ(s.speakers[5].flag, 4u);
    EXPECT_EQ(s.speakers[0].flag, 0u);
    for (const Speaker& sp : s.speakers) {
        EXPECT_DOUBLE_EQ(sp.one, 1.0);
        EXPECT_DOUBLE_EQ(sp.one2, 1.0);
    }
    EXPECT_DOUBLE_EQ(s.trailer_db, -3.0);
    EXPECT_EQ(s.trailer_word, 0u);

    // State header: id, magic, two inputs on pins 0 and 1, six outputs, size, 1, tail.
    Reader h{b.header};
    EXPECT_EQ(h.u32(), 0x72737232u);
    EXPECT_EQ(h.u32(), 0xFEED5EEEu);
    // The header keeps two input pins although the state holds a single panner for the mono
    // source. A pin mask is two words, low then high.
    EXPECT_EQ(h.u32(), 2u);
    EXPECT_EQ(h.u32(), 1u);
    EXPECT_EQ(h.u32(), 0u);
    EXPECT_EQ(h.u32(), 2u);
    EXPECT_EQ(h.u32(), 0u);
    EXPECT_EQ(h.u32(), 6u);
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(h.u32(), 1u << i);
        EXPECT_EQ(h.u32(), 0u);
    }
    EXPECT_EQ(h.u32(), b.state.size());
    EXPECT_EQ(h.u32(), 1u);
    EXPECT_EQ(h.u32(), 0x00100000u);
    EXPECT_EQ(h.at, b.header.size());

    // The state goes out in pieces of 128 bytes, each encoded on its own line.
    for (size_t i = 0; i + 1 < b.state_lines.size(); ++i)
        EXPECT_EQ(b.state_lines[i].size(), 8u + 172u) << i;
    EXPECT_EQ(run.stats.surround_envelopes, 0);
    expect_valid_project(project_with_track_block("FXCHAIN", text));
}

TEST_F(SurroundPan, StereoSourceHasTwoPannersAndNoEnvelopes) {
    SurroundRoute r = five_one();
    r.stereo = 1;
    r.divergence = 0.75;
    set_side(r, 0, -100, -100, 100, 100, 100, 100, 0);
    set_side(r, 1, 100, 40, -100, 100, 50, 20, 0);
    // These lanes have points and would give envelopes for a mono source; for a stereo one the
    // positions are written as fixed values alone.
    r.position_lanes.assign(7, lane(0, {{1000, 10}, {2000, -10}}));
    std::string out;
    const std::string text = write_surround_pan_standin(run, out, r, 7);

    const PannerState s = read_state(parse_block(text).state);
    EXPECT_EQ(s.n_in, 2u);
    EXPECT_DOUBLE_EQ(s.side, 0.75);
    ASSERT_EQ(s.inputs.size(), 2u);
    EXPECT_DOUBLE_EQ(s.inputs[0].x, -1.0);
    EXPECT_DOUBLE_EQ(s.inputs[0].y, 1.0);
    EXPECT_DOUBLE_EQ(s.inputs[0].width, 0.0);
    // Second panner, at the rear edge: X is its rear X, divergence min(50, 20).
    EXPECT_DOUBLE_EQ(s.inputs[1].x, 0.4);
    EXPECT_DOUBLE_EQ(s.inputs[1].y, -1.0);
    EXPECT_DOUBLE_EQ(s.inputs[1].width, 0.8);
    EXPECT_EQ(s.inputs[1].tag, 8u);
    EXPECT_EQ(s.inputs[1].name, "channel 2");
    EXPECT_EQ(s.inputs[1].colour, 0xFFFF2020u);
    EXPECT_DOUBLE_EQ(s.inputs[1].lfe, 0.0);  // no LFE level given
    EXPECT_EQ(s.consumed, parse_block(text).state.size());
    EXPECT_EQ(count_of(text, "<PARMENV"), 0u);
    EXPECT_EQ(run.stats.surround_envelopes, 0);
    EXPECT_EQ(run.stats.surround_points, 0);
    expect_valid_project(project_with_track_block("FXCHAIN", text));
}

TEST_F(SurroundPan, SpeakerNamesUnknownMissingAndNegativeWidth) {
    SurroundRoute r;
    r.width = 4;
    r.legs = {"Lss", "Rsr", "Top"};  // one unknown name, and one channel without a name
    std::string out;
    PannerState s = read_state(parse_block(write_surround_pan_standin(run, out, r, 1)).state);
    ASSERT_EQ(s.speakers.size(), 4u);
    EXPECT_DOUBLE_EQ(s.speakers[0].x, -1.0);
    EXPECT_DOUBLE_EQ(s.speakers[0].y, 0.0);
    EXPECT_DOUBLE_EQ(s.speakers[1].x, 1.0);
    EXPECT_DOUBLE_EQ(s.speakers[1].y, -1.0);
    for (size_t i : {size_t{2}, size_t{3}}) {
        EXPECT_DOUBLE_EQ(s.speakers[i].x, 0.0) << i;
        EXPECT_DOUBLE_EQ(s.speakers[i].y, 0.0) << i;
        EXPECT_EQ(s.speakers[i].flag, 0u) << i;
    }
    EXPECT_EQ(s.speakers[2].name, "Top");
    EXPECT_EQ(s.speakers[3].name, "");
    expect_valid_project(project_with_track_block("FXCHAIN", out));
    // Names match exactly: case and trailing bytes count.
    r.legs = {"lfe", "LFE ", "LFE", "Cs"};
    s = read_state(parse_block(write_surround_pan_standin(run, out, r, 1)).state);
    ASSERT_EQ(s.speakers.size(), 4u);
    EXPECT_EQ(s.speakers[0].flag, 0u);
    EXPECT_EQ(s.speakers[1].flag, 0u);
    EXPECT_EQ(s.speakers[2].flag, 4u);
    EXPECT_DOUBLE_EQ(s.speakers[3].y, -1.0);

    // A negative width counts as no outputs; stored unclamped, -3 would read back as 4294967293.
    r.width = -3;
    const PannerBlock b = parse_block(write_surround_pan_standin(run, out, r, 1));
    s = read_state(b.state);
    EXPECT_EQ(s.n_out, 0u);
    EXPECT_TRUE(s.speakers.empty());
    EXPECT_EQ(s.consumed, b.state.size());
}

TEST_F(SurroundPan, OutputsPast32TakeTheHighMaskWord) {
    SurroundRoute r;
    r.width = 40;
    std::string out;
    const PannerBlock b = parse_block(write_surround_pan_standin(run, out, r, 1));
    Reader h{b.header};
    // 12 bytes of id, magic and count, then two masks of 8 bytes each, put the output count at
    // byte 28.
    h.at = 4 * 3 + 16;  // id, magic, input count and both input masks
    EXPECT_EQ(h.u32(), 40u);
    for (uint32_t i = 0; i < 40; ++i) {
        const uint32_t low = h.u32(), high = h.u32();
        EXPECT_EQ(low, i < 32 ? 1u << i : 0u) << i;
        // The test on i keeps the shift below 32, the width of the type, from where on it is
        // undefined. Output 33 has low word 0 and high word 2.
        EXPECT_EQ(high, i < 32 ? 0u : 1u << (i - 32)) << i;
    }
    EXPECT_EQ(h.u32(), b.state.size());
    EXPECT_EQ(read_state(b.state).speakers.size(), 40u);
    expect_valid_project(project_with_track_block("FXCHAIN", out));
}

TEST_F(SurroundPan, LfeAtOrBelowTheFloorIsSilent) {
    // The floor itself, -143.9 dB, already counts as silent. Its plain conversion would be about
    // 6.4e-8, which EXPECT_DOUBLE_EQ tells apart from 0.
    for (double db : {-143.9, -144.0, -200.0}) {
        SurroundRoute r = five_one();
        r.has_level_lane = 1;
        r.level_db = db;
        std::string out;
        EXPECT_DOUBLE_EQ(read_state(parse_block(write_surround_pan_standin(run, out, r, 1)).state)
                             .inputs.at(0).lfe, 0.0) << db;
    }
    SurroundRoute r = five_one();
    r.has_level_lane = 0;  // a level without its flag is not carried
    r.level_db = 0.0;
    std::string out;
    EXPECT_DOUBLE_EQ(
        read_state(parse_block(write_surround_pan_standin(run, out, r, 1)).state).inputs.at(0).lfe, 0.0);
}

TEST_F(SurroundPan, MonoWithoutUsableLanesWritesTheBlockAlone) {
    std::string out;
    SurroundRoute few = five_one();
    few.position_lanes.assign(6, lane(0, {{48000, 50}}));  // fewer than seven lanes
    EXPECT_EQ(count_of(write_surround_pan_standin(run, out, few, 1), "<PARMENV"), 0u);
    SurroundRoute flat = five_one();
    flat.position_lanes.assign(7, lane(20, {}));  // lanes without points
    EXPECT_EQ(count_of(write_surround_pan_standin(run, out, flat, 1), "<PARMENV"), 0u);
    EXPECT_EQ(run.stats.surround_envelopes, 0);
}

TEST_F(SurroundPan, OnlyYMovingGivesOnePointPerYPoint) {
    SurroundRoute r = five_one();
    // The seven lanes have to be present for envelopes to be written, even those that do not move.
    r.position_lanes.assign(7, lane(0, {}));
    r.position_lanes[0] = lane(100, {});   // front X: hard right
    r.position_lanes[1] = lane(-100, {});  // rear X: hard left
    r.position_lanes[3] = lane(40, {});
    r.position_lanes[4] = lane(0, {});
    r.position_lanes[5] = lane(100, {});
    r.position_lanes[6] = lane(25, {});
    // Y: static -100 (rear) until its first point at 1 s, then up to the front at 2 s.
    r.position_lanes[2] = lane(-100, {{48000, 0}, {96000, 100}});
    std::string out;
    const uint32_t seed = 0x53555201;
    const std::string text = write_surround_pan_standin(run, out, r, seed);

    // Rows that read lane 2: X, Y and divergence; center and LFE do not move.
    EXPECT_EQ(count_of(text, "<PARMENV"), 3u);
    EXPECT_NE(text.find("      <PARMENV 7:_in_1_X 1 0 0.5 \"in 1 X / ReaSurroundPan\"\n"
                        "        EGUID " + guid_from_seed((7u + 0x5E000000u) ^ seed) + "\n"
                        "        ACT 1 -1\n        VIS 1 1 1\n        LANEHEIGHT 0 0\n"
                        "        ARM 0\n        DEFSHAPE 0 -1 -1\n        PT 0.0000000000 "),
              std::string::npos);
    EXPECT_NE(text.find("<PARMENV 8:_in_1_Y 0 1 0.5 \"in 1 Y / ReaSurroundPan\""), std::string::npos);
    EXPECT_NE(text.find("<PARMENV 11:_in_1_divergence 0 1 0.5 \"in 1 divergence / ReaSurroundPan\""),
              std::string::npos);

    // Y: the static rear value at 0, then one point per Y point.
    const auto y = envelope_points(text, "_in_1_Y");
    ASSERT_EQ(y.size(), 3u);
    EXPECT_DOUBLE_EQ(y[0].first, 0.0);
    EXPECT_DOUBLE_EQ(y[0].second, 0.0);
    EXPECT_DOUBLE_EQ(y[1].first, 1.0);
    EXPECT_DOUBLE_EQ(y[1].second, 0.5);
    EXPECT_DOUBLE_EQ(y[2].first, 2.0);
    EXPECT_DOUBLE_EQ(y[2].second, 1.0);

    // X follows the rear-to-front line: left at the rear, centre halfway, right at the front.
    const auto x = envelope_points(text, "_in_1_X");
    ASSERT_EQ(x.size(), 3u);  // only one of its lanes moves: no points in between
    EXPECT_DOUBLE_EQ(x[0].second, 0.0);
    EXPECT_DOUBLE_EQ(x[1].second, 0.5);
    EXPECT_DOUBLE_EQ(x[2].second, 1.0);

    // Divergence: rear 0 and front 40, limited by front-rear 100: W = 1 - d/100.
    const auto d = envelope_points(text, "_in_1_divergence");
    ASSERT_EQ(d.size(), 3u);
    EXPECT_DOUBLE_EQ(d[0].second, 1.0);
    EXPECT_DOUBLE_EQ(d[1].second, 0.8);
    EXPECT_DOUBLE_EQ(d[2].second, 0.6);

    EXPECT_EQ(run.stats.surround_envelopes, 3);
    EXPECT_EQ(run.stats.surround_points, 9);
    expect_valid_project(project_with_track_block("FXCHAIN", text));
}

TEST_F(SurroundPan, TwoMovingLanesOfARowGetSevenPointsPerGap) {
    SurroundRoute r = five_one();
    r.position_lanes.assign(7, lane(0, {}));
    r.position_lanes[2] = lane(0, {{0, -100}, {80000, 100}});  // Y, from 0
    // Front X and Y move at the same time, and X multiplies the two, so it bends between points;
    // straight segments need the extra points to follow it.
    r.position_lanes[0] = lane(0, {{40000, -100}});           // front X, one point
    r.position_lanes[1] = lane(-100, {});
    std::string out;
    const std::string text = write_surround_pan_standin(run, out, r, 9);

    // Times: 0, 40000, 80000 samples. X uses two moving lanes: 7 more in each of 2 gaps.
    const auto x = envelope_points(text, "_in_1_X");
    ASSERT_EQ(x.size(), 3u + 14u);
    // Both gaps are 40000 samples, so the inserted points are 5000 samples apart and the 17 times
    // are evenly spaced. Moving front X's point away from the middle would break this check.
    for (size_t k = 0; k < x.size(); ++k)
        EXPECT_NEAR(x[k].first, (80000.0 / 48000.0) * k / 16.0, 1e-9) << k;
    // Before its first point (after 0) front X holds its static value 0; at the rear the
    // position is the rear X (-100), so X starts hard left.
    EXPECT_DOUBLE_EQ(x[0].second, 0.0);
    // At 1/8 of the first gap (5000 samples): Y -87.5, T 0.0625; front X still 0.
    EXPECT_NEAR(x[1].second, ((-100 + 100 * 0.0625) / 100 + 1) * 0.5, 1e-9);
    // Y and divergence each use one moving lane here: no inserted points.
    EXPECT_EQ(envelope_points(text, "_in_1_Y").size(), 3u);
    // The middle one of the three points is at front X's time: an envelope also takes a point
    // where a lane it does not read has one.
    EXPECT_EQ(envelope_points(text, "_in_1_divergence").size(), 3u);
    // The first time is 0: no extra point in front.
    EXPECT_DOUBLE_EQ(envelope_points(text, "_in_1_Y")[0].second, 0.0);
    EXPECT_EQ(run.stats.surround_points, 17 + 3 + 3);
    expect_valid_project(project_with_track_block("FXCHAIN", text));
}

TEST_F(SurroundPan, LfeEnvelopeAndCenterInTicks) {
    SurroundRoute r = five_one();
    r.position_lanes.assign(7, lane(0, {}));
    r.position_lanes[6] = lane(50, {{960000, 150}});  // center past 100 clamps to 1
    // With ticks set, point times are in ticks, 960000 to a quarter note.
    r.position_lanes[6].ticks = 1;
    r.has_level_lane = 1;
    // Lane levels are tenths of a dB, unlike level_db: -60 is -6 dB.
    r.level_lane = lane(-60, {{1920000, -1439}, {2880000, 0}});
    r.level_lane.ticks = 1;
    std::string out;
    const std::string text = write_surround_pan_standin(run, out, r, 3);
    EXPECT_EQ(count_of(text, "<PARMENV"), 2u);

    // One quarter note at 120 BPM is 0.5 s.
    const auto c = envelope_points(text, "_center__");
    // The times of both moving lanes are merged, so center has points at 2 and 3 quarter notes
    // although its own lane moves at 1.
    ASSERT_EQ(c.size(), 4u);  // the point at 0, then 1, 2 and 3 quarter notes
    EXPECT_DOUBLE_EQ(c[0].second, 0.5);
    EXPECT_DOUBLE_EQ(c[1].first, 0.5);
    EXPECT_DOUBLE_EQ(c[1].second, 1.0);
    EXPECT_DOUBLE_EQ(c[3].first, 1.5);

    const auto lfe = envelope_points(text, "_in_1_LFE");
    ASSERT_EQ(lfe.size(), 4u);
    // The envelope's 0.25 stands for 0 dB, so -6 dB is about 0.125.
    EXPECT_NEAR(lfe[0].second, 0.25 * std::pow(10.0, -60 / 200.0), 1e-9);
    EXPECT_DOUBLE_EQ(lfe[2].second, 0.0);  // -1439 tenths is silence
    EXPECT_DOUBLE_EQ(lfe[3].second, 0.25);
    EXPECT_NE(text.find("<PARMENV 10:_in_1_LFE 0 1 0.5 \"in 1 LFE / ReaSurroundPan\""),
              std::string::npos);
    expect_valid_project(project_with_track_block("FXCHAIN", text));
}

TEST_F(SurroundPan, SameRouteSameTextAcrossRuns) {
    SurroundRoute r = five_one();
    r.position_lanes.assign(7, lane(0, {{100, 10}, {200, 20}}));
    std::string a, b;
    write_surround_pan_standin(run, a, r, 0x53555207);
    // The second write starts from a new run, so equal text shows that it depends on the route and
    // seed and not on what the first write left behind.
    run = ::Run{};
    write_surround_pan_standin(run, b, r, 0x53555207);
    EXPECT_EQ(a, b);
    std::string c;
    write_surround_pan_standin(run, c, r, 0x53555208);
    EXPECT_NE(a, c);
}

}  // namespace
