// Per-strip records: view states and their matching to strip rows, MIDI Real-Time
// Properties, voice-off names and VCA levels.
#include <gtest/gtest.h>

#include "readers/strip_records.h"
#include "readers/track_lists.h"
#include "support/mixer_blocks.h"
#include "support/session_builder.h"

using namespace testsupport;

namespace {

std::vector<StripListEntry> rows_of(const Bytes& s) {
    std::vector<StripListEntry> rows;
    decode_track_lists(s.data(), s.size(), nullptr, rows);
    return rows;
}

// A strip row whose first child (0x102d) holds its name block, followed by the solo byte,
// the automation mode and the trim mode.
BlockNode routed_row(const std::string& name, uint8_t solo, uint8_t mode, uint8_t trim,
                     uint16_t kind = 0x261b) {
    return block(kind, {}, {block(0x102d, {}, {strip_name_node(name)}, {solo, mode, trim, 0})});
}

// A view record (0x2015): a first child, then the shown flag at X+1, the height at X+6 and
// the comment at X+8 (X the first child's end); a 0x2434 block followed by the display
// position; the last four bytes hold a display position too.
BlockNode view_node(uint8_t shown, uint16_t height, const std::string& comment,
                    uint32_t display, bool with_2434 = true) {
    Bytes p = encode_block(raw_node(Bytes(2, 0)));
    put_u8(p, 0);
    put_u8(p, shown);
    put_zeros(p, 4);
    put_u16(p, height);
    put_text(p, comment);
    if (with_2434) {
        const Bytes b = encode_block(raw_node(Bytes(2, 0), 0x2434));
        p.insert(p.end(), b.begin(), b.end());
        put_u32(p, display);
    }
    put_zeros(p, 2);
    put_u32(p, with_2434 ? 0 : display);
    return block(0x2015, p);
}

}  // namespace

TEST(TrackRouting, ViewRecordsByOrderWithRowModes) {
    const Bytes s = session_with({
        routed_row("Kick", 1, 4, 1), routed_row("Snare", 0, 9, 0),
        // The byte right after a view record is its solo-safe state.
        block(0x7777, {}, {view_node(0, 120, "dry take", 3)}, {1}),
        view_node(1, 0, "", 7, false),
    });
    const std::vector<StripListEntry> rows = rows_of(s);
    ASSERT_EQ(rows.size(), 2u);
    std::vector<ViewState> views;
    read_track_routing(s.data(), s.size(), nullptr, rows, views);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].shown, 0);
    EXPECT_EQ(views[0].height, 120);
    EXPECT_EQ(views[0].comment, "dry take");
    EXPECT_EQ(views[0].display_position, 3u);
    EXPECT_EQ(views[0].solo, 1);
    EXPECT_EQ(views[0].automation_mode, 4);
    EXPECT_EQ(views[0].trim_mode, 1);
    EXPECT_EQ(views[0].solo_safe, 1);
    EXPECT_EQ(views[1].shown, 1);
    EXPECT_EQ(views[1].display_position, 7u);
    EXPECT_EQ(views[1].solo, 0);
    EXPECT_EQ(views[1].automation_mode, -1);  // 9 is no mode
    EXPECT_EQ(views[1].trim_mode, -1);
    EXPECT_TRUE(views[1].comment.empty());
    EXPECT_EQ(views[1].solo_safe, -1);  // the record ends the session
}

TEST(TrackRouting, RecordsMatchRowsByTrackListNames) {
    // One view record for two rows: the track list names the record's track.
    Bytes list_payload;
    const Bytes entry = encode_block(list_name_node("Snare"));
    list_payload.insert(list_payload.end(), {0, 0});
    list_payload.insert(list_payload.end(), entry.begin(), entry.end());
    const Bytes s = session_with({routed_row("Kick", 0, 1, 0), routed_row("Snare", 1, 2, 0),
                                  view_node(0, 50, "", 9), block(0x2519, list_payload)});
    std::vector<ViewState> views;
    read_track_routing(s.data(), s.size(), nullptr, rows_of(s), views);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].shown, 1);  // no record: defaults
    EXPECT_EQ(views[0].solo, -1);
    EXPECT_EQ(views[0].automation_mode, -1);
    EXPECT_EQ(views[1].shown, 0);
    EXPECT_EQ(views[1].height, 50);
    EXPECT_EQ(views[1].solo, 1);
    EXPECT_EQ(views[1].automation_mode, 2);
}

TEST(TrackRouting, UnmatchedRecordsLeaveDefaults) {
    const Bytes s = session_with({routed_row("Kick", 1, 1, 1), routed_row("Snare", 1, 1, 1),
                                  view_node(0, 50, "", 9)});
    std::vector<ViewState> views;
    read_track_routing(s.data(), s.size(), nullptr, rows_of(s), views);
    ASSERT_EQ(views.size(), 2u);
    for (const ViewState& v : views) {
        EXPECT_EQ(v.shown, 1);
        EXPECT_EQ(v.solo, -1);
        EXPECT_EQ(v.solo_safe, -1);
        EXPECT_EQ(v.display_position, 0u);
    }
}

// ---- Real-Time Properties -----------------------------------------------------------------

namespace {

struct Rt {
    uint8_t quantize = 0, quantize_value = 0, delay_on = 0, delay_sign = 0;
    uint32_t delay = 0;
    uint8_t velocity_on = 0, scale = 100;
    int8_t offset = 0;
    uint8_t transpose_on = 0;
    int8_t octaves = 0, semitones = 0;
};

// A 0x2502 record; with `moved` it starts with a 0x103d block of size 70 at +13, which moves
// the later fields 11 bytes on.
BlockNode rt_node(const Rt& r, bool moved = false) {
    Bytes p(200, 0);
    const size_t d = moved ? 11 : 0;
    auto at = [&](size_t off) -> uint8_t& { return p[off - 9]; };
    if (moved) {
        at(13) = 0x5A;
        at(16) = 70;
        at(20) = 0x3D;
        at(21) = 0x10;
    }
    at(11) = r.quantize;
    at(54) = r.quantize_value;
    at(d + 133) = r.delay_on;
    at(d + 134) = r.delay_sign;
    for (int k = 0; k < 4; ++k) at(d + 136 + k) = static_cast<uint8_t>(r.delay >> (8 * k));
    at(d + 148) = r.velocity_on;
    at(d + 149) = r.scale;
    at(d + 151) = static_cast<uint8_t>(r.offset);
    at(d + 156) = r.transpose_on;
    at(d + 158) = static_cast<uint8_t>(r.octaves);
    at(d + 159) = static_cast<uint8_t>(r.semitones);
    return block(0x2502, p);
}

BlockNode row(const std::string& name, uint16_t kind) {
    return block(kind, Bytes(2, 0), {strip_name_node(name)});
}

}  // namespace

TEST(RealtimeProps, MidiRowsTakeTheListedBlocksInOrder) {
    Rt first;
    first.delay_on = 1;
    first.delay = 2500;
    first.delay_sign = 1;
    first.quantize = 1;
    first.quantize_value = 30;
    Rt second;
    second.velocity_on = 1;
    second.scale = 120;
    second.offset = -5;
    second.transpose_on = 1;
    second.octaves = -1;
    second.semitones = 3;
    const Bytes s = session_with({rt_node(first), rt_node(second, true), rt_node(Rt{}),
                                  row("Audio", 0x261b), row("MIDI 1", 0x2620),
                                  row("Inst 1", 0x2621)});
    std::vector<RealtimeProps> rt;
    read_records_2502(s.data(), s.size(), nullptr, rows_of(s), rt);
    ASSERT_EQ(rt.size(), 3u);
    EXPECT_EQ(rt[0].delay_on, 0);  // an audio row keeps the defaults
    EXPECT_EQ(rt[0].velocity_scale, 100);
    EXPECT_EQ(rt[1].delay_on, 1);
    EXPECT_EQ(rt[1].delay, -2);
    EXPECT_EQ(rt[1].quantize_on, 1);
    EXPECT_EQ(rt[1].quantize_value, 30);
    EXPECT_EQ(rt[2].velocity_on, 1);
    EXPECT_EQ(rt[2].velocity_scale, 120);
    EXPECT_EQ(rt[2].velocity_offset, -5);
    EXPECT_EQ(rt[2].transpose_on, 1);
    EXPECT_EQ(rt[2].octaves, -1);
    EXPECT_EQ(rt[2].semitones, 3);
}

TEST(RealtimeProps, ABlockIsATracksOnlyWhenAnotherFollows) {
    Rt on;
    on.transpose_on = 1;
    for (int blocks : {1, 2}) {
        std::vector<BlockNode> list = {row("MIDI 1", 0x2620)};
        for (int k = 0; k < blocks; ++k) list.push_back(rt_node(on));
        const Bytes s = session_with(std::move(list));
        std::vector<RealtimeProps> rt;
        read_records_2502(s.data(), s.size(), nullptr, rows_of(s), rt);
        ASSERT_EQ(rt.size(), 1u);
        EXPECT_EQ(rt[0].transpose_on, blocks == 2 ? 1 : 0) << blocks;
    }
}

// ---- Voice-off names and VCA levels ---------------------------------------------------------

TEST(StripRecords, VoiceOffNames) {
    auto voiced_row = [](const std::string& name, uint8_t before) {
        return block(0x261b, Bytes(2, 0),
                     {strip_name_node(name),
                      block(0x261c, {0, before}, {block(0x200b, Bytes(4, 0))})});
    };
    const Bytes s = session_with({voiced_row("Off", 0), voiced_row("On", 1)});
    std::set<std::string> names;
    read_records_261c(s.data(), s.size(), nullptr, rows_of(s), names);
    EXPECT_EQ(names, (std::set<std::string>{"Off"}));
}

TEST(StripRecords, VcaLevels) {
    Bytes level;
    put_u32(level, static_cast<uint32_t>(-35));
    put_zeros(level, 8);
    const Bytes s = session_with({
        block(0x261f, Bytes(2, 0), {strip_name_node("VCA 1"), block(0x2514, level)}),
        block(0x261b, Bytes(2, 0), {strip_name_node("Audio"), block(0x2514, level)}),
    });
    std::map<int, uint32_t> levels;
    read_records_2514(s.data(), s.size(), nullptr, rows_of(s), levels);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(static_cast<int32_t>(levels[0]), -35);
}
