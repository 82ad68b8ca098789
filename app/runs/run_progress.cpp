#include "runs/run_progress.h"

#include <algorithm>
#include <cmath>

namespace run_progress {

double shown(std::int64_t done, std::int64_t total, std::int64_t row, double fraction) {
    if (total <= 0) return 0.0;
    return std::clamp((double(done) + double(row) * fraction) / double(total), 0.0, 1.0);
}

std::int64_t rescaled_done(std::int64_t done, std::int64_t total, std::int64_t row, double fraction,
                           std::int64_t rest) {
    const double now = shown(done, total, row, fraction);
    if (now >= 1.0) return done;
    // What is left of the bar is shared by what is left of the running row and the rows to come.
    const double left = double(row) * (1.0 - fraction) + double(rest);
    const double whole = left / (1.0 - now);
    return std::llround(whole - double(row) - double(rest));
}

}  // namespace run_progress
