// The search of part of the session for a short u32 length: from any start to any end, the
// positions it stops at, one after the other, are exactly those a test of every position finds,
// wherever they lie against the sixteen positions tested together.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "readers/short_lengths.h"

namespace {

// The positions in [from, to) a test of each finds.
std::vector<uint64_t> tested_one_by_one(const std::vector<uint8_t>& b, uint64_t from, uint64_t to,
                                        uint8_t lo, uint8_t hi) {
    std::vector<uint64_t> out;
    for (uint64_t q = from; q < to; ++q) {
        const uint32_t v = static_cast<uint32_t>(b[q]) | static_cast<uint32_t>(b[q + 1]) << 8 |
                           static_cast<uint32_t>(b[q + 2]) << 16 |
                           static_cast<uint32_t>(b[q + 3]) << 24;
        if (v >= lo && v <= hi) out.push_back(q);
    }
    return out;
}

std::vector<uint64_t> searched(const std::vector<uint8_t>& b, uint64_t from, uint64_t to,
                               uint8_t lo, uint8_t hi) {
    std::vector<uint64_t> out;
    for (uint64_t q = next_short_length(b.data(), from, to, lo, hi); q < to;
         q = next_short_length(b.data(), q + 1, to, lo, hi)) {
        out.push_back(q);
        if (out.size() > to - from) break;  // a search that does not move on
    }
    return out;
}

}  // namespace

TEST(ShortLengths, StopsWhereATestOfEachPositionFindsALength) {
    struct Range {
        uint8_t lo, hi;
    } ranges[] = {{1, 80}, {1, 255}, {1, 1}, {80, 80}, {200, 255}};
    std::mt19937 random(11);
    for (const Range& r : ranges)
        for (size_t size = 4; size <= 120; size += 5)
            for (int round = 0; round < 8; ++round) {
                // Mostly zeros, and lengths on and right outside the range's ends.
                std::vector<uint8_t> b(size);
                const uint8_t near[] = {r.lo, r.hi, static_cast<uint8_t>(r.lo - 1),
                                        static_cast<uint8_t>(r.hi + 1), 0x5A};
                for (uint8_t& c : b) c = random() % 3 == 0 ? near[random() % 5] : 0;
                const uint64_t last = size - 3;  // the positions with their u32 inside
                const uint64_t from = random() % (last + 1);
                const uint64_t to = from + random() % (last - from + 1);
                ASSERT_EQ(searched(b, from, to, r.lo, r.hi), tested_one_by_one(b, from, to, r.lo, r.hi))
                    << int(r.lo) << "-" << int(r.hi) << " size " << size << " [" << from << ", "
                    << to << ")";
            }
}

TEST(ShortLengths, ALengthAtTheEdgesOfTheRange) {
    struct Case {
        uint64_t at;        // a length 42 written here
        uint64_t from, to;
        uint64_t want;      // `to` when none
    } cases[] = {
        {0, 0, 1, 0},       {15, 0, 40, 15}, {16, 0, 40, 16}, {17, 1, 40, 17},
        {31, 0, 32, 31},    {32, 0, 32, 32}, {20, 21, 40, 40}, {36, 0, 37, 36},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b(48, 0xFF);  // room for the u32 at every `to`
        b[c.at] = 42;
        for (uint64_t k = c.at + 1; k < c.at + 4 && k < b.size(); ++k) b[k] = 0;
        EXPECT_EQ(next_short_length(b.data(), c.from, c.to, 1, 80), c.want)
            << "at " << c.at << " [" << c.from << ", " << c.to << ")";
    }
    // A length whose last byte is not zero is none.
    std::vector<uint8_t> b(40, 0);
    b[5] = 42;
    b[8] = 1;
    EXPECT_EQ(next_short_length(b.data(), 0, 6, 1, 80), 6u);
}
