// The fade lines, take volume envelope and take FX text of an audio item.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/clip_item.h"
#include "model/run.h"
#include "support/project_text.h"
#include "support/test_paths.h"
#include "writer/item_take_envelope.h"

using testsupport::count_of;

namespace {

// Each test writes item text into a temporary file and looks for exact lines in it, with the
// counters in run.stats as a second witness. The session rate is fixed at 48000 so that sample
// positions in a clip turn into round seconds: position 48000 is 1.0 s.
class ItemTakeEnvelope : public ::testing::Test {
protected:
    ::Run run;
    void SetUp() override {
        run = ::Run{};
        run.session_rate = 48000;
    }
    void TearDown() override { run = ::Run{}; }
};

template <class F>
std::string written(F&& write) {
    std::FILE* f = std::tmpfile();
    write(f);
    return testsupport::file_text(f);
}

// A two-second clip whose fade-in counts as drawn. The recorded length fade_in_exact_len must
// agree with fade_in_len for that, so a test that changes just one of the two gets the fallback
// instead.
ClipItem drawn_fade_in_clip() {
    ClipItem c;
    c.length = 2.0;
    c.fade_in_len = 0.5;
    c.fade_in_shape = 6;
    c.fade_in_exact = 1;
    c.fade_in_exact_len = 0.5;
    c.fade_in_pt[0] = 0;
    c.fade_in_pt[1] = 0;
    c.fade_in_pt[2] = 3000;
    return c;
}

}  // namespace

TEST_F(ItemTakeEnvelope, DrawnFadeInGoesIntoTheEnvelope) {
    const ClipItem c = drawn_fade_in_clip();
    ItemFades fades;
    // The fade lines come first because their result tells write_take_volume_envelope whether the
    // fade-in still has to be drawn. The FADEIN line is then all zeros, so the fade is not applied
    // twice.
    const std::string lines = written([&](std::FILE* f) { fades = write_item_fade_lines(run.stats, f, c); });
    EXPECT_NE(lines.find("      FADEIN 0 0.0000000000 0 0 0 0 0\n"), std::string::npos) << lines;
    EXPECT_TRUE(fades.in_drawn);
    EXPECT_EQ(run.stats.fades_as_envelopes, 1);
    const std::string env = written([&](std::FILE* f) { write_take_volume_envelope(run, f, c, fades); });
    // rfind with position 0 can match at the start only, so this checks that the text begins with
    // the block's opening line.
    EXPECT_EQ(env.rfind("      <VOLENV\n", 0), 0u);
    EXPECT_GE(count_of(env, "        PT "), 129u);
    EXPECT_NE(env.find("        PT 0.0000000000 0.000000000 0\n"), std::string::npos);
    // The fade ends at 0.5 s, yet the envelope runs on at full gain to the item's end at 2.0 s.
    EXPECT_NE(env.find("        PT 2.0000000000 1.000000000 0\n"), std::string::npos);
}

TEST_F(ItemTakeEnvelope, AFadeThatNoLongerFitsFallsBackToItsShape) {
    ClipItem c = drawn_fade_in_clip();
    // 0.4 against the recorded 0.5: the fade keeps its length and shape number 6, which the line
    // holds twice, is counted as inexact, and no envelope is written at all.
    c.fade_in_len = 0.4;  // trimmed after it was marked: no longer the recorded length
    ItemFades fades;
    const std::string lines = written([&](std::FILE* f) { fades = write_item_fade_lines(run.stats, f, c); });
    EXPECT_NE(lines.find("      FADEIN 6 0.4000000000 0 6 0 0 0\n"), std::string::npos) << lines;
    EXPECT_FALSE(fades.in_drawn);
    EXPECT_EQ(run.stats.fades_inexact, 1);
    EXPECT_TRUE(written([&](std::FILE* f) { write_take_volume_envelope(run, f, c, fades); }).empty());
}

TEST_F(ItemTakeEnvelope, GainLineWithTaperPoints) {
    ClipItem c;
    c.length = 1.0;
    // A lone point at 0 dB changes nothing, so no envelope is expected for it.
    c.gain_line = {{0, 0.0}};
    ItemFades none;
    EXPECT_TRUE(written([&](std::FILE* f) { write_take_volume_envelope(run, f, c, none); }).empty());
    // Sample 48000 lies at 1.0 s, and -12 dB is a factor of 10^(-12/20) = 0.251188643. More than
    // two points must come out, because the ramp between the ends is written with points of its
    // own.
    c.gain_line = {{0, 0.0}, {48000, -12.0}};
    const std::string env = written([&](std::FILE* f) { write_take_volume_envelope(run, f, c, none); });
    EXPECT_NE(env.find("        PT 0.0000000000 1.000000000 0\n"), std::string::npos) << env;
    EXPECT_NE(env.find("        PT 1.0000000000 0.251188643 0\n"), std::string::npos) << env;
    EXPECT_GT(count_of(env, "        PT "), 2u);
    EXPECT_EQ(run.stats.clip_gain_envelopes, 1);
    EXPECT_EQ(run.stats.clip_gain_ramps, 1);
}

TEST_F(ItemTakeEnvelope, MelodyneEntryAloneIsFramed) {
    ClipItem c;
    // With no entry there is no TAKEFX block either; an entry is put unchanged between the block's
    // header lines and its closing bracket.
    EXPECT_TRUE(item_take_fx_text(run, c, "", 0).empty());
    EXPECT_EQ(item_take_fx_text(run, c, "        X\n", 0),
              "      <TAKEFX\n        SHOW 0\n        LASTSEL 0\n        DOCKED 0\n        X\n      >\n");
}

TEST_F(ItemTakeEnvelope, FadeLinesAsPrintfWritesTheirNumbers) {
    // Shape, length and curve of a fade that is not drawn, each of them zero of either sign or
    // not: the line is the one printf gives ("%g", "%.10f"), the text known for no fade too.
    const double values[][3] = {{0.0, 0.0, 0.0},   {-0.0, 0.0, 0.0},   {0.0, -0.0, 0.0},
                                {0.0, 0.0, -0.0},  {1.0, 0.0, 0.0},    {0.0, 0.25, 0.0},
                                {0.0, 0.0, 0.5},   {0.0, 4.9e-324, 0.0}, {2.0, 0.0208333333333, -0.3},
                                {-0.0, -0.0, -0.0}};
    // The shape goes into the line twice. The sign of a zero matters here: %g writes -0.0 as "-0",
    // while a length of 4.9e-324 is not zero but still prints as 0.0000000000.
    const auto line = [](const char* word, double shape, double length, double curve) {
        char text[256];
        std::snprintf(text, sizeof text, "      %s %g %.10f 0 %g 0 %g 0\n", word, shape, length,
                      shape, curve);
        return std::string(text);
    };
    for (const auto& v : values) {
        ClipItem c;
        c.length = 2.0;
        c.fade_in_shape = v[0];
        c.fade_in_len = v[1];
        c.fade_in_curve = v[2];
        // The fade-out takes the same row with shape and curve exchanged, so each value is tried
        // in both places.
        c.fade_out_shape = v[2];
        c.fade_out_len = v[1];
        c.fade_out_curve = v[0];
        const std::string lines =
            written([&](std::FILE* f) { write_item_fade_lines(run.stats, f, c); });
        EXPECT_NE(lines.find(line("FADEIN", v[0], v[1], v[2])), std::string::npos)
            << v[0] << " " << v[1] << " " << v[2] << "\n" << lines;
        EXPECT_NE(lines.find(line("FADEOUT", v[2], v[1], v[0])), std::string::npos)
            << v[0] << " " << v[1] << " " << v[2] << "\n" << lines;
    }
}
