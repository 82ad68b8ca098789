/*
 * Checks how Dyn3 compressor and expander/gate records become REAPER effect blocks. The usual path
 * starts from the sample record of comp() or gate(), changes a few control values, and hands it to
 * run_comp or run_gate, which write the blocks as text and read that text back into entries. The
 * tests then compare decoded state words, pin masks, sliders, ids and the set of notes. The
 * fixture's place is shared by the runs of one test: the run helpers overwrite its channel count
 * each time, while a key_pair set by a test stays in force for later runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "plugins/fx_blocks.h"
#include "plugins/dyn3_standins.h"
#include "support/fx_block_reader.h"
#include "support/project_checker.h"
#include "util/ids.h"

namespace {

using testsupport::FxEntry;
using testsupport::read_fx_entries;
using testsupport::u32_at;

// The notes are compared as whole strings, so these texts must match the converter's letter for
// letter. Take care when changing the wording: a test that expects a count of 0 would still pass
// with a text that no longer matches anything.
const char* const kStereoKeyNote =
    "Dyn3 External Key on with no key input: Pro Tools hears silence there, so the compressor "
    "never acts (its gain still applies); REAPER's does the same, keyed from the track's empty "
    "channels 3/4";
const char* const kWideKeyNote =
    "Dyn3 External Key on with no key input, on a track wider than stereo: Pro Tools hears "
    "silence there and never acts; here it detects on its own signal";
const char* const kGateStereoKeyNote =
    "Dyn3 Expander/Gate External Key on with no key input: Pro Tools hears silence there, so it "
    "stays shut at its range; REAPER's gate does the same, keyed from the track's empty channels "
    "3/4";
const char* const kGateWideKeyNote =
    "Dyn3 Expander/Gate External Key on with no key input, on a track wider than stereo: Pro "
    "Tools keeps it shut at its range; here it detects on its own signal";
const char* const kGateFromExpanderNote =
    "expander at 1:10 or more written as a gate, with Pro Tools' depth as its floor";
const char* const kBandNote =
    "Dyn3 side-chain band filter not carried (REAPER's detector filters are high and low pass "
    "only)";

// Gives the bit pattern of a float, so a state word can be compared exactly instead of within a
// tolerance; it even tells 0.0 from -0.0. The copy through memcpy avoids reading a float through
// an integer pointer, which C++ does not allow.
uint32_t bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// A compressor: knee 0, ratio 4, attack 10 ms, release 100 ms, no gain, threshold -20 dB,
// key filters on: low-pass at 1 kHz, high-pass at 5 kHz.
PluginRecord comp() {
    PluginRecord r;
    r.code = "Digidn3c";
    r.state_kind = 5;
    // By index: 0 knee, 1 ratio, 2 attack and 3 release in seconds, 4 gain, 5 threshold, 6
    // polarity, 7 to 9 key filter A as frequency, mode and on switch, 10 to 12 the same for filter
    // B, 13 External Key. The tests change values by these positions.
    r.control_values = {0, 4, 0.01f, 0.1f, 0, -20, 0, 1000, 1, 1, 5000, 1, 1, 0};
    return r;
}

// An expander/gate: range -40 dB, ratio 4, attack 1 ms, release 100 ms, hold 0, threshold
// -30 dB, key filters on as for the compressor.
PluginRecord gate() {
    PluginRecord r;
    r.code = "Digidn3e";
    r.state_kind = 5;
    // Index 0 is the range here and 4 is the hold. Look-ahead sits at 7 and pushes the rest up by
    // one compared with the compressor, so the filters start at 8 and 11 and External Key is at
    // 14.
    r.control_values = {-40, 4, 0.001f, 0.1f, 0, -30, 0, 0, 1000, 1, 1, 5000, 1, 1, 0};
    return r;
}

// The result of one run. The notes are a set, so a note raised twice in a run counts once, and
// counter ends as the number of effect ids used.
struct Written {
    std::string text;
    std::vector<FxEntry> fx;
    std::set<std::string> notes;
    int32_t counter = 0;
};

// Each run starts with a fresh counter and the fixed seed 0x100, so the first block's id is
// guid_from_seed(0x100), the second's comes from 0x101, and so on. The channel count is written to
// the shared place on every call and does not carry over from the run before.
Written run_comp(BlockPlace& place, const PluginRecord& r, bool keyed = false, int channels = 2) {
    place.track_channels = channels;
    Written w;
    write_dyn3_comp(place, w.text, r, keyed, 0x100, w.counter, w.notes);
    w.fx = read_fx_entries(w.text);
    return w;
}

// The default seed differs from the compressor's so that blocks of both kinds can stand in one
// chain without sharing ids. A caller that joins two gate runs has to pass another seed for one of
// them.
Written run_gate(BlockPlace& place, const PluginRecord& r, bool keyed = false, int channels = 2,
                 uint32_t seed = 0x200) {
    place.track_channels = channels;
    Written w;
    write_dyn3_gate(place, w.text, r, keyed, seed, w.counter, w.notes);
    w.fx = read_fx_entries(w.text);
    return w;
}

// Skips the two marker words at the front of the state, 8 bytes in all, so index 0 is the first
// parameter; index 8, for example, reads at byte 40.
uint32_t word(const FxEntry& e, size_t i) { return u32_at(e.state, 8 + 4 * i); }

// GoogleTest builds a new fixture for each test, so changes to place, such as another key pair,
// never reach the next test.
class Dyn3 : public ::testing::Test {
protected:
    BlockPlace place;
    void SetUp() override { place.indent = "      "; }
};

TEST_F(Dyn3, CompressorWords) {
    const Written w = run_comp(place, comp());
    ASSERT_EQ(w.fx.size(), 1u);
    const FxEntry& e = w.fx[0];
    EXPECT_EQ(e.open[0], "VST: ReaComp (Cockos)");
    EXPECT_EQ(e.open[1], "reacomp.dll");
    EXPECT_EQ(e.open[3], "Dyn3 Compressor/Limiter (ReaComp)");
    EXPECT_EQ(e.open[4], "1919247213<5653547265636D726561636F6D700000>");
    EXPECT_EQ(e.preset, "Dyn3 Compressor/Limiter 4:1");
    EXPECT_EQ(e.fxid, guid_from_seed(0x100));
    EXPECT_EQ(w.counter, 1);
    // Two marker words of 4 bytes, then 21 parameter words of 4 bytes.
    ASSERT_EQ(e.state.size(), 8u + 84u);
    EXPECT_EQ(u32_at(e.state, 0), 0xDEADBEEFu);
    EXPECT_EQ(u32_at(e.state, 4), 0xDEADF00Du);
    const std::vector<float> v = testsupport::reacomp_words(e.state);
    ASSERT_EQ(v.size(), 21u);
    // The threshold is raised by 0.337 dB before it becomes a factor: -19.663 dB gives about
    // 0.104.
    EXPECT_NEAR(v[0], std::pow(10.0, (-20 + 0.337) / 20), 1e-7);
    // Ratios 1 to 100 map onto 0 to 1, so 4:1 gives 3/99, about 0.0303.
    EXPECT_NEAR(v[1], 3.0 / 99, 1e-7);
    // Times are scaled and then divided by the top of ReaComp's range in milliseconds: the attack
    // is 5.84 of 500, giving 0.01168, and the release 41.34 of 5000, giving 0.008268.
    EXPECT_NEAR(v[2], 10 * 0.584 / 500, 1e-7);
    EXPECT_NEAR(v[3], 100 * 0.4134 / 5000, 1e-7);
    // Filter frequencies are fractions of 20000 Hz: 1000 gives 0.05 and 5000 gives 0.25.
    EXPECT_EQ(v[6], 0.05f);  // key filter A, low-pass at 1 kHz
    EXPECT_EQ(v[7], 0.25f);  // key filter B, high-pass at 5 kHz
    EXPECT_EQ(word(e, 8), 0u);
    EXPECT_EQ(word(e, 10), 0x3307D1A3u);
    EXPECT_EQ(v[11], 1.0f);
    EXPECT_EQ(v[14], 0.0f);
    EXPECT_EQ(v[17], 0.25f);
    // Together with the checks above, this loop covers all 21 words, so a value written to the
    // wrong slot shows up here.
    for (size_t i : {4, 5, 9, 12, 13, 15, 16, 18, 19, 20}) EXPECT_EQ(word(e, i), 0u) << i;
    EXPECT_TRUE(w.notes.empty());
    // The header: ReaComp's id, the magic of its kind, four inputs (the side chain on
    // channels 3 and 4), two outputs, the state size, 0 and the tail.
    EXPECT_EQ(u32_at(e.header, 0), 0x7265636Du);
    EXPECT_EQ(u32_at(e.header, 4), 0xFEED5EEFu);
    EXPECT_EQ(u32_at(e.header, 8), 4u);
    // A pin's channel mask takes two words, low half first, so pins lie 8 bytes apart. With the
    // two side-chain pins on channels 3 and 4, the four masks are single bits in order.
    const uint32_t masks[4] = {1, 2, 4, 8};
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(u32_at(e.header, 12 + 8 * p), masks[p]);
        EXPECT_EQ(u32_at(e.header, 16 + 8 * p), 0u);
    }
    EXPECT_EQ(u32_at(e.header, 44), 2u);
    EXPECT_EQ(u32_at(e.header, 48), 1u);
    EXPECT_EQ(u32_at(e.header, 56), 2u);
    // The size counts the marker words as well: 8 + 84 = 92.
    EXPECT_EQ(u32_at(e.header, 64), 92u);
    EXPECT_EQ(u32_at(e.header, 68), 0u);
    EXPECT_EQ(u32_at(e.header, 72), 0x00100000u);
    EXPECT_EQ(e.header.size(), 76u);
}

// A gain of 6 dB still fits in the compressor's own output word. At 6.1 dB that word goes back to
// 1.0 and the whole gain moves to a volume block placed after the compressor, so it is never
// applied twice.
TEST_F(Dyn3, MakeUpGainLimit) {
    struct Case {
        float gain;
        float word11;
        size_t blocks;
        const char* volume_preset;
    } cases[] = {
        {6.0f, static_cast<float>(std::pow(10.0, 6.0 / 20)), 1, nullptr},
        {6.1f, 1.0f, 2, "Dyn3 gain +6.1 dB"},
        {-3.0f, 1.0f, 1, nullptr},  // a cut is written as 0 dB
        {0.0f, 1.0f, 1, nullptr},
    };
    for (const Case& c : cases) {
        PluginRecord r = comp();
        r.control_values[4] = c.gain;
        const Written w = run_comp(place, r);
        ASSERT_EQ(w.fx.size(), c.blocks) << c.gain;
        EXPECT_EQ(word(w.fx[0], 11), bits(c.word11)) << c.gain;
        EXPECT_EQ(w.counter, static_cast<int32_t>(c.blocks));
        if (c.volume_preset) {
            const FxEntry& v = w.fx[1];
            EXPECT_EQ(v.kind, "JS");
            EXPECT_EQ(v.open[0], "utility/volume");
            EXPECT_EQ(v.open[1], "Dyn3 Compressor/Limiter gain (Volume Adjustment)");
            EXPECT_EQ(v.preset, c.volume_preset);
            // The volume slider counts 6 for each doubling of amplitude, and a doubling is 6.0206
            // dB, so 6.1 dB is written as about 6.079. The preset name keeps the true figure.
            char first[32];
            std::snprintf(first, sizeof first, "%.6f", static_cast<double>(c.gain) * 6.0 /
                                                           6.020599913279624);
            EXPECT_EQ(v.sliders.substr(0, v.sliders.find(' ')), first);
            EXPECT_EQ(v.fxid, guid_from_seed(0x101));
        }
    }
}

// The word is held to 0 to 1 while the preset keeps the ratio as stored: 50.5 gives 49.5/99 = 0.5,
// 0.5 would go negative and is held at 0, and 1000 is held at 1. The name shows three significant
// digits, which is why 1000 reads 1e+03.
TEST_F(Dyn3, CompressorRatios) {
    struct Case {
        float ratio;
        float word1;
        const char* preset;
    } cases[] = {
        {1.0f, 0.0f, "Dyn3 Compressor/Limiter 1:1"},
        {0.5f, 0.0f, "Dyn3 Compressor/Limiter 0.5:1"},
        {50.5f, 0.5f, "Dyn3 Compressor/Limiter 50.5:1"},
        {100.0f, 1.0f, "Dyn3 Compressor/Limiter 100:1"},
        {1000.0f, 1.0f, "Dyn3 Compressor/Limiter 1e+03:1"},
    };
    for (const Case& c : cases) {
        PluginRecord r = comp();
        r.control_values[1] = c.ratio;
        const Written w = run_comp(place, r);
        ASSERT_EQ(w.fx.size(), 1u);
        EXPECT_EQ(word(w.fx[0], 1), bits(c.word1)) << c.ratio;
        EXPECT_EQ(w.fx[0].preset, c.preset);
    }
}

TEST_F(Dyn3, CompressorTimesAndKneeAtTheirTop) {
    PluginRecord r = comp();
    r.control_values[2] = 1.0f;   // 584 ms
    r.control_values[3] = 20.0f;  // 8268 ms
    r.control_values[0] = 80.0f;  // 28.6 dB
    const Written w = run_comp(place, r);
    ASSERT_EQ(w.fx.size(), 1u);
    EXPECT_EQ(word(w.fx[0], 2), bits(1.0f));
    EXPECT_EQ(word(w.fx[0], 3), bits(1.0f));
    EXPECT_EQ(word(w.fx[0], 14), bits(1.0f));
    // Attack and release are both over their limits, yet they share one note; the knee has its
    // own.
    EXPECT_EQ(w.notes, (std::set<std::string>{
                           "compressor time past ReaComp's range held at its top (attack 500 ms, "
                           "release 5 s)",
                           "compressor knee past ReaComp's 24 dB held at 24"}));
}

// Word 8 picks what the detector hears: 0 is the track's own signal, the other pattern the
// side-chain pins. Without a key input, a stereo track can still listen to its empty channels 3
// and 4 and get silence. On six channels those two belong to the track itself, so the detector
// falls back to the track and a different note is raised.
TEST_F(Dyn3, ExternalKeyOnStereoAndFiveOne) {
    PluginRecord r = comp();
    r.control_values[13] = 1.0f;
    struct Case {
        bool keyed;
        int channels;
        uint32_t word8;
        const char* note;
    } cases[] = {
        {false, 2, 0x3AF1D48Cu, kStereoKeyNote},
        {false, 6, 0u, kWideKeyNote},
        {true, 2, 0x3AF1D48Cu, nullptr},
        {true, 6, 0x3AF1D48Cu, nullptr},
    };
    for (const Case& c : cases) {
        const Written w = run_comp(place, r, c.keyed, c.channels);
        ASSERT_EQ(w.fx.size(), 1u);
        EXPECT_EQ(word(w.fx[0], 8), c.word8) << c.keyed << " " << c.channels;
        if (c.note)
            EXPECT_EQ(w.notes, std::set<std::string>{c.note});
        else
            EXPECT_TRUE(w.notes.empty());
    }
    // External key off: the detector hears the track itself, keyed or not.
    const Written off = run_comp(place, comp(), true, 2);
    EXPECT_EQ(word(off.fx[0], 8), 0u);
}

// The side-chain pins are the third and fourth, with masks at header bytes 28 and 36 and their
// high halves at 32 and 40. Key pair n starts at channel 3 + 2n: pair 1 gives channels 5 and 6,
// bits 16 and 32, and pair 15 gives 33 and 34, which no longer fit in the low half.
TEST_F(Dyn3, KeyInputPairMovesTheSideChainPins) {
    PluginRecord r = comp();
    r.control_values[13] = 1.0f;
    place.key_pair = 1;
    const Written w = run_comp(place, r, true, 6);
    ASSERT_EQ(w.fx.size(), 1u);
    EXPECT_EQ(u32_at(w.fx[0].header, 28), 16u);  // channel 5
    EXPECT_EQ(u32_at(w.fx[0].header, 36), 32u);  // channel 6
    // A pair beyond channel 32 goes into the high word of the mask.
    place.key_pair = 15;
    const Written far = run_comp(place, r, true, 6);
    EXPECT_EQ(u32_at(far.fx[0].header, 28), 0u);
    EXPECT_EQ(u32_at(far.fx[0].header, 32), 1u);  // channel 33
    EXPECT_EQ(u32_at(far.fx[0].header, 40), 2u);  // channel 34
}

TEST_F(Dyn3, KeyFilters) {
    std::set<std::string> notes;
    float low = 0, high = 0;
    // Both in band mode: the words keep their defaults and one note is raised.
    std::vector<float> v = {0, 0, 0, 0, 0, 0, 0, 1000, 0, 1, 5000, 0, 1, 0};
    // The two numbers are the indexes where the filters' value triples start. The results come
    // back through low and high, whose resting values are 1.0 for the low-pass and 0.0 for the
    // high-pass, meaning that nothing is filtered.
    map_dyn3_key_filters(v, 7, 10, low, high, notes);
    EXPECT_EQ(low, 1.0f);
    EXPECT_EQ(high, 0.0f);
    EXPECT_EQ(notes, std::set<std::string>{kBandNote});
    // Pass modes: A is held at 1.0, B is not limited.
    notes.clear();
    v = {0, 0, 0, 0, 0, 0, 0, 25000, 1, 1, 25000, 1, 1, 0};
    // 25000/20000 is 1.25. The low-pass word is cut to 1.0, while the high-pass word goes through
    // as it is.
    map_dyn3_key_filters(v, 7, 10, low, high, notes);
    EXPECT_EQ(low, 1.0f);
    EXPECT_EQ(high, 1.25f);
    EXPECT_TRUE(notes.empty());
    // Switched off: the mode and frequency do not matter.
    v = {0, 0, 0, 0, 0, 0, 0, 1000, 0, 0, 5000, 0, 0, 0};
    // The call before left high at 1.25, so reading 0.0 afterwards shows that a switched-off
    // filter resets its output instead of leaving the old value.
    map_dyn3_key_filters(v, 7, 10, low, high, notes);
    EXPECT_EQ(low, 1.0f);
    EXPECT_EQ(high, 0.0f);
    EXPECT_TRUE(notes.empty());
    // A short list reads as zeros.
    map_dyn3_key_filters(std::vector<float>{}, 8, 11, low, high, notes);
    EXPECT_EQ(low, 1.0f);
    EXPECT_EQ(high, 0.0f);
}

// With the polarity on and a gain above 6 dB, one record becomes three blocks: polarity,
// compressor, volume. Ids are handed out in that order, so the compressor's own id moves from seed
// 0x100 to 0x101.
TEST_F(Dyn3, PolarityBlockComesFirst) {
    PluginRecord r = comp();
    r.control_values[6] = 1.0f;
    r.control_values[4] = 9.0f;
    const Written w = run_comp(place, r);
    ASSERT_EQ(w.fx.size(), 3u);
    EXPECT_EQ(w.fx[0].kind, "JS");
    EXPECT_EQ(w.fx[0].open[0], "IX/StereoPhaseInvert");
    EXPECT_EQ(w.fx[0].open[1], "Dyn3 Compressor/Limiter polarity (Channel Polarity Control)");
    EXPECT_EQ(w.fx[0].preset, "Dyn3 polarity");
    EXPECT_EQ(w.fx[0].sliders.substr(0, 4), "3 - ");
    EXPECT_EQ(w.fx[0].fxid, guid_from_seed(0x100));
    EXPECT_EQ(w.fx[1].fxid, guid_from_seed(0x101));
    EXPECT_EQ(w.fx[2].fxid, guid_from_seed(0x102));
    EXPECT_EQ(w.counter, 3);

    PluginRecord g = gate();
    // A switch value of 0.5 already counts as on.
    g.control_values[6] = 0.5f;
    const Written gw = run_gate(place, g);
    ASSERT_EQ(gw.fx.size(), 2u);
    EXPECT_EQ(gw.fx[0].open[1], "Dyn3 Expander/Gate polarity (Channel Polarity Control)");
    EXPECT_EQ(gw.fx[0].fxid, guid_from_seed(0x200));
    EXPECT_EQ(gw.fx[1].fxid, guid_from_seed(0x201));
}

// Ratios are stored as floats and compared with 9.99 as a double.
TEST_F(Dyn3, GateRatiosAroundTen) {
    // 9.99f widened to double is about 9.98999977, just under the 9.99 limit, so that ratio stays
    // an expander. Ratios from the limit up become a gate. At 10 and 49 a note tells that an
    // expander was replaced; at 50 the record is written as a gate with no such note.
    struct Case {
        float ratio;
        bool gate;
        bool gate_note;
        const char* preset;
    } cases[] = {
        {9.98f, false, false, "Dyn3 Expander/Gate 9.98:1"},
        {9.99f, false, false, "Dyn3 Expander/Gate 9.99:1"},
        {10.0f, true, true, "Dyn3 Expander/Gate 10:1"},
        {49.0f, true, true, "Dyn3 Expander/Gate 49:1"},
        {50.0f, true, false, "Dyn3 Expander/Gate 50:1"},
    };
    for (const Case& c : cases) {
        PluginRecord r = gate();
        r.control_values[1] = c.ratio;
        r.control_values[0] = -100;  // no floor note from the expander
        const Written w = run_gate(place, r);
        ASSERT_EQ(w.fx.size(), 1u) << c.ratio;
        EXPECT_EQ(w.fx[0].kind, c.gate ? "VST" : "JS") << c.ratio;
        EXPECT_EQ(w.fx[0].preset, c.preset);
        EXPECT_EQ(w.notes.count(kGateFromExpanderNote), c.gate_note ? 1u : 0u) << c.ratio;
    }
}

// The default range of -40 dB, the hold, the look-ahead and the key filters have no counterpart in
// the expander, and each one raises its own note.
TEST_F(Dyn3, ExpanderSlidersAndNotes) {
    PluginRecord r = gate();
    r.control_values[4] = 0.01f;  // hold 10 ms
    r.control_values[7] = 1.0f;   // look-ahead
    const Written w = run_gate(place, r);
    ASSERT_EQ(w.fx.size(), 1u);
    const FxEntry& e = w.fx[0];
    EXPECT_EQ(e.open[0], "sstillwell/expander");
    EXPECT_EQ(e.open[1], "Dyn3 Expander/Gate (Downward Expander)");
    EXPECT_EQ(e.fxid, guid_from_seed(0x200));
    // The sliders hold the threshold, the ratio, two switches of which the second picks the key
    // input, a fixed 2, then attack and release in milliseconds: 0.001 s is written as 1.0000.
    // Seven values are set, and the loop fills the line up to 64 with dashes.
    std::string expected = "-30.000 4.0000 0 0 2 1.0000 100.0000";
    for (int i = 7; i < 64; ++i) expected += " -";
    EXPECT_EQ(e.sliders, expected);
    EXPECT_EQ(w.notes, (std::set<std::string>{
                           "expander depth (its floor) not carried: REAPER's Downward Expander "
                           "has none",
                           "expander hold not carried: REAPER's Downward Expander has none",
                           "Dyn3 look-ahead not carried on an expander (REAPER's Downward "
                           "Expander has none)",
                           "expander side-chain filter not carried"}));
    // Keyed from a key input, the expander listens to it.
    PluginRecord k = gate();
    // From here on, each cause of a note is removed: a range of -100 raises no depth note, and
    // both filters are off. The notes can then be expected to be empty.
    k.control_values[0] = -100;
    k.control_values[14] = 1.0f;
    k.control_values[9] = 0;   // key filter A off
    k.control_values[10] = 0;
    k.control_values[12] = 0;  // key filter B off
    k.control_values[13] = 0;
    const Written kw = run_gate(place, k, true);
    EXPECT_EQ(kw.fx[0].sliders.substr(0, 22), "-30.000 4.0000 0 1 2 1");
    EXPECT_TRUE(kw.notes.empty());
}

// Ratio 60 is high enough for a plain gate, so the expected set holds only the look-ahead note.
TEST_F(Dyn3, GateWords) {
    PluginRecord r = gate();
    r.control_values[1] = 60;       // a gate
    r.control_values[7] = 1.0f;     // look-ahead
    r.control_values[4] = 0.05f;    // hold 50 ms
    const Written w = run_gate(place, r);
    ASSERT_EQ(w.fx.size(), 1u);
    const FxEntry& e = w.fx[0];
    EXPECT_EQ(e.open[0], "VST: ReaGate (Cockos)");
    EXPECT_EQ(e.open[1], "reagate.dll");
    EXPECT_EQ(e.open[3], "Dyn3 Expander/Gate (ReaGate)");
    EXPECT_EQ(e.open[4], "1919248244<56535472656774726561676174650000>");
    EXPECT_EQ(u32_at(e.header, 0), 0x72656774u);
    const std::vector<float> v = testsupport::reacomp_words(e.state);
    ASSERT_EQ(v.size(), 21u);
    EXPECT_NEAR(v[0], std::pow(10.0, -30 / 20.0), 1e-7);
    // Range 40 dB: attack stretched by 40/20, release shortened by 22/40.
    EXPECT_NEAR(v[1], 1.0 * 2 / 500, 1e-7);
    EXPECT_NEAR(v[2], 100.0 * 22 / 40 / 5000, 1e-7);
    EXPECT_EQ(word(e, 3), 0x3C03126Fu);
    // The hold is a fraction of one second, so 50 ms gives 0.05.
    EXPECT_NEAR(v[4], 0.05, 1e-7);
    EXPECT_EQ(v[5], 0.05f);
    EXPECT_EQ(v[6], 0.25f);
    EXPECT_EQ(word(e, 7), 0u);
    // The 40 dB range becomes the floor factor 10^(-40/20) = 0.01, and word 10 holds the remainder
    // up to 1.
    EXPECT_NEAR(v[9], 0.01, 1e-9);
    EXPECT_NEAR(v[10], 0.99, 1e-7);
    EXPECT_EQ(word(e, 11), 0x3307D1A3u);
    EXPECT_EQ(v[12], 1.0f);
    EXPECT_EQ(word(e, 16), 0x3F0B162Bu);
    for (size_t i : {8, 13, 14, 15, 17, 18, 19, 20}) EXPECT_EQ(word(e, i), 0u) << i;
    EXPECT_EQ(w.notes, std::set<std::string>{
                           "Dyn3 look-ahead written as a 2 ms pre-open (its length is not "
                           "measured)"});
    // Times past the gate's range.
    r.control_values[2] = 1.0f;
    const Written t = run_gate(place, r);
    EXPECT_EQ(word(t.fx[0], 1), bits(1.0f));
    EXPECT_EQ(t.notes.count("gate time past ReaGate's range held at its top (attack 500 ms, "
                            "release 5 s, hold 1 s)"),
              1u);
}

TEST_F(Dyn3, GateExternalKeyWithoutKeyInput) {
    PluginRecord r = gate();  // ratio 4: an expander unless keyless on a stereo track
    r.control_values[14] = 1.0f;
    r.control_values[0] = -100;
    // Ratio 4 would normally give an expander. Here the gate is used instead, since its detector
    // can listen to the empty channels 3 and 4 and stay shut; the external key note covers this,
    // so the note about a replaced expander is left out.
    const Written stereo = run_gate(place, r, false, 2);
    ASSERT_EQ(stereo.fx.size(), 1u);
    EXPECT_EQ(stereo.fx[0].open[0], "VST: ReaGate (Cockos)");
    EXPECT_EQ(word(stereo.fx[0], 7), 0x3AF1D48Cu);
    EXPECT_EQ(stereo.notes.count(kGateStereoKeyNote), 1u);
    EXPECT_EQ(stereo.notes.count(kGateFromExpanderNote), 0u);

    const Written wide = run_gate(place, r, false, 6);
    ASSERT_EQ(wide.fx.size(), 1u);
    EXPECT_EQ(wide.fx[0].open[0], "sstillwell/expander");
    EXPECT_EQ(wide.fx[0].sliders.substr(0, 20), "-30.000 4.0000 0 0 2");
    EXPECT_EQ(wide.notes.count(kGateWideKeyNote), 1u);

    r.control_values[1] = 20;  // a gate on the wide track: its detector hears the track
    const Written wide_gate = run_gate(place, r, false, 6);
    EXPECT_EQ(wide_gate.fx[0].open[0], "VST: ReaGate (Cockos)");
    EXPECT_EQ(word(wide_gate.fx[0], 7), 0u);
    EXPECT_EQ(wide_gate.notes.count(kGateWideKeyNote), 1u);

    // With a real key input the channel count no longer matters: the detector listens to the side
    // chain and no note about a missing key is raised.
    const Written keyed = run_gate(place, r, true, 6);
    EXPECT_EQ(word(keyed.fx[0], 7), 0x3AF1D48Cu);
    EXPECT_EQ(keyed.notes.count(kGateWideKeyNote), 0u);
}

TEST_F(Dyn3, NonFiniteValuesNeverReachTheText) {
    PluginRecord r = gate();
    r.control_values[0] = std::nanf("");
    r.control_values[3] = std::numeric_limits<float>::infinity();
    // Five values remain, so the threshold, the switches and the filters all read as 0. Ratio 4
    // keeps the record on the expander, whose sliders are plain numbers in the text, where an
    // infinite release would be visible.
    r.control_values.resize(5);  // a short list reads as zeros past its end
    const Written w = run_gate(place, r);
    ASSERT_EQ(w.fx.size(), 1u);
    EXPECT_EQ(w.text.find("nan"), std::string::npos);
    EXPECT_EQ(w.text.find("inf"), std::string::npos);
}

// Joins every kind of block these writers produce into one chain: polarity, compressor and volume,
// then an expander, then a gate. The last run takes seed 0x300 because 0x200 is already used by
// the expander in the same project.
TEST_F(Dyn3, BlocksAreValidProjectText) {
    PluginRecord c = comp();
    c.control_values[6] = 1;
    c.control_values[4] = 8;
    PluginRecord g = gate();
    std::string chain = run_comp(place, c).text + run_gate(place, g).text;
    g.control_values[1] = 80;
    chain += run_gate(place, g, false, 2, 0x300).text;
    testsupport::expect_valid_project(testsupport::project_with_track_block("FXCHAIN", chain));
}

}  // namespace
