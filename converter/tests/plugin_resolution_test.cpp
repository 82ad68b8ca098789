// The resolution passes: which REAPER build stands for each plug-in key of the session, the
// catalogue rows they leave for the chain writer, and their console lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/run.h"
#include "plugins/catalog.h"
#include "plugins/plugin_resolution.h"
#include "plugins/state_kinds.h"
#include "support/console_capture.h"
#include "support/plugin_entries.h"

namespace {

using testsupport::clap;
using testsupport::vst2;
using testsupport::vst3;

// "VST", the four-character code, then nine filler bytes (a VST3 compatibility id).
std::string compat_bytes(const char* four) { return std::string("VST") + four + "123456789"; }

// Builds the smallest record the passes need, a key and a state kind. The default kind suits the
// FabFilter tests; others must pass their own, since the kind can decide which build is allowed.
PluginRecord insert(const std::string& code, uint32_t kind = kStateFabFilter) {
    PluginRecord r;
    r.code = code;
    r.state_kind = kind;
    return r;
}

// First character in the top byte, the order in which a VST2 id is compared with the last four
// characters of a key.
uint32_t big_endian(const char* four) {
    return (uint32_t(uint8_t(four[0])) << 24) | (uint32_t(uint8_t(four[1])) << 16) |
           (uint32_t(uint8_t(four[2])) << 8) | uint8_t(four[3]);
}

// One resolution line: the key, the REAPER display name padded to 46 and the rule.
std::string line(const char* key, const char* fx_name, const std::string& rule) {
    // The name is left-aligned and filled with spaces: "VST3: Pro-Q 3 (FabFilter)" has 25
    // characters and gets 21 spaces before the closing gap. A longer name is not cut at 46, and
    // snprintf stops the whole line at the buffer size.
    char text[512];
    std::snprintf(text, sizeof text, "    %s -> %-46s [%s]\n", key, fx_name, rule.c_str());
    return text;
}

// Tests set up run, then call resolve and look at both the console text and what was left in
// run.plugins. An empty text is a result too: it means that no build was newly named.
class Resolution : public ::testing::Test {
protected:
    ::Run run;
    void SetUp() override {
        run = ::Run{};
        // Builds the catalogue before any lookup. It takes no run, so several tests replace run
        // halfway and go on without calling it again.
        init_plugin_catalog();
    }
    void TearDown() override { run = ::Run{}; }
    std::vector<ReaperPluginEntry>& list() { return run.plugins.reaper_plugin_list; }

    // Runs the two passes in their required order: the CLAP pass works on the choices
    // resolve_plugins has just made. The capture is created first so that it collects the lines of
    // both, in the order printed. Data and length are only needed when a test gives its records a
    // real state to read.
    std::string resolve(std::vector<PluginRecord>& records, const uint8_t* data = nullptr,
                        uint64_t length = 0) {
        testsupport::ConsoleCapture console;
        resolve_plugins(run, records);
        apply_prefer_clap(run, records, data, length);
        return console.text();
    }
};

// Follows one match from the list to the row the chain writer reads. The setting is left at its
// default, and the expected rule text shows that this default prefers VST3.
TEST_F(Resolution, CodeMatchMakesALearnedRowAndItsCatalogueRecord) {
    list() = {vst3("Pro-Q_3.vst3", "Pro-Q 3 (FabFilter)", compat_bytes("abcd"))};
    std::vector<PluginRecord> records = {insert("FabFabcd")};
    records[0].name_id = 5;  // the id-name table names it: four input pins
    EXPECT_EQ(resolve(records),
              line("FabFabcd", "VST3: Pro-Q 3 (FabFilter)", "VST3 compat id (--prefer-vst3)"));
    ASSERT_EQ(run.plugins.learned_rows.size(), 1u);
    // The installed file is listed as "Pro-Q_3.vst3"; the learned row carries the name with its
    // space put back.
    EXPECT_EQ(run.plugins.learned_rows[0].file_name, "Pro-Q 3.vst3");
    const CatalogRecord* row = find_catalog_record(run, "FabFabcd");
    // Stops the test here on a miss, as the following lines read through the pointer.
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->fx_name, "VST3: Pro-Q 3 (FabFilter)");
    EXPECT_STREQ(row->display_name, "Pro-Q 3");
    EXPECT_EQ(row->pins_in, 4);
    EXPECT_EQ(row->pins_out, 2);
    EXPECT_EQ(row->tail_word, 0xFFFFu);
    EXPECT_STREQ(row->preset_text, "Default Setting");
}

// One key gets one build for the whole session, so a single insert whose state does not fit the
// VST2 build holds back all inserts of that key.
TEST_F(Resolution, PreferVst2KeepsFabFilterOnVst3WhenAStateDoesNotFit) {
    run.settings.prefer_vst3 = false;
    list() = {vst3("Pro-Q 3.vst3", "Pro-Q 3 (FabFilter)", compat_bytes("abcd")),
              vst2("Pro-Q 3.dll", "Pro-Q 3 (FabFilter)", big_endian("abcd"))};
    // Both inserts hold a FabFilter block: the VST2 build takes them.
    std::vector<PluginRecord> fits = {insert("FabFabcd"), insert("FabFabcd")};
    EXPECT_EQ(resolve(fits), line("FabFabcd", "VST: Pro-Q 3 (FabFilter)", "VST2 id"));
    EXPECT_TRUE(run.plugins.kept_on_vst3.empty());

    run = ::Run{};
    run.settings.prefer_vst3 = false;
    list() = {vst3("Pro-Q 3.vst3", "Pro-Q 3 (FabFilter)", compat_bytes("abcd")),
              vst2("Pro-Q 3.dll", "Pro-Q 3 (FabFilter)", big_endian("abcd"))};
    // Same key twice, but the second state is of another kind. The first insert alone would have
    // moved to VST2, as the run above shows.
    std::vector<PluginRecord> mixed = {insert("FabFabcd"), insert("FabFabcd", kStateJuceXml)};
    EXPECT_EQ(resolve(mixed),
              line("FabFabcd", "VST3: Pro-Q 3 (FabFilter)",
                   "kept on VST3: its VST2 build cannot take these settings"));
    ASSERT_EQ(run.plugins.kept_on_vst3.count("FabFabcd"), 1u);
    // The report name puts the maker first: "Pro-Q 3 (FabFilter)" becomes "FabFilter Pro-Q 3".
    EXPECT_EQ(run.plugins.kept_on_vst3["FabFabcd"].first, "FabFilter Pro-Q 3");
    // Counts both inserts of the key, not only the one whose state does not fit.
    EXPECT_EQ(run.plugins.kept_on_vst3["FabFabcd"].second, 2);
    EXPECT_FALSE(run.settings.prefer_vst3);  // switched on for that key only
}

// Both entries share one shell file, so the file name cannot tell them apart. The last four
// characters of the twelve-character key do: CL2s selects the second entry although the other
// comes first.
TEST_F(Resolution, WavesShellPresetBySubComponent) {
    list() = {vst3("WaveShell1-VST3 14.0.vst3", "SSL E-Channel Stereo (Waves)",
                   compat_bytes("SSLe")),
              vst3("WaveShell1-VST3 14.0.vst3", "CLA-2A Stereo (Waves)", compat_bytes("CL2s"))};
    std::vector<PluginRecord> found = {insert("WaveWSHLCL2s", kStateWavesTree)};
    EXPECT_EQ(resolve(found),
              line("WaveWSHLCL2s", "VST3: CLA-2A Stereo (Waves)", "Waves PluginSubComp"));
    run = ::Run{};
    list() = {vst3("WaveShell1-VST3 14.0.vst3", "SSL E-Channel Stereo (Waves)",
                   compat_bytes("SSLe"))};
    // With no entry for ZZZZ the key stays unresolved. Taking some other plug-in from the same
    // shell would load the wrong effect.
    std::vector<PluginRecord> missing = {insert("WaveWSHLZZZZ", kStateWavesTree)};
    EXPECT_EQ(resolve(missing), "");
    EXPECT_TRUE(run.plugins.learned_rows.empty());
}

// The ids 1 and 2 and the filler class id cannot match "abcd", so only the stored name is left to
// decide. The name is compared without its maker, which is why two makers of a "Plug" give no
// answer.
TEST_F(Resolution, StoredNameRule) {
    struct Case {
        const char* what;
        std::vector<ReaperPluginEntry> entries;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"two vendors: ambiguous",
         {vst2("a.dll", "Plug (A)", 1), vst2("b.dll", "Plug (B)", 2)},
         ""},
        {"one vendor: the VST3 build wins",
         {vst2("a.dll", "Plug (A)", 1), vst3("a.vst3", "Plug (A)", std::string(16, 'q'))},
         line("Xyzwabcd", "VST3: Plug (A)", "the name Pro Tools stores")},
        {"a CLAP build gives way to a VST",
         {clap("a.clap", "Plug (A)", "com.a.plug"), vst2("a.dll", "Plug (A)", 1)},
         line("Xyzwabcd", "VST: Plug (A)", "the name Pro Tools stores")},
    };
    // Starts each case from an empty run, since a row learned for Xyzwabcd in one case would
    // already answer the next.
    for (const Case& c : cases) {
        run = ::Run{};
        init_plugin_catalog();
        list() = c.entries;
        run.plugins.plugin_id_names["Xyzwabcd"] = "Plug";
        std::vector<PluginRecord> records = {insert("Xyzwabcd")};
        EXPECT_EQ(resolve(records), c.line) << c.what;
    }
    // Avid's makers never take a stored name.
    run = ::Run{};
    list() = {vst2("a.dll", "Plug (A)", 1)};
    run.plugins.plugin_id_names["Digiabcd"] = "Plug";
    std::vector<PluginRecord> avid = {insert("Digiabcd")};
    EXPECT_EQ(resolve(avid), "");
}

// Three lists for the same two inserts: Kontakt 7 present, only Kontakt 8 present, and a VST2
// build with VST2 preferred. The records are reused, so each part differs only in the list and the
// setting.
TEST_F(Resolution, KontaktRule) {
    const std::string k7_class = "5653544E694B376B6F6E74616B742037";
    ReaperPluginEntry k7 = vst3("Kontakt 7.vst3", "Kontakt 7 (Native Instruments) (64 out)", "");
    // Set directly as hex text, because this entry needs one particular class id rather than
    // filler bytes.
    k7.class_id = k7_class;
    ReaperPluginEntry k8 = vst3("Kontakt 8.vst3", "Kontakt 8 (Native Instruments) (16 out)",
                                std::string(16, 'k'));
    ReaperPluginEntry k6 = vst2("Kontakt.dll", "Kontakt (Native Instruments)", 0x4E692444u);
    std::vector<PluginRecord> records = {insert("NiInNi$D", kStateHsin), insert("NiInNi$D", kStateHsin)};

    // Kontakt 8 is listed first on purpose: Kontakt 7 must win by rule and not by position.
    list() = {k8, k7};
    EXPECT_EQ(resolve(records),
              line("NiInNi$D", "VST3: Kontakt 7 (Native Instruments) (64 out)",
                   "Kontakt 7 takes Kontakt 6's settings, measured"));
    // Counts inserts, not keys: two records share the one key, which prints a single line.
    EXPECT_EQ(run.plugins.kontakt_instances, 2);
    EXPECT_FALSE(run.plugins.kontakt_predicted);
    // The output pins follow the "(64 out)" in the name of the chosen build; the Kontakt 8 run
    // below gets 16 in the same way.
    EXPECT_EQ(find_catalog_record(run, "NiInNi$D")->pins_out, 64);

    run = ::Run{};
    list() = {k8};
    EXPECT_EQ(resolve(records),
              line("NiInNi$D", "VST3: Kontakt 8 (Native Instruments) (16 out)",
                   "predicted: written the way Kontakt 7 takes them"));
    // The flag and the build name are set together, so a later message can say which build the
    // prediction concerns.
    EXPECT_TRUE(run.plugins.kontakt_predicted);
    EXPECT_EQ(run.plugins.kontakt_build_name, "Kontakt 8 (Native Instruments) (16 out)");
    const CatalogRecord* row = find_catalog_record(run, "NiInNi$D");
    EXPECT_EQ(row->pins_out, 16);
    EXPECT_EQ(row->tail_word, 0xFFFFu);
    EXPECT_STREQ(row->display_name, "Kontakt");
    EXPECT_STREQ(row->file_name, "Kontakt 8.vst3");

    // --prefer-vst2 with a VST2 Kontakt installed: the --prefer-vst2 rule decides (the
    // catalogue's own row is VST2 already, so no VST3 build is named and nothing moves).
    run = ::Run{};
    run.settings.prefer_vst3 = false;
    list() = {k7, k6};
    EXPECT_EQ(resolve(records), "");
    // Zero although the list holds Kontakt 7, which shows that the Kontakt rule did not run for
    // these inserts.
    EXPECT_EQ(run.plugins.kontakt_instances, 0);
    EXPECT_STREQ(find_catalog_record(run, "NiInNi$D")->fx_name, "VSTi: Kontakt (Native Instruments)");
}

// Preferring CLAP is a wish: the VST choice stands unless the state can be carried over. The first
// part has a CLAP partner but an unsuitable state, the second has no clear partner.
TEST_F(Resolution, PreferClapMovesOnlyWhatItCanCarry) {
    run.settings.prefer_clap = true;
    // An index-text state: the CLAP build takes none of these, so the plug-in stays.
    const std::string text = "{\n\tindex = 3\n}";
    std::vector<uint8_t> bytes(text.begin(), text.end());
    PluginRecord r = insert("Xyzwabcd", kStateIndexText);
    // The state is a window into the data given to resolve. Here it covers the whole buffer of 14
    // bytes, so offset is 0 and size and end are both 14.
    r.state_offset = 0;
    r.state_size = static_cast<uint32_t>(bytes.size());
    r.state_end = bytes.size();
    std::vector<PluginRecord> records = {r};
    list() = {vst2("Plug.dll", "Plug (A)", 0x58595A57u), clap("Plug.clap", "Plug (A)", "com.a.plug")};
    run.plugins.plugin_id_names["Xyzwabcd"] = "Plug";
    // The choice of the first pass is printed before the CLAP pass reports that it was kept.
    EXPECT_EQ(resolve(records, bytes.data(), bytes.size()),
              line("Xyzwabcd", "VST: Plug (A)", "the name Pro Tools stores") +
              "    Xyzwabcd stays on VST: Plug (A): its settings cannot be carried to the CLAP build yet\n");
    EXPECT_EQ(run.plugins.clap_stayed_count, 1);
    EXPECT_EQ(run.plugins.clap_stayed_names, std::vector<std::string>{"Plug"});
    // No row was replaced, so the VST row from the first pass remains the one in use.
    EXPECT_TRUE(run.plugins.resolved_rows.empty());

    // Two CLAP entries of one file stem and no name match: no line at all.
    run = ::Run{};
    run.settings.prefer_clap = true;
    list() = {vst2("Plug.dll", "Plug (A)", 0x58595A57u), clap("Plug.clap", "Other (A)", "com.a.1"),
              clap("Plug.clap", "Third (A)", "com.a.2")};
    run.plugins.plugin_id_names["Xyzwabcd"] = "Plug";
    EXPECT_EQ(resolve(records, bytes.data(), bytes.size()),
              line("Xyzwabcd", "VST: Plug (A)", "the name Pro Tools stores"));
    // Staying is counted only when one CLAP build was identified and then refused. Two candidates
    // with the stem "Plug" and other names identify none.
    EXPECT_EQ(run.plugins.clap_stayed_count, 0);
}

// The catalogue's own row already names this VST2 build, so there is nothing to learn and nothing
// to announce.
TEST_F(Resolution, CatalogueRowsThatNameABuildPrintNothing) {
    list() = {vst2("Kontakt.dll", "Kontakt (Native Instruments)", 0x4E692444u)};
    std::vector<PluginRecord> records = {insert("NiInNi$D", kStateHsin)};
    EXPECT_EQ(resolve(records), "");
    EXPECT_TRUE(run.plugins.learned_rows.empty());
}

// An empty list gives no build to name, and the passes must accept it without leaving a
// half-filled row.
TEST_F(Resolution, NothingHappensWithoutACache) {
    std::vector<PluginRecord> records = {insert("FabFabcd")};
    EXPECT_EQ(resolve(records), "");
    EXPECT_TRUE(run.plugins.catalog_learned_rows.empty());
}

}  // namespace
