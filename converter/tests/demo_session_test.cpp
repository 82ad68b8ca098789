// The README's main job: make_demo_session writes the demo session and sesquin converts it with
// exit 0, a valid project, and none of the lines that ask the user to send a session in.
#include <gtest/gtest.h>

#include <string>

#include "support/project_checker.h"
#include "support/test_paths.h"

namespace {

TEST(DemoSession, ConvertsCleanlyAsTheReadmeRunsIt) {
    const testsupport::TempDir dir;
    const std::string folder = dir.file("demo");
    const testsupport::RunResult made = testsupport::run_program(MAKE_DEMO_SESSION_EXE, {folder});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    EXPECT_EQ(made.out, "Wrote: " + folder + "/Demo.ptx\n");

    const testsupport::RunResult run = testsupport::run_program(
        testsupport::sesquin_exe(), {"--no-pause", "--overwrite", folder + "/Demo.ptx"});
    const std::string console = run.out + run.err;
    ASSERT_EQ(run.exit_code, 0) << console;
    EXPECT_NE(console.find("  Wrote: " + folder + "/Demo.rpp\n"), std::string::npos) << console;
    for (const char* unwanted : {"should not happen", "off the known", "send the session in",
                                 "please send"})
        EXPECT_EQ(console.find(unwanted), std::string::npos) << unwanted << "\n" << console;

    const std::string project = testsupport::read_text(folder + "/Demo.rpp");
    testsupport::expect_valid_project(project);
    const testsupport::ProjectView view = testsupport::parse_project(project);
    ASSERT_EQ(view.tracks.size(), 1u);
    EXPECT_EQ(view.tracks[0].name, "Audio 1");
    ASSERT_EQ(view.tracks[0].items.size(), 2u);
    EXPECT_DOUBLE_EQ(view.tracks[0].items[1].position, 3.0);
    EXPECT_EQ(view.tracks[0].items[0].file, folder + "/Audio Files/Demo Tone.wav");
}

}  // namespace
