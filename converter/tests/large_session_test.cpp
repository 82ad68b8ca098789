// Timing of the converter on a large built session: a benchmark that prints the time of every
// stage (run it from a Release build with --gtest_also_run_disabled_tests), and a scaling check
// that a session four times larger does not take many times longer, which catches a loop that
// grows with the square of the session in any build.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include <sched.h>

#include "model/api_result.h"
#include "model/options.h"
#include "util/progress.h"
#include "cli/convert_session.h"
#include "support/console_capture.h"
#include "support/large_session.h"
#include "support/project_checker.h"
#include "support/session_builder.h"
#include "support/test_paths.h"
#include "util/ahead.h"

namespace {

using Clock = std::chrono::steady_clock;

// Notes when each stage starts (the first report of its number).
class StageClock : public vadodo::Progress {
public:
    static constexpr int kStages = 7;
    Clock::time_point start[kStages];
    bool seen[kStages] = {};
    int step(int done, int, const char*) override {
        if (done >= 0 && done < kStages && !seen[done]) {
            seen[done] = true;
            start[done] = Clock::now();
        }
        return 0;
    }
};

struct Timing {
    int rc = -1;
    double total = 0;
    double cpu = 0;  // the processor time the conversion took, of every thread
    double stage[6] = {};  // reading, clips, tracks, writing, media, report and finish
    std::string console;
};

double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

Timing timed_convert(const std::string& session, const std::string& output) {
    ConvertOptions o;
    o.session_path = session;
    o.output_path = output;
    StageClock clock;
    ApiResult result;
    Timing t;
    const Clock::time_point begin = Clock::now();
    const std::clock_t cpu_begin = std::clock();
    {
        testsupport::ConsoleCapture quiet;
        t.rc = convert_session(o, &result, &clock);
    }
    const std::clock_t cpu_end = std::clock();
    const Clock::time_point end = Clock::now();
    t.total = seconds(begin, end);
    t.cpu = static_cast<double>(cpu_end - cpu_begin) / CLOCKS_PER_SEC;
    t.console = result.console_text;
    // A stage lasts until the next stage that was reported starts.
    for (int s = 0; s < 6; ++s) {
        if (!clock.seen[s]) continue;
        Clock::time_point next = end;
        for (int n = s + 1; n < StageClock::kStages; ++n)
            if (clock.seen[n]) {
                next = clock.start[n];
                break;
            }
        t.stage[s] = seconds(clock.start[s], next);
    }
    return t;
}

std::string read_text(const std::string& path) {
    const testsupport::Bytes b = testsupport::read_file(path);
    return std::string(b.begin(), b.end());
}

size_t item_count(const std::string& project) {
    size_t n = 0;
    for (const auto& track : testsupport::parse_project(project).tracks) n += track.items.size();
    return n;
}

void print_timing(const char* what, const Timing& t) {
    std::printf("%s: total %.3f s | reading %.3f  clips %.3f  tracks %.3f  writing %.3f  "
                "media %.3f  report+finish %.3f\n",
                what, t.total, t.stage[0], t.stage[1], t.stage[2], t.stage[3], t.stage[4],
                t.stage[5]);
}

TEST(LargeSession, DISABLED_BenchmarkStages) {
    testsupport::TempDir dir;
    testsupport::LargeSessionShape shape;  // 200 tracks x 300 clips
    const std::string session = dir.file("Large.ptx");
    size_t plain_size = 0;
    ASSERT_TRUE(testsupport::write_large_session(session, shape, &plain_size));
    std::printf("session: %d tracks x %d clips, %.1f MB decrypted\n", shape.tracks,
                shape.clips_per_track, static_cast<double>(plain_size) / (1024.0 * 1024.0));
    for (int run = 1; run <= 3; ++run) {
        const Timing t = timed_convert(session, dir.file("Large.rpp"));
        ASSERT_EQ(t.rc, 0) << t.console;
        print_timing(("run " + std::to_string(run)).c_str(), t);
    }
    const std::string project = read_text(dir.file("Large.rpp"));
    std::printf("project: %.1f MB, %zu items\n",
                static_cast<double>(project.size()) / (1024.0 * 1024.0), item_count(project));
    EXPECT_EQ(item_count(project), static_cast<size_t>(shape.tracks) * shape.clips_per_track);
}

// The processor time of the conversion, best of two runs: time the process waited for a
// processor on a busy machine is not in it, so the comparison measures the work.
double best_time(const std::string& session, const std::string& output) {
    double best = 1e9;
    for (int run = 0; run < 2; ++run) {
        const Timing t = timed_convert(session, output);
        EXPECT_EQ(t.rc, 0) << t.console;
        best = std::min(best, t.cpu);
    }
    return best;
}

TEST(LargeSession, FourTimesTheSessionTakesAtMostAboutFourTimesAsLong) {
    testsupport::TempDir dir;
    testsupport::LargeSessionShape small;
    small.tracks = 20;
    small.clips_per_track = 40;
    testsupport::LargeSessionShape large = small;
    large.tracks *= 2;
    large.clips_per_track *= 2;
    ASSERT_TRUE(testsupport::write_large_session(dir.file("Small.ptx"), small));
    ASSERT_TRUE(testsupport::write_large_session(dir.file("Large.ptx"), large));

    const double small_time = best_time(dir.file("Small.ptx"), dir.file("Small.rpp"));
    const double large_time = best_time(dir.file("Large.ptx"), dir.file("Large.rpp"));
    std::printf("processor time: %d clips %.3f s, %d clips %.3f s\n", small.tracks * small.clips_per_track,
                small_time, large.tracks * large.clips_per_track, large_time);
    // Linear work takes about four times as long; a square term sixteen times. The floor keeps
    // a small session's fixed costs and timer noise out of the ratio.
    EXPECT_LE(large_time, 8.0 * std::max(small_time, 0.05));

    // Every clip became an item, and the project is well formed.
    const std::string project = read_text(dir.file("Large.rpp"));
    EXPECT_TRUE(testsupport::check_project(project).empty())
        << testsupport::join_problems(testsupport::check_project(project));
    EXPECT_EQ(item_count(project), static_cast<size_t>(large.tracks) * large.clips_per_track);
}

// A long dialogue edit: one track of more clips than the short tracks of most sessions hold.
// Its playlist is read like any other, so each clip keeps what only the playlist holds (its
// colour here) and the track's timebase comes from its record, not from a guess.
TEST(LargeSession, ALongTracksPlaylistIsRead) {
    testsupport::TempDir dir;
    testsupport::LargeSessionShape shape;
    shape.tracks = 1;
    shape.clips_per_track = 20500;
    shape.fade_every = 0;
    ASSERT_TRUE(testsupport::write_large_session(dir.file("Long.ptx"), shape));
    const Timing t = timed_convert(dir.file("Long.ptx"), dir.file("Long.rpp"));
    ASSERT_EQ(t.rc, 0) << t.console;
    EXPECT_EQ(t.console.find("holds no timebase records"), std::string::npos) << t.console;

    const std::string project = read_text(dir.file("Long.rpp"));
    ASSERT_EQ(item_count(project), 20500u);
    size_t coloured = 0;
    for (size_t at = project.find("\n      COLOR "); at != std::string::npos;
         at = project.find("\n      COLOR ", at + 1))
        ++coloured;
    EXPECT_EQ(coloured, 20500u);
}

// A session large enough for its readings and writes to go on threads of their own converts,
// on one processor (`taskset -c 0`), where they are all done on the one thread, to the very
// project and report it converts to on all of them.
TEST(LargeSession, OnOneProcessorTheSessionConvertsAsOnAll) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "this machine lets the tests run on one processor only";
    testsupport::TempDir dir;
    testsupport::LargeSessionShape shape;
    shape.tracks = 600;
    shape.clips_per_track = 20;
    size_t plain = 0;
    ASSERT_TRUE(testsupport::write_large_session(dir.file("Large.ptx"), shape, &plain));
    ASSERT_GE(plain, kBytesWorthAThread) << "the session is too small for threads of its own";

    const std::vector<std::string> args = {dir.file("Large.ptx"), "-o", dir.file("Large.rpp"), "--report"};
    const auto convert = [&](const cpu_set_t& processors, std::string& project, std::string& report) {
        // The converter takes the processors of the thread that starts it.
        ASSERT_EQ(sched_setaffinity(0, sizeof processors, &processors), 0);
        const testsupport::RunResult run = testsupport::run_program(SESQUIN_EXE, args);
        ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
        ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
        project = read_text(dir.file("Large.rpp"));
        report = read_text(dir.file("Large-vantrel-report.txt"));
        std::remove(dir.file("Large.rpp").c_str());
        std::remove(dir.file("Large-vantrel-report.txt").c_str());
    };
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    std::string project_all, report_all, project_one, report_one;
    convert(all, project_all, report_all);
    convert(one, project_one, report_one);
    ASSERT_EQ(item_count(project_all), static_cast<size_t>(shape.tracks) * shape.clips_per_track);
    EXPECT_TRUE(project_one == project_all) << "the projects differ";
    EXPECT_TRUE(report_one == report_all) << "the reports differ";
}

}  // namespace
