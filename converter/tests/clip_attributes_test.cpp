// Sync offsets, clip entries by name, fades, clip gain point lists and ARA edit sets: on the
// sample sessions, on built sessions that show each rule, and on damaged copies of every
// sample session.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "readers/clip_attributes.h"
#include "readers/region_lists.h"
#include "readers/session_memo.h"
#include "support/corpus_sessions.h"
#include "support/damaged_copies.h"
#include "support/session_builder.h"
#include "support/test_paths.h"

using namespace testsupport;

namespace {

// A clip name block (0x2628): the name, then `tail`.
BlockNode clip_block(std::string_view name, Bytes tail = {}) {
    return block(0x2628, cat({text(name), tail}));
}

}  // namespace

// ---- Sample sessions -----------------------------------------------------------------------

TEST(ClipAttributes, RegionTestFadesAreTheSixFadesBetweenItsClips) {
    Bytes s = loaded_corpus_bytes("RegionTest.ptx");
    ASSERT_FALSE(s.empty());
    std::vector<FadeRecord> fades;
    // The null argument is the place of a session memo; without one the reader works straight from
    // the bytes.
    read_fades_262f(s.data(), s.size(), nullptr, fades);
    ASSERT_EQ(fades.size(), 6u);
    struct Want {
        uint32_t kind;
        double start, end;
    };
    // Kind 2 is a fade-out and kind 3 a fade-in. The three fade-outs start and end at the same
    // value and still keep their kind: only an end before the start clears it, as
    // FadeFormsAndShapes shows.
    const Want want[] = {{2, 290000, 290000}, {2, 290000, 290000}, {2, 450000, 450000},
                         {3, 0, 490000},      {3, 0, 230000},      {3, 0, 230000}};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fades[i].kind, want[i].kind);
        EXPECT_EQ(fades[i].start, want[i].start);
        EXPECT_EQ(fades[i].end, want[i].end);
        EXPECT_EQ(fades[i].long_form, 1);
        EXPECT_EQ(fades[i].shapes_present, 1);
    }
}

TEST(ClipAttributes, SampleSessionsGiveOneSyncOffsetPerAudioRegion) {
    struct Case {
        const char* session;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"RegionTest.ptx", {"region_name_region", "region_name_region-01", "region_name_region-03"}},
        {"TestPTX.ptx", {"monoTone", "monoTone", "stereoTone.L", "stereoTone.R"}},
        {"MetadataFields.ptx", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.session);
        Bytes s = loaded_corpus_bytes(c.session);
        ASSERT_FALSE(s.empty());
        std::vector<uint64_t> offsets;
        std::vector<std::string> names;
        // Names and offsets are filled side by side, one of each per region. Equal names are not
        // merged: monoTone appears twice, and the stereo file gives an entry for each side.
        read_sync_offsets(s.data(), s.size(), nullptr, offsets, &names);
        EXPECT_EQ(names, c.names);
        // The samples hold only zero offsets, and a session without audio regions gives two empty
        // lists. Offsets other than zero are covered by the built sessions below.
        EXPECT_EQ(offsets, std::vector<uint64_t>(c.names.size(), 0));
    }
}

TEST(ClipAttributes, RegionTestEntriesByNameCarryOffsetAndLength) {
    Bytes s = loaded_corpus_bytes("RegionTest.ptx");
    ASSERT_FALSE(s.empty());
    std::vector<ClipEntry> entries;
    // The search takes the clip itself and those made from it with a dash and digits, in the order
    // they are stored, so one name gives three entries here.
    find_clip_entries_by_name(s.data(), s.size(), "region_name_region", entries);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "region_name_region");
    EXPECT_EQ(entries[0].length, 5910132.0);
    EXPECT_EQ(entries[1].name, "region_name_region-01");
    EXPECT_EQ(entries[1].offset, 0.0);
    EXPECT_EQ(entries[1].length, 2650000.0);
    EXPECT_EQ(entries[2].name, "region_name_region-03");
    // Offset and length are separate numbers, counted in the same unit: this clip begins 950000
    // into its source and runs for 1290000.
    EXPECT_EQ(entries[2].offset, 950000.0);
    EXPECT_EQ(entries[2].length, 1290000.0);
}

// ---- Sync offsets --------------------------------------------------------------------------

namespace {

// A region entry (0x2629) holding its name block; `fields` are the packed numbers after the
// name (width byte at +1: offset width << 4; at +2: length width << 4 | sync width).
BlockNode region_entry(std::string_view name, uint8_t w_offset, uint8_t w_sync, uint8_t w_length,
                       uint64_t offset, uint64_t sync, uint64_t length) {
    // The widths are in bytes and packed into half bytes. For Kick, with 3, 3 and 3, the two bytes
    // are 0x30 and 0x33; for Hat in the first test, with 1, 5 and 2, they are 0x10 and 0x25.
    Bytes fields = {0, static_cast<uint8_t>(w_offset << 4),
                    static_cast<uint8_t>((w_length << 4) | w_sync), 0, 0};
    // The numbers go lowest byte first, in the order offset, sync, length. That is not the order
    // of the half bytes, where the length's width comes before the sync's. 1000 in three bytes is
    // E8 03 00.
    for (unsigned k = 0; k < w_offset; ++k) fields.push_back(static_cast<uint8_t>(offset >> (8 * k)));
    // With a width of 0 nothing is written and the length follows the offset directly. The reader
    // has to give 0 for the sync offset then, and must not take bytes of the length for it.
    for (unsigned k = 0; k < w_sync; ++k) fields.push_back(static_cast<uint8_t>(sync >> (8 * k)));
    for (unsigned k = 0; k < w_length; ++k) fields.push_back(static_cast<uint8_t>(length >> (8 * k)));
    put_zeros(fields, 8);
    // The packed numbers belong to the name block, right after the name, and not to the entry
    // around it. The entry only holds that block and a closing number.
    return block(0x2629, {}, {clip_block(name, fields)}, u32s({0}));
}

}  // namespace

TEST(ClipAttributes, SyncOffsetIsTheFieldBetweenOffsetAndLength) {
    // The count of 3 leaves out the block in the middle that is not an entry. A reader that
    // counted blocks instead of entries would lose Hat or bring in a record too many.
    Bytes s = session_with_filler({block(0x262A, u32s({3}),
                                         {region_entry("Kick", 3, 3, 3, 1000, 4410, 88200),
                                          block(0x1003, Bytes(30, 0)),  // not an entry: stepped over
                                          region_entry("Snare", 2, 0, 3, 500, 0, 44100),
                                          region_entry("Hat", 1, 5, 2, 7, 0x0102030405ULL, 300)})});
    std::vector<uint64_t> offsets;
    std::vector<std::string> names;
    read_sync_offsets(s.data(), s.size(), nullptr, offsets, &names);
    EXPECT_EQ(names, (std::vector<std::string>{"Kick", "Snare", "Hat"}));
    // Hat's offset takes five bytes and does not fit into 32 bits, so a reader that gathers it in
    // a 32-bit number fails here. Snare has no sync field at all and gives 0.
    EXPECT_EQ(offsets, (std::vector<uint64_t>{4410, 0, 0x0102030405ULL}));
}

TEST(ClipAttributes, SyncOffsetsAreInStepWithRegionsOfTheSameOrderAndNames) {
    Bytes s = session_with_filler({block(0x262A, u32s({3}),
                                         {region_entry("Kick", 3, 3, 3, 1000, 4410, 88200),
                                          region_entry("Snare", 2, 0, 3, 500, 0, 44100),
                                          region_entry("Hat", 1, 5, 2, 7, 9, 300)})});
    // A region list is in step only when its count, its names and its indexes all agree with the
    // sync offsets. Each of the false cases breaks one of these, so that no single check can stand
    // in for the rest.
    struct Case {
        const char* what;
        std::vector<std::pair<uint16_t, std::string>> regions;  // index, name
        bool in_step;
    };
    const Case cases[] = {
        {"same order and names", {{0, "Kick"}, {1, "Snare"}, {2, "Hat"}}, true},
        {"a name differs", {{0, "Kick"}, {1, "Snare 2"}, {2, "Hat"}}, false},
        {"a name is cut short", {{0, "Kic"}, {1, "Snare"}, {2, "Hat"}}, false},
        {"a name runs on", {{0, "Kick"}, {1, "Snare"}, {2, "Hats"}}, false},
        {"a name is the next one's", {{0, "Kick"}, {1, "Hat"}, {2, "Hat"}}, false},
        {"the indexes are out of order", {{0, "Kick"}, {2, "Snare"}, {1, "Hat"}}, false},
        {"one region fewer", {{0, "Kick"}, {1, "Snare"}}, false},
        {"one region more", {{0, "Kick"}, {1, "Snare"}, {2, "Hat"}, {3, "Tom"}}, false},
        {"no regions", {}, false},
    };
    // Read directly, through a memo of the session as a conversion reads it (the list read on
    // first use, or on a thread of its own beforehand), and through a memo that has let the
    // names go (they are read from the bytes again).
    enum class Reading { direct, memo, memo_read_ahead, memo_without_names };
    for (const Reading reading : {Reading::direct, Reading::memo, Reading::memo_read_ahead,
                                  Reading::memo_without_names}) {
        const bool with_memo = reading != Reading::direct;
        // A new memo is made for each way of reading, so nothing kept by one can help the next.
        // For the direct reading the pointer stays empty and get() passes null. The memo is built
        // on the session's bytes, which therefore have to outlive it.
        std::unique_ptr<SessionMemo> memo;
        if (with_memo) memo = std::make_unique<SessionMemo>(s.data(), s.size());
        // The read is only started here and the test does not wait for it. The calls below must
        // give the same answers whether or not it has ended by then.
        if (reading == Reading::memo_read_ahead) start_sync_offsets_read(*memo);
        if (reading == Reading::memo_without_names) {
            // The empty region list makes the answer false, but asking is enough to have the list
            // read. This has to come before the release, or there would be no names to let go.
            EXPECT_TRUE(sync_offsets_in_step(s.data(), s.size(), memo.get(), {}) == false);  // fills the memo
            release_sync_offset_names(s.data(), s.size(), memo.get());
        }
        // The memo's values, read in place, are the ones a copy gives; without a memo there are none.
        const std::vector<uint64_t>* kept = kept_sync_offset_values(s.data(), s.size(), memo.get());
        ASSERT_EQ(kept != nullptr, with_memo);
        // Null is right for the direct reading, which the check above has already settled, so the
        // values are compared only when there are some.
        if (kept) {
            EXPECT_EQ(*kept, (std::vector<uint64_t>{4410, 0, 9}));
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (reading == Reading::memo                 ? " (memo)"
                                                : reading == Reading::memo_read_ahead    ? " (memo, read ahead)"
                                                : reading == Reading::memo_without_names ? " (memo without names)"
                                                                                        : ""));
            std::vector<RegionRecord> regions;
            for (const auto& [index, name] : c.regions) {
                // Only the index and the name are set. The comparison therefore has to reach its
                // answer from these two and the number of regions.
                RegionRecord r;
                r.index = index;
                r.name = name;
                regions.push_back(r);
            }
            EXPECT_EQ(sync_offsets_in_step(s.data(), s.size(), memo.get(), regions), c.in_step);
        }
        // The names and values read through the memo are the ones read directly.
        std::vector<uint64_t> offsets;
        std::vector<std::string> names;
        read_sync_offsets(s.data(), s.size(), memo.get(), offsets, &names);
        EXPECT_EQ(names, (std::vector<std::string>{"Kick", "Snare", "Hat"}));
        EXPECT_EQ(offsets, (std::vector<uint64_t>{4410, 0, 9}));
    }
}

// ---- Clip entries by name ------------------------------------------------------------------

TEST(ClipAttributes, EntriesByNameTakeOnlyTheNameOrTheNameWithADigitSuffix) {
    // Only the first two may be taken. The others each miss by a little: a dash without digits, a
    // letter after the digit, a space instead of the dash, a longer word and a shorter one.
    const char* names[] = {"Kick", "Kick-12", "Kick-", "Kick-1a", "Kick 2", "Kicks", "Kic"};
    std::vector<BlockNode> blocks;
    for (const char* n : names) {
        // Three widths of 2, then the numbers, lowest byte first: 34 12 is an offset of 0x1234, 00
        // 10 a length of 0x1000 and 99 01 a start of 0x0199. The sync width is 0, so the length
        // comes straight after the offset.
        Bytes fields = {0, 0x20, 0x20, 0x20, 0, 0x34, 0x12, 0x00, 0x10, 0x99, 0x01};
        put_zeros(fields, 8);
        // The name blocks stand alone, without a region entry around them, and are still found:
        // the search goes by the name block itself.
        blocks.push_back(clip_block(n, fields));
    }
    Bytes s = session_with_filler(std::move(blocks));
    std::vector<ClipEntry> entries;
    find_clip_entries_by_name(s.data(), s.size(), "Kick", entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Kick");
    EXPECT_EQ(entries[1].name, "Kick-12");
    EXPECT_EQ(entries[1].offset, 0x1234);
    EXPECT_EQ(entries[1].length, 0x1000);
    EXPECT_EQ(entries[1].start, 0x0199);
}

// ---- Fades ---------------------------------------------------------------------------------

namespace {

// A fade block with widths w1/w2, the numbers, the kind byte and `after` bytes after the kind;
// `set` writes bytes at offsets from the kind byte (1 is the first byte after it).
BlockNode fade_block(unsigned w1, unsigned w2, uint64_t start, uint64_t end, uint8_t kind,
                     size_t after, std::vector<std::pair<size_t, uint8_t>> set = {}) {
    Bytes p(5, 0);
    // One byte holds both widths, the start's in the low half and the end's in the high half.
    // Widths of 1 and 2 give 0x21.
    p.push_back(static_cast<uint8_t>((w2 << 4) | w1));
    put_zeros(p, 2);
    for (unsigned k = 0; k < w1; ++k) p.push_back(static_cast<uint8_t>(start >> (8 * k)));
    for (unsigned k = 0; k < w2; ++k) p.push_back(static_cast<uint8_t>(end >> (8 * k)));
    // Remembered before the kind is added, because the widths move it. Offsets in `set` count from
    // here, so a case can name the same field whatever the widths are.
    const size_t kind_at = p.size();
    p.push_back(kind);
    put_zeros(p, after);
    // at() throws when an offset lies past the bytes asked for with `after`, so a mistaken case
    // fails instead of writing outside the block.
    for (auto [off, v] : set) p.at(kind_at + off) = v;
    return block(0x262F, p);
}

}  // namespace

// What can be read depends on how many bytes follow the kind. With 12 or more the cases expect the
// long form and with 10 the short one. A fade-out's shape in the long form reaches to byte 14, so
// with only 12 bytes the fade is kept and its shape marked as not there.
TEST(ClipAttributes, FadeFormsAndShapes) {
    struct Case {
        const char* what;
        BlockNode fade;
        FadeRecord want;
    };
    // Takes the fields in the order of the assignments below. Shape a is the one a fade-in fills
    // and shape b the one a fade-out fills; a crossfade has both.
    auto rec = [](uint32_t kind, double start, double end, uint32_t byte, uint8_t flag,
                  int32_t i1, int32_t i2, uint8_t lf, uint32_t ba, int32_t va, uint32_t bb,
                  int32_t vb, uint8_t present) {
        FadeRecord f;
        f.kind = kind; f.start = start; f.end = end; f.byte = byte; f.flag = flag;
        f.first_i16 = i1; f.second_i16 = i2; f.long_form = lf;
        f.shape_byte_a = ba; f.shape_value_a = va; f.shape_byte_b = bb; f.shape_value_b = vb;
        f.shapes_present = present;
        return f;
    };
    // In the long form a fade-out's shape lies at byte 12 with its value in 13 and 14: 7 and
    // 0x0010, or 16. In the short form a fade-in's lies at 6: 4 and 0x012C, or 300. The crossfade
    // stores b first, at 12, and a at 19, where F6 FF is -10, so the values are signed. An unknown
    // kind, or an end before the start, gives kind 0, but the fade is still listed with its
    // numbers.
    const Case cases[] = {
        {"fade-out, long form with its shape",
         fade_block(3, 3, 100, 900, 2, 14,
                    {{1, 5}, {6, 1}, {7, 0xFE}, {8, 0xFF}, {9, 1}, {10, 3}, {12, 7}, {13, 0x10}, {14, 0}}),
         rec(2, 100, 900, 5, 1, -2, 3, 1, 0, 0, 7, 16, 1)},
        {"fade-out without room for its shape",
         fade_block(2, 2, 0, 500, 2, 12, {{12, 7}}), rec(2, 0, 500, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0)},
        {"end before start", fade_block(2, 2, 600, 500, 3, 12), rec(0, 600, 500, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
        {"fade-in, short form",
         fade_block(1, 2, 0, 300, 3, 10, {{6, 4}, {7, 0x2C}, {8, 0x01}}),
         rec(3, 0, 300, 0, 0, 0, 0, 0, 4, 300, 0, 0, 1)},
        {"crossfade, long form with both shapes",
         fade_block(4, 4, 10, 20, 1, 21, {{12, 2}, {13, 9}, {19, 3}, {20, 0xF6}, {21, 0xFF}}),
         rec(1, 10, 20, 0, 0, 0, 0, 1, 3, -10, 2, 9, 1)},
        {"unknown kind", fade_block(1, 1, 1, 2, 5, 14), rec(0, 1, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0)},
        {"kind byte only", fade_block(2, 2, 0, 100, 3, 4), rec(3, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)},
        {"unknown kind, kind byte only", fade_block(2, 2, 0, 100, 9, 4), rec(0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes s = session_with_filler({c.fade});
        std::vector<FadeRecord> fades;
        read_fades_262f(s.data(), s.size(), nullptr, fades);
        // A damaged or unknown fade has to give a record too, as exactly one is expected in each
        // case. The check also guards the access to the first record.
        ASSERT_EQ(fades.size(), 1u);
        const FadeRecord& f = fades[0];
        const FadeRecord& w = c.want;
        EXPECT_EQ(f.kind, w.kind);
        EXPECT_EQ(f.start, w.start);
        EXPECT_EQ(f.end, w.end);
        EXPECT_EQ(f.byte, w.byte);
        EXPECT_EQ(f.flag, w.flag);
        EXPECT_EQ(f.first_i16, w.first_i16);
        EXPECT_EQ(f.second_i16, w.second_i16);
        EXPECT_EQ(f.long_form, w.long_form);
        EXPECT_EQ(f.shape_byte_a, w.shape_byte_a);
        EXPECT_EQ(f.shape_value_a, w.shape_value_a);
        EXPECT_EQ(f.shape_byte_b, w.shape_byte_b);
        EXPECT_EQ(f.shape_value_b, w.shape_value_b);
        EXPECT_EQ(f.shapes_present, w.shapes_present);
    }
}

TEST(ClipAttributes, FadeWithAWidthAboveFourIsNotListed) {
    // One block for each half of the width byte, so that both widths are checked. Such a fade is
    // left out as a whole and not read with a shortened number.
    Bytes s = session_with_filler({fade_block(5, 1, 1, 2, 3, 14), fade_block(1, 5, 1, 2, 3, 14)});
    std::vector<FadeRecord> fades;
    read_fades_262f(s.data(), s.size(), nullptr, fades);
    EXPECT_TRUE(fades.empty());
}

// ---- Gain point lists ----------------------------------------------------------------------

namespace {

// One stored gain list: its size from the points, and `stored_count` as its point count.
Bytes gain_list(const std::vector<std::pair<uint32_t, float>>& points, uint32_t stored_count) {
    // The size counts what follows it: 2 zero bytes, the count, 8 zero bytes, which make 14, and 8
    // for each point. Four points give 46 and two give 30. The count is passed in separately so
    // that a test can make the two disagree.
    Bytes b = u32s({0, static_cast<uint32_t>(14 + 8 * points.size())});
    put_zeros(b, 2);
    put_u32(b, stored_count);
    put_zeros(b, 8);
    for (auto [pos, db] : points) b = cat({b, u32s({pos}), f32(db)});
    return b;
}

}  // namespace

TEST(ClipAttributes, GainListsClampGainsAndTrustTheirSizeOverTheirCount) {
    Bytes table = cat({u32s({3}),
                       gain_list({{0, -145.0f}, {100, 37.0f}, {200, -144.9f}, {300, 36.5f}}, 4),
                       gain_list({{10, -6.0f}, {20, -3.0f}}, 3),  // size 30, count 3
                       gain_list({}, 0)});
    Bytes s = session_with_filler({block(0x2637, table)});
    std::vector<std::vector<GainPoint>> lists;
    uint32_t mismatch = 0;
    read_point_lists_2637(s.data(), s.size(), nullptr, lists, &mismatch);
    ASSERT_EQ(lists.size(), 3u);
    ASSERT_EQ(lists[0].size(), 4u);
    // A gain outside the range is read as 0 dB and not held at the nearest edge: -145 and 37 both
    // become 0, while -144.9 and 36.5 just inside are kept.
    EXPECT_EQ(lists[0][0].gain, 0.0);
    EXPECT_EQ(lists[0][1].gain, 0.0);
    // The stored number is a float, and -144.9 as a float differs from the double of the same
    // spelling. 36.5 is exact in both and needs no cast.
    EXPECT_EQ(lists[0][2].gain, static_cast<double>(-144.9f));
    EXPECT_EQ(lists[0][3].position, 300u);
    EXPECT_EQ(lists[0][3].gain, 36.5);
    // Only the second list disagrees: its size of 30 leaves room for (30 - 14) / 8 = 2 points and
    // its count says 3. The size decides and the mismatch is merely counted. The empty list, with
    // a count of 0, adds nothing here although it reads as one point.
    EXPECT_EQ(mismatch, 1u);
    ASSERT_EQ(lists[1].size(), 2u);
    EXPECT_EQ(lists[1][1].position, 20u);
    EXPECT_EQ(lists[1][1].gain, -3.0);
    ASSERT_EQ(lists[2].size(), 1u);  // a list without points reads as one point at 0 dB
    EXPECT_EQ(lists[2][0].position, 0u);
    EXPECT_EQ(lists[2][0].gain, 0.0);
}

TEST(ClipAttributes, GainListsStopAtTheFirstMalformedList) {
    Bytes bad = gain_list({{1, 1.0f}}, 1);
    // Offset 4 is the size field, which held 22 for one point. With 21 the points would take 7
    // bytes.
    set_u32(bad, 4, 21);  // (size - 14) is not a multiple of 8
    Bytes table = cat({u32s({3}), gain_list({{5, -1.0f}}, 1), bad, gain_list({{7, -2.0f}}, 1)});
    Bytes s = session_with_filler({block(0x2637, table)});
    std::vector<std::vector<GainPoint>> lists;
    read_point_lists_2637(s.data(), s.size(), nullptr, lists);
    // The table promises three lists and the last one is well formed, but where it begins follows
    // from the size of the one before. Once that size is wrong the reader stops and keeps what it
    // has.
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0][0].position, 5u);
}

// ---- ARA edit sets -------------------------------------------------------------------------

namespace {

// Makes a recognisable 16-byte identifier from one number: 0x10 gives 10 13 16 and so on up to 3D.
// Two different seeds differ in each byte, so a comparison cannot succeed by a shared part.
Bytes id16(uint8_t seed) {
    Bytes b;
    for (uint8_t k = 0; k < 16; ++k) b.push_back(static_cast<uint8_t>(seed + 3 * k));
    return b;
}

BlockNode slot_block(std::string_view name) { return block(0x4807, cat({Bytes(12, 0), text(name)})); }
BlockNode effect_block(uint8_t id, std::string_view name) { return block(0x480A, cat({id16(id), text(name)})); }

// A clip entry (0x2629) whose name block comes first, then `inside`.
BlockNode clip_entry(std::string_view name, Bytes inside) {
    // Unlike region_entry, the identifiers lie in the entry's own bytes after the name block, with
    // 4 zero bytes before and 8 after them. The reader therefore has to find them inside the entry
    // and not at its start.
    return block(0x2629, {}, {clip_block(name)}, cat({Bytes(4, 0), inside, Bytes(8, 0)}));
}

}  // namespace

TEST(ClipAttributes, AraEditSetsAndTheClipsThatUseThem) {
    // One container with a nested chain and two effects. Its name stands before the inner blocks,
    // and the text beginning with "ds_" after them supplies the preset name.
    BlockNode melodyne = block(
        0x480C, text("com.celemony.ara.audiomodification"),
        {slot_block("Slot 1"), slot_block("Ignored second slot"),
         block(0x480B, cat({id16(0x40), text("group.mgrp")}),
               {effect_block(0x10, "first.meff"), effect_block(0x20, "second.meff")})},
        text("ds_document.mdd"));
    // A container without effects adds no set, and its "ds_" text is not used.
    BlockNode empty = block(0x480C, text("com.celemony.ara.audiomodification"),
                            {slot_block("Slot 2")}, text("ds_unused.mdd"));
    Bytes s = session_with_filler({melodyne, empty,
                                   clip_entry("Vocal", id16(0x10)),
                                   clip_entry("Vocal.dup", id16(0x10)),
                                   clip_entry("Both", cat({id16(0x20), id16(0x10)})),
                                   clip_entry("Second", id16(0x20)),
                                   clip_entry("Plain", id16(0x30))});
    std::vector<AraEditSet> sets;
    std::map<std::string, uint32_t> clips;
    decode_clip_blocks(s.data(), s.size(), nullptr, sets, clips);
    // There is one set for each effect, not for each container. The two share the slot, container,
    // chain and preset and differ only in the effect's name and identifier. Of the two slot names
    // the first one counts.
    ASSERT_EQ(sets.size(), 2u);
    for (const AraEditSet& set : sets) {
        EXPECT_EQ(set.slot_name, "Slot 1");
        EXPECT_EQ(set.container_name, "com.celemony.ara.audiomodification");
        EXPECT_EQ(set.chain_name, "group.mgrp");
        EXPECT_EQ(set.preset_name, "ds_document.mdd");
        // The identifier is a bare array of 16 bytes, so it is copied into Bytes for a comparison
        // by content.
        EXPECT_EQ(Bytes(set.chain_id, set.chain_id + 16), id16(0x40));
    }
    EXPECT_EQ(sets[0].effect_name, "first.meff");
    EXPECT_EQ(Bytes(sets[0].effect_id, sets[0].effect_id + 16), id16(0x10));
    EXPECT_EQ(sets[1].effect_name, "second.meff");
    // The first set (in set order) whose identifier a clip holds wins.
    const std::map<std::string, uint32_t> want = {{"Vocal", 0}, {"Vocal.dup", 0}, {"Both", 0}, {"Second", 1}};
    // Both holds the second effect's identifier before the first's and still maps to set 0, so the
    // order inside the clip does not matter. Plain holds an identifier that no set has and must be
    // absent from the map, not present with a default number.
    EXPECT_EQ(clips, want);
}

TEST(ClipAttributes, AraContainerWithoutEffectsAddsNothing) {
    Bytes s = session_with_filler({block(0x480C, text("x.ara"), {slot_block("S")}, text("ds_doc")),
                                   clip_entry("Vocal", id16(0x10))});
    // The outputs start with old contents on purpose. The reader has to empty them even when it
    // finds nothing, or a caller that reuses them would see sets and clips of an earlier session.
    std::vector<AraEditSet> sets = {AraEditSet{}};
    std::map<std::string, uint32_t> clips = {{"old", 1}};
    decode_clip_blocks(s.data(), s.size(), nullptr, sets, clips);
    EXPECT_TRUE(sets.empty());
    EXPECT_TRUE(clips.empty());
}

// ---- Damaged sessions ----------------------------------------------------------------------

namespace {

// Runs the readers of this test file over one block of bytes and returns how many records came out
// in all. It takes a plain pointer and length so that it can be handed over as the function to run
// on each damaged copy.
size_t run_clip_attribute_readers(const uint8_t* p, uint64_t n) {
    std::vector<uint64_t> offsets;
    std::vector<std::string> names;
    read_sync_offsets(p, n, nullptr, offsets, &names);
    std::vector<ClipEntry> entries;
    // Two clip names are searched because the samples use different ones: the first occurs in
    // RegionTest and the second in TestPTX.
    find_clip_entries_by_name(p, n, "region_name_region", entries);
    find_clip_entries_by_name(p, n, "monoTone", entries);
    std::vector<FadeRecord> fades;
    read_fades_262f(p, n, nullptr, fades);
    std::vector<std::vector<GainPoint>> lists;
    uint32_t mismatch = 0;
    // The mismatch count is asked for so that this path runs on damaged lists too. It is not a
    // record and stays out of the total.
    read_point_lists_2637(p, n, nullptr, lists, &mismatch);
    std::vector<AraEditSet> sets;
    std::map<std::string, uint32_t> clips;
    decode_clip_blocks(p, n, nullptr, sets, clips);
    return offsets.size() + entries.size() + fades.size() + lists.size() + sets.size() +
           clips.size();
}

}  // namespace

TEST(ClipAttributes, DamagedSessionsAreReadWithinTheirBytes) {
    for (const char* name : {"RegionTest.ptx", "TestPTX.ptx", "TempoTimeKeySig.ptx", "MetadataFields.ptx"}) {
        SCOPED_TRACE(name);
        Bytes s = loaded_corpus_bytes(name);
        // An ASSERT leaves the whole test, so a sample that fails to load also ends the checks on
        // the sessions after it; the trace above names the one concerned.
        ASSERT_FALSE(s.empty());
        expect_damage_never_adds_records(s, 12345, run_clip_attribute_readers);
    }
}
