// The block container: the tree parse and its bounds, the linear block test, and the generic
// readers over small built blocks; the top-level walk over the real sessions.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "loader/ptf_format.h"
#include "loader/block_container.h"
#include "readers/lane_blocks.h"
#include "readers/mark_header.h"
#include "support/session_builder.h"
#include "support/test_paths.h"
#include "readers/block_lists.h"

using testsupport::block;
using testsupport::BlockNode;
using testsupport::Bytes;
using testsupport::encode_block;
using testsupport::put_raw;
using testsupport::put_text;
using testsupport::put_u16;
using testsupport::put_u32;
using testsupport::put_u64;
using testsupport::put_u8;
using testsupport::put_zeros;

namespace {

// `prefix` bytes of padding, then the block.
Bytes at_offset(size_t prefix, const Bytes& blk) {
    Bytes out(prefix, 0);
    out.insert(out.end(), blk.begin(), blk.end());
    return out;
}

size_t depth(const SessionBlock& b) {
    size_t d = 0;
    for (const auto& c : b.children) d = std::max(d, depth(c));
    return d + 1;
}

}  // namespace

// ---- Tree parse ----------------------------------------------------------------------------

TEST(BlockTree, ParsesHeaderFieldsAndChildrenInOrder) {
    const Bytes buf = encode_block(block(0x1054, {1, 2, 3},
                                         {block(0x1052, {9, 9}), block(0x1052, {8}, {}, {}, 3)},
                                         {7, 7}, 4));
    SessionBlock b;
    ASSERT_TRUE(parse_block(buf.data(), buf.size(), 0, buf.size(), b));
    EXPECT_EQ(b.position(), 0u);
    EXPECT_EQ(b.payload, 7u);
    EXPECT_EQ(b.block_type, 4);
    EXPECT_EQ(b.content_type, 0x1054);
    EXPECT_EQ(b.end(), buf.size());
    ASSERT_EQ(b.children.size(), 2u);
    EXPECT_EQ(b.children[0].position(), 12u);
    EXPECT_EQ(b.children[1].block_type, 3);
    EXPECT_EQ(b.children[1].position(), b.children[0].end());
    EXPECT_EQ(b.first_child(0x1052), &b.children[0]);
    EXPECT_EQ(b.first_child(0x1050), nullptr);
}

TEST(BlockTree, ChildrenOutliveTheParseThatFoundThemInCopiesAndMoves) {
    // Two top-level blocks, the first with a grandchild: the tree parse keeps a block's subtree
    // in one storage, which every copy of the block shares and a move hands on.
    Bytes buf(20, 0);
    const Bytes a = encode_block(
        block(0x1054, {1}, {block(0x1052, {2}, {block(0x1050, {3, 3})}), block(0x1053, {4})}));
    const Bytes b = encode_block(block(0x1055, {5}, {block(0x1056, {6})}));
    buf.insert(buf.end(), a.begin(), a.end());
    buf.insert(buf.end(), b.begin(), b.end());
    SessionBlock copied, moved;
    {
        std::vector<SessionBlock> top = parse_top_level_blocks(buf.data(), buf.size());
        ASSERT_EQ(top.size(), 2u);
        copied = top[0];
        moved = std::move(top[1]);
        top.clear();
        top = parse_top_level_blocks(buf.data(), buf.size());  // the walk's lists used again
    }
    ASSERT_EQ(copied.children.size(), 2u);
    EXPECT_EQ(copied.children[0].content_type, 0x1052);
    ASSERT_EQ(copied.children[0].children.size(), 1u);
    EXPECT_EQ(copied.children[0].children.front().content_type, 0x1050);
    EXPECT_EQ(copied.children[0].children.front().end(), copied.children[0].end());
    EXPECT_TRUE(copied.children[0].children.front().children.empty());
    EXPECT_EQ(copied.children.back().content_type, 0x1053);
    EXPECT_EQ(copied.children[1].position(), copied.children[0].end());
    ASSERT_EQ(moved.children.size(), 1u);
    EXPECT_EQ(moved.children[0].content_type, 0x1056);
    EXPECT_EQ(moved.children[0].position(), 20u + a.size() + 10);  // header, then one byte
}

TEST(BlockTree, CopiesOfInnerBlocksAndAssignmentsKeepTheirChildren) {
    // A copy of a block taken from inside a tree keeps that tree, as the tree's own block does;
    // assigning over a block that holds a tree gives its hold up (the sanitized build finds a
    // storage freed too early or never). Each case ends with `kept` the only block left.
    const Bytes buf = encode_block(
        block(0x1054, {1}, {block(0x1052, {2}, {block(0x1050, {3, 3}), block(0x1051, {4})}),
                            block(0x1053, {5})}));
    struct Case {
        const char* what;
        void (*take)(SessionBlock& root, SessionBlock& kept);
    };
    const Case cases[] = {
        {"a copy of a child", [](SessionBlock& root, SessionBlock& kept) { kept = root.children[0]; }},
        {"a copy made by construction",
         [](SessionBlock& root, SessionBlock& kept) { SessionBlock c(root.children[0]); kept = c; }},
        {"a move of a copy",
         [](SessionBlock& root, SessionBlock& kept) {
             SessionBlock c = root.children[0];
             kept = std::move(c);
             c = kept;  // the moved-from block takes a hold again, and lets it go at its end
         }},
        {"over a block that holds another tree",
         [](SessionBlock& root, SessionBlock& kept) {
             const Bytes other = encode_block(block(0x1060, {1}, {block(0x1061, {2})}));
             ASSERT_TRUE(parse_block(other.data(), other.size(), 0, other.size(), kept));
             kept = root.children[0];
         }},
        {"assigned to itself",
         [](SessionBlock& root, SessionBlock& kept) {
             kept = root.children[0];
             const SessionBlock& same = kept;
             kept = same;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SessionBlock kept;
        {
            SessionBlock root;
            ASSERT_TRUE(parse_block(buf.data(), buf.size(), 0, buf.size(), root));
            c.take(root, kept);
        }
        EXPECT_EQ(kept.content_type, 0x1052);
        ASSERT_EQ(kept.children.size(), 2u);
        EXPECT_EQ(kept.children[0].content_type, 0x1050);
        EXPECT_EQ(kept.children[1].content_type, 0x1051);
        EXPECT_EQ(kept.children[1].end(), kept.end());
        SessionBlock leaf = kept.children[1];  // no children: nothing to hold
        EXPECT_TRUE(leaf.children.empty());
    }
}

TEST(BlockTree, HeaderTestsRejectWhatIsNotABlock) {
    struct Case {
        const char* what;
        size_t patch_at;
        std::vector<uint8_t> patch;
        bool ok;
    };
    const Bytes good = encode_block(block(0x2000, {1, 2, 3, 4}));  // 13 bytes
    const std::vector<Case> cases = {
        {"intact", 0, {}, true},
        {"no marker", 0, {0x5B}, false},
        {"block type above 255", 2, {1}, false},
        {"size 0", 3, {0, 0, 0, 0}, false},
        {"size one past the buffer", 3, {7, 0, 0, 0}, false},
        {"size exactly to the end", 3, {6, 0, 0, 0}, true},
        {"size near 2^32 (a 32-bit end would wrap)", 3, {0xFA, 0xFF, 0xFF, 0xFF}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes buf = good;
        for (size_t k = 0; k < c.patch.size(); ++k) buf[c.patch_at + k] = c.patch[k];
        SessionBlock b;
        EXPECT_EQ(parse_block(buf.data(), buf.size(), 0, buf.size(), b), c.ok);
        BlockHeader h;
        EXPECT_EQ(block_header_at(buf.data(), buf.size(), 0, buf.size(), BlockEnd::may_equal_limit, h),
                  c.ok);
    }
    // Position + 8 must lie inside the buffer, and a limit past the buffer is the buffer's end.
    SessionBlock b;
    EXPECT_FALSE(parse_block(good.data(), good.size() - 1, 0, good.size(), b));
    EXPECT_FALSE(parse_block(good.data(), 8, 0, 8, b));
    EXPECT_FALSE(parse_block(good.data(), good.size(), good.size(), good.size(), b));
}

TEST(BlockTree, BlockOfSizeOneHasNoChildren) {
    // A size-1 block's "content" would start inside the next block: nothing is searched.
    Bytes buf = encode_block(block(0x0001, {}));
    buf[3] = 1;  // size 1: the block is [0, 8)
    buf.resize(8);
    const Bytes child = encode_block(block(0x1234, {0}));
    buf.insert(buf.end(), child.begin(), child.end());
    SessionBlock b;
    ASSERT_TRUE(parse_block(buf.data(), buf.size(), 0, 8, b));
    EXPECT_EQ(b.size, 1u);
    EXPECT_TRUE(b.children.empty());
}

TEST(BlockTree, ChildOnePastItsParentIsNotFoundAndTheSearchGoesOn) {
    // The parent holds a header whose size reaches one byte past the parent's end, then, one
    // byte further on, a valid child.
    Bytes content;
    Bytes bad = encode_block(block(0x1111, {0, 0}));
    const size_t bad_at = content.size();
    content.insert(content.end(), bad.begin(), bad.end());
    Bytes good = encode_block(block(0x2222, {5}));
    put_u8(content, 0);
    content.insert(content.end(), good.begin(), good.end());
    put_zeros(content, 4);
    BlockNode parent = block(0x3333, content);
    Bytes buf = encode_block(parent);
    buf.push_back(0);  // the buffer goes on after the parent
    // Let the bad header's size run to one byte past the parent's end.
    const uint64_t parent_end = buf.size() - 1;
    const uint64_t bad_pos = 9 + bad_at;
    const uint32_t size = static_cast<uint32_t>(parent_end - bad_pos - 7 + 1);
    testsupport::set_u32(buf, bad_pos + 3, size);

    SessionBlock b;
    ASSERT_TRUE(parse_block(buf.data(), buf.size(), 0, buf.size(), b));
    ASSERT_EQ(b.children.size(), 1u);
    EXPECT_EQ(b.children[0].content_type, 0x2222);

    // One byte shorter, the bad header is a child, and it covers the good one.
    testsupport::set_u32(buf, bad_pos + 3, size - 1);
    ASSERT_TRUE(parse_block(buf.data(), buf.size(), 0, buf.size(), b));
    ASSERT_EQ(b.children.size(), 1u);
    EXPECT_EQ(b.children[0].content_type, 0x1111);
    EXPECT_EQ(b.children[0].end(), parent_end);
    ASSERT_EQ(b.children[0].children.size(), 1u);
    EXPECT_EQ(b.children[0].children[0].content_type, 0x2222);
}

TEST(BlockTree, ChildCanStartInsideTheParentsHeaderBytes) {
    // The parent's content type bytes (5A 01) start a child: marker at P+7, block type 1.
    const Bytes buf = {0x5A, 0x01, 0x00, 0x0D, 0x00, 0x00, 0x00,  // parent: size 13
                       0x5A, 0x01,                                // its content type 0x015A
                       0x00, 0x03, 0x00, 0x00, 0x00,              // child: type 1, size 3
                       0x22, 0x22, 0x07,                          // child: content type, 1 byte
                       0x00, 0x00, 0x00};
    SessionBlock b;
    ASSERT_TRUE(parse_block(buf.data(), buf.size(), 0, buf.size(), b));
    EXPECT_EQ(b.content_type, 0x015A);
    ASSERT_EQ(b.children.size(), 1u);
    EXPECT_EQ(b.children[0].position(), 7u);
    EXPECT_EQ(b.children[0].content_type, 0x2222);
    EXPECT_EQ(b.children[0].end(), 17u);
}

TEST(BlockTree, DeeplyNestedHeadersNeitherExhaustTheStackNorTakeLong) {
    // 200000 headers nested 9 bytes apart, each block running to the end of the buffer.
    const size_t levels = 200000;
    const size_t len = levels * 9 + 16;
    Bytes buf(len, 0);
    for (size_t d = 0; d < levels; ++d) {
        const size_t p = d * 9;
        buf[p] = 0x5A;
        buf[p + 1] = 1;
        testsupport::set_u32(buf, p + 3, static_cast<uint32_t>(len - p - 7));
        buf[p + 7] = 0x34;
        buf[p + 8] = 0x12;
    }
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<SessionBlock> top = parse_top_level_blocks(buf.data(), buf.size(), ByteOrder::little, 0);
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(depth(top[0]), kMaxBlockDepth + 1);
    EXPECT_LT(seconds, 5.0);
}

TEST(BlockTree, TopLevelWalkMovesOnByOneAfterAFailedParse) {
    Bytes buf(20, 0);
    const Bytes a = encode_block(block(0x1001, {1, 2}));
    const Bytes b = encode_block(block(0x1002, {3}));
    buf.insert(buf.end(), a.begin(), a.end());
    buf.insert(buf.end(), {0x5A, 0x00, 0x01});  // a marker with a bad block type
    buf.insert(buf.end(), b.begin(), b.end());
    const auto top = parse_top_level_blocks(buf.data(), buf.size());
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].position(), 20u);
    EXPECT_EQ(top[1].position(), 20u + a.size() + 3);
}

TEST(BlockTree, BigEndianHeaders) {
    const Bytes buf = {0x5A, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x10, 0x28, 0x07};
    SessionBlock b;
    EXPECT_FALSE(parse_block(buf.data(), buf.size(), 0, buf.size(), b));  // little-endian: type 0x200
    ASSERT_TRUE(parse_block(buf.data(), buf.size(), 0, buf.size(), b, ByteOrder::big));
    EXPECT_EQ(b.block_type, 2);
    EXPECT_EQ(b.size, 3u);
    EXPECT_EQ(b.content_type, 0x1028);
}

TEST(BlockTree, TopLevelBlocksTileEverySampleSession) {
    const char* files[] = {"Fa_16_48.pts", "goodplaylists2.ptf", "MetadataFields.ptx",
                           "RegionTest.ptx", "TempoTimeKeySig.ptx", "TestPTX.ptx"};
    for (const char* f : files) {
        SCOPED_TRACE(f);
        PTFFormat p;
        ASSERT_EQ(p.unxor(testsupport::corpus_file(f)), 0);
        const auto top = parse_top_level_blocks(p.bytes(), p.length(),
                                                p.big_endian() ? ByteOrder::big : ByteOrder::little);
        ASSERT_FALSE(top.empty());
        uint64_t at = kFirstBlockPosition;
        for (const auto& b : top) {
            EXPECT_EQ(b.position(), at);
            at = b.end();
        }
        EXPECT_EQ(at, p.length());
    }
}

// A block `levels` below the top of a capped tree has no children; above it, the capped tree
// holds what the whole tree holds, block for block.
static void expect_same_above(const SessionBlock& whole, const SessionBlock& capped, unsigned levels) {
    ASSERT_EQ(capped.position(), whole.position());
    ASSERT_EQ(capped.size, whole.size);
    ASSERT_EQ(capped.block_type, whole.block_type);
    ASSERT_EQ(capped.content_type, whole.content_type);
    if (levels == 0) {
        ASSERT_TRUE(capped.children.empty()) << "at " << capped.position();
        return;
    }
    ASSERT_EQ(capped.children.size(), whole.children.size()) << "at " << whole.position();
    for (size_t k = 0; k < whole.children.size(); ++k)
        expect_same_above(whole.children[k], capped.children[k], levels - 1);
}

TEST(BlockTree, ATreeParsedToTheReadersDepthHoldsTheWholeTreeAboveIt) {
    // The sample sessions, and a built block nested deeper than the cap: the loader keeps the
    // tree to the depth its readers go, which must be the whole tree down to there.
    std::vector<Bytes> sessions;
    for (const char* f : {"goodplaylists2.ptf", "MetadataFields.ptx", "RegionTest.ptx",
                          "TempoTimeKeySig.ptx", "TestPTX.ptx"}) {
        PTFFormat p;
        ASSERT_EQ(p.unxor(testsupport::corpus_file(f)), 0) << f;
        sessions.emplace_back(p.bytes(), p.bytes() + p.length());
    }
    Bytes built(20, 0);
    const Bytes deep = encode_block(block(
        0x1054, {1},
        {block(0x1052, {2}, {block(0x1050, {3}, {block(0x104f, {4}, {block(0x242b, {5})})})})}));
    built.insert(built.end(), deep.begin(), deep.end());
    sessions.push_back(built);
    for (const Bytes& bytes : sessions) {
        const auto whole = parse_top_level_blocks(bytes.data(), bytes.size());
        const auto capped = parse_top_level_blocks(bytes.data(), bytes.size(), ByteOrder::little,
                                                   kFirstBlockPosition, kReaderBlockDepth);
        ASSERT_EQ(capped.size(), whole.size());
        for (size_t k = 0; k < whole.size(); ++k)
            expect_same_above(whole[k], capped[k], kReaderBlockDepth);
    }
    const auto capped = parse_top_level_blocks(built.data(), built.size(), ByteOrder::little,
                                               kFirstBlockPosition, kReaderBlockDepth);
    ASSERT_EQ(capped.size(), 1u);
    EXPECT_EQ(depth(capped[0]), kReaderBlockDepth + 1);  // the 0x242b below the cap is left out
}

// The blocks as their content types' low bytes in hex, each with its children in brackets.
static std::string shape(const SessionBlock& b) {
    char low[3];
    std::snprintf(low, sizeof low, "%02x", b.content_type & 0xFF);
    std::string out = low;
    if (b.children.empty()) return out;
    out += "(";
    for (size_t k = 0; k < b.children.size(); ++k) out += (k ? " " : "") + shape(b.children[k]);
    return out + ")";
}

TEST(BlockTree, SiblingsWhoseTreesEndAtOtherDepthsKeepTheirOwnChildrenAtEveryCap) {
    // A chain four deep first, a leaf, then a block whose second child has a child: the blocks
    // of one level come from several parents, and each keeps exactly its own.
    const Bytes built = encode_block(block(
        0x1001, {1},
        {block(0x1002, {2}, {block(0x1003, {3}, {block(0x1004, {4}, {block(0x1005, {5})})})}),
         block(0x1006, {6}),
         block(0x1007, {7}, {block(0x1008, {8}), block(0x1009, {9}, {block(0x100a, {10})})})}));
    const std::pair<unsigned, const char*> cases[] = {
        {0, "01"},
        {1, "01(02 06 07)"},
        {2, "01(02(03) 06 07(08 09))"},
        {3, "01(02(03(04)) 06 07(08 09(0a)))"},
        {4, "01(02(03(04(05))) 06 07(08 09(0a)))"},
        {kMaxBlockDepth, "01(02(03(04(05))) 06 07(08 09(0a)))"},
    };
    for (const auto& [cap, expected] : cases) {
        SessionBlock b;
        ASSERT_TRUE(parse_block(built.data(), built.size(), 0, built.size(), b, ByteOrder::little, cap));
        EXPECT_EQ(shape(b), expected) << "cap " << cap;
        const SessionBlock copy = b.children.empty() ? b : b.children.back();
        b = SessionBlock();
        if (cap >= 2) EXPECT_EQ(shape(copy), cap == 2 ? "07(08 09)" : "07(08 09(0a))") << "cap " << cap;
    }
}

TEST(BlockTree, EachTopLevelBlockIsListedToTheDepthOfItsOwnType) {
    // One walk over blocks of several types, each nested deeper than its type is read: every
    // block keeps exactly the levels its type is given, whatever the block before it was given.
    Bytes built(20, 0);
    const BlockNode chain = block(0x1050, {3}, {block(0x104f, {4}, {block(0x242b, {5})})});
    for (const BlockNode& b :
         {block(0x1054, {1}, {block(0x1052, {2}, {chain})}),
          block(0x261b, {6}, {block(0x2602, {7}, {block(0x2603, {8})})}),
          block(0x262a, {9}, {block(0x2629, {10}, {block(0x1001, {11}, {block(0x1003, {12})})})}),
          block(0x1015, {13}, {block(0x1014, {14}, {block(0x1003, {15})})}),
          block(0x1058, {16}, {block(0x1057, {17}, {block(0x1056, {18}, {block(0x104f, {19})})})})}) {
        const Bytes e = encode_block(b);
        built.insert(built.end(), e.begin(), e.end());
    }
    const char* const expected[] = {"54(52(50(4f)))", "1b", "2a(29(01))", "15(14)", "58(57(56(4f)))"};
    const auto listed = parse_top_level_blocks(built.data(), built.size(), ByteOrder::little,
                                               kFirstBlockPosition, reader_block_depth);
    ASSERT_EQ(listed.size(), std::size(expected));
    for (size_t k = 0; k < listed.size(); ++k) EXPECT_EQ(shape(listed[k]), expected[k]) << k;

    // The loader's tree of each sample session: every top-level block as the whole tree holds
    // it, down to its type's depth.
    int loaded = 0;
    for (const char* f : {"goodplaylists2.ptf", "MetadataFields.ptx", "RegionTest.ptx",
                          "TempoTimeKeySig.ptx", "TestPTX.ptx", "Fa_16_48.pts"}) {
        SCOPED_TRACE(f);
        PTFFormat p;
        if (p.load(testsupport::corpus_file(f), 48000) != 0) continue;
        ++loaded;
        ASSERT_NE(p.block_tree(), nullptr);
        const auto whole = parse_top_level_blocks(
            p.bytes(), p.length(), p.big_endian() ? ByteOrder::big : ByteOrder::little);
        const std::vector<SessionBlock>& kept = *p.block_tree();
        ASSERT_EQ(kept.size(), whole.size());
        for (size_t k = 0; k < whole.size(); ++k)
            expect_same_above(whole[k], kept[k], reader_block_depth(whole[k].content_type));
    }
    EXPECT_GE(loaded, 5);
}

TEST(BlockTree, EachBlockOfTheWalkHasTheTreeItsOwnParseGives) {
    // The walk keeps the trees of all its top-level blocks in one storage, made from its working
    // list where it lies: every block must still hold the very tree a parse of it alone gives,
    // the first blocks of the storage, those of a list that outgrew its first room (a block of
    // hundreds of nine-byte children) and a block kept after the rest of the walk is gone
    // included.
    std::vector<std::pair<Bytes, ByteOrder>> sessions;
    for (const char* f : {"Fa_16_48.pts", "goodplaylists2.ptf", "MetadataFields.ptx",
                          "RegionTest.ptx", "TempoTimeKeySig.ptx", "TestPTX.ptx"}) {
        PTFFormat p;
        ASSERT_EQ(p.unxor(testsupport::corpus_file(f)), 0) << f;
        sessions.emplace_back(Bytes(p.bytes(), p.bytes() + p.length()),
                              p.big_endian() ? ByteOrder::big : ByteOrder::little);
    }
    std::vector<BlockNode> many;
    for (uint32_t k = 0; k < 600; ++k) many.push_back(block(0x1003, {}));
    Bytes built(20, 0);
    for (const BlockNode& b : {block(0x1001, {1}, {block(0x1002, {2}, {block(0x1003, {3})})}),
                               block(0x1004, {4}, many), block(0x1005, {5}),
                               block(0x1006, {6}, {block(0x1007, {7}), block(0x1008, {8})})}) {
        const Bytes e = encode_block(b);
        built.insert(built.end(), e.begin(), e.end());
    }
    sessions.emplace_back(built, ByteOrder::little);
    for (const auto& [bytes, order] : sessions) {
        std::vector<SessionBlock> walked = parse_top_level_blocks(bytes.data(), bytes.size(), order);
        ASSERT_FALSE(walked.empty());
        std::vector<SessionBlock> alone(walked.size());
        for (size_t k = 0; k < walked.size(); ++k) {
            ASSERT_TRUE(parse_block(bytes.data(), bytes.size(), walked[k].position(), bytes.size(),
                                    alone[k], order));
            expect_same_above(alone[k], walked[k], kMaxBlockDepth);
        }
        const SessionBlock kept = walked.back();
        walked.clear();
        expect_same_above(alone.back(), kept, kMaxBlockDepth);
    }
}

// ---- Linear block test ---------------------------------------------------------------------

TEST(LinearScan, EndRuleAndContentType) {
    const Bytes buf = at_offset(3, encode_block(block(0x2629, {1, 2, 3})));  // ends at 15
    BlockHeader h;
    EXPECT_TRUE(block_at(buf.data(), buf.size(), 3, 15, 0x2629, BlockEnd::may_equal_limit, h));
    EXPECT_EQ(h.position, 3u);
    EXPECT_EQ(h.payload(), 10u);
    EXPECT_EQ(h.end(), 15u);
    EXPECT_FALSE(block_at(buf.data(), buf.size(), 3, 15, 0x2629, BlockEnd::before_limit, h));
    Bytes longer = buf;
    longer.push_back(0);
    EXPECT_TRUE(block_at(longer.data(), longer.size(), 3, 16, 0x2629, BlockEnd::before_limit, h));
    // Limits are clamped to the buffer: a block ending at the buffer's end is not before it.
    EXPECT_FALSE(block_at(buf.data(), buf.size(), 3, 16, 0x2629, BlockEnd::before_limit, h));
    EXPECT_FALSE(block_at(buf.data(), buf.size(), 3, 15, 0x2628, BlockEnd::may_equal_limit, h));
    EXPECT_FALSE(block_at(buf.data(), buf.size(), 2, 15, 0x2629, BlockEnd::may_equal_limit, h));
    // The limit never reaches past the buffer.
    EXPECT_FALSE(block_at(buf.data(), 14, 3, 100, 0x2629, BlockEnd::may_equal_limit, h));
    // A size-1 block at the very end: its content type would lie past the buffer.
    Bytes tiny = {0x5A, 0, 0, 1, 0, 0, 0, 0x29};
    EXPECT_FALSE(block_header_at(tiny.data(), tiny.size(), 0, tiny.size(), BlockEnd::may_equal_limit, h));
}

// ---- scan_session_blocks -------------------------------------------------------------------

namespace {

BlockNode name_block(const std::string& name, uint8_t number, uint32_t stored_length = 0) {
    Bytes p;
    put_u16(p, 0);
    put_u32(p, stored_length ? stored_length : static_cast<uint32_t>(name.size()));
    put_raw(p, name);
    put_u8(p, number);
    return block(0x2006, p);
}

BlockNode identifier_block(size_t size) {
    Bytes p(size - 2, 0);
    for (size_t k = 13; k < p.size(); ++k) p[k] = static_cast<uint8_t>(k);
    return block(0x2097, p);
}

Bytes port_list(const std::vector<BlockNode>& entries) {
    Bytes head;
    put_u32(head, static_cast<uint32_t>(entries.size()));
    BlockNode list = block(0x2004, head, entries);
    list.trailer = Bytes(16, 0);  // room after the entries
    return at_offset(20, encode_block(list));
}

}  // namespace

TEST(SessionBlocks, EntriesTakeTheFirstNameTheirNumberIdentifierAndValue) {
    Bytes value;
    put_u32(value, 0x00C0FFEE);
    const Bytes buf = port_list({
        block(0x2005, {0, 0}, {name_block("Port A", 4), name_block("Second", 9)}),
        block(0x2005, {0, 0}, {name_block(std::string(200, 'x'), 1, 200), block(0x2401, value)}),
        block(0x2005, {0, 0}, {identifier_block(28)}),
        block(0x2005, {0, 0}, {name_block("Synth", 0), identifier_block(29)}),
    });
    std::vector<SessionListEntry> out(3);  // cleared first
    scan_session_blocks(buf.data(), buf.size(), out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].name, "Port A");
    EXPECT_EQ(out[0].number, 5u);
    EXPECT_EQ(out[0].has_identifier, 0);
    EXPECT_EQ(out[1].name, "");  // a name of 200 bytes is not taken
    EXPECT_EQ(out[1].number, 0u);
    EXPECT_EQ(out[1].value, 0x00C0FFEEu);
    EXPECT_EQ(out[2].has_identifier, 0);  // size 28
    EXPECT_EQ(out[3].name, "Synth");
    EXPECT_EQ(out[3].number, 1u);
    ASSERT_EQ(out[3].has_identifier, 1);  // size 29
    EXPECT_EQ(out[3].identifier[0], 13);
}

TEST(SessionBlocks, TinyBuffersAndMissingListsYieldNothing) {
    const Bytes buf = port_list({block(0x2005, {0, 0}, {name_block("Port A", 4)})});
    std::vector<SessionListEntry> out;
    for (uint64_t len : {0, 1, 13}) {
        scan_session_blocks(buf.data(), len, out);
        EXPECT_TRUE(out.empty());
    }
    scan_session_blocks(nullptr, 100, out);
    EXPECT_TRUE(out.empty());
    // Truncated inside the list: the list is not a block.
    scan_session_blocks(buf.data(), buf.size() - 17, out);
    EXPECT_TRUE(out.empty());
}

// ---- read_block_list -----------------------------------------------------------------------

namespace {

Bytes index_list(uint8_t kind, const std::string& name, size_t indexes, uint64_t value,
                 bool with_star = true) {
    Bytes p;
    put_u8(p, kind);
    put_u8(p, 0);
    put_text(p, name);
    put_u32(p, static_cast<uint32_t>(indexes));
    for (size_t k = 0; k < indexes; ++k) put_u16(p, static_cast<uint16_t>(k + 1));
    put_zeros(p, 3);
    if (with_star) put_raw(p, std::string("*\0\0\0", 4));
    put_u64(p, value);
    put_zeros(p, 2);
    return encode_block(block(0x1021, p));
}

}  // namespace

TEST(BlockList, AcceptsAndRejectsListsByTheirFields) {
    struct Case {
        const char* what;
        Bytes blk;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"plain", index_list(2, "Bus 1-2", 2, 77), true},
        {"name of 80 bytes", index_list(2, std::string(80, 'a'), 0, 1), true},
        {"name of 81 bytes", index_list(2, std::string(81, 'a'), 0, 1), false},
        {"name byte 0x7F", index_list(2, "ab\x7F", 0, 1), false},
        {"name byte 0xC1", index_list(2, "ab\xC1", 0, 1), false},
        {"name bytes 0x80 and 0xF4", index_list(2, "ab\x80\xF4", 0, 1), true},
        {"16 indexes", index_list(6, "x", 16, 1), true},
        {"17 indexes", index_list(6, "x", 17, 1), false},
        {"no value marker", index_list(2, "x", 1, 1, false), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes buf = at_offset(5, c.blk);
        std::vector<IndexListEntry> out;
        read_block_list(buf.data(), buf.size(), nullptr, out);
        ASSERT_EQ(out.size(), c.taken ? 1u : 0u);
        if (c.taken) {
            EXPECT_EQ(out[0].position, 5u);
        }
    }
    const Bytes buf = index_list(2, "Bus 1-2", 2, 0x0000000700000009ULL);
    std::vector<IndexListEntry> out;
    read_block_list(buf.data(), buf.size(), nullptr, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, 2u);
    EXPECT_EQ(out[0].name, "Bus 1-2");
    EXPECT_EQ(out[0].indexes, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(out[0].value, 0x0000000700000009ULL);
}

TEST(BlockList, DuplicatesAreDroppedAndTinyBuffersYieldNothing) {
    Bytes buf = index_list(2, "Bus", 1, 5);
    const Bytes again = buf;
    const Bytes other = index_list(2, "Bus", 1, 6);
    buf.insert(buf.end(), again.begin(), again.end());
    buf.insert(buf.end(), other.begin(), other.end());
    std::vector<IndexListEntry> out;
    read_block_list(buf.data(), buf.size(), nullptr, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].value, 6u);
    out.clear();
    read_block_list(buf.data(), 16, nullptr, out);
    EXPECT_TRUE(out.empty());
}

// ---- classify_block ------------------------------------------------------------------------

namespace {

BlockNode lane(int16_t initial) {
    Bytes p(30, 0);
    p[26] = static_cast<uint8_t>(initial);
    p[27] = static_cast<uint8_t>(static_cast<uint16_t>(initial) >> 8);
    return block(0x260A, p);
}

BlockNode lane_group(std::vector<BlockNode> lanes) { return block(0x260C, {0, 0}, std::move(lanes)); }

// A block whose first inner block is followed by `after`, then (for after == 0) a 0x260d block
// with two lane groups, the second one's lane holding `initial`.
Bytes classified(uint8_t after, int16_t initial) {
    Bytes content = encode_block(block(0x1029, {1, 2, 3}));
    put_u8(content, after);
    const Bytes strip = encode_block(
        block(0x260D, {0, 0}, {lane_group({lane(5)}), lane_group({lane(initial), lane(0)})}));
    content.insert(content.end(), strip.begin(), strip.end());
    put_zeros(content, 4);
    return encode_block(block(0x261B, content));
}

}  // namespace

TEST(ClassifyBlock, FromTheByteAfterTheFirstInnerBlockAndTheLevelLane) {
    struct Case {
        const char* what;
        uint8_t after;
        int16_t initial;
        int want;
    };
    const Case cases[] = {
        {"byte above 1", 2, 0, 2},
        {"byte 1", 1, 0, 1},
        {"byte 0, second group's lane not at 0", 0, -60, 1},
        {"byte 0, second group's lane at 0", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes buf = classified(c.after, c.initial);
        EXPECT_EQ(classify_block(buf.data(), buf.size(), 0, buf.size()), c.want);
    }
    const Bytes buf = classified(0, -60);
    EXPECT_EQ(classify_block(buf.data(), buf.size(), 0, 18), 1);                // too short
    EXPECT_EQ(classify_block(buf.data(), buf.size(), 0, buf.size() + 1), 1);   // past the buffer
    // With only one lane group the level lane is not there: 0.
    Bytes content = encode_block(block(0x1029, {1, 2, 3}));
    put_u8(content, 0);
    const Bytes strip = encode_block(block(0x260D, {0, 0}, {lane_group({lane(-60)})}));
    content.insert(content.end(), strip.begin(), strip.end());
    put_zeros(content, 4);
    const Bytes one = encode_block(block(0x261B, content));
    EXPECT_EQ(classify_block(one.data(), one.size(), 0, one.size()), 0);
}

// ---- Lane blocks ---------------------------------------------------------------------------

TEST(LaneBlocks, BreakpointsNeedTheirBytesInsideTheBlock) {
    auto lane_bytes = [](uint32_t size, uint16_t count, uint8_t tick_byte) {
        Bytes b(7 + size + 8, 0);
        b[0] = 0x5A;
        testsupport::set_u32(b, 3, size);
        b[7] = 0x0A;
        b[8] = 0x26;
        b[25] = static_cast<uint8_t>(count);
        b[29] = tick_byte;
        b[35] = 0xC4;  // -60
        b[36] = 0xFF;
        for (uint16_t k = 0; k < count && 42 + 6u * k < b.size(); ++k) {
            b[37 + 6 * k] = static_cast<uint8_t>(10 * (k + 1));
            b[41 + 6 * k] = static_cast<uint8_t>(k + 1);
        }
        return b;
    };
    AutomationLane l;
    Bytes b = lane_bytes(31, 0, 0);
    read_breakpoints(b.data(), b.size(), 0, l);
    EXPECT_EQ(l.initial, 0.0);  // untouched
    b = lane_bytes(32, 0, 1);
    read_breakpoints(b.data(), b.size(), 0, l);
    EXPECT_EQ(l.initial, -60.0);
    EXPECT_EQ(l.ticks, 1);
    EXPECT_TRUE(l.points.empty());
    l = {};
    b = lane_bytes(49, 3, 0);
    read_breakpoints(b.data(), b.size(), 0, l);
    EXPECT_EQ(l.initial, -60.0);
    EXPECT_TRUE(l.points.empty());
    b = lane_bytes(50, 3, 0);
    read_breakpoints(b.data(), b.size(), 0, l);
    ASSERT_EQ(l.points.size(), 3u);
    EXPECT_EQ(l.points[2].position, 30.0);
    EXPECT_EQ(l.points[2].value, 3.0);
    // A block that passes the buffer is not read.
    l = {};
    read_breakpoints(b.data(), 50, 0, l);
    EXPECT_EQ(l.initial, 0.0);
}

TEST(LaneBlocks, LanesGoToTheFirstGroupHoldingThem) {
    const Bytes buf = encode_block(block(0x260D, {0, 0},
                                         {lane(1), lane_group({lane(2), lane(3)}), lane(4),
                                          lane_group({lane(5)})},
                                         Bytes(20, 0)));
    std::vector<uint64_t> main;
    std::vector<std::vector<uint64_t>> groups;
    bool nested = false;
    collect_lane_blocks(buf.data(), buf.size(), 0, buf.size(), main, groups, nested);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(main.size(), 2u);
    EXPECT_EQ(groups[0].size(), 2u);
    EXPECT_EQ(groups[1].size(), 1u);
    EXPECT_TRUE(nested);
    EXPECT_LT(main[0], groups[0][0]);
    EXPECT_GT(main[1], groups[0][1]);
}

// Each lane is named by the value it holds before its first point: the lists give, per layout,
// the lanes of `main`, of every group in order and of the whole range.
TEST(LaneBlocks, EachLaneLandsInOneListAndEveryLaneIsListedInOrder) {
    struct Case {
        const char* what;
        BlockNode layout;
        size_t cut;  // bytes left off the range's end
        std::vector<int> main;
        std::vector<std::vector<int>> groups;
        std::vector<int> every;
        bool nested;
    };
    const Case cases[] = {
        {"lanes around and after groups",
         block(0x260D, {0, 0}, {lane(1), lane_group({lane(2), lane(3)}), lane(4), lane_group({lane(5)})},
               Bytes(20, 0)),
         0, {1, 4}, {{2, 3}, {5}}, {1, 2, 3, 4, 5}, true},
        {"a group inside a group: its lane goes to the outer one, opened first",
         block(0x260D, {0, 0}, {lane_group({lane_group({lane(7)}), lane(8)}), lane(9)}, Bytes(20, 0)),
         0, {9}, {{7, 8}, {}}, {7, 8, 9}, true},
        {"one lane per group is not nested",
         block(0x260D, {0, 0}, {lane_group({lane(1)}), lane_group({lane(2)})}, Bytes(20, 0)),
         0, {}, {{1}, {2}}, {1, 2}, false},
        {"a group the range cuts is no group: its lanes are main",
         block(0x260D, {0, 0}, {lane(1), lane_group({lane(2), lane(3)})}, Bytes(1, 0)),
         2, {1, 2, 3}, {}, {1, 2, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes buf = encode_block(c.layout);
        std::vector<uint64_t> main;
        std::vector<std::vector<uint64_t>> groups;
        bool nested = false;
        collect_lane_blocks(buf.data(), buf.size(), 0, buf.size() - c.cut, main, groups, nested);
        auto initials = [&](const std::vector<uint64_t>& at) {
            std::vector<int> out;
            for (uint64_t p : at) out.push_back(static_cast<int16_t>(buf[p + 35] | buf[p + 36] << 8));
            return out;
        };
        EXPECT_EQ(initials(main), c.main);
        ASSERT_EQ(groups.size(), c.groups.size());
        for (size_t g = 0; g < groups.size(); ++g) EXPECT_EQ(initials(groups[g]), c.groups[g]);
        EXPECT_EQ(nested, c.nested);

        // The same lanes held in the lists of one range, each lane also naming its group.
        RangeLanes found;
        collect_range_lanes(buf.data(), buf.size(), 0, buf.size() - c.cut, found);
        EXPECT_EQ(initials(std::vector<uint64_t>(found.main.begin(), found.main.end())), c.main);
        ASSERT_EQ(found.group_count(), c.groups.size());
        for (size_t g = 0; g < found.group_count(); ++g) {
            std::vector<uint64_t> lanes;
            for (size_t k = 0; k < found.group_size(g); ++k) lanes.push_back(found.group_lane(g, k));
            EXPECT_EQ(initials(lanes), c.groups[g]);
            for (uint64_t p : lanes)
                for (size_t k = 0; k < found.every.size(); ++k)
                    if (found.every[k] == p) {
                        EXPECT_EQ(found.group_of[k], static_cast<int32_t>(g));
                    }
        }
        EXPECT_EQ(initials(std::vector<uint64_t>(found.every.begin(), found.every.end())), c.every);
        EXPECT_EQ(found.nested, c.nested);
    }
    // A range too short for a lane block leaves the lists as they were.
    const Bytes one = encode_block(lane(1));
    std::vector<uint64_t> main;
    std::vector<std::vector<uint64_t>> groups(1);
    bool nested = false;
    collect_lane_blocks(one.data(), one.size(), 0, 17, main, groups, nested);
    EXPECT_TRUE(main.empty());
    EXPECT_EQ(groups.size(), 1u);
    // The lists of one range are emptied, whatever they held.
    RangeLanes found;
    collect_range_lanes(one.data(), one.size(), 0, one.size(), found);
    ASSERT_EQ(found.every.size(), 1u);
    collect_range_lanes(one.data(), one.size(), 0, 17, found);
    EXPECT_TRUE(found.every.empty());
    EXPECT_TRUE(found.main.empty());
    EXPECT_EQ(found.group_count(), 0u);
}

// At a position holding a block header, the header read at a mixer mark is the one the block
// test gives with the buffer as its limit: none for a size of 0 or a block past the end.
TEST(HeaderAtMark, AgreesWithTheBlockTestAtEveryHeader) {
    struct Case {
        const char* what;
        uint32_t size;
        size_t room;  // bytes of the buffer after the header's seven
    } cases[] = {
        {"a block inside the buffer", 4, 10},
        {"a block ending at the buffer's end", 10, 10},
        {"a block one byte past the end", 11, 10},
        {"a size of 0", 0, 10},
        {"a size far past the end", 0xFFFFFFF0u, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = {0x5A, 0x01, 0x00};
        put_u32(b, c.size);
        b.resize(7 + c.room, 0);
        b[7] = 0x1B;
        b[8] = 0x26;
        BlockHeader want, got;
        const bool found =
            block_header_at(b.data(), b.size(), 0, b.size(), BlockEnd::may_equal_limit, want);
        ASSERT_EQ(header_at_mark(b.data(), b.size(), 0, got), found);
        if (!found) continue;
        EXPECT_EQ(got.position, want.position);
        EXPECT_EQ(got.size, want.size);
        EXPECT_EQ(got.content_type, want.content_type);
    }
}

TEST(FirstNonzero5, FirstByteThatIsNotZero) {
    const uint8_t zeros[5] = {0, 0, 0, 0, 0};
    const uint8_t some[5] = {0, 0, 7, 3, 0};
    EXPECT_EQ(first_nonzero5(zeros), 0u);
    EXPECT_EQ(first_nonzero5(some), 7u);
}
