// The safe replacement of a written project: the new text arrives whole, and every failure
// (a name taken by a folder or a file, a folder that cannot be written, a failed move) leaves
// the project byte-identical with no temporary or backup file behind; a project that cannot
// be moved back is named in one warning.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/console_capture.h"
#include "support/session_builder.h"
#include "support/test_paths.h"
#include "util/safe_replace.h"

namespace {

const std::string kProject = "<REAPER_PROJECT 0.1\n  <TRACK\n  >\n>\n";
const std::string kRewritten = "<REAPER_PROJECT 0.1\n  <TRACK\n    NAME x\n  >\n>\n";

std::string file_text(const std::string& path) {
    const testsupport::Bytes bytes = testsupport::read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

void write_text(const std::string& path, const std::string& text) {
    ASSERT_TRUE(testsupport::write_file(path, testsupport::Bytes(text.begin(), text.end())));
}

// Renames that fail from the `fail_from`-th call on (counting from 1), `fail_count` times.
int g_rename_calls = 0;
int g_fail_from = 0;
int g_fail_count = 0;
bool flaky_rename(const std::string& from, const std::string& to) {
    ++g_rename_calls;
    if (g_rename_calls >= g_fail_from && g_rename_calls < g_fail_from + g_fail_count) return false;
    return default_replace_ops().rename_file(from, to);
}
ReplaceFileOps flaky_ops(int fail_from, int fail_count) {
    g_rename_calls = 0;
    g_fail_from = fail_from;
    g_fail_count = fail_count;
    return ReplaceFileOps{flaky_rename, default_replace_ops().remove_file};
}

TEST(SafeReplace, ReplacesTheProjectAndLeavesNothingBehind) {
    testsupport::TempDir dir;
    const std::string path = dir.file("Song.rpp");
    write_text(path, kProject);
    EXPECT_TRUE(replace_file_safely(path, kRewritten, ".mtmp", ".mold"));
    EXPECT_EQ(file_text(path), kRewritten);
    EXPECT_FALSE(exists(path + ".mtmp"));
    EXPECT_FALSE(exists(path + ".mold"));
}

TEST(SafeReplace, NamesTakenByAnotherFolderOrFileStopItUntouched) {
    for (const char* taken : {".vtmp", ".vold"}) {
        for (const bool as_folder : {true, false}) {
            SCOPED_TRACE(std::string(taken) + (as_folder ? " folder" : " file"));
            testsupport::TempDir dir;
            const std::string path = dir.file("Song.rpp");
            write_text(path, kProject);
            const std::string other = path + taken;
            if (as_folder) {
                ASSERT_EQ(::mkdir(other.c_str(), 0755), 0);
            } else {
                write_text(other, "someone else's\n");
            }
            EXPECT_FALSE(replace_file_safely(path, kRewritten, ".vtmp", ".vold"));
            EXPECT_EQ(file_text(path), kProject);
            EXPECT_TRUE(exists(other));
            if (!as_folder) {
                EXPECT_EQ(file_text(other), "someone else's\n");
            }
            const std::string mine = path + (std::string(taken) == ".vtmp" ? ".vold" : ".vtmp");
            EXPECT_FALSE(exists(mine));
        }
    }
}

// Makes `folder` read-only for this process while it lives: the super-user, whom permissions
// do not hold back, gets a read-only bind mount of the folder on itself.
class ReadOnly {
public:
    explicit ReadOnly(const std::string& folder) : folder_(folder) {
        if (::geteuid() != 0) {
            ok_ = ::chmod(folder.c_str(), 0555) == 0;
            return;
        }
        mounted_ = ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
        ok_ = mounted_ &&
              ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnly() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
        else ::chmod(folder_.c_str(), 0755);
    }
    bool ok() const { return ok_ && ::access(folder_.c_str(), W_OK) != 0; }

private:
    std::string folder_;
    bool mounted_ = false;
    bool ok_ = false;
};

TEST(SafeReplace, AReadOnlyFolderLeavesTheProjectAsItWas) {
    testsupport::TempDir dir;
    const std::string folder = dir.file("ro");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/Song.rpp";
    write_text(path, kProject);
    bool replaced = true;
    {
        const ReadOnly read_only(folder);
        ASSERT_TRUE(read_only.ok()) << "the folder could not be made read-only";
        replaced = replace_file_safely(path, kRewritten, ".mtmp", ".mold");
    }
    EXPECT_FALSE(replaced);
    EXPECT_EQ(file_text(path), kProject);
    EXPECT_FALSE(exists(path + ".mtmp"));
    EXPECT_FALSE(exists(path + ".mold"));
}

TEST(SafeReplace, AFailedMoveLeavesTheProjectByteIdentical) {
    // 1: the project to the backup name fails; 2: the new file to the project name fails (the
    // project is moved back).
    for (const int failing : {1, 2}) {
        SCOPED_TRACE(failing);
        testsupport::TempDir dir;
        const std::string path = dir.file("Song.rpp");
        write_text(path, kProject);
        testsupport::ConsoleCapture console;
        EXPECT_FALSE(replace_file_safely(path, kRewritten, ".mtmp", ".mold", flaky_ops(failing, 1)));
        EXPECT_EQ(file_text(path), kProject);
        EXPECT_FALSE(exists(path + ".mtmp"));
        EXPECT_FALSE(exists(path + ".mold"));
        EXPECT_EQ(console.text(), "");
    }
}

TEST(SafeReplace, AProjectThatCannotBeMovedBackIsNamedInOneWarning) {
    testsupport::TempDir dir;
    const std::string path = dir.file("Song.rpp");
    write_text(path, kProject);
    testsupport::ConsoleCapture console;
    EXPECT_FALSE(replace_file_safely(path, kRewritten, ".mtmp", ".mold", flaky_ops(2, 2)));
    EXPECT_EQ(file_text(path + ".mold"), kProject);  // nothing lost
    EXPECT_FALSE(exists(path + ".mtmp"));
    EXPECT_NE(console.text().find("\"" + path + ".mold\""), std::string::npos) << console.text();
    EXPECT_EQ(console.text().find("WARNING"), console.text().rfind("WARNING"));
}

TEST(SafeReplace, AMissingProjectIsNotCreated) {
    testsupport::TempDir dir;
    const std::string path = dir.file("Gone.rpp");
    EXPECT_FALSE(replace_file_safely(path, kRewritten, ".mtmp", ".mold"));
    EXPECT_FALSE(exists(path));
    EXPECT_FALSE(exists(path + ".mtmp"));
    EXPECT_FALSE(exists(path + ".mold"));
}

}  // namespace
