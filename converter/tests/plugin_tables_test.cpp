/*
 * Checks the text tables that stand beside the program and the conversion of positions to seconds.
 * Each table test writes small files into a temporary directory, loads them through a path in that
 * directory and compares the rows in run.plugins. Bad lines sit between good ones, so a loader
 * must skip a line without losing those after it. Loading fills the parameter names per variant,
 * and a separate rebuild then reduces them to what the variants agree on.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "model/run.h"
#include "plugins/catalog.h"
#include "plugins/plugin_tables.h"
#include "plugins/plugin_time.h"
#include "support/console_capture.h"
#include "support/test_paths.h"

namespace {

// The directory belongs to the fixture, so files written in one test are not seen by the next.
class PluginTables : public ::testing::Test {
protected:
    ::Run run;
    void SetUp() override { run = ::Run{}; }
    void TearDown() override { run = ::Run{}; }
    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before a loader opens it. Binary mode keeps the \r\n endings exactly as the
        // test wrote them.
        std::ofstream(dir_.file(name), std::ios::binary) << text;
    }
    // No such file is created; the path only tells the loaders which directory to look in.
    std::string program() const { return dir_.file("sesquin"); }
    testsupport::TempDir dir_;
};

// Four of the lines are kept. "Short12" has only seven characters, "Blank123" has a blank ident
// and "Three123" has no fourth field. The optional fields that follow are input pins, output pins,
// tail word and preset text.
TEST_F(PluginTables, LearnedLines) {
    write("sesquin-plugins.txt",
          "# learned plug-ins\n"
          "  Abcd1234extra | VST3: Plug (Maker) | Plug.vst3 | 123{ABC}  \r\n"
          "FabFXYZW | VST3: Q (FabFilter) | Q.vst3 | 1{2} | 2 | 2 | 0\n"
          "FabFPRST | VST3: R (FabFilter) | R.vst3 | 3{4} | 4 | 6 | 65535 | My Preset | extra\n"
          "Short12 | VST: S | S.dll | 5\n"
          "Blank123 | VST: B | B.dll |   \n"
          "Three123 | VST: T | T.dll\n"
          "Empty123 | | E.dll | 77 | x | | 9\n"
          "\n");
    ASSERT_EQ(load_learned_plugins(run, program()), 4);
    ASSERT_EQ(run.plugins.learned_rows.size(), 4u);
    ASSERT_EQ(run.plugins.catalog_learned_rows.size(), 4u);

    const LearnedPluginRow& a = run.plugins.learned_rows[0];
    // The code is cut to eight characters, so "extra" does not become part of the key.
    EXPECT_EQ(a.code, "Abcd1234");
    EXPECT_EQ(a.display_name, "VST3: Plug (Maker)");
    EXPECT_EQ(a.fx_name, "VST3: Plug (Maker)");
    EXPECT_EQ(a.file_name, "Plug.vst3");
    EXPECT_EQ(a.ident, "123{ABC}");
    EXPECT_EQ(a.preset_text, "");
    const CatalogRecord& ra = run.plugins.catalog_learned_rows[0];
    EXPECT_STREQ(ra.key, "Abcd1234");
    EXPECT_STREQ(ra.fx_name, "VST3: Plug (Maker)");
    EXPECT_EQ(ra.pins_in, 2);
    EXPECT_EQ(ra.pins_out, 2);
    EXPECT_EQ(ra.tail_word, 0u);
    // Null in the catalogue record, though the learned row holds an empty string: a reader can
    // tell that no preset text was given.
    EXPECT_EQ(ra.preset_text, nullptr);

    EXPECT_STREQ(run.plugins.catalog_learned_rows[1].preset_text, "Default Setting");  // FabF, 7 fields
    const CatalogRecord& rc = run.plugins.catalog_learned_rows[2];
    // A text in the eighth field wins over the FabF default, and the ninth field is ignored.
    EXPECT_STREQ(rc.preset_text, "My Preset");
    EXPECT_EQ(rc.pins_in, 4);
    EXPECT_EQ(rc.pins_out, 6);
    EXPECT_EQ(rc.tail_word, 65535u);

    // An empty second field: the code names it, and the row names no build.
    EXPECT_EQ(run.plugins.learned_rows[3].display_name, "Empty123");
    const CatalogRecord& rd = run.plugins.catalog_learned_rows[3];
    EXPECT_EQ(rd.fx_name, nullptr);
    EXPECT_EQ(rd.pins_in, 0);   // "x" reads as 0
    EXPECT_EQ(rd.pins_out, 2);  // empty: the default
    EXPECT_EQ(rd.tail_word, 9u);

    // The catalogue finds the learned row by its code.
    const CatalogRecord* found = find_catalog_record(run, "Abcd1234");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->display_name, "VST3: Plug (Maker)");
}

// Catalogue records hold plain pointers into the texts of the learned rows. Adding rows must not
// move the existing ones, or these pointers would dangle.
TEST_F(PluginTables, LearnedRowTextsStayPutWhileRowsAreAdded) {
    write("sesquin-plugins.txt", "Abcd1234 | VST3: A | A.vst3 | 1{2}\n");
    ASSERT_EQ(load_learned_plugins(run, program()), 1);
    const char* before = run.plugins.catalog_learned_rows[0].display_name;
    for (int i = 0; i < 200; ++i) run.plugins.learned_rows.push_back({"Zzzz0000", "n", "n", "f", "i", ""});
    // Compares the two addresses, not the texts; the next line checks the text.
    EXPECT_EQ(run.plugins.catalog_learned_rows[0].display_name, before);
    EXPECT_STREQ(before, "VST3: A");
}

TEST_F(PluginTables, MissingLearnedFile) { EXPECT_EQ(load_learned_plugins(run, program()), 0); }

// Three rows count: 0012, 4 and 0. The heading fails because "number" is not made of digits, and
// the others have seven digits, a letter, an empty number or no name. Leading zeros are dropped,
// so 0012 is stored as 12.
TEST_F(PluginTables, ParameterTableRows) {
    write("p.tsv",
          "plugin\tvariant\tnumber\tname\n"
          "VST: X\tA\t0012\tGain\r\n"
          "VST: X\tA\t1234567\tTooLong\n"
          "VST: X\tA\t12a\tNotDigits\n"
          "VST: X\tA\t\tEmpty\n"
          "VST: X\tA\t3\n"
          "VST: X\tA\t4\tMix\textra column\n"
          "VST: Y\tB\t0\tDrive\n");
    EXPECT_EQ(load_param_table(run, dir_.file("p.tsv")), 3);
    EXPECT_EQ(run.plugins.param_names.at("VST: X"), (std::map<int, std::string>{{12, "Gain"}, {4, "Mix"}}));
    EXPECT_EQ(run.plugins.param_names_by_variant.at("VST: Y").at("B").at(0), "Drive");
    EXPECT_EQ(load_param_table(run, dir_.file("missing.tsv")), 0);
}

// Number 0 is Gain in both variants of P and stays. Number 1 has two names and number 2 is missing
// from the first variant, so both go. In Q one variant names 5 twice, and the later line wins.
TEST_F(PluginTables, VariantsKeepOnlyWhatAllNameAlike) {
    write("p.tsv",
          "VST3: P\tfirst\t0\tGain\n"
          "VST3: P\tfirst\t1\tMix\n"
          "VST3: P\tsecond\t0\tGain\n"
          "VST3: P\tsecond\t1\tBlend\n"
          "VST3: P\tsecond\t2\tTone\n"
          "VST3: Q\tonly\t5\tA\n"
          "VST3: Q\tonly\t5\tB\n");
    load_param_table(run, dir_.file("p.tsv"));
    // Must follow the load, since it works on the rows loaded per variant.
    rebuild_param_maps(run);
    EXPECT_EQ(run.plugins.param_names.at("VST3: P"), (std::map<int, std::string>{{0, "Gain"}}));
    EXPECT_EQ(run.plugins.param_names.at("VST3: Q"), (std::map<int, std::string>{{5, "B"}}));
}

TEST_F(PluginTables, TableStepLinesAndDefaults) {
    write("sesquin-plugins.txt", "Abcd1234 | VST3: A | A.vst3 | 1{2}\n");
    write("sesquin-params.tsv", "VST: X\tA\t1\tGain\nVST: Y\tA\t1\tGain\n");
    // X is already known from the first table, so only Z adds a build and the expected line says 1
    // where the file names two.
    write("sesquin-params-local.tsv", "VST: X\tA\t2\tMix\nVST: Z\tA\t1\tGain\n");
    write("empty.tsv", "");
    {
        testsupport::ConsoleCapture console;
        load_plugin_tables(run, program(), {});
        EXPECT_EQ(console.text(), "  1 plug-in(s) learned from sesquin-plugins.txt\n\n"
                                  "  plug-in parameter names: 2 plug-in build(s) from " +
                                      dir_.file("sesquin-params.tsv") +
                                      "\n  plug-in parameter names: 1 plug-in build(s) from " +
                                      dir_.file("sesquin-params-local.tsv") + "\n");
    }
    // Clears the loaded names, so the empty map checked below is the result of the second call
    // alone.
    run = ::Run{};
    {
        // With --params, the default tables are not read.
        testsupport::ConsoleCapture console;
        load_plugin_tables(run, program(), {dir_.file("empty.tsv")});
        EXPECT_EQ(console.text(), "  1 plug-in(s) learned from sesquin-plugins.txt\n\n"
                                  "  --params " + dir_.file("empty.tsv") + ": nothing read\n");
        EXPECT_TRUE(run.plugins.param_names.empty());
    }
}

// The default tables are optional, so their absence is silent, unlike an unreadable table named
// with --params.
TEST_F(PluginTables, MissingDefaultTablesPrintNothing) {
    testsupport::ConsoleCapture console;
    load_plugin_tables(run, program(), {});
    EXPECT_EQ(console.text(), "");
}

// The flag selects the unit: false divides samples by the session rate, true treats 960000 ticks
// as a quarter note. At 60 BPM a quarter lasts one second, so 1920000 ticks give 2.0.
TEST(PluginTime, SamplesAtTheRateAndTicksThroughTheTempo) {
    ::Run run;
    EXPECT_DOUBLE_EQ(position_to_seconds(run, 96000, false), 2.0);  // 48000 until the session says
    EXPECT_DOUBLE_EQ(position_to_seconds(run, 960000, true), 0.5);  // one quarter note at 120 BPM
    run.session_rate = 44100;
    run.session_tempo = 60;
    EXPECT_DOUBLE_EQ(position_to_seconds(run, 44100, false), 1.0);
    EXPECT_DOUBLE_EQ(position_to_seconds(run, 1920000, true), 2.0);
    run = ::Run{};
}

}  // namespace
