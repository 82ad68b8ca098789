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

bool wanted(const Bytes& b, uint64_t p) {
    return b[p] == 0x5A &&
           (b[p + 8] == 0x25 || (b[p + 8] == 0x26 && b[p + 7] != 0x28 && b[p + 7] != 0x29) ||
            (b[p + 8] == 0x10 && b[p + 7] == 0x38));
}

// The wanted positions below `end` that for_each_mixer_mark visits, and a failure for any
// visited position that holds no marker or comes out of order.
std::vector<uint64_t> visited(const Bytes& b, uint64_t end) {
    std::vector<uint64_t> out;
    uint64_t last = 0;
    bool first = true;
    for_each_mixer_mark(b.data(), b.size(), end, [&](uint64_t p) {
        EXPECT_LT(p, end);
        EXPECT_EQ(b[p], 0x5A) << "at " << p;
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
    // whose type lies in the last byte, and markers right before the end.
    Bytes crafted(200, 0);
    set_marker(crafted, 0, 0x2619);
    set_marker(crafted, 10, 0x2628);
    set_marker(crafted, 20, 0x2629);
    set_marker(crafted, 30, 0x251a);
    set_marker(crafted, 40, 0x1057);
    set_marker(crafted, 70, 0x1038);
    set_marker(crafted, 80, 0x1138);
    set_marker(crafted, 50, 0x2627);
    crafted[60] = 0x5A;  // a marker next to another one
    set_marker(crafted, 61, 0x261b);
    set_marker(crafted, 191, 0x2620);  // its type ends at the last byte
    crafted[195] = 0x5A;               // too near the end to hold a type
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
            const SessionMemo memo(b.data(), b.size());
            ASSERT_NE(mixer_block_marks(b.data(), b.size()), nullptr);
            EXPECT_EQ(visited(b, end), plain) << "memo, end " << end;
        }
        // Another buffer's memo is not this one's.
        const Bytes other(b);
        const SessionMemo memo(other.data(), other.size());
        EXPECT_EQ(mixer_block_marks(b.data(), b.size()), nullptr);
    }
}

}  // namespace
