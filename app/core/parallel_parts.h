// Work over many independent items split across threads: the calling thread takes the first
// part, each other part runs on a thread of its own, and the call returns when all are done.
#pragma once

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace vadodo {

// How many parts `items` items make when no part should hold fewer than `min_per_part`: one for
// a small job, never more than the machine's threads (nor than `most`).
inline unsigned parts_for(std::size_t items, std::size_t min_per_part, unsigned most = 8) {
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t by_size = min_per_part ? items / min_per_part : items;
    return unsigned(std::max<std::size_t>(1, std::min<std::size_t>({by_size, threads, most})));
}

// Calls `work(part)` for every part in [0, parts), at once. A part whose thread cannot be
// started (the system is out of threads) runs on the calling thread after the first.
template <typename Work>
void run_in_parts(unsigned parts, const Work& work) {
    std::vector<std::thread> helpers;
    std::vector<unsigned> here;
    if (parts > 0) here.push_back(0);
    for (unsigned p = 1; p < parts; ++p) {
        try {
            helpers.emplace_back([&work, p] { work(p); });
        } catch (const std::system_error&) {
            here.push_back(p);
        }
    }
    for (unsigned p : here) work(p);
    for (std::thread& t : helpers) t.join();
}

}  // namespace vadodo
