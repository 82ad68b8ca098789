// The list of values by track index answers and walks as an ordered map filled the same way:
// entries in ascending order of the index however they came, a made entry kept by a later
// try_emplace, set by [] and insert_or_assign, nothing found for an index never entered.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "model/track_map.h"

namespace {

TEST(TrackMap, AnswersAndWalksAsAMapFilledTheSameWay) {
    enum class Op { emplace_at_end, index, assign };
    struct Step {
        uint16_t key;
        int value;
        Op op;
    };
    std::vector<Step> steps = {
        {5, 1, Op::emplace_at_end}, {5, 2, Op::emplace_at_end},  // made once: the first stays
        {9, 3, Op::index},          {2, 4, Op::emplace_at_end},  // one below every other
        {7, 5, Op::assign},         {7, 6, Op::assign},          // assigned twice: the last
        {0, 7, Op::index},          {65535, 8, Op::emplace_at_end},
        {9, 9, Op::emplace_at_end}, {2, 10, Op::index},
    };
    // Many more, mostly rising with some falling back, as a session's track indexes come.
    for (int k = 0; k < 400; ++k)
        steps.push_back({static_cast<uint16_t>(k % 50 == 49 ? k / 3 : 100 + k), k,
                         k % 3 == 0 ? Op::emplace_at_end : k % 3 == 1 ? Op::index : Op::assign});

    // And a run falling all the way, each one put in before all the others.
    for (int k = 0; k < 60; ++k) steps.push_back({static_cast<uint16_t>(95 - k), -k, Op::index});

    TrackMap<int> table;
    std::map<uint16_t, int> expected;
    for (const Step& step : steps) {
        switch (step.op) {
        case Op::emplace_at_end: {
            const bool fresh = !expected.count(step.key);
            const auto at = table.try_emplace(table.end(), step.key);  // the hint a reader gives
            ASSERT_EQ(at->first, step.key);
            if (fresh) {
                EXPECT_EQ(at->second, 0) << step.key;  // made empty, as a map makes it
                at->second = step.value;
            }
            EXPECT_EQ(table.try_emplace(step.key).second, false) << step.key;
            expected.try_emplace(step.key, step.value);
            break;
        }
        case Op::index:
            table[step.key] = step.value;
            expected[step.key] = step.value;
            break;
        case Op::assign:
            EXPECT_EQ(table.insert_or_assign(table.end(), step.key, step.value)->first, step.key);
            expected.insert_or_assign(step.key, step.value);
            break;
        }
    }
    ASSERT_EQ(table.size(), expected.size());
    auto walked = table.begin();
    for (const auto& [key, value] : expected) {
        ASSERT_NE(walked, table.end());
        EXPECT_EQ(walked->first, key);
        EXPECT_EQ(walked->second, value) << key;
        ++walked;
        ASSERT_NE(table.find(key), table.end()) << key;
        EXPECT_EQ(table.find(key)->second, value) << key;
    }
    EXPECT_EQ(walked, table.end());
    for (const uint16_t never : {1, 3, 8, 98, 65534}) {
        EXPECT_EQ(table.find(never), table.end()) << never;
        const auto bound = expected.lower_bound(never);
        if (bound == expected.end())
            EXPECT_EQ(table.lower_bound(never), table.end()) << never;
        else
            EXPECT_EQ(table.lower_bound(never)->first, bound->first) << never;
    }
}

// A value that counts how often one was made, moved and copied.
struct Counted {
    static inline int made = 0, moved = 0, copied = 0;
    std::vector<int> held = {1, 2, 3};
    Counted() { ++made; }
    Counted(Counted&& other) noexcept : held(std::move(other.held)) { ++moved; }
    Counted(const Counted& other) : held(other.held) { ++copied; }
    Counted& operator=(Counted&&) = default;
    Counted& operator=(const Counted&) = default;
};

TEST(TrackMap, EntriesMadeInTheirPlaceWithRoomReservedAreNeverMoved) {
    TrackMap<Counted> table;
    table.reserve(300);
    // Rising, then some put in before the others, as a session's indexes come.
    for (int k = 0; k < 300; ++k) {
        const uint16_t key = static_cast<uint16_t>(k % 7 == 6 ? 5000 - k : 2 * k);
        const auto made = table.try_emplace(table.end(), key);
        EXPECT_EQ(made->first, key);
        EXPECT_EQ(made->second.held, (std::vector<int>{1, 2, 3})) << key;
    }
    EXPECT_EQ(table.size(), 300u);
    EXPECT_EQ(Counted::made, 300);
    EXPECT_EQ(Counted::moved, 0);
    EXPECT_EQ(Counted::copied, 0);
    uint16_t before = 0;
    for (const auto& [key, value] : table) {
        EXPECT_LE(before, key);
        before = key;
    }
}

TEST(TrackMap, AnEmptyListFindsNothing) {
    const TrackMap<int> empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.find(0), empty.end());
    EXPECT_EQ(empty.lower_bound(7), empty.end());
    EXPECT_EQ(empty.begin(), empty.end());
}

}  // namespace
