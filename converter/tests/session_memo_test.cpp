// A memo slot's result made ahead on a thread of its own: the slot's first use takes it, or
// throws what failed in the making; a result never asked for is waited for at the memo's end,
// while the bytes it reads are still there.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <new>
#include <vector>

#include "readers/session_memo.h"

namespace {

std::atomic<int> makings{0};

std::vector<uint64_t> byte_sum(const uint8_t* bytes, uint64_t length) {
    ++makings;
    uint64_t sum = 0;
    for (uint64_t i = 0; i < length; ++i) sum += bytes[i];
    return {length, sum};
}

std::vector<uint64_t> out_of_memory(const uint8_t*, uint64_t) { throw std::bad_alloc(); }

TEST(SessionMemo, AResultMadeAheadIsTheSlotsOnItsFirstUse) {
    const std::vector<uint8_t> bytes = {1, 2, 3, 250};
    makings = 0;
    SessionMemo memo(bytes.data(), bytes.size());
    memo.fill_ahead<std::vector<uint64_t>>(MemoSlot::sync_offsets, byte_sum);
    Memoized<std::vector<uint64_t>>& kept = memo.slot<std::vector<uint64_t>>(MemoSlot::sync_offsets);
    ASSERT_TRUE(kept.filled);
    EXPECT_EQ(kept.value, (std::vector<uint64_t>{4, 256}));
    // Later uses find the same result, made once.
    EXPECT_EQ(&memo.slot<std::vector<uint64_t>>(MemoSlot::sync_offsets), &kept);
    EXPECT_EQ(makings.load(), 1);
    // Other slots are untouched.
    EXPECT_FALSE(memo.slot<std::vector<uint64_t>>(MemoSlot::block_list).filled);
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
    makings = 0;
    {
        const std::vector<uint8_t> bytes(1 << 20, 1);
        SessionMemo memo(bytes.data(), bytes.size());
        memo.fill_ahead<std::vector<uint64_t>>(MemoSlot::sync_offsets, byte_sum);
    }  // the memo ends before the bytes: the making has read them whole by then
    EXPECT_EQ(makings.load(), 1);
}

}  // namespace
