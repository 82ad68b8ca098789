// The in-process self-test (PTX_API_SELFTEST): the report text handed back equals the report file
// on disk for a converted session, a refused session says DIFFER, and through the program the
// self-test prints no progress lines and writes no usage file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/api_result.h"
#include "model/options.h"
#include "cli/self_test.h"
#include "cli/convert_session.h"
#include "util/console.h"
#include "support/test_paths.h"

using testsupport::TempDir;

namespace {

// The number after `key` in the self-test's line.
long value_after(const std::string& text, const std::string& key) {
    const size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::strtol(text.c_str() + at + key.size(), nullptr, 10);
}

// Everything written to the console sink (the conversion's own capture string takes the run's
// text only while it runs; the self-test's lines come after).
class RecordingSink : public PtxSink {
public:
    RecordingSink() : previous_(current_sink) { current_sink = this; }
    ~RecordingSink() override { current_sink = previous_; }
    int write(const char* text) override {
        text_ += text;
        return 0;
    }
    const std::string& text() const { return text_; }

private:
    PtxSink* previous_;
    std::string text_;
};

}  // namespace

TEST(SelfTest, CorpusSessionReportHandedBackEqualsTheFileOnDisk) {
    TempDir dir;
    ConvertOptions options;
    options.session_path = testsupport::corpus_file("RegionTest.ptx");
    options.output_path = dir.file("p.rpp");  // no --report: the self-test forces it
    RecordingSink console;
    EXPECT_EQ(run_self_test(options, convert_session), 0);

    const std::string report = dir.file("p-vantrel-report.txt");
    ASSERT_TRUE(std::filesystem::exists(report));
    const long size = static_cast<long>(std::filesystem::file_size(report));
    const std::string& text = console.text();
    const std::string line = "  API SELFTEST: rc=0 report_text=" + std::to_string(size) +
                             " ondisk=" + std::to_string(size) + " IDENTICAL\n";
    EXPECT_NE(text.find(line), std::string::npos) << text;
    // The console text counted is the conversion's, which ends before the self-test's lines.
    const long console_bytes = value_after(text, "  API SELFTEST: console_text=");
    EXPECT_EQ(console_bytes, static_cast<long>(text.find("  API SELFTEST: rc=")));
}

TEST(SelfTest, RefusedSessionDiffers) {
    TempDir dir;
    ConvertOptions options;
    options.session_path = dir.file("missing.ptx");
    RecordingSink console;
    EXPECT_EQ(run_self_test(options, convert_session), 1);
    const std::string& text = console.text();
    const size_t at = text.find("  API SELFTEST: rc=1 report_text=0 ondisk=0 DIFFER\n");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_GT(at, 0u);
    EXPECT_EQ(value_after(text, "  API SELFTEST: console_text="), static_cast<long>(at));
}

TEST(SelfTest, ThroughTheProgramNoProgressNoUsageFile) {
    TempDir dir;
    const std::string usage = dir.file("usage.json");
    setenv("PTX_API_SELFTEST", "", 1);  // set to any value, an empty one included
    const auto r = testsupport::run_program(
        testsupport::sesquin_exe(),
        {testsupport::corpus_file("RegionTest.ptx"), "-o", dir.file("p.rpp"), "--progress",
         "--usage-json", usage});
    unsetenv("PTX_API_SELFTEST");
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find(" IDENTICAL\n  API SELFTEST: console_text="), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Press Enter"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(usage));
    EXPECT_TRUE(std::filesystem::exists(dir.file("p-vantrel-report.txt")));
}
