// Mixer strips: faders bound to tracks by strip rows or by stored names, post-fader sends
// and their buses, and the mute state and mute lane of MIDI tracks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "loader/byte_reader.h"
#include "readers/mixer_strips.h"
#include "support/mixer_blocks.h"
#include "support/session_builder.h"

using namespace testsupport;

namespace {

constexpr size_t kFaderBlockSize = 164;  // 7-byte header + size 157
constexpr size_t kRawOverhead = 9;       // header and content type of a padding block

// A padding block of exactly `total` bytes, optionally carrying `text` at payload offset `at`.
BlockNode padding(size_t total, const std::string& text = {}, size_t at = 0) {
    Bytes p(total - kRawOverhead, 0);
    std::memcpy(p.data() + at, text.data(), text.size());
    return raw_node(p);
}

// A strip row of kind `kind` with its name and an output block holding its fader and output.
BlockNode strip_row(const std::string& name, BlockNode fader, uint16_t kind = 0x261b) {
    const std::string out = "Out 1-2";
    return block(kind, Bytes(2, 0), {strip_name_node(name), output_node(std::move(fader), &out)});
}

}  // namespace

TEST(MixerStrips, BoundRowsGiveEachTrackItsFaderMuteAndPan) {
    const Bytes s = session_with({list_name_node("Kick"), list_name_node("Keys"),
                                  strip_row("Kick", fader_node(-65, 1, 0, 0)),
                                  strip_row("Keys", fader_node(30, 0, -100, 100))});
    std::vector<MixerStripRecord> strips;
    read_mixer_strips(s.data(), s.size(), nullptr, {"Kick", "Keys"}, {}, strips);
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_EQ(strips[0].name, "Kick");
    EXPECT_TRUE(strips[0].fader_found);
    EXPECT_DOUBLE_EQ(strips[0].gain_db, -6.5);
    EXPECT_EQ(strips[0].muted, 1);
    EXPECT_EQ(strips[1].name, "Keys");
    EXPECT_DOUBLE_EQ(strips[1].gain_db, 3.0);
    EXPECT_EQ(strips[1].muted, 0);
    EXPECT_EQ(strips[1].pan_left, -100);
    EXPECT_EQ(strips[1].pan_right, 100);
    // The fader position is the level field's position.
    for (const MixerStripRecord& st : strips)
        EXPECT_EQ(static_cast<int32_t>(u32_at(s.data(), s.size(), st.fader_position)),
                  static_cast<int32_t>(st.gain_db * 10));
}

TEST(MixerStrips, FaderOutsideEveryBoundRowTakesTheNameStoredBeforeIt) {
    // The rows are bound to the names, but the second track's row holds no fader: the fader
    // after the rows goes to the name stored last before it.
    const Bytes s = session_with({list_name_node("Kick"), list_name_node("Keys"),
                                  strip_row("Kick", fader_node(-65)),
                                  block(0x261b, Bytes(2, 0), {strip_name_node("Keys")}),
                                  raw_node(text_bytes("Keys")), fader_node(30)});
    std::vector<MixerStripRecord> strips;
    read_mixer_strips(s.data(), s.size(), nullptr, {"Kick", "Keys"}, {}, strips);
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_TRUE(strips[0].fader_found);
    EXPECT_DOUBLE_EQ(strips[0].gain_db, -6.5);
    EXPECT_TRUE(strips[1].fader_found);
    EXPECT_DOUBLE_EQ(strips[1].gain_db, 3.0);
}

TEST(MixerStrips, TrackWithoutFaderKeepsDefaults) {
    const Bytes s = session_with({strip_row("Kick", fader_node(-65))});
    std::vector<MixerStripRecord> strips;
    read_mixer_strips(s.data(), s.size(), nullptr, {"Kick", "Other"}, {}, strips);
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_TRUE(strips[0].fader_found);
    EXPECT_FALSE(strips[1].fader_found);
    EXPECT_EQ(strips[1].fader_position, 0u);
    EXPECT_DOUBLE_EQ(strips[1].gain_db, 0.0);
}

TEST(MixerStrips, LevelRangeOfAFaderBlock) {
    struct Case {
        int32_t level;
        bool fader;
    } cases[] = {{-1451, false}, {-1450, true}, {125, true}, {126, false}, {0, true}};
    for (const Case& c : cases) {
        const Bytes s = session_with({raw_node(text_bytes("Kick")), fader_node(c.level)});
        std::vector<MixerStripRecord> strips;
        read_mixer_strips(s.data(), s.size(), nullptr, {"Kick"}, {}, strips);
        ASSERT_EQ(strips.size(), 1u);
        EXPECT_EQ(strips[0].fader_found != 0, c.fader) << c.level;
        if (c.fader) {
            EXPECT_DOUBLE_EQ(strips[0].gain_db, c.level / 10.0);
        }
    }
}

TEST(MixerStrips, SecondTrackOfTheSameNameTakesTheSecondFaderGroup) {
    const Bytes s = session_with({raw_node(text_bytes("Gtr")), fader_node(-10), padding(3000),
                                  fader_node(-20)});
    std::vector<MixerStripRecord> strips;
    read_mixer_strips(s.data(), s.size(), nullptr, {"Gtr", "Bass", "Gtr"}, {}, strips);
    ASSERT_EQ(strips.size(), 3u);
    EXPECT_DOUBLE_EQ(strips[0].gain_db, -1.0);
    EXPECT_FALSE(strips[1].fader_found);  // not a track of that name
    EXPECT_TRUE(strips[2].fader_found);
    EXPECT_DOUBLE_EQ(strips[2].gain_db, -2.0);
}

namespace {

// Each name stored before its own fader (raw_gain(i) tenths of a dB for the i-th), 3,000 bytes
// apart: every strip finds its own fader.
void expect_each_name_places_its_fader(const std::vector<std::string>& names,
                                       int32_t (*raw_gain)(size_t)) {
    std::vector<BlockNode> blocks;
    for (size_t i = 0; i < names.size(); ++i) {
        blocks.push_back(raw_node(text_bytes(names[i])));
        blocks.push_back(fader_node(raw_gain(i)));
        blocks.push_back(padding(3000));
    }
    const Bytes s = session_with(blocks);
    std::vector<MixerStripRecord> strips;
    read_mixer_strips(s.data(), s.size(), nullptr, names, {}, strips);
    ASSERT_EQ(strips.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(strips[i].fader_found) << names[i];
        EXPECT_DOUBLE_EQ(strips[i].gain_db, static_cast<double>(raw_gain(i)) / 10.0) << names[i];
    }
}

}  // namespace

TEST(MixerStrips, StoredNamesOfEveryLengthPlaceTheirFaders) {
    // Names of one to ten bytes with their first and last bytes in common with other names
    // in part only.
    expect_each_name_places_its_fader({"A", "Kick", "Lead vocal", "Kz", "zA", "Keys 2"},
                                      [](size_t i) { return -10 * static_cast<int32_t>(i + 1); });
}

TEST(MixerStrips, HundredsOfStoredNamesEachPlaceTheirOwnFader) {
    // Many names alike but for their numbers (one a prefix of another), so that the names'
    // look-up meets names that share its slots.
    std::vector<std::string> names;
    for (int i = 1; i <= 300; ++i) names.push_back("Trk " + std::to_string(i));
    expect_each_name_places_its_fader(names, [](size_t i) { return -static_cast<int32_t>(i); });
}

TEST(MixerStrips, FaderBeforeEveryStoredNameIsSkipped) {
    const Bytes s = session_with({fader_node(-10), raw_node(text_bytes("Kick"))});
    std::vector<MixerStripRecord> strips;
    read_mixer_strips(s.data(), s.size(), nullptr, {"Kick"}, {}, strips);
    EXPECT_FALSE(strips[0].fader_found);
}

// A strip fader followed, `gap` bytes after its own position, by a second fader block of the
// same owner with the bus name "FX Bus" stored 60 bytes before that block.
TEST(MixerStrips, SendWithinTheGroupGapIsAPostFaderSend) {
    struct Case {
        size_t gap;
        size_t sends;
    } cases[] = {{2700, 1}, {2701, 0}};
    for (const Case& c : cases) {
        const size_t pad = c.gap - kFaderBlockSize;
        const Bytes s = session_with({raw_node(text_bytes("Kick")), fader_node(-30),
                                      padding(pad, "FX Bus", pad - kRawOverhead - 60),
                                      fader_node(-120)});
        std::vector<MixerStripRecord> strips;
        read_mixer_strips(s.data(), s.size(), nullptr, {"Kick"}, {"FX Bus"}, strips);
        ASSERT_TRUE(strips[0].fader_found);
        EXPECT_DOUBLE_EQ(strips[0].gain_db, -3.0) << c.gap;
        ASSERT_EQ(strips[0].sends.size(), c.sends) << c.gap;
        if (c.sends) {
            EXPECT_EQ(strips[0].sends[0].destination, "FX Bus");
            EXPECT_DOUBLE_EQ(strips[0].sends[0].gain_db, -12.0);
            EXPECT_EQ(strips[0].sends[0].post_fader, 1);
        }
    }
}

TEST(MixerStrips, SendTakesTheNearestBusNameAndTheLongerOneAtEqualDistance) {
    // The send fader's level field F lies 10 bytes into its block; names are placed relative
    // to F: before it in the padding block, after it inside the fader block's own bytes.
    struct Placed {
        std::string name;
        int offset;  // from F
    };
    struct Case {
        std::vector<Placed> placed;
        std::string expected;  // empty: the send is dropped
    } cases[] = {
        {{{"Bus 1", -40}, {"Bus 1-2", 40}}, "Bus 1-2"},
        {{{"Bus 1", -40}, {"Bus 2", 30}}, "Bus 2"},
        {{{"Bus 2", -20}, {"Bus 1-2", 60}}, "Bus 2"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        const size_t pad = 1000;
        Bytes pad_bytes(pad - kRawOverhead, 0);
        Bytes fader = encode_block(fader_node(-60));
        for (const Placed& pl : c.placed) {
            if (pl.offset < 0) {
                // F = send block start + 10; the padding block's payload ends at the send's start.
                const size_t at = pad_bytes.size() - static_cast<size_t>(-pl.offset) + 10;
                std::memcpy(pad_bytes.data() + at, pl.name.data(), pl.name.size());
            } else {
                std::memcpy(fader.data() + 10 + pl.offset, pl.name.data(), pl.name.size());
            }
        }
        Bytes s = session_with({raw_node(text_bytes("Kick")), fader_node(0), raw_node(pad_bytes)});
        s.insert(s.end(), fader.begin(), fader.end());
        std::vector<MixerStripRecord> strips;
        read_mixer_strips(s.data(), s.size(), nullptr, {"Kick"}, {"Bus 1", "Bus 2", "Bus 1-2"},
                          strips);
        ASSERT_TRUE(strips[0].fader_found);
        if (c.expected.empty()) {
            EXPECT_TRUE(strips[0].sends.empty());
        } else {
            ASSERT_EQ(strips[0].sends.size(), 1u) << c.expected;
            EXPECT_EQ(strips[0].sends[0].destination, c.expected);
        }
    }
}

TEST(MixerStrips, PlainFaderOfAStripThatHasOneIsSkipped) {
    // A second fader block inside an output block: without a name block after it, it is a
    // plain fader and is skipped; with one, it is the strip's send.
    for (bool named : {false, true}) {
        const std::string bus = "Verb";
        const Bytes s = session_with(
            {raw_node(text_bytes("Kick")), fader_node(-30), raw_node(text_bytes(bus)),
             output_node(fader_node(-90), named ? &bus : nullptr)});
        std::vector<MixerStripRecord> strips;
        read_mixer_strips(s.data(), s.size(), nullptr, {"Kick"}, {bus}, strips);
        ASSERT_TRUE(strips[0].fader_found);
        EXPECT_DOUBLE_EQ(strips[0].gain_db, -3.0);
        EXPECT_EQ(strips[0].sends.size(), named ? 1u : 0u) << named;
    }
}

TEST(MixerStrips, NoBytesGiveDefaultStrips) {
    std::vector<MixerStripRecord> strips;
    read_mixer_strips(nullptr, 0, nullptr, {"A", "B"}, {}, strips);
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_EQ(strips[1].name, "B");
    EXPECT_FALSE(strips[0].fader_found);
}

// ---- MIDI track mute ----------------------------------------------------------------------

namespace {

BlockNode mute_state_node(uint32_t v) {
    Bytes p(4, 0);
    put_u32(p, v);
    return block(0x2036, p);
}

BlockNode midi_row(const std::string& name, std::vector<BlockNode> in_2611) {
    return block(0x2620, Bytes(2, 0),
                 {strip_name_node(name), block(0x2611, Bytes(2, 0), std::move(in_2611))});
}

}  // namespace

TEST(MixerValues, MidiTrackMuteStateAndLane) {
    const Bytes s = session_with({
        midi_row("Muted", {mute_state_node(1)}),
        midi_row("Laned", {mute_state_node(0), lane_node(0, {{100, 1}, {200, 0}})}),
        midi_row("Odd", {lane_node(0, {{100, 1}, {150, 0}, {200, 5}})}),
        midi_row("Still", {lane_node(1)}),
        midi_row("Nothing", {}),
        block(0x261b, Bytes(2, 0), {strip_name_node("Audio"), block(0x2611, Bytes(2, 0),
                                                                   {mute_state_node(1)})}),
    });
    std::map<std::string, MixerValues> values;
    read_mixer_values(s.data(), s.size(), nullptr, values);

    ASSERT_TRUE(values.count("Muted"));
    EXPECT_EQ(values["Muted"].muted, 1);
    EXPECT_EQ(values["Muted"].has_mute_lane, 0);

    ASSERT_TRUE(values.count("Laned"));
    EXPECT_EQ(values["Laned"].muted, 0);
    EXPECT_EQ(values["Laned"].has_mute_lane, 1);
    ASSERT_EQ(values["Laned"].mute_lane.points.size(), 2u);
    EXPECT_DOUBLE_EQ(values["Laned"].mute_lane.points[0].value, 1.0);

    // A lane holding a value other than on and off is not carried.
    ASSERT_TRUE(values.count("Odd"));
    EXPECT_EQ(values["Odd"].mute_lane_other_values, 1);
    EXPECT_EQ(values["Odd"].has_mute_lane, 0);
    EXPECT_TRUE(values["Odd"].mute_lane.points.empty());

    // A lane without points that stands at on or off is a lane.
    ASSERT_TRUE(values.count("Still"));
    EXPECT_EQ(values["Still"].has_mute_lane, 1);
    EXPECT_DOUBLE_EQ(values["Still"].mute_lane.initial, 1.0);

    EXPECT_FALSE(values.count("Nothing"));
    EXPECT_FALSE(values.count("Audio"));  // only MIDI tracks
}
