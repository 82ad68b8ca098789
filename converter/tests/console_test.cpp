#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/console.h"

namespace {

struct RecordingSink : PtxSink {
    std::vector<std::string> writes;
    int write(const char* text) override {
        writes.emplace_back(text);
        return 0;
    }
};

struct RecordingProgress : vadodo::Progress {
    std::vector<std::string> calls;
    int step(int done, int total, const char* label) override {
        calls.push_back(std::to_string(done) + "/" + std::to_string(total) + " " + label);
        return 1;
    }
};

// Points the console at a recording sink and a capture string for one test.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_sink_ = current_sink;
        current_sink = &sink_;
        console_capture = &capture_;
    }
    void TearDown() override {
        current_sink = saved_sink_;
        console_capture = nullptr;
        report_buffer = nullptr;
        current_progress = nullptr;
    }
    RecordingSink sink_;
    std::string capture_;
    PtxSink* saved_sink_ = nullptr;
};

TEST_F(ConsoleTest, SayWritesWholeTextAroundTheStackBuffer) {
    const size_t sizes[] = {0, 1, 4094, 4095, 4096, 4097, 5000, 100000};
    for (size_t n : sizes) {
        sink_.writes.clear();
        capture_.clear();
        std::string text(n, 'x');
        if (n) text[n - 1] = 'E';
        say("%s", text.c_str());
        ASSERT_EQ(sink_.writes.size(), 1u) << n;
        EXPECT_EQ(sink_.writes[0], text) << n;
        EXPECT_EQ(capture_, text) << n;
    }
}

TEST_F(ConsoleTest, SayFormatsArgumentsOnBothPaths) {
    std::string pad(5000, '-');
    say("%s|%d|%lu|%llu|%.2f\n", pad.c_str(), -7, 4000000000UL, 18000000000000000000ULL, 0.125);
    ASSERT_EQ(sink_.writes.size(), 1u);
    EXPECT_EQ(sink_.writes[0], pad + "|-7|4000000000|18000000000000000000|0.12\n");
    say("  %d plug-in(s) learned from sesquin-plugins.txt\n\n", 3);
    EXPECT_EQ(sink_.writes[1], "  3 plug-in(s) learned from sesquin-plugins.txt\n\n");
}

TEST_F(ConsoleTest, SayAtTheHeapLimit) {
    // 16 MiB including the terminator still fits on the heap; one byte more keeps the first
    // 4,095 bytes of the stack attempt.
    std::string limit(16u * 1024u * 1024u - 1u, 'a');
    say("%s", limit.c_str());
    ASSERT_EQ(sink_.writes.size(), 1u);
    EXPECT_EQ(sink_.writes[0].size(), limit.size());
    std::string over(16u * 1024u * 1024u, 'b');
    say("%s", over.c_str());
    ASSERT_EQ(sink_.writes.size(), 2u);
    EXPECT_EQ(sink_.writes[1], std::string(4095, 'b'));
}

TEST_F(ConsoleTest, ReportAppendOnlyWithABuffer) {
    // Without a buffer the format is never evaluated: a bad pointer must not be touched.
    report_append("%s", reinterpret_cast<const char*>(1));
    std::string report;
    report_buffer = &report;
    std::string big(6000, 'r');
    report_append("%s\n", big.c_str());
    report_append("  %d instance(s) found\n", 2);
    EXPECT_EQ(report, big + "\n  2 instance(s) found\n");
    EXPECT_TRUE(sink_.writes.empty());
}

TEST_F(ConsoleTest, ProgressOnlyWithAReceiver) {
    notify_progress(0, "reading");
    notify_writing_track(0, 12);
    RecordingProgress progress;
    current_progress = &progress;
    notify_progress(3, "writing");
    notify_writing_track(0, 12);
    notify_writing_track(11, 12);
    EXPECT_EQ(progress.calls,
              (std::vector<std::string>{"3/6 writing", "3/6 writing 0/12", "3/6 writing 11/12"}));
}

TEST(StderrProgress, PrintsOneFlushedLine) {
    StderrProgress progress;
    testing::internal::CaptureStderr();
    int r = progress.step(2, 6, "tracks");
    progress.step(3, 6, "writing 4/12");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, 1);
    EXPECT_EQ(err, "progress 2/6 tracks\nprogress 3/6 writing 4/12\n");
}

}  // namespace
