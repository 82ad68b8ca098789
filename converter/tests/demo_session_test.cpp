// The README's main job: make_demo_session writes the demo session and sesquin converts it with
// exit 0, a valid project, and none of the lines that ask the user to send a session in; the
// README's own demo commands print no warning, and the console and the report name the same
// Pro Tools version.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/project_checker.h"
#include "support/project_text.h"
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

// The words of a command line of the README (its demo commands quote nothing).
std::vector<std::string> words(const std::string& command) {
    std::istringstream in(command);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

TEST(DemoSession, TheReadmeDemoCommandsPrintNoWarning) {
    const std::string readme = testsupport::read_text(SESQUIN_README);
    const std::string writer = "build/release/converter/tests/make_demo_session";
    const size_t at = readme.find("\n" + writer + " ");
    ASSERT_NE(at, std::string::npos) << "the README's demo command line was not found";
    const std::string line = readme.substr(at + 1, readme.find('\n', at + 1) - at - 1);

    // The commands as the README chains them, with the Release build's programs taken from
    // this build and its demo folder in a temporary one.
    const testsupport::TempDir dir;
    std::vector<std::vector<std::string>> commands;
    for (size_t from = 0;;) {
        const size_t amp = line.find(" && ", from);
        commands.push_back(words(line.substr(from, amp == std::string::npos ? amp : amp - from)));
        if (amp == std::string::npos) break;
        from = amp + 4;
    }
    ASSERT_EQ(commands.size(), 2u) << line;
    for (std::vector<std::string>& command : commands) {
        for (std::string& w : command)
            if (w.rfind("build/demo", 0) == 0) w = dir.file("demo") + w.substr(10);
        std::string& program = command[0];
        if (program == writer)
            program = MAKE_DEMO_SESSION_EXE;
        else if (program == "build/release/converter/sesquin")
            program = testsupport::sesquin_exe();
        else
            FAIL() << "a command the test does not know: " << program;
    }
    for (const std::vector<std::string>& command : commands) {
        const testsupport::RunResult run = testsupport::run_program(
            command[0], std::vector<std::string>(command.begin() + 1, command.end()), dir.path());
        const std::string printed = run.out + run.err;
        EXPECT_EQ(run.exit_code, 0) << command[0] << "\n" << printed;
        EXPECT_EQ(printed.find("WARNING"), std::string::npos) << command[0] << "\n" << printed;
    }
    EXPECT_NE(testsupport::read_text(dir.file("demo/Demo.rpp")).find("<REAPER_PROJECT"),
              std::string::npos);

    // The console's "Read:" line and the report's "session" line name one version.
    const testsupport::RunResult reported = testsupport::run_program(
        testsupport::sesquin_exe(), {"--no-pause", "--overwrite", "--report", "-o",
                                     dir.file("again.rpp"), dir.file("demo/Demo.ptx")});
    ASSERT_EQ(reported.exit_code, 0) << reported.out << reported.err;
    const auto named = [](const std::string& text, const std::string& head) {
        const size_t p = text.find(head);
        if (p == std::string::npos) return std::string("(no " + head + " line)");
        return text.substr(p + head.size(), text.find(',', p) - p - head.size());
    };
    const std::string report = testsupport::read_text(dir.file("again-vantrel-report.txt"));
    EXPECT_EQ(named(reported.out, "\n  Read:  "), named(report, "\nsession  "));
    EXPECT_EQ(named(report, "\nsession  "), "Pro Tools 12 or later");
}

// The README's sample sessions, each written with its writer's defaults as the README gives
// them (make_demo_session <folder>, make_large_session <folder>), convert with nothing the
// user is asked to send in: no warning and no record left not understood, on the console or in
// the report.
TEST(DemoSession, TheReadmeSampleSessionsConvertWithoutAWarning) {
    struct Case {
        const char* writer;
        const char* session;
    };
    const Case cases[] = {{MAKE_DEMO_SESSION_EXE, "Demo"}, {MAKE_LARGE_SESSION_EXE, "Large"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.session);
        const testsupport::TempDir dir;
        const std::string folder = dir.file("sample");
        const testsupport::RunResult made = testsupport::run_program(c.writer, {folder});
        ASSERT_EQ(made.exit_code, 0) << made.err;
        const testsupport::RunResult run = testsupport::run_program(
            testsupport::sesquin_exe(),
            {"--no-pause", "--report", folder + "/" + c.session + ".ptx"}, dir.path());
        const std::string console = run.out + run.err;
        ASSERT_EQ(run.exit_code, 0) << console;
        const std::string report =
            testsupport::read_text(folder + "/" + c.session + "-vantrel-report.txt");
        ASSERT_FALSE(report.empty());
        for (const char* unwanted : {"WARNING", "not understood", "send the session in"}) {
            EXPECT_EQ(console.find(unwanted), std::string::npos) << unwanted << "\n" << console;
            EXPECT_EQ(report.find(unwanted), std::string::npos) << unwanted << "\n" << report;
        }
    }
}

// The session writers answer --help with their usage and take no other option for a folder:
// none of these writes anything into the folder it runs in.
TEST(DemoSession, WritersAnswerHelpAndRefuseOptionsWithoutWriting) {
    struct Case {
        const char* tool;
        std::vector<std::string> args;
        int exit_code;
        bool usage_on_out;
    };
    const Case cases[] = {
        {MAKE_DEMO_SESSION_EXE, {"--help"}, 0, true},
        {MAKE_DEMO_SESSION_EXE, {"-h"}, 0, true},
        {MAKE_DEMO_SESSION_EXE, {"--folder"}, 2, false},
        {MAKE_DEMO_SESSION_EXE, {}, 2, false},
        {MAKE_DEMO_SESSION_EXE, {"one", "two"}, 2, false},
        {MAKE_LARGE_SESSION_EXE, {"--help"}, 0, true},
        {MAKE_LARGE_SESSION_EXE, {"-x"}, 2, false},
        {MAKE_LARGE_SESSION_EXE, {"out", "tracks=two"}, 2, false},
        {MAKE_LARGE_SESSION_EXE, {"out", "lanes=2"}, 2, false},
        {MAKE_LARGE_SESSION_EXE, {"out", "files=0"}, 2, false},
        {MAKE_LARGE_SESSION_EXE, {"out", "tracks=300", "clips=300"}, 2, false},
        {MAKE_LARGE_SESSION_EXE, {"out", "--tracks"}, 2, false},
        {MAKE_LARGE_SESSION_EXE, {"--clips", "many", "out"}, 2, false},
        {MAKE_LARGE_SESSION_EXE, {"--tracks", "300", "--clips", "300", "out"}, 2, false},
        {MAKE_LARGE_SESSION_EXE, {"out", "--lanes", "2"}, 2, false},
    };
    for (const Case& c : cases) {
        const testsupport::TempDir dir;
        const std::string here = dir.file("here");
        std::filesystem::create_directories(here);
        const testsupport::RunResult run = testsupport::run_program(c.tool, c.args, here);
        const std::string name = std::filesystem::path(c.tool).filename().string();
        std::string label = name;
        for (const std::string& a : c.args) label += " " + a;
        EXPECT_EQ(run.exit_code, c.exit_code) << label;
        const std::string& usage = c.usage_on_out ? run.out : run.err;
        EXPECT_EQ(usage.rfind("usage: " + name + " <folder>\n", 0), 0u) << label << ": " << usage;
        EXPECT_EQ((c.usage_on_out ? run.err : run.out), "") << label;
        EXPECT_TRUE(std::filesystem::is_empty(here)) << label << " wrote into the folder it ran in";
    }
}

// The words after the folder shape the large session: the project holds the tracks and clips
// asked for, the fade groups between them, and clips of the length asked for.
TEST(DemoSession, LargeSessionTakesTheShapeAskedFor) {
    const testsupport::TempDir dir;
    const std::string folder = dir.file("shaped");
    const testsupport::RunResult made = testsupport::run_program(
        MAKE_LARGE_SESSION_EXE,
        {folder, "tracks=3", "clips=5", "files=2", "fade-every=2", "length=4800", "spacing=9600"});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    EXPECT_EQ(made.out.rfind("Wrote: " + folder + "/Large.ptx (", 0), 0u) << made.out;

    const testsupport::RunResult run = testsupport::run_program(
        testsupport::sesquin_exe(), {"--no-pause", "--overwrite", folder + "/Large.ptx"});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("  3 tracks, 15 clips,"), std::string::npos) << run.out;
    const testsupport::ProjectView view =
        testsupport::parse_project(testsupport::read_text(folder + "/Large.rpp"));
    ASSERT_EQ(view.tracks.size(), 3u);
    for (const auto& track : view.tracks) {
        ASSERT_EQ(track.items.size(), 5u) << track.name;
        EXPECT_DOUBLE_EQ(track.items[4].position, 4 * 9600 / 48000.0) << track.name;
        EXPECT_DOUBLE_EQ(track.items[0].length, 4800 / 48000.0) << track.name;
    }
}

// The film-mix words route the large session: every track plays into a stem and sends into an
// aux in turn, every aux returns into a stem, and the tracks' faders and sends carry the
// automation points asked for.
TEST(DemoSession, LargeSessionRoutesAsAFilmMix) {
    const testsupport::TempDir dir;
    const std::string folder = dir.file("film");
    const testsupport::RunResult made = testsupport::run_program(
        MAKE_LARGE_SESSION_EXE,
        {folder, "tracks=4", "clips=2", "auxes=2", "masters=1", "automation=3"});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    const testsupport::RunResult run = testsupport::run_program(
        testsupport::sesquin_exe(), {"--no-pause", "--overwrite", folder + "/Large.ptx"});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ((run.out + run.err).find("WARNING"), std::string::npos) << run.out << run.err;
    const std::string project = testsupport::read_text(folder + "/Large.rpp");
    const testsupport::ProjectView view = testsupport::parse_project(project);
    std::vector<std::string> names;
    for (const auto& track : view.tracks) names.push_back(track.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Track 001", "Track 002", "Track 003", "Track 004",
                                               "Aux 01", "Aux 02", "Stem 01"}));
    const auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    // Receives: AUXRECV <source track number> ...
    const struct {
        const char* track;
        std::vector<std::string> sources;
    } receives[] = {{"Aux 01", {"0", "2"}}, {"Aux 02", {"1", "3"}},
                    {"Stem 01", {"0", "1", "2", "3", "4", "5"}}};
    for (const auto& r : receives) {
        const std::string block = testsupport::track_block(project, r.track);
        std::vector<std::string> sources;
        for (size_t at = block.find("AUXRECV "); at != std::string::npos;
             at = block.find("AUXRECV ", at + 1))
            sources.push_back(block.substr(at + 8, block.find(' ', at + 8) - at - 8));
        EXPECT_EQ(sources, r.sources) << r.track;
    }
    for (const char* track : {"Track 001", "Track 004"}) {
        const std::string block = testsupport::track_block(project, track);
        EXPECT_EQ(count(block, "<VOLENV2"), 1u) << track;
        EXPECT_EQ(count(block, "MAINSEND 0"), 1u) << track << "\n" << block;
    }
}

// --tracks and --clips shape the large session from before or after the folder.
TEST(DemoSession, LargeSessionTakesTracksAndClipsOptions) {
    struct Case {
        std::vector<std::string> args;  // "FOLDER" stands for the session folder
        const char* summary;
    };
    const Case cases[] = {
        {{"--tracks", "2", "--clips", "3", "FOLDER"}, "  2 tracks, 6 clips,"},
        {{"FOLDER", "--clips", "4", "--tracks", "1"}, "  1 track, 4 clips,"},
    };
    for (const Case& c : cases) {
        const testsupport::TempDir dir;
        const std::string folder = dir.file("shaped");
        std::vector<std::string> args = c.args;
        for (std::string& a : args)
            if (a == "FOLDER") a = folder;
        const testsupport::RunResult made = testsupport::run_program(MAKE_LARGE_SESSION_EXE, args);
        ASSERT_EQ(made.exit_code, 0) << made.err;
        const testsupport::RunResult run = testsupport::run_program(
            testsupport::sesquin_exe(), {"--no-pause", "--overwrite", folder + "/Large.ptx"});
        ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
        EXPECT_NE(run.out.find(c.summary), std::string::npos) << run.out;
    }
}

}  // namespace
