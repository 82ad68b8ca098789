/*
 * Builds the text of an item's fades, take volume envelope and take effects. The fade lines come
 * first: they decide which fades are drawn as envelope points, write those sides as no fade, and
 * hand the choice on in ItemFades. The envelope must get that same ItemFades, or a fade would be
 * applied twice or lost. The write_ functions wrap append_ ones, which build the text in memory
 * and update the run's counters on the way.
 */
#include "writer/item_take_envelope.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "model/clip_item.h"
#include "phases/fades.h"
#include "model/run.h"
#include "plugins/clip_effects.h"
#include "util/number_text.h"
#include "phases/clip_envelopes.h"

namespace {

// Has no closing line, since entries follow it. item_take_fx_text compares a chain's start with
// this text character by character, so its spacing must match what write_clip_effects puts out.
constexpr const char* kTakeFxHeader = "      <TAKEFX\n        SHOW 0\n        LASTSEL 0\n        DOCKED 0\n";

// A side is drawn only if it is flagged exact, its length still equals the recorded one, and it
// fits in the clip. The 1e-9 allows for rounding.
bool side_drawn(uint8_t flag, double length, double recorded, double clip_length) {
    return flag && length > 0 && std::fabs(length - recorded) < 1e-9 && length <= clip_length + 1e-9;
}

// dB between two gain points along fader taper B.
double taper_interpolated_db(double a_db, double b_db, double fraction) {
    // The line is straight in fader position, not in dB. Position 0 stands for 36 dB, so levels at
    // or above that are pinned to 0 on the way in and come back as 36.
    const double pa = a_db >= 36 ? 0.0 : db_to_fader_pos_b(a_db);
    const double pb = b_db >= 36 ? 0.0 : db_to_fader_pos_b(b_db);
    const double p = pa + (pb - pa) * fraction;
    return p <= 0 ? 36.0 : fader_pos_to_db_b(p);
}

using Points = std::vector<std::pair<double, double>>;  // (time, dB)

// The gain line in envelope time (source position less the clip's offset), kept within the
// take's window [0, window] with points added where it crosses the window's edges.
Points gain_points(const ClipItem& clip, double rate, double window) {
    // Positions are in samples and become seconds: at rate 48000, position 96000 with offset 1.5
    // gives 96000 / 48000 - 1.5 = 0.5.
    Points raw, kept;
    if (clip.gain_line.size() < 2) return kept;
    for (const auto& g : clip.gain_line) raw.push_back({g.position / rate - clip.offset, g.gain});
    for (size_t i = 0; i < raw.size(); ++i) {
        const auto& p = raw[i];
        // Points at -1 s and 3 s give f = 1 / 4, so the level a quarter of the way along the taper
        // is placed at 0. The strict comparisons add nothing when a point already sits on the
        // edge.
        if (i > 0 && raw[i - 1].first < 0 && p.first > 0) {
            const double f = (0 - raw[i - 1].first) / (p.first - raw[i - 1].first);
            kept.push_back({0.0, taper_interpolated_db(raw[i - 1].second, p.second, f)});
        }
        if (p.first >= -1e-9 && p.first <= window + 1e-9)
            kept.push_back({std::clamp(p.first, 0.0, window), p.second});
        // Tested last so that the points stay in time order: a segment that spans the whole window
        // adds its start edge above and its end edge here.
        if (i > 0 && p.first > window && raw[i - 1].first < window) {
            const double f = (window - raw[i - 1].first) / (p.first - raw[i - 1].first);
            kept.push_back({window, taper_interpolated_db(raw[i - 1].second, p.second, f)});
        }
    }
    // A single point makes no line, so the callers see it as no gain at all.
    if (kept.size() < 2) kept.clear();
    return kept;
}

// Before the first point and after the last one the end levels hold. The search expects the points
// in time order, as gain_points keeps them for a line that is itself in order.
double gain_db_at(const Points& points, double t) {
    if (points.empty()) return 0.0;
    if (t <= points.front().first) return points.front().second;
    if (t >= points.back().first) return points.back().second;
    for (size_t i = 1; i < points.size(); ++i) {
        if (t > points[i].first) continue;
        const double span = points[i].first - points[i - 1].first;
        const double f = span > 0 ? (t - points[i - 1].first) / span : 1.0;
        return taper_interpolated_db(points[i - 1].second, points[i].second, f);
    }
    return points.back().second;
}

void append_envelope_head(std::string& text) {
    text += "      <VOLENV\n        ACT 1 -1\n        VIS 1 1 1\n"
            "        LANEHEIGHT 0 0\n        ARM 0\n        DEFSHAPE 0 -1 -1\n";
}

// One take envelope point: "PT <time> <gain> 0".
void append_point(std::string& text, double time, double gain) {
    text += "        PT ";
    append_fixed(text, time, 10);
    text += ' ';
    append_fixed(text, gain, 9);
    text += " 0\n";
}

}  // namespace

ItemFades write_item_fade_lines(RunStats& stats, std::FILE* out, const ClipItem& clip) {
    std::string text;
    const ItemFades fades = append_item_fade_lines(stats, text, clip);
    std::fwrite(text.data(), 1, text.size(), out);
    return fades;
}

// Nothing here checks the room at `at`; append_item_fade_lines passes a buffer of
// kItemFadeLinesRoom characters, and other callers need as much.
char* put_item_fade_lines(RunStats& stats, char* at, const ClipItem& clip, ItemFades& fades) {
    fades = ItemFades{};
    const auto bits = [](double v) {
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    // Most items have no fade at all: no fade marked exact, every number +0 (no bit set; -0
    // has its sign bit). Their lines are one known text.
    if (clip.fade_in_exact == 0 && clip.fade_out_exact == 0 &&
        (bits(clip.fade_in_shape) | bits(clip.fade_in_len) | bits(clip.fade_in_curve) |
         bits(clip.fade_out_shape) | bits(clip.fade_out_len) | bits(clip.fade_out_curve)) == 0) {
        static constexpr char kNoFades[] =
            "      LOOP 0\n      ALLTAKES 0\n"
            "      FADEIN 0 0.0000000000 0 0 0 0 0\n"
            "      FADEOUT 0 0.0000000000 0 0 0 0 0\n";
        std::memcpy(at, kNoFades, sizeof kNoFades - 1);
        return at + (sizeof kNoFades - 1);
    }
    fades.in_drawn = side_drawn(clip.fade_in_exact, clip.fade_in_len, clip.fade_in_exact_len, clip.length);
    fades.out_drawn =
        side_drawn(clip.fade_out_exact, clip.fade_out_len, clip.fade_out_exact_len, clip.length);
    // A side flagged exact but not drawn counts as inexact; a side without the flag counts as
    // neither.
    for (const auto& [flag, drawn] : {std::pair<uint8_t, bool>{clip.fade_in_exact, fades.in_drawn},
                                      std::pair<uint8_t, bool>{clip.fade_out_exact, fades.out_drawn}}) {
        if (drawn)
            ++stats.fades_as_envelopes;
        else if (flag)
            ++stats.fades_inexact;
    }
    const double zero = 0.0;
    const auto put = [&at](const char* text, size_t size) {
        std::memcpy(at, text, size);
        at += size;
    };
    static constexpr char kLoop[] = "      LOOP 0\n      ALLTAKES 0\n";
    put(kLoop, sizeof kLoop - 1);
    const auto fade_line = [&](const char* word, size_t word_size, double shape, double length,
                               double curve) {
        put(word, word_size);
        // All three +0: no fade.
        if ((bits(shape) | bits(length) | bits(curve)) == 0) {
            static constexpr char kNone[] = "0 0.0000000000 0 0 0 0 0\n";  // no fade, most items
            put(kNone, sizeof kNone - 1);
            return;
        }
        at = put_general_whole(at, shape);
        *at++ = ' ';
        at = put_fixed(at, length, 10);
        put(" 0 ", 3);
        at = put_general_whole(at, shape);
        put(" 0 ", 3);
        at = put_general_whole(at, curve);
        put(" 0\n", 3);
    };
    static constexpr char kIn[] = "      FADEIN ";
    static constexpr char kOut[] = "      FADEOUT ";
    // A drawn side goes in as three zeros and so takes the no-fade text, because its curve is
    // carried by the envelope.
    fade_line(kIn, sizeof kIn - 1, fades.in_drawn ? zero : clip.fade_in_shape,
              fades.in_drawn ? zero : clip.fade_in_len, fades.in_drawn ? zero : clip.fade_in_curve);
    fade_line(kOut, sizeof kOut - 1, fades.out_drawn ? zero : clip.fade_out_shape,
              fades.out_drawn ? zero : clip.fade_out_len,
              fades.out_drawn ? zero : clip.fade_out_curve);
    return at;
}

ItemFades append_item_fade_lines(RunStats& stats, std::string& text, const ClipItem& clip) {
    ItemFades fades;
    char lines[kItemFadeLinesRoom];
    text.append(lines, static_cast<size_t>(put_item_fade_lines(stats, lines, clip, fades) - lines));
    return fades;
}

void write_take_volume_envelope(Run& run, std::FILE* out, const ClipItem& clip, const ItemFades& fades) {
    std::string text;
    append_take_volume_envelope(run, text, clip, fades);
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), out);
}

// There are two ways through. Without a drawn fade, the gain points are written with extra ones
// along the taper. With one, a list of times is collected, and the product of fades and clip gain
// is evaluated at each.
void append_take_volume_envelope(Run& run, std::string& text, const ClipItem& clip, const ItemFades& fades) {
    RunStats& stats = run.stats;
    const double rate = run.session_rate > 0 ? run.session_rate : 48000.0;
    // Envelope time runs `r` times as fast as item time: a 10 s clip at play rate 1.5 has a window
    // of 15 s. With more than two stretch markers the play rate is left out and both times are the
    // same.
    const double r = clip.stretch_markers.size() <= 2 && clip.play_rate > 0 ? clip.play_rate : 1.0;
    const double window = clip.length * r;
    const Points gains = gain_points(clip, rate, window);
    const bool drawn = fades.in_drawn || fades.out_drawn;
    if (!drawn && gains.size() < 2) return;

    append_envelope_head(text);
    std::vector<std::pair<double, double>> steps;
    if (!drawn) {
        int added = 0;
        // dB become amplitude as 10^(dB / 20), so -6 dB is written as about 0.501.
        append_point(text, gains[0].first, std::pow(10.0, gains[0].second / 20));
        for (size_t i = 1; i < gains.size(); ++i) {
            const auto& a = gains[i - 1];
            const auto& b = gains[i];
            convert_fader_points(a.second, b.second, steps);
            double last = a.first;
            for (const auto& [f, db] : steps) {
                const double t = a.first + (b.first - a.first) * f;
                // Keeps added points at least one sample from each other and from both ends of the
                // segment, so a segment shorter than two samples gets none.
                if (t < last + 1.0 / rate || t > b.first - 1.0 / rate) continue;
                append_point(text, t, std::pow(10.0, db / 20));
                last = t;
                ++added;
            }
            append_point(text, b.first, std::pow(10.0, b.second / 20));
        }
        text += "      >\n";
        if (added) {
            ++stats.clip_gain_ramps;
            stats.clip_gain_ramp_points += added;
        }
        ++stats.clip_gain_envelopes;
        return;
    }

    const double length = clip.length;
    const double fi = fades.in_drawn ? clip.fade_in_len : 0.0;
    const double fo = fades.out_drawn ? clip.fade_out_len : 0.0;
    std::vector<double> times{0.0, length};
    if (fades.in_drawn) {
        // The fade is cut into 128 equal steps; for a 2 s fade the points lie 0.015625 s apart.
        for (int k = 0; k <= 128; ++k) times.push_back(k * fi / 128);
        // With only one side drawn, both ends of the fade get seven more points at an eighth of
        // the normal step, 0.001953 s apart for a 2 s fade. With both sides drawn these are left
        // out.
        if (!fades.out_drawn)
            for (int k = 1; k <= 7; ++k) {
                times.push_back(fi * k / 1024);
                times.push_back(fi * (1 - k / 1024.0));
            }
        times.push_back(1.0 / rate);
        times.push_back(fi - 1.0 / rate);
    }
    if (fades.out_drawn) {
        for (int k = 0; k <= 128; ++k) times.push_back((length - fo) + k * fo / 128);
        if (!fades.in_drawn)
            for (int k = 1; k <= 7; ++k) {
                times.push_back((length - fo) + fo * k / 1024);
                times.push_back(length - fo * k / 1024);
            }
        times.push_back((length - fo) + 1.0 / rate);
        times.push_back(length - 1.0 / rate);
    }
    for (size_t i = 0; i < gains.size(); ++i) {
        // Gain points are in envelope time and this list is in item time, hence the division by
        // `r`; the loop below multiplies it back.
        times.push_back(gains[i].first / r);
        if (i == 0) continue;
        convert_fader_points(gains[i - 1].second, gains[i].second, steps);
        for (const auto& [f, db] : steps)
            times.push_back((gains[i - 1].first + (gains[i].first - gains[i - 1].first) * f) / r);
    }
    std::sort(times.begin(), times.end());
    // The lists overlap, for example at 0 and at the clip's end, so a time within 1e-9 s of the
    // last one written is dropped. Starting at -1 lets the first time through. Clamping comes
    // before that test so that times pushed past an edge merge too.
    double previous = -1.0;
    for (double t : times) {
        t = std::clamp(t, 0.0, length);
        if (previous >= 0 && t < previous + 1e-9) continue;
        double g = 1.0;
        // The comparison is strict, so the fade's factor is exactly 1 from `fi` onwards, and a
        // side that is not drawn never reaches its division. Where the two fades overlap, their
        // gains multiply.
        if (fades.in_drawn && t < fi)
            g *= pt_fade_gain(clip.fade_in_pt[0], clip.fade_in_pt[1], clip.fade_in_pt[2], true, t / fi);
        if (fades.out_drawn && t > length - fo)
            g *= pt_fade_gain(clip.fade_out_pt[0], clip.fade_out_pt[1], clip.fade_out_pt[2], false,
                              (t - (length - fo)) / fo);
        // `t` is item time and the gain points are in envelope time, so the lookup uses t * r, as
        // the written point does.
        if (!gains.empty()) g *= std::pow(10.0, gain_db_at(gains, t * r) / 20);
        append_point(text, t * r, g);
        previous = t;
    }
    text += "      >\n";
    if (gains.size() >= 2) ++stats.clip_gain_envelopes;
}

std::string item_take_fx_text(Run& run, const ClipItem& clip, const std::string& melodyne_entry,
                              unsigned long item_number) {
    std::string chain;
    if (!clip.clip_effects.empty()) {
        // Each item has 16 seeds of its own: item 5 starts at 0x43460050.
        const uint32_t seed = static_cast<uint32_t>(16 * item_number + 0x43460000UL);
        write_clip_effects(run, chain, clip.clip_effects, clip.channel_side != 0 ? 1 : 0, seed);
    }
    if (melodyne_entry.empty()) return chain;
    const std::string header = kTakeFxHeader;
    // The entry goes right after the header, ahead of the clip effects, and the chain's own
    // closing line is kept. With no clip effects the chain is empty, so the comparison fails and a
    // block with its own closing line is built instead.
    if (chain.compare(0, header.size(), header) == 0) {
        chain.insert(header.size(), melodyne_entry);
        return chain;
    }
    return header + melodyne_entry + "      >\n";
}
