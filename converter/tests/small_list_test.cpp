// The list that holds its first few values in itself: what it holds after appends on either side
// of its own room, after reserve, and after copies and moves of lists held in itself and on the
// heap, each list compared with a vector given the same values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "readers/small_list.h"

namespace {

using List = SmallList<uint32_t, 4>;

List list_of(const std::vector<uint32_t>& values, size_t reserved = 0) {
    List l;
    l.reserve(reserved);
    for (uint32_t v : values) l.push_back(v);
    return l;
}

std::vector<uint32_t> counting(uint32_t n) {
    std::vector<uint32_t> v;
    for (uint32_t i = 0; i < n; ++i) v.push_back(1000 + i * 7);
    return v;
}

}  // namespace

TEST(SmallList, HoldsWhatWasAppendedOnEitherSideOfItsOwnRoom) {
    struct Case {
        uint32_t count;
        size_t reserved;
    };
    // Empty, within its own room, at its edge, one past it, across several doublings, and
    // reserved ahead for fewer, as many and more values than are appended.
    const Case cases[] = {{0, 0}, {1, 0}, {4, 0}, {5, 0}, {33, 0}, {3, 2}, {9, 9}, {9, 20}, {0, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " values, " << c.reserved << " reserved");
        const std::vector<uint32_t> want = counting(c.count);
        List l = list_of(want, c.reserved);
        EXPECT_EQ(l, want);
        EXPECT_EQ(l.size(), want.size());
        EXPECT_EQ(l.empty(), want.empty());
        EXPECT_GE(l.capacity(), std::max<size_t>(c.reserved, want.size()));
        if (!want.empty()) EXPECT_EQ(l.back(), want.back());
        EXPECT_EQ(std::vector<uint32_t>(l.begin(), l.end()), want);
    }
}

TEST(SmallList, CopiesAndMovesKeepTheValuesAndLeaveTheSourceUsable) {
    for (uint32_t count : {0u, 2u, 4u, 5u, 40u}) {
        SCOPED_TRACE(count);
        const std::vector<uint32_t> want = counting(count);
        List original = list_of(want);

        List copy = original;  // deep: a change to one is not seen in the other
        EXPECT_EQ(copy, want);
        copy.push_back(7);
        EXPECT_EQ(original, want);

        List assigned = list_of(counting(9));
        assigned = original;
        EXPECT_EQ(assigned, want);

        List moved = std::move(original);
        EXPECT_EQ(moved, want);
        EXPECT_TRUE(original.empty());  // NOLINT: a moved-from list is empty and usable
        original.push_back(3);
        EXPECT_EQ(original, (std::vector<uint32_t>{3}));

        List move_assigned = list_of(counting(6));
        move_assigned = std::move(moved);
        EXPECT_EQ(move_assigned, want);
        EXPECT_EQ(move_assigned, assigned);

        // Lists of lists grow by moves, as a playlist record list does.
        std::vector<List> lists;
        for (int k = 0; k < 20; ++k) lists.push_back(list_of(want));
        for (const List& l : lists) EXPECT_EQ(l, want);
    }
}

TEST(SmallList, EqualityComparesTheValuesNotTheRoom) {
    EXPECT_EQ(list_of({1, 2}, 100), list_of({1, 2}));
    EXPECT_FALSE(list_of({1, 2}) == list_of({1, 2, 3}));
    EXPECT_FALSE(list_of({1, 2}) == list_of({2, 1}));
    EXPECT_FALSE(list_of({}) == (std::vector<uint32_t>{0}));
    EXPECT_EQ(list_of({}), list_of({}, 8));
}
