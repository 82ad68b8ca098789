#include <gtest/gtest.h>

#include "runs/run_progress.h"

// Sizes that arrive during a run change the shares of the rows still to come; the bar stays
// where it stood, and what is left of it is shared out by the new sizes.
TEST(RunProgress, NewSizesKeepTheBarWhereItStands) {
    struct Case {
        std::int64_t done, total, row;
        double fraction;
        std::int64_t rest;
    };
    // Shares are media bytes: a row weighs a megabyte at the least.
    constexpr std::int64_t MB = 1'000'000;
    const Case cases[] = {
        {0, 40 * MB, 10 * MB, 0.0, 30 * MB},         // the first row just started
        {0, 40 * MB, 10 * MB, 0.5, 3000 * MB},       // the rows to come turn out far larger
        {20 * MB, 40 * MB, 10 * MB, 0.25, 1 * MB},   // ... or far smaller
        {30 * MB, 40 * MB, 0, 0.0, 10'000 * MB},     // between rows, with sizes in gigabytes
        {1 * MB, 100'000 * MB, 1 * MB, 0.5, 5 * MB}, // a tiny part done of a huge whole
        {39 * MB, 40 * MB, 1 * MB, 0.0, 50 * MB},    // nearly done
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.done << " of " << c.total << ", rest " << c.rest);
        const double before = run_progress::shown(c.done, c.total, c.row, c.fraction);
        const std::int64_t done = run_progress::rescaled_done(c.done, c.total, c.row, c.fraction, c.rest);
        const std::int64_t whole = done + c.row + c.rest;
        const double after = run_progress::shown(done, whole, c.row, c.fraction);
        EXPECT_NEAR(after, before, 1e-6);
        // The running row's end never moves the bar back, and every row done fills it.
        EXPECT_GE(run_progress::shown(done + c.row, whole, 0, 0.0), after);
        EXPECT_DOUBLE_EQ(run_progress::shown(done + c.row + c.rest, whole, 0, 0.0), 1.0);
    }
}

TEST(RunProgress, AFullBarOrAnEmptyRunStaysAsItIs) {
    EXPECT_EQ(run_progress::rescaled_done(40, 40, 0, 0.0, 500), 40);
    EXPECT_EQ(run_progress::rescaled_done(0, 0, 0, 0.0, 500), 0);
    EXPECT_DOUBLE_EQ(run_progress::shown(0, 0, 0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(run_progress::shown(50, 40, 0, 0.0), 1.0);
}
