// Avid's Channel Strip, and the same processing run on a clip (Clip Effects), written as a row
// of REAPER's own processors: polarity, input trim, a ReaEQ for the four EQ bands, a ReaEQ for
// the two filters, the expander (JS downward expander, or ReaGate from 1:9.99 on), the
// compressor (ReaComp, with a JS volume block for make-up gain above 6.0206 dB) and the fader.
// What the row cannot carry becomes a note text.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>

struct BlockPlace;
struct Run;

// One band of the four-band EQ (EQ Low, EQ Low-Mid, EQ High-Mid, EQ High).
struct StripEqBand {
    uint8_t in = 1;
    uint8_t shelf = 0;     // EQ Low and EQ High only
    double gain = 0.0;     // dB
    double freq = 1000.0;  // Hz
    double q = 1.0;
};

// One of the two filters.
struct StripFilter {
    uint8_t in = 0;
    int32_t type = 0;      // 0 high-pass, 1 low-pass, 2 band-pass, 3 notch
    double freq = 1000.0;  // Hz
    double q = 1.0;
    uint8_t slope24 = 0;   // 24 dB per octave instead of 12
};

struct ChannelStripSettings {
    const char* name = "Channel Strip";  // starts every block name; not owned
    uint8_t polarity = 0;
    double input_trim = 0.0;  // dB
    uint8_t eq_on = 1;
    uint8_t eq_present = 0;
    uint8_t filters_on = 1;
    uint8_t filters_present = 0;
    uint8_t dynamics_on = 1;
    StripEqBand eq_bands[4];
    StripFilter filters[2];

    // Expander (times in ms, levels in dB; the ratio is the N of 1:N)
    uint8_t exp_on = 1;
    double exp_ratio = 1.0;
    double exp_threshold = 0.0;
    double exp_attack = 0.0;
    double exp_release = 0.0;
    double exp_hold = 0.0;
    double exp_knee = 0.0;
    double exp_depth = 0.0;
    double exp_hysteresis = 0.0;
    uint8_t exp_ratio_extrapolated = 0;
    uint8_t exp_hold_set = 0;
    uint8_t exp_hysteresis_unmeasured = 0;
    uint8_t exp_hysteresis_known = 0;

    // Compressor (the ratio is the N of N:1)
    uint8_t cmp_on = 1;
    double cmp_ratio = 1.0;
    double cmp_threshold = 0.0;
    double cmp_attack = 0.0;
    double cmp_release = 0.0;
    double cmp_knee = 0.0;
    double cmp_makeup = 0.0;
    uint8_t cmp_ratio_extrapolated = 0;
    uint8_t cmp_depth_set = 0;

    // Side chain
    uint8_t sc_filter_on = 0;
    int32_t sc_filter_type = 0;    // 0 high-pass, 1 low-pass, 2 and 3 band filters
    double sc_filter_freq = 20.0;  // Hz
    int32_t sc_source = 0;         // 0 own signal, 1 key input, 2 all-linked
    uint8_t sc_peak = 1;

    // Output
    double fader = 0.0;  // dB
    uint8_t fader_on = 0;
    uint8_t fader_unmeasured = 0;
    uint8_t order_changed = 0;
    uint8_t range_changed = 0;
};

// The EQ band names in band order, as the stored controls and the Clip Effects name them.
extern const char* const kStripEqBandNames[4];

// The named value, or `fallback` when the map has no such name.
double strip_value(const std::map<std::string, double>& values, const std::string& name,
                   double fallback);

// A Channel Strip insert's named header values (control name -> value) read into the settings.
ChannelStripSettings read_channel_strip_params(const std::map<std::string, double>& values);

// Appends the blocks the settings need to `out`, placed at `place`, and returns it. `stereo`:
// the strip sits on one side of a split stereo pair; `keyed`: a key input is routed to it.
// Every block takes the id seed `base_seed` + `block_counter`, and the counter rises by one per
// block. Notes and the names of the processors used ("polarity", "input trim", "EQ",
// "filters", "expander", "gate", "compressor", "fader") are added to the caller's sets.
std::string& write_channel_strip(Run& run, const BlockPlace& place, std::string& out,
                                 const ChannelStripSettings& settings, bool stereo, bool keyed,
                                 uint32_t base_seed, int32_t& block_counter,
                                 std::set<std::string>& notes, std::set<std::string>& used_names);
