// The markers by content type: a reader looking for blocks of one type visits the walk's
// positions of that type while a memo of the buffer lives, and searches the bytes otherwise.
// Both must give every position holding a marker and that type, in order, below the bound,
// whether the reader steps on by one, jumps over blocks or starts again from the front.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "readers/marker_walk.h"
#include "readers/session_memo.h"
#include "support/corpus_sessions.h"

namespace {

using testsupport::Bytes;
using testsupport::set_marker;

uint16_t type_at(const Bytes& b, uint64_t p) {
    return static_cast<uint16_t>(b[p + 7] | b[p + 8] << 8);
}

// Every position holding a block header (the marker, 0 two bytes on) and a type, by type.
std::map<uint16_t, std::vector<uint64_t>> markers_by_type(const Bytes& b) {
    std::map<uint16_t, std::vector<uint64_t>> out;
    for (uint64_t p = 0; p + 9 <= b.size(); ++p) {
        if (b[p] == 0x5A && b[p + 2] == 0) out[type_at(b, p)].push_back(p);
    }
    return out;
}

std::vector<uint64_t> below(const std::vector<uint64_t>& all, uint64_t end) {
    std::vector<uint64_t> out;
    for (const uint64_t p : all)
        if (p < end) out.push_back(p);
    return out;
}

// The positions TypedMarks gives stepping on by one past each.
std::vector<uint64_t> stepped(const Bytes& b, uint16_t type, uint64_t end,
                              SessionMemo* memo = nullptr) {
    std::vector<uint64_t> out;
    TypedMarks marks(b.data(), b.size(), memo, type, end);
    for (uint64_t p = marks.next(0); p < end; p = marks.next(p + 1)) out.push_back(p);
    return out;
}

TEST(TypedMarks, MemoAndPlainSearchGiveTheSamePositions) {
    // Crafted: one type at several places, a byte of the type without a marker, a marker
    // whose high type byte differs, the clip-level records the walk leaves out, a marker
    // inside another's header, a type in the buffer's last two bytes, a block of size 0 and one
    // ending past the buffer (both kept), a block type above 255 (left out) and a run of
    // marker bytes.
    Bytes crafted(400, 0);
    auto block = [&](uint64_t p, uint16_t type, uint32_t size) {
        set_marker(crafted, p, type);
        for (int i = 0; i < 4; ++i) crafted[p + 3 + i] = static_cast<uint8_t>(size >> (8 * i));
    };
    for (const uint64_t p : {0, 30, 31, 90, 150}) block(p, 0x2519, 2);
    crafted[60 + 7] = 0x19;
    crafted[60 + 8] = 0x25;  // no marker
    block(70, 0x2619, 2);
    block(100, 0x2628, 2);
    block(110, 0x104F, 2);
    block(120, 0x1050, 2);
    block(130, 0x2629, 2);
    block(160, 0x2519, 0);            // size 0
    block(170, 0x2519, 2);
    crafted[172] = 1;                 // block type 256
    block(180, 0x2519, 400);          // ends past the buffer
    for (uint64_t p = 200; p < 380; ++p) crafted[p] = 0x5A;
    block(391, 0x2519, 2);            // its type ends at the last byte
    crafted[395] = 0x5A;              // too near the end to hold a type
    std::vector<Bytes> buffers = {crafted};
    for (const char* name : {"RegionTest.ptx", "TestPTX.ptx", "MetadataFields.ptx",
                             "TempoTimeKeySig.ptx"}) {
        buffers.push_back(testsupport::loaded_corpus_bytes(name));
        ASSERT_FALSE(buffers.back().empty()) << name;
    }
    for (const Bytes& whole : buffers) {
        for (const uint64_t size : {uint64_t{whole.size()}, uint64_t{whole.size() - 1},
                                    uint64_t{whole.size() / 2 + 3}}) {
            const Bytes b(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            // Every type that has a marker, and one that has none.
            std::map<uint16_t, std::vector<uint64_t>> by_type = markers_by_type(b);
            by_type[0x7777];
            const std::vector<uint64_t> ends = {b.size() - 8, b.size() - 9, b.size() / 3};
            auto check = [&](const char* how, SessionMemo* memo) {
                for (const uint64_t end : ends)
                    for (const auto& [type, all] : by_type)
                        EXPECT_EQ(stepped(b, type, end, memo), below(all, end))
                            << how << ", size " << size << " end " << end << " type " << type;
            };
            check("no memo", nullptr);
            SessionMemo memo(b.data(), b.size());
            check("memo", &memo);
        }
    }
}

TEST(TypedMarks, JumpsAheadAndStartsAgainAsThePlainSearchDoes) {
    const Bytes b = testsupport::loaded_corpus_bytes("TestPTX.ptx");
    ASSERT_FALSE(b.empty());
    const uint64_t end = b.size() - 8;
    // The session's most frequent indexed type, so there is something to jump over.
    uint16_t type = 0;
    std::vector<uint64_t> all;
    for (const auto& [t, positions] : markers_by_type(b))
        if (!is_clip_record_type(t) && positions.size() > all.size()) {
            type = t;
            all = positions;
        }
    ASSERT_GE(all.size(), 4u);
    // Jumps of various lengths, then back to the front, then to a point in the middle.
    auto walk = [&](SessionMemo* memo) {
        std::vector<uint64_t> out;
        TypedMarks marks(b.data(), b.size(), memo, type, end);
        uint64_t jump = 1;
        for (uint64_t p = marks.next(0); p < end; p = marks.next(p + jump)) {
            out.push_back(p);
            jump = jump * 7 % 500 + 1;
        }
        out.push_back(marks.next(0));
        out.push_back(marks.next(b.size() / 2));
        out.push_back(marks.next(0));
        return out;
    };
    const std::vector<uint64_t> plain = walk(nullptr);
    ASSERT_GE(plain.size(), 4u);
    EXPECT_EQ(plain[plain.size() - 3], all.front());
    EXPECT_EQ(plain.back(), all.front());
    SessionMemo memo(b.data(), b.size());
    EXPECT_EQ(walk(&memo), plain);
}

}  // namespace

TEST(TypedMarks, TheWalkCountsThePositionsOfEachTypeItLists) {
    // What the lists sized from the walk take room for: every type's positions, none for a
    // type without a marker, and none for the clip-level records the walk leaves out.
    Bytes crafted(120, 0);
    for (const uint64_t p : {0, 20, 21, 60}) set_marker(crafted, p, 0x2619);
    set_marker(crafted, 40, 0x104F);
    set_marker(crafted, 80, 0x2628);
    set_marker(crafted, 111, 0x251A);  // its type ends at the last byte
    std::vector<Bytes> buffers = {crafted};
    for (const char* name : {"RegionTest.ptx", "TestPTX.ptx", "MetadataFields.ptx"}) {
        buffers.push_back(testsupport::loaded_corpus_bytes(name));
        ASSERT_FALSE(buffers.back().empty()) << name;
    }
    for (const Bytes& b : buffers) {
        SessionMemo memo(b.data(), b.size());
        const MarkerWalk* walk = marker_walk(b.data(), b.size(), &memo);
        ASSERT_NE(walk, nullptr);
        std::map<uint16_t, std::vector<uint64_t>> by_type = markers_by_type(b);
        by_type[0x7777];
        for (const auto& [type, all] : by_type)
            EXPECT_EQ(marks_of_type(*walk, type), is_clip_record_type(type) ? 0 : all.size())
                << "type " << type << " of a buffer of " << b.size();
    }
    Bytes none(40, 0);
    SessionMemo memo(none.data(), none.size());
    const MarkerWalk* walk = marker_walk(none.data(), none.size(), &memo);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(marks_of_type(*walk, 0x2619), 0u);
}
