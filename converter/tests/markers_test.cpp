// Memory locations: the markers and the selection of TempoTimeKeySig.ptx, and built 0x2077
// blocks for positions, duplicates, kinds and colours.
#include <gtest/gtest.h>

#include <cstring>

#include "readers/markers.h"
#include "support/corpus_sessions.h"
#include "support/session_builder.h"
#include "support/test_paths.h"

using testsupport::Bytes;

namespace {

// Tick positions are stored with 10^12 added, so a stored 1000000960000 reads back as 960000 and a
// stored 10^12 as 0. Sample positions are stored plain, without this offset.
constexpr uint64_t kZero = 1000000000000ULL;
// It sits in the top byte of the 64-bit value, and the expected starts and ends show that it must
// be masked off before the offset is taken away.
constexpr uint64_t kMusical = 0x4000000000000000ULL;  // flag byte of a musical position

using testsupport::decrypted_corpus_bytes;

// The defaults describe a plain tick marker at position 0 without a colour, so a test sets just
// the fields it is about. Stored kind 9 comes back as entry kind 1, and the 47-byte tail is a
// length that yields no colour.
struct Location {
    std::string name;
    uint8_t flags = 1;
    uint8_t kind = 9;
    uint64_t start = kZero | kMusical;
    uint64_t end = kZero | kMusical;
    int colour_children = 2;  // 0x2506 children after the positions
    uint16_t before_run = 0;  // the u16 six bytes before the first colour child
    Bytes tail = Bytes(47, 0);  // bytes after the colour children
};

// A memory location block (0x2077): index, flags at P+11, kind at P+12, the name at P+15,
// start and end after it, then colour children and the tail.
Bytes location_block(const Location& l) {
    // The encoded header takes 9 bytes, so this payload starts at P+9: the index fills P+9 and
    // P+10, which puts the flags at P+11 and the kind at P+12. A field added or resized here moves
    // everything behind it.
    Bytes payload;
    // Every built block carries the same index, so when a test expects several entries they are
    // told apart by their content alone.
    testsupport::put_u16(payload, 1);
    testsupport::put_u8(payload, l.flags);
    testsupport::put_u8(payload, l.kind);
    testsupport::put_u16(payload, 0);
    testsupport::put_text(payload, l.name);
    testsupport::put_u64(payload, l.start);
    testsupport::put_u64(payload, l.end);
    testsupport::put_zeros(payload, 2);
    // This value and the four zero bytes after it make up the six bytes before the first colour
    // child. Keep exactly four zeros behind it, or the colour cases read a different u16.
    testsupport::put_u16(payload, l.before_run);
    testsupport::put_zeros(payload, 4);
    std::vector<testsupport::BlockNode> children;
    // With a count of 0 no child is written and the tail follows the positions directly, which is
    // the "no colour children" case.
    for (int k = 0; k < l.colour_children; ++k) {
        Bytes c;
        testsupport::put_u32(c, 0xFFFFFFFF);
        testsupport::put_zeros(c, 4);
        children.push_back(testsupport::block(0x2506, c, {}, {}, 3));
    }
    return testsupport::encode_block(testsupport::block(0x2077, payload, children, l.tail, 0x0E));
}

// Joins the blocks in list order between 40 leading and 8 trailing zero bytes, so no block begins
// at offset 0 or ends exactly at the end of the buffer. Entries are expected back in this same
// order.
Bytes session_of(const std::vector<Location>& locations) {
    Bytes out(40, 0);
    for (const Location& l : locations) {
        const Bytes b = location_block(l);
        out.insert(out.end(), b.begin(), b.end());
    }
    out.resize(out.size() + 8, 0);
    return out;
}

// Starts from an empty list on each call, because the reader appends to whatever it is given.
std::vector<MarkerEntry> read(const Bytes& b) {
    std::vector<MarkerEntry> out;
    read_named_ranges_2077(b.data(), b.size(), nullptr, out);
    return out;
}

}  // namespace

// Pins the reader to stored bytes that the block builder had no part in, so a mistake shared by
// builder and reader still shows.
TEST(Markers, RealSessionMarkersAndSelection) {
    const Bytes b = decrypted_corpus_bytes("TempoTimeKeySig.ptx");
    ASSERT_FALSE(b.empty());
    const std::vector<MarkerEntry> m = read(b);
    // Every location is stored twice and the selection once more under another index; each
    // is listed once. The selection carries kind 10 (a selection shown in the marker ruler).
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].name, "Location 1");
    EXPECT_EQ(m[0].kind, 1);
    EXPECT_DOUBLE_EQ(m[0].start, 0.0);
    EXPECT_EQ(m[1].name, "Location 2");
    EXPECT_EQ(m[1].kind, 1);
    // Six ticks short of 3840000; the stored position is expected as it is, not rounded to a beat.
    EXPECT_DOUBLE_EQ(m[1].start, 3839994.0);
    EXPECT_EQ(m[2].name, "    3| 1| 000");
    EXPECT_EQ(m[2].kind, 2);
    EXPECT_DOUBLE_EQ(m[2].start, 5760000.0);
    EXPECT_DOUBLE_EQ(m[2].end, 11520000.0);
    for (const MarkerEntry& e : m) {
        EXPECT_EQ(e.sample_based, 0);
        // These three values together mean "no colour": -2 for the palette index, -1 for the slot
        // and -1 for the rgb value.
        EXPECT_EQ(e.palette_index, -2);
        EXPECT_EQ(e.colour_slot, -1);
        EXPECT_EQ(e.rgb, -1);
    }
    for (const char* name : {"RegionTest.ptx", "TestPTX.ptx", "MetadataFields.ptx"}) {
        const Bytes other = decrypted_corpus_bytes(name);
        EXPECT_TRUE(read(other).empty()) << name;
    }
}

// Covers how stored kinds map to entry kinds (9 and 1 become 1, 10 and 2 become 2, 0 stays 0, 3 is
// dropped) and how the unit is chosen. Flag bit 1, as in flags 3, means samples; without it a
// value below 10^12, such as 44100, is no valid tick position and the location is dropped.
TEST(Markers, PositionsAndKinds) {
    // The stored sum is 1191844960000, while 2^40 is 1099511627776, so a reader that kept just
    // five bytes of the position would lose the top bit and fail this case.
    const uint64_t late = 191844960000ULL;  // beyond 2^40 once 10^12 is added
    struct Case {
        const char* what;
        Location loc;
        bool taken;
        int kind;
        double start, end;
        int sample_based;
    };
    auto loc = [](uint8_t flags, uint8_t kind, uint64_t a, uint64_t b) {
        Location l;
        l.name = "Verse";
        l.flags = flags;
        l.kind = kind;
        l.start = a;
        l.end = b;
        return l;
    };
    const std::vector<Case> cases = {
        {"tick marker", loc(1, 9, (kZero + 960000) | kMusical, (kZero + 960000) | kMusical), true,
         1, 960000, 960000, 0},
        {"late range keeps its full width",
         loc(1, 2, (kZero + late) | kMusical, (kZero + late + 960000) | kMusical), true, 2, late,
         late + 960000.0, 0},
        {"selection in the ruler", loc(1, 10, kZero | kMusical, (kZero + 5) | kMusical), true, 2,
         0, 5, 0},
        {"kind 0 is listed as none", loc(1, 0, kZero, kZero), true, 0, 0, 0, 0},
        {"kind 3 is not a location", loc(1, 3, kZero, kZero), false, 0, 0, 0, 0},
        {"samples with bit 1", loc(3, 1, 44100, 88200), true, 1, 44100, 88200, 1},
        {"samples without bit 1", loc(1, 1, 44100, 88200), false, 0, 0, 0, 0},
        {"samples ending before the start", loc(3, 2, 88200, 44100), false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<MarkerEntry> m = read(session_of({c.loc}));
        ASSERT_EQ(m.size(), c.taken ? 1u : 0u) << c.what;
        // A rejected location leaves the list empty, so m[0] must not be touched.
        if (!c.taken) continue;
        EXPECT_EQ(m[0].name, "Verse") << c.what;
        EXPECT_EQ(m[0].kind, c.kind) << c.what;
        EXPECT_DOUBLE_EQ(m[0].start, c.start) << c.what;
        EXPECT_DOUBLE_EQ(m[0].end, c.end) << c.what;
        EXPECT_EQ(m[0].sample_based, c.sample_based) << c.what;
    }
}

// A name of 128 bytes is the longest accepted. One byte more, or a control byte inside the name,
// drops the whole location rather than shortening or cleaning the name, while UTF-8 bytes above
// 0x7F pass unchanged.
TEST(Markers, NamesAreBoundedAndPrintable) {
    Location ok;
    ok.name = std::string(128, 'a');
    Location too_long;
    too_long.name = std::string(129, 'a');
    Location control;
    control.name = std::string("Bad\x01name");
    Location utf8;
    // A hex escape in C++ runs on for as long as hex digits follow. Here "r" ends it, but a letter
    // from a to f in that place would be swallowed into the byte.
    utf8.name = "Ch\xC3\xB6r";
    const std::vector<MarkerEntry> m = read(session_of({ok, too_long, control, utf8}));
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].name.size(), 128u);
    EXPECT_EQ(m[1].name, "Ch\xC3\xB6r");
}

// Two locations count as one when name, kind and positions agree; a different position or a
// different kind alone keeps both. Four blocks go in and three entries come out, the first of each
// in stored order.
TEST(Markers, DuplicatesAreListedOnce) {
    Location a;
    a.name = "Chorus";
    Location same = a;
    Location elsewhere = a;
    elsewhere.start = elsewhere.end = (kZero + 960000) | kMusical;
    Location other_kind = a;
    other_kind.kind = 2;
    const std::vector<MarkerEntry> m = read(session_of({a, same, elsewhere, other_kind}));
    ASSERT_EQ(m.size(), 3u);
    EXPECT_DOUBLE_EQ(m[0].start, 0.0);
    EXPECT_DOUBLE_EQ(m[1].start, 960000.0);
    EXPECT_EQ(m[2].kind, 2);
}

// The tail length decides how the u16 before the children is read: with 128 bytes it is a colour
// slot, with 39 a signed palette index, and with 47 it is ignored.
TEST(Markers, ColourFromTheBytesAfterTheColourChildren) {
    // Builds the tail that can hold an rgb colour, with the components in every second byte from
    // 62. A nonzero byte at 61 makes the reader refuse the rgb value; the slot then survives with
    // one colour child but not with two.
    auto tail128 = [](uint8_t r, uint8_t g, uint8_t b, uint8_t noise) {
        Bytes t(128, 0);
        t[61] = noise;
        t[62] = r;
        t[64] = g;
        t[66] = b;
        return t;
    };
    struct Case {
        const char* what;
        int children;
        uint16_t before_run;
        Bytes tail;
        // The palette index is signed: 0xFFF0 is expected as -16, and 0xFFFE as -2, which cannot
        // be told from the value for no palette colour.
        int32_t palette_index, colour_slot, rgb;
    };
    const std::vector<Case> cases = {
        {"rgb colour", 2, 7, tail128(0x12, 0x34, 0x56, 0), -2, 7, 0x123456},
        {"slot only, one child", 1, 9, tail128(0x12, 0x34, 0x56, 1), -2, 9, -1},
        {"no colour, two children", 2, 9, tail128(0x12, 0x34, 0x56, 1), -2, -1, -1},
        {"palette index", 2, 27, Bytes(39, 0), 27, -1, -1},
        {"negative palette index", 2, 0xFFFE, Bytes(39, 0), -2, -1, -1},
        {"palette index below -2", 2, 0xFFF0, Bytes(39, 0), -16, -1, -1},
        {"other tail", 2, 27, Bytes(47, 0), -2, -1, -1},
        {"no colour children", 0, 27, Bytes(128, 0), -2, -1, -1},
    };
    for (const Case& c : cases) {
        Location l;
        l.name = "Bridge";
        l.colour_children = c.children;
        l.before_run = c.before_run;
        l.tail = c.tail;
        const std::vector<MarkerEntry> m = read(session_of({l}));
        ASSERT_EQ(m.size(), 1u) << c.what;
        EXPECT_EQ(m[0].palette_index, c.palette_index) << c.what;
        EXPECT_EQ(m[0].colour_slot, c.colour_slot) << c.what;
        EXPECT_EQ(m[0].rgb, c.rgb) << c.what;
    }
}

// The reader must leave entries already in the list alone and add its own behind them, since
// callers may hand it a list that is partly filled.
TEST(Markers, AppendsToTheList) {
    Location a;
    a.name = "Intro";
    std::vector<MarkerEntry> m(1);
    m[0].name = "kept";
    const Bytes b = session_of({a});
    read_named_ranges_2077(b.data(), b.size(), nullptr, m);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].name, "kept");
    EXPECT_EQ(m[1].name, "Intro");
}
