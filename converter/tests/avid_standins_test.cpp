/*
 * Checks how insert records become REAPER FX chain text, and how single EQ sections become ReaEQ
 * bands. Small builders fill a PluginRecord's control values, or lay out a whole insert block as
 * bytes; write_avid_standins turns the record into text, which read_fx_entries and reaeq_bands
 * parse back so that tests compare fields. A second result collects in run.stats, where notes,
 * names and fit counts add up over the writes of one test. The design_eq_bands and slider tests
 * call the arithmetic directly, and their expected values explain numbers met again in the chain
 * tests.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/run.h"
#include "plugins/avid_standins.h"
#include "plugins/eq3_standin.h"
#include "plugins/insert_states.h"
#include "support/byte_text.h"
#include "support/eq_design.h"
#include "support/fx_block_reader.h"
#include "support/project_checker.h"
#include "util/ids.h"

namespace {

using testsupport::FxEntry;
using testsupport::read_fx_entries;
using testsupport::ReaEqBandView;

constexpr double kPi = 3.141592653589793;

using testsupport::section;

// An EQ3 7-Band with every section out: pass sections in notch mode, flat bells.
PluginRecord seven_band(uint64_t offset = 0x12345678) {
    // Slots left at zero matter as much as those set: the in switches of the seven sections are 6,
    // 10, 15, 19, 23, 27 and 33, so tests bring in a section by setting its switch to 1.
    PluginRecord r;
    r.code = "Digi47e3";
    r.state_kind = 5;
    r.block_offset = offset;
    r.control_values.assign(38, 0.0f);
    r.control_values[9] = 100;     // high-pass
    r.control_values[7] = 1;
    r.control_values[12] = 100;    // LF
    r.control_values[17] = 300;    // LMF
    r.control_values[21] = 1000;   // MF
    r.control_values[25] = 4000;   // HMF
    r.control_values[29] = 10000;  // HF
    // The Q of each middle section sits in the slot after its frequency, for example 12 and 13 for
    // LF; its gain is the slot before, 11.
    for (int q : {13, 18, 22, 26, 30}) r.control_values[q] = 1;
    r.control_values[36] = 15000;  // low-pass
    r.control_values[34] = 1;
    return r;
}

// The tests use type 0 for high-pass, 2 for notch, 3 for peak, 4 for high shelf and 5 for
// low-pass. Slope counts from zero in steps of 6 dB/oct, so 0 is 6 and 3 is 24. The last slot, 7,
// is polarity.
PluginRecord one_band(float type, float freq, float gain, float q, float slope = 1) {
    PluginRecord r;
    r.code = "Digi1be3";
    r.state_kind = 5;
    r.block_offset = 0x40;
    r.control_values = {0, gain, freq, q, slope, type, 0, 0};
    return r;
}

// As built, the record gives a single FX block. Slot 4 (gain) and slot 6 (polarity) are zero;
// setting both adds a volume block after the compressor and a polarity block, making three.
PluginRecord compressor() {
    PluginRecord r;
    r.code = "Digidn3c";
    r.state_kind = 5;
    r.block_offset = 0x2000;
    r.control_values = {0, 4, 0.01f, 0.1f, 0, -20, 0, 1000, 1, 0, 5000, 1, 0, 0};
    return r;
}

// Repeats the seed rule of the writer: the low 24 bits of the block offset, XORed with a constant.
// Offset 0x12345678 keeps 0x345678 and gives 0x53605678. The first block of an insert takes this
// seed, and the blocks after it add fixed steps, so the ids stay the same from one conversion to
// the next.
uint32_t base_seed(const PluginRecord& r) {
    return static_cast<uint32_t>(r.block_offset & 0xFFFFFF) ^ 0x53540000u;
}

// A failed parse marks the test as failed but does not stop it, so callers assert the number of
// bands before they index into the result.
std::vector<ReaEqBandView> bands_of(const FxEntry& e) {
    bool ok = false;
    std::vector<ReaEqBandView> b = testsupport::reaeq_bands(e.state, &ok);
    EXPECT_TRUE(ok);
    return b;
}

using testsupport::expect_valid_project;
using testsupport::project_with_track_block;


// ---- A Channel Strip insert in session bytes ---------------------------------------------------

using testsupport::be32;
using testsupport::be_double;
using testsupport::le32;

// The insert block of a Channel Strip whose chunk header names the given double values: the
// block header, the chunk list (one "elck" chunk: size, 4 bytes, the code, a type, the tag, a
// 32-byte name, then 4 unread bytes and the values with their names padded to 4 bytes).
std::string channel_strip_session(const std::vector<std::pair<std::string, double>>& values) {
    // These are the 4 unread bytes in front of the first value.
    std::string data(4, '\0');
    for (const auto& [name, value] : values) {
        std::string n = "d_" + name;
        // The padding adds one to four zeros, never none, so a name always ends in a zero byte.
        // "d_Cmp Ratio" has 11 characters and grows to 12; a name of 12 would grow to 16.
        n.resize((n.size() + 4) & ~size_t(3), '\0');
        data += n + be_double(value);
    }
    // The size counts the whole chunk, its own four bytes included: 4 + 4 + 8 for the code + 4 + 4
    // + 32 for the name = 56, plus the values. It is big-endian, while the block sizes around it
    // are little-endian.
    std::string chunk = be32(uint32_t(56 + data.size())) + std::string(4, '\0') + "AVIDChSt" +
                        "ttyp" + "elck" + std::string(32, '\0') + data;
    // Two sizes nest here and must both follow the data: the inner one covers the chunk alone, the
    // outer one the whole body with its ten leading bytes. The final byte lies outside both.
    const std::string body = std::string{char(0x38), char(0x10), char(2)} + std::string(3, '\0') +
                             le32(uint32_t(chunk.size())) + chunk;
    return std::string(32, '\x11') + std::string{char(0x5A), char(0x01), char(0x00)} +
           le32(uint32_t(body.size())) + body + std::string(1, char(1));
}

// GoogleTest builds a new fixture for each test, so the counts in run start fresh there, but
// several writes inside one test share them.
class AvidStandins : public ::testing::Test {
protected:
    ::Run run;
    SidechainKeys keys;  // the routing pre-pass's side-chain keys
    // The output string starts non-empty on purpose: a writer that appended to it, or returned
    // early without clearing it, would leave "left over" in the result. Null data is enough for
    // records that carry control values; a Channel Strip needs the session bytes.
    std::string write(const PluginRecord& r, bool pinflags = false) {
        std::string out = "left over";
        write_avid_standins(run, out, r, nullptr, 0, pinflags, -1, keys);
        return out;
    }
};

TEST(DesignEqBands, Sections) {
    // The first argument of section picks the shape: 0 bell, 1 shelf, 2 pass filter, 3 notch.
    // Frequency, gain and Q follow, then 1 for the high variant of a shelf or pass filter, and
    // last the order of a pass filter.
    const double rate = 48000;
    EqDesign peak = section(0, 1000, 6, 1.5, 0, 0);
    design_eq_bands(peak, rate, true);
    ASSERT_EQ(peak.bands.size(), 1u);
    EXPECT_EQ(peak.bands[0].type, 8u);
    EXPECT_EQ(peak.bands[0].q, 1.5);
    EXPECT_EQ(peak.bands[0].enabled, 1);
    EXPECT_EQ(peak.bands[0].free, 0);
    EXPECT_EQ(peak.cutoff, 0);

    EqDesign notch = section(3, 500, 0, 3, 1, 0);
    design_eq_bands(notch, rate, true);
    ASSERT_EQ(notch.bands.size(), 2u);
    // A notch section becomes two identical bands in series, both at the section's own frequency
    // and Q.
    for (const EqBand& b : notch.bands) {
        EXPECT_EQ(b.type, 6u);
        EXPECT_EQ(b.freq, 500);
        EXPECT_EQ(b.q, 3);
    }

    // These are the Butterworth Qs of the second-order stages. An order n gives n / 2 bands,
    // rounded down, and an odd order leaves a first-order stage that goes to cutoff. The
    // comparison is exact, so the designer has to use these rounded constants; a Q computed at
    // full precision would fail.
    struct Pass {
        int order;
        std::vector<double> qs;
    } passes[] = {{1, {}}, {2, {0.70710678}}, {3, {1.0}}, {4, {0.5411961, 1.30656296}}};
    for (const Pass& p : passes) {
        EqDesign d = section(2, 1000, 0, 1, 1, p.order);
        design_eq_bands(d, rate, true);
        ASSERT_EQ(d.bands.size(), p.qs.size()) << p.order;
        for (size_t i = 0; i < p.qs.size(); ++i) {
            EXPECT_EQ(d.bands[i].type, 4u);
            EXPECT_EQ(d.bands[i].q, p.qs[i]);
            EXPECT_EQ(d.bands[i].gain, 0);
        }
        // The first-order cutoff is 1.5 times the frequency after bilinear prewarping, rounded to
        // a whole number. For 1000 Hz at 48 kHz this is 1502. Even orders have no such stage and
        // keep cutoff at 0.
        const double c = std::floor(3 * rate * std::tan(kPi * 1000 / rate) / (2 * kPi) + 0.5);
        EXPECT_EQ(d.cutoff, p.order % 2 ? c : 0.0) << p.order;
    }
    EqDesign low_pass = section(2, 1000, 0, 1, 0, 2);
    design_eq_bands(low_pass, rate, true);
    EXPECT_EQ(low_pass.bands[0].type, 3u);
}

TEST(DesignEqBands, FirstOrderCutoffEdges) {
    // Below 20 Hz the stage sits at 20 Hz.
    EqDesign low = section(2, 5, 0, 1, 1, 1);
    // The formula for the cutoff gives only about 7.5 Hz here, so the lower limit applies.
    design_eq_bands(low, 48000, true);
    EXPECT_EQ(low.cutoff, 20);
    EXPECT_TRUE(low.bands.empty());
    // Above 20 kHz a -12 dB, Q 0.5 shelf the fit may move freely stands in for it.
    EqDesign high = section(2, 20000, 0, 1, 0, 3);
    // The limit concerns the computed cutoff, not the section's frequency: 20 kHz at 48 kHz
    // prewarps to about 85.5 kHz. Order 3 also has its ordinary Q 1.0 band, which follows the
    // shelf and stays bound to the design.
    design_eq_bands(high, 48000, true);
    EXPECT_EQ(high.cutoff, 0);
    ASSERT_EQ(high.bands.size(), 2u);
    EXPECT_EQ(high.bands[0].type, 1u);  // a high shelf for a low-pass
    EXPECT_EQ(high.bands[0].gain, -12);
    EXPECT_EQ(high.bands[0].q, 0.5);
    EXPECT_EQ(high.bands[0].free, 1);
    EXPECT_EQ(high.bands[1].type, 3u);
    EXPECT_EQ(high.bands[1].q, 1.0);
    EXPECT_EQ(high.bands[1].free, 0);
}

TEST(DesignEqBands, ShelvesSteeperThanReaEqsReach) {
    const double gain = 9;
    const double a = std::pow(10.0, gain / 40);
    // The steepest Q follows from the common shelf relation 1/Q = sqrt((A + 1/A)(1/S - 1) + 2)
    // with slope S = 1.2, where 1/S - 1 is -1/6. The factor 0.9999 stays just below that edge. For
    // 9 dB, a is about 1.679 and qmax about 0.785, so Q 0.5 fits and Q 2 does not.
    const double qmax = 0.9999 / std::sqrt((1 / a + a) * (-0.16666666666666663) + 2);
    // Within reach: one band as it is.
    EqDesign gentle = section(1, 200, gain, 0.5, 0, 0);
    design_eq_bands(gentle, 48000, true);
    ASSERT_EQ(gentle.bands.size(), 1u);
    EXPECT_EQ(gentle.bands[0].type, 0u);
    EXPECT_EQ(gentle.bands[0].q, 0.5);
    // Too steep and inactive: the shelf at its steepest.
    EqDesign out = section(1, 200, gain, 2, 0, 0);
    // The last argument says whether the section is active. An inactive one gets no correcting
    // bands.
    design_eq_bands(out, 48000, false);
    ASSERT_EQ(out.bands.size(), 1u);
    EXPECT_NEAR(out.bands[0].q, qmax, 1e-12);
    // Too steep and active: the shelf plus a dip and a bump around its corner.
    const double m = std::sqrt(a);
    // The two bells have opposite gains and mirror each other around the corner. For Q 2 they are
    // about -8.1 and +8.1 dB with Q 1.25. A low shelf has its dip at about 259 Hz and its bump at
    // about 154 Hz; a high shelf swaps the two frequencies.
    for (int high = 0; high <= 1; ++high) {
        EqDesign steep = section(1, 200, gain, 2, high, 0);
        design_eq_bands(steep, 48000, true);
        ASSERT_EQ(steep.bands.size(), 3u);
        EXPECT_EQ(steep.bands[0].type, static_cast<uint32_t>(high));
        EXPECT_NEAR(steep.bands[0].q, qmax, 1e-12);
        EXPECT_EQ(steep.bands[1].type, 8u);
        EXPECT_EQ(steep.bands[2].type, 8u);
        EXPECT_NEAR(steep.bands[1].q, std::sqrt(qmax * 2), 1e-12);
        EXPECT_NEAR(steep.bands[1].freq, high ? 200 / m : 200 * m, 1e-9);
        EXPECT_NEAR(steep.bands[2].freq, high ? 200 * m : 200 / m, 1e-9);
        EXPECT_NEAR(steep.bands[1].gain, 20 * std::log10(qmax / 2), 1e-12);
        EXPECT_NEAR(steep.bands[2].gain, 20 * std::log10(2 / qmax), 1e-12);
    }
}

TEST(FirstOrderSlider, Position) {
    // The expected value inverts the slider's curve, frequency = 8.17742 * 1.059^(16 + 1.20103 *
    // position) - 0.5. Positions 0 to 100 span about 20 Hz to 20 kHz, and 1000 Hz lands near 56.5.
    EXPECT_NEAR(first_order_slider_position(1000),
                ((std::log(1000.5 / 8.17742) / std::log(1.059)) - 16) / 1.20103, 1e-9);
    // One hertz would give a negative position and the large value one above 100; both are held at
    // the ends of the slider.
    EXPECT_EQ(first_order_slider_position(1), 0);
    EXPECT_EQ(first_order_slider_position(1e12), 100);
}

TEST_F(AvidStandins, SevenBandAllOut) {
    const PluginRecord r = seven_band();
    const std::string text = write(r);
    const std::vector<FxEntry> fx = read_fx_entries(text);
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_EQ(fx[0].open[0], "VST: ReaEQ (Cockos)");
    EXPECT_EQ(fx[0].open[3], "EQ3 7-Band (ReaEQ)");
    EXPECT_EQ(fx[0].preset, "EQ3 7-Band");
    EXPECT_EQ(fx[0].fxid, guid_from_seed(base_seed(r)));
    const std::vector<ReaEqBandView> bands = bands_of(fx[0]);
    // Two notch bands per pass section, one band per middle section.
    ASSERT_EQ(bands.size(), 9u);
    // Sections that are out keep their bands in the block, switched off, so their settings remain
    // there to be turned on.
    for (const ReaEqBandView& b : bands) EXPECT_EQ(b.enabled, 0u);
    EXPECT_EQ(bands[0].type, 6u);
    EXPECT_EQ(bands[1].type, 6u);
    EXPECT_EQ(bands[2].type, 8u);
    EXPECT_EQ(bands[8].type, 6u);
    EXPECT_EQ(run.stats.eq_bands_fitted, 0);
    EXPECT_EQ(run.stats.first_order_parts, 0);
    EXPECT_EQ(run.stats.standins, 1);
    EXPECT_EQ(run.stats.standin_names.at("EQ3 7-Band"), 1);
    // An out first-order pass section adds no band and no JS block.
    PluginRecord pass = r;
    // With slope 0 the high-pass has no second-order stage, so its two notch bands go and nothing
    // replaces them: 9 - 2 = 7.
    pass.control_values[5] = 1;  // pass filter, slope 0: 6 dB/oct
    const std::vector<FxEntry> fx2 = read_fx_entries(write(pass));
    ASSERT_EQ(fx2.size(), 1u);
    EXPECT_EQ(bands_of(fx2[0]).size(), 7u);
}

TEST_F(AvidStandins, SevenBandSections) {
    PluginRecord r = seven_band();
    r.control_values[4] = 1;     // input polarity
    r.control_values[2] = 1.5f;  // output gain, two parts
    r.control_values[3] = -4.0f;
    r.control_values[5] = 1;     // high-pass: pass filter, 18 dB/oct, in
    r.control_values[8] = 2;
    r.control_values[6] = 1;
    // The clamp shows in the band frequency checked below, which is near 8000 rather than 9000.
    r.control_values[9] = 9000;  // clamped to 8000
    r.control_values[10] = 1;    // LF in at 0 dB: designed but not fitted
    r.control_values[15] = 1;    // LMF in, +4 dB at 300 Hz, Q 1
    r.control_values[16] = 4;
    r.control_values[33] = 1;    // low-pass in, notch mode, notch Q 2
    r.control_values[34] = 2;
    const uint32_t base = base_seed(r);
    const std::string text = write(r);
    const std::vector<FxEntry> fx = read_fx_entries(text);
    ASSERT_EQ(fx.size(), 3u);
    EXPECT_EQ(fx[0].open[0], "IX/StereoPhaseInvert");
    EXPECT_EQ(fx[0].open[1], "EQ3 7-Band polarity (Channel Polarity Control)");
    EXPECT_EQ(fx[0].preset, "EQ3 input polarity");
    EXPECT_EQ(fx[0].fxid, guid_from_seed(base));
    EXPECT_EQ(fx[1].open[0], "VST: ReaEQ (Cockos)");
    // Each block has its own seed: polarity takes base, ReaEQ the next one. A first-order part
    // takes the ReaEQ seed plus 900, plus 0 for the high-pass or 1 for the low-pass, so both could
    // stand in one insert with different ids.
    EXPECT_EQ(fx[1].fxid, guid_from_seed(base + 1));
    EXPECT_EQ(fx[2].open[0], "Liteon/simplelp6db");
    EXPECT_EQ(fx[2].open[1], "EQ3 7-Band high-pass 6 of 18 dB/oct (Simple 1-Pole Filter)");
    EXPECT_EQ(fx[2].preset, "EQ3 high-pass, first-order part");
    EXPECT_EQ(fx[2].fxid, guid_from_seed(base + 1 + 900 + 0));
    // The second slider picks the filter's direction: 1 is high-pass, while the low-pass of the
    // 1-Band test writes 0.
    EXPECT_EQ(fx[2].sliders.substr(0, 4), "0 1 ");

    const std::vector<ReaEqBandView> bands = bands_of(fx[1]);
    // High-pass: one Q 1.0 band (the fit may add); LF, LMF, MF, HMF, HF; two notches.
    ASSERT_GE(bands.size(), 9u);
    EXPECT_EQ(bands[0].type, 4u);
    EXPECT_EQ(bands[0].enabled, 1u);
    // The search may move the frequency to match the curve, hence the wide tolerance of a quarter.
    EXPECT_NEAR(bands[0].freq, 8000, 8000 * 0.25);
    // LF is counted from the end, since bands added for the high-pass come before it and shift its
    // index. Five middle bands and two notches make the 7.
    const size_t lf = bands.size() - 7;
    EXPECT_EQ(bands[lf].type, 8u);
    EXPECT_EQ(bands[lf].enabled, 1u);
    EXPECT_EQ(bands[lf].freq, 100);      // not fitted: as designed
    EXPECT_EQ(bands[lf].gain_ratio, 1.0);
    EXPECT_EQ(bands[lf + 1].enabled, 1u);
    EXPECT_EQ(bands[lf + 2].enabled, 0u);
    EXPECT_EQ(bands[lf + 5].type, 6u);
    EXPECT_EQ(bands[lf + 5].enabled, 1u);
    EXPECT_NEAR(bands[lf + 5].bandwidth, q_to_octaves(15000, 2 * 1.5538, 48000), 1e-12);
    EXPECT_EQ(bands[lf + 6].bandwidth, bands[lf + 5].bandwidth);
    // Output gain: the two gain controls summed.
    double out_gain = 0;
    // The gain is a double behind 8 leading bytes, 33 bytes for each band and 8 more. With 9 bands
    // it starts at byte 313. Since bands may be added, the offset must use the count that was
    // read.
    std::memcpy(&out_gain, fx[1].state.data() + 8 + 33 * bands.size() + 8, 8);
    // 1.5 and -4 dB sum to -2.5 dB, a ratio of about 0.75.
    EXPECT_NEAR(out_gain, std::pow(10.0, -2.5 / 20), 1e-12);

    const RunStats& stats = run.stats;
    EXPECT_EQ(stats.first_order_parts, 1);
    EXPECT_GE(stats.eq_bands_fitted, 1);  // the high-pass near the top needs the search
    // Two sections at most can be searched, the high-pass and LMF. LF is flat at 0 dB, the
    // low-pass is a notch, and the others are out.
    EXPECT_LE(stats.eq_bands_fitted, 2);
    EXPECT_GT(stats.eq_worst_db, 0);
    expect_valid_project(project_with_track_block("FXCHAIN", text));
}

// The blocks of this test share one run, so its counts carry over from one to the next. The check
// that nothing was fitted has to come before the shelf and pass filter cases.
TEST_F(AvidStandins, OneBandTypes) {
    // Notch: one band from Q x 1.5538 and no design.
    {
        const std::vector<FxEntry> fx = read_fx_entries(write(one_band(2, 2000, 0, 3)));
        ASSERT_EQ(fx.size(), 1u);
        const std::vector<ReaEqBandView> b = bands_of(fx[0]);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(b[0].type, 6u);
        EXPECT_EQ(b[0].enabled, 1u);
        EXPECT_EQ(b[0].freq, 2000);
        EXPECT_NEAR(b[0].bandwidth, q_to_octaves(2000, 3 * 1.5538, 48000), 1e-12);
        EXPECT_EQ(fx[0].open[3], "EQ3 1-Band (ReaEQ)");
        EXPECT_EQ(fx[0].preset, "EQ3 1-Band");
    }
    // Peak at exactly 0 dB: designed inactive, not fitted, still in the block and enabled.
    {
        const std::vector<FxEntry> fx = read_fx_entries(write(one_band(3, 2000, 0, 1)));
        const std::vector<ReaEqBandView> b = bands_of(fx[0]);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(b[0].type, 8u);
        EXPECT_EQ(b[0].enabled, 1u);
        EXPECT_NEAR(b[0].bandwidth, q_to_octaves(2000, eq3_q_correction(0, 1), 48000), 1e-12);
        EXPECT_EQ(run.stats.eq_bands_fitted, 0);
    }
    // High shelf: gain held at 12 dB, Q at 2, bandwidth from shelf_bandwidth.
    {
        const std::vector<FxEntry> fx = read_fx_entries(write(one_band(4, 150, 20, 5)));
        const std::vector<ReaEqBandView> b = bands_of(fx[0]);
        ASSERT_GE(b.size(), 1u);
        EXPECT_EQ(b[0].type, 1u);
    }
    // Low-pass, 6 dB/oct at 1 kHz: a first-order block after the ReaEQ block.
    {
        PluginRecord r = one_band(5, 1000, 0, 1, 0);
        // A negative value counts as on, so the switch must not be tested with a plain "greater
        // than zero".
        r.control_values[7] = -1;  // polarity: on by its absolute value
        const uint32_t base = base_seed(r);
        const std::string text = write(r);
        const std::vector<FxEntry> fx = read_fx_entries(text);
        ASSERT_EQ(fx.size(), 3u);
        EXPECT_EQ(fx[0].preset, "EQ3 polarity");
        EXPECT_EQ(fx[0].open[1], "EQ3 1-Band polarity (Channel Polarity Control)");
        // The section has no second-order band: any band is one the fit added.
        EXPECT_EQ(bands_of(fx[1]).size(), static_cast<size_t>(run.stats.eq_bands_added));
        EXPECT_EQ(fx[1].fxid, guid_from_seed(base + 1));
        EXPECT_EQ(fx[2].open[0], "Liteon/simplelp6db");
        EXPECT_EQ(fx[2].open[1], "EQ3 1-Band low-pass 6 dB/oct (Simple 1-Pole Filter)");
        EXPECT_EQ(fx[2].preset, "EQ3 low-pass, first-order part");
        // This is the ReaEQ seed, base + 1, plus 900, plus 1 for a low-pass.
        EXPECT_EQ(fx[2].fxid, guid_from_seed(base + 901 + 1));
        const double c = std::floor(3 * 48000 * std::tan(kPi * 1000 / 48000) / (2 * kPi) + 0.5);
        char sliders[64];
        // The slider holds the position of the prewarped cutoff, not of 1000 Hz: c is 1502, at
        // about 62.4. The text is compared as a prefix, leaving the later sliders open.
        std::snprintf(sliders, sizeof sliders, "0 0 %.6f 0", first_order_slider_position(c));
        EXPECT_EQ(fx[2].sliders.substr(0, std::string(sliders).size()), sliders);
        EXPECT_EQ(run.stats.first_order_parts, 1);
        expect_valid_project(project_with_track_block("FXCHAIN", text));
    }
    // Low-pass, 6 dB/oct at 20 kHz: the -12 dB shelf instead of a JS block.
    {
        const std::vector<FxEntry> fx = read_fx_entries(write(one_band(5, 20000, 0, 1, 0)));
        ASSERT_EQ(fx.size(), 1u);
        const std::vector<ReaEqBandView> b = bands_of(fx[0]);
        ASSERT_GE(b.size(), 1u);
        EXPECT_EQ(b[0].type, 1u);
    }
}

TEST_F(AvidStandins, SampleRateComesFromTheSession) {
    // The rate enters through the bandwidth conversion, so the same 15 kHz notch needs another
    // bandwidth at 96 kHz than at 48 kHz.
    run.session_rate = 96000;
    const std::vector<FxEntry> fx = read_fx_entries(write(one_band(2, 30000 / 2, 0, 1)));
    EXPECT_NEAR(bands_of(fx[0])[0].bandwidth, q_to_octaves(15000, 1.5538, 96000), 1e-12);
    run.session_rate = 0;  // none given: 48 kHz
    const std::vector<FxEntry> fx48 = read_fx_entries(write(one_band(2, 15000, 0, 1)));
    EXPECT_NEAR(bands_of(fx48[0])[0].bandwidth, q_to_octaves(15000, 1.5538, 48000), 1e-12);
}

TEST_F(AvidStandins, BypassMarks) {
    PluginRecord r = compressor();
    r.control_values[6] = 1;  // polarity block
    r.control_values[4] = 9;  // and a volume block
    struct Case {
        bool bypassed, inactive;
        int mode;
        const char* line;
    } cases[] = {
        {false, false, 0, "BYPASS 0 0 0"}, {true, false, 0, "BYPASS 1 0 0"},
        {true, false, 1, "BYPASS 1 1 0"},  {false, true, 0, "BYPASS 1 1 0"},
        {true, true, 0, "BYPASS 1 1 0"},   {true, false, 2, "BYPASS 1 0 0"},
    };
    // Mode 1 sets the second number, offline, for a bypassed insert, while modes 0 and 2 set the
    // bypass alone. An inactive insert is both bypassed and offline even in mode 0.
    for (const Case& c : cases) {
        run.settings.bypassed_fx_mode = c.mode;
        r.bypassed = c.bypassed;
        r.inactive = c.inactive;
        const std::string text = write(r);
        size_t lines = 0;
        for (size_t at = text.find("BYPASS"); at != std::string::npos; at = text.find("BYPASS", at + 1)) {
            EXPECT_EQ(text.substr(at, 12), c.line);
            ++lines;
        }
        // Polarity, compressor and volume blocks must carry the same mark; otherwise part of a
        // bypassed insert would still act on the sound.
        EXPECT_EQ(lines, 3u);
    }
}

TEST_F(AvidStandins, PinFlagsOnTheLastBlockOnly) {
    PluginRecord r = compressor();
    r.control_values[6] = 1;
    r.control_values[4] = 9;
    const std::string text = write(r, true);
    const size_t pin = text.find("      PINFLAGS 1\n");
    ASSERT_NE(pin, std::string::npos);
    // The PINFLAGS line is 17 characters long with its indent and line end, so this says that the
    // last WAK line follows it directly.
    EXPECT_EQ(text.rfind("      WAK 0 0\n"), pin + 17);
    EXPECT_EQ(text.find("PINFLAGS"), text.rfind("PINFLAGS"));
    EXPECT_GT(pin, text.find("utility/volume"));
    expect_valid_project(project_with_track_block("FXCHAIN", text));
    EXPECT_EQ(write(r, false).find("PINFLAGS"), std::string::npos);
}

TEST_F(AvidStandins, NotesCountOncePerInsert) {
    PluginRecord r = compressor();
    // Both key filters in band mode: one note from one insert.
    r.control_values[9] = 1;
    r.control_values[12] = 1;
    r.control_values[8] = 0;
    r.control_values[11] = 0;
    const char* note =
        "Dyn3 side-chain band filter not carried (REAPER's detector filters are high and low "
        "pass only)";
    write(r);
    EXPECT_EQ(run.stats.standin_notes.at(note), 1);
    // The new offset gives the record another id seed, as a second insert in a session would have.
    r.block_offset += 0x100;
    write(r);
    EXPECT_EQ(run.stats.standin_notes.at(note), 2);
    EXPECT_EQ(run.stats.standins, 2);
    EXPECT_EQ(run.stats.standin_names.at("Dyn3 Compressor/Limiter"), 2);
}

TEST_F(AvidStandins, KeyedInsertsUseTheirKeyPair) {
    PluginRecord r = compressor();
    r.control_values[13] = 1;  // external key
    // Both key tables are looked up by the record's address, so the same object has to be passed
    // to the writer; a copy would count as not keyed.
    keys.keyed_inserts.insert(&r);
    keys.key_input_pair[&r] = 1;
    const std::vector<FxEntry> fx = read_fx_entries(write(r));
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_EQ(testsupport::u32_at(fx[0].header, 28), 16u);
    EXPECT_EQ(testsupport::u32_at(fx[0].state, 8 + 4 * 8), 0x3AF1D48Cu);
    EXPECT_TRUE(run.stats.standin_notes.empty());
    // Not keyed: the pair is ignored.
    keys.keyed_inserts.clear();
    // The pair entry and control value 13 are both still set, so membership in keyed_inserts alone
    // decides.
    const std::vector<FxEntry> plain = read_fx_entries(write(r));
    EXPECT_EQ(testsupport::u32_at(plain[0].header, 28), 4u);
}

TEST_F(AvidStandins, GateThroughTheDispatcher) {
    PluginRecord r;
    r.code = "Digidn3eXtra";
    r.control_values = {-40, 20, 0.001f, 0.1f, 0, -30, 0, 0, 1000, 1, 0, 5000, 1, 0, 0};
    const std::vector<FxEntry> fx = read_fx_entries(write(r));
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_EQ(fx[0].open[0], "VST: ReaGate (Cockos)");
    EXPECT_EQ(fx[0].fxid, guid_from_seed(base_seed(r)));
    EXPECT_EQ(run.stats.standin_names.at("Dyn3 Expander/Gate"), 1);
}

TEST_F(AvidStandins, ChannelStripFromItsChunkHeader) {
    const std::string bytes = channel_strip_session(
        {{"Cmp Ratio", 4.0}, {"EQ Low Gain", 3.0}, {"Filter 2 Type", 0.0}, {"Sc Source", 0.0}});
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    std::vector<PluginRecord> records;
    // The record comes from the decoder here, not from a builder, because the writer goes back to
    // the session bytes for the values and needs the positions the decoder stored.
    decode_insert_states(data, bytes.size(), nullptr, records);
    ASSERT_EQ(records.size(), 1u);
    const PluginRecord& r = records[0];
    ASSERT_EQ(r.code.substr(0, 8), "AVIDChSt");
    std::string out;
    write_avid_standins(run, out, r, data, bytes.size(), true, -1, SidechainKeys{});
    const std::vector<FxEntry> fx = read_fx_entries(out);
    ASSERT_FALSE(fx.empty());
    EXPECT_EQ(fx[0].fxid, guid_from_seed(base_seed(r)));
    EXPECT_EQ(out.find("PINFLAGS"), out.rfind("PINFLAGS"));
    EXPECT_NE(out.find("PINFLAGS"), std::string::npos);
    expect_valid_project(project_with_track_block("FXCHAIN", out));
    EXPECT_EQ(run.stats.standin_names.at("Channel Strip"), 1);
    EXPECT_EQ(run.stats.standins, 1);

    // The header must lie inside the bytes given: cut short, nothing is written or counted.
    std::string none = "x";
    // One byte short of state_end is enough to refuse the header. The output is still cleared,
    // from "x" to empty.
    write_avid_standins(run, none, r, data, r.state_end - 1, false, -1, SidechainKeys{});
    EXPECT_EQ(none, "");
    write_avid_standins(run, none, r, nullptr, 0, false, -1, SidechainKeys{});
    EXPECT_EQ(none, "");
    EXPECT_EQ(run.stats.standins, 1);
}

TEST_F(AvidStandins, NothingWrittenNothingCounted) {
    // Each code fails for its own reason: the Channel Strip has no session bytes, "Digi47e" is one
    // character short of the 7-Band's code, and the last is empty.
    for (const char* code : {"AVIDChSt", "Digi47e", ""}) {
        PluginRecord r;
        r.code = code;
        EXPECT_EQ(write(r, true), "") << code;
    }
    EXPECT_EQ(run.stats.standins, 0);
    EXPECT_TRUE(run.stats.standin_names.empty());
}

TEST_F(AvidStandins, FitNoteAndCounts) {
    // A high-pass whose stage near the top of the range ReaEQ cannot follow everywhere.
    PluginRecord r = one_band(0, 20000, 0, 1, 3);  // high-pass, 24 dB/oct at 20 kHz
    write(r);
    const RunStats& stats = run.stats;
    // The count is of sections, not bands: 24 dB/oct needs two second-order bands, yet this is 1.
    EXPECT_EQ(stats.eq_bands_fitted, 1);
    EXPECT_GE(stats.eq_bands_added, 0);
    // The test does not fix how good the fit is. It ties the note to the measured error, so an
    // improved search may drop the note without breaking the test.
    const bool far_off = stats.eq_worst_db > 0.5;
    EXPECT_EQ(stats.standin_notes.count(
                  "EQ3 band beyond REAPER's reach near the top of the range (worst of these below)"),
              far_off ? 1u : 0u);
}

// Not a test: how long 200 EQ3 7-Band inserts with distinct settings take to convert. Run with
// --gtest_also_run_disabled_tests --gtest_filter='*Benchmark*' on an optimised build.
TEST(AvidStandinsBenchmark, DISABLED_TwoHundredDistinctSevenBands) {
    ::Run run;
    // The fixed seed repeats the same settings on each run, so timings of two builds with the same
    // standard library can be compared.
    std::mt19937 rng(7);
    auto uni = [&](double a, double b) {
        return static_cast<float>(std::uniform_real_distribution<double>(a, b)(rng));
    };
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) {
        // Offsets 0x40 apart give every insert its own id seed.
        PluginRecord r = seven_band(0x1000 + 0x40 * static_cast<uint64_t>(i));
        std::vector<float>& c = r.control_values;
        c[5] = 1;  // high-pass in, 12 to 24 dB/oct, 30 to 150 Hz
        c[6] = 1;
        c[8] = uni(1, 3);
        c[9] = uni(30, 150);
        // Each row names the in switch of a middle section; gain, frequency and Q are the three
        // slots after it, so LF uses 10 to 13.
        const struct {
            int in;
            double lo, hi, qmax;
        } bands[] = {{10, 50, 300, 2}, {15, 150, 900, 4}, {19, 800, 4000, 4},
                     {23, 2000, 9000, 4}, {27, 6000, 16000, 2}};
        for (const auto& b : bands) {
            c[b.in] = 1;
            c[b.in + 1] = uni(-9, 9);
            c[b.in + 2] = uni(b.lo, b.hi);
            c[b.in + 3] = uni(0.5, b.qmax);
        }
        c[14] = uni(0, 1) > 0.5f ? 1 : 0;  // LF and HF shelves half of the time
        c[31] = uni(0, 1) > 0.5f ? 1 : 0;
        std::string out;
        write_avid_standins(run, out, r, nullptr, 0, false, -1, SidechainKeys{});
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const RunStats& s = run.stats;
    std::printf("200 EQ3 7-Band inserts: %.1f ms (%d sections searched, %d bands added, worst "
                "%.3f dB)\n",
                ms, s.eq_bands_fitted, s.eq_bands_added, s.eq_worst_db);
}

}  // namespace
