// A built session with a commented, a hidden and an inactive track, converted end to end with
// and without the skip options: the tracks kept, their comment and view state, and the summary
// and report counting what the project holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/end_to_end.h"
#include "support/project_checker.h"
#include "support/project_text.h"
#include "support/test_paths.h"
#include "support/view_session.h"

using namespace testsupport;

namespace {

Converted convert(const TempDir& dir, bool skip_hidden, bool skip_inactive) {
    ConvertOptions o = end_to_end_options(dir, write_view_session(dir), "Views");
    o.skip_hidden_tracks = skip_hidden;
    o.skip_inactive_tracks = skip_inactive;
    return run_conversion(o);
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
        std::vector<const char*> reported;
    } cases[] = {
        {true, false, {"Vox", "Old Take", "Bass"},
         {"  1 hidden track(s) left out (--skip-hidden-tracks): \"Gtr\"\n", kInactiveMuted},
         {"\n\"Leave out hidden tracks\" is on: 1 hidden track(s) left out: \"Gtr\"\n"}},
        {false, true, {"Vox", "Gtr", "Bass"},
         {"  1 inactive track(s) left out (--skip-inactive-tracks): \"Old Take\"\n"},
         {"\n\"Leave out inactive tracks\" is on: 1 inactive track(s) left out: \"Old Take\"\n"}},
        {true, true, {"Vox", "Bass"},
         {"  1 hidden track(s) left out (--skip-hidden-tracks): \"Gtr\"\n",
          "  1 inactive track(s) left out (--skip-inactive-tracks): \"Old Take\"\n"},
         {"\n\"Leave out hidden tracks\" is on: 1 hidden track(s) left out: \"Gtr\"\n",
          "\n\"Leave out inactive tracks\" is on: 1 inactive track(s) left out: \"Old Take\"\n"}},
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
        // The report names what the project does not hold.
        for (const char* line : c.reported)
            EXPECT_NE(r.report.find(line), std::string::npos) << line << r.report;
        // A left-out inactive track is not claimed as written muted, nor listed as written.
        if (c.inactive) {
            EXPECT_EQ(r.console.find(kInactiveMuted), std::string::npos) << r.console;
            EXPECT_EQ(r.report.find("   Old Take "), std::string::npos) << r.report;
        }
    }
}

// The skip switches as the desktop application passes them: from the program's own command
// line to the project it writes, each switch leaving out its own kind of track and keeping the
// other kind.
TEST(ViewEndToEnd, SkipSwitchesOnTheCommandLineLeaveOutTheirOwnTracks) {
    struct Case {
        std::vector<std::string> switches;
        std::vector<std::string> tracks;
    } cases[] = {
        {{}, {"Vox", "Gtr", "Old Take", "Bass"}},
        {{"--skip-inactive-tracks"}, {"Vox", "Gtr", "Bass"}},
        {{"--skip-hidden-tracks"}, {"Vox", "Old Take", "Bass"}},
        {{"--skip-hidden-tracks", "--skip-inactive-tracks"}, {"Vox", "Bass"}},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& s : c.switches) joined += s + " ";
        SCOPED_TRACE(joined);
        TempDir dir;
        const std::string project = dir.file("Views.rpp");
        std::vector<std::string> args = {"--no-pause", write_view_session(dir), "-o", project};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        const RunResult r = run_program(sesquin_exe(), args);
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_EQ(track_names(read_text(project)), c.tracks) << r.out;
    }
}

}  // namespace
