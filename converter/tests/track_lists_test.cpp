/*
 * Checks the readers that pull strips, names, patches, groups, folders and MIDI details out of a
 * decrypted session buffer. The strip list is decoded first where patches or hardware inserts are
 * wanted, because those readers take it as input; the others work from the bytes and an optional
 * memo. Sample sessions pin results on whole files, and buffers built from nested blocks pin one
 * rule at a time. Damaged copies then go through the readers, and the identifier names are
 * compared with a slow, direct reading of their rule.
 */
#include "readers/track_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "readers/session_memo.h"
#include "support/corpus_sessions.h"
#include "support/session_builder.h"
#include "support/test_paths.h"

using namespace testsupport;

namespace {

// The stored MIDI position that counts as tick zero. Stored positions are offsets from it, so
// kZero + 960000 means tick 960000.
const uint64_t kZero = 1000000000000ULL;

Bytes u16b(uint16_t v) { Bytes b; put_u16(b, v); return b; }
Bytes u32b(uint32_t v) { Bytes b; put_u32(b, v); return b; }
// These four bytes stand before every 64-bit identifier the builders write, in track entries as
// well as in child lists.
const Bytes kTag = {0x2A, 0, 0, 0};

// Builds a strip whose name sits in a nested 0x2619 block. That block comes before the ones in
// more, so an extra name block passed there cannot change the strip's name.
BlockNode strip(uint16_t kind, const std::string& name, Bytes before_name = {},
                std::vector<BlockNode> more = {}) {
    std::vector<BlockNode> children = {block(0x2619, text(name))};
    for (BlockNode& m : more) children.push_back(std::move(m));
    return block(kind, before_name, children);
}
BlockNode list_name(const std::string& name) { return block(0x251a, cat({u16b(0), text(name)})); }

// One 0x251a entry of the track list, in the layout with folder byte (size n+72).
BlockNode track_entry(const std::string& name, uint16_t type, uint8_t width, uint8_t folder,
                      uint64_t id, size_t extra = 0) {
    // The size adds up as 2 for the type, 4 + n for the name with its length, 1 + 5 + 4 + 8 + 35 +
    // 1 + 10 for the rest, which is n + 70, and 2 more for the block's own type: n + 72. A
    // non-zero extra breaks that sum on purpose.
    Bytes p = cat({u16b(type), text(name)});
    put_u8(p, width);
    put_zeros(p, 5);
    p.insert(p.end(), kTag.begin(), kTag.end());
    put_u64(p, id);
    put_zeros(p, 35);
    put_u8(p, folder);
    put_zeros(p, 10 + extra);
    return block(0x251a, p);
}

// Decodes without a memo into a new list, so the result depends on the bytes alone. It serves as
// the reference for the calls that do use a memo.
std::vector<StripListEntry> strips_of(const Bytes& b, int* fitted = nullptr) {
    std::vector<StripListEntry> s;
    decode_track_lists(b.data(), b.size(), nullptr, s, fitted);
    return s;
}

BlockNode midi_track(const std::string& name, uint64_t stored_position, uint32_t region = 4) {
    // D is the start of the clip's block. Seven header bytes and the two-byte type come first, so
    // this payload begins at D+9, which puts the region index at D+11 and the five-byte position
    // at D+16.
    Bytes clip = cat({u16b(0), u32b(region)});
    put_u8(clip, 0);
    put_n5(clip, stored_position);
    put_zeros(clip, 3);
    put_u8(clip, 2);      // D+24: overlap byte
    put_u16(clip, 0xFFFE);  // D+25: colour index -2
    put_zeros(clip, 18);
    Bytes head = cat({text(name), u32b(1)});
    return block(0x1057, head, {block(0x1056, {}, {block(0x104F, clip, {}, {}, 10)}, Bytes(2, 0), 2)});
}

}  // namespace

// ---- Corpus sessions ----

TEST(TrackLists, TestPtxStripsPatchesGroupsAndMidiDetails) {
    const Bytes b = expect_decrypted_corpus("TestPTX.ptx");
    int fitted = -1;
    const std::vector<StripListEntry> s = strips_of(b, &fitted);
    EXPECT_EQ(fitted, 1);
    const char* names[] = {"monoTone", "stereoTone", "MIDI 1", "MIDI 2", "MIDI 3"};
    const uint32_t kinds[] = {kStripTrack, kStripTrack, kStripMidi, kStripMidi, kStripMidi};
    ASSERT_EQ(s.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(s[i].name, names[i]);
        EXPECT_EQ(s[i].list_name, names[i]);
        EXPECT_EQ(s[i].kind, kinds[i]);
        EXPECT_EQ(s[i].strip_flag, 1);
        EXPECT_LT(s[i].start, s[i].end);
    }
    std::vector<StripPatch> patches;
    read_strip_patches(b.data(), b.size(), nullptr, s, patches);
    // The patches run parallel to the strips: an audio strip gets an entry holding -1 instead of
    // being left out, so one index serves both lists.
    ASSERT_EQ(patches.size(), 5u);
    EXPECT_EQ(patches[0].first, -1);
    for (size_t i = 2; i < 5; ++i) {
        EXPECT_EQ(patches[i].first, 96);
        EXPECT_EQ(patches[i].second, 64);
        EXPECT_EQ(patches[i].program, -1);
    }
    std::vector<NamedIndexList> groups;
    read_named_index_lists_202a(b.data(), b.size(), nullptr, groups);
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups[0].name, "<ALL>");
    EXPECT_EQ(groups[0].indexes, (std::vector<uint32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(groups[0].value, -1);

    std::vector<TrackInfo> infos;
    read_track_infos(b.data(), b.size(), nullptr, infos);
    // Only the three MIDI tracks give an entry, so these indexes do not match the strip indexes:
    // infos[0] belongs to strip 2.
    ASSERT_EQ(infos.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(infos[i].track_name, "MIDI " + std::to_string(i + 1));
        EXPECT_EQ(infos[i].region_indexes, (std::vector<uint32_t>{static_cast<uint32_t>(i)}));
        EXPECT_EQ(infos[i].positions, (std::vector<uint64_t>{0}));
        EXPECT_EQ(static_cast<int32_t>(infos[i].values[0]), -2);
    }
    std::vector<MidiGroupStart> starts;
    read_midi_group_starts(b.data(), b.size(), nullptr, starts);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[2].track_name, "MIDI 3");
    // The same clip start in its other form: read_track_infos above gave tick 0, while this reader
    // leaves the stored value as it is.
    EXPECT_EQ(starts[2].position, kZero);

    // Sessions saved before folder tracks existed store shorter track-list entries: no
    // track records, and so no folders.
    std::vector<TrackListEntry> records;
    read_track_records(b.data(), b.size(), nullptr, records);
    EXPECT_TRUE(records.empty());
    ChildLists children;
    // A session without child lists counts as read, so the result is true with an empty map. False
    // is kept for a list that could not be read completely.
    EXPECT_TRUE(read_child_lists(b.data(), b.size(), nullptr, children));
    EXPECT_TRUE(children.empty());
    EXPECT_EQ(read_master_name(b.data(), b.size(), nullptr), "");
}

TEST(TrackLists, RegionTestListNamesDifferFromStripNames) {
    const Bytes b = expect_decrypted_corpus("RegionTest.ptx");
    const std::vector<StripListEntry> s = strips_of(b);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].name, "mysticMountain_Act1.L");
    EXPECT_EQ(s[0].list_name, "Track_Name");
    EXPECT_EQ(s[3].list_name, "Audio 3");
    IdNames ids;
    read_id_names_260e(b.data(), b.size(), nullptr, ids);
    EXPECT_EQ(ids[2], "Monitors");
}

// ---- Built buffers ----

TEST(TrackLists, ListNamesOnlyWhenTheNameListFits) {
    // Names are given to strips by position, so a wrong count could put them on the wrong strips.
    // In that case every list_name stays empty, not just the surplus. The 81-byte name is over the
    // limit of 80 and drops out, which leaves one name for two strips.
    struct Case {
        const char* what;
        std::vector<std::string> names;
        int fitted;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"one name per strip", {"L1", "L2"}, 1, {"L1", "L2"}},
        {"one name too many", {"L1", "L2", "L3"}, 0, {"", ""}},
        {"the list twice", {"L1", "L2", "L1", "L2"}, 1, {"L1", "L2"}},
        {"a name that is too long is not listed", {"L1", std::string(81, 'x')}, 0, {"", ""}},
    };
    for (const Case& c : cases) {
        std::vector<BlockNode> blocks = {strip(kStripTrack, "A"), strip(kStripMidi, "B")};
        for (const std::string& n : c.names) blocks.push_back(list_name(n));
        int fitted = -1;
        const std::vector<StripListEntry> s = strips_of(buffer_of(blocks), &fitted);
        ASSERT_EQ(s.size(), 2u) << c.what;
        EXPECT_EQ(fitted, c.fitted) << c.what;
        EXPECT_EQ(s[0].list_name, c.want[0]) << c.what;
        EXPECT_EQ(s[1].list_name, c.want[1]) << c.what;
        EXPECT_EQ(s[1].kind, kStripMidi) << c.what;
    }
}

// The strips handed out without a copy are the strips decode_track_lists appends: the memo's
// own list for the session it was made for (the same list at every call, the scratch list left
// alone), else the scratch list, emptied of what it held before.
TEST(TrackLists, StripsHandedOutWithoutACopyAreTheDecodedStrips) {
    // Two strips share the name "Kick", so they can be told apart only by their position and by
    // the list names K1 and K3.
    const Bytes b = buffer_of({strip(kStripTrack, "Kick"), strip(kStripMidi, "Keys"),
                               strip(kStripTrack, "Kick"), list_name("K1"), list_name("K2"),
                               list_name("K3")});
    const Bytes other = buffer_of({strip(kStripTrack, "Other")});
    const std::vector<StripListEntry> want = strips_of(b);
    ASSERT_EQ(want.size(), 3u);
    auto same = [](const std::vector<StripListEntry>& got, const std::vector<StripListEntry>& w) {
        if (got.size() != w.size()) return false;
        for (size_t i = 0; i < w.size(); ++i)
            if (got[i].start != w[i].start || got[i].end != w[i].end || got[i].kind != w[i].kind ||
                got[i].name != w[i].name || got[i].list_name != w[i].list_name ||
                got[i].strip_flag != w[i].strip_flag)
                return false;
        return true;
    };
    // An entry that neither buffer can produce. Whether it is still there afterwards shows if a
    // call cleared, kept or extended the list it was given.
    const StripListEntry stale{1, 2, kStripVca, "stale", "", 1};

    SessionMemo memo(b.data(), b.size());
    std::vector<StripListEntry> scratch = {stale};
    // The reference points into the memo, so it is good only while the memo lives. The scratch
    // list is needed just for the case where the memo does not fit the bytes.
    const std::vector<StripListEntry>& kept = track_list_strips(b.data(), b.size(), &memo, scratch);
    EXPECT_TRUE(same(kept, want));
    EXPECT_NE(&kept, &scratch);
    EXPECT_EQ(scratch.size(), 1u);
    EXPECT_EQ(&track_list_strips(b.data(), b.size(), &memo, scratch), &kept);
    std::vector<StripListEntry> appended = {stale};
    decode_track_lists(b.data(), b.size(), &memo, appended);
    ASSERT_EQ(appended.size(), 4u);
    // decode_track_lists appends, even when the strips come from the memo, so the comparison
    // starts behind the stale entry.
    EXPECT_TRUE(same({appended.begin() + 1, appended.end()}, want));

    struct Case {
        const char* what;
        SessionMemo* memo;
    };
    // A memo answers only for the bytes it was made for. Used with b, this one must not hand out
    // its strip "Other"; the strips are decoded from b instead.
    SessionMemo memo_of_other(other.data(), other.size());
    for (const Case& c : {Case{"no memo", nullptr}, Case{"the memo of other bytes", &memo_of_other}}) {
        std::vector<StripListEntry> own = {stale, stale};
        const std::vector<StripListEntry>& got = track_list_strips(b.data(), b.size(), c.memo, own);
        EXPECT_EQ(&got, &own) << c.what;
        EXPECT_TRUE(same(got, want)) << c.what;
    }
    std::vector<StripListEntry> none = {stale};
    // With a length of 0 there is nothing to decode, but the scratch list is still emptied first.
    EXPECT_TRUE(track_list_strips(other.data(), 0, nullptr, none).empty());
}

TEST(TrackLists, StripNamesFlagsAndTheMasterStrip) {
    // The first name block decides, even when it is too long and a later one is valid.
    const Bytes long_name = buffer_of(
        {block(kStripTrack, {}, {block(0x2619, text(std::string(81, 'a'))), block(0x2619, text("ok"))})});
    ASSERT_EQ(strips_of(long_name).size(), 1u);
    EXPECT_EQ(strips_of(long_name)[0].name, "");

    // An inactive track: its first 0x2627 block follows a zero byte.
    const BlockNode active = block(0x2627, Bytes(4, 1));
    // The flag is the byte right in front of the 0x2627 block. Here that is the last payload byte
    // of the 0x1111 block before it: 1 for "On" and 0 for "Off".
    const Bytes flags = buffer_of({strip(kStripTrack, "On", {}, {block(0x1111, Bytes(2, 1)), active}),
                                   strip(kStripTrack, "Off", {}, {block(0x1111, Bytes(2, 0)), active})});
    const std::vector<StripListEntry> f = strips_of(flags);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].strip_flag, 1);
    EXPECT_EQ(f[1].strip_flag, 0);

    // A track strip nested in the master strip is not a strip of its own.
    const Bytes master = buffer_of({block(kStripMaster, {}, {block(0x2619, text("Master 1")),
                                                              strip(kStripTrack, "Inner")}),
                                    strip(kStripVca, "VCA")});
    const std::vector<StripListEntry> m = strips_of(master);
    // Three blocks have a strip type, but "Inner" lies within the master's bytes. The search goes
    // on behind the master's end, so the VCA strip is still found.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].kind, kStripMaster);
    EXPECT_EQ(m[0].name, "Master 1");
    EXPECT_EQ(m[1].kind, kStripVca);
    EXPECT_EQ(read_master_name(master.data(), master.size(), nullptr), "Master 1");
}

TEST(TrackLists, HardwareInsertNames) {
    // The insert's name starts 36 bytes into the payload of its 0x260e block, so zeros fill the
    // space before it.
    Bytes named = Bytes(36, 0);
    named = cat({named, text("HW Insert 1")});
    const Bytes b = buffer_of({
        strip(kStripTrack, "Gtr", {}, {block(0x2612, Bytes(2, 0), {block(0x260e, named)}),
                                       block(0x2612, Bytes(4, 0))}),
        block(0x2612, Bytes(2, 0), {block(0x260e, named)}),
    });
    const std::vector<StripListEntry> s = strips_of(b);
    std::vector<HardwareInsert> hw;
    read_hardware_inserts(b.data(), b.size(), nullptr, s, hw);
    // Each 0x2612 block gives an entry, even if something is missing. The second has no name block
    // inside, and the third lies outside the strip's bytes, so placeholders in angle brackets take
    // the place of the name and of the track.
    ASSERT_EQ(hw.size(), 3u);
    EXPECT_EQ(hw[0].track_name, "Gtr");
    EXPECT_EQ(hw[0].insert_name, "HW Insert 1");
    EXPECT_EQ(hw[1].insert_name, "<unnamed>");
    EXPECT_EQ(hw[2].track_name, "<unknown track>");
}

TEST(TrackLists, TrackRecordsFoldersAndBrokenLists) {
    auto records = [](std::vector<BlockNode> entries) {
        const Bytes b = buffer_of({block(0x2519, Bytes(4, 0), std::move(entries))});
        std::vector<TrackListEntry> out;
        read_track_records(b.data(), b.size(), nullptr, out);
        return out;
    };
    const auto good = records({track_entry("Drums", 11, 2, 0, 0x1122334455667788ULL),
                               track_entry("Kick", 0, 1, 0, 7), track_entry("Sub", 2, 1, 1, 8)});
    ASSERT_EQ(good.size(), 3u);
    EXPECT_EQ(good[0].name, "Drums");
    EXPECT_EQ(good[0].type, 11u);
    EXPECT_EQ(good[0].width, 2u);
    EXPECT_EQ(good[0].folder_flag, 1);  // type 11 is a folder
    EXPECT_EQ(good[0].identifier, 0x1122334455667788ULL);
    EXPECT_EQ(good[1].folder_flag, 0);
    EXPECT_EQ(good[2].folder_flag, 1);  // the folder byte

    // One entry is a byte longer than the layout allows. That rejects the whole list, the
    // well-formed entry "A" included.
    EXPECT_TRUE(records({track_entry("A", 0, 1, 0, 1), track_entry("B", 0, 1, 0, 2, 1)}).empty());
    // The fifth entry is the first one again, which ends the list. Four records remain: "E" behind
    // the repeat is not read, whereas merely skipping duplicates would give five.
    const auto wrapped = records({track_entry("A", 0, 1, 0, 1), track_entry("B", 0, 1, 0, 2),
                                  track_entry("C", 0, 1, 0, 3), track_entry("D", 0, 1, 0, 4),
                                  track_entry("A", 0, 1, 0, 1), track_entry("E", 0, 1, 0, 5)});
    EXPECT_EQ(wrapped.size(), 4u);
}

TEST(TrackLists, ChildListsMustBeReadCompletely) {
    // An entry is 5 zero bytes, the tag, the key with its low half first, and the item count, 21
    // bytes in all. Each item adds 17: 5 zeros, the tag and its 8-byte identifier.
    auto entry = [](uint64_t key, std::vector<uint64_t> items) {
        Bytes e = Bytes(5, 0);
        e = cat({e, kTag, u32b(static_cast<uint32_t>(key)), u32b(static_cast<uint32_t>(key >> 32)),
                 u32b(static_cast<uint32_t>(items.size()))});
        for (uint64_t it : items)
            e = cat({e, Bytes(5, 0), kTag, u32b(static_cast<uint32_t>(it)),
                     u32b(static_cast<uint32_t>(it >> 32))});
        return e;
    };
    // Both halves of the key are set and differ, so a reader that lost the high half or swapped
    // the two would miss this entry.
    const uint64_t folder = 0x0000000500000001ULL;
    // Two entries share one key. Their items are joined in stored order instead of the second
    // replacing the first.
    const Bytes body = cat({u32b(2), entry(folder, {10, 11}), entry(folder, {12})});
    Bytes b = buffer_of({block(0x210c, body)});
    ChildLists lists;
    EXPECT_TRUE(read_child_lists(b.data(), b.size(), nullptr, lists));
    EXPECT_EQ(lists[folder], (std::vector<uint64_t>{10, 11, 12}));

    // The entry itself is complete, but one byte is left over behind it. That makes the whole read
    // fail, and the map, which still holds 10, 11 and 12 from the call above, must come back
    // empty.
    const Bytes one_more = cat({u32b(1), entry(folder, {10, 11}), Bytes(1, 0)});
    b = buffer_of({block(0x210c, one_more)});
    EXPECT_FALSE(read_child_lists(b.data(), b.size(), nullptr, lists));
    EXPECT_TRUE(lists.empty());
}

TEST(TrackLists, GroupsNeedTheirListTerminator) {
    auto group = [](const std::string& name, std::vector<uint16_t> members, bool terminated) {
        Bytes p = text(name);
        put_u8(p, 1);  // attribute A
        put_u8(p, 4);  // attribute B
        put_zeros(p, 3);
        put_u8(p, 1);  // flag
        put_zeros(p, 1);
        put_u32(p, static_cast<uint32_t>(members.size()));
        for (uint16_t m : members) put_u16(p, m);
        // The list ends with FE FF directly behind the last member. In the unterminated form only
        // the first of the two bytes is wrong, so everything before it is still well formed.
        put_u8(p, terminated ? 0xFE : 0x00);
        put_u8(p, 0xFF);
        put_zeros(p, 8);
        put_u16(p, 6);  // the VCA strip
        put_zeros(p, 2);
        Bytes raw(32, 0);
        raw[0] = 1;
        raw[7] = 1;
        return block(0x202a, p, {block(0x258e, raw)});
    };
    const Bytes b = buffer_of({group("Drums", {1, 2, 3}, true), group("Bad", {4}, false)});
    std::vector<NamedIndexList> out;
    read_named_index_lists_202a(b.data(), b.size(), nullptr, out);
    // A group without its terminator is dropped alone and the one before it stays, unlike the
    // track records, where one bad entry empties the list.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].name, "Drums");
    EXPECT_EQ(out[0].indexes, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(out[0].attribute_a, 1u);
    EXPECT_EQ(out[0].attribute_b, 4u);
    EXPECT_EQ(out[0].flag, 1u);
    EXPECT_EQ(out[0].value, 6);
    EXPECT_EQ(out[0].raw_present, 1u);
    EXPECT_EQ(out[0].raw[0], 1);
    EXPECT_EQ(out[0].raw[7], 1);
}

// The second block for identifier 9 replaces "Old". 0xFFFF stands for no identifier, so "None" is
// not stored and the map has one entry.
TEST(TrackLists, LaterIdentifierNamesWin) {
    const Bytes b = buffer_of({block(0x260e, cat({u16b(9), text("Old")})),
                               block(0x260e, cat({u16b(9), text("New")})),
                               block(0x260e, cat({u16b(0xFFFF), text("None")}))});
    IdNames ids;
    read_id_names_260e(b.data(), b.size(), nullptr, ids);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[9], "New");
}

TEST(TrackLists, MidiPositionsBeforeTickZeroAreClampedNotMirrored) {
    // Positions are unsigned, so taking kZero from kZero - 100 would wrap round to a huge number,
    // and mirroring would give 100. The reader returns 0 and counts the case in clamped.
    const Bytes b = buffer_of({midi_track("Keys", kZero - 100), midi_track("Bass", kZero + 960000)});
    std::vector<TrackInfo> infos;
    int clamped = 0;
    read_track_infos(b.data(), b.size(), nullptr, infos, &clamped);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0].positions, (std::vector<uint64_t>{0}));
    EXPECT_EQ(infos[1].positions, (std::vector<uint64_t>{960000}));
    EXPECT_EQ(infos[0].region_indexes, (std::vector<uint32_t>{4}));
    EXPECT_EQ(infos[0].bytes, (std::vector<uint32_t>{2}));
    // The stored 0xFFFE must be widened with its sign. Without that the value would be 65534
    // instead of -2.
    EXPECT_EQ(static_cast<int32_t>(infos[0].values[0]), -2);
    EXPECT_EQ(clamped, 1);

    std::vector<MidiGroupStart> starts;
    read_midi_group_starts(b.data(), b.size(), nullptr, starts);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].track_name, "Keys");
    EXPECT_EQ(starts[0].region_index, 4u);
    EXPECT_EQ(starts[0].position, kZero - 100);  // the raw stored value
}

TEST(TrackLists, DamagedCorpusSessionsRunThroughEveryReader) {
    // The seed is fixed, so the same bits are flipped in every run and a failure can be repeated.
    std::mt19937 rng(99);
    // Nothing is checked but that every reader comes back. The strips decoded from the damaged
    // bytes are passed on, so the insert and patch readers also have to cope with the offsets
    // found in them.
    auto run_all = [](const Bytes& b) {
        std::vector<StripListEntry> s;
        int fitted = 0;
        decode_track_lists(b.data(), b.size(), nullptr, s, &fitted);
        std::vector<HardwareInsert> hw;
        read_hardware_inserts(b.data(), b.size(), nullptr, s, hw);
        std::vector<TrackListEntry> tr;
        read_track_records(b.data(), b.size(), nullptr, tr);
        ChildLists cl;
        read_child_lists(b.data(), b.size(), nullptr, cl);
        read_master_name(b.data(), b.size(), nullptr);
        std::vector<StripPatch> pa;
        read_strip_patches(b.data(), b.size(), nullptr, s, pa);
        std::vector<NamedIndexList> g;
        read_named_index_lists_202a(b.data(), b.size(), nullptr, g);
        IdNames ids;
        read_id_names_260e(b.data(), b.size(), nullptr, ids);
        std::vector<TrackInfo> ti;
        read_track_infos(b.data(), b.size(), nullptr, ti);
        std::vector<MidiGroupStart> mg;
        read_midi_group_starts(b.data(), b.size(), nullptr, mg);
    };
    for (const char* name : {"RegionTest.ptx", "TestPTX.ptx", "TempoTimeKeySig.ptx", "MetadataFields.ptx"}) {
        const Bytes full = expect_decrypted_corpus(name);
        // The first cut is at 0, so the readers also get an empty buffer. The odd step of 509 lets
        // the cuts fall at varying places within blocks.
        for (size_t cut = 0; cut < full.size(); cut += 509) run_all(Bytes(full.begin(), full.begin() + static_cast<long>(cut)));
        for (int round = 0; round < 40; ++round) {
            Bytes flipped = full;
            for (int k = 0; k < 16; ++k) flipped[rng() % flipped.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
            run_all(flipped);
        }
    }
}

namespace {

// The identifier names as the rule reads them: every text of 1 to 80 ASCII bytes in the whole
// buffer, and for each 0x260e block the first of them at or after its P+11, taken when it starts
// more than 4 bytes before the block's end.
IdNames id_names_by_every_text(const Bytes& b) {
    IdNames out;
    const uint64_t length = b.size();
    if (length < 10) return out;
    std::vector<uint64_t> texts;
    // Every byte offset is tried, so texts may overlap or lie inside one another. The starts are
    // collected in rising order, which the binary search below needs.
    for (uint64_t s = 0; s + 4 <= length; ++s) {
        uint32_t n = 0;
        std::memcpy(&n, b.data() + s, 4);
        bool ascii = n >= 1 && n <= 80 && s + 4 + n <= length;
        for (uint64_t k = 0; ascii && k < n; ++k) ascii = b[s + 4 + k] >= 0x20 && b[s + 4 + k] <= 0x7E;
        if (ascii) texts.push_back(s);
    }
    for (uint64_t p = 0; p + 10 <= length; ++p) {
        uint32_t size = 0;
        std::memcpy(&size, b.data() + p + 3, 4);
        // The size counts from the type bytes at p + 7, so it includes them. The sum is made in 64
        // bits, because a damaged 32-bit size could otherwise wrap and pass the test against
        // length.
        const uint64_t end = p + 7 + uint64_t{size};
        if (b[p] != 0x5A || b[p + 2] != 0 || size == 0 || end > length || b[p + 7] != 0x0e ||
            b[p + 8] != 0x26)
            continue;
        const uint16_t id = static_cast<uint16_t>(b[p + 9] | b[p + 10] << 8);
        // Behind the identifier a text needs its length at p + 11 to p + 14 and a first character
        // at p + 15, which must lie before the block's end.
        if (id == 0xFFFF || p + 15 >= end) continue;
        const auto s = std::lower_bound(texts.begin(), texts.end(), p + 11);
        // Only the first character has to lie inside the block; the rest of the text may run past
        // its end. If the nearest text starts further on, the block names nothing, and no other
        // text is tried.
        if (s == texts.end() || *s + 4 >= end) continue;
        uint32_t n = 0;
        std::memcpy(&n, b.data() + *s, 4);
        // Blocks are visited in buffer order, so a later one with the same identifier overwrites
        // the name.
        out[id] = std::string(reinterpret_cast<const char*>(b.data() + *s + 4), n);
    }
    return out;
}

}  // namespace

// Names found on from where the block before stopped are the names the rule gives: blocks
// nested in blocks, a name shared by several blocks or starting too near a block's end, names
// in no block, over built buffers, the sample sessions and damaged copies of them.
TEST(TrackLists, IdentifierNamesAreTheFirstTextAfterEachBlock) {
    std::vector<Bytes> buffers;
    std::mt19937 rng(260);
    for (int round = 0; round < 300; ++round) {
        Bytes b(20, 0);
        const int pieces = 1 + static_cast<int>(rng() % 12);
        std::vector<size_t> open;  // 0x260e headers whose size is set once the buffer is made
        for (int k = 0; k < pieces; ++k) {
            switch (rng() % 4) {
                case 0:  // a header, its size set below
                    open.push_back(b.size());
                    b.insert(b.end(), {0x5A, 0x01, 0x00, 0, 0, 0, 0, 0x0e, 0x26});
                    // There are only six real identifiers, so blocks often share one and the order
                    // in which names replace each other gets tested too.
                    put_u16(b, static_cast<uint16_t>(rng() % 5 == 0 ? 0xFFFF : rng() % 6));
                    break;
                case 1: {  // a text
                    const std::string t = "Name" + std::to_string(rng() % 1000);
                    put_u32(b, static_cast<uint32_t>(t.size()));
                    b.insert(b.end(), t.begin(), t.end());
                    break;
                }
                case 2:  // junk, a length that holds no ASCII text
                    // The control bytes keep this from being a text, and the trailing 0x5A looks
                    // like the start of a block header without being one.
                    put_u32(b, 3);
                    b.insert(b.end(), {0x01, 0x02, 0x5A});
                    break;
                default:
                    put_zeros(b, rng() % 9);
            }
        }
        put_zeros(b, 4);
        for (const size_t p : open) {
            // The size is at least 1 and never runs past the buffer. With a header at 20 in a
            // buffer of 60 bytes, room is 33 and the furthest end is 20 + 7 + 33 = 60. Large sizes
            // take in the headers that follow, which gives nested and overlapping blocks.
            const uint64_t room = b.size() - p - 7;
            testsupport::set_u32(b, p + 3, static_cast<uint32_t>(1 + rng() % room));
        }
        buffers.push_back(b);
    }
    // Two zero bytes push the text "Near" from P+11 to P+13. Read at P+11 the length would be
    // 0x40000 and at P+12 0x400, both over 80, so P+13 is the first start that holds a text.
    buffers.push_back(buffer_of({block(0x260e, cat({u16b(1), Bytes(2, 0), text("Near")})),
                                 block(0x260e, cat({u16b(2), text("Next")}))}));
    for (const char* name : {"RegionTest.ptx", "TestPTX.ptx", "MetadataFields.ptx"}) {
        const Bytes full = expect_decrypted_corpus(name);
        buffers.push_back(full);
        for (int round = 0; round < 10; ++round) {
            Bytes flipped = full;
            for (int k = 0; k < 64; ++k)
                flipped[rng() % flipped.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
            buffers.push_back(flipped);
        }
    }
    size_t named = 0;
    for (size_t i = 0; i < buffers.size(); ++i) {
        IdNames ids;
        read_id_names_260e(buffers[i].data(), buffers[i].size(), nullptr, ids);
        // The two maps must agree completely, so a name too many fails just like one that is
        // missing. The buffer number tells which input to look at.
        ASSERT_EQ(ids, id_names_by_every_text(buffers[i])) << "buffer " << i;
        named += ids.size();
    }
    // Two empty maps are equal as well, so without this count the comparison could pass while
    // finding no names.
    EXPECT_GT(named, 100u);  // most built buffers name something
}
