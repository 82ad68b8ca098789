// Single session values and short lists: click, bit depth, pan depth, colour coding, video
// quality, plug-in identifier names, track colours, inactive names, strip links, display
// positions, kind-6 insert links, "px" records and packed triples.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "model/run.h"
#include "readers/session_memo.h"
#include "readers/session_values.h"
#include "readers/track_lists.h"
#include "support/mixer_blocks.h"
#include "support/session_builder.h"

using namespace testsupport;

namespace {

// A block whose payload is `size - 2` zero bytes with `set` bytes written at offsets from P.
BlockNode sized(uint16_t type, uint32_t size, std::vector<std::pair<size_t, uint8_t>> set = {}) {
    Bytes p(size - 2, 0);
    for (auto [off, v] : set) p.at(off - 9) = v;
    return block(type, p);
}

Bytes bytes_of(std::vector<BlockNode> blocks, Bytes lead = Bytes(16, 0)) {
    Bytes out = std::move(lead);
    for (const BlockNode& b : blocks) append_block(out, b);
    return out;
}

}  // namespace

TEST(SessionValues, Click) {
    struct Case {
        std::vector<BlockNode> blocks;
        int32_t click;
    } cases[] = {
        {{}, -1},
        {{sized(0x2055, 31, {{29, 1}})}, 1},
        {{sized(0x2055, 31, {{29, 0}})}, 0},
        {{sized(0x2055, 31, {{29, 7}})}, -1},
        {{sized(0x2055, 30, {{29, 1}})}, -1},
    };
    for (const Case& c : cases) {
        const Bytes s = bytes_of(c.blocks);
        EXPECT_EQ(read_value_2055(s.data(), s.size(), nullptr), c.click);
    }
}

namespace {

// A session-format block (0x1028) as Pro Tools writes it: format, bit depth and rate, then the
// path of the last used I/O settings file, then the recording settings (pan depth, float flag,
// bit depth). `path_end` receives the position of the path's end T in the block.
BlockNode format_block(const std::vector<std::string>& path, uint8_t pan, uint8_t is_float,
                       uint8_t depth, size_t& path_end) {
    Bytes p;
    put_u8(p, 3);
    put_u8(p, depth);
    put_u32(p, 48000);
    put_zeros(p, 5);
    put_u8(p, 1);
    put_u32(p, static_cast<uint32_t>(path.size()));
    for (const std::string& part : path) put_text(p, part);
    path_end = 9 + p.size();
    put_zeros(p, 4);
    for (uint8_t v : {uint8_t(1), uint8_t(2), pan, is_float, uint8_t(0), depth}) put_u8(p, v);
    put_zeros(p, 4);
    return block(0x1028, p);
}

const std::vector<std::string> kShortPath = {"HD", "Users", "ab", "Last Used.pio"};
const std::vector<std::string> kLongPath = {"Macintosh HD", "Users", "a.much.longer.name",
                                            "Library", "Preferences", "Avid", "Pro Tools",
                                            "Last Used.pio"};

}  // namespace

TEST(SessionValues, RecordingFormatAndPanDepthFollowTheSettingsPath) {
    struct Case {
        std::vector<std::string> path;
        uint8_t pan, is_float, depth;
    } cases[] = {{kShortPath, 2, 0, 24}, {kLongPath, 4, 1, 32}, {{}, 1, 0, 16}};
    for (const Case& c : cases) {
        size_t t = 0;
        // A small format block first, as the session builder writes one: it holds no path.
        const Bytes s = bytes_of({sized(0x1028, 16, {{9, 3}}),
                                  format_block(c.path, c.pan, c.is_float, c.depth, t)});
        uint8_t is_float = 9;
        EXPECT_EQ(read_value_1028(s.data(), s.size(), nullptr, is_float), c.depth) << c.path.size();
        EXPECT_EQ(is_float, c.is_float);
        EXPECT_EQ(read_flag_1028(s.data(), s.size(), nullptr), c.pan);
        EXPECT_EQ(read_flag_1028_b(s.data(), s.size()), 3);  // the first 0x1028 block's +9
    }
}

TEST(SessionValues, FormatFieldsPastTheBufferMeanNoBlock) {
    size_t t = 0;
    const size_t lead = 16;
    const Bytes s = bytes_of({format_block(kLongPath, 2, 1, 24, t)}, Bytes(lead, 0));
    const size_t path_end = lead + t;
    struct Cut {
        size_t length;
        int32_t depth, pan;
    } cuts[] = {{path_end + 10, 24, 2}, {path_end + 9, -1, 2}, {path_end + 7, -1, 2},
                {path_end + 6, -1, -1}, {path_end - 1, -1, -1}};
    // Also with a memo of the buffer alive, asked twice: its answers are kept per field.
    for (const Cut& c : cuts)
        for (const bool memo_alive : {false, true}) {
            std::unique_ptr<SessionMemo> memo;
            if (memo_alive) memo = std::make_unique<SessionMemo>(s.data(), c.length);
            for (int round = 0; round < (memo_alive ? 2 : 1); ++round) {
                uint8_t f = 9;
                EXPECT_EQ(read_value_1028(s.data(), c.length, memo.get(), f), c.depth)
                    << c.length - path_end << " " << memo_alive;
                if (c.depth < 0) {
                    EXPECT_EQ(f, 0);
                }
                EXPECT_EQ(read_flag_1028(s.data(), c.length, memo.get()), c.pan)
                    << c.length - path_end << " " << memo_alive;
            }
        }
    // A path text that runs past the block: no block.
    Bytes broken = s;
    broken[lead + 9 + 16] = 0xF0;  // the first text's length
    uint8_t f = 9;
    EXPECT_EQ(read_value_1028(broken.data(), broken.size(), nullptr, f), -1);
    EXPECT_EQ(read_flag_1028(broken.data(), broken.size(), nullptr), -1);

    const Bytes none = bytes_of({});
    EXPECT_EQ(read_value_1028(none.data(), none.size(), nullptr, f), -1);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(read_flag_1028(none.data(), none.size(), nullptr), -1);
    EXPECT_EQ(read_flag_1028_b(none.data(), none.size()), 0);
    EXPECT_EQ(read_flag_1028_b(none.data(), 10), 0);
}

TEST(SessionValues, ColourCodingAndVideoQuality) {
    // Without a child at +9 the bytes at +38 and +36; with a child of size m at +9 the bytes
    // two bytes after it and right after it.
    Bytes child_payload(40, 0);
    child_payload[0] = 0x5A;                 // P+9: a child block
    child_payload[3] = 13;                   // its size: it ends at P+29
    child_payload[29 + 2 - 9] = 6;           // two bytes after the child: clip colour coding
    child_payload[29 - 9] = 4;               // right after it: track colour coding
    child_payload[38 - 9] = 1;               // the plain bytes, not used here
    child_payload[36 - 9] = 2;
    const Bytes with_child = bytes_of({block(0x20a2, child_payload)});
    EXPECT_EQ(read_flag_20a2(with_child.data(), with_child.size(), nullptr), 6);
    EXPECT_EQ(read_flag_20a2_b(with_child.data(), with_child.size(), nullptr), 4);

    const Bytes plain = bytes_of({sized(0x20a2, 32, {{36, 2}, {38, 5}})});
    EXPECT_EQ(read_flag_20a2(plain.data(), plain.size(), nullptr), 5);
    EXPECT_EQ(read_flag_20a2_b(plain.data(), plain.size(), nullptr), 2);

    const Bytes small = bytes_of({sized(0x20a2, 31, {{36, 2}})});
    EXPECT_EQ(read_flag_20a2(small.data(), small.size(), nullptr), -1);
    EXPECT_EQ(read_flag_20a2_b(small.data(), small.size(), nullptr), 2);

    // The block must leave two bytes after it.
    const Bytes video = bytes_of({sized(0x270a, 8, {{13, 3}}), sized(0x7777, 4)});
    const Bytes video_last = bytes_of({sized(0x270a, 8, {{13, 3}})});
    EXPECT_EQ(read_flag_small(video_last.data(), video_last.size(), nullptr), -1);
    EXPECT_EQ(read_flag_small(video.data(), video.size(), nullptr), 3);
    const Bytes none = bytes_of({});
    EXPECT_EQ(read_flag_small(none.data(), none.size(), nullptr), -1);
    EXPECT_EQ(read_flag_20a2(none.data(), none.size(), nullptr), -1);
}

TEST(SessionValues, PluginIdentifierNames) {
    auto entry = [](size_t lead, const std::string& name, const std::string& stored) {
        Bytes p(lead, 0xFF);
        put_text(p, name);
        put_raw(p, stored);
        put_zeros(p, 2);
        return block(0x1017, p);
    };
    const Bytes s = bytes_of({entry(1, "Pro-Q 3", "dcbahgfe"), entry(2, "Other", "4321WXYZ"),
                              entry(1, "Later", "dcbahgfe"), entry(1, "Bad id", "ab\x01" "defgh")});
    std::map<std::string, std::string> names;
    read_value_block(s.data(), s.size(), nullptr, names);
    EXPECT_EQ(names, (std::map<std::string, std::string>{{"abcdefgh", "Pro-Q 3"},
                                                         {"1234ZYXW", "Other"}}));
}

TEST(SessionValues, TrackColoursOnAndOffThePalette) {
    // One view record (0x2015) per strip, in strip order; the colour sits 23 bytes after the
    // record's first child, or right after a 0x2104 child that spans that place.
    auto view = [](uint16_t colour, bool colour_child) {
        Bytes p = encode_block(raw_node(Bytes(2, 0)));  // first child: ends at P+20
        if (colour_child) {
            const Bytes c = encode_block(block(0x2104, Bytes(20, 0)));  // P+20 .. P+49
            p.insert(p.end(), c.begin(), c.end());
            put_u8(p, 0);  // P+49; the colour at P+50
        } else {
            put_zeros(p, 23);  // up to P+43
        }
        put_u16(p, colour);
        put_zeros(p, 2);
        return block(0x2015, p);
    };
    SessionSpec spec;
    spec.blocks = {block(0x261b, Bytes(2, 0), {strip_name_node("A")}),
                   block(0x261b, Bytes(2, 0), {strip_name_node("B")}),
                   block(0x261b, Bytes(2, 0), {strip_name_node("C")}),
                   block(0x261b, Bytes(2, 0), {strip_name_node("D")}),
                   block(0x261b, Bytes(2, 0), {strip_name_node("E")}),
                   view(30, false), view(49, true), view(48, false), view(0xFFFE, false),
                   view(100, true), view(31, false)};
    const Bytes s = session_plain_bytes(spec);
    std::vector<std::pair<std::string, int32_t>> colours;
    const int off_palette = read_records_2104(s.data(), s.size(), nullptr, colours);
    // The sixth record has no strip: its colour is not listed.
    EXPECT_EQ(colours, (std::vector<std::pair<std::string, int32_t>>{{"A", 30}, {"B", 49}}));
    EXPECT_EQ(off_palette, 2);  // 48 and 100; 0xFFFE is none
}

TEST(SessionValues, InactiveNames) {
    const Bytes s = bytes_of({list_name_node("Live", 1), list_name_node("Parked", 0),
                              list_name_node(std::string(81, 'x'), 0)});
    std::vector<std::string> names;
    read_values_block(s.data(), s.size(), nullptr, names);
    EXPECT_EQ(names, (std::vector<std::string>{"Parked"}));
}

TEST(SessionValues, StripLinksFromItemIdentifiers) {
    auto item = [](const std::string& name, const std::string& id) {
        Bytes p;
        put_text(p, name);
        put_raw(p, std::string_view("*\0\0\0", 4));
        put_raw(p, id);
        return block(0x1014, p);
    };
    Bytes s(16, 0);
    append_block(s, item("Comp 1", "IDENT001"));
    append_block(s, item("Vox", "IDENT002"));      // the strip's own name: no link
    append_block(s, item("Stray", "IDENT003"));    // held by no channel block
    Bytes channel_payload(30, 0);
    put_raw(channel_payload, "IDENT001");
    put_raw(channel_payload, "IDENT002");
    const size_t channel = append_block(s, block(0x261c, channel_payload));
    std::vector<MixerStripRecord> strips(2);
    strips[0].name = "Bass";  // no fader
    strips[1].name = "Vox";
    strips[1].fader_found = 1;
    strips[1].fader_position = channel + 20;
    std::map<std::string, int32_t> links;
    read_reading_list(s.data(), s.size(), nullptr, strips, links);
    EXPECT_EQ(links, (std::map<std::string, int32_t>{{"Comp 1", 1}}));
}

TEST(SessionValues, DisplayPositionsFollowTheViewRecords) {
    auto view = [](uint32_t display) {
        Bytes p = encode_block(raw_node(Bytes(2, 0)));
        put_zeros(p, 12);
        put_u32(p, display);
        return block(0x2015, p);
    };
    SessionSpec spec;
    spec.blocks = {block(0x261b, Bytes(2, 0), {strip_name_node("A")}),
                   block(0x261b, Bytes(2, 0), {strip_name_node("B")}), view(5), view(2)};
    const Bytes s = session_plain_bytes(spec);
    std::vector<StripListEntry> rows;
    decode_track_lists(s.data(), s.size(), nullptr, rows);
    std::vector<uint32_t> positions;
    read_writing_indexes(s.data(), s.size(), nullptr, rows, positions);
    EXPECT_EQ(positions, (std::vector<uint32_t>{5, 2}));
}

TEST(SessionValues, InsertLinksOfKindSixLists) {
    const uint64_t value = 0x0000000900000004ull;
    Bytes s(16, 0);
    append_block(s, index_list_node(6, "Key A", {3}, value));
    append_block(s, index_list_node(6, "Key B", {0}, 0x55));  // first index 0: no link
    Bytes tag;
    put_raw(tag, std::string_view("*\0\0\0", 4));
    put_u64(tag, value);
    const size_t carrier = append_block(s, raw_node(tag));
    const size_t referrer = append_block(s, raw_node(tag));

    ChannelRecord carrying;
    carrying.name = "Comp";
    carrying.start = carrier;
    carrying.end = carrier + 30;
    carrying.input_kind = 6;
    carrying.input_id_low = 4;
    carrying.input_id_high = 9;
    ChannelRecord referring;
    referring.name = "Vox";
    referring.start = referrer;
    referring.end = referrer + 30;
    std::vector<InsertLink> links;
    read_writing_lists(s.data(), s.size(), nullptr, {carrying, referring}, links);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].name, "Key A");
    EXPECT_EQ(links[0].pair_index, 2u);
    EXPECT_EQ(links[0].pair_end, 5u);
    EXPECT_EQ(links[0].carrying_insert, "Comp");
    EXPECT_EQ(links[0].carrying_start, carrier);
    EXPECT_EQ(links[0].referring_insert, "Vox");  // the carrier's own tag does not count
    EXPECT_EQ(links[0].referring_start, referrer);
}

TEST(SessionValues, PxRecords) {
    Bytes b;
    auto px = [&](const std::string& name, uint64_t value, uint32_t total_delta = 0) {
        put_raw(b, std::string_view("px\x01\x00", 4));
        put_u32(b, static_cast<uint32_t>(name.size() + 12 + total_delta));
        put_u32(b, static_cast<uint32_t>(name.size()));
        put_raw(b, name);
        put_u64(b, value);
    };
    px("gain", 7);
    px("bad", 1, 1);  // the total does not match the name length
    px("freq", 0x1122334455667788ull);
    std::vector<PxRecord> out{{"old", 1}};
    read_px_records(b.data(), b.size(), out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].name, "gain");
    EXPECT_EQ(out[0].value, 7u);
    EXPECT_EQ(out[1].name, "freq");
    EXPECT_EQ(out[1].value, 0x1122334455667788ull);
    // A record cut by the end of the range is not read.
    read_px_records(b.data(), b.size() - 1, out);
    EXPECT_EQ(out.size(), 1u);
}

TEST(SessionValues, PackedTriple) {
    // Widths 2, 3, 1 and a gap of 4: a at pos+5, b at pos+5+2+4, c right after b.
    Bytes b(32, 0);
    const size_t pos = 3;
    b[pos + 1] = 0x20;
    b[pos + 2] = 0x34;
    b[pos + 3] = 0x10;
    b[pos + 5] = 0x34;
    b[pos + 6] = 0x12;
    b[pos + 11] = 0x01;
    b[pos + 12] = 0x02;
    b[pos + 13] = 0x03;
    b[pos + 14] = 0x09;
    double x, y, z;
    read_packed_triple(b.data(), pos, b.size(), x, y, z);
    EXPECT_EQ(x, 0x1234);
    EXPECT_EQ(y, 0x030201);
    EXPECT_EQ(z, 9);
    // c does not fit before the limit; b does not fit.
    read_packed_triple(b.data(), pos, pos + 14, x, y, z);
    EXPECT_EQ(y, 0x030201);
    EXPECT_EQ(z, 0);
    read_packed_triple(b.data(), pos, pos + 13, x, y, z);
    EXPECT_EQ(x, 0x1234);
    EXPECT_EQ(y, 0);
    // A width of 6 or a gap of 9 is no packed field.
    b[pos + 1] = 0x60;
    read_packed_triple(b.data(), pos, b.size(), x, y, z);
    EXPECT_EQ(x + y + z, 0);
    b[pos + 1] = 0x20;
    b[pos + 2] = 0x39;
    read_packed_triple(b.data(), pos, b.size(), x, y, z);
    EXPECT_EQ(x + y + z, 0);
}
