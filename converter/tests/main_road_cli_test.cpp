// The main road through the program itself: --check writes nothing, --list prints the track
// table and ends, --convert-twice writes two identical projects, --progress reports every
// stage and every track, the refusals keep their exact texts, and a relative session path
// converted into another folder still points at its media.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/media_online.h"
#include "support/project_checker.h"
#include "support/session_builder.h"
#include "support/test_paths.h"

using testsupport::RunResult;
using testsupport::TempDir;

namespace {

using testsupport::read_text;

// Puts --no-pause ahead of the caller's arguments. The list is taken by value, so the insertion
// does not touch the caller's copy.
RunResult sesquin(std::vector<std::string> args, const std::string& cwd = {}) {
    args.insert(args.begin(), "--no-pause");
    return testsupport::run_program(testsupport::sesquin_exe(), args, cwd);
}

// Every file under a folder with its size and contents.
std::map<std::string, std::string> folder_contents(const std::string& folder) {
    // Keyed by full path, so comparing two maps catches files that were added, removed, renamed or
    // changed. Folders and file times are not recorded; a new empty folder would go unnoticed.
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file()) out[e.path().string()] = read_text(e.path().string());
    return out;
}

}  // namespace

TEST(MainRoadCli, CheckLeavesTheFolderUnchanged) {
    TempDir dir;
    testsupport::OnlineSession online;
    ASSERT_TRUE(testsupport::put_session_online(testsupport::corpus_file("RegionTest.ptx"),
                                                dir.path(), online));
    // Taken after the session and its media are in place and before the first run. All three runs
    // are held to this one snapshot, since the folder is not reset between them.
    const auto before = folder_contents(dir.path());
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{}, {"--overwrite"}, {"-o", dir.file("x.rpp")}}) {
        // The extra options follow --check and ask for output, by overwriting or by naming a
        // project; --check must win over both.
        std::vector<std::string> args = {"--check", online.path};
        args.insert(args.end(), extra.begin(), extra.end());
        const RunResult r = sesquin(args);
        EXPECT_EQ(r.exit_code, 0) << r.out;
        EXPECT_NE(r.out.find("\n  Not written (--check).\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Wrote:"), std::string::npos);
        EXPECT_EQ(folder_contents(dir.path()), before);
    }
    struct stat st {};
    ASSERT_EQ(stat("/dev/null", &st), 0);
    // Fails if a run has put a regular file in place of the device, which the folder comparison
    // could not see.
    EXPECT_TRUE(S_ISCHR(st.st_mode));  // the null device is still the device
}

TEST(MainRoadCli, ListPrintsTheTrackTableAndEnds) {
    TempDir dir;
    // The session is copied so that a project written beside it by mistake would land in the
    // temporary folder, where the last check looks for it.
    const std::string session = dir.file("RegionTest.ptx");
    ASSERT_TRUE(testsupport::write_file(
        session, testsupport::read_file(testsupport::corpus_file("RegionTest.ptx"))));
    const RunResult r = sesquin({"--list", session});
    EXPECT_EQ(r.exit_code, 0);
    const std::string head =
        "\n  tempo 120 BPM, 44100 Hz\n\n  session track table (4):\n     0  Track_Name\n"
        "     1  Audio 1\n     2  Audio 2\n     3  Audio 3\n\n  buses (16): Bus 1-2 | ";
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(r.out.rfind(head, 0), 0u) << r.out;
    // Names are listed once and in alphabetical order. Audio 2 and Audio 3 have two placements
    // each but appear once, and Track_Name, first in the track table, comes last.
    const std::string tail =
        "\n\n  libptformat track names (4 unique):\n"
        "    Audio 1                            \n    Audio 2                            \n"
        "    Audio 3                            \n    Track_Name                         \n";
    // Fatal because the subtraction below would wrap around on shorter output, and substr would
    // then throw.
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    EXPECT_FALSE(std::filesystem::exists(dir.file("RegionTest.rpp")));
}

TEST(MainRoadCli, ConvertTwiceWritesTwoIdenticalProjects) {
    TempDir dir;
    for (const char* name : {"RegionTest.ptx", "TempoTimeKeySig.ptx", "TestPTX.ptx"}) {
        SCOPED_TRACE(name);
        const std::string out = dir.file(std::string(name) + ".rpp");
        const RunResult r =
            sesquin({"--convert-twice", testsupport::corpus_file(name), "-o", out});
        EXPECT_EQ(r.exit_code, 0) << r.out;
        const std::string first = read_text(out);
        // Two empty projects would also be identical, so the comparison below means something only
        // when the first has content.
        EXPECT_FALSE(first.empty());
        // The second project's name gets "-2nd" before the extension: RegionTest.ptx.rpp is
        // followed by RegionTest.ptx-2nd.rpp.
        EXPECT_EQ(read_text(dir.file(std::string(name) + "-2nd.rpp")), first);
    }
}

TEST(MainRoadCli, ProgressReportsEveryStageAndTrack) {
    TempDir dir;
    const RunResult r = sesquin(
        {"--progress", testsupport::corpus_file("TestPTX.ptx"), "-o", dir.file("p.rpp")});
    EXPECT_EQ(r.exit_code, 0);
    // Compares the whole error stream, so one extra or missing line fails. Tracks are counted from
    // 0, which makes 4/5 the last of five. The 29 notes are the 9, 16 and 4 of the three MIDI
    // regions. Missing media is reported in the summary but leaves the exit code at 0.
    EXPECT_EQ(r.err,
              "progress 0/6 reading\nprogress 1/6 clips\nprogress 2/6 tracks\n"
              "progress 3/6 writing\nprogress 3/6 writing 0/5\nprogress 3/6 writing 1/5\n"
              "progress 3/6 writing 2/5\nprogress 3/6 writing 3/5\nprogress 3/6 writing 4/5\n"
              "progress 4/6 media\nprogress 5/6 report\n"
              "progress 6/6 done\n"
              // Its four audio files are missing: one group under NEEDS A LOOK.
              "summary tracks=5 clips=3 notes=29 fx=0 written=0 needs_look=1\n");
}

TEST(MainRoadCli, RefusalsStayExactAndWriteNothing) {
    // The %s is only a marker that the loop replaces with the session path; the text does not go
    // through a format function.
    const std::string older =
        "\n  Could not convert: %s\n  Reason: this is an OLDER Pro Tools session format (Pro "
        "Tools 5 - 9,\n          .pts or .ptf). This tool converts .ptx sessions (Pro Tools\n"
        "          10 and later) only. An older session is refused rather than\n          "
        "converted partly, because a partial mix would look finished.\n\n  To convert it: open "
        "the session in Pro Tools 10 or later, use\n  File > Save As to save it as a .ptx, and "
        "convert that file.\n";
    TempDir dir;
    for (const char* name : {"goodplaylists2.ptf", "Fa_16_48.pts"}) {
        SCOPED_TRACE(name);
        const std::string session = dir.file(name);
        ASSERT_TRUE(testsupport::write_file(
            session, testsupport::read_file(testsupport::corpus_file(name))));
        const RunResult r = sesquin({session});
        EXPECT_EQ(r.exit_code, 1);
        // A fresh copy for each session, because the replacement uses up the marker.
        std::string want = older;
        want.replace(want.find("%s"), 2, session);
        EXPECT_EQ(r.out, want);
    }
    const RunResult missing = sesquin({dir.file("none.ptx")});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.out, "\n  No such file:\n    " + dir.file("none.ptx") +
                               "\n\n  If the name has spaces, put it in quotes:\n"
                               "    sesquin \"My Song.ptx\"\n");
    // Nothing but the two sessions is left in the folder.
    int files = 0;
    // Adds 1 for each regular file. Only the top level of the folder is looked at.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 2);
}

TEST(MainRoadCli, RelativeSessionIntoAnotherFolderKeepsItsMedia) {
    TempDir dir;
    testsupport::OnlineSession online;
    ASSERT_TRUE(testsupport::put_session_online(testsupport::corpus_file("TestPTX.ptx"),
                                                dir.file("session"), online));
    std::filesystem::create_directories(dir.file("out"));
    // Both paths are relative to the session folder, where the program runs, so the project lands
    // in the sibling folder "out", created above.
    const RunResult r = sesquin({"TestPTX.ptx", "-o", "../out/Mix.rpp"}, dir.file("session"));
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("\n  Wrote: ../out/Mix.rpp\n"), std::string::npos) << r.out;
    const testsupport::ProjectView view =
        testsupport::parse_project(read_text(dir.file("out/Mix.rpp")));
    // The session lists four audio files, but its placements use regions 0, 2 and 3, which play
    // files 1, 2 and 3. monoTone.wav is not placed and so is not in the project.
    ASSERT_EQ(view.files.size(), 3u);
    for (const auto& file : view.files) {
        // REAPER resolves a relative FILE from the project's folder.
        const std::filesystem::path resolved = std::filesystem::path(dir.file("out")) / file;
        // Paths written relative to the session folder would be looked up under "out", where there
        // is no media, and fail here.
        EXPECT_TRUE(std::filesystem::is_regular_file(resolved)) << file;
    }
}
