// A built session with a few inserts and a temporary REAPER plug-in cache, converted end to
// end: the resolution line on the console, the FX chain in the project (through the project
// checker) and the report's rows for every insert.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "model/run.h"
#include "plugins/catalog.h"
#include "support/end_to_end.h"
#include "support/fx_block_reader.h"
#include "support/mix_sessions.h"
#include "support/mixer_blocks.h"
#include "support/project_checker.h"
#include "support/project_text.h"
#include "support/session_builder.h"
#include "support/test_paths.h"

using namespace testsupport;

namespace {

const std::string kIndexState = "{\n\tindex = 3\n}";

// A strip row with its name, its output and fader, and its inserts.
BlockNode strip_with_inserts(const std::string& name, std::vector<BlockNode> inserts) {
    const std::string out = "Out 1-2";
    std::vector<BlockNode> children = {strip_name_node(name), output_node(fader_node(0), &out)};
    for (BlockNode& i : inserts) children.push_back(std::move(i));
    return block(0x261b, Bytes(2, 0), std::move(children), Bytes(4, 0));
}

std::string write_session_with_inserts(const TempDir& dir) {
    SessionSpec spec;
    spec.audio_files = {{"Gtr.wav", 48000}, {"Bass.wav", 48000}};
    spec.blocks.push_back(region_list_block({{"Gtr", 0, 0, 48000, 0}, {"Bass", 1, 0, 48000, 0}}));
    spec.blocks.push_back(track_list_block({{"Gtr", {0}}, {"Bass", {1}}}));
    // Gtr: a plug-in REAPER has, with its stored state, then one that exists only as AAX.
    spec.blocks.push_back(strip_with_inserts(
        "Gtr", {plugin_insert_node("Xyzwabcd", kIndexState + std::string(7, '\xC1'), 2),
                plugin_insert_node("DigiQwer", std::string(40, '\xC3'), 2)}));
    spec.blocks.push_back(strip_with_inserts("Bass", {}));
    spec.blocks.push_back(playlist_list_block({{"Gtr", {{0, 0}}}, {"Bass", {{1, 0}}}}));
    const std::string path = dir.file("Song.ptx");
    EXPECT_TRUE(write_session(path, spec));
    return path;
}

std::string write_cache(const TempDir& dir) {
    // "abcd" read as a big-endian number is the plug-in's VST2 id.
    const std::string path = dir.file("reaper-vstplugins64.ini");
    std::ofstream(path, std::ios::binary) << "[vstcache]\nPlug.dll=0,1633837924,Plug (Acme)\n";
    return path;
}

Converted convert(const TempDir& dir, bool with_cache) {
    ConvertOptions o;
    o.session_path = write_session_with_inserts(dir);
    o.output_path = dir.file("out/Song.rpp");
    o.write_report = true;
    if (with_cache) o.vstini_path = write_cache(dir);
    return run_conversion(o);
}

TEST(PluginsEndToEnd, InsertsArriveInTheChainAndTheReport) {
    TempDir dir;
    const Converted c = convert(dir, true);
    ASSERT_EQ(c.rc, 0) << c.console;

    char line[256];
    std::snprintf(line, sizeof line, "    %s -> %-46s [%s]\n", "Xyzwabcd", "VST: Plug (Acme)",
                  "VST2 id");
    EXPECT_NE(c.console.find(std::string("  plug-in cache: 1 entries from ") +
                             dir.file("reaper-vstplugins64.ini") + "\n" + line + "\n"),
              std::string::npos)
        << c.console;

    const auto problems = check_project(c.project);
    EXPECT_TRUE(problems.empty()) << join_problems(problems);

    const std::string chain = chain_of(c.project, "Gtr");
    ASSERT_FALSE(chain.empty()) << c.project;
    const std::vector<FxEntry> fx = read_fx_entries(chain);
    ASSERT_EQ(fx.size(), 2u) << chain;
    EXPECT_EQ(fx[0].kind, "VST");
    ASSERT_GE(fx[0].open.size(), 2u);
    EXPECT_EQ(fx[0].open[0], "VST: Plug (Acme)");
    EXPECT_EQ(fx[0].open[1], "Plug.dll");
    EXPECT_FALSE(fx[0].bypassed);
    EXPECT_EQ(fx[0].state, kIndexState);
    EXPECT_TRUE(fx[1].bypassed);
    EXPECT_EQ(fx[1].preset, "** Pro Tools only - no VST exists - replace me here");
    EXPECT_EQ(chain_of(c.project, "Bass"), "");  // no inserts, nothing to stand in

    const size_t rows = c.report.find("\n  Gtr\n");
    ASSERT_NE(rows, std::string::npos) << c.report;
    char first[128], second[256];
    std::snprintf(first, sizeof first, "    %2d %s %-26s\n", 1, "[settings]", "Plug");
    std::snprintf(second, sizeof second, "    %2d %s %-26s  - %s\n", 2, "[dropped ]", "DigiQwer",
                  "AAX only - no VST/VST3 version exists");
    EXPECT_EQ(c.report.substr(rows + 7, std::strlen(first) + std::strlen(second)),
              std::string(first) + second)
        << c.report;
}

TEST(PluginsEndToEnd, WithoutACacheThePlugInIsNotRecognised) {
    TempDir dir;
    const Converted c = convert(dir, false);
    ASSERT_EQ(c.rc, 0) << c.console;
    const auto problems = check_project(c.project);
    EXPECT_TRUE(problems.empty()) << join_problems(problems);
    const std::vector<FxEntry> fx = read_fx_entries(chain_of(c.project, "Gtr"));
    ASSERT_EQ(fx.size(), 1u);  // only the placeholder
    ASSERT_EQ(c.rows.size(), 2u);
    EXPECT_EQ(c.rows[0].result, 3u);
    EXPECT_EQ(c.rows[1].result, 2u);
}

// The built-in catalogue's plug-ins (Kontakt, whose row names its VST2 build, and Diva, named
// only) with both builds in the user's REAPER scan, converted as the program is run: each loads
// as VST3 by default and as VST2 only with --prefer-vst2.
TEST(PluginsEndToEnd, CataloguePlugInsLoadAsVst3UnlessVst2IsPreferred) {
    TempDir dir;
    SessionSpec spec;
    spec.audio_files = {{"Keys.wav", 48000}};
    spec.blocks.push_back(region_list_block({{"Keys", 0, 0, 48000, 0}}));
    spec.blocks.push_back(track_list_block({{"Keys", {0}}}));
    spec.blocks.push_back(strip_with_inserts(
        "Keys", {plugin_insert_node("NiInNi$D", kIndexState + std::string(7, '\xC1'), 2),
                 plugin_insert_node("UHfXDiVa", kIndexState + std::string(7, '\xC1'), 2)}));
    spec.blocks.push_back(playlist_list_block({{"Keys", {{0, 0}}}}));
    const std::string session = dir.file("Keys.ptx");
    ASSERT_TRUE(write_session(session, spec));
    // Kontakt 6's VST2 id "Ni$D" and Kontakt 7's VST3 class; Diva's VST2 id "DiVa" and a VST3
    // compatibility id carrying it.
    const std::string cache = dir.file("reaper-vstplugins64.ini");
    std::ofstream(cache, std::ios::binary)
        << "[vstcache]\n"
        << "Kontakt.dll=0,1315513412,Kontakt (Native Instruments)\n"
        << "Kontakt 7.vst3=0,5{5653544E694B376B6F6E74616B742037},Kontakt 7 (Native Instruments)\n"
        << "Diva.dll=0,1147754081,Diva (u-he)\n"
        << "Diva.vst3=0,6{56535444695661646976612D76737433},Diva (u-he)\n";

    struct Case {
        bool prefer_vst2;
        std::vector<std::string> loaded;  // each insert's REAPER name, in chain order
    };
    const Case cases[] = {
        {false, {"VST3: Kontakt 7 (Native Instruments)", "VST3: Diva (u-he)"}},
        {true, {"VSTi: Kontakt (Native Instruments)", "VST: Diva (u-he)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefer_vst2 ? "--prefer-vst2" : "by default");
        const std::string project = dir.file(c.prefer_vst2 ? "vst2.rpp" : "default.rpp");
        std::vector<std::string> args = {"--no-pause", session, "-o", project, "--vstini", cache};
        if (c.prefer_vst2) args.push_back("--prefer-vst2");
        const RunResult r = run_program(sesquin_exe(), args);
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        const std::string text = read_text(project);
        const auto problems = check_project(text);
        EXPECT_TRUE(problems.empty()) << join_problems(problems);
        std::vector<std::string> loaded;
        for (const FxEntry& fx : read_fx_entries(chain_of(text, "Keys")))
            if (!fx.open.empty()) loaded.push_back(fx.open[0]);
        EXPECT_EQ(loaded, c.loaded) << r.out;
    }
}

// A catalogue row that names a plug-in's VST3 build (as a row added to the built-in catalogue
// does), with the plug-in's VST2 build in the user's REAPER scan: the project loads the row's
// VST3 build by default and the VST2 build only with --prefer-vst2, read from the command line.
TEST(PluginsEndToEnd, ACatalogueRowsVst3BuildLoadsUnlessVst2IsPreferred) {
    init_plugin_catalog();
    CatalogRecord* slot = builtin_catalog;
    while (slot->key) ++slot;
    ASSERT_LT(slot - builtin_catalog, kBuiltinCatalogSlots - 1);
    slot->key = "Xyzwabcd";
    slot->display_name = "Plug";
    slot->fx_name = "VST3: Plug (Acme)";
    slot->file_name = "Plug.vst3";
    slot->ident = "{56535461626364616D65706C75677A21}";
    slot->pins_in = 2;
    slot->pins_out = 2;
    struct Restore {
        CatalogRecord* slot;
        ~Restore() { *slot = CatalogRecord{}; }
    } restore{slot};

    TempDir dir;
    const std::string session = write_session_with_inserts(dir);
    const std::string cache = write_cache(dir);  // the VST2 build of "abcd"
    struct Case {
        std::vector<std::string> switches;
        const char* loaded;
    };
    const Case cases[] = {{{}, "VST3: Plug (Acme)"}, {{"--prefer-vst2"}, "VST: Plug (Acme)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loaded);
        std::vector<std::string> args = {session, "-o", dir.file("out/Song.rpp"), "--vstini", cache};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        CommandLine cl = parse_command_line(args, false);
        ASSERT_EQ(cl.action, CommandAction::Convert);
        cl.options.session_path = session;
        cl.options.program_path = private_program_path();
        cl.options.overwrite = true;
        const Converted r = run_conversion(cl.options);
        ASSERT_EQ(r.rc, 0) << r.console;
        const std::vector<FxEntry> fx = read_fx_entries(chain_of(r.project, "Gtr"));
        ASSERT_FALSE(fx.empty()) << r.project;
        ASSERT_FALSE(fx[0].open.empty());
        EXPECT_EQ(fx[0].open[0], c.loaded) << r.console;
    }
}

}  // namespace
