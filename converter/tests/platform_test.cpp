#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/options.h"
#include "platform/platform.h"
#include "support/test_paths.h"

TEST(Platform, NullDeviceTakesWrites) {
    FILE* f = std::fopen(null_device_path(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fputs("project text", f) >= 0, true);
    std::fclose(f);
}

TEST(Platform, ProgramFolder) {
    EXPECT_EQ(program_folder("/opt/sesquin/sesquin"), "/opt/sesquin");
    EXPECT_EQ(program_folder("C:\\Tools\\sesquin.exe"), "C:\\Tools");
    EXPECT_EQ(program_folder("bin/sesquin"), "bin");
    // Without a folder in argv[0]: the running executable's folder.
    std::string own = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    EXPECT_EQ(program_folder("sesquin"), own);
    EXPECT_EQ(plugins_txt_path("C:\\Tools\\sesquin.exe"), "C:\\Tools/sesquin-plugins.txt");
    EXPECT_EQ(plugins_txt_path("sesquin"), own + "/sesquin-plugins.txt");
}

TEST(Platform, RegularFileProbe) {
    testsupport::TempDir dir;
    std::ofstream(dir.file("a.ptx")) << "x";
    EXPECT_TRUE(is_regular_file(dir.file("a.ptx")));
    EXPECT_FALSE(is_regular_file(dir.path()));
    EXPECT_FALSE(is_regular_file(dir.file("missing.ptx")));
    EXPECT_FALSE(is_regular_file(""));
    EXPECT_FALSE(is_regular_file("/dev/null"));
}

TEST(Platform, EnvironmentAndPauseDefault) {
    setenv("SESQUIN_TEST_EMPTY", "", 1);
    EXPECT_TRUE(environment_has("SESQUIN_TEST_EMPTY"));
    EXPECT_EQ(environment_value("SESQUIN_TEST_EMPTY"), "");
    unsetenv("SESQUIN_TEST_EMPTY");
    EXPECT_FALSE(environment_has("SESQUIN_TEST_EMPTY"));
    EXPECT_FALSE(pause_on_exit_default());  // the help text promises: off on Linux
    EXPECT_EQ(version_text(), "1.0.2");
}
