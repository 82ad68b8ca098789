// Pro Tools fade sides mapped to REAPER shapes: decoding, the nearest table row, the exact
// drawing decision and --plain-fades counting, and the Pro Tools curve itself.
#include <gtest/gtest.h>

#include <cmath>

#include "model/clip_item.h"
#include "phases/fades.h"
#include "model/run.h"

namespace {

// Shape byte and value go into both the a and b fields, so a case gets the same pair whether it
// asks for the in side or the out side. With shapes_present at 1 those fields count as readable;
// UnmappedSidesAreCounted sets it to 0 to get the other path.
FadeRecord side_record(uint32_t style, uint32_t shape_byte, int32_t value) {
    FadeRecord r;
    r.kind = 3;
    r.byte = style;
    r.shapes_present = 1;
    r.shape_byte_a = r.shape_byte_b = shape_byte;
    r.shape_value_a = r.shape_value_b = value;
    return r;
}

class Fades : public ::testing::Test {
protected:
    ::Run run;
    // The counter checks compare with plain totals such as 3 or 1, so each test has to start from
    // a default Run.
    void SetUp() override { run = ::Run{}; }
    void TearDown() override { run = ::Run{}; }
};

}  // namespace

TEST_F(Fades, DecodeTable) {
    struct Case {
        uint32_t style, shape_byte;
        int32_t value;
        bool in_side, ok;
        int32_t shape, slope;
    } cases[] = {
        {0, 0, 5, true, true, 0, 0},          // -8..8 counts as straight
        {0, 0, 9, true, true, 0, 9},
        {0, 1, -9, true, true, 1, -9},
        {0, 2, 3, true, true, 3, 3},          // a step
        {3, 2, 3, true, false, 0, 0},         // style 3 never decodes shape byte 2
        {1, 2, -2, false, true, 0, 8000},     // negated on the out side
        {1, 2, -2, true, true, 0, -8000},
        {1, 2, -1, true, true, 0, 0},
        {1, 2, 1, true, false, 0, 0},
        {0, 2, -2, true, true, 2, -2},
        {0, 2, 4, true, false, 0, 0},
        {0, 3, -20, true, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << "/" << c.shape_byte << "/" << c.value);
        bool style1 = false;
        // No row expects -1 for shape or slope, so a decode that reports success but leaves one of
        // them unwritten fails the comparison.
        int32_t shape = -1, slope = -1;
        const FadeRecord r = side_record(c.style, c.shape_byte, c.value);
        EXPECT_EQ(decode_pt_fade(r, c.in_side, style1, shape, slope), c.ok);
        // A refused side has nothing to compare: the zeros in the shape and slope columns of those
        // rows are never read.
        if (!c.ok) continue;
        EXPECT_EQ(style1, c.style == 1);
        EXPECT_EQ(shape, c.shape);
        EXPECT_EQ(slope, c.slope);
    }
}

// Takes a side the whole way, from style, shape byte and value to the REAPER shape (returned) with
// its curvature and deviation (written through the references). The nearest key wins: 1100 is 100
// from key 1000 and 150 from 1250, so it takes the 0.90 row, while 1125 is 125 from both and still
// takes the lower one.
TEST_F(Fades, ShapeMappingTable) {
    struct Case {
        uint32_t style, shape_byte;
        int32_t value;
        bool in_side;
        double shape, curvature, deviation;
    } cases[] = {
        {0, 0, 5, true, 0, 0, 0},              // straight
        {0, 2, 3, true, 6, 1, 99},             // step rising: curvature +1 on the in side
        {0, 2, -3, true, 6, -1, 99},
        {0, 0, 1000, true, 2, 0.90, 1.0},      // family 0 exactly on a key
        {0, 0, 1100, true, 2, 0.90, 1.0},      // nearer 1000 than 1250
        {0, 0, 1200, true, 2, 0.97, 1.0},      // nearer 1250
        {0, 0, 1125, true, 2, 0.90, 1.0},      // a tie takes the lower row
        {0, 0, 1400, true, 5, 0.74, 1.2},      // rows differ in shape: at least 0.6
        {0, 0, -40000, false, 3, -1.00, 29.6}, // beyond the keys: the last row, family 3
        {0, 0, 100, true, 2, 0.43, 1.2},       // below the first key: the first row
        {1, 0, 0, true, 7, 0, 0},              // style 1, straight
        {1, 1, 0, true, 1, 0.31, 1.52},
        {1, 1, 0, false, 5, -0.06, 0.4},
        {0, 2, -1, true, 2, -0.8, 0},
        {0, 2, 1, false, 2, -0.92, 0.94},
        {1, 0, 250, true, 7, 0.02, 0},         // family 8: 0.1 dB stays below the threshold
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << "/" << c.shape_byte << "/" << c.value
                                        << (c.in_side ? " in" : " out"));
        // Neither 9 nor -1 occurs in the table, so an output that map_fade_shape leaves untouched
        // shows up as a failure, also in the rows that expect 0.
        double curvature = 9, deviation = -1;
        const FadeRecord r = side_record(c.style, c.shape_byte, c.value);
        EXPECT_DOUBLE_EQ(map_fade_shape(run.stats, r, c.in_side, curvature, deviation), c.shape);
        EXPECT_NEAR(curvature, c.curvature, 1e-12);
        EXPECT_NEAR(deviation, c.deviation, 1e-12);
    }
}

TEST_F(Fades, StyleOneOutSideSlopeUsesFamilyNine) {
    // Shape byte 2, value -2, out side: shape 0, slope +8000, family 9 at key 8000.
    double curvature = 0, deviation = 0;
    const FadeRecord r = side_record(1, 2, -2);
    const double shape = map_fade_shape(run.stats, r, false, curvature, deviation);
    // The row is looked up by its key, so the test does not depend on where key 8000 stands in the
    // family.
    int row = -1;
    for (int k = 0; k < kFadeShapeRows; ++k)
        if (fade_shape_row(9, k).key == 8000) row = k;
    // Stops the test when the key is missing; going on would ask for row -1.
    ASSERT_GE(row, 0);
    // Both sides of the comparison come from the same table entry, so exact equality is right here
    // and needs no tolerance.
    EXPECT_EQ(shape, fade_shape_row(9, row).shape);
    EXPECT_EQ(curvature, fade_shape_row(9, row).curvature);
}

// Families 3 and 11 hold the curvatures of 0 and 8 with the sign turned, row by row. The last row
// of family 3 has curvature -1.00, for example, so that of family 0 must have +1.00. A row changed
// in one family alone fails here.
TEST_F(Fades, MirroredFamiliesNegateTheCurvature) {
    for (int k = 0; k < kFadeShapeRows; ++k) {
        EXPECT_EQ(fade_shape_row(3, k).shape, fade_shape_row(0, k).shape);
        EXPECT_EQ(fade_shape_row(3, k).curvature, -fade_shape_row(0, k).curvature);
        EXPECT_EQ(fade_shape_row(11, k).curvature, -fade_shape_row(8, k).curvature);
    }
}

TEST_F(Fades, UnmappedSidesAreCounted) {
    FadeRecord r = side_record(0, 0, 0);
    // Without shapes the style alone decides: 0 for style 0, and 7 once the style is set to 1
    // below. Both calls count as unmeasured.
    r.shapes_present = 0;
    r.flag = 1;
    double curvature = 0, deviation = 0;
    EXPECT_EQ(map_fade_shape(run.stats, r, true, curvature, deviation), 0.0);
    r.byte = 1;
    EXPECT_EQ(map_fade_shape(run.stats, r, true, curvature, deviation), 7.0);
    // Here the shapes are present but shape byte 4 does not decode, so the side falls back to 0
    // and makes the third unmeasured one.
    const FadeRecord bad = side_record(0, 4, -20);
    EXPECT_EQ(map_fade_shape(run.stats, bad, true, curvature, deviation), 0.0);
    EXPECT_EQ(run.stats.fades_unmeasured, 3);
    // Shape byte 1 with value 0 under style 0 is counted on its own, in scurve_neutral. Under
    // style 1 the same pair has a row with curvature 0.31.
    const FadeRecord neutral = side_record(0, 1, 0);
    EXPECT_EQ(map_fade_shape(run.stats, neutral, true, curvature, deviation), 0.0);
    EXPECT_EQ(run.stats.scurve_neutral, 1);
}

TEST_F(Fades, ExactDrawingOrPlainCounting) {
    const FadeRecord step = side_record(0, 2, 3);
    double curvature = 0, deviation = 0;
    ClipItem clip;
    // The mapping has to run first, because set_item_fade decides by the deviation it writes: 99
    // for this step, which then gets the exact drawing.
    map_fade_shape(run.stats, step, true, curvature, deviation);
    set_item_fade(run, clip, true, step, 0.25, deviation);
    EXPECT_EQ(clip.fade_in_exact, 1);
    // The three numbers are the style, shape byte and value of the record, unconverted.
    EXPECT_EQ(clip.fade_in_pt[0], 0);
    EXPECT_EQ(clip.fade_in_pt[1], 2);
    EXPECT_EQ(clip.fade_in_pt[2], 3);
    EXPECT_EQ(clip.fade_in_exact_len, 0.25);

    // A straight side clears the flag.
    const FadeRecord straight = side_record(0, 0, 5);
    map_fade_shape(run.stats, straight, true, curvature, deviation);
    set_item_fade(run, clip, true, straight, 0.25, deviation);
    EXPECT_EQ(clip.fade_in_exact, 0);

    // From here on an inexact side is counted and its exact flag stays 0.
    run.settings.plain_fades = true;
    map_fade_shape(run.stats, step, false, curvature, deviation);
    set_item_fade(run, clip, false, step, 0.5, deviation);
    EXPECT_EQ(clip.fade_out_exact, 0);
    const FadeRecord curve = side_record(0, 0, 1400);
    map_fade_shape(run.stats, curve, true, curvature, deviation);
    set_item_fade(run, clip, true, curve, 0.5, deviation);
    // The step and the 1400 curve make two; the step drawn exactly above added nothing. The step's
    // 99 goes into the preset count and not into the worst deviation, which is therefore the
    // curve's 1.2.
    EXPECT_EQ(run.stats.fades_inexact, 2);
    EXPECT_EQ(run.stats.fades_step_presets, 1);
    EXPECT_DOUBLE_EQ(run.stats.fades_worst_db, 1.2);
}

TEST_F(Fades, ProToolsCurve) {
    EXPECT_DOUBLE_EQ(pt_fade_gain(0, 0, 0, true, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(pt_fade_gain(0, 0, 0, false, 0.5), 0.5);
    // Positions outside 0..1 are held at the ends: -1 gives the level at 0, and 2 the level at 1.
    EXPECT_DOUBLE_EQ(pt_fade_gain(0, 0, 0, true, -1), 0.0);
    EXPECT_DOUBLE_EQ(pt_fade_gain(0, 0, 0, true, 2), 1.0);
    EXPECT_DOUBLE_EQ(fade_power_curve(1, false, 1), 1.0);
    EXPECT_DOUBLE_EQ(fade_power_curve(0, true, 2), 0.0);
    // Every curve runs from silence to full level on the in side, the other way out.
    const int32_t settings[][3] = {{0, 0, 2000}, {0, 0, -2000}, {0, 1, 3000}, {0, 1, -3000},
                                   {0, 2, -2},   {0, 2, 1},     {1, 0, 9000}, {1, 1, -9000}};
    for (const auto& s : settings) {
        SCOPED_TRACE(testing::Message() << s[0] << "/" << s[1] << "/" << s[2]);
        EXPECT_NEAR(pt_fade_gain(s[0], s[1], s[2], true, 0), 0.0, 1e-9);
        EXPECT_NEAR(pt_fade_gain(s[0], s[1], s[2], true, 1), 1.0, 1e-9);
        EXPECT_NEAR(pt_fade_gain(s[0], s[1], s[2], false, 0), 1.0, 1e-9);
        EXPECT_NEAR(pt_fade_gain(s[0], s[1], s[2], false, 1), 0.0, 1e-9);
        // The level may not fall between neighbouring points. 0.125 is exact in binary, so the
        // last pair is 0.875 and exactly 1; the 1e-12 allows for rounding in the curve.
        for (double t = 0; t < 1; t += 0.125)
            EXPECT_LE(pt_fade_gain(s[0], s[1], s[2], true, t),
                      pt_fade_gain(s[0], s[1], s[2], true, t + 0.125) + 1e-12);
    }
    // A rising step is silent until the end.
    EXPECT_EQ(pt_fade_gain(0, 2, 3, true, 0.99), 0.0);
    EXPECT_EQ(pt_fade_gain(0, 2, 3, true, 1), 1.0);
}

TEST_F(Fades, InexactCountsKeepTheWorstDeviation) {
    // 2.5 sets the worst deviation, the smaller 1.0 leaves it alone, and 99 counts as a step
    // preset without replacing it.
    count_inexact_fade(run.stats, 2.5);
    count_inexact_fade(run.stats, 1.0);
    count_inexact_fade(run.stats, 99);
    EXPECT_EQ(run.stats.fades_inexact, 3);
    EXPECT_EQ(run.stats.fades_step_presets, 1);
    EXPECT_DOUBLE_EQ(run.stats.fades_worst_db, 2.5);
}
