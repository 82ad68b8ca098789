// An outside second opinion: the npm package rppp, a REAPER project parser, reads every
// converted sample session to the same tracks and items as the project checker's view. Runs
// when node finds rppp (through NODE_PATH, or SESQUIN_RPPP_DIR naming a folder that holds
// node_modules/rppp); skipped otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "front/api_result.h"
#include "front/options.h"
#include "phases/convert_session.h"
#include "support/console_capture.h"
#include "support/project_checker.h"
#include "support/test_paths.h"

namespace {

// node with the module search path: SESQUIN_RPPP_DIR's node_modules first, then NODE_PATH.
testsupport::RunResult node(const std::vector<std::string>& args) {
    std::string path;
    if (const char* dir = std::getenv("SESQUIN_RPPP_DIR")) path = std::string(dir) + "/node_modules";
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

TEST(RpppSecondOpinion, SampleSessionsReadAlike) {
    if (!rppp_available()) GTEST_SKIP() << "node with the rppp package not found";
    const std::string script =
        (std::filesystem::path(__FILE__).parent_path() / "support" / "rppp_view.js").string();
    testsupport::TempDir dir;
    for (const char* name : {"RegionTest.ptx", "TestPTX.ptx", "TempoTimeKeySig.ptx"}) {
        SCOPED_TRACE(name);
        const std::string out = dir.file(std::string(name) + ".rpp");
        {
            testsupport::ConsoleCapture quiet;
            ConvertOptions options;
            options.session_path = testsupport::corpus_file(name);
            options.output_path = out;
            ApiResult result;
            ASSERT_EQ(convert_session(options, &result, nullptr), 0);
        }
        std::ifstream in(out, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const testsupport::ProjectView view = testsupport::parse_project(text.str());

        const testsupport::RunResult r = node({script, out});
        ASSERT_EQ(r.exit_code, 0) << r.err;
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
}
