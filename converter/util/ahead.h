// Work started on a thread of its own, for its result to be taken later.
#pragma once

#include <future>
#include <new>
#include <system_error>
#include <utility>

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
