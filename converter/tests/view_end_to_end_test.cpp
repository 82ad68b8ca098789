// A built session with a commented, a hidden and an inactive track, converted end to end with
// and without the skip options: the tracks kept, their comment and view state, and the summary
// and report counting what the project holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "front/api_result.h"
#include "front/options.h"
#include "phases/convert_session.h"
#include "support/console_capture.h"
#include "support/mix_checks.h"
#include "support/private_home.h"
#include "support/project_checker.h"
#include "support/test_paths.h"
#include "support/view_session.h"

using namespace testsupport;

namespace {

struct Converted {
    int rc = -1;
    std::string console;
    std::string project;
    std::string report;
};

Converted convert(const TempDir& dir, bool skip_hidden, bool skip_inactive) {
    ConvertOptions o;
    o.session_path = write_view_session(dir);
    o.output_path = dir.file("out/Views.rpp");
    o.program_path = private_program_path();
    o.write_report = true;
    o.skip_hidden_tracks = skip_hidden;
    o.skip_inactive_tracks = skip_inactive;
    std::filesystem::create_directories(dir.file("out"));
    ConsoleCapture quiet;
    ApiResult result;
    Converted r;
    r.rc = convert_session(o, &result, nullptr);
    r.console = result.console_text;
    r.project = read_text(o.output_path);
    r.report = read_text(dir.file("out/Views-vantrel-report.txt"));
    return r;
}

std::string track_block(const std::string& project, const std::string& name) {
    const size_t at = project.find("    NAME \"" + name + "\"\n");
    if (at == std::string::npos) return std::string();
    return project.substr(at, project.find("  <TRACK", at) - at);
}

std::vector<std::string> track_names(const std::string& project) {
    std::vector<std::string> names;
    for (const ProjectTrack& t : parse_project(project).tracks) names.push_back(t.name);
    return names;
}

const char* const kInactiveMuted = "were INACTIVE in Pro Tools and are written MUTED";

TEST(ViewEndToEnd, CommentHiddenAndInactiveTracksKept) {
    TempDir dir;
    const Converted r = convert(dir, false, false);
    ASSERT_EQ(r.rc, 0) << r.console;
    const auto problems = check_project(r.project);
    EXPECT_TRUE(problems.empty()) << join_problems(problems);
    EXPECT_EQ(track_names(r.project), view_session_tracks());
    // The comment in the project notes, the hidden track hidden in the panel and the mixer,
    // the inactive track muted with its clip.
    EXPECT_NE(r.project.find("  <NOTES 0 2\n    |Vox: Lead vocal, comp pending\n"),
              std::string::npos)
        << r.project;
    EXPECT_NE(track_block(r.project, "Gtr").find("    SHOWINMIX 0 "), std::string::npos);
    EXPECT_EQ(track_block(r.project, "Vox").find("    SHOWINMIX"), std::string::npos);
    EXPECT_NE(track_block(r.project, "Old Take").find("    MUTESOLO 1 0 0\n"), std::string::npos);
    EXPECT_NE(track_block(r.project, "Old Take").find("    <ITEM\n"), std::string::npos);
    for (const char* line : {"  1 track(s) are HIDDEN in Pro Tools and arrive hidden in both",
                             "  1 track(s) carry a COMMENT in Pro Tools: Vox\n",
                             "  1 track(s) were INACTIVE in Pro Tools and are written MUTED"})
        EXPECT_NE(r.console.find(line), std::string::npos) << line << r.console;
    EXPECT_NE(r.report.find("\n  3   Old Take "), std::string::npos) << r.report;
}

TEST(ViewEndToEnd, SkipOptionsLeaveTracksOutAndTheSummarySaysSo) {
    struct Case {
        bool hidden, inactive;
        std::vector<std::string> tracks;
        std::vector<const char*> said;
    } cases[] = {
        {true, false, {"Vox", "Old Take", "Bass"},
         {"  1 hidden track(s) left out (--skip-hidden-tracks): \"Gtr\"\n", kInactiveMuted}},
        {false, true, {"Vox", "Gtr", "Bass"},
         {"  1 inactive track(s) left out (--skip-inactive-tracks): \"Old Take\"\n"}},
        {true, true, {"Vox", "Bass"},
         {"  1 hidden track(s) left out (--skip-hidden-tracks): \"Gtr\"\n",
          "  1 inactive track(s) left out (--skip-inactive-tracks): \"Old Take\"\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hidden ? "hidden " : "") + (c.inactive ? "inactive" : ""));
        TempDir dir;
        const Converted r = convert(dir, c.hidden, c.inactive);
        ASSERT_EQ(r.rc, 0) << r.console;
        const auto problems = check_project(r.project);
        EXPECT_TRUE(problems.empty()) << join_problems(problems);
        EXPECT_EQ(track_names(r.project), c.tracks);
        // The comment stays with its track, which is kept.
        EXPECT_NE(r.project.find("    |Vox: Lead vocal, comp pending\n"), std::string::npos);
        for (const char* line : c.said)
            EXPECT_NE(r.console.find(line), std::string::npos) << line << r.console;
        // A left-out inactive track is not claimed as written muted.
        if (c.inactive) {
            EXPECT_EQ(r.console.find(kInactiveMuted), std::string::npos) << r.console;
            EXPECT_EQ(r.report.find("Old Take"), std::string::npos) << r.report;
        }
    }
}

}  // namespace
