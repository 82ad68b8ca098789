/*
 * Turns the control values of a Dyn3 insert into the text of REAPER FX blocks. Each writer reads
 * its controls by fixed position through ctl, converts them to the units of ReaComp, ReaGate or
 * the JS expander, and passes the result to a block writer; ReaComp and ReaGate share
 * write_reacomp_reagate_header for their binary state and pin header. The counter passed through
 * the writers numbers the blocks in chain order: polarity, then the dynamics processor, then a
 * volume block if one is needed.
 */
#include "plugins/dyn3_standins.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "plugins/byte_append.h"
#include "plugins/fx_blocks.h"
#include "util/text_util.h"

namespace {

// Fixed words: the detector listening to the side-chain inputs, ReaComp's and ReaGate's
// -150 dB floor, ReaGate's 2 ms pre-open and its fixed word 16.
constexpr uint32_t kKeyListenBits = 0x3AF1D48Cu;   // 0.0018450184725224972
constexpr uint32_t kFloorBits = 0x3307D1A3u;       // 3.1622800378272586e-08
constexpr uint32_t kPreOpenBits = 0x3C03126Fu;     // 0.008
constexpr uint32_t kGateWord16Bits = 0x3F0B162Bu;  // 0.5433070063591003

// Make-up gain ReaComp carries itself (20 log10 2); more goes to a volume block.
constexpr double kCompGainLimit = 6.0206;

const char* const kBandFilterNote =
    "Dyn3 side-chain band filter not carried (REAPER's detector filters are high and low pass "
    "only)";

// The length test comes first because a stored insert may hold fewer controls than the layout
// expects. A 0 in place of a missing or non-finite value reads as switch off, 0 dB or no time in
// the writers below.
float ctl(const std::vector<float>& values, size_t index) {
    if (index >= values.size() || !std::isfinite(values[index])) return 0.0f;
    return values[index];
}

// Switches are stored as floats, so the halfway point decides; exactly 0.5 counts as on, and a
// missing control (0) as off.
bool on(float value) { return value >= 0.5f; }

// `fmt` must hold exactly one conversion for a double. Text beyond 63 characters is cut.
std::string format(const char* fmt, double value) {
    char text[64];
    std::snprintf(text, sizeof text, fmt, value);
    return text;
}

// Appends to `out`, so the writers clear it before calling. The block takes its index from the
// counter's old value and the counter rises afterwards, the same rule as next_index.
void polarity_block(const BlockPlace& place, std::string& out, const char* source, uint32_t fx_seed, int32_t& counter) {
    out += write_js_block(place, "IX/StereoPhaseInvert", "3", 1, false,
                          fx_seed + static_cast<uint32_t>(counter),
                          join_with(std::string(source) + " polarity", "Channel Polarity Control"),
                          "Dyn3 polarity");
    ++counter;
}

// Call once for each block written. With a seed of 100 and a counter of 2 the block gets 102 and
// the counter moves on to 3.
uint32_t next_index(uint32_t fx_seed, int32_t& counter) {
    return fx_seed + static_cast<uint32_t>(counter++);
}

}  // namespace

// A count of zero or below reads as stereo, so a block outside a track's chain takes the stereo
// branch in the keyless tests of both writers.
int32_t standin_track_channels(const BlockPlace& place) {
    const int32_t n = place.track_channels;
    return n > 0 ? n : 2;
}

float standin_control(const PluginRecord& insert, size_t index) {
    return ctl(insert.control_values, index);
}

// Each filter is carried when its switch and its mode are both on; switch on with mode off is the
// band setting, which ends in a note. Frequencies become fractions of 20 kHz: 5000 Hz gives 0.25,
// and a low word from 25000 Hz is held at 1.0.
void map_dyn3_key_filters(const std::vector<float>& values, size_t a, size_t b, float& low,
                          float& high, std::set<std::string>& notes) {
    // These two values mean that no filter is set. write_dyn3_gate compares against exactly them
    // to decide whether an expander loses a filter, so they must be assigned even when both
    // switches are off.
    low = 1.0f;
    high = 0.0f;
    if (on(ctl(values, a + 2))) {
        if (on(ctl(values, a + 1)))
            low = std::min(1.0f, ctl(values, a) / 20000.0f);
        else
            notes.insert(kBandFilterNote);
    }
    if (on(ctl(values, b + 2))) {
        if (on(ctl(values, b + 1)))
            high = ctl(values, b) / 20000.0f;
        else
            notes.insert(kBandFilterNote);
    }
}

// The state is built before the header because the header carries the state's length. The words go
// out in array order, so a word's index in DynWords is its place in the plug-in's state.
std::string write_reacomp_reagate_header(const BlockPlace& place, bool gate, const DynWords& words, bool bypass,
                                         uint32_t fx_index, const std::string& custom_name,
                                         const std::string& preset_name) {
    std::string state;
    append_u32le(state, 0xDEADBEEFu);
    append_u32le(state, 0xDEADF00Du);
    for (uint32_t w : words) append_u32le(state, w);

    // Inputs 3 and 4 (the side chain) take channels 3 and 4, or the key pair k further up.
    // Masks past channel 32 go into the high word, past 64 they connect nothing.
    const int32_t k = std::max(place.key_pair, 0);
    std::string header;
    // This word is the same number as the decimal one opening the id text given to
    // write_vst_block: 0x72656774 is 1919248244 and 0x7265636D is 1919247213. The two have to
    // change together.
    append_u32le(header, gate ? 0x72656774u : 0x7265636Du);
    append_u32le(header, 0xFEED5EEFu);
    append_u32le(header, 4);
    append_pin_mask(header, 0);
    append_pin_mask(header, 1);
    // Pins count from 0, so k = 0 gives 2 and 3 (channels 3 and 4) and k = 1 gives 4 and 5. The
    // last pair that fits is k = 30 with 62 and 63; the 64-bit sum keeps a huge k from overflowing
    // before the cap applies.
    append_pin_mask(header, static_cast<uint32_t>(std::min<int64_t>(2 + 2 * int64_t{k}, 64)));
    append_pin_mask(header, static_cast<uint32_t>(std::min<int64_t>(3 + 2 * int64_t{k}, 64)));
    append_u32le(header, 2);
    append_pin_mask(header, 0);
    append_pin_mask(header, 1);
    append_u32le(header, static_cast<uint32_t>(state.size()));
    append_u32le(header, 0);
    append_u32le(header, 0x00100000u);
    if (gate)
        return write_vst_block(place, "VST: ReaGate (Cockos)", "reagate.dll",
                               "1919248244<56535472656774726561676174650000>", header, state,
                               bypass, fx_index, custom_name, preset_name);
    return write_vst_block(place, "VST: ReaComp (Cockos)", "reacomp.dll",
                           "1919247213<5653547265636D726561636F6D700000>", header, state, bypass,
                           fx_index, custom_name, preset_name);
}

// Control positions: 0 knee, 1 ratio, 2 attack and 3 release in seconds, 4 make-up gain, 5
// threshold, 6 polarity, 7 to 9 and 10 to 12 the key filters, 13 external key. The counter is not
// reset here, so numbering runs on from earlier inserts.
std::string& write_dyn3_comp(const BlockPlace& place, std::string& out, const PluginRecord& insert, bool keyed,
                             uint32_t fx_seed, int32_t& counter, std::set<std::string>& notes) {
    out.clear();
    const std::vector<float>& c = insert.control_values;
    if (on(ctl(c, 6))) polarity_block(place, out, "Dyn3 Compressor/Limiter", fx_seed, counter);

    // Seconds become milliseconds and are then scaled to ReaComp's timing: 0.01 s is 10 ms, scaled
    // to 5.84 ms, and ends as the word 5.84 / 500 = 0.01168.
    const double attack = static_cast<double>(ctl(c, 2)) * 1000.0 * 0.584;
    const double release = static_cast<double>(ctl(c, 3)) * 1000.0 * 0.4134;
    const double knee = static_cast<double>(ctl(c, 0)) * 0.3575;
    const double gain = ctl(c, 4) < 0 ? 0.0 : static_cast<double>(ctl(c, 4));
    const double ratio = ctl(c, 1);
    float low, high;
    map_dyn3_key_filters(c, 7, 10, low, high, notes);

    // Zeroed first, so a word not set below goes out as 0.
    DynWords w{};
    // The threshold is raised by 0.337 dB before it becomes an amplitude: -20 dB turns into
    // -19.663 dB, about 0.104.
    w[0] = dyn_word(static_cast<float>(std::pow(10.0, (ctl(c, 5) + 0.337) / 20.0)));
    // Maps 1:1 to 0 and 100:1 to 1, so 4:1 gives 3 / 99 = 0.0303. A missing ratio reads as 0 and
    // is held at the 1:1 end.
    w[1] = dyn_word(static_cast<float>(std::min(std::max((ratio - 1.0) / 99.0, 0.0), 1.0)));
    w[2] = dyn_word(static_cast<float>(std::min(1.0, attack / 500.0)));
    w[3] = dyn_word(static_cast<float>(std::min(1.0, release / 5000.0)));
    w[6] = dyn_word(low);
    w[7] = dyn_word(high);
    w[10] = kFloorBits;
    // The gain is not split: up to the limit ReaComp takes it whole, above it ReaComp stays at 1.0
    // and the volume block takes it whole. A gain of 6 dB gives 1.995 here, 10 dB gives 1.0 and a
    // +10.0 dB block.
    w[11] = dyn_word(gain <= kCompGainLimit ? static_cast<float>(std::pow(10.0, gain / 20.0))
                                            : 1.0f);
    w[14] = dyn_word(static_cast<float>(std::min(1.0, knee / 24.0)));
    w[17] = dyn_word(0.25f);

    // Without a key, a stereo track can still point the detector at channels 3 and 4, since they
    // are empty. On other widths those channels may carry the track's own audio, so word 8 stays 0
    // there.
    if (on(ctl(c, 13))) {
        if (keyed) {
            w[8] = kKeyListenBits;
        } else if (standin_track_channels(place) == 2) {
            w[8] = kKeyListenBits;
            notes.insert(
                "Dyn3 External Key on with no key input: Pro Tools hears silence there, so the "
                "compressor never acts (its gain still applies); REAPER's does the same, keyed "
                "from the track's empty channels 3/4");
        } else {
            notes.insert(
                "Dyn3 External Key on with no key input, on a track wider than stereo: Pro Tools "
                "hears silence there and never acts; here it detects on its own signal");
        }
    }
    // The test uses the scaled times: a stored attack of 0.8 s becomes 467.2 ms and passes, while
    // 0.9 s becomes 525.6 ms and is noted.
    if (attack > 500 || release > 5000)
        notes.insert(
            "compressor time past ReaComp's range held at its top (attack 500 ms, release 5 s)");
    if (knee > 24) notes.insert("compressor knee past ReaComp's 24 dB held at 24");

    out += write_reacomp_reagate_header(place, false, w, false, next_index(fx_seed, counter),
                                        join_with("Dyn3 Compressor/Limiter", "ReaComp"),
                                        format("Dyn3 Compressor/Limiter %.3g:1", ratio));
    // Must stay the same test as the one for word 11, otherwise the gain would be applied twice or
    // lost.
    if (gain > kCompGainLimit) {
        char preset[64];
        std::snprintf(preset, sizeof preset, "%s %+.1f dB", "Dyn3 gain", gain);
        out += write_js_volume_block(place, gain, false, next_index(fx_seed, counter),
                                     join_with("Dyn3 Compressor/Limiter gain", "Volume Adjustment"),
                                     preset);
    }
    return out;
}

// Control positions: 0 range, 1 ratio, 2 attack, 3 release and 4 hold in seconds, 5 threshold, 6
// polarity, 7 look-ahead, 8 to 10 and 11 to 13 the key filters, 14 external key.
std::string& write_dyn3_gate(const BlockPlace& place, std::string& out, const PluginRecord& insert, bool keyed,
                             uint32_t fx_seed, int32_t& counter, std::set<std::string>& notes) {
    out.clear();
    const std::vector<float>& c = insert.control_values;
    if (on(ctl(c, 6))) polarity_block(place, out, "Dyn3 Expander/Gate", fx_seed, counter);

    const double attack = static_cast<double>(ctl(c, 2)) * 1000.0;
    const double release = static_cast<double>(ctl(c, 3)) * 1000.0;
    const double hold = static_cast<double>(ctl(c, 4)) * 1000.0;
    const double threshold = ctl(c, 5);
    const double range = ctl(c, 0);
    const double ratio = ctl(c, 1);
    const bool look_ahead = on(ctl(c, 7));
    float low, high;
    map_dyn3_key_filters(c, 8, 11, low, high, notes);

    const bool external = on(ctl(c, 14));
    const bool keyless = external && !keyed;
    const bool keyless_stereo = keyless && standin_track_channels(place) == 2;
    // The bound sits just under 10, so a ratio stored slightly below 10 still becomes a gate.
    bool use_gate = ratio >= 9.99;
    if (keyless_stereo) {
        notes.insert(
            "Dyn3 Expander/Gate External Key on with no key input: Pro Tools hears silence "
            "there, so it stays shut at its range; REAPER's gate does the same, keyed from the "
            "track's empty channels 3/4");
        // Overrides the ratio: a shut gate has to rest at its range, and ReaGate has a floor word
        // for that while the expander has none.
        use_gate = true;
    } else if (keyless) {
        notes.insert(
            "Dyn3 Expander/Gate External Key on with no key input, on a track wider than "
            "stereo: Pro Tools keeps it shut at its range; here it detects on its own signal");
    }
    const std::string preset = format("Dyn3 Expander/Gate %.3g:1", ratio);

    // The stereo keyless case cannot arrive here, because it has forced the gate above; the key
    // slider therefore depends just on a real key input.
    if (!use_gate) {
        char sliders[160];
        std::snprintf(sliders, sizeof sliders, "%.3f %.4f 0 %d 2 %.4f %.4f", threshold, ratio,
                      external && keyed ? 1 : 0, attack, release);
        // A range of -100 dB or lower counts as no floor and needs no note. Hold is treated alike:
        // below 0.5 ms it is dropped without one.
        if (range > -100)
            notes.insert("expander depth (its floor) not carried: REAPER's Downward Expander has "
                         "none");
        if (hold >= 0.5)
            notes.insert("expander hold not carried: REAPER's Downward Expander has none");
        if (look_ahead)
            notes.insert("Dyn3 look-ahead not carried on an expander (REAPER's Downward Expander "
                         "has none)");
        if (low < 1.0f || high > 0.0f) notes.insert("expander side-chain filter not carried");
        out += write_js_block(place, "sstillwell/expander", sliders, 7, false,
                              next_index(fx_seed, counter),
                              join_with("Dyn3 Expander/Gate", "Downward Expander"), preset);
        return out;
    }

    // ReaGate opens and closes over its whole range in its attack and release; past about
    // 20 dB of depth the times are stretched (attack) and shortened (release) to match.
    const double r = std::fabs(range);
    double gate_attack = attack, gate_release = release;
    // At a range of -80 dB an attack of 10 ms becomes 40 ms and a release of 100 ms becomes 27.5
    // ms. Between 20 and 22 dB the attack alone changes.
    if (r > 20) {
        gate_attack = attack * r / 20.0;
        if (r > 22) gate_release = release * 22.0 / r;
    }
    // The floor as an amplitude; words 9 and 10 carry it and its complement, so -40 dB gives 0.01
    // and 0.99.
    const double g = std::pow(10.0, range / 20.0);
    DynWords w{};
    w[0] = dyn_word(static_cast<float>(std::pow(10.0, threshold / 20.0)));
    w[1] = dyn_word(static_cast<float>(std::min(1.0, gate_attack / 500.0)));
    w[2] = dyn_word(static_cast<float>(std::min(1.0, gate_release / 5000.0)));
    w[3] = look_ahead ? kPreOpenBits : 0;
    w[4] = dyn_word(static_cast<float>(std::min(1.0, hold / 1000.0)));
    w[5] = dyn_word(low);
    w[6] = dyn_word(high);
    // A wide track without a key keeps 0 here and so detects on its own signal, as its note says.
    w[7] = (external && keyed) || keyless_stereo ? kKeyListenBits : 0;
    w[9] = dyn_word(static_cast<float>(g));
    w[10] = dyn_word(static_cast<float>(1.0 - g));
    w[11] = kFloorBits;
    w[12] = dyn_word(1.0f);
    w[16] = kGateWord16Bits;
    if (look_ahead)
        notes.insert("Dyn3 look-ahead written as a 2 ms pre-open (its length is not measured)");
    if (attack > 500 || release > 5000 || hold > 1000)
        notes.insert("gate time past ReaGate's range held at its top (attack 500 ms, release 5 s, "
                     "hold 1 s)");
    if (ratio < 50 && !keyless_stereo)
        notes.insert("expander at 1:10 or more written as a gate, with Pro Tools' depth as its "
                     "floor");
    out += write_reacomp_reagate_header(place, true, w, false, next_index(fx_seed, counter),
                                        join_with("Dyn3 Expander/Gate", "ReaGate"), preset);
    return out;
}
