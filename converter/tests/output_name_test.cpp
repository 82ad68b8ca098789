// The project file's name and opening: the default name beside the session, the first free
// " (n)" name when the name is taken (decided by creating the file, so nothing that exists is
// ever written over), --overwrite, the session itself never overwritten, names that are no
// project file refused, and write errors reported with their cause, nothing partial left.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/api_result.h"
#include "model/options.h"
#include "model/run.h"
#include "cli/convert_session.h"
#include "platform/platform.h"
#include "support/console_capture.h"
#include "support/session_builder.h"
#include "support/test_paths.h"
#include "support/write_calls.h"
#include "writer/project_file.h"
#include "util/safe_replace.h"

using testsupport::TempDir;

namespace {

using testsupport::read_text;

void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct Outcome {
    int rc = -1;
    std::string console;
};

Outcome convert(const std::string& session, const std::string& output = {}, bool overwrite = false) {
    testsupport::ConsoleCapture quiet;
    ConvertOptions options;
    options.session_path = session;
    options.output_path = output;
    options.overwrite = overwrite;
    ApiResult result;
    Outcome out;
    out.rc = convert_session(options, &result, nullptr);
    out.console = result.console_text;
    return out;
}

// A copy of RegionTest.ptx at `path`.
void put_session(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(testsupport::write_file(
        path, testsupport::read_file(testsupport::corpus_file("RegionTest.ptx"))));
}

std::string taken_message(const std::string& old_path, const std::string& new_path) {
    return "\n  " + old_path + " already exists - writing " + new_path +
           " instead\n  (--overwrite to replace it)\n";
}

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST(OutputName, NamesFromTheSessionPath) {
    struct Case {
        std::string path, stem, extension, project, numbered;
    };
    const std::vector<Case> cases = {
        {"/m/Song.ptx", "/m/Song", ".ptx", "/m/Song.rpp", "/m/Song (3).ptx"},
        {"a.b/Song", "a.b/Song", "", "a.b/Song.rpp", "a.b/Song (3)"},
        {"a.b\\Song", "a.b\\Song", "", "a.b\\Song.rpp", "a.b\\Song (3)"},
        {"Song.v2.ptx", "Song.v2", ".ptx", "Song.v2.rpp", "Song.v2 (3).ptx"},
        {"Song", "Song", "", "Song.rpp", "Song (3)"},
        {".ptx", "", ".ptx", ".rpp", " (3).ptx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string stem, extension;
        split_extension(c.path, stem, extension);
        EXPECT_EQ(stem, c.stem);
        EXPECT_EQ(extension, c.extension);
        EXPECT_EQ(default_project_path(c.path), c.project);
        EXPECT_EQ(numbered_path(c.path, 3), c.numbered);
    }
}

TEST(OutputName, TakenNamesGetTheFirstFreeNumber) {
    TempDir dir;
    const std::string session = dir.file("Song.ptx");
    put_session(session);

    // Free: the project goes beside the session, without a message.
    Outcome first = convert(session);
    EXPECT_EQ(first.rc, 0);
    EXPECT_EQ(first.console.find("already exists"), std::string::npos);
    EXPECT_NE(first.console.find("\n  Wrote: " + dir.file("Song.rpp") + "\n"), std::string::npos);
    const std::string project = read_text(dir.file("Song.rpp"));
    ASSERT_FALSE(project.empty());

    // Taken twice over, one of them unreadable: neither is touched, (2) is written.
    write_text(dir.file("Song (1).rpp"), "mine");
    ASSERT_EQ(chmod(dir.file("Song (1).rpp").c_str(), 0), 0);
    Outcome third = convert(session);
    chmod(dir.file("Song (1).rpp").c_str(), 0644);
    EXPECT_EQ(third.rc, 0);
    EXPECT_EQ(third.console.rfind(taken_message(dir.file("Song.rpp"), dir.file("Song (2).rpp")), 0),
              0u)
        << third.console;
    EXPECT_NE(third.console.find("\n  Wrote: " + dir.file("Song (2).rpp") + "\n"),
              std::string::npos);
    EXPECT_EQ(read_text(dir.file("Song (1).rpp")), "mine");
    EXPECT_EQ(read_text(dir.file("Song.rpp")), project);
    EXPECT_EQ(read_text(dir.file("Song (2).rpp")), project);

    // --overwrite writes over the name itself, without a message.
    write_text(dir.file("Song.rpp"), "old");
    Outcome replaced = convert(session, {}, true);
    EXPECT_EQ(replaced.rc, 0);
    EXPECT_EQ(replaced.console.find("already exists"), std::string::npos);
    EXPECT_EQ(read_text(dir.file("Song.rpp")), project);
}

TEST(OutputName, DotsInFolderNames) {
    TempDir dir;
    const std::string session = dir.file("a.b/Song");
    put_session(session);
    EXPECT_EQ(convert(session).rc, 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("a.b/Song.rpp")));

    const std::string out = dir.file("mix.dir/Final");
    std::filesystem::create_directories(dir.file("mix.dir"));
    write_text(out, "keep");
    Outcome run = convert(session, out);
    EXPECT_EQ(run.rc, 0);
    EXPECT_EQ(run.console.rfind(taken_message(out, dir.file("mix.dir/Final (1)")), 0), 0u)
        << run.console;
    EXPECT_EQ(read_text(out), "keep");
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("mix.dir/Final (1)")));
}

TEST(OutputName, TheSessionFileIsNeverTheProject) {
    // A session without an extension: its own name is a name the project could take.
    TempDir dir;
    const std::string session = dir.file("Song");
    put_session(session);
    const std::string bytes = read_text(session);
    // Named directly and through another spelling of the same file.
    for (const std::string& out : {session, dir.path() + "/./Song"}) {
        SCOPED_TRACE(out);
        Outcome run = convert(session, out, true);
        EXPECT_EQ(run.rc, 1);
        EXPECT_TRUE(ends_with(run.console, "\nCould not write " + out + "\n")) << run.console;
        EXPECT_EQ(run.console.find("Wrote:"), std::string::npos);
        EXPECT_EQ(read_text(session), bytes);
    }
    // Without --overwrite the session counts as a taken name like any other file.
    Outcome run = convert(session, session);
    EXPECT_EQ(run.rc, 0);
    EXPECT_EQ(read_text(session), bytes);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("Song (1)")));
}

TEST(OutputName, NamesThatAreNoProjectFileAreRefused) {
    TempDir dir;
    const std::string session = dir.file("Song.ptx");
    put_session(session);
    const std::string bytes = read_text(session);
    std::filesystem::create_directories(dir.file("folder.rpp"));
    ASSERT_EQ(mkfifo(dir.file("pipe.rpp").c_str(), 0644), 0);
    struct Case {
        std::string out;
        const char* why;
    };
    const std::vector<Case> cases = {
        {session, "has a Pro Tools session's extension"},
        {dir.file("Other.PTF"), "has a Pro Tools session's extension"},
        {dir.file("Other.pts"), "has a Pro Tools session's extension"},
        {dir.file("folder.rpp"), "is a folder, not a file"},
        {dir.file("pipe.rpp"), "is a device or a pipe, not a file"},
        {"/dev/null", "is a device or a pipe, not a file"},
    };
    for (const Case& c : cases)
        for (const bool overwrite : {false, true})
            for (const bool check : {false, true}) {
                SCOPED_TRACE(c.out + (overwrite ? " --overwrite" : "") + (check ? " --check" : ""));
                testsupport::ConsoleCapture quiet;
                ConvertOptions options;
                options.session_path = session;
                options.output_path = c.out;
                options.overwrite = overwrite;
                options.check_only = check;
                ApiResult result;
                EXPECT_EQ(convert_session(options, &result, nullptr), 1);
                const std::string& console = result.console_text;
                EXPECT_NE(console.find("\n  " + c.out + " " + c.why), std::string::npos) << console;
                EXPECT_TRUE(ends_with(console, "\nCould not write " + c.out + "\n")) << console;
                EXPECT_EQ(console.find("Wrote:"), std::string::npos);
            }
    EXPECT_EQ(read_text(session), bytes);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.rpp")));
    // Nothing numbered was written beside any of them.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Song.ptx", "folder.rpp", "pipe.rpp"}));
}

TEST(OutputName, EveryNumberedNameTaken) {
    TempDir dir;
    const std::string session = dir.file("Song.ptx");
    put_session(session);
    write_text(dir.file("Song.rpp"), "0");
    for (int n = 1; n <= 9999; ++n) write_text(numbered_path(dir.file("Song.rpp"), n), "n");
    Outcome run = convert(session);
    EXPECT_EQ(run.rc, 1);
    EXPECT_TRUE(ends_with(run.console, "\nCould not write " + dir.file("Song.rpp") + "\n"))
        << run.console;
    EXPECT_EQ(read_text(dir.file("Song.rpp")), "0");
    EXPECT_EQ(read_text(dir.file("Song (9999).rpp")), "n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("Song (10000).rpp")));
}

TEST(OutputName, ANameIsTakenByCreatingIt) {
    TempDir dir;
    CreateResult result = CreateResult::failed;
    std::FILE* f = create_new_file(dir.file("x.rpp"), result);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(result, CreateResult::created);
    // A second run reaching the same name while the first still writes finds it taken.
    EXPECT_EQ(create_new_file(dir.file("x.rpp"), result), nullptr);
    EXPECT_EQ(result, CreateResult::exists);
    std::fclose(f);
    EXPECT_EQ(create_new_file(dir.file("no/such/folder/x.rpp"), result), nullptr);
    EXPECT_EQ(result, CreateResult::failed);
}

// The reason names what is really in the way: a folder that is not there, or a file where a
// folder of the path should be.
TEST(OutputName, AFolderThatCannotBeWrittenInFailsTheRun) {
    struct Case {
        const char* what;
        const char* out;  // under the test's folder
        const char* why;
    };
    const Case cases[] = {
        {"no such folder", "no/such/folder/Song.rpp", "no such folder"},
        {"a file where the project's folder should be", "Song/Song.rpp",
         "part of its path is a file, not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string session = dir.file("Song.ptx");
        put_session(session);
        write_text(dir.file("Song"), "f");
        const std::string out = dir.file(c.out);
        Outcome run = convert(session, out);
        EXPECT_EQ(run.rc, 1);
        EXPECT_TRUE(ends_with(run.console, "\nCould not write " + out + " (" + c.why +
                                               "; no file was left under that name)\n"))
            << run.console;
        EXPECT_EQ(run.console.find("Read:"), std::string::npos);  // no summary after the failure
        EXPECT_EQ(read_text(dir.file("Song")), "f");
    }
}

TEST(OutputName, APartialProjectLeavesNothingBehind) {
    // The file-size limit cuts the project after its first kilobyte, as a full disk would:
    // with the limit's signal ignored by the caller or not, with a new name or over an earlier
    // project, nothing partial is left and the earlier project keeps every byte.
    struct Case {
        bool caller_ignores_signal;
        bool earlier;
    };
    for (const Case c : {Case{true, false}, Case{false, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::string(c.caller_ignores_signal ? "trap" : "no trap") +
                     (c.earlier ? ", earlier project" : ", new name"));
        TempDir dir;
        const std::string session = dir.file("Song.ptx");
        put_session(session);
        const std::string out = dir.file("Song.rpp");
        const std::string earlier = "<REAPER_PROJECT 0.1 \"7.0\" 0\n>\n";
        if (c.earlier) write_text(out, earlier);
        std::vector<std::string> args = {
            "-c",
            std::string(c.caller_ignores_signal ? "trap '' XFSZ; " : "") +
                "ulimit -f 2; exec \"$0\" \"$@\"",
            testsupport::sesquin_exe(), "--no-pause", session, "-o", out};
        if (c.earlier) args.push_back("--overwrite");
        const testsupport::RunResult r = testsupport::run_program("/bin/sh", args);
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        const std::string kept =
            c.earlier ? "the earlier file is kept unchanged" : "no file was left under that name";
        EXPECT_TRUE(ends_with(r.out, "\nCould not write " + out + " (file too large; " + kept + ")\n"))
            << r.out;
        EXPECT_EQ(r.out.find("Wrote:"), std::string::npos);
        if (c.earlier)
            EXPECT_EQ(read_text(out), earlier);
        else
            EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
    }
}

TEST(OutputName, TheLongestNamesConvert) {
    // The file system takes names of up to 255 bytes: the project's name that long converts,
    // its temporaries shortened, and nothing else is left beside it.
    std::string stem;  // 251 bytes with two-byte characters among them
    while (stem.size() < 249) stem += stem.size() % 7 == 6 ? "\xC3\xA9" : "s";
    while (stem.size() < 251) stem += "s";
    for (const std::string& name : {stem, std::string(248, 'n'), std::string(251, 'm')}) {
        SCOPED_TRACE(std::to_string(name.size()));
        TempDir dir;
        const std::string session = dir.file(name + ".ptx");
        put_session(session);
        testsupport::ConsoleCapture quiet;
        ConvertOptions options;
        options.session_path = session;
        options.write_report = true;
        ApiResult result;
        ASSERT_EQ(convert_session(options, &result, nullptr), 0) << result.console_text;
        EXPECT_TRUE(std::filesystem::exists(dir.file(name + ".rpp"))) << result.console_text;
        size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            ++files;
            EXPECT_LE(entry.path().filename().string().size(), 255u);
        }
        // The session, the project and its report, under a name cut to 255 bytes as the
        // temporaries' are; nothing else.
        EXPECT_EQ(files, 3u);
        EXPECT_TRUE(std::filesystem::exists(name_beside(dir.file(name), "-vantrel-report.txt")))
            << result.console_text;
    }
    EXPECT_EQ(name_beside("/d/" + std::string(251, 'a') + ".rpp", ".tmp"),
              "/d/" + std::string(251, 'a') + ".tmp");
    EXPECT_EQ(name_beside("/d/" + std::string(250, 'a') + "\xC3\xA9.rpp", ".tmp"),
              "/d/" + std::string(250, 'a') + ".tmp");
    EXPECT_EQ(name_beside("/d/Song.rpp", ".tmp"), "/d/Song.rpp.tmp");
}

TEST(OutputName, AStoppedRunsLeftoversAreTakenOverByTheNextRun) {
    // A run stopped while writing leaves its temporary and, without --overwrite, the empty file
    // that reserved the name: the project's own name, or a numbered one when an earlier project
    // held that. The next run writes the project under that name and removes both.
    struct Case {
        const char* label;
        bool earlier_project;  // a finished project already holds Song.rpp
        bool reserved;         // the stopped run's empty file is there too
    };
    for (const Case& c : {Case{"reserved name", false, true}, Case{"temporary only", false, false},
                          Case{"reserved numbered name", true, true}}) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const std::string session = dir.file("Song.ptx");
        put_session(session);
        const std::string earlier = dir.file("Song.rpp");
        if (c.earlier_project) write_text(earlier, "<REAPER_PROJECT 0.1 \"7.0\"\n>\n");
        const std::string out = c.earlier_project ? dir.file("Song (1).rpp") : earlier;
        if (c.reserved) write_text(out, "");
        write_text(out + ".tmp", "<REAPER_PROJECT 0.1 \"7.0\"\n  <TRA");
        Outcome run = convert(session);
        ASSERT_EQ(run.rc, 0) << run.console;
        EXPECT_EQ(read_text(out).compare(0, 15, "<REAPER_PROJECT"), 0);
        EXPECT_GT(read_text(out).size(), 40u);
        EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
        EXPECT_FALSE(std::filesystem::exists(out + ".tmp1"));
        EXPECT_FALSE(std::filesystem::exists(dir.file(c.earlier_project ? "Song (2).rpp" : "Song (1).rpp")));
        if (c.earlier_project) EXPECT_EQ(read_text(earlier), "<REAPER_PROJECT 0.1 \"7.0\"\n>\n");
    }
    // An empty project of that name with no temporary beside it is someone's own: kept.
    TempDir dir;
    const std::string session = dir.file("Song.ptx");
    put_session(session);
    write_text(dir.file("Song.rpp"), "");
    ASSERT_EQ(convert(session).rc, 0);
    EXPECT_EQ(read_text(dir.file("Song.rpp")), "");
    EXPECT_TRUE(std::filesystem::exists(dir.file("Song (1).rpp")));
}

namespace {

// Opens the project file "Song.rpp" in `dir`, for the session "Song.ptx" beside it, as a run
// does; what the opening says is kept out of the test's output.
bool open_song_project(const TempDir& dir, bool overwrite, bool check, ProjectFile& file) {
    testsupport::ConsoleCapture quiet;
    return open_project_file(dir.file("Song.rpp"), dir.file("Song.ptx"), overwrite, check, file);
}

}  // namespace

// Something takes the project's name while the project is written, after its name was chosen
// and before the complete text is renamed there: a folder is never replaced, the temporary goes,
// and the failure says what stopped it and what is left under the name.
TEST(OutputName, ANameTakenBeforeTheRenameLeavesNoTemporary) {
    for (const bool overwrite : {true, false}) {
        SCOPED_TRACE(overwrite ? "--overwrite" : "a new name");
        TempDir dir;
        const std::string path = dir.file("Song.rpp");
        ProjectFile file;
        ASSERT_TRUE(open_song_project(dir, overwrite, false, file));
        std::fputs("<REAPER_PROJECT 0.1 \"7.0\"\n>\n", file.stream);
        // The name is taken by another program's folder (the empty file a new name is held by
        // is removed first, as a program that takes the name would).
        std::filesystem::remove(path);
        std::filesystem::create_directory(path);
        std::ofstream(path + "/theirs.txt") << "theirs\n";
        ::Run run;
        testsupport::ConsoleCapture console;
        EXPECT_FALSE(close_project_file(run.stats, file));
        EXPECT_TRUE(ends_with(console.text(), "\nCould not write " + path +
                                                  " (it is a folder; no file was left under that name)\n"))
            << console.text();
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
            left.push_back(e.path().string().substr(dir.path().size() + 1));
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"Song.rpp", "Song.rpp/theirs.txt"}));
        EXPECT_EQ(read_text(path + "/theirs.txt"), "theirs\n");
        run = ::Run{};
    }
}

// A small session's project is written as it is made, a few hundred bytes at a time: it goes
// into its file in writes of a quarter megabyte, not of the system's 4 KiB block, and holds
// every byte in order. Under --check the null device takes it the same way.
TEST(ProjectFile, ASmallProjectGoesIntoItsFileInLargeWrites) {
    using testsupport::write_calls_so_far;
    if (write_calls_so_far() < 0) GTEST_SKIP() << "the system counts no write calls";
    for (const bool check : {false, true}) {
        SCOPED_TRACE(check ? "--check" : "a project");
        TempDir dir;
        const std::string path = dir.file("Song.rpp");
        ProjectFile file;
        ASSERT_TRUE(open_song_project(dir, false, check, file));
        give_project_buffer(file);
        std::string expected;
        const long long before = write_calls_so_far();
        for (int track = 0; expected.size() < (size_t{3} << 20) / 2; ++track) {
            const std::string line = "    NAME \"Track " + std::to_string(track) + "\"\n";
            ASSERT_GE(std::fputs(line.c_str(), file.stream), 0);
            expected += line;
        }
        ::Run run;
        ASSERT_TRUE(close_project_file(run.stats, file));
        const long long writes = write_calls_so_far() - before;
        EXPECT_LE(writes, static_cast<long long>(expected.size() / (256u << 10)) + 2)
            << expected.size() << " bytes";
        if (!check) EXPECT_TRUE(read_text(path) == expected) << "the bytes differ";
    }
}
