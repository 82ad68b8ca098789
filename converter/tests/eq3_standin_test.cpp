#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/run.h"
#include "plugins/avid_standins.h"
#include "plugins/eq3_standin.h"
#include "plugins/fx_blocks.h"
#include "support/byte_text.h"
#include "support/eq_design.h"
#include "support/fx_block_reader.h"
#include "support/project_checker.h"
#include "util/ids.h"

namespace {

// Fitted values depend on the system's maths library, so they are compared with a tolerance.
constexpr double kTol = 1e-9;

using testsupport::hex;
using testsupport::section;

// A hand-made grid: the given frequencies and targets, no first-order stage.
EqFitWork grid(const std::vector<double>& freqs, const std::vector<double>& targets, double top,
               double rate) {
    EqFitWork w;
    w.freqs = freqs;
    w.target_db = targets;
    w.top = top;
    w.stride = 2;
    for (double f : freqs) {
        const double om = 2 * 3.141592653589793 * f / rate;
        w.z1.emplace_back(std::cos(om), -std::sin(om));
        w.z2.emplace_back(std::cos(2 * om), -std::sin(2 * om));
        w.fixed.emplace_back(1.0, 0.0);
    }
    prepare_eq_fit_points(w);
    return w;
}

TEST(Eq3Conversions, ShelfBandwidth) {
    struct Case {
        double gain, q, expected;
    } cases[] = {
        {0, 0.7071067811865476, 1.0},
        {6, 0.5, 1.3939803423618975},
        {-12, 0.4, 1.6439032029236986},
        {0, 1.0, 0.9128709291752769},   // slope 2: held at 1.2
        {12, 2.0, 0.9128709291752769},  // no real slope at all
        {0, 1e5, 0.9128709291752769},   // 1/S at 1e-9 or less
    };
    for (const Case& c : cases)
        EXPECT_NEAR(shelf_bandwidth(c.gain, c.q), c.expected, kTol) << c.gain << " dB, Q " << c.q;
}

TEST(Eq3Conversions, QToOctavesHoldsTheAngleAboveAQuarterOfTheRate) {
    EXPECT_NEAR(q_to_octaves(1000, 1, 48000), 1.3845220071375708, kTol);
    EXPECT_NEAR(q_to_octaves(100, 0.7071067811865476, 48000), 1.8999143683358952, kTol);
    // 12, 15 and 20 kHz all lie above 12 kHz, a quarter of 48 kHz.
    for (double f : {12000.0, 15000.0, 20000.0})
        EXPECT_NEAR(q_to_octaves(f, 2, 48000), 0.4545702466583286, kTol) << f;
    EXPECT_TRUE(std::isfinite(q_to_octaves(0, 1, 48000)));
}

// The factors that were measured: at every gain column from 1 to 18 dB the correction is the
// table's factor times Q.
TEST(Eq3Conversions, QCorrectionMeasuredRows) {
    struct Row {
        double q;
        double f[18];
    } rows[] = {
        {0.1, {0.98847, 0.99869, 0.98800, 0.99875, 0.99217, 0.99883, 0.99404, 0.99877, 0.99506,
               0.99879, 0.99554, 0.99877, 0.99582, 0.99872, 0.99601, 0.99873, 0.99617, 0.99870}},
        {0.15, {0.98224, 0.98619, 0.97793, 0.98579, 0.98051, 0.98533, 0.81478, 0.66613, 0.66337,
                0.66586, 0.66369, 0.66585, 0.66388, 0.66581, 0.66400, 0.66582, 0.66411, 0.66580}},
        {1, {1.01424, 1.00057, 0.99759, 0.99993, 0.99788, 0.99991, 0.81130, 0.65435, 0.61386,
             0.58001, 0.54022, 0.49834, 0.45870, 0.42613, 0.40202, 0.38180, 0.36162, 0.33809}},
        {6, {0.99426, 0.97449, 0.97272, 0.97553, 0.97264, 0.97430, 0.86507, 0.71490, 0.68629,
             0.66311, 0.63302, 0.59608, 0.56361, 0.53592, 0.51435, 0.49610, 0.48108, 0.46888}},
        {10, {1.01993, 0.99998, 0.99820, 1.00175, 0.99827, 0.99996, 0.99914, 0.99997, 0.99906,
              0.99997, 0.99830, 1.00080, 0.99919, 1.00058, 0.99825, 1.00080, 0.99829, 0.99992}},
    };
    for (const Row& r : rows) {
        for (int g = 1; g <= 18; ++g) {
            const double expected = std::max(0.1, r.q * r.f[g - 1]);
            EXPECT_NEAR(eq3_q_correction(g, r.q), expected, 1e-12) << "Q " << r.q << ", " << g;
            EXPECT_NEAR(eq3_q_correction(-g, r.q), expected, 1e-12) << "Q " << r.q << ", " << -g;
        }
    }
}

TEST(Eq3Conversions, QCorrectionEdges) {
    // 0 dB: no correction; up to 1 dB a blend towards the 1 dB column.
    EXPECT_NEAR(eq3_q_correction(0, 1), 1.0, 1e-12);
    EXPECT_NEAR(eq3_q_correction(0.5, 1), 1.0 + 0.5 * (1.01424 - 1.0), 1e-12);
    // Beyond 18 dB the 18 dB column.
    EXPECT_NEAR(eq3_q_correction(30, 1), 0.33809, 1e-12);
    // Between two gain columns: halfway.
    EXPECT_NEAR(eq3_q_correction(7.5, 6), 6 * (0.86507 + 0.71490) / 2, 1e-12);
    // A Q past 10 is clamped first, and the clamped Q is multiplied.
    EXPECT_NEAR(eq3_q_correction(12, 40), 10 * 1.00080, 1e-12);
    // A Q below 0.1 is clamped to 0.1, and the result never goes below 0.1.
    EXPECT_NEAR(eq3_q_correction(3, 0.01), 0.1, 1e-12);
    // The rows between measured ones follow them: Q 2 lies between Q 1 and Q 6 at 18 dB.
    const double mid = eq3_q_correction(18, 2) / 2;
    EXPECT_GT(mid, 0.33809);
    EXPECT_LT(mid, 0.46888);
    // Strong boosts are narrowed for Q between 0.25 and 5, hardly at all at the ends.
    EXPECT_LT(eq3_q_correction(18, 0.5) / 0.5, 0.5);
    EXPECT_LT(eq3_q_correction(18, 4) / 4, 0.5);
    EXPECT_GT(eq3_q_correction(18, 0.1) / 0.1, 0.99);
}

TEST(Eq3Conversions, FirstOrderNames) {
    EXPECT_EQ(first_order_standin_name("EQ3 7-Band", true, 3),
              "EQ3 7-Band high-pass 6 of 18 dB/oct (Simple 1-Pole Filter)");
    EXPECT_EQ(first_order_standin_name("EQ3 1-Band", false, 1),
              "EQ3 1-Band low-pass 6 dB/oct (Simple 1-Pole Filter)");
}

TEST(Eq3Target, ResponsesAtTheirCorners) {
    // A bell reaches its gain at its frequency; a shelf its gain at the far end and 0 dB at
    // the other; Butterworth pass filters -3 dB at the corner; the squared notch is deep.
    EXPECT_NEAR(eq3_target_db(section(0, 1000, 6, 1, 0, 0), 1000), 6, 1e-9);
    EXPECT_NEAR(eq3_target_db(section(1, 1000, 6, 0.7, 0, 0), 20), 6, 0.01);
    EXPECT_NEAR(eq3_target_db(section(1, 1000, 6, 0.7, 0, 0), 20000), 0, 0.01);
    EXPECT_NEAR(eq3_target_db(section(1, 1000, -6, 0.7, 1, 0), 20000), -6, 0.01);
    for (int order = 1; order <= 4; ++order) {
        EXPECT_NEAR(eq3_target_db(section(2, 1000, 0, 1, 1, order), 1000), -3.0103, 0.01) << order;
        EXPECT_NEAR(eq3_target_db(section(2, 1000, 0, 1, 0, order), 1000), -3.0103, 0.01) << order;
    }
    EXPECT_NEAR(eq3_target_db(section(2, 1000, 0, 1, 1, 4), 500), -24.1, 0.2);  // 24 dB/oct
    EXPECT_LT(eq3_target_db(section(3, 1000, 0, 2, 0, 0), 1000), -200);
}

TEST(Eq3Grid, SizesAt32441And48k) {
    struct Case {
        double rate;
        size_t log_points;
        double top;
    } cases[] = {{32000, 229, 14720}, {44100, 240, 20000}, {48000, 240, 20000}, {96000, 240, 20000}};
    for (const Case& c : cases) {
        EqFitWork w;
        build_eq_fit_work(section(0, 1000, 3, 1, 0, 0), c.rate, w);
        EXPECT_DOUBLE_EQ(w.top, c.top) << c.rate;
        ASSERT_EQ(w.freqs.size(), c.log_points + 8) << c.rate;
        EXPECT_DOUBLE_EQ(w.freqs[0], 20.0);
        EXPECT_LE(w.freqs[c.log_points - 1], c.top);
        EXPECT_GT(w.freqs[c.log_points], c.top);
        EXPECT_NEAR(w.freqs.back(), 0.48 * c.rate, 1e-9) << c.rate;
        EXPECT_EQ(w.target_db.size(), w.freqs.size());
        EXPECT_EQ(w.z1.size(), w.freqs.size());
        EXPECT_EQ(w.fixed.size(), w.freqs.size());
    }
}

TEST(Eq3Grid, FirstOrderStageHasUnityGainAtTheBottom) {
    EqDesign low = section(2, 1000, 0, 1, 0, 1);
    low.cutoff = 1000;
    EqFitWork w;
    build_eq_fit_work(low, 48000, w);
    EXPECT_NEAR(std::abs(w.fixed[0]), 1.0, 1e-3);
    EXPECT_LT(std::abs(w.fixed[239]), 0.1);
    EqDesign high = low;
    high.high = 1;
    build_eq_fit_work(high, 48000, w);
    EXPECT_LT(std::abs(w.fixed[0]), 0.05);
    EXPECT_NEAR(std::abs(w.fixed[239]), 1.0, 0.1);
}

// With no bands the model is 0 dB everywhere, so each point's error shows the weighting.
TEST(Eq3FitError, Weighting) {
    EqDesign flat = section(0, 1000, 0, 1, 0, 0);
    struct Case {
        double target;
        bool above_top;
        double expected;
    } cases[] = {
        {-10, false, 10.0},                                  // decibels
        {-20, false, 20.0},                                  // still decibels at -20
        {-30, false, 25.0 * (1.0 - std::pow(10.0, -1.5))},  // amplitudes below -20 dB
        {-60, false, 0.0},                                   // deep stop band: not scored
        {-5, true, 2.0},                                     // overshoot beyond 3 dB above top
        {5, true, 0.0},                                      // undershoot above top is free
        {-2, true, 0.0},                                     // overshoot within 3 dB
    };
    for (const Case& c : cases) {
        const EqFitWork w = grid({c.above_top ? 2000.0 : 100.0}, {c.target}, 1000, 48000);
        EXPECT_NEAR(eq_fit_error(flat, w, 48000, 0), c.expected, 1e-7) << c.target;
    }
}

TEST(Eq3FitError, MeanModeSkipsEverySecondLogPointAndTakesTheEighthPowerMean) {
    EqDesign flat = section(0, 1000, 0, 1, 0, 0);
    // Top 300 Hz: points 0, 2 are visited in the logarithmic part (errors 1, 2), then the
    // step of 2 lands on point 4 above the top (overshoot 4 - 3 = 1); points 1 and 3 are not.
    const EqFitWork w = grid({100, 200, 300, 400, 500}, {-1, -7, -2, 9, -4}, 300, 48000);
    EXPECT_NEAR(eq_fit_error(flat, w, 48000, 0), 7.0, 1e-7);
    EXPECT_NEAR(eq_fit_error(flat, w, 48000, 8), std::pow((1.0 + 256.0 + 1.0) / 3.0, 0.125), 1e-7);
    const EqFitWork empty = grid({}, {}, 300, 48000);
    EXPECT_EQ(eq_fit_error(flat, empty, 48000, 0), 0.0);
    EXPECT_EQ(eq_fit_error(flat, empty, 48000, 8), 0.0);
}

TEST(Eq3FitError, BellModelMatchesTheCookbookResponse) {
    // A ReaEQ bell at 1 kHz, +6 dB: the model at 1 kHz is +6 dB, far below it 0 dB.
    EqDesign d = section(0, 1000, 6, 1, 0, 0);
    design_eq_bands(d, 48000, true);
    const EqFitWork at_centre = grid({1000}, {6.0}, 20000, 48000);
    EXPECT_LT(eq_fit_error(d, at_centre, 48000, 0), 1e-6);
    const EqFitWork far = grid({20}, {0.0}, 20000, 48000);
    EXPECT_LT(eq_fit_error(d, far, 48000, 0), 0.01);
}

TEST(Eq3ApplyParams, FreeAndHeldWindows) {
    const double rate = 48000;
    EqDesign d;
    EqBand bell;
    bell.type = 8;
    bell.freq = 1000;
    bell.gain = 4;
    bell.q = 1;
    EqBand pass;
    pass.type = 4;
    pass.freq = 12000;  // above 0.2 x 48 kHz: wide window
    pass.q = 0.7;
    EqBand shelf;
    shelf.type = 1;
    shelf.freq = 8000;
    shelf.gain = 6;
    shelf.q = 5;
    d.bands = {bell, pass, shelf, bell};
    d.ref_bands = {bell, pass, shelf};  // the fourth band has no reference: free
    d.ref_bands[2].free = 1;            // the shelf is free too
    const double p[12] = {std::log(5000.0), 20, std::log(100.0),    // held bell
                          std::log(40000.0), 9, std::log(100.0),    // held wide pass band
                          std::log(3.0), 20, std::log(100.0),       // free shelf
                          std::log(40000.0), -20, std::log(0.001)};  // free bell
    apply_fit_params(d, p, rate);
    EXPECT_NEAR(d.bands[0].freq, 1250, 1e-9);
    EXPECT_NEAR(d.bands[0].gain, 7, 1e-12);
    EXPECT_NEAR(d.bands[0].q, 2, 1e-12);
    EXPECT_NEAR(d.bands[1].freq, 1.8 * 12000, 1e-9);   // the wide window
    EXPECT_EQ(d.bands[1].gain, 0);                     // pass bands keep their gain
    EXPECT_NEAR(d.bands[1].q, 2.0, 1e-12);             // pass bands stop at Q 2 (3 x 0.7 is more)
    EXPECT_NEAR(d.bands[2].freq, 10, 1e-12);
    EXPECT_NEAR(d.bands[2].gain, 12, 1e-12);
    const double a = std::pow(10.0, 12 / 40.0);
    EXPECT_NEAR(d.bands[2].q, 0.9999 / std::sqrt(2 + (a + 1 / a) * (1.0 / 1.2 - 1)), 1e-12);
    EXPECT_NEAR(d.bands[3].freq, 0.48 * rate, 1e-9);
    EXPECT_NEAR(d.bands[3].gain, -12, 1e-12);
    EXPECT_NEAR(d.bands[3].q, 0.02, 1e-12);

    // A held narrow pass band: 0.8 to 1.25 times its frequency, 0.5 to 2 times its Q.
    EqDesign n;
    EqBand low_pass;
    low_pass.type = 3;
    low_pass.freq = 5000;
    low_pass.q = 0.7;
    n.bands = {low_pass};
    n.ref_bands = {low_pass};
    const double small[3] = {std::log(100.0), 0, std::log(0.01)};
    apply_fit_params(n, small, rate);
    EXPECT_NEAR(n.bands[0].freq, 4000, 1e-9);
    EXPECT_NEAR(n.bands[0].q, 0.35, 1e-12);
    // The wide window reaches 0.3 times the Q.
    EqDesign wide;
    low_pass.freq = 15000;
    wide.bands = {low_pass};
    wide.ref_bands = {low_pass};
    apply_fit_params(wide, small, rate);
    EXPECT_NEAR(wide.bands[0].freq, 12000, 1e-9);
    EXPECT_NEAR(wide.bands[0].q, 0.21, 1e-12);
}

TEST(Eq3Fit, WithinTheGoalMeansNoSearch) {
    EqDesign d = section(0, 100, 3, eq3_q_correction(3, 1), 0, 0);
    design_eq_bands(d, 48000, true);
    const std::vector<EqBand> before = d.bands;
    fit_reaeq_response(d, 48000);
    EXPECT_EQ(d.fitted, 0);
    EXPECT_EQ(d.added, 0);
    EXPECT_LE(d.fit_error, 0.05);
    ASSERT_EQ(d.bands.size(), before.size());
    EXPECT_EQ(d.bands[0].freq, before[0].freq);
    EXPECT_EQ(d.bands[0].gain, before[0].gain);
    EXPECT_EQ(d.bands[0].q, before[0].q);
    EXPECT_EQ(d.ref_bands.size(), before.size());
}

TEST(Eq3Fit, SearchImprovesAndKeepsHeldBandsInTheirWindows) {
    const double rate = 44100;
    EqDesign d = section(0, 10000, 12, eq3_q_correction(12, 2), 0, 0);
    design_eq_bands(d, rate, true);
    EqFitWork w;
    build_eq_fit_work(d, rate, w);
    const double start = eq_fit_error(d, w, rate, 0);
    const EqBand ref = d.bands[0];
    fit_reaeq_response(d, rate);
    EXPECT_GT(start, 0.5);
    EXPECT_EQ(d.fitted, 1);
    EXPECT_LT(d.fit_error, start);
    EXPECT_LT(d.fit_error, 0.5);
    EXPECT_EQ(static_cast<int>(d.bands.size()), 1 + d.added);
    ASSERT_EQ(d.ref_bands.size(), 1u);
    EXPECT_GE(d.bands[0].freq, 0.8 * ref.freq - 1e-9);
    EXPECT_LE(d.bands[0].freq, 1.25 * ref.freq + 1e-9);
    EXPECT_LE(std::fabs(d.bands[0].gain - ref.gain), 3 + 1e-9);
    EXPECT_GE(d.bands[0].q, 0.5 * ref.q - 1e-12);
    EXPECT_LE(d.bands[0].q, 2 * ref.q + 1e-12);
    // The reported error is the bands' real worst deviation.
    EXPECT_NEAR(eq_fit_error(d, w, rate, 0), d.fit_error, 1e-12);
}

TEST(Eq3Fit, MemoHitGivesAnIdenticalDesign) {
    const double rate = 48000;
    EqDesign first = section(1, 9000, 7, 0.7, 1, 0);
    design_eq_bands(first, rate, true);
    EqDesign second = first;
    fit_reaeq_response(first, rate);
    ASSERT_EQ(first.fitted, 1);
    EXPECT_EQ(eq_fit_memo().count(eq_fit_key(second, rate)), 1u);
    // A fresh design with the same values comes back as the memo's copy, bit for bit, whatever
    // run asks for it.
    fit_reaeq_response(second, rate);
    EXPECT_EQ(second.fitted, first.fitted);
    EXPECT_EQ(second.added, first.added);
    EXPECT_EQ(second.fit_error, first.fit_error);
    ASSERT_EQ(second.bands.size(), first.bands.size());
    for (size_t i = 0; i < first.bands.size(); ++i) {
        EXPECT_EQ(std::memcmp(&second.bands[i].freq, &first.bands[i].freq, 8), 0);
        EXPECT_EQ(std::memcmp(&second.bands[i].gain, &first.bands[i].gain, 8), 0);
        EXPECT_EQ(std::memcmp(&second.bands[i].q, &first.bands[i].q, 8), 0);
        EXPECT_EQ(second.bands[i].type, first.bands[i].type);
    }
    // Another sample rate is another design.
    EqDesign other = section(1, 9000, 7, 0.7, 1, 0);
    design_eq_bands(other, 44100, true);
    EXPECT_EQ(eq_fit_memo().count(eq_fit_key(other, 44100)), 0u);
}

TEST(Eq3Fit, KeyText) {
    EqDesign d = section(2, 1000, 0, 1, 1, 3);
    d.cutoff = 1234.5;
    d.bands.resize(2);
    EXPECT_EQ(eq_fit_key(d, 48000), "2 1000 0 1 1 3 1234.5 48000 2 00");
}

TEST(Eq3Fit, PassFilterNearTheTopGetsAddedBands) {
    const double rate = 48000;
    EqDesign d = section(2, 12000, 0, 1, 0, 4);
    design_eq_bands(d, rate, true);
    EqFitWork w;
    build_eq_fit_work(d, rate, w);
    const double start = eq_fit_error(d, w, rate, 0);
    fit_reaeq_response(d, rate);
    EXPECT_EQ(d.fitted, 1);
    EXPECT_GE(d.added, 1);
    EXPECT_LE(d.added, 3);
    EXPECT_EQ(d.bands.size(), 2u + static_cast<size_t>(d.added));
    EXPECT_LT(d.fit_error, start / 10);
    // Added bands move within the free limits.
    for (size_t i = 2; i < d.bands.size(); ++i) {
        EXPECT_GE(d.bands[i].freq, 10);
        EXPECT_LE(d.bands[i].freq, 0.48 * rate + 1e-9);
        EXPECT_LE(std::fabs(d.bands[i].gain), 12 + 1e-12);
    }
}

// The ReaEQ block of a design the fit left alone, byte for byte.
TEST(ReaEqBlock, UnfittedDesignBytes) {
    BlockPlace place;
    place.indent = "      ";
    ReaEqBand b;
    b.type = 8;
    b.enabled = 1;
    b.freq = 1000;
    b.gain = 0;
    b.bandwidth = 1;
    const std::string text =
        write_reaeq_header(place, {b}, false, 0x1234, "EQ3 7-Band (ReaEQ)", "EQ3 7-Band", 0);
    const std::vector<testsupport::FxEntry> fx = testsupport::read_fx_entries(text);
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_FALSE(fx[0].bypassed);
    EXPECT_EQ(fx[0].kind, "VST");
    ASSERT_EQ(fx[0].open.size(), 6u);
    EXPECT_EQ(fx[0].open[0], "VST: ReaEQ (Cockos)");
    EXPECT_EQ(fx[0].open[1], "reaeq.dll");
    EXPECT_EQ(fx[0].open[3], "EQ3 7-Band (ReaEQ)");
    EXPECT_EQ(fx[0].open[4], "1919247729<56535472656571726561657100000000>");
    EXPECT_EQ(hex(fx[0].state),
              "21000000" "01000000"                    // version 33, one band
              "08000000" "01000000"                    // bell, enabled
              "0000000000408F40"                       // 1000 Hz
              "000000000000F03F" "000000000000F03F"    // gain 1.0, bandwidth 1.0
              "01"
              "01000000" "01000000" "000000000000F03F" // output gain 1.0
              "000000000000000000000000" "02000100");
    EXPECT_EQ(hex(fx[0].header),
              "71656572" "EE5EEDFE"
              "02000000" "0100000000000000" "0200000000000000"
              "02000000" "0100000000000000" "0200000000000000"
              "49000000" "01000000" "00001000");
    EXPECT_EQ(fx[0].program, "AAAQAAAA");
    EXPECT_EQ(fx[0].preset, "EQ3 7-Band");
    EXPECT_EQ(fx[0].fxid, guid_from_seed(0x1234));

    // Bypassed, with a shelf and an output gain: the gains go in as amplitude ratios.
    ReaEqBand shelf;
    shelf.type = 0;
    shelf.enabled = 0;
    shelf.freq = 100;
    shelf.gain = 6.0;
    shelf.bandwidth = 0.5;
    const std::string two = write_reaeq_header(place, {b, shelf}, true, 7, "x", "y", -6.0);
    const std::vector<testsupport::FxEntry> fx2 = testsupport::read_fx_entries(two);
    ASSERT_EQ(fx2.size(), 1u);
    EXPECT_TRUE(fx2[0].bypassed);
    bool ok = false;
    const std::vector<testsupport::ReaEqBandView> bands = testsupport::reaeq_bands(fx2[0].state, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[1].type, 0u);
    EXPECT_EQ(bands[1].enabled, 0u);
    EXPECT_NEAR(bands[1].gain_ratio, std::pow(10.0, 6.0 / 20.0), 1e-15);
    EXPECT_EQ(bands[1].bandwidth, 0.5);
    EXPECT_EQ(testsupport::u32_at(fx2[0].header, 48), fx2[0].state.size());

    // Inside a track's chain the block is valid project text.
    testsupport::expect_valid_project(testsupport::project_with_track_block("FXCHAIN", text + two));
}

}  // namespace
