/*
 * Turns one EQ3, Dyn3 or Channel Strip insert into the text of REAPER effect blocks that stand in
 * for it. write_avid_standins picks a writer by the insert's code. The EQ3 writers read controls
 * into EqDesign sections, let design_eq_bands turn each into bands plus an optional first-order
 * cutoff, fit the active ones, then emit polarity, ReaEQ and first-order blocks in that order.
 * Bypass state and pin flags are patched into the finished text afterwards, so the patterns there
 * must match the lines the block writers produce. Fit results and notes collect in the run's
 * statistics.
 */
#include "plugins/avid_standins.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "model/run.h"
#include "plugins/catalog.h"
#include "plugins/channel_strip.h"
#include "plugins/dyn3_standins.h"
#include "plugins/fx_blocks.h"
#include "plugins/insert_states.h"
#include "util/text_util.h"

namespace {

constexpr double kPi = 3.141592653589793;
// Q of a notch section as EQ3 shows it, to the Q of the ReaEQ notch with the same width.
constexpr double kNotchQScale = 1.5538;
// Gains closer to 0 dB than this make a bell or shelf flat.
constexpr double kFlatGain = 1e-6;
// A fit further off than this is worth a note in the report.
constexpr double kFitNoteDb = 0.5;
const char* const kFitNote =
    "EQ3 band beyond REAPER's reach near the top of the range (worst of these below)";

const char* const kSixSpaces = "      ";

double clamp_to(double v, double lo, double hi) { return std::max(std::min(v, hi), lo); }

// Controls are stored as floats, so a switch is read by its midpoint: 0.5 counts as on, 0.49 as
// off.
bool on(float v) { return v >= 0.5f; }

// A slope control as a pass filter's order: truncation of value + 0.5, plus 1, in 1..4.
int32_t slope_order(float value) {
    // Rounds a non-negative control to the nearest step before adding 1: 0 gives order 1, 1.0
    // gives 2, 2.6 gives 4. The clamp keeps stray values within the orders design_eq_bands has
    // cases for.
    const double t = std::trunc(static_cast<double>(value) + 0.5) + 1.0;
    return static_cast<int32_t>(clamp_to(t, 1, 4));
}

// The middle bands of the 7-Band: control indexes of in, gain, frequency, Q and shelf switch
// (-1 for none), with each band's frequency range.
struct MiddleBand {
    int in, gain, freq, q, shelf;
    double lowest, highest;
};
// Table order is also the order of the bands in the ReaEQ. write_eq3_seven recognises the high
// shelf by its switch index 31, so renumbering that entry means changing the test there too.
constexpr MiddleBand kMiddleBands[5] = {
    {10, 11, 12, 13, 14, 20, 500},      // LF
    {15, 16, 17, 18, -1, 40, 1000},     // LMF
    {19, 20, 21, 22, -1, 125, 8000},    // MF
    {23, 24, 25, 26, -1, 1, 18000},     // HMF
    {27, 28, 29, 30, 31, 1800, 20000},  // HF
};

// The session's sample rate, 48000 when it gives none.
double standin_rate(Run& run) {
    const double rate = run.session_rate;
    // design_eq_bands divides by the rate, so a zero or negative one must be replaced before it
    // gets that far.
    return rate > 0 ? rate : 48000.0;
}

// Fits an active section and counts the fit in the run.
void fit_and_count(RunStats& stats, EqDesign& section, double rate, std::set<std::string>& notes) {
    // The fit works on the section in place, so it has to run after design_eq_bands and before the
    // bands are copied out. Notes are a set: several poor bands in one insert still leave a single
    // note, while eq_worst_db keeps the largest error of the whole run.
    fit_reaeq_response(section, rate);
    if (section.fitted) stats.eq_bands_fitted += 1;
    stats.eq_bands_added += section.added;
    stats.eq_worst_db = std::max(stats.eq_worst_db, section.fit_error);
    if (section.fit_error > kFitNoteDb) notes.insert(kFitNote);
}

// Appends a section's designed bands to the ReaEQ list; all of them share one enabled flag, since
// they jointly make up one EQ3 band. Shelves (types 0 and 1) derive their width from gain and Q,
// the other types from frequency, Q and sample rate.
void append_rea_bands(const EqDesign& section, bool enabled, double rate,
                      std::vector<ReaEqBand>& out) {
    for (const EqBand& b : section.bands) {
        ReaEqBand r;
        r.type = static_cast<int32_t>(b.type);
        r.enabled = enabled ? 1 : 0;
        r.freq = b.freq;
        r.gain = b.gain;
        r.bandwidth = (b.type == 0 || b.type == 1) ? shelf_bandwidth(b.gain, b.q)
                                                   : q_to_octaves(b.freq, b.q, rate);
        out.push_back(r);
    }
}

std::string first_order_block(const BlockPlace& place, const EqDesign& section, const char* source, uint32_t id_seed) {
    char sliders[64];
    // The slider position is limited to 0..100, so the longest text is "0 1 100.000000 0", 16
    // characters, well inside the buffer. The second value is 1 for high-pass and 0 for low-pass.
    std::snprintf(sliders, sizeof sliders, "0 %d %.6f 0", section.high ? 1 : 0,
                  first_order_slider_position(section.cutoff));
    return write_js_block(place, "Liteon/simplelp6db", sliders, 4, false, id_seed,
                          first_order_standin_name(source, section.high != 0, section.order),
                          section.high ? "EQ3 high-pass, first-order part"
                                       : "EQ3 low-pass, first-order part");
}

std::string polarity_block(const BlockPlace& place, const char* source, const char* preset, uint32_t id_seed) {
    return write_js_block(place, "IX/StereoPhaseInvert", "3", 1, false, id_seed,
                          join_with(std::string(source) + " polarity", "Channel Polarity Control"),
                          preset);
}

// A high- or low-pass section of the 7-Band: a pass filter or, in notch mode, a notch.
EqDesign pass_section(const PluginRecord& r, bool high, int mode, int notch_q, int slope,
                      int freq, double lowest, double highest) {
    EqDesign s;
    s.high = high ? 1 : 0;
    s.freq = clamp_to(standin_control(r, freq), lowest, highest);
    s.gain = 0;
    if (on(standin_control(r, mode))) {
        s.kind = 2;
        s.order = slope_order(standin_control(r, slope));
    } else {
        s.kind = 3;
        // A displayed Q of 2 becomes 3.1076 here.
        s.q = static_cast<double>(standin_control(r, notch_q)) * kNotchQScale;
    }
    return s;
}

void write_eq3_seven(Run& run, const BlockPlace& place, std::string& out, const PluginRecord& r,
                     uint32_t base, int32_t& counter, std::set<std::string>& notes) {
    const double rate = standin_rate(run);
    std::string polarity;
    if (on(standin_control(r, 4))) {
        // The polarity block takes id seed base + 0, so the counter moves to 1 and the ReaEQ gets
        // base + 1. Without it the ReaEQ itself uses base + 0.
        polarity = polarity_block(place, "EQ3 7-Band", "EQ3 input polarity", base + 0);
        counter = 1;
    }
    // These two lists run in parallel: index i is the same section in both, high-pass first, the
    // five middle bands, low-pass last. Push to both together.
    std::vector<EqDesign> sections;
    std::vector<bool> in;
    sections.push_back(pass_section(r, true, 5, 7, 8, 9, 20, 8000));
    in.push_back(on(standin_control(r, 6)));
    for (const MiddleBand& m : kMiddleBands) {
        EqDesign s;
        s.freq = clamp_to(standin_control(r, m.freq), m.lowest, m.highest);
        s.gain = standin_control(r, m.gain);
        const double q = standin_control(r, m.q);
        if (m.shelf >= 0 && on(standin_control(r, m.shelf))) {
            s.kind = 1;
            s.high = m.shelf == 31 ? 1 : 0;
            // The gain limit also keeps the steepness formula in design_eq_bands well defined: its
            // square root needs a positive term, which at 12 dB is still about 1.58.
            s.gain = clamp_to(s.gain, -12, 12);
            s.q = std::min(q, 2.0);
        } else {
            s.kind = 0;
            s.q = eq3_q_correction(s.gain, q);
        }
        sections.push_back(s);
        in.push_back(on(standin_control(r, m.in)));
    }
    sections.push_back(pass_section(r, false, 32, 34, 35, 36, 120, 20000));
    in.push_back(on(standin_control(r, 33)));

    std::vector<ReaEqBand> bands;
    std::string first_order;
    for (size_t i = 0; i < sections.size(); ++i) {
        EqDesign& s = sections[i];
        // A bell or shelf at 0 dB changes nothing, so it is designed as inactive and not fitted,
        // yet its band is still written and stays enabled if the EQ3 band was in.
        const bool flat = (s.kind == 0 || s.kind == 1) && std::fabs(s.gain) < kFlatGain;
        if (!in[i] || flat) {
            design_eq_bands(s, rate, false);
        } else {
            design_eq_bands(s, rate, true);
            if (s.kind != 3) fit_and_count(run.stats, s, rate, notes);
        }
        append_rea_bands(s, in[i], rate, bands);
        // An odd-order pass filter that is switched off still gets a cutoff from the design, so
        // the in switch must be tested here to keep its first-order block out of the chain.
        if (s.cutoff > 0 && in[i]) {
            // The section index keeps the seeds apart: without a polarity block the high-pass part
            // gets base + 900 and the low-pass part base + 906; with one, each is 1 higher.
            first_order += first_order_block(place, s, "EQ3 7-Band",
                                             base + static_cast<uint32_t>(counter) + 900 +
                                                 static_cast<uint32_t>(i));
            run.stats.first_order_parts += 1;
        }
    }
    // Controls 2 and 3 share the ReaEQ's single gain, so 3 and -1.5 are written as 1.5.
    const double gain = static_cast<double>(standin_control(r, 2)) +
                        static_cast<double>(standin_control(r, 3));
    const std::string reaeq =
        write_reaeq_header(place, bands, false, base + static_cast<uint32_t>(counter),
                           join_with("EQ3 7-Band", "ReaEQ"), "EQ3 7-Band", gain);
    ++counter;
    out = polarity + reaeq + first_order;
}

void write_eq3_one(Run& run, const BlockPlace& place, std::string& out, const PluginRecord& r,
                   uint32_t base, int32_t& counter, std::set<std::string>& notes) {
    const double rate = standin_rate(run);
    std::string polarity;
    if (std::fabs(standin_control(r, 7)) >= 0.5f) {
        polarity = polarity_block(place, "EQ3 1-Band", "EQ3 polarity", base + 0);
        counter = 1;
    }
    const double gain = standin_control(r, 1);
    const double freq = clamp_to(standin_control(r, 2), 20, 20000);
    const double q = standin_control(r, 3);
    // The rounded type selects the shape: 0 high-pass, 1 low shelf, 2 notch, 3 bell, 4 high shelf,
    // 5 low-pass. A value of 3.6 gives 4; out-of-range values land on 0 or 5.
    const int type = static_cast<int>(
        clamp_to(std::trunc(static_cast<double>(standin_control(r, 5)) + 0.5), 0, 5));

    std::vector<ReaEqBand> bands;
    EqDesign s;
    bool have_section = true;
    s.freq = freq;
    if (type == 0 || type == 5) {
        s.kind = 2;
        s.high = type == 0 ? 1 : 0;
        s.order = slope_order(standin_control(r, 4));
        design_eq_bands(s, rate, true);
        fit_and_count(run.stats, s, rate, notes);
    } else if (type == 2) {
        // The notch is built directly as a single band, whereas design_eq_bands makes two for kind
        // 3. Clearing the flag keeps the unused section from adding bands or a first-order block.
        have_section = false;
        ReaEqBand notch;
        notch.type = 6;
        notch.enabled = 1;
        notch.freq = freq;
        notch.gain = 0;
        notch.bandwidth = q_to_octaves(freq, q * kNotchQScale, rate);
        bands.push_back(notch);
    } else {
        if (type == 3) {
            s.kind = 0;
            s.gain = gain;
            s.q = eq3_q_correction(gain, q);
        } else {
            s.kind = 1;
            s.high = type == 4 ? 1 : 0;
            s.gain = clamp_to(gain, -12, 12);
            s.q = std::min(q, 2.0);
        }
        if (std::fabs(s.gain) < kFlatGain) {
            design_eq_bands(s, rate, false);
        } else {
            design_eq_bands(s, rate, true);
            fit_and_count(run.stats, s, rate, notes);
        }
    }
    if (have_section) append_rea_bands(s, true, rate, bands);
    // Saved before the increment, because the first-order seed below is derived from the number
    // the ReaEQ used: base + 901 without a polarity block, base + 902 with one.
    const uint32_t reaeq_counter = static_cast<uint32_t>(counter);
    const std::string reaeq = write_reaeq_header(place, bands, false, base + reaeq_counter,
                                                 join_with("EQ3 1-Band", "ReaEQ"), "EQ3 1-Band",
                                                 standin_control(r, 6));
    ++counter;
    std::string first_order;
    if (have_section && s.cutoff > 0) {
        first_order = first_order_block(place, s, "EQ3 1-Band", base + 901 + reaeq_counter);
        run.stats.first_order_parts += 1;
    }
    out = polarity + reaeq + first_order;
}

// Replaces every `from` by `to`, each search starting after the previous replacement.
void replace_all(std::string& text, const std::string& from, const std::string& to) {
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Stepping past the inserted text keeps a replacement that contains the search text from
        // being matched again endlessly.
        at += to.size();
    }
}

}  // namespace

double first_order_slider_position(double cutoff) {
    // Inverts an exponential slider law: 20 Hz lands near 0, 1000 Hz at about 56.5 and 20000 Hz at
    // about 100. The clamp absorbs rounding at the ends.
    const double pos =
        ((std::log((cutoff + 0.5) / 8.17742) / 0.05732506661926935) - 16.0) / 1.20103;
    return clamp_to(pos, 0, 100);
}

// Rebuilds the section's bands and cutoff from kind, order, frequency, gain and Q, discarding
// earlier results. A cutoff above 0 tells the caller that a separate first-order block is needed.
// With `active` false a too-steep shelf is only limited to the steepest Q, without the correcting
// bells.
void design_eq_bands(EqDesign& s, double sample_rate, bool active) {
    s.bands.clear();
    s.cutoff = 0;
    auto band = [](uint32_t type, double freq, double gain, double q) {
        EqBand b;
        b.type = type;
        b.enabled = 1;
        b.freq = freq;
        b.gain = gain;
        b.q = q;
        b.free = 0;
        return b;
    };
    switch (s.kind) {
        case 0:
            s.bands.push_back(band(8, s.freq, s.gain, s.q));
            break;
        case 1: {
            const double a = std::pow(10.0, s.gain / 40.0);
            const double t = (1.0 / a + a) * (-0.16666666666666663) + 2.0;
            // The steepest Q used for a shelf at this gain, just under the limit. At 12 dB, a is
            // about 1.995 and qmax about 0.794; near 0 dB it is about 0.775.
            const double qmax = 0.9999 / std::sqrt(t);
            EqBand shelf = band(s.high ? 1 : 0, s.freq, s.gain, s.q);
            if (!(s.q > qmax)) {
                s.bands.push_back(shelf);
            } else if (!active) {
                shelf.q = qmax;
                s.bands.push_back(shelf);
            } else {
                // ReaEQ's shelf cannot be as steep: the shelf at its steepest plus a dip and a
                // bump on either side of its corner make up the difference.
                shelf.q = qmax;
                s.bands.push_back(shelf);
                // Example: a low shelf at 100 Hz, 12 dB, Q 2 keeps Q 0.794 and gets two bells of Q
                // 1.26, a dip of about -8 dB at 141 Hz and a bump of about 8 dB at 71 Hz. A high
                // shelf mirrors the two positions.
                const double bell_q = std::sqrt(qmax * s.q);
                const double m = std::sqrt(a);
                const double dip = 20.0 * std::log10(qmax / s.q);
                const double bump = 20.0 * std::log10(s.q / qmax);
                if (!s.high) {
                    s.bands.push_back(band(8, s.freq * m, dip, bell_q));
                    s.bands.push_back(band(8, s.freq / m, bump, bell_q));
                } else {
                    s.bands.push_back(band(8, s.freq / m, dip, bell_q));
                    s.bands.push_back(band(8, s.freq * m, bump, bell_q));
                }
            }
            break;
        }
        case 2: {
            const uint32_t type = s.high ? 4 : 3;
            if (s.order == 1 || s.order == 3) {
                // Capping at 0.49 of the rate keeps the tangent's argument below a quarter turn,
                // where it would blow up and then turn negative.
                const double f1 = std::min(s.freq, 0.49 * sample_rate);
                // At low frequencies this is about 1.5 times the corner: 100 Hz at 48000 gives
                // 150. Near 11 kHz at that rate it passes 20000 and the shelf below takes over.
                const double c = std::floor(
                    3.0 * sample_rate * std::tan(kPi * f1 / sample_rate) / (2.0 * kPi) + 0.5);
                if (c < 20) {
                    s.cutoff = 20;
                } else if (c > 20000) {
                    // The one-pole stage would sit beyond the audio range: a gentle -12 dB
                    // shelf at the corner stands for its slope instead.
                    EqBand shelf = band(s.high ? 0 : 1, s.freq, -12.0, 0.5);
                    shelf.free = 1;
                    s.bands.push_back(shelf);
                } else {
                    s.cutoff = c;
                }
            }
            if (s.order == 2) s.bands.push_back(band(type, s.freq, 0, 0.70710678));
            if (s.order == 3) s.bands.push_back(band(type, s.freq, 0, 1.0));
            // The two Q values are those of a fourth-order Butterworth filter split into
            // second-order stages.
            if (s.order == 4) {
                s.bands.push_back(band(type, s.freq, 0, 0.5411961));
                s.bands.push_back(band(type, s.freq, 0, 1.30656296));
            }
            break;
        }
        default:
            s.bands.push_back(band(6, s.freq, 0, s.q));
            s.bands.push_back(band(6, s.freq, 0, s.q));
            break;
    }
}

std::string& write_avid_standins(Run& run, std::string& out, const PluginRecord& insert,
                                 const uint8_t* data, uint64_t length, bool pinflags,
                                 int32_t track_channels, const SidechainKeys& keys) {
    // Seeds depend only on the insert's position in the session, so converting the same session
    // again yields the same ones. Block offset 0x1234 gives 0x53541234.
    const uint32_t base = static_cast<uint32_t>(insert.block_offset & 0xFFFFFFu) ^ 0x53540000u;
    int32_t counter = 0;
    // Inserts are looked up by address, so the caller must pass the very object the keys were
    // built from, not a copy.
    const bool keyed = keys.keyed_inserts.count(&insert) != 0;
    BlockPlace place;
    place.indent = kSixSpaces;
    place.key_pair = keys.pair_of(&insert);
    place.track_channels = track_channels;
    out.clear();
    std::set<std::string> notes;

    // A code shorter than 8 characters becomes empty, matches none of the names and so falls
    // through to the Channel Strip branch.
    const std::string code8 = insert.code.size() >= 8 ? insert.code.substr(0, 8) : std::string();
    if (code8 == "Digi47e3") {
        write_eq3_seven(run, place, out, insert, base, counter, notes);
    } else if (code8 == "Digi1be3") {
        write_eq3_one(run, place, out, insert, base, counter, notes);
    } else if (code8 == "Digidn3c") {
        write_dyn3_comp(place, out, insert, keyed, base, counter, notes);
    } else if (code8 == "Digidn3e") {
        write_dyn3_gate(place, out, insert, keyed, base, counter, notes);
    } else {
        // The Channel Strip: the named values of its AAX chunk header, read only inside the
        // session bytes; a header that cannot be read writes no block.
        std::map<std::string, double> values;
        const bool inside = data && insert.block_offset <= insert.state_end &&
                            insert.state_end <= length;
        if (inside && read_elck_values(data, insert.block_offset, insert.state_end, values)) {
            const ChannelStripSettings settings = read_channel_strip_params(values);
            std::set<std::string> used;  // the processors it used; not needed here
            write_channel_strip(run, place, out, settings, false, keyed, base, counter, notes, used);
        }
    }

    if (out.empty()) return out;

    // The order of the two replacements matters: the first bypasses the active blocks, the second
    // then sets the offline flag on these and on blocks already written as bypassed. A merely
    // bypassed insert goes offline only in mode 1.
    if (insert.inactive) {
        replace_all(out, "BYPASS 0 0 0\n", "BYPASS 1 0 0\n");
        replace_all(out, "BYPASS 1 0 0\n", "BYPASS 1 1 0\n");
    } else if (insert.bypassed) {
        replace_all(out, "BYPASS 0 0 0\n", "BYPASS 1 0 0\n");
        if (run.settings.bypassed_fx_mode == 1) replace_all(out, "BYPASS 1 0 0\n", "BYPASS 1 1 0\n");
    }
    if (pinflags) {
        // Searching from the end puts the flag in the last block that has this line; without such
        // a line the text stays as it is.
        const size_t at = out.rfind("      WAK 0 0\n");
        if (at != std::string::npos) out.insert(at, "      PINFLAGS 1\n");
    }
    RunStats& stats = run.stats;
    for (const std::string& note : notes) stats.standin_notes[note] += 1;
    const char* stock = avid_stock_name(insert);
    stats.standin_names[stock ? stock : "Channel Strip"] += 1;
    stats.standins += 1;
    return out;
}
