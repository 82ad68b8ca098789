#include <gtest/gtest.h>

#include "support/test_paths.h"

#include <filesystem>

// The test support finds the sample sessions and the built converter.
TEST(TestSupport, FindsCorpusAndProgram) {
    EXPECT_TRUE(std::filesystem::exists(testsupport::corpus_file("RegionTest.ptx")));
    EXPECT_TRUE(std::filesystem::exists(testsupport::sesquin_exe()));
}
