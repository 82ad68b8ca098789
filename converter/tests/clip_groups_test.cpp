// Clip groups laid out flat: the group's window, sync offsets, nested groups and their depth
// limit, and the fades inside a group bound to the pieces' edges.
#include <gtest/gtest.h>

#include "phases/clip_groups.h"
#include "model/run.h"
#include "readers/tempo_map.h"

namespace {

// Places one group at 10.0 s and checks the flat pieces that come out, along with the counts of
// unread members, fades and lost fades. The helpers build members, entries and regions in samples,
// expand runs expand_clip_group over them, and each expected time is a sample count divided by
// this rate, with 10.0 added for starts.
constexpr double kRate = 48000.0;

// A position of 0 is stored as kStoredTickZero, so a smaller raw value lies before the group's
// zero.
ClipGroupMember clip_member(uint32_t region, uint64_t position, bool muted = false) {
    ClipGroupMember m;
    m.region_index = region;
    m.end_byte_zero = 1;
    m.flag_9 = muted ? 1 : 0;
    m.raw_position = kStoredTickZero + position;
    return m;
}

// Here region_index holds an index into the entries, because by_entry is set; an index past the
// regions can still be valid.
ClipGroupMember group_member(uint32_t entry, uint64_t position) {
    ClipGroupMember m = clip_member(entry, position);
    m.by_entry = 1;
    return m;
}

// Here region_index picks a record from the fades list. The mark is end_byte_set, and
// end_byte_zero keeps its default, unlike in clip_member.
ClipGroupMember fade_member(uint32_t fade, uint64_t position) {
    ClipGroupMember m;
    m.region_index = fade;
    m.end_byte_set = 1;
    m.raw_position = kStoredTickZero + position;
    return m;
}

ClipGroupEntry entry(int32_t content, uint64_t start, uint64_t length) {
    ClipGroupEntry e;
    e.ticks = 1;
    e.content_index = content;
    e.start = start;
    e.length = length;
    return e;
}

RegionRecord region(int64_t length, int64_t offset = 0) {
    RegionRecord r;
    r.length = length;
    r.offset = offset;
    r.file_name = "a.wav";
    return r;
}

struct Expansion {
    std::vector<GroupPiece> pieces;
    uint32_t unread = 0, fades = 0, lost = 0;
};

// w0 and wl are the window's start and length in samples, counted inside the group. Without syncs
// or fades a null pointer is passed on.
Expansion expand(::Run& run, const std::vector<ClipGroupEntry>& entries,
                 const std::vector<ClipGroupContent>& contents,
                 const std::vector<RegionRecord>& regions, int64_t w0, int64_t wl,
                 const std::vector<uint64_t>* syncs = nullptr,
                 const std::vector<FadeRecord>* fades = nullptr) {
    Expansion x;
    expand_clip_group(run, entries, contents, regions, syncs, 0, w0, wl, 10.0, kRate, false, 0, x.pieces,
                      x.unread, x.fades, fades, &x.lost);
    return x;
}

class ClipGroups : public ::testing::Test {
protected:
    ::Run run;
    void SetUp() override { run = ::Run{}; }
    void TearDown() override { run = ::Run{}; }
};

}  // namespace

TEST_F(ClipGroups, WindowCutsThePiece) {
    ClipGroupContent content{{clip_member(0, 48000)}, 1};
    // The window spans 24000 to 72000. The member at 48000 therefore starts 24000 into the placed
    // group and loses its tail at 72000, which leaves 24000 samples. Its head is not cut, so the
    // source offset stays 1000.
    const Expansion x = expand(run, {entry(0, 0, 0)}, {content}, {region(96000, 1000)}, 24000, 48000);
    ASSERT_EQ(x.pieces.size(), 1u);
    EXPECT_DOUBLE_EQ(x.pieces[0].start, 10.0 + 24000 / kRate);
    EXPECT_DOUBLE_EQ(x.pieces[0].length, 24000 / kRate);
    EXPECT_DOUBLE_EQ(x.pieces[0].offset, 1000 / kRate);
    EXPECT_EQ(x.unread, 0u);
}

TEST_F(ClipGroups, SyncOffsetPlacesTheMemberEarlier) {
    ClipGroupContent content{{clip_member(0, 48000)}, 1};
    const std::vector<uint64_t> syncs{1000};
    const Expansion x = expand(run, {entry(0, 0, 0)}, {content}, {region(96000)}, 0, 480000, &syncs);
    ASSERT_EQ(x.pieces.size(), 1u);
    EXPECT_DOUBLE_EQ(x.pieces[0].start, 10.0 + 47000 / kRate);
    EXPECT_DOUBLE_EQ(x.pieces[0].sync_offset, 1000 / kRate);
}

TEST_F(ClipGroups, UnreadableMembersAreCounted) {
    ClipGroupMember before_zero = clip_member(0, 0);
    before_zero.raw_position = 5;
    // Three separate failures: a raw position of 5 below the stored zero, region 7 of a list of
    // one, and entry 9 of a list of one.
    ClipGroupContent content{{before_zero, clip_member(7, 0), group_member(9, 0)}, 1};
    const Expansion x = expand(run, {entry(0, 0, 0)}, {content}, {region(100)}, 0, 100);
    EXPECT_TRUE(x.pieces.empty());
    EXPECT_EQ(x.unread, 3u);
    // A content whose closing byte is not 1 is unread as a whole.
    ClipGroupContent open{{clip_member(0, 0)}, 2};
    EXPECT_EQ(expand(run, {entry(0, 0, 0)}, {open}, {region(100)}, 0, 100).unread, 1u);
}

TEST_F(ClipGroups, NestingStopsBelowDepthEight) {
    // Entry k holds a member that is entry k + 1; the last level holds a region.
    std::vector<ClipGroupEntry> entries;
    std::vector<ClipGroupContent> contents;
    const int levels = 10;
    for (int k = 0; k < levels; ++k) {
        entries.push_back(entry(k, 0, 1000));
        ClipGroupContent c;
        c.closing = 1;
        c.members.push_back(k + 1 < levels ? group_member(k + 1, 0) : clip_member(0, 0));
        contents.push_back(c);
    }
    // Entry 9 lies nine levels below entry 0, one too deep, so the chain yields no piece and
    // counts as one unread member, not one per level.
    const Expansion deep = expand(run, entries, contents, {region(1000)}, 0, 1000);
    EXPECT_TRUE(deep.pieces.empty());
    EXPECT_EQ(deep.unread, 1u);
    // Eight levels below the placed group are still read.
    entries.resize(9);
    contents.resize(9);
    // Entry 8 pointed at entry 9, which the resize removed, so it gets a region instead. The clip
    // is muted to show that the flag reaches the piece through all the levels.
    contents[8].members = {clip_member(0, 0, true)};
    const Expansion ok = expand(run, entries, contents, {region(1000)}, 0, 1000);
    ASSERT_EQ(ok.pieces.size(), 1u);
    EXPECT_EQ(ok.pieces[0].muted, 1);
}

TEST_F(ClipGroups, FadesBindWithinTwoSamples) {
    std::vector<FadeRecord> fades(2);
    fades[0].kind = 3;
    fades[0].end = 4800;
    fades[1].kind = 3;
    fades[1].end = 4800;
    ClipGroupContent content{{clip_member(0, 1000), fade_member(0, 1002), fade_member(1, 1003)}, 1};
    const Expansion x = expand(run, {entry(0, 0, 0)}, {content}, {region(96000)}, 0, 480000, nullptr,
                               &fades);
    ASSERT_EQ(x.pieces.size(), 1u);
    EXPECT_DOUBLE_EQ(x.pieces[0].fade_in_len, 4800 / kRate);
    // Counts both fade members, the bound and the lost one; lost is a subset, not a remainder.
    EXPECT_EQ(x.fades, 2u);
    EXPECT_EQ(x.lost, 1u);  // three samples from the piece's start
}

TEST_F(ClipGroups, CrossfadeInsideTheGroupAndAtItsWindowEnd) {
    std::vector<FadeRecord> fades(1);
    fades[0].kind = 1;
    fades[0].end = 2000;   // 2000 samples long
    fades[0].start = 1000; // 1000 of them before the cut
    // The cut is at 10000 and the crossfade runs from 9000 to 11000. The first piece grows by 1000
    // to 11000, while the second starts 1000 earlier and takes its source from 5000 - 1000 = 4000.
    ClipGroupContent content{
        {clip_member(0, 0), clip_member(1, 10000), fade_member(0, 10000)}, 1};
    const std::vector<RegionRecord> regions{region(10000), region(10000, 5000)};
    const Expansion x = expand(run, {entry(0, 0, 0)}, {content}, regions, 0, 20000, nullptr, &fades);
    ASSERT_EQ(x.pieces.size(), 2u);
    EXPECT_DOUBLE_EQ(x.pieces[0].length, 11000 / kRate);
    EXPECT_EQ(x.pieces[0].crossfades_out, 1);
    EXPECT_DOUBLE_EQ(x.pieces[0].fade_out_len, 2000 / kRate);
    EXPECT_DOUBLE_EQ(x.pieces[1].start, 10.0 + 9000 / kRate);
    EXPECT_DOUBLE_EQ(x.pieces[1].offset, 4000 / kRate);
    EXPECT_DOUBLE_EQ(x.pieces[1].fade_in_len, 2000 / kRate);
    EXPECT_EQ(x.lost, 0u);

    // The same crossfade where the window ends at the cut has no room after it.
    const Expansion cut = expand(run, {entry(0, 0, 0)}, {content}, regions, 0, 10000, nullptr, &fades);
    EXPECT_EQ(cut.lost, 1u);
}
