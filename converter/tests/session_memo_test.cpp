// A memo slot's result made ahead on a thread of its own: the slot's first use takes it, or
// throws what failed in the making; a result never asked for is waited for at the memo's end,
// while the bytes it reads are still there. A session too small to be worth a thread has its
// result made at the first use, on the memo's own thread, and not at all if it is never asked
// for.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <new>
#include <thread>
#include <vector>

#include "readers/session_memo.h"
#include "util/ahead.h"

namespace {

std::atomic<int> makings{0};
std::thread::id made_on;

std::vector<uint64_t> byte_sum(const uint8_t* bytes, uint64_t length) {
    made_on = std::this_thread::get_id();
    ++makings;
    uint64_t sum = 0;
    for (uint64_t i = 0; i < length; ++i) sum += bytes[i];
    return {length, sum};
}

std::vector<uint64_t> out_of_memory(const uint8_t*, uint64_t) { throw std::bad_alloc(); }

// A session of each side of the size worth a thread.
const uint64_t kSizes[] = {4, kBytesWorthAThread - 1, kBytesWorthAThread};

std::vector<uint8_t> session_of(uint64_t size) {
    std::vector<uint8_t> bytes(size);
    for (uint64_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    return bytes;
}

// The result is made once and kept in its slot: on a thread of its own from a session's size
// worth a thread, on the memo's own thread at the first use below it.
TEST(SessionMemo, AResultMadeAheadIsTheSlotsOnItsFirstUse) {
    for (const uint64_t size : kSizes) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> bytes = session_of(size);
        makings = 0;
        made_on = std::thread::id();
        SessionMemo memo(bytes.data(), bytes.size());
        memo.fill_ahead<std::vector<uint64_t>>(MemoSlot::sync_offsets, byte_sum);
        const bool small = size < kBytesWorthAThread;
        if (small) EXPECT_EQ(makings.load(), 0) << "nothing is made before its first use";
        Memoized<std::vector<uint64_t>>& kept =
            memo.slot<std::vector<uint64_t>>(MemoSlot::sync_offsets);
        ASSERT_TRUE(kept.filled);
        EXPECT_EQ(made_on == std::this_thread::get_id(), small);
        EXPECT_EQ(kept.value, byte_sum(bytes.data(), bytes.size()));
        --makings;  // the expected value's own making
        // Later uses find the same result, made once.
        EXPECT_EQ(&memo.slot<std::vector<uint64_t>>(MemoSlot::sync_offsets), &kept);
        EXPECT_EQ(makings.load(), 1);
        // Other slots are untouched.
        EXPECT_FALSE(memo.slot<std::vector<uint64_t>>(MemoSlot::block_list).filled);
    }
}

TEST(SessionMemo, WhatFailedAheadIsThrownAtTheFirstUseAndTheSlotStaysUnfilled) {
    const std::vector<uint8_t> bytes = {7};
    SessionMemo memo(bytes.data(), bytes.size());
    memo.fill_ahead<std::vector<uint64_t>>(MemoSlot::marker_walk, out_of_memory);
    EXPECT_THROW(memo.slot<std::vector<uint64_t>>(MemoSlot::marker_walk), std::bad_alloc);
    // The reader then makes its result itself, as it does without a memo made ahead.
    EXPECT_FALSE(memo.slot<std::vector<uint64_t>>(MemoSlot::marker_walk).filled);
}

TEST(SessionMemo, AResultNeverAskedForIsWaitedForAtTheMemosEnd) {
    for (const uint64_t size : kSizes) {
        SCOPED_TRACE(size);
        makings = 0;
        {
            const std::vector<uint8_t> bytes = session_of(size);
            SessionMemo memo(bytes.data(), bytes.size());
            memo.fill_ahead<std::vector<uint64_t>>(MemoSlot::sync_offsets, byte_sum);
        }  // the memo ends before the bytes: a making started has read them whole by then
        // One never started (a session too small for a thread) is not made only to be dropped.
        EXPECT_EQ(makings.load(), size < kBytesWorthAThread ? 0 : 1);
    }
}

}  // namespace
