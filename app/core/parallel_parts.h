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

// The pages of [p, p + bytes) made resident, a part on each of `parts` threads at once (one
// write a page), so the first touch of a large room is not all one thread's. The room must be
// the caller's to write.
inline void touch_pages_in_parts(void* p, std::size_t bytes, unsigned parts) {
    volatile unsigned char* const room = static_cast<unsigned char*>(p);
    run_in_parts(parts, [room, bytes, parts](unsigned part) {
        const std::size_t from = bytes * part / parts, to = bytes * (part + 1) / parts;
        for (std::size_t at = from; at < to; at += 4096) room[at] = 0;
        if (to > from) room[to - 1] = 0;
    });
}

}  // namespace vadodo
