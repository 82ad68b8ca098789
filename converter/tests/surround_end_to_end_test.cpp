// A built session with a mono track panned into a 5.1 bus, converted end to end: the track
// carries REAPER's surround panner set from Pro Tools' panner, with its moving positions as
// envelopes, and plays into the 5.1 aux that takes the bus.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "support/end_to_end.h"
#include "support/fx_block_reader.h"
#include "support/project_text.h"
#include "support/surround_session.h"
#include "support/test_paths.h"

using namespace testsupport;

namespace {

Converted convert(const TempDir& dir) {
    return run_conversion(end_to_end_options(dir, write_surround_session(dir), "Surround"));
}

// The PT lines of the envelope whose header holds `title`, as "time value" texts.
std::vector<std::string> envelope_points(const std::string& block, const std::string& title) {
    std::vector<std::string> points;
    size_t at = block.find(title);
    if (at == std::string::npos) return points;
    const size_t end = block.find("\n      >\n", at);
    while ((at = block.find("        PT ", at)) != std::string::npos && at < end) {
        const size_t eol = block.find('\n', at);
        points.push_back(block.substr(at + 11, eol - at - 13));
        at = eol;
    }
    return points;
}

TEST(SurroundEndToEnd, PannedTrackCarriesItsPannerIntoTheWideAux) {
    TempDir dir;
    const Converted r = convert(dir);
    ASSERT_EQ(r.rc, 0) << r.console;
    expect_sound_project(r.project);
    EXPECT_EQ(track_names(r.project), surround_session_tracks());

    // Pad: six channels, off the master, ReaSurroundPan its only FX: one input placed where
    // Pro Tools' panner put it (x -0.5, y 0.4) at the LFE level of its lane (-6 dB), center
    // 80 %, six outputs named after the bus's legs.
    const std::string pad = track_block(r.project, "Pad");
    EXPECT_NE(pad.find("    NCHAN 6\n"), std::string::npos) << pad;
    EXPECT_NE(pad.find("    MAINSEND 0 0\n"), std::string::npos) << pad;
    const std::vector<FxEntry> fx = read_fx_entries(pad);
    ASSERT_EQ(fx.size(), 1u) << pad;
    EXPECT_EQ(fx[0].open[0], "VST: ReaSurroundPan (Cockos)");
    EXPECT_EQ(u32_at(fx[0].header, 28), 6u);  // output pins
    const std::string& state = fx[0].state;
    EXPECT_EQ(u32_at(state, 28), 1u);
    EXPECT_DOUBLE_EQ(f64_at(state, 32), 0.8);
    EXPECT_EQ(u32_at(state, 52), 6u);
    EXPECT_NEAR(f64_at(state, 64), std::pow(10.0, -6.0 / 20), 1e-9);
    EXPECT_DOUBLE_EQ(f64_at(state, 72), -0.5);
    EXPECT_DOUBLE_EQ(f64_at(state, 80), 0.4);
    for (const char* leg : {"L", "C", "R", "Ls", "Rs", "LFE"})
        EXPECT_NE(state.find(std::string(1, char(std::strlen(leg))) + std::string(3, '\0') + leg),
                  std::string::npos)
            << leg;

    // The moving position as envelopes on the panner's X and Y (X follows Y between its front
    // and rear values): X from -0.5 to -0.1 through seven steps, Y from 0.4 to -0.2. Nothing
    // moves the center or the LFE level, so neither has an envelope.
    const std::vector<std::string> x = envelope_points(pad, "\"in 1 X / ReaSurroundPan\"");
    ASSERT_EQ(x.size(), 9u) << pad;
    EXPECT_EQ(x.front(), "0.0000000000 0.250000000");
    EXPECT_EQ(x.back(), "0.5000000000 0.450000000");
    EXPECT_EQ(envelope_points(pad, "\"in 1 Y / ReaSurroundPan\""),
              (std::vector<std::string>{"0.0000000000 0.700000000", "0.5000000000 0.400000000"}));
    EXPECT_EQ(pad.find("center % / ReaSurroundPan"), std::string::npos);
    EXPECT_EQ(pad.find("LFE / ReaSurroundPan"), std::string::npos);

    // The aux is as wide as the bus and takes all six of Pad's channels.
    const std::string aux = track_block(r.project, "Surround Aux");
    EXPECT_NE(aux.find("    NCHAN 6\n"), std::string::npos) << aux;
    EXPECT_NE(aux.find("    AUXRECV 0 0 1 0 0 0 0 3072 0 -1:U 4177951 -1 ''\n"), std::string::npos)
        << aux;

    for (const char* line :
         {"  1 track output(s) routed into the aux that takes their bus\n",
          "  1 aux(es) taking a surround bus written as wide as that bus, and\n",
          "  1 mono track(s) panned into a surround bus arrive with\n",
          "  3 surround panner automation envelope(s) written on ReaSurroundPan\n      (13 points)"})
        EXPECT_NE(r.console.find(line), std::string::npos) << line << r.console;
    EXPECT_EQ(r.console.find("WARNING"), std::string::npos) << r.console;
    EXPECT_EQ(r.console.find("should not happen"), std::string::npos) << r.console;
}

}  // namespace
