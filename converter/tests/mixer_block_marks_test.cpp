// The mixer blocks' marks: with a memo of the buffer alive, the whole-session readers visit only
// the marks of 0x25xx and 0x26xx blocks (not the clip and region blocks) and of plug-in inserts;
// every such mark must still be visited, in order, exactly as the plain marker search finds them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "readers/mixer_block_marks.h"
#include "readers/session_memo.h"
#include "support/corpus_sessions.h"

namespace {

using testsupport::Bytes;
using testsupport::set_marker;

// A block header at p: the marker, 0 two bytes on.
bool header(const Bytes& b, uint64_t p) { return b[p] == 0x5A && b[p + 2] == 0; }

bool wanted(const Bytes& b, uint64_t p) {
    return header(b, p) &&
           (b[p + 8] == 0x25 || (b[p + 8] == 0x26 && b[p + 7] != 0x28 && b[p + 7] != 0x29) ||
            (b[p + 8] == 0x10 && b[p + 7] == 0x38));
}

// The wanted positions below `end` that for_each_mixer_mark visits, and a failure for any
// visited position that holds no marker or comes out of order.
std::vector<uint64_t> visited(const Bytes& b, uint64_t end, SessionMemo* memo = nullptr) {
    std::vector<uint64_t> out;
    uint64_t last = 0;
    bool first = true;
    for_each_mixer_mark(b.data(), b.size(), memo, end, [&](uint64_t p) {
        EXPECT_LT(p, end);
        EXPECT_TRUE(header(b, p)) << "at " << p;
        EXPECT_TRUE(first || p > last) << "at " << p;
        first = false;
        last = p;
        if (wanted(b, p)) out.push_back(p);
    });
    return out;
}

std::vector<uint64_t> expected(const Bytes& b, uint64_t end) {
    std::vector<uint64_t> out;
    for (uint64_t p = 0; p < end; ++p)
        if (wanted(b, p)) out.push_back(p);
    return out;
}

TEST(MixerBlockMarks, MemoAndPlainSearchVisitTheSameMarks) {
    // A crafted buffer: wanted types, the left-out clip and region types, other types, a mark
    // whose type lies in the last byte, markers right before the end, wanted types of size 0
    // and ending past the buffer (both visited) and of a block type above 255 (left out).
    Bytes crafted(200, 0);
    auto block = [&](uint64_t p, uint16_t type, uint32_t size) {
        set_marker(crafted, p, type);
        for (int i = 0; i < 4; ++i) crafted[p + 3 + i] = static_cast<uint8_t>(size >> (8 * i));
    };
    block(0, 0x2619, 2);
    block(10, 0x2628, 2);
    block(20, 0x2629, 2);
    block(30, 0x251a, 2);
    block(40, 0x1057, 2);
    block(70, 0x1038, 2);
    block(80, 0x1138, 2);
    block(50, 0x2627, 2);
    crafted[60] = 0x5A;  // a marker next to another one
    block(61, 0x261b, 2);
    block(90, 0x2619, 0);    // size 0
    block(100, 0x2619, 2);
    crafted[102] = 1;        // block type 256
    block(110, 0x2619, 90);  // ends past the buffer
    block(191, 0x2620, 2);   // its type ends at the last byte
    crafted[195] = 0x5A;     // too near the end to hold a type
    std::vector<Bytes> buffers = {crafted};
    for (const char* name : {"RegionTest.ptx", "TestPTX.ptx", "MetadataFields.ptx",
                             "TempoTimeKeySig.ptx"}) {
        buffers.push_back(testsupport::loaded_corpus_bytes(name));
        ASSERT_FALSE(buffers.back().empty()) << name;
    }
    for (const Bytes& b : buffers) {
        const uint64_t last = b.size() - 8;  // every position that holds a content type
        for (const uint64_t end : {last, last - 1, b.size() / 2, uint64_t{0}}) {
            const std::vector<uint64_t> plain = visited(b, end);
            EXPECT_EQ(plain, expected(b, end)) << "no memo, end " << end;
            SessionMemo memo(b.data(), b.size());
            ASSERT_NE(mixer_block_marks(b.data(), b.size(), &memo), nullptr);
            EXPECT_EQ(visited(b, end, &memo), plain) << "memo, end " << end;
        }
        // Another buffer's memo is not this one's.
        const Bytes other(b);
        SessionMemo memo(other.data(), other.size());
        EXPECT_EQ(mixer_block_marks(b.data(), b.size(), &memo), nullptr);
        EXPECT_EQ(visited(b, last, &memo), expected(b, last));
    }
}

}  // namespace
