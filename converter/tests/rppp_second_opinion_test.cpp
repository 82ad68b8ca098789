// An outside second opinion: the npm package rppp, a REAPER project parser, reads every
// converted sample session and every built session's project to the same tracks and items as
// the project checker's view. node finds rppp in SESQUIN_RPPP_DIR's node_modules, in the
// build's rppp folder (where scripts/install-deps.sh installs it), or through NODE_PATH; the
// test is skipped only when none of them holds it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/api_result.h"
#include "model/options.h"
#include "cli/convert_session.h"
#include "support/alt_playlist_session.h"
#include "support/clip_effects_session.h"
#include "support/console_capture.h"
#include "support/mix_sessions.h"
#include "support/private_home.h"
#include "support/project_checker.h"
#include "support/routing_session.h"
#include "support/standin_session.h"
#include "support/surround_session.h"
#include "support/test_paths.h"

namespace {

// node with the module search path: SESQUIN_RPPP_DIR's node_modules first, then NODE_PATH.
testsupport::RunResult node(const std::vector<std::string>& args) {
    std::string path;
    if (const char* dir = std::getenv("SESQUIN_RPPP_DIR")) path = std::string(dir) + "/node_modules";
    path += (path.empty() ? "" : ":") + std::string(SESQUIN_RPPP_BUILD_DIR) + "/node_modules";
    if (const char* more = std::getenv("NODE_PATH")) path += (path.empty() ? "" : ":") + std::string(more);
    std::vector<std::string> all = {"NODE_PATH=" + path, "node"};
    all.insert(all.end(), args.begin(), args.end());
    return testsupport::run_program("/usr/bin/env", all);
}

bool rppp_available() { return node({"-e", "require.resolve('rppp')"}).exit_code == 0; }

std::vector<std::vector<std::string>> split_lines(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        size_t start = 0;
        while (true) {
            const size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        rows.push_back(fields);
    }
    return rows;
}

}  // namespace

// Converts `session` to `out` in-process (with `vstini` as the plug-in cache when given).
void convert(const std::string& session, const std::string& out, const std::string& vstini = "",
             bool aax_slots = true) {
    testsupport::ConsoleCapture quiet;
    ConvertOptions options;
    options.session_path = session;
    options.output_path = out;
    options.program_path = testsupport::private_program_path();
    options.vstini_path = vstini;
    options.aax_slots = aax_slots;
    options.placeholders = aax_slots;
    ApiResult result;
    ASSERT_EQ(convert_session(options, &result, nullptr), 0) << result.console_text;
}

// The project as rppp's grammar takes it: every line must begin with a token of capitals,
// digits and "_", but a JS block's slider line begins with the first slider's value, which
// REAPER writes as a decimal ("2.989735 150 - - ..."). Each such line gets a token in front.
std::string with_js_sliders_named(const std::string& text) {
    std::istringstream in(text);
    std::string out, line;
    bool after_js = false;
    while (std::getline(in, line)) {
        const size_t indent = line.find_first_not_of(' ');
        if (after_js && indent != std::string::npos)
            line.insert(indent, "SLIDERS ");
        after_js = indent != std::string::npos && line.compare(indent, 4, "<JS ") == 0;
        out += line + "\n";
    }
    return out;
}

// rppp's reading of the project at `out` against the project checker's view of it (with the
// JS slider lines named for rppp when `js_sliders` is set).
void expect_read_alike(const std::string& script, const std::string& out, bool js_sliders = false) {
    const std::string text = testsupport::read_text(out);
    EXPECT_TRUE(testsupport::check_project(text).empty());
    const testsupport::ProjectView view = testsupport::parse_project(text);
    ASSERT_FALSE(view.tracks.empty());

    std::string read_path = out;
    if (js_sliders) {
        read_path = out + ".rppp.rpp";
        std::ofstream(read_path, std::ios::binary) << with_js_sliders_named(text);
    }
    const testsupport::RunResult r = node({script, read_path});
    ASSERT_EQ(r.exit_code, 0) << r.err << text;
    const auto rows = split_lines(r.out);
    size_t row = 0;
    for (const auto& track : view.tracks) {
        ASSERT_LT(row, rows.size());
        ASSERT_EQ(rows[row].size(), 2u);
        EXPECT_EQ(rows[row][0], "TRACK");
        EXPECT_EQ(rows[row][1], track.name);
        ++row;
        for (const auto& item : track.items) {
            ASSERT_LT(row, rows.size());
            const auto& f = rows[row++];
            ASSERT_EQ(f.size(), 6u);
            EXPECT_EQ(f[0], "ITEM");
            EXPECT_NEAR(std::strtod(f[1].c_str(), nullptr), item.position, 1e-9);
            EXPECT_NEAR(std::strtod(f[2].c_str(), nullptr), item.length, 1e-9);
            EXPECT_NEAR(std::strtod(f[3].c_str(), nullptr), item.source_offset, 1e-9);
            EXPECT_EQ(f[4], item.name);
            EXPECT_EQ(f[5], item.file);
        }
    }
    EXPECT_EQ(row, rows.size());
}

TEST(RpppSecondOpinion, SampleAndBuiltSessionsReadAlike) {
    ASSERT_TRUE(rppp_available()) << "node with the rppp package not found (scripts/install-deps.sh)";
    const std::string script = std::string(SESQUIN_TEST_SOURCE_DIR) + "/support/rppp_view.js";
    testsupport::TempDir dir;
    for (const char* name : {"RegionTest.ptx", "TestPTX.ptx", "TempoTimeKeySig.ptx"}) {
        SCOPED_TRACE(name);
        const std::string out = dir.file(std::string(name) + ".rpp");
        convert(testsupport::corpus_file(name), out);
        expect_read_alike(script, out);
    }
    {
        // Without the named AAX-only slot and the inserts at their defaults: rppp's grammar wants
        // three Base64 parts in every VST block, and those hold two (the slot its header and
        // four-byte state, an insert at its defaults its header and program record).
        SCOPED_TRACE("built insert chain");
        const std::string out = dir.file("Chain.rpp");
        convert(testsupport::write_insert_chain_session(dir), out,
                testsupport::write_plugin_caches(dir), false);
        expect_read_alike(script, out);
    }
    {
        SCOPED_TRACE("built routing session");
        const std::string out = dir.file("Routing.rpp");
        convert(testsupport::write_routing_session(dir), out);
        expect_read_alike(script, out);
    }
    {
        SCOPED_TRACE("built stand-ins session");
        const std::string out = dir.file("Standins.rpp");
        convert(testsupport::write_standin_session(dir), out, testsupport::write_plugin_caches(dir));
        expect_read_alike(script, out, true);
    }
    {
        SCOPED_TRACE("built surround session");
        const std::string out = dir.file("Surround.rpp");
        convert(testsupport::write_surround_session(dir), out);
        expect_read_alike(script, out);
    }
    {
        SCOPED_TRACE("built alternate playlists session");
        const std::string out = dir.file("AltPlaylists.rpp");
        convert(testsupport::write_alt_playlist_session(dir), out);
        expect_read_alike(script, out);
    }
    {
        // Its take FX hold a JS volume block, whose slider line is named for rppp's grammar.
        SCOPED_TRACE("built Clip Effects session");
        const std::string out = dir.file("ClipEffects.rpp");
        convert(testsupport::write_clip_effects_session(dir), out);
        expect_read_alike(script, out, true);
    }
}
