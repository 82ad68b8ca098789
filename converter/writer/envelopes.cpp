#include "writer/envelopes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "model/run.h"
#include "plugins/plugin_time.h"
#include "util/number_text.h"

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

// The REAPER value of one stored lane value.
double envelope_point_value(double stored, int kind) {
    switch (kind) {
        case kEnvelopeVolume: return volume_factor(stored / 10.0);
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

// The points (fraction of the move, dB) that make REAPER's line follow the taper from a to b
// dB; empty for a move of 1.5 dB or less.
std::vector<std::pair<double, double>> taper_points(double a, double b) {
    std::vector<std::pair<double, double>> out;
    if (!(std::fabs(a - b) > kMaxStepDb)) return out;
    const double pa = db_to_fader_pos(a);
    const double pb = db_to_fader_pos(b);
    if (!(std::fabs(pb - pa) >= 1e-12)) return out;

    std::vector<double> corners{pa};
    if (pa < pb) {
        for (double c : kCorners)
            if (c > pa + kCornerMargin && c < pb - kCornerMargin) corners.push_back(c);
    } else {
        for (auto it = std::rbegin(kCorners); it != std::rend(kCorners); ++it)
            if (*it < pa - kCornerMargin && *it > pb + kCornerMargin) corners.push_back(*it);
    }
    corners.push_back(pb);

    for (size_t k = 0; k + 1 < corners.size(); ++k) {
        const double c = corners[k];
        const double d = corners[k + 1];
        const double steps = std::ceil(std::fabs(taper_db(c) - taper_db(d)) / kMaxStepDb);
        const int count = static_cast<int>(std::clamp(steps, 1.0, double(kMaxPointsPerSegment)));
        for (int j = k == 0 ? 1 : 0; j < count; ++j) {
            const double p = c + (d - c) * j / count;
            out.emplace_back((p - pa) / (pb - pa), taper_db(p));
        }
    }
    return out;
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

int write_envelope(Run& run, std::FILE* out, int active, int arm, const char* block_word,
                   const AutomationLane& lane, int kind, const char* indent, bool forced) {
    if (lane.points.empty() && !forced) return 0;
    arm = arm != 0 && armable(block_word) ? 1 : 0;
    const int shape = kind == kEnvelopeMute ? 1 : 0;
    std::fprintf(out,
                 "%s<%s\n%s  ACT %d -1\n%s  VIS 1 1 1\n%s  LANEHEIGHT 0 0\n%s  ARM %d\n"
                 "%s  DEFSHAPE %d -1 -1\n",
                 indent, block_word, indent, active, indent, indent, indent, arm,
                 indent, shape);

    const bool ticks = lane.ticks != 0;
    const double sample = 1.0 / (run.session_rate > 0 ? run.session_rate : 48000.0);
    std::string text;
    const auto point_line = [&text, indent](double time, double value, int point_shape) {
        text += indent;
        text += "  PT ";
        append_fixed(text, time, 10);
        text += ' ';
        append_fixed(text, value, 9);
        text += ' ';
        append_int(text, point_shape);
        text += '\n';
    };
    point_line(0.0, envelope_point_value(lane.initial, kind), shape);
    for (size_t k = 0; k < lane.points.size(); ++k) {
        const LanePoint& point = lane.points[k];
        const double time = seconds_at(run, point.position, ticks);
        if (kind == kEnvelopeVolume && k > 0) {
            const LanePoint& prev = lane.points[k - 1];
            double last_time = seconds_at(run, prev.position, ticks);
            int written = 0;
            for (const auto& [fraction, db] : taper_points(prev.value / 10.0, point.value / 10.0)) {
                const double t = seconds_at(
                    run, prev.position + fraction * (point.position - prev.position), ticks);
                if (t < last_time + sample || t > time - sample) continue;
                point_line(t, volume_factor(db), 0);
                last_time = t;
                ++written;
            }
            if (written > 0) {
                ++run.stats.volume_ramps_subdivided;
                run.stats.volume_ramp_points_added += written;
            }
        }
        point_line(time, envelope_point_value(point.value, kind), shape);
    }
    text += indent;
    text += ">\n";
    std::fwrite(text.data(), 1, text.size(), out);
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
