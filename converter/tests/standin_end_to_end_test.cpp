// A built session whose inserts are Avid's stock processors, converted end to end: each arrives
// in its slot as REAPER's own processors in chain order, the gate keyed from another track
// listens on channels 3/4, the Trims carry their gain and polarity, the VST2's lane becomes an
// envelope on the parameter it names, and the report and summary count what the project holds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/end_to_end.h"
#include "support/fx_block_reader.h"
#include "support/mix_sessions.h"
#include "support/project_checker.h"
#include "support/project_text.h"
#include "support/standin_session.h"
#include "support/test_paths.h"

using namespace testsupport;

namespace {

Converted convert(const TempDir& dir, bool no_stand_ins = false) {
    ConvertOptions o = end_to_end_options(dir, write_standin_session(dir), "Standins");
    o.vstini_path = write_plugin_caches(dir);
    o.no_stand_ins = no_stand_ins;
    return run_conversion(o);
}

std::string line_value(const std::string& block, const std::string& head) {
    const size_t at = block.find("    " + head + " ");
    if (at == std::string::npos) return std::string();
    return block.substr(at + 5 + head.size(), block.find('\n', at) - at - 5 - head.size());
}

// Each entry's custom name (a JS entry's second token, a VST entry's fourth).
std::vector<std::string> entry_names(const std::vector<FxEntry>& fx) {
    std::vector<std::string> names;
    for (const FxEntry& e : fx) {
        const size_t at = e.kind == "JS" ? 1 : 3;
        names.push_back(e.open.size() > at ? e.open[at] : "");
    }
    return names;
}

const char* const kStandin = "stand-in: REAPER's own plug-ins with the same settings";
const char* const kTrim = "gain carried as REAPER's Volume Adjustment (JS), in the same slot";

TEST(StandinEndToEnd, StockProcessorsArriveAsReapersOwn) {
    TempDir dir;
    const Converted r = convert(dir);
    ASSERT_EQ(r.rc, 0) << r.console;
    expect_sound_project(r.project);
    EXPECT_EQ(track_names(r.project), standin_session_tracks());

    // Vox: every insert in its slot, in chain order; the Channel Strip as its row of three.
    const std::string vox = track_block(r.project, "Vox");
    const std::vector<FxEntry> fx = read_fx_entries(vox);
    ASSERT_EQ(entry_names(fx),
              (std::vector<std::string>{"EQ3 7-Band (ReaEQ)", "Dyn3 Compressor/Limiter (ReaComp)",
                                        "", "Channel Strip EQ (ReaEQ)",
                                        "Channel Strip Filters (ReaEQ)",
                                        "Channel Strip Comp/Lim (ReaComp)",
                                        "Trim (Volume Adjustment)"}))
        << vox;
    EXPECT_EQ(fx[2].open[0], "VST: Plug (Acme)");
    for (const FxEntry& e : fx) EXPECT_FALSE(e.bypassed) << e.open[0];

    // EQ3: the 12 dB/oct high-pass at 80 Hz, the +3 dB shelf at 100 Hz and the -4 dB bell at
    // 2 kHz switched on, every section that was out written switched off.
    bool ok = false;
    std::vector<std::pair<uint32_t, double>> on;
    size_t off = 0;
    for (const ReaEqBandView& b : reaeq_bands(fx[0].state, &ok)) {
        if (b.enabled) on.emplace_back(b.type, b.freq); else ++off;
    }
    ASSERT_TRUE(ok);
    ASSERT_GE(on.size(), 3u);
    EXPECT_EQ(on.front(), (std::pair<uint32_t, double>{4, 80}));
    EXPECT_EQ(on[1], (std::pair<uint32_t, double>{0, 100}));
    EXPECT_EQ(on.back(), (std::pair<uint32_t, double>{8, 2000}));
    EXPECT_EQ(off, 5u);  // LMF, HMF, HF and the low-pass's two notch bands

    // The compressor: -20 dB threshold, 4:1, +2 dB make-up in ReaComp's own gain.
    const std::vector<float> comp = reacomp_words(fx[1].state);
    ASSERT_EQ(comp.size(), 21u);
    EXPECT_NEAR(comp[0], std::pow(10.0, (-20 + 0.337) / 20), 1e-6);
    EXPECT_NEAR(comp[1], 3.0 / 99, 1e-6);
    EXPECT_NEAR(comp[11], std::pow(10.0, 2.0 / 20), 1e-5);

    // The VST2's lane is an envelope on parameter 3, the number the lane itself stores; the
    // stand-ins' lanes are not carried, so the project holds no other envelope.
    const size_t env = vox.find("      <PARMENV 3:3 0 1 0.5 \"Cutoff / VST: Plug (Acme)\"\n");
    ASSERT_NE(env, std::string::npos) << vox;
    EXPECT_GT(env, vox.find("Plug.dll"));
    EXPECT_LT(env, vox.find("Channel Strip EQ (ReaEQ)"));
    EXPECT_NE(vox.find("        PT 0 0.250000000 0\n        PT 0.5000000000 0.750000000 0\n"
                       "        PT 0.7500000000 0.500000000 0\n      >\n",
                       env),
              std::string::npos)
        << vox;
    EXPECT_EQ(r.project.find("<PARMENV"), r.project.rfind("<PARMENV"));

    // The Trim: its gain in the volume slot, its polarity as the track's.
    EXPECT_EQ(fx[6].preset, "Avid Trim +3.00 dB");
    EXPECT_EQ(line_value(vox, "IPHASE"), "1");

    // Snare's gate hears Kick (track 1) on channels 3/4: four channels, the receive into
    // channels 3/4, the gate's key pins on 3 and 4 and its key word on.
    const std::string snare = track_block(r.project, "Snare");
    EXPECT_EQ(line_value(snare, "NCHAN"), "4");
    EXPECT_NE(snare.find("    AUXRECV 1 1 1 0 0 0 0 0 2 -1:U 4177951 -1 ''\n"), std::string::npos)
        << snare;
    const std::vector<FxEntry> gate = read_fx_entries(snare);
    ASSERT_EQ(entry_names(gate), std::vector<std::string>{"Dyn3 Expander/Gate (ReaGate)"});
    EXPECT_EQ(u32_at(gate[0].header, 8), 4u);  // input pins
    for (uint32_t pin = 0; pin < 4; ++pin)
        EXPECT_EQ(u32_at(gate[0].header, 12 + 8 * pin), 1u << pin) << pin;
    const std::vector<float> words = reacomp_words(gate[0].state);
    ASSERT_EQ(words.size(), 21u);
    EXPECT_NE(words[7], 0.0f);

    // Gtr: a Trim that inverts only its left channel: the track stays upright and REAPER's
    // polarity processor flips the left side, first in the chain, before the Trim's slot.
    const std::string gtr = track_block(r.project, "Gtr");
    EXPECT_EQ(line_value(gtr, "IPHASE"), "0");
    const std::vector<FxEntry> gfx = read_fx_entries(gtr);
    ASSERT_EQ(entry_names(gfx),
              (std::vector<std::string>{"Trim polarity, left channel (Channel Polarity Control)",
                                        "Trim (Volume Adjustment)"}));
    EXPECT_EQ(gfx[0].sliders.substr(0, 2), "1 ");

    // One row per insert with its reason; the VST2's row counts its envelope's points.
    struct Row {
        const char* track;
        uint32_t slot;
        std::string reason;
        uint32_t points;
    };
    const std::vector<Row> expected = {
        {"Vox", 1, kStandin, 0}, {"Vox", 2, kStandin, 0}, {"Vox", 3, "", 2},
        {"Vox", 4, kStandin, 0}, {"Vox", 5, kTrim, 0},
        {"Snare", 1, std::string(kStandin) + ", keyed from the key input", 0},
        {"Gtr", 1, kTrim, 0}};
    ASSERT_EQ(r.rows.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.rows[i].track, expected[i].track);
        EXPECT_EQ(r.rows[i].slot, expected[i].slot);
        EXPECT_EQ(r.rows[i].result, 0u);
        EXPECT_EQ(r.rows[i].reason, expected[i].reason);
        EXPECT_EQ(r.rows[i].automation_points, expected[i].points);
    }

    for (const char* line :
         {"  4 Avid plug-in(s) arrive as REAPER's own equivalents, in the same\n"
          "      slot with the same settings (Channel Strip 1, Dyn3 Compressor/Limiter 1, "
          "Dyn3 Expander/Gate 1, EQ3 7-Band 1).",
          "  3 automation lane(s) NOT carried on Avid plug-ins written as REAPER's\n",
          "Dyn3 Compressor/Limiter (1), EQ3 7-Band (1), Trim (1)\n",
          "  2 plug-in parameter automation points\n",
          "  1 sidechain key inputs wired to channels 3/4\n", "  2 Avid Trim instance(s).",
          "      2 of them sit in their slot as REAPER's Volume Adjustment with\n",
          "  1 track(s) have Avid Trim polarity on ONE channel only",
          "  7 plug-in instances found, 7 written with their settings\n"})
        EXPECT_NE(r.console.find(line), std::string::npos) << line << r.console;
    EXPECT_EQ(r.console.find("should not happen"), std::string::npos) << r.console;
    for (const char* line : {"4 Avid plug-in(s) written as REAPER's own equivalents",
                             "  7 instance(s): 7 arrived with Pro Tools settings, 0 inserted at\n",
                             "\n  1   Vox                                    1     0   5\n",
                             "\n  3   Snare                                  1     0   1\n"})
        EXPECT_NE(r.report.find(line), std::string::npos) << line << r.report;
}

TEST(StandinEndToEnd, WithoutStandInsTheStockProcessorsKeepNamedSlots) {
    TempDir dir;
    const Converted r = convert(dir, true);
    ASSERT_EQ(r.rc, 0) << r.console;
    const auto problems = check_project(r.project);
    EXPECT_TRUE(problems.empty()) << join_problems(problems);
    // Every Avid insert is a named, switched-off AAX-only slot; the VST2 is unchanged and a
    // Trim's polarity stays the track's.
    ASSERT_EQ(r.rows.size(), 7u);
    for (const FxSlotText& row : r.rows) {
        SCOPED_TRACE(row.plugin);
        EXPECT_EQ(row.result, row.plugin == "Plug" ? 0u : 2u);
    }
    const std::vector<FxEntry> vox = read_fx_entries(track_block(r.project, "Vox"));
    ASSERT_EQ(vox.size(), 5u);
    for (size_t i = 0; i < vox.size(); ++i)
        EXPECT_EQ(vox[i].bypassed, i != 2) << i;
    EXPECT_EQ(line_value(track_block(r.project, "Vox"), "IPHASE"), "1");
    EXPECT_EQ(r.project.find("StereoPhaseInvert"), std::string::npos);
    EXPECT_EQ(r.project.find("ReaEQ"), std::string::npos);
    EXPECT_EQ(r.console.find("arrive as REAPER's own equivalents"), std::string::npos);
}

}  // namespace
