// The temporary a project is written into: opened only as a new file and never through a link
// planted at its name; a temporary a stopped run left is cleared away by the next run writing
// beside it, while one that another run holds, or beside a project a file that is not one, is
// left alone; a temporary removed while it is written is named as what is missing; and a reader of
// the progress stream that goes away does not end the run halfway through its project.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/session_builder.h"
#include "support/test_paths.h"
#include "util/error_text.h"
#include "util/safe_replace.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool is_link(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

void write_text(const std::string& path, const std::string& text) {
    ASSERT_TRUE(testsupport::write_file(path, testsupport::Bytes(text.begin(), text.end())));
}

const std::string kStaleProject = "<REAPER_PROJECT 0.1 \"7.0\"\n  <TRACK\n";

TEST(TemporaryFiles, WhatIsFoundAtTheTemporarysNameDecidesWhetherItIsTaken) {
    struct Case {
        const char* what;
        const char* project;       // the name written
        const char* planted;       // what is found beside it
        const char* kind;          // "stale", "notes", "empty", "link", "dangling", "folder", "held"
        bool planted_removed;      // the planted name is gone afterwards
        const char* temp_name;     // the temporary made
    };
    const std::vector<Case> cases = {
        {"a stopped run's temporary", "P.rpp", "P.rpp.tmp", "stale", true, "P.rpp.tmp"},
        {"a temporary stopped before its first byte", "P.rpp", "P.rpp.tmp", "empty", true,
         "P.rpp.tmp"},
        {"beside a numbered name", "P (1).rpp", "P.rpp.tmp", "stale", true, "P (1).rpp.tmp"},
        {"a file that is not a project", "P.rpp", "P.rpp.tmp", "notes", false, "P.rpp.tmp1"},
        {"a stopped run's text file", "R.txt", "R.txt.tmp", "notes", true, "R.txt.tmp"},
        {"a link to a file", "P.rpp", "P.rpp.tmp", "link", false, "P.rpp.tmp1"},
        {"a link to nowhere", "P.rpp", "P.rpp.tmp", "dangling", false, "P.rpp.tmp1"},
        {"a folder", "P.rpp", "P.rpp.tmp", "folder", false, "P.rpp.tmp1"},
        {"another run's open temporary", "P.rpp", "P.rpp.tmp", "held", false, "P.rpp.tmp1"},
        {"another project's temporary", "Q (1).rpp", "P.rpp.tmp", "stale", false,
         "Q (1).rpp.tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        const std::string planted = dir.file(c.planted);
        const std::string target = dir.file("private.txt");
        write_text(target, "keep me\n");
        const std::string kind = c.kind;
        std::FILE* held = nullptr;
        std::string held_path;
        if (kind == "stale") write_text(planted, kStaleProject);
        if (kind == "empty") write_text(planted, "");
        if (kind == "notes") write_text(planted, "my notes\n");
        if (kind == "link") {
            ASSERT_EQ(::symlink(target.c_str(), planted.c_str()), 0);
        }
        if (kind == "dangling") {
            ASSERT_EQ(::symlink(dir.file("made-through-a-link").c_str(), planted.c_str()), 0);
        }
        if (kind == "folder") {
            ASSERT_EQ(::mkdir(planted.c_str(), 0700), 0);
        }
        if (kind == "held") {
            held = create_temp_beside(dir.file("P.rpp"), held_path);
            ASSERT_NE(held, nullptr);
            ASSERT_EQ(held_path, planted);
            std::fputs(kStaleProject.c_str(), held);
            std::fflush(held);
        }

        std::string temp;
        std::FILE* f = create_temp_beside(dir.file(c.project), temp);
        ASSERT_NE(f, nullptr) << std::strerror(errno);
        EXPECT_EQ(temp, dir.file(c.temp_name));
        std::fputs("<REAPER_PROJECT new\n", f);
        int error = 0;
        EXPECT_TRUE(close_checked(f, error));
        EXPECT_EQ(testsupport::read_text(temp), "<REAPER_PROJECT new\n");

        // A stale temporary is gone, or its name holds the new one.
        if (planted != temp) {
            EXPECT_EQ(!exists(planted), c.planted_removed);
        }
        // Nothing was written through a link, and nothing created where one points.
        EXPECT_EQ(testsupport::read_text(target), "keep me\n");
        EXPECT_FALSE(exists(dir.file("made-through-a-link")));
        if (kind == "link" || kind == "dangling") {
            EXPECT_TRUE(is_link(planted));
        }
        if (kind == "notes" && !c.planted_removed) {
            EXPECT_EQ(testsupport::read_text(planted), "my notes\n");
        }
        if (held) {
            EXPECT_EQ(testsupport::read_text(held_path), kStaleProject);
            EXPECT_TRUE(close_checked(held, error));
        }
    }
}

TEST(TemporaryFiles, ATemporaryRemovedWhileItIsWrittenIsNamed) {
    testsupport::TempDir dir;
    std::string temp;
    std::FILE* f = create_temp_beside(dir.file("P.rpp"), temp);
    ASSERT_NE(f, nullptr);
    std::fputs(kStaleProject.c_str(), f);
    ASSERT_EQ(::unlink(temp.c_str()), 0);
    int error = 0;
    EXPECT_FALSE(close_checked(f, error));
    EXPECT_EQ(file_error_text(error), "its temporary file was removed while it was written");
}

// The progress stream's reader goes away before the converter writes to it: the run still
// writes its whole project, and ends as a run whose stream could not be written, not by a
// signal.
TEST(TemporaryFiles, AProgressReaderThatGoesAwayLeavesAWholeProject) {
    testsupport::TempDir dir;
    const std::string out = dir.file("Demo.rpp");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);  // no reader
    const std::string session = testsupport::corpus_file("RegionTest.ptx");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(fds[1], 2);
        ::dup2(fds[1], 1);
        ::signal(SIGPIPE, SIG_DFL);
        ::execl(SESQUIN_EXE, SESQUIN_EXE, session.c_str(), "-o", out.c_str(), "--progress",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string project = testsupport::read_text(out);
    ASSERT_FALSE(project.empty());
    EXPECT_EQ(project.rfind(">\n"), project.size() - 2);
    EXPECT_FALSE(exists(out + ".tmp"));
}

}  // namespace
