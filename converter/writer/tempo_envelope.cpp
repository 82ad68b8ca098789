/*
 * Turns the session's tempo map and meter changes into the points of REAPER's TEMPOENVEX block.
 * build_tempo_points converts the map's ticks to seconds, lets solve_ramps replace staircases of
 * small steps by linear ramps, and only then places the meter changes, so that one falling inside
 * a ramp can take the tempo the ramp has there. write_tempo_envelope prints the result, or nothing
 * when there is neither a second tempo nor a change of meter. Shape 0 is a linear glide to the
 * next point and shape 1 holds the tempo. Points have to stay in time order, as the beat sums and
 * the searches for neighbours rely on it.
 */
#include "writer/tempo_envelope.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/run.h"
#include "util/ids.h"

namespace {

constexpr double kLongestRampStep = 2.0;  // seconds; longer steps are real tempo changes
constexpr double kSameTime = 1e-7;        // a meter change this close to a point lands on it
constexpr uint32_t kTempoEnvelopeSeed = 0x54454E56;  // the envelope's GUID

int sign_of(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

// The denominator sits above the low 16 bits and the numerator in them: 3/4 is 4 * 65536 + 3 =
// 262147.
int32_t packed_signature(const MeterEvent& e) {
    return static_cast<int32_t>(e.denominator) * 65536 + static_cast<int32_t>(e.numerator);
}

// The beats the stored staircase P[i..e] covers from `start` (at `before_bpm` until P[i]).
struct Staircase {
    // Only a reference is kept, so the points must outlive this object and stay unchanged while it
    // is used.
    const std::vector<TempoPoint>& points;
    long i, e;
    double start, before_bpm;
    double operator()(double t) const {
        return beats_to_seconds(points, i, e, start, before_bpm, t);
    }
};

// Replaces staircases of equal small steps by solved linear ramps (see build_tempo_points).
std::vector<TempoPoint> solve_ramps(const std::vector<TempoPoint>& p, double sample,
                                    RunStats& stats) {
    // Walks the points once. Each run of steps is either replaced by a ramp that keeps the same
    // beats at the same times or copied as it stands.
    const size_t n = p.size();
    std::vector<TempoPoint> out;
    size_t i = 0;
    while (i < n) {
        // Can a run start here?
        const double d = i + 1 < n ? p[i + 1].time - p[i].time : 0.0;
        const int s = i + 1 < n ? sign_of(p[i + 1].bpm - p[i].bpm) : 0;
        // A run needs at least three points, a first step longer than zero and no longer than
        // kLongestRampStep, and a tempo that moves.
        if (!(i + 2 < n && d > 0 && d <= kLongestRampStep && s != 0)) {
            out.push_back(p[i++]);
            continue;
        }
        size_t e = i + 1;
        // Steps belong to the run while the tempo moves the same way and their length is at most 2
        // percent over the first. A shorter step is taken as the last one. With d = 0.5, a step of
        // 0.505 goes on, one of 0.3 ends the run and is part of it, and one of 0.6 stays outside.
        for (size_t k = i + 2; k < n; ++k) {
            const double len = p[k].time - p[k - 1].time;
            if (sign_of(p[k].bpm - p[k - 1].bpm) != s || !(len > 0) || len > 1.02 * d) break;
            e = k;
            if (len < 0.98 * d) break;
        }
        // Two points are no staircase. Only the first is copied, so the second can still start a
        // run of its own.
        if (e - i + 1 <= 2) {
            out.push_back(p[i++]);
            continue;
        }

        // Start point, middle points and their solved tempos.
        const double before_bpm = i > 0 ? p[i - 1].bpm : p[0].bpm;
        TempoPoint first;
        // A step holds the tempo the ramp has at the step's middle, so the ramp begins half a step
        // before the first change. With P[i] at 10.0 and d = 0.5 it starts at 9.75 with the tempo
        // from before.
        first.time = p[i].time - d / 2;
        first.bpm = before_bpm;
        first.shape = 0;
        // The ramp may not reach back to the point before it or past it, which would break the
        // time order; it then starts at P[i] with that point's tempo.
        if (i > 0 && p[i - 1].time >= first.time) {
            first.time = p[i].time;
            first.bpm = p[i].bpm;
        }
        const Staircase beats{p, static_cast<long>(i), static_cast<long>(e), first.time,
                              before_bpm};
        std::vector<TempoPoint> ramp{first};
        // The last step of full length. A shorter final step gets no middle point of its own and
        // is covered by the end points.
        size_t m = i;
        for (size_t k = i; k < e; ++k)
            if (std::fabs((p[k + 1].time - p[k].time) - d) <= 0.02 * d) m = k;
        bool failed = false;
        for (size_t k = i; k <= m; ++k) {
            TempoPoint mid;
            mid.time = p[k].time + (p[k + 1].time - p[k].time) / 2;
            mid.bpm = p[k].bpm;
            mid.shape = 0;
            if (!(mid.time < p[e].time)) continue;
            const TempoPoint& prev = ramp.back();
            const double span = mid.time - prev.time;
            if (span <= 1e-9) {
                failed = true;
                break;
            }
            // A linear ramp covers (prev + solved) / 2 * span / 60 beats, and this is that
            // equation solved for its end tempo. From 100 bpm, 0.85 beats in 0.5 s give 120 * 0.85
            // / 0.5 - 100 = 104.
            const double solved =
                120.0 * (beats(mid.time) - beats(prev.time)) / span - prev.bpm;
            // Each solved tempo makes up for the error of the one before, so errors can swing and
            // grow. One more than a quarter away from its step's tempo gives up the ramp: a step
            // of 120 accepts 90 to 150.
            if (!(solved >= 1.0 && solved <= 1000.0) ||
                std::fabs(solved - mid.bpm) > mid.bpm / 4) {
                failed = true;
                break;
            }
            mid.bpm = solved;
            ramp.push_back(mid);
        }

        // The end: a point between the last middle point and P[e] that makes the beats come
        // out right at P[e], then P[e] itself, where the tempo holds again.
        size_t middle_index = std::numeric_limits<size_t>::max();
        if (!failed) {
            const TempoPoint last = ramp.back();
            const double h = (p[e].time - last.time) / 2;
            if (h > 1e-9) {
                // Two ramps of length h, from the last tempo to x and from x to P[e], cover h /
                // 120 * (last + 2x + end) beats. For 104, 106, h = 0.25 and 0.875 beats this gives
                // x = (420 - 210) / 2 = 105.
                const double x =
                    (120.0 * (beats(p[e].time) - beats(last.time)) / h - last.bpm - p[e].bpm) /
                    2;
                if (!(x > 1.0 && x < 1000.0)) {
                    failed = true;
                } else {
                    TempoPoint mid;
                    mid.time = last.time + h;
                    mid.bpm = x;
                    mid.shape = 0;
                    middle_index = ramp.size();
                    ramp.push_back(mid);
                }
            }
            TempoPoint end = p[e];
            end.shape = 1;
            end.signature = 0;
            ramp.push_back(end);
        }

        // How far the ramp's beats stray from the staircase's, in seconds.
        double point_error = std::numeric_limits<double>::infinity();
        double inside_error = 0;
        if (!failed) {
            point_error = 0;
            for (size_t j = 0; j < ramp.size(); ++j) {
                // The balancing point exists only to make the beats right at P[e]; between the two
                // it may stray, so it is not held to the limit.
                if (j == middle_index) continue;
                const double t = ramp[j].time;
                // A difference in beats times 60 / bpm is a time: 0.001 beats at 120 bpm are 0.5
                // ms.
                const double err = std::fabs(ramp_beats_to_seconds(ramp, t) - beats(t)) * 60.0 /
                                   ramp[j].bpm;
                point_error = std::max(point_error, err);
            }
            // Measured at the start and the middle of every step, where the stairs and the ramp
            // differ by design. It goes into the statistics only and does not decide whether the
            // ramp is used.
            for (size_t k = i; k <= e; ++k) {
                for (double t : {p[k].time, std::min(p[k].time + d / 2, p[e].time)}) {
                    const double err = std::fabs(ramp_beats_to_seconds(ramp, t) - beats(t)) *
                                       60.0 / p[k].bpm;
                    inside_error = std::max(inside_error, err);
                }
            }
            if (!std::isfinite(point_error)) point_error = std::numeric_limits<double>::infinity();
        }
        // The ramp is kept only when its points lie within one audio sample of the stored tempo
        // map. Written as a negation so that an error that is not a number is refused too.
        if (!(point_error <= sample)) {
            for (size_t k = i; k <= e; ++k) out.push_back(p[k]);
            ++stats.tempo_ramps_left_as_steps;
        } else {
            out.insert(out.end(), ramp.begin(), ramp.end());
            ++stats.tempo_ramps_written;
            stats.tempo_ramp_point_error = std::max(stats.tempo_ramp_point_error, point_error);
            stats.tempo_ramp_inside_error = std::max(stats.tempo_ramp_inside_error, inside_error);
        }
        i = e + 1;
    }
    return out;
}

}  // namespace

std::vector<TempoPoint> build_tempo_points(const TempoMap& map,
                                           const std::vector<MeterEvent>& meters,
                                           double session_tempo, double rate, bool tempo_ramps,
                                           RunStats& stats, bool& has_block) {
    // Meter changes: events whose meter differs from the last one recorded.
    std::vector<size_t> changes;
    // 4/4 is assumed when the session has no meter events.
    int32_t first_signature = 4 * 65536 + 4;
    if (!meters.empty()) {
        first_signature = packed_signature(meters[0]);
        uint32_t num = meters[0].numerator, den = meters[0].denominator;
        for (size_t k = 1; k < meters.size(); ++k) {
            // Compared with the last meter recorded, not just the first: 4/4, 4/4, 3/4, 4/4 gives
            // two changes.
            if (meters[k].numerator == num && meters[k].denominator == den) continue;
            changes.push_back(k);
            num = meters[k].numerator;
            den = meters[k].denominator;
        }
    }

    has_block = map.size() >= 2 || !changes.empty();
    stats.tempo_changes = map.size() >= 2 ? static_cast<int>(map.size()) : 0;
    std::vector<TempoPoint> points;
    if (!has_block) return points;

    if (map.size() >= 2) {
        for (const TempoMapEntry& entry : map) {
            TempoPoint point;
            point.time = ticks_to_seconds(map, entry.tick, session_tempo);
            point.bpm = entry.bpm;
            points.push_back(point);
        }
    } else {
        TempoPoint point;
        // With meter changes but no tempo changes, one point holds the only tempo there is.
        point.bpm = map.empty() ? session_tempo : map[0].bpm;
        points.push_back(point);
    }

    const double sample = 1.0 / (rate > 0 ? rate : 48000.0);
    // This has to come before the meter changes are placed: solve_ramps writes new points, and
    // those carry no signature.
    if (tempo_ramps && points.size() >= 3) points = solve_ramps(points, sample, stats);

    if (!changes.empty()) {
        // The opening meter is stated only when a later one differs from it.
        points[0].signature = first_signature;
        points[0].flags = 1;
    }
    for (const size_t index : changes) {
        const MeterEvent& event = meters[index];
        const double t = ticks_to_seconds(map, event.position, session_tempo);
        // The tempo in force at the change is that of the last map entry at or before it, and that
        // of the first entry when the change comes earlier still.
        double bpm = map.empty() ? session_tempo : map[0].bpm;
        for (const TempoMapEntry& entry : map)
            if (entry.tick <= event.position) bpm = entry.bpm;
        const int32_t signature = packed_signature(event);

        // Converting ticks to seconds can leave tiny differences, so the times are compared with a
        // tolerance; otherwise two points would stand at practically the same time.
        auto same = std::find_if(points.begin(), points.end(), [&](const TempoPoint& p) {
            return std::fabs(p.time - t) <= kSameTime;
        });
        if (same != points.end()) {
            same->signature = signature;
            const bool tempo_changes_here =
                same != points.begin() && std::fabs(same->bpm - (same - 1)->bpm) > 1e-9;
            // 1 marks a point that sets tempo and meter, 3 one that changes the meter only.
            same->flags = tempo_changes_here ? 1 : 3;
        } else {
            auto place = std::find_if(points.begin(), points.end(),
                                      [&](const TempoPoint& p) { return p.time > t; });
            TempoPoint point;
            point.time = t;
            point.bpm = bpm;
            point.signature = signature;
            point.flags = 3;
            point.shape = 1;
            // Inside a ramp a held point would break the glide, so the new point takes the tempo
            // on the line and glides on. Between 100 bpm at 10 s and 110 bpm at 12 s, a change at
            // 11 s gets 105.
            if (place != points.begin() && place != points.end() && (place - 1)->shape == 0) {
                const TempoPoint& a = *(place - 1);
                const TempoPoint& b = *place;
                point.bpm = b.time > a.time ? a.bpm + (b.bpm - a.bpm) * (t - a.time) /
                                                          (b.time - a.time)
                                            : a.bpm;
                point.flags = 1;
                point.shape = 0;
            }
            // Inserting before the first later point keeps the time order. It can move the
            // storage, so place and the references a and b must not be used after it.
            points.insert(place, point);
        }
        ++stats.meter_changes_written;
    }
    return points;
}

void write_tempo_envelope(std::FILE* out, const TempoMap& map,
                          const std::vector<MeterEvent>& meters, double session_tempo,
                          double rate, bool tempo_ramps, RunStats& stats) {
    bool has_block = false;
    const std::vector<TempoPoint> points =
        build_tempo_points(map, meters, session_tempo, rate, tempo_ramps, stats, has_block);
    if (!has_block) return;
    // The head REAPER writes for every envelope; the tempo map's changes count only on an
    // active envelope.
    std::fprintf(out,
                 "  <TEMPOENVEX\n    EGUID %s\n    ACT 1 -1\n    VIS 1 0 1\n    LANEHEIGHT 0 0\n"
                 "    ARM 0\n    DEFSHAPE 1 -1 -1\n",
                 guid_from_seed(kTempoEnvelopeSeed).c_str());
    for (const TempoPoint& p : points) {
        // Points without a meter use the short form; the signature and flags are added only where
        // flags is set.
        if (p.flags == 0)
            std::fprintf(out, "    PT %.10f %.6f %d\n", p.time, p.bpm, p.shape);
        else
            std::fprintf(out, "    PT %.10f %.6f %d %ld 0 %d\n", p.time, p.bpm, p.shape,
                         static_cast<long>(p.signature), p.flags);
    }
    std::fprintf(out, "  >\n");
}
