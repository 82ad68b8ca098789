/*
 * Turns a clip's stored normalised parameters into ChannelStripSettings, hands them to
 * write_channel_strip and wraps the blocks that come back in a take FX chain. Values are looked up
 * by exact name through clip_effect_value, which falls back to the default table, so a clip may
 * store just part of the set. clip_effect_changed compares against the same table and drives the
 * present, set and unmeasured flags. The run's stats are raised after the blocks are written,
 * because the notes, the processor names and whether there is a chain to count are known only
 * then.
 */
#include "plugins/clip_effects.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include "model/run.h"
#include "plugins/channel_strip.h"
#include "plugins/fx_blocks.h"
#include "readers/session_values.h"

// The decimals are the stored defaults exactly (0.333333 and 0.666667, not thirds).
const ClipEffectDefault kClipEffectDefaults[60] = {
    {"Phase Switch In/Out", 0.0},
    {"EQ On/Off", 1.0},
    {"Filters On/Off", 1.0},
    {"Dynamics On/Off", 1.0},
    {"Input Trim", 0.5},
    {"Dynamics Range", 0.0},
    {"EQ Range", 0.0},
    {"EQ Low In/Out", 1.0},
    {"EQ Low Type", 0.0},
    {"EQ Low Gain", 0.5},
    {"EQ Low Frequency", 0.103889},
    {"EQ Low Q", 0.147441},
    {"EQ Low-Mid In/Out", 1.0},
    {"EQ Low-Mid Gain", 0.5},
    {"EQ Low-Mid Frequency", 0.402545},
    {"EQ Low-Mid Q", 0.147441},
    {"EQ High-Mid In/Out", 1.0},
    {"EQ High-Mid Gain", 0.5},
    {"EQ High-Mid Frequency", 0.701355},
    {"EQ High-Mid Q", 0.147441},
    {"EQ High In/Out", 1.0},
    {"EQ High Type", 0.0},
    {"EQ High Gain", 0.5},
    {"EQ High Frequency", 0.90036},
    {"EQ High Q", 0.147441},
    {"Filter 1 In/Out", 0.0},
    {"Filter 1 Type", 0.0},
    {"Filter 1 Frequency", 0.0042},
    {"Filter 1 Q", 0.147441},
    {"Filter 1 Slope 12/24dB", 0.0},
    {"Filter 2 In/Out", 0.0},
    {"Filter 2 Type", 0.333333},
    {"Filter 2 Frequency", 1.0},
    {"Filter 2 Q", 0.147441},
    {"Filter 2 Slope 12/24dB", 0.0},
    {"Cmp In/Out", 1.0},
    {"Cmp Ratio", 0.0},
    {"Cmp Knee", 0.0},
    {"Cmp Attack Time", 0.0},
    {"Cmp Release Time", 0.575257},
    {"Cmp Gain Makeup", 0.0},
    {"Cmp Threshold", 0.6},
    {"Cmp Depth", 0.666667},
    {"Exp In/Out", 1.0},
    {"Exp Ratio", 0.0},
    {"Exp Knee", 0.0},
    {"Exp Attack Time", 0.0},
    {"Exp Release Time", 0.575257},
    {"Exp Threshold", 0.314286},
    {"Exp Depth", 0.666667},
    {"Exp Hold Time", 0.0},
    {"Exp Hysteresis", 0.0},
    {"Sc Filter In/Out", 1.0},
    {"Sc Filter Type", 0.0},
    {"Sc Filter Frequency", 0.0},
    {"Sc Source", 0.0},
    {"Sc Detector Type Avg/Pk", 1.0},
    {"Fader Volume", 0.888889},
    {"Fader Volume Pre/Post", 0.0},
    {"Fader Volume On/Off", 1.0},
};

namespace {

const ClipEffectDefault* find_default(const std::string& name) {
    for (const ClipEffectDefault& d : kClipEffectDefaults)
        if (name == d.name) return &d;
    return nullptr;
}

// The record holds the double as a 64-bit pattern. Copying the bytes reinterprets it within the
// aliasing rules, where a plain cast would convert the integer's number instead.
double stored_double(uint64_t bits) {
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// floor(3v + 0.5): a choice among four, held inside the int range for damaged values.
int32_t choice_of(double v) {
    // The four choices sit at thirds between 0 and 1. 0.333333 gives floor(1.499999) = 1, 0.666667
    // gives 2 and 1.0 gives 3, so the added half absorbs the rounded decimals.
    const double r = std::floor(3.0 * v + 0.5);
    // NaN fails both limit tests below and would reach the cast, which is undefined for NaN as it
    // is for values outside the int32_t range.
    if (std::isnan(r)) return 0;
    if (r <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (r >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

struct RatioPoint {
    double v;
    double ratio;
};

// A ratio knob's stored value to its ratio: log-linear between the sampled points, and along
// the last segment past the last one.
template <size_t N>
double ratio_curve(const RatioPoint (&pts)[N], double v) {
    // Written as a negation so that NaN leaves here together with zero and negative values, all as
    // 1:1.
    if (!(v > 0)) return 1.0;
    size_t i = 0;
    // Ends on the last point strictly below v, so a value exactly on a point is computed from the
    // segment that ends there. This needs the points sorted by rising v.
    for (size_t k = 0; k < N; ++k)
        if (pts[k].v < v) i = k;
    // Past the last point there is no right-hand neighbour, so the final segment is extended.
    if (i + 1 >= N) i = N - 2;
    const RatioPoint& a = pts[i];
    const RatioPoint& b = pts[i + 1];
    const double la = std::log(a.ratio), lb = std::log(b.ratio);
    // Halfway along the expander's first segment, v = 0.3072915 gives exp(ln 3 / 2), about 1.73,
    // where a straight line would give 2.
    return std::exp(la + (v - a.v) * (lb - la) / (b.v - a.v));
}

const RatioPoint kExpanderRatios[] = {{0, 1}, {0.614583, 3}, {0.909404, 10}};
const RatioPoint kCompressorRatios[] = {
    {0, 1}, {0.171875, 2}, {0.253906, 3}, {0.3359375, 4}, {0.593715, 10}};

const char kTakeFxOpening[] = "      <TAKEFX\n        SHOW 0\n        LASTSEL 0\n        DOCKED 0\n";

}  // namespace

double clip_effect_value(const std::vector<PxRecord>& effects, const std::string& name) {
    for (const PxRecord& r : effects)
        if (r.name == name) return stored_double(r.value);
    const ClipEffectDefault* d = find_default(name);
    return d ? d->value : 0.0;
}

bool clip_effect_changed(const std::vector<PxRecord>& effects, const std::string& name) {
    const ClipEffectDefault* d = find_default(name);
    if (!d) return false;
    // A NaN value compares false here and so counts as unchanged.
    return std::fabs(clip_effect_value(effects, name) - d->value) >= 0.0001;
}

std::string write_clip_effects(Run& run, std::string& out, const std::vector<PxRecord>& effects,
                               int side_flag, uint32_t fx_seed) {
    out.clear();
    auto v = [&](const std::string& name) { return clip_effect_value(effects, name); };
    auto changed = [&](const std::string& name) { return clip_effect_changed(effects, name); };
    // Logarithmic, from 20 Hz at 0 to 21000 Hz at 1.
    auto frequency = [](double x) { return 20.0 * std::pow(1050.0, x); };
    // From 0.2 at 0 to 100 at 1; the default 0.147441 gives about 0.5.
    auto q_of = [](double x) { return 0.2 * std::pow(500.0, x); };

    // Clip Effects carry no polarity and no fader block: those stay at their defaults.
    ChannelStripSettings s;
    s.name = "Clip Effects";
    // 0.5 is 0 dB, with 36 dB of range either way.
    s.input_trim = (v("Input Trim") - 0.5) * 72.0;

    for (int i = 0; i < 4; ++i) {
        const std::string band = kStripEqBandNames[i];
        StripEqBand& b = s.eq_bands[i];
        const bool can_shelve = i == 0 || i == 3;
        if (can_shelve) b.shelf = v(band + " Type") >= 0.5;
        b.in = v(band + " In/Out") >= 0.5;
        b.gain = (v(band + " Gain") - 0.5) * 48.0;
        b.freq = frequency(v(band + " Frequency"));
        b.q = q_of(v(band + " Q"));
        // The two middle bands have no Type in the default table, so clip_effect_changed returns
        // false for that name and one field list serves all four bands. A single changed field
        // marks the EQ present; the EQ On/Off switch has no part in it.
        for (const char* field : {" In/Out", " Type", " Gain", " Frequency", " Q"})
            if (changed(band + field)) s.eq_present = 1;
    }
    s.eq_on = v("EQ On/Off") >= 0.5;

    for (int i = 0; i < 2; ++i) {
        const std::string filter = "Filter " + std::to_string(i + 1);
        StripFilter& f = s.filters[i];
        f.in = v(filter + " In/Out") >= 0.5;
        f.type = choice_of(v(filter + " Type"));
        f.freq = frequency(v(filter + " Frequency"));
        f.q = q_of(v(filter + " Q"));
        f.slope24 = v(filter + " Slope 12/24dB") >= 0.5;
        for (const char* field : {" In/Out", " Type", " Frequency", " Q", " Slope 12/24dB"})
            if (changed(filter + field)) s.filters_present = 1;
    }
    s.filters_on = v("Filters On/Off") >= 0.5;
    s.dynamics_on = v("Dynamics On/Off") >= 0.5;

    s.sc_peak = v("Sc Detector Type Avg/Pk") >= 0.5;
    s.sc_filter_on = v("Sc Filter In/Out") >= 0.5;
    s.sc_filter_type = choice_of(v("Sc Filter Type"));
    s.sc_filter_freq = frequency(v("Sc Filter Frequency"));
    // All-linked or the clip's own signal. The key input (1) is never chosen, which agrees with
    // the false passed for `keyed` below.
    s.sc_source = v("Sc Source") >= 0.5 ? 2 : 0;

    s.exp_on = v("Exp In/Out") >= 0.5;
    s.exp_ratio = ratio_curve(kExpanderRatios, v("Exp Ratio"));
    // The limit lies just above the last sampled point, 0.909404, so a value on that point is not
    // flagged.
    s.exp_ratio_extrapolated = v("Exp Ratio") > 0.909405;
    // Spans -80 to -10 dB; the default 0.314286 gives about -58 dB.
    s.exp_threshold = 70.0 * v("Exp Threshold") - 80.0;
    s.exp_attack = 0.02 * std::pow(10.0, 5.0 * v("Exp Attack Time"));
    s.exp_release = std::pow(10.0, 4.0 * v("Exp Release Time"));
    s.exp_hold = std::pow(10.0, 4.0 * v("Exp Hold Time"));
    s.exp_hold_set = changed("Exp Hold Time");
    s.exp_knee = 30.0 * v("Exp Knee");
    // 1 gives 0 dB and 0 gives -108 dB; the default 0.666667 gives about -36 dB.
    s.exp_depth = -108.0 * (1.0 - v("Exp Depth"));
    s.exp_hysteresis_unmeasured = changed("Exp Hysteresis");

    s.cmp_on = v("Cmp In/Out") >= 0.5;
    s.cmp_ratio = ratio_curve(kCompressorRatios, v("Cmp Ratio"));
    s.cmp_ratio_extrapolated = v("Cmp Ratio") > 0.593716;
    s.cmp_makeup = 30.0 * v("Cmp Gain Makeup");
    s.cmp_threshold = 60.0 * v("Cmp Threshold") - 60.0;
    s.cmp_attack = 0.1 * std::pow(10.0, 4.0 * v("Cmp Attack Time"));
    // Spans 1 to 10000 ms; the default 0.575257 gives about 200 ms.
    s.cmp_release = std::pow(10.0, 4.0 * v("Cmp Release Time"));
    s.cmp_knee = 30.0 * v("Cmp Knee");
    s.cmp_depth_set = changed("Cmp Depth");

    // Passes on just the fact that the control moved. No level is computed from it, so `fader`
    // stays at 0 dB.
    s.fader_unmeasured = changed("Fader Volume");
    // Process Order has no entry in the default table, so clip_effect_changed would report false
    // whatever was stored. A missing record reads as 0, which makes 0 the unchanged order.
    s.order_changed = std::fabs(v("Process Order")) >= 0.0001;
    s.range_changed =
        std::fabs(v("EQ Range")) >= 0.0001 || std::fabs(v("Dynamics Range")) >= 0.0001;

    std::string blocks;
    int32_t counter = 0;
    std::set<std::string> notes, used;
    write_channel_strip(run, BlockPlace{}, blocks, s, side_flag != 0, false, fx_seed, counter, notes, used);

    RunStats& stats = run.stats;
    // Done before the empty test, so a clip that yields no blocks still has its notes counted. The
    // set holds a text once, so one clip raises an entry by one at most.
    for (const std::string& note : notes) stats.clip_effect_notes[note] += 1;
    if (blocks.empty()) return out;
    for (const std::string& name : used) stats.clip_effect_parts[name] += 1;
    stats.clip_effect_clips += 1;
    out = kTakeFxOpening + blocks + "      >\n";
    return out;
}
