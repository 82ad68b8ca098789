// The byte scans. The short-length scan: every position holding a u32 length of 1 to 255 is
// handed on, in order, exactly as a test of every position finds them, wherever it lies against
// the blocks of bytes looked at together and against the end of the buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "loader/byte_scan.h"

namespace {

std::vector<uint64_t> every_position(const std::vector<uint8_t>& b) {
    std::vector<uint64_t> out;
    for (uint64_t p = 0; p + 4 <= b.size(); ++p)
        if (b[p] != 0 && b[p + 1] == 0 && b[p + 2] == 0 && b[p + 3] == 0) out.push_back(p);
    return out;
}

std::vector<uint64_t> scanned(const std::vector<uint8_t>& b) {
    std::vector<uint64_t> out;
    for_each_short_length(b.data(), b.size(), [&](uint64_t p) { out.push_back(p); });
    return out;
}

}  // namespace

TEST(ShortLengthScan, FindsTheSamePositionsAsATestOfEach) {
    std::mt19937 random(7);
    // Mostly zero bytes, so that lengths, runs of zeros and nonzero bytes after a length all
    // occur often; every buffer size up to three blocks and a bit.
    for (size_t size = 0; size <= 200; ++size)
        for (int round = 0; round < 20; ++round) {
            std::vector<uint8_t> b(size);
            for (uint8_t& c : b) c = random() % 3 == 0 ? static_cast<uint8_t>(random()) : 0;
            ASSERT_EQ(scanned(b), every_position(b)) << "size " << size << " round " << round;
        }
}

TEST(ShortLengthScan, OnlyLengthsInTheRangeAskedFor) {
    struct Range {
        uint8_t lo, hi;
    } ranges[] = {{1, 255}, {3, 40}, {1, 1}, {40, 40}, {200, 255}, {255, 255}, {1, 64}};
    std::mt19937 random(5);
    for (const Range& r : ranges)
        for (size_t size = 0; size <= 200; size += 3)
            for (int round = 0; round < 6; ++round) {
                // Lengths near both ends of the range and right outside it, and other bytes.
                std::vector<uint8_t> b(size);
                const uint8_t near[] = {r.lo, r.hi, static_cast<uint8_t>(r.lo - 1),
                                        static_cast<uint8_t>(r.hi + 1), 0x80};
                for (uint8_t& c : b)
                    c = random() % 3 == 0 ? near[random() % 5] : 0;
                std::vector<uint64_t> want;
                for (const uint64_t p : every_position(b))
                    if (b[p] >= r.lo && b[p] <= r.hi) want.push_back(p);
                std::vector<uint64_t> seen;
                for_each_short_length_between(b.data(), b.size(), r.lo, r.hi,
                                              [&](uint64_t p) { seen.push_back(p); });
                ASSERT_EQ(seen, want) << int(r.lo) << "-" << int(r.hi) << " size " << size;
            }
}

TEST(ShortLengthScan, LengthsAtTheEdges) {
    struct Case {
        size_t size;
        uint64_t at;  // a length 0x2A written here
    } cases[] = {{4, 0}, {64, 60}, {64, 57}, {65, 61}, {125, 121}, {128, 122}, {200, 196}, {7, 3}};
    for (const Case& c : cases) {
        std::vector<uint8_t> b(c.size, 0);
        b[c.at] = 0x2A;
        EXPECT_EQ(scanned(b), std::vector<uint64_t>{c.at}) << c.size << " " << c.at;
    }
    // A nonzero byte three bytes from the end has no room for its length.
    std::vector<uint8_t> short_tail(64, 0);
    short_tail[61] = 1;
    EXPECT_TRUE(scanned(short_tail).empty());
    for_each_short_length(nullptr, 0, [](uint64_t) { ADD_FAILURE(); });
}

// The byte scan: every position holding the byte, in order, whether the byte is common (taken
// from masks of many bytes) or rare (searched for one by one), from any start to any end, and
// no further once the visitor asks to stop.
TEST(ByteScan, VisitsEveryPositionOfTheByteInOrderAndStopsWhenAsked) {
    std::mt19937 random(11);
    struct Density {
        const char* what;
        unsigned one_in;  // about one byte in this many is the wanted one
    } densities[] = {{"every byte", 1}, {"common", 4}, {"one in a window", 64}, {"rare", 400}};
    constexpr uint8_t kWanted = 0x5A;
    for (const Density& d : densities)
        for (size_t size = 0; size <= 300; size += 7)
            for (int round = 0; round < 6; ++round) {
                std::vector<uint8_t> b(size);
                for (uint8_t& c : b)
                    c = random() % d.one_in == 0 ? kWanted : static_cast<uint8_t>(random() % 90);
                const uint64_t from = size ? random() % (size + 1) : 0;
                const uint64_t end = from + (size > from ? random() % (size - from + 1) : 0);
                std::vector<uint64_t> want;
                for (uint64_t p = from; p < end; ++p)
                    if (b[p] == kWanted) want.push_back(p);
                std::vector<uint64_t> seen;
                for_each_byte_at(b.data(), from, end, kWanted, [&](uint64_t p) {
                    seen.push_back(p);
                    return true;
                });
                ASSERT_EQ(seen, want) << d.what << " size " << size << " from " << from << " end " << end;
                // Stopped at the third position: the first three are seen, nothing after.
                seen.clear();
                for_each_byte_at(b.data(), from, end, kWanted, [&](uint64_t p) {
                    seen.push_back(p);
                    return seen.size() < 3;
                });
                want.resize(std::min<size_t>(want.size(), 3));
                ASSERT_EQ(seen, want) << d.what << " size " << size << " (stopped)";
            }
}
