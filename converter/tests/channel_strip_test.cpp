// Channel Strip written as REAPER processors: the reading of an insert's named values, the
// order and content of the blocks, the expander, compressor and filter edges, and the notes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/run.h"
#include "plugins/channel_strip.h"
#include "plugins/fx_blocks.h"
#include "support/fx_block_reader.h"
#include "support/project_checker.h"
#include "util/ids.h"

namespace {

using testsupport::FxEntry;
using testsupport::read_fx_entries;
using testsupport::reacomp_words;
using testsupport::reaeq_bands;

constexpr double kPi = 3.14159265358979323846;

// Turns a bit pattern into the float that has exactly those bits. The copy goes through memcpy
// because reading a uint32_t through a float pointer would be undefined behaviour. Tests use it
// where a stored word must match bit for bit.
float bits_float(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// The bandwidth in octaves for a Q at a frequency, as REAPER's bands take it.
double octaves(double freq, double q, double rate) {
    // w is capped at pi/2, which is reached at a quarter of the sample rate: at 48 kHz any
    // frequency from 12000 Hz up gives the same sin(w)/w of 2/pi, about 0.637. The 30 kHz bell in
    // ShelvesAndBells depends on this cap.
    const double w = std::min(2 * kPi * freq / rate, kPi / 2);
    const double t = 1 / (2 * q);
    // The logarithm is asinh(t) and the constant is 2/ln 2, so this is the usual step from Q to
    // octaves, narrowed by sin(w)/w for a digital band. With Q 1, t is 0.5 and the part before
    // sin(w)/w comes to about 1.3885 octaves.
    return 2.8853900817779268 * std::log(t + std::sqrt(1 + t * t)) * std::sin(w) / w;
}

// What one call of the writer leaves behind: the raw text, the same text parsed back into entries,
// and the notes, section names and block count that the writer hands back through its reference
// parameters.
struct Written {
    std::string text;
    std::vector<FxEntry> fx;
    std::set<std::string> notes;
    std::set<std::string> used;
    int32_t counter = 0;
};

// Starts from an empty Written on each call, so a test can change one settings record and write it
// again without notes or counts carrying over. Mind the two neighbouring bools: stereo comes
// first, then keyed, which says that a key input is wired.
Written write(::Run& run, const ChannelStripSettings& s, bool stereo = false, bool keyed = false,
              uint32_t seed = 0x1000) {
    Written w;
    BlockPlace place;
    place.indent = "      ";  // as in a track's stand-ins
    write_channel_strip(run, place, w.text, s, stereo, keyed, seed, w.counter, w.notes, w.used);
    w.fx = read_fx_entries(w.text);
    return w;
}

// A strip for the writer with no section present: each test switches on what it needs.
ChannelStripSettings bare() {
    // Relies on the record's own initial values. With only the name set no block comes out, so a
    // test that expects an exact number of blocks need not switch anything off first.
    ChannelStripSettings s;
    s.name = "Channel Strip";
    return s;
}

using testsupport::expect_valid_project;
using testsupport::project_with_track_block;

// Gives each test its own Run, so the session rate one test sets cannot reach the next. The
// leading :: on the member's type is needed because testing::Test has a member function called
// Run, which would be found first inside this class.
class ChannelStrip : public ::testing::Test {
protected:
    ::Run run;
};

TEST_F(ChannelStrip, FlatInsertWritesTheTwoEqBlocksOnly) {
    // An empty map stands for an insert whose values are all missing. Reading it still marks the
    // EQ and the filters as present, unlike bare(), which is why two blocks are written although
    // nothing is boosted, cut or filtered.
    const ChannelStripSettings s = read_channel_strip_params({});
    const Written w = write(run, s, false, false, 0x2000);
    ASSERT_EQ(w.fx.size(), 2u);
    EXPECT_EQ(w.counter, 2);
    EXPECT_EQ(w.used, (std::set<std::string>{"EQ", "filters"}));
    EXPECT_TRUE(w.notes.empty());

    const FxEntry& eq = w.fx[0];
    EXPECT_EQ(eq.kind, "VST");
    ASSERT_GE(eq.open.size(), 4u);
    EXPECT_EQ(eq.open[0], "VST: ReaEQ (Cockos)");
    EXPECT_EQ(eq.open[3], "Channel Strip EQ (ReaEQ)");
    EXPECT_EQ(eq.preset, "Channel Strip EQ");
    EXPECT_FALSE(eq.bypassed);
    // Block identifiers come from the seed plus the block's position: the first block takes 0x2000
    // itself and the second 0x2001. Adding a block ahead of these would shift the identifiers of
    // those after it.
    EXPECT_EQ(eq.fxid, guid_from_seed(0x2000));
    bool ok = false;
    const auto bands = reaeq_bands(eq.state, &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(bands.size(), 4u);
    for (const auto& b : bands) {
        EXPECT_EQ(b.type, 8u);  // nothing reads as a shelf without its Type value
        EXPECT_EQ(b.enabled, 1u);
        EXPECT_DOUBLE_EQ(b.freq, 1000);
        EXPECT_DOUBLE_EQ(b.gain_ratio, 1.0);
        // At 1 kHz and 0 dB both measured factors are 1: Q 1 plays as 0.4044.
        EXPECT_NEAR(b.bandwidth, octaves(1000, 0.4044, 48000), 1e-12);
    }

    const FxEntry& filters = w.fx[1];
    EXPECT_EQ(filters.open[3], "Channel Strip Filters (ReaEQ)");
    EXPECT_EQ(filters.preset, "Channel Strip Filters");
    EXPECT_EQ(filters.fxid, guid_from_seed(0x2001));
    const auto fb = reaeq_bands(filters.state);
    ASSERT_EQ(fb.size(), 2u);
    for (const auto& b : fb) {
        // Type 4 is the high-pass form, the one that FilterSlopesAndTypes expects for filter type
        // 0. A filter without an In/Out value reads as out, so its band is still written but
        // disabled.
        EXPECT_EQ(b.type, 4u);
        EXPECT_EQ(b.enabled, 0u);
    }
    expect_valid_project(project_with_track_block("FXCHAIN", w.text));
}

TEST_F(ChannelStrip, ReadsTheNamedValues) {
    // The fractions sit near the rounding edges on purpose. A switch at 0.2 or 0.4 reads as off
    // and one at 0.5 as on; a choice of 2.49 becomes 2, and 0.5 becomes 1. Fractions are also
    // given for the process order and the dynamics range, and both must count as changed.
    const std::map<std::string, double> v = {
        {"Phase Switch In/Out", 1},       {"Input Trim", -3.5},
        {"EQ On/Off", 0.2},               {"EQ Low Type", 1},
        {"EQ Low-Mid Type", 1},           {"EQ High In/Out", 0.4},
        {"EQ High Gain", -6},             {"EQ High Frequency", 8000},
        {"EQ High Q", 2},                 {"Filter 2 In/Out", 0.5},
        {"Filter 2 Type", 2.49},          {"Filter 1 Type", 0.5},
        {"Filter 2 Slope 12/24dB", 1},    {"Sc Source", 0.6},
        {"Sc Filter In/Out", 0},          {"Exp Attack Time", 0.002},
        {"Exp Hold Time", 0.00106},       {"Cmp Depth", -35.96},
        {"Fader Volume", 0.004},          {"Process Order", -0.5},
        {"Dynamics Range", 0.7},
    };
    const ChannelStripSettings s = read_channel_strip_params(v);
    EXPECT_STREQ(s.name, "Channel Strip");
    EXPECT_EQ(s.eq_present, 1);
    EXPECT_EQ(s.filters_present, 1);
    EXPECT_EQ(s.exp_hysteresis_known, 1);
    EXPECT_EQ(s.polarity, 1);
    EXPECT_DOUBLE_EQ(s.input_trim, -3.5);
    EXPECT_EQ(s.eq_on, 0);
    EXPECT_EQ(s.eq_bands[0].shelf, 1);
    EXPECT_EQ(s.eq_bands[1].shelf, 0);  // the mid bands are never shelves
    EXPECT_EQ(s.eq_bands[3].in, 0);
    // This band has no In/Out value in the map, and a missing one leaves an EQ band in. Filters go
    // the other way: filter 1, which has none either, reads as out.
    EXPECT_EQ(s.eq_bands[2].in, 1);
    EXPECT_DOUBLE_EQ(s.eq_bands[3].gain, -6);
    EXPECT_DOUBLE_EQ(s.eq_bands[3].freq, 8000);
    EXPECT_DOUBLE_EQ(s.eq_bands[3].q, 2);
    EXPECT_DOUBLE_EQ(s.eq_bands[1].freq, 1000);
    EXPECT_EQ(s.filters[0].in, 0);
    EXPECT_EQ(s.filters[1].in, 1);
    EXPECT_EQ(s.filters[0].type, 1);
    EXPECT_EQ(s.filters[1].type, 2);
    EXPECT_EQ(s.filters[1].slope24, 1);
    EXPECT_EQ(s.sc_source, 1);
    EXPECT_EQ(s.sc_filter_on, 0);
    EXPECT_EQ(s.sc_peak, 1);
    EXPECT_DOUBLE_EQ(s.sc_filter_freq, 20);
    // Times arrive in seconds and are kept in milliseconds: 0.002 becomes 2.0. The release has no
    // value in the map and gets its default, already in milliseconds.
    EXPECT_DOUBLE_EQ(s.exp_attack, 2.0);
    EXPECT_DOUBLE_EQ(s.exp_release, 200.0);
    EXPECT_DOUBLE_EQ(s.exp_threshold, -80);
    EXPECT_DOUBLE_EQ(s.exp_depth, -36);
    // Compared with a tolerance because 0.00106 has no exact binary form, so its product with 1000
    // need not be the double nearest to 1.06.
    EXPECT_NEAR(s.exp_hold, 1.06, 1e-12);
    EXPECT_EQ(s.exp_hold_set, 1);
    EXPECT_DOUBLE_EQ(s.cmp_threshold, -24);
    EXPECT_DOUBLE_EQ(s.cmp_release, 200.0);
    EXPECT_EQ(s.cmp_depth_set, 0);  // within 0.05 dB of -36
    EXPECT_EQ(s.fader_on, 0);       // on, but below 0.005 dB
    EXPECT_EQ(s.order_changed, 1);
    EXPECT_EQ(s.range_changed, 1);
    // The sum is zero only when all four flags are, as none of them goes negative. None of the
    // values above may raise a flag for an unsampled range.
    EXPECT_EQ(s.exp_ratio_extrapolated + s.cmp_ratio_extrapolated + s.fader_unmeasured +
                  s.exp_hysteresis_unmeasured,
              0);

    // The other side of the hold edge: 1.04 ms does not count as a hold that was set, while 1.06
    // ms above does. The same short map shows that a missing side-chain filter switch reads as on.
    const ChannelStripSettings d = read_channel_strip_params({{"Exp Hold Time", 0.00104}});
    EXPECT_EQ(d.exp_hold_set, 0);
    EXPECT_EQ(d.sc_filter_on, 1);
    // Damaged values never overflow the integer choices.
    const ChannelStripSettings bad =
        read_channel_strip_params({{"Filter 1 Type", 1e300}, {"Sc Source", NAN}});
    // NaN has no nearest integer, and converting it to one directly would be undefined behaviour
    // in C++. The reader has to settle on choice 0 instead.
    EXPECT_EQ(bad.sc_source, 0);
    // The known filter types are 0 to 3. A huge value must land above them, so that it is not
    // taken for a real type as a wrapped or truncated number could be.
    EXPECT_GT(bad.filters[0].type, 3);
}

TEST_F(ChannelStrip, PolarityTrimAndFaderBlocksInOrder) {
    ChannelStripSettings s = bare();
    s.polarity = 1;
    s.input_trim = 2.3;
    s.fader_on = 1;
    s.fader = -4.0;
    const Written w = write(run, s, false, false, 0x40);
    ASSERT_EQ(w.fx.size(), 3u);
    EXPECT_EQ(w.fx[0].kind, "JS");
    EXPECT_EQ(w.fx[0].open[0], "IX/StereoPhaseInvert");
    EXPECT_EQ(w.fx[0].open[1], "Channel Strip polarity (Channel Polarity Control)");
    EXPECT_EQ(w.fx[0].preset, "Channel Strip polarity");
    // Only the first slider and the dash after it are compared, so the check does not depend on
    // how many unset sliders follow.
    EXPECT_EQ(w.fx[0].sliders.substr(0, 4), "3 - ");
    EXPECT_EQ(w.fx[1].open[0], "utility/volume");
    EXPECT_EQ(w.fx[1].open[1], "Channel Strip input trim (Volume Adjustment)");
    EXPECT_EQ(w.fx[1].preset, "Channel Strip input trim +2.3 dB");
    EXPECT_EQ(w.fx[2].open[1], "Channel Strip fader (Volume Adjustment)");
    EXPECT_EQ(w.fx[2].preset, "Channel Strip fader -4.0 dB");
    for (size_t i = 0; i < 3; ++i) {
        // The identifiers run on by position whatever the kind of block: 0x40, 0x41 and 0x42 for
        // polarity, trim and fader.
        EXPECT_EQ(w.fx[i].fxid, guid_from_seed(0x40 + static_cast<uint32_t>(i)));
        EXPECT_FALSE(w.fx[i].bypassed);
    }
    EXPECT_EQ(w.used, (std::set<std::string>{"polarity", "input trim", "fader"}));
    // Below 0.005 dB a trim is no trim.
    s = bare();
    s.input_trim = 0.0049;
    EXPECT_TRUE(write(run, s).text.empty());
    expect_valid_project(project_with_track_block("FXCHAIN", w.text));
}

// One ratio and what it must lead to. When kind is null the test looks for empty text and notes
// and ignores the remaining fields.
struct ExpanderCase {
    double ratio;
    const char* kind;  // nullptr: nothing written
    const char* used;
    bool gate_note;
};

TEST_F(ChannelStrip, ExpanderRatioEdges) {
    const char* kGateNote =
        "expander at 1:10 or more written as a gate, with Pro Tools' depth as its floor";
    // The ratios come in pairs around three edges: a section starts to be written between 1.0001
    // and 1.0002, the gate takes over from the expander between 9.98 and 9.99, and the note about
    // that change stops between 49.9 and 50.
    const ExpanderCase cases[] = {
        {1.0001, nullptr, "", false},       {1.0002, "JS", "expander", false},
        {9.98, "JS", "expander", false},    {9.99, "VST", "gate", true},
        {49.9, "VST", "gate", true},        {50, "VST", "gate", false},
    };
    for (const ExpanderCase& c : cases) {
        SCOPED_TRACE(c.ratio);
        ChannelStripSettings s = bare();
        s.exp_ratio = c.ratio;
        s.exp_depth = -120;
        const Written w = write(run, s);
        if (!c.kind) {
            EXPECT_TRUE(w.text.empty());
            EXPECT_TRUE(w.notes.empty());
            // Nothing was written, so there is no first entry to look at; going on would fail the
            // size check below and end the whole test.
            continue;
        }
        ASSERT_EQ(w.fx.size(), 1u);
        EXPECT_EQ(w.fx[0].kind, c.kind);
        EXPECT_EQ(w.used, std::set<std::string>{c.used});
        // Looks for this one note only, as a case may raise others, such as one about the depth.
        EXPECT_EQ(w.notes.count(kGateNote), c.gate_note ? 1u : 0u);
    }
}

TEST_F(ChannelStrip, JsExpanderSlidersAndNotes) {
    ChannelStripSettings s = bare();
    s.exp_ratio = 2.5;
    s.exp_threshold = -40.25;
    s.exp_attack = 1.5;
    s.exp_release = 250;
    s.exp_depth = -36;     // a floor the JS expander cannot hold
    s.exp_hold_set = 1;
    s.exp_knee = 3;
    s.sc_peak = 0;
    s.sc_filter_on = 1;
    s.sc_filter_type = 0;  // high-pass at 100 Hz: past the expander's reach
    s.sc_filter_freq = 100;
    s.exp_on = 0;          // switched out: written bypassed
    const Written w = write(run, s);
    ASSERT_EQ(w.fx.size(), 1u);
    const FxEntry& e = w.fx[0];
    EXPECT_EQ(e.open[0], "sstillwell/expander");
    EXPECT_EQ(e.open[1], "Channel Strip Exp/Gate (Downward Expander)");
    // The ratio in the preset name drops trailing zeros, 1:2.5, while the slider line holds it
    // with four decimals as 2.5000.
    EXPECT_EQ(e.preset, "Channel Strip Expander 1:2.5");
    EXPECT_TRUE(e.bypassed);
    EXPECT_EQ(e.sliders.substr(0, 38), "-40.250 2.5000 0 0 2 1.5000 250.0000 -");
    // The notes are raised although the block is bypassed: switching the section out does not
    // silence what could not be carried. The whole set is compared, so an extra note fails the
    // test too.
    EXPECT_EQ(w.notes, (std::set<std::string>{
                           "expander depth (its floor) not carried: REAPER's Downward Expander has none",
                           "expander hold not carried: REAPER's Downward Expander has none",
                           "expander side-chain filter not carried",
                           "expander/gate knee not carried (no knee in REAPER's gate or expander)",
                       }));
}

TEST_F(ChannelStrip, GateWords) {
    ChannelStripSettings s = bare();
    s.exp_ratio = 20;
    s.exp_threshold = -30;
    s.exp_attack = 600;  // past ReaGate's range
    s.exp_release = 2500;
    s.exp_hold = 100;
    s.exp_depth = -40;
    s.exp_hysteresis = 6;
    s.exp_hysteresis_known = 1;
    s.sc_source = 1;
    s.sc_filter_on = 1;
    s.sc_filter_type = 1;
    s.sc_filter_freq = 10000;
    const Written w = write(run, s, false, true);
    ASSERT_EQ(w.fx.size(), 1u);
    const FxEntry& e = w.fx[0];
    EXPECT_EQ(e.open[0], "VST: ReaGate (Cockos)");
    EXPECT_EQ(e.open[3], "Channel Strip Exp/Gate (ReaGate)");
    EXPECT_EQ(e.preset, "Channel Strip Exp/Gate 1:20");
    EXPECT_EQ(testsupport::u32_at(e.header, 0), 0x72656774u);
    const std::vector<float> words = reacomp_words(e.state);
    ASSERT_EQ(words.size(), 21u);
    // The floor as a gain: -40 dB gives 0.01. Word 9 holds this and word 10 the rest up to 1, here
    // 0.99, so the two must change together.
    const double g = std::pow(10.0, -40 / 20.0);
    EXPECT_FLOAT_EQ(words[0], static_cast<float>(std::pow(10.0, -30 / 20.0)));
    // Times are stored as a share of the top of their range. The attack of 600 ms is past 500 and
    // is held at 1.0; the release is 2500 / 5000 = 0.5 and the hold 100 / 1000 = 0.1.
    EXPECT_FLOAT_EQ(words[1], 1.0f);
    EXPECT_FLOAT_EQ(words[2], 0.5f);
    EXPECT_FLOAT_EQ(words[4], 0.1f);
    EXPECT_FLOAT_EQ(words[5], 0.5f);  // low-pass at 10 kHz
    EXPECT_FLOAT_EQ(words[6], 0.0f);
    EXPECT_EQ(words[7], bits_float(0x3AF1D48Cu));  // keyed
    EXPECT_FLOAT_EQ(words[9], static_cast<float>(g));
    EXPECT_FLOAT_EQ(words[10], static_cast<float>(1 - g));
    EXPECT_EQ(words[11], bits_float(0x3307D1A3u));
    // A hysteresis of 6 dB is stored as a gain below 1, about 0.501, so the sign is turned before
    // the conversion.
    EXPECT_FLOAT_EQ(words[12], static_cast<float>(std::pow(10.0, -6 / 20.0)));
    EXPECT_FLOAT_EQ(words[14], 0.05f);
    EXPECT_EQ(words[16], bits_float(0x3F0B162Bu));
    for (int i : {3, 8, 13, 15, 17, 18, 19, 20}) EXPECT_EQ(words[i], 0.0f) << i;
    // One note covers all three times and names each range, although only the attack is past its
    // own here.
    EXPECT_EQ(w.notes.count("gate time past ReaGate's range held at its top (attack 500 ms, "
                            "release 5 s, hold 1 s)"),
              1u);
    // Keyed on a routed key input: no note about the key.
    EXPECT_EQ(w.notes.count("side chain set to Key with no key input wired: it detects on its "
                            "own signal"),
              0u);
    expect_valid_project(project_with_track_block("FXCHAIN", w.text));
}

TEST_F(ChannelStrip, CompressorMakeupEdges) {
    // Ratio 1 with 3 dB make-up: ReaComp kept for its gain.
    ChannelStripSettings s = bare();
    s.cmp_makeup = 3;
    Written w = write(run, s);
    ASSERT_EQ(w.fx.size(), 1u);
    EXPECT_EQ(w.fx[0].open[0], "VST: ReaComp (Cockos)");
    EXPECT_EQ(w.fx[0].open[3], "Channel Strip Comp/Lim (ReaComp)");
    EXPECT_EQ(w.fx[0].preset, "Channel Strip Comp/Lim 1:1");
    std::vector<float> words = reacomp_words(w.fx[0].state);
    ASSERT_EQ(words.size(), 21u);
    // Word 1 holds the ratio as (ratio - 1) / 99: 1:1 gives 0, 4:1 gives 3/99, and from 100:1 up
    // it is held at 1.
    EXPECT_EQ(words[1], 0.0f);
    EXPECT_FLOAT_EQ(words[11], static_cast<float>(std::pow(10.0, 3 / 20.0)));
    EXPECT_FLOAT_EQ(words[17], 0.25f);
    EXPECT_EQ(words[10], bits_float(0x3307D1A3u));

    // 7 dB: ReaComp's own gain at 1.0 and a volume block of +7.0 dB after it.
    s.cmp_makeup = 7;
    s.cmp_ratio = 4;
    s.cmp_on = 0;
    w = write(run, s, false, false, 0x77);
    ASSERT_EQ(w.fx.size(), 2u);
    words = reacomp_words(w.fx[0].state);
    ASSERT_EQ(words.size(), 21u);
    EXPECT_FLOAT_EQ(words[1], 3.0f / 99.0f);
    EXPECT_FLOAT_EQ(words[11], 1.0f);
    EXPECT_EQ(w.fx[1].open[0], "utility/volume");
    EXPECT_EQ(w.fx[1].open[1], "Channel Strip makeup (Volume Adjustment)");
    EXPECT_EQ(w.fx[1].preset, "Channel Strip makeup +7.0 dB");
    EXPECT_TRUE(w.fx[0].bypassed);  // the switched-out compressor takes its make-up along
    EXPECT_TRUE(w.fx[1].bypassed);
    EXPECT_EQ(w.fx[1].fxid, guid_from_seed(0x78));
    // The make-up block is filed under the compressor and gets no name of its own in the set.
    EXPECT_EQ(w.used, std::set<std::string>{"compressor"});

    // Exactly at the limit it stays in ReaComp; below 0.05 dB with ratio 1, nothing at all.
    s = bare();
    s.cmp_makeup = 6.0206;
    EXPECT_EQ(write(run, s).fx.size(), 1u);
    s.cmp_makeup = 0.049;
    EXPECT_TRUE(write(run, s).text.empty());
    // A ratio of 100 or more fills word 1.
    s.cmp_ratio = 250;
    // Here (250 - 1) / 99 would be about 2.52. The make-up is still 0.049 dB from the step before,
    // so it is the ratio alone that brings the block back.
    words = reacomp_words(write(run, s).fx.at(0).state);
    ASSERT_EQ(words.size(), 21u);
    EXPECT_FLOAT_EQ(words[1], 1.0f);
}

TEST_F(ChannelStrip, CompressorNotesAndSideChain) {
    ChannelStripSettings s = bare();
    s.cmp_ratio = 12;
    s.cmp_attack = 501;
    s.cmp_knee = 30;
    s.cmp_depth_set = 1;
    s.cmp_ratio_extrapolated = 1;
    s.sc_filter_on = 1;
    s.sc_filter_type = 2;  // band: not carried
    s.sc_source = 2;
    s.exp_ratio = 30;      // gate and compressor both raise the band note: held once
    // The same settings are written twice, as mono and as stereo, because All-Linked only loses
    // something when there are two sides to link. The note must be absent from the first and
    // present in the second.
    const Written mono = write(run, s, false, false);
    EXPECT_EQ(mono.notes.count("side-chain band-pass/notch filter not carried"), 1u);
    EXPECT_EQ(mono.notes.count("side chain All-Linked not carried: each side of the stereo pair "
                               "detects on its own"),
              0u);
    const Written stereo = write(run, s, true, false);
    EXPECT_EQ(stereo.notes, (std::set<std::string>{
                                "compressor depth (a gain-reduction limit) not carried: ReaComp has none",
                                "compressor knee past ReaComp's 24 dB held at 24",
                                "compressor ratio past 10:1 extrapolated (unsampled)",
                                "compressor time past ReaComp's range held at its top (attack "
                                "500 ms, release 5 s)",
                                "expander at 1:10 or more written as a gate, with Pro Tools' "
                                "depth as its floor",
                                "side chain All-Linked not carried: each side of the stereo pair "
                                "detects on its own",
                                "side-chain band-pass/notch filter not carried",
                            }));
    // The gate at 1:30 is written first, so the compressor is the second entry.
    const std::vector<float> words = reacomp_words(stereo.fx.at(1).state);
    ASSERT_EQ(words.size(), 21u);
    EXPECT_FLOAT_EQ(words[14], 1.0f);  // knee held at 24 dB
    EXPECT_EQ(words[6], 1.0f);         // a band filter leaves the detector open
    EXPECT_EQ(words[7], 0.0f);

    // Key chosen with no key input routed: it detects on its own signal, and says so.
    ChannelStripSettings k = bare();
    k.cmp_ratio = 3;
    k.sc_source = 1;
    const Written unkeyed = write(run, k, false, false);
    EXPECT_EQ(unkeyed.notes, std::set<std::string>{"side chain set to Key with no key input "
                                                   "wired: it detects on its own signal"});
    // ReaComp's words hold the key setting at index 8, one later than ReaGate's, where GateWords
    // finds the same bit pattern at index 7.
    EXPECT_EQ(reacomp_words(unkeyed.fx.at(0).state).at(8), 0.0f);
    const Written keyed = write(run, k, false, true);
    EXPECT_TRUE(keyed.notes.empty());
    EXPECT_EQ(reacomp_words(keyed.fx.at(0).state).at(8), bits_float(0x3AF1D48Cu));
    // The side-chain notes need a dynamics block.
    k.cmp_ratio = 1;
    EXPECT_TRUE(write(run, k).notes.empty());
}

TEST_F(ChannelStrip, FilterSlopesAndTypes) {
    ChannelStripSettings s = bare();
    s.filters_present = 1;
    // The fields run: in, type, frequency, Q, 24 dB slope. The steep high-pass becomes two equal
    // bands and the band-pass stays one, which makes the three bands expected below.
    s.filters[0] = {1, 0, 80.0, 3.0, 1};      // 24 dB/oct high-pass
    s.filters[1] = {1, 2, 2000.0, 2.0, 1};    // band-pass: one band whatever the slope
    Written w = write(run, s);
    ASSERT_EQ(w.fx.size(), 1u);
    auto bands = reaeq_bands(w.fx[0].state);
    ASSERT_EQ(bands.size(), 3u);
    const double w80 = 2 * kPi * 80 / 48000;
    for (int i : {0, 1}) {
        EXPECT_EQ(bands[i].type, 4u);
        EXPECT_EQ(bands[i].enabled, 1u);
        EXPECT_DOUBLE_EQ(bands[i].freq, 80);
        EXPECT_DOUBLE_EQ(bands[i].gain_ratio, 1.0);
        // 1.89997 octaves is what octaves() gives before its sin(w)/w for a Q of 0.7071. The
        // filter's own Q of 3 has no part in it.
        EXPECT_NEAR(bands[i].bandwidth, std::sin(w80) * 1.8999686297483922 / w80, 1e-12);
    }
    EXPECT_EQ(bands[2].type, 7u);
    EXPECT_NEAR(bands[2].bandwidth, octaves(2000, 2.0, 48000), 1e-12);

    // A low-pass above a quarter of the rate takes the fixed bandwidth; a notch is type 6.
    s.filters[0] = {1, 1, 15000.0, 1.0, 0};
    s.filters[1] = {0, 3, 500.0, 4.0, 0};
    // Switching the section off bypasses the whole block, while each band keeps its own enabled
    // flag from its filter's in value.
    s.filters_on = 0;
    w = write(run, s);
    bands = reaeq_bands(w.fx.at(0).state);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].type, 3u);
    // This is 1.89997 times 2/pi, the value at a quarter of the rate. 15000 Hz lies above 12000
    // Hz, so the bandwidth no longer follows the frequency.
    EXPECT_DOUBLE_EQ(bands[0].bandwidth, 1.2095575965759668);
    EXPECT_EQ(bands[1].type, 6u);
    EXPECT_EQ(bands[1].enabled, 0u);
    EXPECT_TRUE(w.fx[0].bypassed);
}

TEST_F(ChannelStrip, ShelvesAndBells) {
    ChannelStripSettings s = bare();
    s.eq_present = 1;
    // The fields run: in, shelf, gain in dB, frequency, Q.
    s.eq_bands[0] = {1, 1, 6.0, 100.0, 1.0};
    s.eq_bands[3] = {1, 1, -9.0, 8000.0, 1.0};
    s.eq_bands[1] = {0, 1, 4.5, 300.0, 0.1};  // a mid band never shelves; Q below 0.2 held there
    s.eq_bands[2] = {1, 0, 20.0, 30000.0, 1.0};
    Written w = write(run, s);
    auto bands = reaeq_bands(w.fx.at(0).state);
    ASSERT_EQ(bands.size(), 4u);
    const double rate = 48000;
    EXPECT_EQ(bands[0].type, 0u);
    // The root of the gain ratio, about 1.41 for 6 dB. It moves the low shelf's corner up, from
    // 100 Hz to about 141 Hz; the product is taken on tan(pi f / rate) and turned back, so that
    // the corner stays below half the sample rate.
    const double a6 = std::pow(10.0, 6 / 40.0);
    EXPECT_NEAR(bands[0].freq, std::atan(std::tan(kPi * 100 / rate) * a6) * rate / kPi, 1e-9);
    EXPECT_DOUBLE_EQ(bands[0].bandwidth, 1.41421356);
    EXPECT_NEAR(bands[0].gain_ratio, std::pow(10.0, 6 / 20.0), 1e-12);
    EXPECT_EQ(bands[3].type, 1u);
    const double high_freq = bands[3].freq;
    EXPECT_LT(high_freq, 8000);

    // A cut moves the corner as far as a boost of the same size.
    s.eq_bands[3].gain = 9.0;
    EXPECT_DOUBLE_EQ(reaeq_bands(write(run, s).fx.at(0).state).at(3).freq, high_freq);

    // Mid band: a bell with Q held at 0.2 and both factors interpolated.
    EXPECT_EQ(bands[1].type, 8u);
    EXPECT_EQ(bands[1].enabled, 0u);
    // 4.5 dB lies halfway between the points at 3 dB (0.6716) and 6 dB (0.8474), so the gain
    // factor is 0.7595.
    const double g45 = 0.6716 + (0.8474 - 0.6716) * (4.5 - 3) / 3;
    const double l300 = std::log10(300.0);
    // The frequency factor runs along the logarithm of the frequency, from 1.0225 at 300 Hz to 1.0
    // at 1 kHz. The table holds log10(300) rounded to 2.4771, so 300 Hz falls a hair past the
    // point; the full formula is needed to stay within 1e-12.
    const double f300 = 1.0225 + (1.0 - 1.0225) * (l300 - 2.4771) / (3.0 - 2.4771);
    EXPECT_NEAR(bands[1].bandwidth, octaves(300, 0.2 * 0.4044 * g45 * f300, rate), 1e-12);
    // Above 18 dB and above the last frequency point the factors hold their last values.
    EXPECT_NEAR(bands[2].bandwidth, octaves(30000, 0.4044 * 0.9911 * 0.3603, rate), 1e-12);
    EXPECT_TRUE(w.notes.empty());  // the measured-EQ note is for Clip Effects only
}

TEST_F(ChannelStrip, BellFactorsAtTheirSmallEdges) {
    ChannelStripSettings s = bare();
    s.eq_present = 1;
    s.eq_bands[0] = {1, 0, 0.04, 50.0, 1.0};   // below 0.05 dB and below 100 Hz: both 1.0297/1
    s.eq_bands[1] = {1, 0, 1.5, 1000.0, 1.0};  // below 3 dB: 0.6716 (g/3)^0.25
    s.eq_bands[2] = {1, 0, 3.0, 1000.0, 1.0};  // exactly at the first point
    s.eq_bands[3] = {1, 0, 12.0, 1000.0, 1.0};
    const auto bands = reaeq_bands(write(run, s).fx.at(0).state);
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_NEAR(bands[0].bandwidth, octaves(50, 0.4044 * 1.0297, 48000), 1e-12);
    // At 1.5 dB the factor is 0.6716 times 0.5^0.25, about 0.565. The curve meets the first point
    // at 3 dB, where the power is 1, but it would fall towards 0 with the gain; below 0.05 dB the
    // factor is 1 instead.
    EXPECT_NEAR(bands[1].bandwidth, octaves(1000, 0.4044 * 0.6716 * std::pow(0.5, 0.25), 48000),
                1e-12);
    EXPECT_NEAR(bands[2].bandwidth, octaves(1000, 0.4044 * 0.6716, 48000), 1e-12);
    EXPECT_NEAR(bands[3].bandwidth, octaves(1000, 0.4044, 48000), 1e-12);
}

TEST_F(ChannelStrip, SampleRateOfTheSession) {
    // The rate comes from the run and not from the strip's settings. At 96 kHz sin(w)/w for 1 kHz
    // is about 0.99929 and at 48 kHz about 0.99715, so a writer that kept to 48 kHz would miss the
    // tolerance by far.
    run.session_rate = 96000;
    ChannelStripSettings s = bare();
    s.filters_present = 1;
    s.filters[0] = {1, 0, 1000.0, 1.0, 0};
    const auto bands = reaeq_bands(write(run, s).fx.at(0).state);
    const double w = 2 * kPi * 1000 / 96000;
    EXPECT_NEAR(bands.at(0).bandwidth, std::sin(w) * 1.8999686297483922 / w, 1e-12);
}

TEST_F(ChannelStrip, RemainingNotes) {
    ChannelStripSettings s = bare();
    s.fader_unmeasured = 1;
    s.order_changed = 1;
    s.range_changed = 1;
    s.exp_hysteresis_unmeasured = 1;  // only with an expander written
    const Written w = write(run, s);
    // These notes do not need a block: they are raised although no text is written. The hysteresis
    // flag is the exception, and its note must be missing from the set below.
    EXPECT_TRUE(w.text.empty());
    EXPECT_EQ(w.counter, 0);
    EXPECT_EQ(w.notes, (std::set<std::string>{
                           "EQ/Dynamics Range other than the default: gains read at the default "
                           "range (unmeasured)",
                           "clip fader not carried (its scale is unmeasured)",
                           "processing order other than EQ, filters, dynamics not carried "
                           "(written in that order)",
                       }));
}

TEST_F(ChannelStrip, FullStripPassesTheChecker) {
    std::map<std::string, double> v = {
        {"Phase Switch In/Out", 1}, {"Input Trim", 4},      {"EQ Low Type", 1},
        {"EQ Low Gain", 5},         {"EQ High Type", 1},    {"EQ High Gain", -3},
        {"Filter 1 In/Out", 1},     {"Filter 1 Slope 12/24dB", 1},
        {"Exp Ratio", 4},           {"Cmp Ratio", 3},       {"Cmp Gain Makeup", 9},
        {"Fader Volume", -2.5},     {"Sc Source", 1},
    };
    const Written w = write(run, read_channel_strip_params(v), false, false, 0x9000);
    ASSERT_EQ(w.fx.size(), 8u);
    // In order: polarity, input trim, EQ, filters, expander, compressor, make-up, fader. The
    // expander is a JS block because 1:4 is below the gate's edge, and the 9 dB of make-up need a
    // volume block of their own.
    const char* kinds[] = {"JS", "JS", "VST", "VST", "JS", "VST", "JS", "JS"};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(w.fx[i].kind, kinds[i]) << i;
        EXPECT_EQ(w.fx[i].fxid, guid_from_seed(0x9000 + static_cast<uint32_t>(i))) << i;
    }
    EXPECT_EQ(w.counter, 8);
    EXPECT_EQ(w.used, (std::set<std::string>{"polarity", "input trim", "EQ", "filters",
                                             "expander", "compressor", "fader"}));
    expect_valid_project(project_with_track_block("FXCHAIN", w.text));
}

TEST_F(ChannelStrip, DamagedValuesNeverReachTheText) {
    // Values that are not finite numbers take the fresh record's values: the blocks stay
    // readable and every number in them is finite.
    const double inf = std::numeric_limits<double>::infinity();
    const std::map<std::string, double> v = {
        {"Input Trim", inf},      {"EQ Low Gain", NAN},      {"EQ High Frequency", -inf},
        {"Filter 1 Q", NAN},      {"Exp Ratio", 4},          {"Exp Threshold", NAN},
        {"Exp Attack Time", inf}, {"Cmp Ratio", 3},          {"Cmp Gain Makeup", inf},
        {"Cmp Threshold", -inf},  {"Fader Volume", NAN},     {"Sc Filter Frequency", inf},
    };
    const Written w = write(run, read_channel_strip_params(v));
    // No trim or fader block comes out, as their damaged values read as no change. The compressor
    // has no make-up block after it for the same reason.
    ASSERT_EQ(w.fx.size(), 4u);  // EQ, filters, expander, compressor
    // A NaN threshold ends up as 0.000, not as the -80 that a missing one reads as. The infinite
    // attack likewise becomes 0, while the release was not given at all and has its default of 200
    // ms.
    EXPECT_EQ(w.fx[2].sliders.substr(0, 36), "0.000 4.0000 0 0 3 0.0000 200.0000 -");
    EXPECT_EQ(w.text.find("nan"), std::string::npos);
    EXPECT_EQ(w.text.find("inf"), std::string::npos);
    expect_valid_project(project_with_track_block("FXCHAIN", w.text));
}

}  // namespace
