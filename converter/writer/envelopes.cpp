#include "writer/envelopes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "model/run.h"
#include "plugins/plugin_time.h"
#include "util/number_text.h"
#include "writer/line_text.h"

namespace {

// Taper A's corner positions, from +12 dB down to -144.5 dB.
constexpr double kCorners[] = {-0.5721, 0.5721, 2.3063, 3.4102, 3.8517, 4.0};
constexpr double kCornerMargin = 1e-9;
// The largest level step REAPER's straight line may take between two written points.
constexpr double kMaxStepDb = 1.5;
constexpr int kMaxPointsPerSegment = 200;

// Envelopes that REAPER arms for writing when the track's automation mode writes.
bool armable(const char* block_word) {
    for (const char* word : {"VOLENV2", "PANENV2", "MUTEENV", "DUALPANENVL", "DUALPANENV"})
        if (std::strcmp(block_word, word) == 0) return true;
    return false;
}

double finite_or(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

double volume_factor(double db) { return finite_or(std::pow(10.0, db / 20.0), 1.0); }

// The REAPER value of a volume lane's value in tenths of a dB. Lanes hold whole tenths most
// often, of the few thousand a fader reaches: the factor of each is worked out at its first
// point and kept in `scratch` for the project's other points.
double volume_point_value(EnvelopeScratch& scratch, double tenths) {
    constexpr int kLowest = EnvelopeScratch::kLowestTenth;
    constexpr int kHighest = EnvelopeScratch::kHighestTenth;
    if (tenths >= kLowest && tenths <= kHighest) {
        const int whole = static_cast<int>(tenths);
        if (whole == tenths) {
            double& factor = scratch.volume_factors[whole - kLowest];
            if (factor == 0.0) factor = volume_factor(tenths / 10.0);
            return factor;
        }
    }
    return volume_factor(tenths / 10.0);
}

// The REAPER value of one stored lane value.
double envelope_point_value(EnvelopeScratch& scratch, double stored, int kind) {
    switch (kind) {
        case kEnvelopeVolume: return volume_point_value(scratch, stored);
        case kEnvelopeMute: return stored == 1.0 ? 0.0 : 1.0;
        default: return stored == 0.0 ? 0.0 : finite_or(-stored / 100.0, 0.0);
    }
}

double seconds_at(Run& run, double position, bool ticks) {
    return finite_or(position_to_seconds(run, position, ticks), 0.0);
}

// dB at a taper position, with the top segment extended above +12 dB.
double taper_db(double position) {
    if (position > kCorners[0]) return fader_pos_to_db(position);
    return 12.0 + (kCorners[0] - position) * 10.488;
}

// Hands `point` each point (fraction of the move, dB) that makes REAPER's line follow the taper
// from a to b dB, in order; none for a move of 1.5 dB or less.
template <class Point>
void for_each_taper_point(double a, double b, Point&& point) {
    if (!(std::fabs(a - b) > kMaxStepDb)) return;
    const double pa = db_to_fader_pos(a);
    const double pb = db_to_fader_pos(b);
    if (!(std::fabs(pb - pa) >= 1e-12)) return;

    // The move's ends and the taper's corners between them: at most the six corners and both ends.
    double corners[std::size(kCorners) + 2];
    size_t count_of_corners = 0;
    corners[count_of_corners++] = pa;
    if (pa < pb) {
        for (double c : kCorners)
            if (c > pa + kCornerMargin && c < pb - kCornerMargin) corners[count_of_corners++] = c;
    } else {
        for (auto it = std::rbegin(kCorners); it != std::rend(kCorners); ++it)
            if (*it < pa - kCornerMargin && *it > pb + kCornerMargin) corners[count_of_corners++] = *it;
    }
    corners[count_of_corners++] = pb;

    for (size_t k = 0; k + 1 < count_of_corners; ++k) {
        const double c = corners[k];
        const double d = corners[k + 1];
        const double steps = std::ceil(std::fabs(taper_db(c) - taper_db(d)) / kMaxStepDb);
        const int count = static_cast<int>(std::clamp(steps, 1.0, double(kMaxPointsPerSegment)));
        for (int j = k == 0 ? 1 : 0; j < count; ++j) {
            const double p = c + (d - c) * j / count;
            point((p - pa) / (pb - pa), taper_db(p));
        }
    }
}

}  // namespace

double db_to_fader_pos(double db) {
    if (db >= 12.0) return -0.5721 - (db - 12.0) / 10.488;
    if (db >= 0.0) return 1.1442 * (12.0 - db) / 12.0 - 0.5721;
    if (db >= -20.0) return 1.7342 * (0.0 - db) / 20.0 + 0.5721;
    if (db >= -40.0) return 1.1039 * (-20.0 - db) / 20.0 + 2.3063;
    if (db >= -72.0) return 0.4415 * (-40.0 - db) / 32.0 + 3.4102;
    if (db >= -144.5) return 0.1483 * (-72.0 - db) / 72.5 + 3.8517;
    return 4.0;
}

double fader_pos_to_db(double position) {
    if (position <= 0.5721) return 12.0 - (position + 0.5721) * 12.0 / 1.1442;
    if (position <= 2.3063) return 0.0 - (position - 0.5721) * 20.0 / 1.7342;
    if (position <= 3.4102) return -20.0 - (position - 2.3063) * 20.0 / 1.1039;
    if (position <= 3.8517) return -40.0 - (position - 3.4102) * 32.0 / 0.4415;
    if (position <= 4.0) return -72.0 - (position - 3.8517) * 72.5 / 0.1483;
    return -144.5;
}

int write_envelope(Run& run, EnvelopeScratch& scratch, std::FILE* out, int active, int arm,
                   const char* block_word, const AutomationLane& lane, int kind, const char* indent,
                   bool forced) {
    if (lane.points.empty() && !forced) return 0;
    arm = arm != 0 && armable(block_word) ? 1 : 0;
    const int shape = kind == kEnvelopeMute ? 1 : 0;
    const std::string_view pad(indent);
    const std::string_view word(block_word);
    EnvelopeText& text = scratch.text;

    char* at = text.room(out, 6 * pad.size() + word.size() + 2 * 24 + 96);
    at = put_text(at, pad);
    *at++ = '<';
    at = put_text(at, word);
    *at++ = '\n';
    at = put_text(at, pad);
    at = put(at, "  ACT ");
    at = put_int(at, active);
    at = put(at, " -1\n");
    at = put_text(at, pad);
    at = put(at, "  VIS 1 1 1\n");
    at = put_text(at, pad);
    at = put(at, "  LANEHEIGHT 0 0\n");
    at = put_text(at, pad);
    at = put(at, "  ARM ");
    at = put_int(at, arm);
    *at++ = '\n';
    at = put_text(at, pad);
    at = put(at, "  DEFSHAPE ");
    at = put_int(at, shape);
    at = put(at, " -1 -1\n");
    text.end_at(at);

    const bool ticks = lane.ticks != 0;
    const double sample = 1.0 / (run.session_rate > 0 ? run.session_rate : 48000.0);
    // The two numbers with up to 10 decimals, the shape and the words.
    const size_t line_room = pad.size() + 2 * kNumberRoom + 24 + 16;
    const auto point_line = [&text, out, pad, line_room](double time, double value,
                                                         int point_shape) {
        char* at = text.room(out, line_room);
        at = put_text(at, pad);
        at = put(at, "  PT ");
        at = put_fixed(at, time, 10);
        *at++ = ' ';
        at = put_fixed(at, value, 9);
        *at++ = ' ';
        at = put_int(at, point_shape);
        *at++ = '\n';
        text.end_at(at);
    };
    point_line(0.0, envelope_point_value(scratch, lane.initial, kind), shape);
    for (size_t k = 0; k < lane.points.size(); ++k) {
        const LanePoint& point = lane.points[k];
        const double time = seconds_at(run, point.position, ticks);
        if (kind == kEnvelopeVolume && k > 0) {
            const LanePoint& prev = lane.points[k - 1];
            double last_time = seconds_at(run, prev.position, ticks);
            int written = 0;
            for_each_taper_point(prev.value / 10.0, point.value / 10.0,
                                 [&](double fraction, double db) {
                const double t = seconds_at(
                    run, prev.position + fraction * (point.position - prev.position), ticks);
                if (t < last_time + sample || t > time - sample) return;
                point_line(t, volume_factor(db), 0);
                last_time = t;
                ++written;
            });
            if (written > 0) {
                ++run.stats.volume_ramps_subdivided;
                run.stats.volume_ramp_points_added += written;
            }
        }
        point_line(time, envelope_point_value(scratch, point.value, kind), shape);
    }
    at = text.room(out, pad.size() + 2);
    at = put_text(at, pad);
    at = put(at, ">\n");
    text.end_at(at);
    text.write_to(out);
    return static_cast<int>(lane.points.size());
}

double pan_value(double left, double right, bool stereo) {
    const double pan = stereo ? (left + right) * 0.5 / 100.0 : left / 100.0;
    return std::clamp(finite_or(pan, 0.0), -1.0, 1.0);
}

int track_channel_count(const TrackTables& tables, const std::string& name) {
    const int* channels = tables.track_channels.find(name);
    return channels ? *channels : 2;
}
