// The run's progress bar: each row's share is its media bytes, so a large session moves the bar
// as far as it takes time.
#pragma once

#include <cstdint>

namespace run_progress {

// The part of a run shown as done: the rows ended, and the running row's share along.
double shown(std::int64_t done, std::int64_t total, std::int64_t row, double fraction);

// The weight counted as done after the shares of the rows still to come changed to `rest` in
// all, such that the bar shows what it showed before (it never steps back or jumps ahead) and
// what is left of it is shared by the rest of the running row and the rows to come: `row` is the
// running row's share (0 between rows) and `fraction` how far along it is. The new whole is the
// result plus `row` plus `rest`. The result falls below zero when the running row alone holds
// more than the bar shows; done plus the row's part along never does.
std::int64_t rescaled_done(std::int64_t done, std::int64_t total, std::int64_t row, double fraction,
                           std::int64_t rest);

}  // namespace run_progress
