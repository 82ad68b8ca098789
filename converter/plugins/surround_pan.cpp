/*
 * Writes the REAPER chain text of a ReaSurroundPan instance that reproduces a surround route, with
 * envelopes for its automation. The static positions go into a binary state, whose size the header
 * needs, so the state is built first; both are then written as base64. For a mono route with its
 * seven position lanes, write_envelopes samples the lanes and derives the panner's parameters from
 * them with the same formulas as the state. The caller's fx_seed determines the FXID and the
 * envelope ids, so equal input gives equal text. The run supplies tempo and sample rate and counts
 * the envelopes and points written.
 */
#include "plugins/surround_pan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>
#include <vector>

#include "model/run.h"
#include "plugins/byte_append.h"
#include "readers/channel_records.h"
#include "readers/tempo_map.h"
#include "util/base64.h"
#include "util/ids.h"
#include "util/text_util.h"

namespace {

// Where a bus channel sits for ReaSurroundPan: x from -1 (left) to 1 (right), y from -1 (rear)
// to 1 (front); flag 4 marks the LFE channel.
struct SpeakerPlace {
    const char* name;
    double x;
    double y;
    uint32_t flag;
};

// Several names share one place, such as Ls and Lsr, or S and Cs. The lookup is exact, including
// letter case.
const SpeakerPlace kSpeakers[] = {
    {"L", -1, 1, 0},   {"R", 1, 1, 0},     {"C", 0, 1, 0},     {"Lc", -0.5, 1, 0},
    {"Rc", 0.5, 1, 0}, {"Ls", -1, -1, 0},  {"Rs", 1, -1, 0},   {"S", 0, -1, 0},
    {"Cs", 0, -1, 0},  {"Lss", -1, 0, 0},  {"Rss", 1, 0, 0},   {"Lsr", -1, -1, 0},
    {"Rsr", 1, -1, 0}, {"LFE", 0, 0, 4},
};

// A name not in the table (or a channel the route names no speaker for) sits in the middle.
SpeakerPlace speaker_place(const std::string& name) {
    for (const SpeakerPlace& s : kSpeakers)
        if (name.size() == std::strlen(s.name) && name == s.name) return s;
    return {"", 0, 0, 0};
}

// Indexes into SurroundRoute::positions, per side: front X, rear X, Y, front, rear and
// front-rear divergence, center.
enum { kFrontX = 0, kRearX, kY, kFrontDiv, kRearDiv, kFrDiv, kCenter, kSideStride = 7 };

struct ChannelPan {
    double x = 0;
    double y = 0;
    double width = 1;
};

// Y, from rear to front, decides how far X and divergence lean towards their front values. With
// front X 100, rear X 50 and Y 0, t is 0.5 and x is 0.75. With front divergence 100 and rear 40
// the blend is 70; a front-rear divergence of 60 lowers it to 60, and the width is 0.4.
ChannelPan channel_pan(const SurroundRoute& route, int side) {
    const int32_t* p = route.positions + side * kSideStride;
    ChannelPan pan;
    pan.y = p[kY] / 100.0;
    const double t = (pan.y + 1.0) * 0.5;
    pan.x = (p[kRearX] + (p[kFrontX] - p[kRearX]) * t) / 100.0;
    double d = p[kRearDiv] + (p[kFrontDiv] - p[kRearDiv]) * t;
    if (p[kFrDiv] < d) d = p[kFrDiv];
    pan.width = std::clamp((100.0 - d) / 100.0, 0.0, 1.0);
    return pan;
}

void append_f64(std::string& bytes, double v) { append_double_bytes(bytes, v); }

std::string panner_state(const SurroundRoute& route, uint32_t n_out) {
    const bool stereo = route.stereo != 0;
    const uint32_t n_in = stereo ? 2 : 1;
    // The level is in decibels, so 0 dB gives a gain of 1 and -6 dB about 0.5. Without a level
    // lane, or at -143.9 dB and below, nothing is sent to the LFE.
    const double lfe_gain =
        (route.has_level_lane && route.level_db > -143.9) ? std::pow(10.0, route.level_db / 20.0)
                                                          : 0.0;
    std::string s;
    // The layout is positional: fixed words, global values, one block per input, one per output,
    // then a closing pair. Moving an append shifts all that follows it.
    for (uint32_t w : {5u, 0u, 5u, 0u, 0u, 0u, 1u}) append_u32le(s, w);
    append_u32le(s, n_in);
    append_f64(s, route.positions[kCenter] / 100.0);
    append_f64(s, stereo ? route.divergence : 1.0);
    append_u32le(s, n_in);
    append_u32le(s, n_out);
    for (uint32_t c = 0; c < n_in; ++c) {
        const ChannelPan pan = channel_pan(route, static_cast<int>(c));
        append_f64(s, 1.0);
        append_f64(s, lfe_gain);
        append_f64(s, pan.x);
        append_f64(s, pan.y);
        append_f64(s, 0.0);
        append_f64(s, pan.width);
        append_f64(s, 0.0);
        append_u32le(s, c == 0 ? 0 : 8);
        // The length of the name that follows; both "channel 1" and "channel 2" have nine
        // characters.
        append_u32le(s, 9);
        s += c == 0 ? "channel 1" : "channel 2";
        append_u32le(s, c == 0 ? 0xFFF0F0F0u : 0xFFFF2020u);
    }
    // The bus may name fewer legs than it has channels: those channels take the placing of
    // an unknown speaker and no name.
    for (uint32_t i = 0; i < n_out; ++i) {
        const std::string name = i < route.legs.size() ? route.legs[i] : std::string();
        const SpeakerPlace place = speaker_place(name);
        append_f64(s, 1.0);
        append_f64(s, place.x);
        append_f64(s, place.y);
        append_f64(s, 0.0);
        append_f64(s, 1.0);
        append_u32le(s, place.flag);
        append_u32le(s, static_cast<uint32_t>(name.size()));
        s += name;
    }
    append_f64(s, -3.0);
    append_u32le(s, 0);
    return s;
}

// Carries the pin masks for two inputs and n_out outputs, then the byte count of the state. The
// first word is the same number as the decimal id in the VST line, 1920168498.
std::string panner_header(uint32_t n_out, size_t state_size) {
    std::string h;
    append_u32le(h, 0x72737232u);
    append_u32le(h, 0xFEED5EEEu);
    append_u32le(h, 2);
    append_pin_mask(h, 0);
    append_pin_mask(h, 1);
    append_u32le(h, n_out);
    for (uint32_t i = 0; i < n_out; ++i) append_pin_mask(h, i);
    append_u32le(h, static_cast<uint32_t>(state_size));
    append_u32le(h, 1);
    append_u32le(h, 0x00100000u);
    return h;
}

// ---- Envelopes ---------------------------------------------------------------------------

constexpr int kLaneCount = 8;  // the seven panner lanes and the LFE level
constexpr int kLfeLane = 7;

// One parameter envelope: its parameter index and id as REAPER writes them, and the lanes its
// value is computed from. A row is written only when at least one of those lanes has points.
struct EnvelopeRow {
    int index;
    const char* id;
    int int_a;
    int int_b;
    const char* display;
    std::vector<int> lanes;
};

// The values double as indexes into kRows, so both lists must keep the same order.
enum RowKind { kRowCenter, kRowX, kRowY, kRowLfe, kRowDivergence };

const EnvelopeRow kRows[] = {
    {0, "_center__", 0, 1, "center %", {6}},
    {7, "_in_1_X", 1, 0, "in 1 X", {0, 1, 2}},
    {8, "_in_1_Y", 0, 1, "in 1 Y", {2}},
    {10, "_in_1_LFE", 0, 1, "in 1 LFE", {kLfeLane}},
    {11, "_in_1_divergence", 0, 1, "in 1 divergence", {2, 3, 4, 5}},
};

// A lane's value at time t (a null lane is absent and reads 0).
double lane_value(const AutomationLane* lane, double t) {
    if (!lane) return 0.0;
    const std::vector<LanePoint>& pts = lane->points;
    if (pts.empty()) return lane->initial;
    if (pts.front().position >= t) {
        // Before its first point a lane has its initial value. A lane whose first point is at 0
        // gives that point's value even for a negative t.
        if (pts.front().position > 0 && pts.front().position > t) return lane->initial;
        return pts.front().value;
    }
    if (t >= pts.back().position) return pts.back().value;
    // Finds the first point after t; the value is then interpolated linearly. Points must be in
    // ascending order. With points (0, 10) and (100, 30), t = 25 gives 15.
    size_t j = 1;
    while (j < pts.size() && pts[j].position <= t) ++j;
    if (j >= pts.size()) return pts.back().value;
    const LanePoint& a = pts[j - 1];
    const LanePoint& b = pts[j];
    if (b.position <= a.position) return b.value;
    return a.value + (b.value - a.value) * (t - a.position) / (b.position - a.position);
}

// Turns the lane values at one moment into a parameter from 0 to 1. Positions are percentages, so
// X runs from -1 to 1 and is rescaled: front X 100, rear X -100 and Y 0 give 0.5.
double row_value(int kind, const double* L) {
    double v = 0.0;
    const double T = (L[2] / 100.0 + 1.0) * 0.5;
    switch (kind) {
        case kRowCenter: v = L[6] / 100.0; break;
        case kRowX: v = ((L[1] + (L[0] - L[1]) * T) / 100.0 + 1.0) * 0.5; break;
        case kRowY: v = T; break;
        // The lane holds tenths of a decibel, hence the division by 200, and unity gain sits at
        // 0.25: a lane value of 0 gives 0.25 and -60 about 0.125.
        case kRowLfe: v = L[7] > -1439.0 ? 0.25 * std::pow(10.0, L[7] / 200.0) : 0.0; break;
        default: {
            double d = L[4] + (L[3] - L[4]) * T;
            if (L[5] < d) d = L[5];
            v = (100.0 - d) / 100.0;
        }
    }
    return std::clamp(v, 0.0, 1.0);
}

// Writes nothing for a stereo route, for fewer than seven position lanes, or when no lane has
// points.
void write_envelopes(Run& run, std::string& out, const SurroundRoute& route, uint32_t fx_seed) {
    if (route.stereo || route.position_lanes.size() < 7) return;
    const AutomationLane* lanes[kLaneCount] = {};
    for (int i = 0; i < 7; ++i) lanes[i] = &route.position_lanes[static_cast<size_t>(i)];
    if (route.has_level_lane) lanes[kLfeLane] = &route.level_lane;

    bool used[kLaneCount] = {};
    bool any_used = false;
    bool in_ticks = false;
    // The set sorts the positions of all lanes and merges equal ones, so each envelope has one
    // point per moment.
    std::set<double> position_set;
    for (int i = 0; i < kLaneCount; ++i) {
        if (!lanes[i] || lanes[i]->points.empty()) continue;
        used[i] = any_used = true;
        in_ticks = lanes[i]->ticks != 0;  // the last used lane's unit holds
        for (const LanePoint& p : lanes[i]->points) position_set.insert(p.position);
    }
    if (!any_used) return;
    const std::vector<double> positions(position_set.begin(), position_set.end());

    TimeBase tb;
    set_time_base(tb, run.tempo_map, run.session_tempo, run.session_rate);
    RunStats& stats = run.stats;

    char line[256];
    for (int kind = 0; kind < static_cast<int>(std::size(kRows)); ++kind) {
        const EnvelopeRow& row = kRows[kind];
        int used_in_row = 0;
        for (int lane : row.lanes) used_in_row += used[lane] ? 1 : 0;
        if (used_in_row == 0) continue;

        std::vector<double> times;
        for (size_t k = 0; k < positions.size(); ++k) {
            times.push_back(positions[k]);
            // A row fed by several moving lanes multiplies them, so its value is not a straight
            // line between points. Seven extra samples per gap follow the curve: positions 0 and
            // 80 also get 10, 20 and so on up to 70.
            if (used_in_row > 1 && k + 1 < positions.size()) {
                const double gap = positions[k + 1] - positions[k];
                for (int s = 1; s < 8; ++s) times.push_back(positions[k] + gap * s / 8.0);
            }
        }

        std::snprintf(line, sizeof line, "      <PARMENV %d:%s %d %d 0.5 \"%s / ReaSurroundPan\"\n",
                      row.index, row.id, row.int_a, row.int_b, row.display);
        out += line;
        out += "        EGUID ";
        // Mixing the row's index into the seed gives each envelope of this panner a different
        // seed.
        out += guid_from_seed((static_cast<uint32_t>(row.index) + 0x5E000000u) ^ fx_seed);
        out += "\n        ACT 1 -1\n        VIS 1 1 1\n        LANEHEIGHT 0 0\n        ARM 0\n"
               "        DEFSHAPE 0 -1 -1\n";

        // The time written and the position sampled are passed separately, because the opening
        // point is written at 0 but sampled before it.
        auto point = [&](double seconds, double t) {
            double L[kLaneCount];
            for (int i = 0; i < kLaneCount; ++i) L[i] = lane_value(lanes[i], t);
            std::snprintf(line, sizeof line, "        PT %.10f %.9f 0\n", seconds,
                          row_value(kind, L));
            out += line;
            stats.surround_points += 1;
        };
        // When the first position is after 0, a point at 0 pins the starting value. Position -1
        // lies before all lane points here, so each lane reports its initial value.
        if (times.front() > 0) point(0.0, -1.0);
        for (double t : times) point(std::max(0.0, position_to_seconds(tb, t, in_ticks)), t);
        out += "      >\n";
        stats.surround_envelopes += 1;
    }
}

}  // namespace

// Replaces whatever out held and returns a copy of the same text. The order of the pieces is that
// of the chain: the plug-in block, then its FXID, then the envelopes.
std::string write_surround_pan_standin(Run& run, std::string& out, const SurroundRoute& route,
                                       uint32_t fx_seed) {
    out.clear();
    // A negative width from a damaged route gives a panner without outputs.
    const uint32_t n_out = route.width > 0 ? static_cast<uint32_t>(route.width) : 0;
    const std::string state = panner_state(route, n_out);
    const std::string header = panner_header(n_out, state.size());

    out += "      BYPASS 0 0 0\n";
    out += "      <VST \"VST: ReaSurroundPan (Cockos)\" reasurround2.dll 0 \"\" "
           "1920168498<56535472737232726561737572726F75> \"\"\n";
    out += "        " + base64_encode(header) + "\n";
    // Each slice of up to 128 bytes is encoded on its own line, so a state of 300 bytes becomes
    // lines for 128, 128 and 44 bytes.
    for (size_t at = 0; at < state.size(); at += 128)
        out += "        " + base64_encode(state.data() + at, std::min<size_t>(128, state.size() - at)) +
               "\n";
    static const char kTail[6] = {0, 0, 0x10, 0, 0, 0};
    out += "        " + base64_encode(kTail, sizeof kTail) + "\n";
    out += "      >\n      FLOATPOS 0 0 0 0\n";
    out += "      FXID " + guid_from_seed(fx_seed) + "\n      WAK 0 0\n";
    write_envelopes(run, out, route, fx_seed);
    return out;
}
