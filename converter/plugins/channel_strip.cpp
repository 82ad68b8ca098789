/*
 * Writes one channel strip as a row of REAPER effect blocks. read_channel_strip_params fills a
 * settings record from named values, and write_channel_strip turns such a record into text. The
 * steps run in the order polarity and trim, EQ, filters, expander or gate, compressor, fader, and
 * each appends to the same output string, so the order of calls is the order of the chain. They
 * share a StripWriting, through which they also draw block seeds and report what was written and
 * what could not be carried.
 */
#include "plugins/channel_strip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "model/run.h"
#include "plugins/dyn3_standins.h"
#include "plugins/eq3_standin.h"
#include "plugins/fx_blocks.h"
#include "util/text_util.h"

// These are prefixes of the stored parameter names, as in "EQ Low Gain", and their index is the
// band's index in eq_bands.
const char* const kStripEqBandNames[4] = {"EQ Low", "EQ Low-Mid", "EQ High-Mid", "EQ High"};

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kMakeupLimitDb = 6.0206;  // ReaComp's own make-up gain stops here

bool on(double v) { return v >= 0.5; }

// Truncation of value + 0.5, held inside the int range (a damaged value never overflows).
int32_t rounded_int(double v) {
    // A stored 2.0 becomes 2.5 and is cut to 2. NaN is caught first and gives 0, because casting
    // NaN or an out-of-range double to an integer is undefined.
    const double r = v + 0.5;
    if (!(r == r)) return 0;
    if (r <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (r >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

// ReaComp's and ReaGate's fixed words, by their bit patterns.
constexpr uint32_t kKeyWord = 0x3AF1D48Cu;    // the detector listens to the side-chain inputs
constexpr uint32_t kFloorWord = 0x3307D1A3u;  // -150 dB

// A parameter word from a value computed in double precision.
uint32_t word(double v) { return dyn_word(static_cast<float>(v)); }

// Linear interpolation through (x, y) points in rising x: below the first point its value,
// above the last point the last value; otherwise between the first point whose x is at least
// `x` and the point before it.
struct CurvePoint {
    double x;
    double y;
};

template <size_t N>
double curve_at(const CurvePoint (&pts)[N], double x) {
    for (size_t i = 0; i < N; ++i) {
        if (pts[i].x >= x) {
            if (i == 0) return pts[0].y;
            const CurvePoint& a = pts[i - 1];
            const CurvePoint& b = pts[i];
            // The point before failed the test above, so a.x is less than x and the divisor cannot
            // be zero. For a gain of 4.5 dB, bell_gain_factor gets 0.6716 + 0.1758 * 1.5 / 3 =
            // 0.7595.
            return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        }
    }
    return pts[N - 1].y;
}

// How much wider than its nominal Q a Channel Strip bell plays, by gain (measured).
double bell_gain_factor(double gain) {
    static const CurvePoint kPoints[] = {
        {3, 0.6716}, {6, 0.8474}, {9, 0.9508}, {12, 1.0}, {18, 0.9911}};
    const double g = std::fabs(gain);
    if (g < 0.05) return 1.0;
    // Under 3 dB the factor follows the fourth root of the gain and meets the first table point at
    // 3 dB; 1.5 dB gives 0.6716 * 0.8409 = 0.565.
    if (g < 3) return 0.6716 * std::pow(g / 3.0, 0.25);
    return curve_at(kPoints, g);
}

// The same by frequency, on the log of the frequency at 48 kHz.
double bell_freq_factor(double freq, double rate) {
    static const CurvePoint kPoints[] = {{2.0, 1.0297},    {2.4771, 1.0225}, {3.0, 1.0},
                                         {3.4771, 0.9394}, {3.7782, 0.8556}, {4.0, 0.7463},
                                         {4.1761, 0.5908}, {4.301, 0.3603}};
    // The table holds for 48 kHz, so the frequency is scaled to the same fraction of the sample
    // rate: 10 kHz in a 96 kHz session is looked up as 5 kHz.
    const double f48 = freq * 48000.0 / rate;
    // Testing f48 first keeps zero and negative frequencies away from the logarithm.
    if (f48 < 100 || std::log10(f48) <= 2) return 1.0297;
    return curve_at(kPoints, std::log10(f48));
}

// sin(w) / w, with its limit 1 at w = 0.
double sinc(double w) { return w > 0 ? std::sin(w) / w : 1.0; }

std::string formatted(const char* format, const std::string& text, double value) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, text.c_str(), value);
    return buf;
}

// A shelf is honoured only on the outer bands; a middle band is written as a bell whatever its
// flag says. The band is returned even when switched off, with enabled carrying its state.
ReaEqBand eq_band(const StripEqBand& b, int index, double rate) {
    ReaEqBand r{};
    r.enabled = b.in;
    r.gain = b.gain;
    const bool shelf = b.shelf && (index == 0 || index == 3);
    if (shelf) {
        r.type = index == 0 ? 0 : 1;
        const double a = std::pow(10.0, std::fabs(b.gain) / 40.0);
        // The tangent runs off to infinity at half the sample rate, so the frequency is held just
        // under it, at 23520 Hz for 48 kHz.
        const double f0 = std::min(b.freq, 0.49 * rate);
        // The shelf's frequency is moved by the square root of its linear gain, upwards for the
        // low shelf and downwards for the high one, by the same amount for boost and cut. At 48
        // kHz and 12 dB, a is 1.995: a low shelf at 100 Hz goes to about 200 Hz and a high shelf
        // at 1000 Hz to about 502 Hz.
        const double k = std::tan(kPi * f0 / rate) * (index == 0 ? a : 1.0 / a);
        r.freq = std::atan(k) * rate / kPi;
        r.bandwidth = 1.41421356;
    } else {
        r.type = 8;
        r.freq = b.freq;
        // A Q under 0.2 is raised to 0.2. With Q 1, 12 dB and 1000 Hz at 48 kHz, both measured
        // factors are 1.0, so q_to_octaves gets a Q of 0.4044.
        const double qc = std::max(b.q, 0.2);
        r.bandwidth = q_to_octaves(
            b.freq, qc * 0.4044 * bell_gain_factor(b.gain) * bell_freq_factor(b.freq, rate), rate);
    }
    return r;
}

// Appends one band per filter, or two identical ones in series for the 24 dB slope of types 0 and
// 1, which doubles the slope. A filter switched off is still appended, disabled.
void add_filter_bands(std::vector<ReaEqBand>& bands, const StripFilter& f, double rate) {
    ReaEqBand r{};
    r.enabled = f.in;
    r.freq = f.freq;
    r.gain = 0.0;
    if (f.type == 0 || f.type == 1) {
        r.type = f.type == 0 ? 4 : 3;
        const double w = 2 * kPi * f.freq / rate;
        // w is the frequency in radians per sample. Past a quarter of the sample rate, 12 kHz at
        // 48 kHz, the bandwidth is held at the value the formula has there, 0.6366 * 1.9 = 1.2096,
        // so the two cases join without a step.
        r.bandwidth = w <= kHalfPi ? sinc(w) * 1.8999686297483922 : 1.2095575965759668;
        bands.push_back(r);
        if (f.slope24) bands.push_back(r);
    } else {
        r.type = f.type == 2 ? 7 : 6;
        const double w = std::min(2 * kPi * f.freq / rate, kHalfPi);
        // Turns Q into octaves and narrows the result towards high frequencies: Q 1 gives 2.8854 *
        // 0.4812 = 1.39 octaves before sinc. A Q of 0.7071 gives the 1.9 used in the branch above.
        r.bandwidth = 2.8853900817779268 * std::asinh(1.0 / (2 * f.q)) * sinc(w);
        bands.push_back(r);
    }
}

// A copy in which every value that is not a finite number (a damaged stored value, or one that
// overflowed in its conversion) takes the fresh record's value, so no "nan" or "inf" reaches a
// block's slider line or gain.
ChannelStripSettings finite_settings(const ChannelStripSettings& in) {
    const ChannelStripSettings d;
    ChannelStripSettings s = in;
    auto fix = [](double& v, double fallback) {
        if (!std::isfinite(v)) v = fallback;
    };
    fix(s.input_trim, d.input_trim);
    for (int i = 0; i < 4; ++i) {
        fix(s.eq_bands[i].gain, d.eq_bands[i].gain);
        fix(s.eq_bands[i].freq, d.eq_bands[i].freq);
        fix(s.eq_bands[i].q, d.eq_bands[i].q);
    }
    for (int i = 0; i < 2; ++i) {
        fix(s.filters[i].freq, d.filters[i].freq);
        fix(s.filters[i].q, d.filters[i].q);
    }
    using S = ChannelStripSettings;
    // A double field added to the record is covered only when it is also added to this list or to
    // the fixes above.
    for (double S::*m : {&S::exp_ratio, &S::exp_threshold, &S::exp_attack, &S::exp_release,
                         &S::exp_hold, &S::exp_knee, &S::exp_depth, &S::exp_hysteresis,
                         &S::cmp_ratio, &S::cmp_threshold, &S::cmp_attack, &S::cmp_release,
                         &S::cmp_knee, &S::cmp_makeup, &S::sc_filter_freq, &S::fader})
        fix(s.*m, d.*m);
    return s;
}

}  // namespace

double strip_value(const std::map<std::string, double>& values, const std::string& name,
                   double fallback) {
    const auto it = values.find(name);
    return it == values.end() ? fallback : it->second;
}

// Reads each setting by its parameter name; a name missing from the map takes the fallback given
// beside it. Switches count as on from 0.5, and values that choose a type or source are rounded to
// integers. Non-finite numbers pass through here and are replaced later by finite_settings.
ChannelStripSettings read_channel_strip_params(const std::map<std::string, double>& v) {
    ChannelStripSettings s;
    s.name = "Channel Strip";
    s.eq_present = 1;
    s.filters_present = 1;
    s.exp_hysteresis_known = 1;
    auto val = [&](const std::string& name, double fallback) {
        return strip_value(v, name, fallback);
    };

    s.polarity = on(val("Phase Switch In/Out", 0));
    s.input_trim = val("Input Trim", 0);
    s.eq_on = on(val("EQ On/Off", 1));
    for (int i = 0; i < 4; ++i) {
        const std::string band = kStripEqBandNames[i];
        StripEqBand& b = s.eq_bands[i];
        b.in = on(val(band + " In/Out", 1));
        b.shelf = (i == 0 || i == 3) ? on(val(band + " Type", 0)) : 0;
        b.gain = val(band + " Gain", 0);
        b.freq = val(band + " Frequency", 1000);
        b.q = val(band + " Q", 1.0);
    }
    s.filters_on = on(val("Filters On/Off", 1));
    for (int i = 0; i < 2; ++i) {
        const std::string filter = "Filter " + std::to_string(i + 1);
        StripFilter& f = s.filters[i];
        f.in = on(val(filter + " In/Out", 0));
        f.type = rounded_int(val(filter + " Type", 0));
        f.freq = val(filter + " Frequency", 1000);
        f.q = val(filter + " Q", 1.0);
        f.slope24 = on(val(filter + " Slope 12/24dB", 0));
    }
    s.dynamics_on = on(val("Dynamics On/Off", 1));
    s.sc_peak = on(val("Sc Detector Type Avg/Pk", 1));
    s.sc_filter_on = on(val("Sc Filter In/Out", 1));
    s.sc_filter_type = rounded_int(val("Sc Filter Type", 0));
    // The fallback of 20 Hz becomes a high-pass edge of 20 / 20000 = 0.001 in detector_filter,
    // which write_strip_expander does not count as a filter because its limit is 0.0011.
    s.sc_filter_freq = val("Sc Filter Frequency", 20);
    s.sc_source = rounded_int(val("Sc Source", 0));

    s.exp_on = on(val("Exp In/Out", 1));
    s.exp_ratio = val("Exp Ratio", 1.0);
    s.exp_threshold = val("Exp Threshold", -80);
    // Times arrive in seconds and the settings hold milliseconds: 0.2 becomes 200.
    s.exp_attack = val("Exp Attack Time", 0) * 1000;
    s.exp_release = val("Exp Release Time", 0.2) * 1000;
    s.exp_hold = val("Exp Hold Time", 0.001) * 1000;
    // The fallback hold is 1 ms, so the limit sits just above it and an untouched hold raises no
    // note.
    s.exp_hold_set = s.exp_hold > 1.05;
    s.exp_knee = val("Exp Knee", 0);
    s.exp_depth = val("Exp Depth", -36);
    s.exp_hysteresis = val("Exp Hysteresis", 0);

    s.cmp_on = on(val("Cmp In/Out", 1));
    s.cmp_ratio = val("Cmp Ratio", 1.0);
    s.cmp_threshold = val("Cmp Threshold", -24);
    s.cmp_attack = val("Cmp Attack Time", 0) * 1000;
    s.cmp_release = val("Cmp Release Time", 0.2) * 1000;
    s.cmp_knee = val("Cmp Knee", 0);
    s.cmp_makeup = val("Cmp Gain Makeup", 0);
    s.cmp_depth_set = std::fabs(val("Cmp Depth", -36) + 36) >= 0.05;

    s.fader = val("Fader Volume", 0);
    s.fader_on = on(val("Fader Volume On/Off", 1)) && std::fabs(s.fader) >= 0.005;
    s.order_changed = std::fabs(val("Process Order", 0)) >= 0.5;
    s.range_changed = std::fabs(val("EQ Range", 0)) >= 0.5 || std::fabs(val("Dynamics Range", 0)) >= 0.5;
    return s;
}

namespace {

// What the steps of one Channel Strip row share: the settings, the text written so far, the
// seeds of its blocks, and the notes and parts it reports.
struct StripWriting {
    // The reference members refer to objects of write_channel_strip or its caller, so this object
    // must not outlive that call.
    const BlockPlace& place;
    const ChannelStripSettings& s;
    std::string& out;
    std::string name;
    double rate;
    uint32_t base_seed;
    int32_t& block_counter;
    std::set<std::string>& notes;
    std::set<std::string>& used;

    // Each block written takes the next number and moves the caller's counter with it: base 1000
    // and counter 3 give 1003, then 1004. A step that writes nothing must not call it, or the
    // following seeds shift.
    uint32_t next_seed() { return base_seed + static_cast<uint32_t>(block_counter++); }
};

// The dynamics detector's filter: a low-pass and high-pass edge, and a band-pass or notch
// that is not carried.
struct DetectorFilter {
    // Both edges are fractions of 20000 Hz; 1 and 0 leave the detector's band fully open.
    float low = 1.0f, high = 0.0f;
    bool band = false;
};

DetectorFilter detector_filter(const ChannelStripSettings& s) {
    DetectorFilter d;
    if (!s.sc_filter_on) return d;
    if (s.sc_filter_type == 0) {
        d.high = static_cast<float>(s.sc_filter_freq / 20000.0);
    } else if (s.sc_filter_type == 1) {
        const double l = s.sc_filter_freq / 20000.0;
        if (!(l > 1.0)) d.low = static_cast<float>(l);
    } else {
        d.band = true;
    }
    return d;
}

// 1. Polarity, 2. input trim.
void write_strip_polarity_and_trim(StripWriting& w) {
    const ChannelStripSettings& s = w.s;
    if (s.polarity) {
        w.out += write_js_block(w.place, "IX/StereoPhaseInvert", "3", 1, false, w.next_seed(),
                                join_with(w.name + " polarity", "Channel Polarity Control"),
                                w.name + " polarity");
        w.used.insert("polarity");
    }
    if (std::fabs(s.input_trim) >= 0.005) {
        w.out += write_js_volume_block(w.place, s.input_trim, false, w.next_seed(),
                                       join_with(w.name + " input trim", "Volume Adjustment"),
                                       formatted("%s %+.1f dB", w.name + " input trim", s.input_trim));
        w.used.insert("input trim");
    }
}

// 3. The four EQ bands, 4. the two filters.
void write_strip_eq_and_filters(StripWriting& w) {
    const ChannelStripSettings& s = w.s;
    if (s.eq_present) {
        std::vector<ReaEqBand> bands;
        bool audible = false;
        for (int i = 0; i < 4; ++i) {
            bands.push_back(eq_band(s.eq_bands[i], i, w.rate));
            if (s.eq_bands[i].in && std::fabs(s.eq_bands[i].gain) >= 0.05) audible = true;
        }
        // With the EQ switched off the block is still written, bypassed, so its settings are kept
        // in the project.
        w.out += write_reaeq_header(w.place, bands, !s.eq_on, w.next_seed(),
                                    join_with(w.name + " EQ", "ReaEQ"), w.name + " EQ", 0.0);
        w.used.insert("EQ");
        if (audible && w.name == "Clip Effects")
            w.notes.insert("EQ written as Channel Strip plays it (measured 26 Sep); checked on a "
                           "Clip Effects bell, which matches Pro Tools to -109 dB");
    }
    if (s.filters_present) {
        std::vector<ReaEqBand> bands;
        for (const StripFilter& f : s.filters) add_filter_bands(bands, f, w.rate);
        w.out += write_reaeq_header(w.place, bands, !s.filters_on, w.next_seed(),
                                    join_with(w.name + " Filters", "ReaEQ"), w.name + " Filters",
                                    0.0);
        w.used.insert("filters");
    }
}

// An expander at 1:10 or more, written as a gate with Pro Tools' depth as its floor.
void write_strip_gate(StripWriting& w, const DetectorFilter& d, uint32_t key_word, bool bypassed) {
    const ChannelStripSettings& s = w.s;
    DynWords g_words{};
    // The depth becomes the gate's dry level and the rest its wet level, which add up to 1. At -36
    // dB that is 0.0158 dry and 0.9842 wet: an open gate passes full level, and a closed one
    // leaves the dry part, 36 dB down.
    const double g = std::pow(10.0, s.exp_depth / 20.0);
    g_words[0] = word(std::pow(10.0, s.exp_threshold / 20.0));
    // Times are fractions of ReaGate's range, so 50 ms of attack is 0.1. Longer times are held at
    // 1.0, and the note below reports it.
    g_words[1] = word(std::min(1.0, s.exp_attack / 500.0));
    g_words[2] = word(std::min(1.0, s.exp_release / 5000.0));
    g_words[4] = word(std::min(1.0, s.exp_hold / 1000.0));
    g_words[5] = dyn_word(d.low);
    g_words[6] = dyn_word(d.high);
    g_words[7] = key_word;
    g_words[9] = word(g);
    g_words[10] = word(1.0 - g);
    g_words[11] = kFloorWord;
    // Hysteresis in dB is negated before it becomes a ratio: 6 dB gives 0.501, and 1.0 means none.
    g_words[12] = word(s.exp_hysteresis_known ? std::pow(10.0, -s.exp_hysteresis / 20.0) : 1.0);
    g_words[14] = word(s.sc_peak ? 0.05 : 0.0);
    g_words[16] = 0x3F0B162Bu;
    if (s.exp_attack > 500 || s.exp_release > 5000 || s.exp_hold > 1000)
        w.notes.insert("gate time past ReaGate's range held at its top (attack 500 ms, "
                       "release 5 s, hold 1 s)");
    if (d.band) w.notes.insert("side-chain band-pass/notch filter not carried");
    w.out += write_reacomp_reagate_header(w.place, true, g_words, bypassed, w.next_seed(),
                                          join_with(w.name + " Exp/Gate", "ReaGate"),
                                          formatted("%s Exp/Gate 1:%.3g", w.name, s.exp_ratio));
    if (s.exp_ratio < 50)
        w.notes.insert("expander at 1:10 or more written as a gate, with Pro Tools' depth "
                       "as its floor");
    w.used.insert("gate");
}

// An expander below 1:10, as REAPER's Downward Expander.
void write_strip_expander(StripWriting& w, const DetectorFilter& d, bool key, bool bypassed) {
    const ChannelStripSettings& s = w.s;
    char sliders[160];
    // The line holds seven values, matching the 7 passed to write_js_block. Threshold is in dB and
    // times are in milliseconds, unlike the normalised words of the gate.
    std::snprintf(sliders, sizeof sliders, "%.3f %.4f 0 %d %d %.4f %.4f", s.exp_threshold,
                  s.exp_ratio, key ? 1 : 0, s.sc_peak + 2, s.exp_attack, s.exp_release);
    if (s.exp_depth > -100)
        w.notes.insert("expander depth (its floor) not carried: REAPER's Downward Expander "
                       "has none");
    if (s.exp_hold_set)
        w.notes.insert("expander hold not carried: REAPER's Downward Expander has none");
    // The limits leave room for rounding and for the 20 Hz default edge of 0.001, so an
    // effectively open filter gives no note.
    if (std::fabs(d.low - 1.0) > 1e-6 || d.high > 0.0011 || d.band)
        w.notes.insert("expander side-chain filter not carried");
    w.out += write_js_block(w.place, "sstillwell/expander", sliders, 7, bypassed, w.next_seed(),
                            join_with(w.name + " Exp/Gate", "Downward Expander"),
                            formatted("%s Expander 1:%.3g", w.name, s.exp_ratio));
    w.used.insert("expander");
}

// 6. Expander or gate; true when one is written.
bool write_strip_expander_or_gate(StripWriting& w, const DetectorFilter& d, bool key,
                                  uint32_t key_word) {
    const ChannelStripSettings& s = w.s;
    if (!(s.exp_ratio > 1.0001)) return false;
    // Either switch being off leaves the block in the chain but bypassed; the dynamics switch
    // covers expander and compressor alike.
    const bool bypassed = !(s.dynamics_on && s.exp_on);
    if (s.exp_ratio_extrapolated) w.notes.insert("expander ratio past 1:10 extrapolated (unsampled)");
    if (s.exp_knee >= 0.05)
        w.notes.insert("expander/gate knee not carried (no knee in REAPER's gate or expander)");
    if (s.exp_hysteresis_unmeasured)
        w.notes.insert("gate hysteresis not carried (its Pro Tools scale is unmeasured)");
    // The limit is a little under 10 so that a ratio converted to slightly less than 10 still
    // becomes a gate.
    if (s.exp_ratio >= 9.99)
        write_strip_gate(w, d, key_word, bypassed);
    else
        write_strip_expander(w, d, key, bypassed);
    return true;
}

// 7. Compressor, also kept for its make-up gain alone; true when it is written.
bool write_strip_compressor(StripWriting& w, const DetectorFilter& d, uint32_t key_word) {
    const ChannelStripSettings& s = w.s;
    if (!(s.cmp_ratio > 1.0001 || s.cmp_makeup >= 0.05)) return false;
    const bool bypassed = !(s.dynamics_on && s.cmp_on);
    if (s.cmp_attack > 500 || s.cmp_release > 5000)
        w.notes.insert("compressor time past ReaComp's range held at its top (attack 500 ms, "
                       "release 5 s)");
    if (s.cmp_knee > 24) w.notes.insert("compressor knee past ReaComp's 24 dB held at 24");
    if (s.cmp_depth_set)
        w.notes.insert("compressor depth (a gain-reduction limit) not carried: ReaComp has none");
    if (s.cmp_ratio_extrapolated)
        w.notes.insert("compressor ratio past 10:1 extrapolated (unsampled)");
    if (d.band) w.notes.insert("side-chain band-pass/notch filter not carried");
    const bool split_makeup = s.cmp_makeup > kMakeupLimitDb;
    DynWords c{};
    c[0] = word(std::pow(10.0, s.cmp_threshold / 20.0));
    // The ratio range 1 to 100 is mapped onto 0 to 1, so 4:1 becomes 3 / 99 = 0.0303.
    c[1] = word(std::min((s.cmp_ratio - 1.0) / 99.0, 1.0));
    c[2] = word(std::min(1.0, s.cmp_attack / 500.0));
    c[3] = word(std::min(1.0, s.cmp_release / 5000.0));
    c[6] = dyn_word(d.low);
    c[7] = dyn_word(d.high);
    c[8] = key_word;
    c[10] = kFloorWord;
    // Make-up past the limit moves whole to a volume block after the compressor, and ReaComp's own
    // stays at 1.0, which is 0 dB. A make-up of 6 dB is written here as 1.995; 8 dB gives 1.0 here
    // and +8 dB there.
    c[11] = word(split_makeup ? 1.0 : std::pow(10.0, s.cmp_makeup / 20.0));
    c[13] = word(s.sc_peak ? 0.05 : 0.0);
    c[14] = word(std::min(1.0, s.cmp_knee / 24.0));
    c[17] = word(0.25);
    w.out += write_reacomp_reagate_header(w.place, false, c, bypassed, w.next_seed(),
                                          join_with(w.name + " Comp/Lim", "ReaComp"),
                                          formatted("%s Comp/Lim %.3g:1", w.name, s.cmp_ratio));
    // The volume block shares the compressor's bypass; otherwise a bypassed compressor would still
    // have its make-up applied.
    if (split_makeup)
        w.out += write_js_volume_block(w.place, s.cmp_makeup, bypassed, w.next_seed(),
                                       join_with(w.name + " makeup", "Volume Adjustment"),
                                       formatted("%s %+.1f dB", w.name + " makeup", s.cmp_makeup));
    w.used.insert("compressor");
    return true;
}

// 9. Fader, 10. what the row leaves out.
void write_strip_fader_and_notes(StripWriting& w) {
    const ChannelStripSettings& s = w.s;
    // The fader comes after the dynamics, so its gain never changes what their detectors hear.
    if (s.fader_on) {
        w.out += write_js_volume_block(w.place, s.fader, false, w.next_seed(),
                                       join_with(w.name + " fader", "Volume Adjustment"),
                                       formatted("%s %+.1f dB", w.name + " fader", s.fader));
        w.used.insert("fader");
    }
    if (s.fader_unmeasured) w.notes.insert("clip fader not carried (its scale is unmeasured)");
    if (s.order_changed)
        w.notes.insert("processing order other than EQ, filters, dynamics not carried (written in "
                       "that order)");
    if (s.range_changed)
        w.notes.insert("EQ/Dynamics Range other than the default: gains read at the default range "
                       "(unmeasured)");
}

}  // namespace

std::string& write_channel_strip(Run& run, const BlockPlace& place, std::string& out,
                                 const ChannelStripSettings& settings, bool stereo, bool keyed,
                                 uint32_t base_seed, int32_t& block_counter,
                                 std::set<std::string>& notes, std::set<std::string>& used) {
    // w keeps a reference to this corrected copy, so it has to live until the last step.
    const ChannelStripSettings s = finite_settings(settings);
    const double session_rate = run.session_rate;
    // A zero or negative session rate falls back to 48000 Hz, as the filter formulas divide by it.
    const double rate = session_rate > 0 ? session_rate : 48000.0;
    // A null name becomes an empty string, since building a std::string from null is undefined.
    StripWriting w{place, s, out, s.name ? s.name : "", rate, base_seed, block_counter, notes, used};
    write_strip_polarity_and_trim(w);
    write_strip_eq_and_filters(w);

    // 5. The dynamics detector's filter and key
    const DetectorFilter detector = detector_filter(s);
    // The key is used only when the strip asks for it and an input is wired; otherwise the key
    // word is 0 and the detector hears its own signal.
    const bool key = s.sc_source == 1 && keyed;
    const uint32_t key_word = key ? kKeyWord : 0u;
    bool dynamics_written = write_strip_expander_or_gate(w, detector, key, key_word);
    // The compressor call stands left of || so that it runs even when an expander or gate was
    // written; the other way round it would be skipped.
    dynamics_written = write_strip_compressor(w, detector, key_word) || dynamics_written;

    // 8. What the detector cannot follow
    if (dynamics_written) {
        if (stereo && s.sc_source == 2)
            notes.insert("side chain All-Linked not carried: each side of the stereo pair "
                         "detects on its own");
        if (s.sc_source == 1 && !keyed)
            notes.insert("side chain set to Key with no key input wired: it detects on its own "
                         "signal");
    }
    write_strip_fader_and_notes(w);
    return out;
}
