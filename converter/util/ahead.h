// Work started on a thread of its own, for its result to be taken later.
#pragma once

#include <cstdint>
#include <future>
#include <new>
#include <system_error>
#include <utility>

#include "platform/platform.h"

// Starts fn(args...) on a thread of its own and returns its future. Where no thread (or no room
// for its start) can be had, the future is a deferred one: the work is done where its result is
// first asked for, and not at all if it never is.
template <typename Fn, typename... Args>
auto start_ahead(Fn&& fn, Args&&... args) {
    try {
        return std::async(std::launch::async, fn, args...);
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    return std::async(std::launch::deferred, std::forward<Fn>(fn), std::forward<Args>(args)...);
}

// A session of fewer decrypted bytes than this is read on the one thread: starting a thread
// takes longer than any of its readings (a few hundred microseconds each here).
constexpr uint64_t kBytesWorthAThread = uint64_t{1} << 20;

// Whether this process may run on more than one processor. On one (`taskset -c 0`, a container
// of one processor) a second thread only takes turns with the first, and its start, its
// hand-overs and its switches are all it adds. Asked of the system once.
inline bool several_processors() {
    static const bool several = usable_processors() > 1;
    return several;
}

// Whether a session of `length` decrypted bytes has its readings and its project's writes on
// threads of their own: one of kBytesWorthAThread or more, on more than one processor.
inline bool worth_a_thread(uint64_t length) { return length >= kBytesWorthAThread && several_processors(); }

// start_ahead for a reading of a session's bytes, which for a session not worth_a_thread is
// left to its first use.
template <typename Fn>
auto start_ahead_on_bytes(Fn&& fn, const uint8_t* bytes, uint64_t length) {
    if (!worth_a_thread(length))
        return std::async(std::launch::deferred, std::forward<Fn>(fn), bytes, length);
    return start_ahead(std::forward<Fn>(fn), bytes, length);
}
