// Playlists, placements, loop records, clip groups and the region name list: the playlists of
// the real sessions and built blocks for the walk rules, loop tags and clip-group matching.
#include <gtest/gtest.h>

#include "readers/playlists.h"
#include "support/corpus_sessions.h"
#include "support/session_builder.h"
#include "support/test_paths.h"

using testsupport::block;
using testsupport::BlockNode;
using testsupport::Bytes;

namespace {

// A tick position is stored as this offset plus the tick count, so tick 960000 becomes
// 1000000960000. The offset alone needs more than 32 bits, so a reader that cut positions to 32
// bits would fail the position checks.
constexpr uint64_t kZero = 1000000000000ULL;
// Sits in the top byte of the 64-bit position, far above any bit of 10^12 plus a tick count, so it
// can be ORed in without changing the number.
constexpr uint64_t kMusical = 0x4000000000000000ULL;  // flag byte of a tick position

using testsupport::decrypted_corpus_bytes;

// The defaults describe an ordinary clip: unmuted, unlocked, value -2 and an end byte of 0. The
// offsets count from the block's marker; its header takes 9 bytes, so +9 is the first byte that
// placement_block writes.
struct Placement {
    uint32_t region = 0;
    uint64_t position = 0;  // as stored, flags included
    uint8_t muted = 0;      // +9
    uint8_t locked = 0;     // +10
    uint8_t layer = 3;      // +24
    int16_t value = -2;     // +25
    uint8_t flag27 = 0;     // +27
    uint8_t end_byte = 0;   // the group's byte after the placement: not 0 for a fade
    std::vector<BlockNode> children;  // inside the placement (loop records)
};

// Builds a default clip; a test then changes just the fields it is about.
Placement at(uint32_t region, uint64_t position) {
    Placement p;
    p.region = region;
    p.position = position;
    return p;
}

// A 0x104f placement of 37 bytes of content, as Pro Tools 10 and later store it.
BlockNode placement_block(const Placement& p) {
    // The order of the writes fixes the offsets: the region lands at +11, the position at +16, the
    // layer at +24, the value at +25 and flag27 at +27. Moving one write shifts everything after
    // it.
    Bytes b;
    testsupport::put_u8(b, p.muted);
    testsupport::put_u8(b, p.locked);
    testsupport::put_u32(b, p.region);
    testsupport::put_u8(b, 0);
    testsupport::put_u64(b, p.position);
    testsupport::put_u8(b, p.layer);
    testsupport::put_u16(b, static_cast<uint16_t>(p.value));
    testsupport::put_u8(b, p.flag27);
    // The fields above take 19 bytes and 16 zeros fill up to 35. The 2-byte block type counts as
    // content too, which gives the 37.
    testsupport::put_zeros(b, 35 - b.size());
    return block(0x104F, b, p.children, {}, 10);
}

// A 0x1050 group holding one placement, with the end byte and one more byte after it.
BlockNode group_block(const Placement& p, uint16_t type = 0x1050) {
    // The end byte follows the nested placement and belongs to the group, so a reader has to step
    // over the whole placement block, children included, to find it.
    return block(type, {}, {placement_block(p)}, {p.end_byte, 0}, 2);
}

// A 0x1052 playlist: its name, the group count, the groups, the closing byte.
BlockNode playlist_block(const std::string& name, const std::vector<BlockNode>& groups,
                         uint8_t closing, int32_t count = -1) {
    // A negative count means the real number of groups is written. Any other value is written as
    // it is, so a test can announce more groups than it supplies.
    Bytes b;
    testsupport::put_text(b, name);
    testsupport::put_u32(b, count < 0 ? static_cast<uint32_t>(groups.size())
                                      : static_cast<uint32_t>(count));
    // The closing byte comes after the last group, so its value is known only once all the groups
    // have been passed.
    return block(0x1052, b, groups, {closing}, 4);
}

// Puts 24 zero bytes before the blocks and 16 after them. The 24 is part of the offset that
// WalkRules computes to damage a group, so the two must change together.
Bytes session_of(const std::vector<BlockNode>& blocks) {
    Bytes out(24, 0);
    for (const BlockNode& n : blocks) testsupport::append_block(out, n);
    out.resize(out.size() + 16, 0);
    return out;
}

}  // namespace

// Reads one session with both readers: read_clip_lists gives name, time base and group count,
// read_clip_records the placements. Audio 1 is kept in samples and Audio 2 in ticks, so both time
// bases are covered.
TEST(Playlists, RealSessionTimebaseAndPositions) {
    const Bytes b = decrypted_corpus_bytes("TempoTimeKeySig.ptx");
    ASSERT_FALSE(b.empty());
    std::vector<TimebaseRecord> lists;
    std::vector<uint32_t> counts;
    read_clip_lists(b.data(), b.size(), nullptr, lists, &counts);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].name, "Audio 1");
    EXPECT_EQ(lists[0].ticks, 0);
    EXPECT_EQ(lists[1].name, "Audio 2");
    EXPECT_EQ(lists[1].ticks, 1);
    EXPECT_EQ(counts, (std::vector<uint32_t>{7, 7}));

    std::vector<PlaylistPlacements> recs;
    read_clip_records(b.data(), b.size(), nullptr, recs);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].raw_position,
              (std::vector<uint64_t>{0, 327278, 507498, 573648, 845598, 225358698, 234572658}));
    // Tick positions beyond 2^32 keep every stored bit.
    std::vector<uint64_t> ticks;
    // The last four values, from 7342800000 up, exceed 2^32 (4294967296) even before the offset is
    // added.
    for (uint64_t t : {3120000ULL, 7200000ULL, 13920000ULL, 7342800000ULL, 7695600000ULL,
                       7718400000ULL, 7752720000ULL})
        ticks.push_back(kZero + t);
    // The reader hands back the stored number with the 10^12 still in it; the caller has to
    // subtract it for tick playlists.
    EXPECT_EQ(recs[1].raw_position, ticks);
    EXPECT_EQ(recs[1].ticks, 1);
    for (const PlaylistPlacements& r : recs) {
        ASSERT_EQ(r.region_index.size(), 7u);
        for (size_t i = 0; i < 7; ++i) {
            // The field is unsigned 32-bit, so the stored -2 arrives as 0xFFFFFFFE and must be
            // cast back before it is compared.
            EXPECT_EQ(static_cast<int32_t>(r.value[i]), -2);
            EXPECT_EQ(r.end_byte_zero[i], 1u);
            EXPECT_EQ(r.end_byte_set[i], 0u);
        }
    }
}

TEST(Playlists, RealSessionFadeReferences) {
    // RegionTest.ptx: every clip and fade of each playlist. The fades (end byte set) name fade
    // records, not regions; read as clips, three of them (Audio 1 at 2650000, Audio 3 at
    // 2240000 twice) would play material Pro Tools does not play.
    const Bytes b = decrypted_corpus_bytes("RegionTest.ptx");
    ASSERT_FALSE(b.empty());
    std::vector<PlaylistPlacements> recs;
    read_clip_records(b.data(), b.size(), nullptr, recs);
    // One placement reduced to what identifies it here: playlist name, index and stored position.
    // The index is a region for a clip and a fade record for a fade.
    struct Seen {
        std::string track;
        uint32_t region;
        uint64_t position;
        bool operator==(const Seen& o) const {
            return track == o.track && region == o.region && position == o.position;
        }
    };
    std::vector<Seen> clips, fades;
    for (const PlaylistPlacements& r : recs)
        for (size_t i = 0; i < r.region_index.size(); ++i) {
            // The two flags are opposites: each placement has exactly one of them set, which makes
            // the split into clips and fades below complete.
            EXPECT_NE(r.end_byte_zero[i], r.end_byte_set[i]);
            (r.end_byte_set[i] ? fades : clips)
                .push_back({r.name, r.region_index[i], r.raw_position[i]});
        }
    // Both lists are in reading order, and the comparison depends on it. Equal neighbours, such as
    // Audio 2 twice at 0, are separate placements and must not be merged.
    const std::vector<Seen> want_clips = {{"Track_Name", 1, 0}, {"Audio 1", 1, 0},
                                          {"Audio 2", 1, 0},    {"Audio 2", 1, 0},
                                          {"Audio 3", 2, 950000}, {"Audio 3", 2, 950000}};
    // The indexes 3, 2, 4, 0, 5 and 1 name six different fade records. Index 0 is a valid
    // reference, not a mark for "none".
    const std::vector<Seen> want_fades = {{"Track_Name", 3, 0},   {"Audio 1", 2, 2650000},
                                          {"Audio 3", 4, 950000}, {"Audio 3", 0, 2240000},
                                          {"Audio 3", 5, 950000}, {"Audio 3", 1, 2240000}};
    EXPECT_TRUE(clips == want_clips);
    EXPECT_TRUE(fades == want_fades);
}

// Each case runs through both readers, which must agree on which playlists exist; otherwise an
// entry of one list would not line up with the same entry of the other.
TEST(Playlists, WalkRules) {
    const Placement clip = at(5, 48000);
    // records is how many playlists survive. With 0, ticks and placements are not looked at.
    struct Case {
        const char* what;
        std::vector<BlockNode> blocks;
        size_t records;
        uint8_t ticks;
        size_t placements;
    };
    // This group has the right type and a child with the usual 35 bytes, but the child is a 0x1011
    // block. It uses up one of the announced groups and adds no placement, so three groups give
    // two placements.
    BlockNode not_placement = block(0x1050, {}, {block(0x1011, Bytes(35, 0))}, {0, 0}, 2);
    BlockNode bad_group = group_block(clip);
    // The closing byte selects the outcome: 1 means samples, 2 means ticks, and with 3 the
    // playlist is not reported at all.
    const std::vector<Case> cases = {
        {"samples", {playlist_block("Gtr", {group_block(clip)}, 1)}, 1, 0, 1},
        {"ticks", {playlist_block("Gtr", {group_block(clip)}, 2)}, 1, 1, 1},
        {"closing byte 3 drops the playlist", {playlist_block("Gtr", {group_block(clip)}, 3)}, 0,
         0, 0},
        {"empty playlist", {playlist_block("Gtr", {}, 2)}, 1, 1, 0},
        {"group that is not a placement is walked",
         {playlist_block("Gtr", {group_block(clip), not_placement, group_block(clip)}, 1)}, 1, 0,
         2},
        {"name not printable", {playlist_block("G\x01r", {group_block(clip)}, 1)}, 0, 0, 0},
        {"name above 64 bytes", {playlist_block(std::string(65, 'a'), {group_block(clip)}, 1)}, 0,
         0, 0},
        {"a count of more groups than the bytes hold", {playlist_block("Gtr", {}, 1, 20001)}, 0,
         0, 0},
        // A long dialogue track: every one of its groups is read.
        {"25000 groups", {playlist_block("Gtr", std::vector<BlockNode>(25000, group_block(clip)), 1)},
         1, 0, 25000},
    };
    for (const Case& c : cases) {
        const Bytes b = session_of(c.blocks);
        std::vector<TimebaseRecord> lists;
        std::vector<PlaylistPlacements> recs;
        read_clip_lists(b.data(), b.size(), nullptr, lists);
        read_clip_records(b.data(), b.size(), nullptr, recs);
        ASSERT_EQ(lists.size(), c.records) << c.what;
        ASSERT_EQ(recs.size(), c.records) << c.what;
        // A dropped playlist leaves both lists empty, so the index 0 used below would be out of
        // range.
        if (!c.records) continue;
        EXPECT_EQ(lists[0].name, recs[0].name) << c.what;
        EXPECT_EQ(lists[0].ticks, c.ticks) << c.what;
        EXPECT_EQ(recs[0].ticks, c.ticks) << c.what;
        // The placement fields are parallel arrays: element i of each describes the same
        // placement, so their sizes must stay equal.
        EXPECT_EQ(recs[0].region_index.size(), c.placements) << c.what;
        EXPECT_EQ(recs[0].raw_position.size(), c.placements) << c.what;
        EXPECT_EQ(recs[0].locked.size(), c.placements) << c.what;
    }

    // Three groups announced, the second does not start with a block marker: no record.
    Bytes b = session_of({playlist_block("Gtr", {group_block(clip), group_block(clip),
                                                 group_block(clip)}, 1)});
    // Start of the second group: 24 leading zeros, 9 bytes of playlist header, 4 of name length, 3
    // for "Gtr" and 4 of group count make 44, then the first group's encoded size is added.
    const size_t second_group = 24 + 9 + 4 + 3 + 4 + encode_block(group_block(clip)).size();
    // Confirms that the computed offset really hits a block marker. If the layout changes, the
    // test stops here instead of damaging some other byte.
    ASSERT_EQ(b[second_group], 0x5A);
    // The first group is still intact, yet it must not be reported: one unreadable group among the
    // announced ones costs the whole playlist.
    b[second_group] = 0x00;
    std::vector<TimebaseRecord> lists;
    std::vector<PlaylistPlacements> recs;
    read_clip_lists(b.data(), b.size(), nullptr, lists);
    read_clip_records(b.data(), b.size(), nullptr, recs);
    EXPECT_TRUE(lists.empty());
    EXPECT_TRUE(recs.empty());
}

// A playlist dropped after its placements were read leaves nothing behind, however its lists
// were sized (a few groups, or more than a handful), and the playlists around it keep their
// own placements only.
TEST(Playlists, DroppedPlaylistAmongKeptOnes) {
    struct Case {
        const char* what;
        size_t dropped_groups;
    };
    // The two sizes lie on either side of the ten groups that the last kept playlist holds.
    const std::vector<Case> cases = {{"two groups", 2}, {"twelve groups", 12}};
    for (const Case& c : cases) {
        std::vector<BlockNode> kept_groups;
        // Regions run from 20 to 29 and positions from 0 to 9000, so a value left over from the
        // dropped playlist (region 9, position 900) would stand out.
        for (uint32_t k = 0; k < 10; ++k) kept_groups.push_back(group_block(at(20 + k, 1000 * k)));
        const Bytes b = session_of(
            {playlist_block("Gtr", {group_block(at(1, 100))}, 1),
             playlist_block("Bad", std::vector<BlockNode>(c.dropped_groups, group_block(at(9, 900))), 3),
             playlist_block("Vox", {group_block(at(2, 200)), group_block(at(3, 300))}, 2),
             playlist_block("Pno", kept_groups, 1)});
        std::vector<PlaylistPlacements> recs;
        read_clip_records(b.data(), b.size(), nullptr, recs);
        // Three of the four playlists remain, and Vox moves up to index 1: a dropped playlist
        // leaves no empty record in its place.
        ASSERT_EQ(recs.size(), 3u) << c.what;
        EXPECT_EQ(recs[0].name, "Gtr") << c.what;
        EXPECT_EQ(recs[0].region_index, (std::vector<uint32_t>{1})) << c.what;
        EXPECT_EQ(recs[0].raw_position, (std::vector<uint64_t>{100})) << c.what;
        EXPECT_EQ(recs[1].name, "Vox") << c.what;
        EXPECT_EQ(recs[1].ticks, 1) << c.what;
        EXPECT_EQ(recs[1].region_index, (std::vector<uint32_t>{2, 3})) << c.what;
        EXPECT_EQ(recs[1].locked.size(), 2u) << c.what;
        EXPECT_EQ(recs[2].name, "Pno") << c.what;
        ASSERT_EQ(recs[2].region_index.size(), 10u) << c.what;
        // The last of the ten groups has k = 9, so its region is 20 + 9 = 29 and its position 1000
        // * 9 = 9000.
        EXPECT_EQ(recs[2].region_index.back(), 29u) << c.what;
        EXPECT_EQ(recs[2].raw_position.back(), 9000u) << c.what;
        EXPECT_EQ(recs[2].byte_9.size(), 10u) << c.what;
    }

    // Records already in the list are kept: the playlists are added after them.
    const Bytes b = session_of({playlist_block("Gtr", {group_block(at(1, 100))}, 1)});
    // read_clip_records appends. read_clip_records_104f, read_clip_groups and
    // read_region_name_list, tested below, replace what their output vectors held.
    std::vector<PlaylistPlacements> recs(1);
    recs[0].name = "earlier";
    read_clip_records(b.data(), b.size(), nullptr, recs);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].name, "earlier");
    EXPECT_TRUE(recs[0].region_index.empty());
    EXPECT_EQ(recs[1].name, "Gtr");
}

// Three placements each set a different mix of fields, so two columns swapped in the reader, or a
// value written to the wrong row, would show up.
TEST(Playlists, PlacementFields) {
    // The one position stored with the flag byte; the other two are plain, and all three must come
    // out in the same form.
    Placement a = at(7, (kZero + 960000) | kMusical);
    a.value = 42;
    a.layer = 1;
    a.muted = 1;
    Placement fade = at(3, kZero + 1920000);
    fade.end_byte = 1;
    Placement group_entry = at(2, kZero);
    group_entry.flag27 = 1;
    group_entry.locked = 1;
    const Bytes b = session_of({playlist_block("Keys", {group_block(a), group_block(fade),
                                                        group_block(group_entry)}, 2)});
    std::vector<PlaylistPlacements> recs;
    read_clip_records(b.data(), b.size(), nullptr, recs);
    ASSERT_EQ(recs.size(), 1u);
    const PlaylistPlacements& r = recs[0];
    EXPECT_EQ(r.region_index, (std::vector<uint32_t>{7, 3, 2}));
    // The 16-bit value is sign-extended: the default -2 is stored as 0xFFFE and reads as
    // 0xFFFFFFFE. Zero extension would give 0x0000FFFE and fail here.
    EXPECT_EQ(r.value, (std::vector<uint32_t>{42, 0xFFFFFFFEu, 0xFFFFFFFEu}));
    EXPECT_EQ(r.end_byte_zero, (std::vector<uint8_t>{1, 0, 1}));
    EXPECT_EQ(r.end_byte_set, (std::vector<uint8_t>{0, 1, 0}));
    EXPECT_EQ(r.byte_24, (std::vector<uint8_t>{1, 3, 3}));
    EXPECT_EQ(r.flag_27, (std::vector<uint8_t>{0, 0, 1}));
    EXPECT_EQ(r.byte_9, (std::vector<uint8_t>{1, 0, 0}));
    EXPECT_EQ(r.locked, (std::vector<uint8_t>{0, 0, 1}));
    // The flag byte of a tick position is not part of the number.
    EXPECT_EQ(r.raw_position, (std::vector<uint64_t>{kZero + 960000, kZero + 1920000, kZero}));
}

// A placement with a loop record inside yields one tag, whose key joins the low 32 bits of the
// position and the low 16 bits of the region index. A placement without a loop record yields none.
TEST(Playlists, LoopTags) {
    // Numbers are written low byte first: length at index 3, count at 27 and the fourth number at
    // 39 of the content after the block type. The 57 bytes plus the 2-byte type make the 59.
    auto loop = [](uint8_t mode, uint32_t count, uint64_t length, uint64_t fourth) {
        Bytes b(57, 0);  // content size 59: the long form
        b[0] = mode;
        for (int i = 0; i < 8; ++i) b[3 + i] = static_cast<uint8_t>(length >> (8 * i));
        for (int i = 0; i < 4; ++i) b[27 + i] = static_cast<uint8_t>(count >> (8 * i));
        for (int i = 0; i < 8; ++i) b[39 + i] = static_cast<uint8_t>(fourth >> (8 * i));
        return block(0x242B, b);
    };
    Placement audio = at(0x10009, 48000);  // the key keeps the low 16 bits of the region index
    // Two loop records with different numbers: the tag must carry those of the first (2, 4, 96000,
    // 7), and the second must not add a tag.
    audio.children = {loop(2, 4, 96000, 7), loop(1, 9, 1, 1)};
    Placement midi = at(3, kZero | kMusical);
    midi.children = {block(0x242B, Bytes(20, 0))};  // the short form carries no values
    Placement plain = at(4, 0);
    const Bytes b = session_of({playlist_block(
        "Loops", {group_block(audio), group_block(midi, 0x1056), group_block(plain)}, 1)});
    // Starts with three stale tags; finding exactly two afterwards shows that the vector is
    // refilled and not extended.
    std::vector<PlacementTag> tags(3);
    read_clip_records_104f(b.data(), b.size(), tags);
    ASSERT_EQ(tags.size(), 2u);
    // Region 0x10009 is cut to 0x0009 and 48000 fills the upper half. Regions that differ by a
    // multiple of 65536 therefore share a key at the same position.
    EXPECT_EQ(tags[0].key, (48000ULL << 32) | 0x0009);
    EXPECT_EQ(tags[0].first, 2u);
    EXPECT_EQ(tags[0].second, 4u);
    EXPECT_EQ(tags[0].third, 96000u);
    EXPECT_EQ(tags[0].fourth, 7u);
    EXPECT_EQ(tags[0].enclosing_type, 0x1050);
    EXPECT_EQ(tags[0].long_form, 1);
    // The low 32 bits of 10^12 are 3567587328. The flag byte lies above them and so never reaches
    // the key.
    EXPECT_EQ(tags[1].key, ((kZero & 0xFFFFFFFFULL) << 32) | 3);
    EXPECT_EQ(tags[1].enclosing_type, 0x1056);
    // The short record still produces a tag with its key and enclosing type; its numbers stay 0.
    EXPECT_EQ(tags[1].long_form, 0);
    EXPECT_EQ(tags[1].first, 0u);
    EXPECT_EQ(tags[1].third, 0u);
}

namespace {

// The members follow the order in which the tests initialise them by position, so inserting one in
// the middle would silently shift the values.
struct Entry {
    std::string name;
    bool has_name_block = true;
    uint8_t nested = 0;
    uint64_t start = 0;   // stored (10^12 + ticks for a tick group)
    uint64_t length = 0;
    uint64_t third = 0;
    uint8_t second_flag = 0;
    uint8_t byte = 0;
};

// A 0x262b clip-group entry: the 0x2628 name block (name, nested byte, three widths, the
// numbers) and after it the second flag and the byte at +5.
BlockNode entry_block(const Entry& e) {
    std::vector<BlockNode> children;
    if (e.has_name_block) {
        Bytes n;
        testsupport::put_text(n, e.name);
        testsupport::put_u8(n, e.nested);
        // Each of the three numbers has a width of 5 in the high half of its byte. Five bytes are
        // enough for tick values, since 10^12 is below 2^40 (about 1.0995 * 10^12).
        testsupport::put_u8(n, 5 << 4);
        testsupport::put_u8(n, 5 << 4);
        testsupport::put_u8(n, 5 << 4);
        testsupport::put_u8(n, 0);
        testsupport::put_n5(n, e.start);
        testsupport::put_n5(n, e.length);
        testsupport::put_n5(n, e.third);
        testsupport::put_zeros(n, 4);
        children.push_back(block(0x2628, n));
    } else {
        // The entry keeps a child block, but of another type, so the reader must check the type
        // and not just take the first child for the name.
        children.push_back(block(0x1001, Bytes(30, 0)));
    }
    return block(0x262B, {}, children, {e.second_flag, 0, 0, 0, 0, e.byte, 0, 0});
}

// The position in this list is the entry's index, which members placed by entry refer to.
BlockNode entries_block(const std::vector<Entry>& entries) {
    std::vector<BlockNode> children;
    for (const Entry& e : entries) children.push_back(entry_block(e));
    return block(0x262C, Bytes(4, 0), children, Bytes(8, 0));
}

// With flag27 set, region is an index into the clip-group entries instead of the region list.
struct Member {
    uint32_t region;
    uint64_t position;  // stored
    uint8_t flag27 = 0;
};

// Each inner vector becomes one playlist, and its place in the list is the content index that an
// entry receives. All are named "grp", so names cannot help the matching.
BlockNode contents_block(const std::vector<std::vector<Member>>& contents) {
    std::vector<BlockNode> playlists;
    for (const auto& c : contents) {
        std::vector<BlockNode> groups;
        for (const Member& m : c) {
            Placement p = at(m.region, m.position);
            p.flag27 = m.flag27;
            groups.push_back(group_block(p));
        }
        playlists.push_back(playlist_block("grp", groups, 1));
    }
    return block(0x2428, {}, playlists, Bytes(4, 0));
}

struct GroupResult {
    std::vector<ClipGroupEntry> entries;
    std::vector<ClipGroupContent> contents;
};

// lengths maps a region index to its length. Without it no member's end can be worked out, and
// matching falls back to order.
GroupResult read_groups(const std::vector<Entry>& entries,
                        const std::vector<std::vector<Member>>& contents,
                        const std::map<int, int64_t>* lengths = nullptr) {
    const Bytes b = session_of({entries_block(entries), contents_block(contents)});
    GroupResult r;
    // Both vectors start with stale elements, so each test that uses this helper also checks that
    // the reader clears them.
    r.entries.resize(1);
    r.contents.resize(2);
    read_clip_groups(b.data(), b.size(), nullptr, r.entries, r.contents, lengths);
    return r;
}

// Picks out the content index of each entry, in entry order; -1 stands for an entry without
// content.
std::vector<int32_t> indexes(const GroupResult& r) {
    std::vector<int32_t> out;
    for (const ClipGroupEntry& e : r.entries) out.push_back(e.content_index);
    return out;
}

}  // namespace

TEST(ClipGroups, EntriesAndContents) {
    Entry a{"Drums", true, 0, kZero + 480000, 1500, 77, 1, 9};
    Entry unnamed;
    unnamed.has_name_block = false;
    const GroupResult r = read_groups({a, unnamed}, {{{4, kZero + 1000}, {1, kZero, 1}}, {}});
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[0].name, "Drums");
    EXPECT_EQ(r.entries[0].ticks, 1);
    // An entry's start loses the 10^12 and ticks records that it was there, while the members' raw
    // positions further down keep the offset.
    EXPECT_EQ(r.entries[0].start, 480000u);
    EXPECT_EQ(r.entries[0].length, 1500u);
    EXPECT_EQ(r.entries[0].third, 77u);
    EXPECT_EQ(r.entries[0].second_flag, 1u);
    EXPECT_EQ(r.entries[0].byte, 9u);
    // Without a name block: an empty name, the other fields at their defaults.
    EXPECT_EQ(r.entries[1].name, "");
    EXPECT_EQ(r.entries[1].length, 0u);
    EXPECT_EQ(r.entries[1].second_flag, 0u);

    ASSERT_EQ(r.contents.size(), 2u);
    ASSERT_EQ(r.contents[0].members.size(), 2u);
    EXPECT_EQ(r.contents[0].members[0].region_index, 4u);
    EXPECT_EQ(r.contents[0].members[0].raw_position, kZero + 1000);
    EXPECT_EQ(r.contents[0].members[0].by_entry, 0u);
    EXPECT_EQ(r.contents[0].members[0].end_byte_zero, 1u);
    EXPECT_EQ(r.contents[0].members[1].by_entry, 1u);
    EXPECT_EQ(r.contents[0].closing, 1u);
    // An empty content keeps its slot. Skipping it would move the index of each content after it.
    EXPECT_TRUE(r.contents[1].members.empty());
    EXPECT_EQ(r.contents[1].closing, 1u);
}

// Contents are assigned to plain entries by comparing the entry's length with the end of the
// content. If that cannot decide every pair, the order in the file is used, and if the counts
// differ nothing is assigned.
TEST(ClipGroups, Matching) {
    const std::map<int, int64_t> lengths = {{1, 500}, {2, 3000}, {3, 700}};
    Entry e1500{"A", true, 0, kZero, 1500};
    Entry e3000{"B", true, 0, kZero, 3000};
    // Member at 10^12 + 1000 with length 500 ends at 1500.
    const std::vector<Member> ends1500 = {{1, kZero + 1000}};
    // Region 2 starts at tick 0 and is 3000 long, so this content ends at 3000 and fits entry B.
    const std::vector<Member> ends3000 = {{2, kZero}};
    // want lists, for each entry, the index of the content it should receive.
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        std::vector<std::vector<Member>> contents;
        bool with_map;
        std::vector<int32_t> want;
    };
    // In "by length", content 0 ends at 3000 and content 1 at 1500, so A (1500) takes 1 and B
    // (3000) takes 0, the reverse of file order. In the last case the flagged N is not counted,
    // which leaves two plain entries for two contents.
    const std::vector<Case> cases = {
        {"order without a map", {e1500, e3000}, {ends3000, ends1500}, false, {0, 1}},
        {"by length", {e1500, e3000}, {ends3000, ends1500}, true, {1, 0}},
        {"two plain entries, three contents", {e1500, e3000}, {ends3000, ends1500, ends1500},
         true, {-1, -1}},
        {"ambiguous lengths keep the order", {e1500, e3000}, {ends1500, ends1500}, true, {0, 1}},
        {"unknown region length keeps the order", {e1500, e3000}, {{{9, kZero}}, ends1500}, true,
         {0, 1}},
        {"member before tick 0 keeps the order", {e1500, e3000}, {{{1, 5}}, ends1500}, true,
         {0, 1}},
        {"flagged entries are not plain",
         {e1500, Entry{"N", true, 1, kZero, 5}, e3000},
         {ends3000, ends1500},
         true,
         {1, -1, 0}},
    };
    for (const Case& c : cases) {
        const GroupResult r = read_groups(c.entries, c.contents, c.with_map ? &lengths : nullptr);
        EXPECT_EQ(indexes(r), c.want) << c.what;
    }
}

TEST(ClipGroups, NestedMemberLengthAndNestedTickGroup) {
    const std::map<int, int64_t> lengths = {{1, 500}};
    // Content 0 holds entry 0 (a nested group, by entry) at tick 200: it ends at 200 + 1500.
    Entry outer{"Outer", true, 0, kZero, 1700, 10, 0, 4};
    // Content 1 holds region 1 at tick 1000, ending at 1000 + 500 = 1500, Inner's length. Content
    // 0 ends at 1700, Outer's length. Hence Inner gets 1 and Outer gets 0.
    Entry inner{"Inner", true, 0, kZero + 1000, 1500, 0, 0, 4};
    const GroupResult r = read_groups({inner, outer}, {{{0, kZero + 200, 1}}, {{1, kZero + 1000}}},
                                      &lengths);
    EXPECT_EQ(indexes(r), (std::vector<int32_t>{1, 0}));

    // A nested tick group inside a plain tick group with the same byte: third numbers and
    // spans agree, so it takes the outer group's content.
    Entry plain{"Plain", true, 0, kZero, 9600, 100, 0, 6};
    // Third number minus start is 1060 - 960 = 100, the same as for Plain (100 - 0), and the span
    // 960 to 5760 lies within 0 to 9600.
    Entry nested{"Nested", true, 1, kZero + 960, 4800, 100 + 960, 0, 6};
    // Equal to Nested except for the byte, 5 instead of 6, which is enough to leave it without
    // content.
    Entry other_byte{"Other", true, 1, kZero + 960, 4800, 100 + 960, 0, 5};
    // Ends at 960 + 9600 = 10560, past Plain's end at 9600, so it does not fit inside.
    Entry too_long{"Long", true, 1, kZero + 960, 9600, 100 + 960, 0, 6};
    const GroupResult n = read_groups({plain, nested, other_byte, too_long}, {{{1, kZero}}});
    EXPECT_EQ(indexes(n), (std::vector<int32_t>{0, 0, -1, -1}));
}

// A playlist that stands outside a contents block is no clip-group content, and both outputs must
// end up empty even though they came in with two elements each.
TEST(ClipGroups, NoGroups) {
    const Bytes b = session_of({playlist_block("Gtr", {}, 1)});
    std::vector<ClipGroupEntry> entries(2);
    std::vector<ClipGroupContent> contents(2);
    read_clip_groups(b.data(), b.size(), nullptr, entries, contents);
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(contents.empty());
    for (const char* name : {"TempoTimeKeySig.ptx", "RegionTest.ptx", "TestPTX.ptx"}) {
        const Bytes real = decrypted_corpus_bytes(name);
        read_clip_groups(real.data(), real.size(), nullptr, entries, contents);
        EXPECT_TRUE(entries.empty()) << name;
        EXPECT_TRUE(contents.empty()) << name;
    }
}

TEST(RegionNames, ListWithEmptyName) {
    // The name sits in the nested 0x2628 block and the number in the first 4 bytes after that
    // block, so the reader has to find the end of the child to get the value.
    auto entry = [](const std::string& name, uint32_t file) {
        Bytes n;
        testsupport::put_text(n, name);
        testsupport::put_zeros(n, 8);
        Bytes after;
        testsupport::put_u32(after, file);
        testsupport::put_zeros(after, 4);
        return block(0x2629, {}, {block(0x2628, n)}, after);
    };
    // The unnamed middle entry must stay in the list; without it "Snare" would move from index 2
    // to index 1.
    const Bytes b = session_of(
        {block(0x2632, Bytes(4, 0), {entry("Kick-01", 2), entry("", 0), entry("Snare", 7)})});
    std::vector<RegionNameEntry> names(1);
    read_region_name_list(b.data(), b.size(), nullptr, names);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].name, "Kick-01");
    EXPECT_EQ(names[0].value, 2u);
    EXPECT_EQ(names[1].name, "");
    EXPECT_EQ(names[1].value, 0u);
    EXPECT_EQ(names[2].name, "Snare");
    EXPECT_EQ(names[2].value, 7u);
    // The real sessions hold only an empty list block (size 6), which is passed over.
    const Bytes real = decrypted_corpus_bytes("TempoTimeKeySig.ptx");
    // names still holds the three entries from above, so an empty result shows that the reader
    // clears its output even when it finds no list to read.
    read_region_name_list(real.data(), real.size(), nullptr, names);
    EXPECT_TRUE(names.empty());
}
