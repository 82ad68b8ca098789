// A built session whose clips carry Clip Effects, converted end to end: each clip's take FX
// on its own item (the EQ and compressor, the input trim, none for a clip whose only change is
// its polarity), the strict checker, and the summary and report counting the clips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/clip_effects_session.h"
#include "support/end_to_end.h"
#include "support/fx_block_reader.h"
#include "support/project_text.h"
#include "support/test_paths.h"

using namespace testsupport;

namespace {

Converted convert(const TempDir& dir) {
    return run_conversion(end_to_end_options(dir, write_clip_effects_session(dir), "ClipEffects"));
}

// The item block of the clip named `clip`.
std::string item_block(const std::string& project, const std::string& clip) {
    const size_t name = project.find("      NAME \"" + clip + "\"\n");
    if (name == std::string::npos) return std::string();
    const size_t at = project.rfind("    <ITEM\n", name);
    return project.substr(at, project.find("\n    >\n", name) + 7 - at);
}

// The take FX block of an item: from "<TAKEFX" to its closing line.
std::string take_fx(const std::string& item) {
    const size_t at = item.find("      <TAKEFX\n");
    if (at == std::string::npos) return std::string();
    return item.substr(at, item.find("\n      >\n", at) + 9 - at);
}

const char kTakeFxHeader[] = "      <TAKEFX\n        SHOW 0\n        LASTSEL 0\n        DOCKED 0\n";

TEST(ClipEffectsEndToEnd, TakeFxOnTheClipsThatCarryThem) {
    TempDir dir;
    const Converted r = convert(dir);
    ASSERT_EQ(r.rc, 0) << r.console;
    expect_sound_project(r.project);
    EXPECT_EQ(track_names(r.project), clip_effects_session_tracks());
    EXPECT_EQ(count_of(r.project, "<TAKEFX"), 2u) << r.project;

    // The changed EQ and compressor of "Vox Verse", in Clip Effects' order, after the source
    // and ending the item; the 64-byte header first, nothing between it and the first entry.
    struct Expect {
        const char* clip;
        std::vector<std::vector<std::string>> entries;  // per FX: kind, display name, preset
        bool inverted;
    } expected[] = {
        {"Vox", {}, false},
        {"Vox Verse",
         {{"VST", "Clip Effects EQ (ReaEQ)", "Clip Effects EQ"},
          {"VST", "Clip Effects Comp/Lim (ReaComp)", "Clip Effects Comp/Lim 2:1"}},
         false},
        {"Vox Flip", {}, true},
        {"Gtr Trim",
         {{"JS", "Clip Effects input trim (Volume Adjustment)", "Clip Effects input trim +18.0 dB"}},
         false},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.clip);
        const std::string item = item_block(r.project, e.clip);
        ASSERT_FALSE(item.empty()) << r.project;
        EXPECT_EQ(item.find("      VOLPAN ") != std::string::npos, e.inverted) << item;
        if (e.inverted) {
            EXPECT_NE(item.find("      VOLPAN 1.000000000 0 -1 -1\n"), std::string::npos);
        }
        const std::string fx = take_fx(item);
        if (e.entries.empty()) {
            EXPECT_TRUE(fx.empty()) << item;
            continue;
        }
        ASSERT_FALSE(fx.empty()) << item;
        EXPECT_EQ(fx.rfind(kTakeFxHeader, 0), 0u);
        EXPECT_EQ(fx.substr(sizeof kTakeFxHeader - 1, 20), "        BYPASS 0 0 0");
        EXPECT_NE(item.find("      >\n" + fx + "    >\n"), std::string::npos) << item;
        const std::vector<FxEntry> entries = read_fx_entries(fx);
        ASSERT_EQ(entries.size(), e.entries.size()) << fx;
        for (size_t k = 0; k < entries.size(); ++k) {
            EXPECT_EQ(entries[k].kind, e.entries[k][0]);
            const size_t display = entries[k].kind == "JS" ? 1 : 3;  // the display name's token
            ASSERT_GT(entries[k].open.size(), display);
            EXPECT_EQ(entries[k].open[display], e.entries[k][1]);
            EXPECT_EQ(entries[k].preset, e.entries[k][2]);
            EXPECT_FALSE(entries[k].bypassed);
        }
    }

    for (const char* line :
         {"  2 tracks, 4 clips, 0 MIDI notes\n",
          "  2 clip(s) carry Pro Tools Clip Effects, written as take FX on the item\n"
          "      with REAPER's own plug-ins (EQ on 1, compressor on 1, input trim on 1).\n",
          "  1 clip(s) had Clip Effects POLARITY switched on: carried as REAPER take\n"})
        EXPECT_NE(r.console.find(line), std::string::npos) << line << r.console;
    for (const char* line : {"2 tracks (2 audio/aux, 0 instrument), 4 clips, 0 MIDI notes\n"
                             "Clip Effects on 2 clip(s) written as take FX with REAPER's own\n"
                             "plug-ins (EQ and filters exact; dynamics close, not identical)\n",
                             "\n  1   Vox                                    3     0   0\n",
                             "\n  2   Gtr                                    1     0   0\n"})
        EXPECT_NE(r.report.find(line), std::string::npos) << line << r.report;
}

}  // namespace
