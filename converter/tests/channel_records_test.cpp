// Channel records: main output, input bus, sends with their lanes, and the bus-to-channel
// name table with its lookups.
#include <gtest/gtest.h>

#include "readers/channel_records.h"
#include "support/mixer_blocks.h"
#include "support/session_builder.h"

using namespace testsupport;

namespace {

// A channel container. `class_byte` is the byte after the container's first inner block,
// which classifies the channel (1 or 2 here).
BlockNode channel(uint16_t kind, const std::string& name, std::vector<BlockNode> outputs,
                  Bytes trailer = {}, uint8_t class_byte = 2) {
    // The encoded block has to go in before the class byte, because the classifying byte is found
    // by its place right behind that block. Two zero bytes are all the content it gets.
    Bytes payload = encode_block(raw_node(Bytes(2, 0)));
    payload.push_back(class_byte);
    std::vector<BlockNode> children;
    children.push_back(strip_name_node(name));
    // `outputs` is this function's own copy, so moving out of it leaves a caller's vector intact;
    // the table-driven test below passes its const case vectors this way. The name goes in ahead
    // of the outputs.
    for (BlockNode& o : outputs) children.push_back(std::move(o));
    return block(kind, payload, std::move(children), std::move(trailer));
}

// Output names are passed by address, so that a null pointer can mean an output with no name
// block, which is a different case from a block holding an empty name.
const std::string kMain = "Out 1-2";

}  // namespace

// The first output becomes the channel's main output and the later ones become its sends, in
// stored order. The list's 64-bit value is the reference's two halves joined: high 7 and low 5
// make 0x0000000700000005.
TEST(ChannelRecords, MainOutputInputBusAndSends) {
    const std::string verb = "Verb", delay = "Delay", empty;
    const Bytes s = session_with({
        index_list_node(2, "Bus 3-4", {3, 4}, 0x0000000700000005ull),
        channel(0x261b, "Vox",
                {output_node(fader_node(0), &kMain),
                 output_node(fader_node(-65, 0, 0, 0, 1), &verb),
                 output_node(fader_node(-100, 0, 0, 0, 0), &delay),
                 output_node(fader_node(-10), &empty)},  // a send without a name is skipped
                input_reference("Bus 3-4", 5, 7, 2)),
    });
    std::vector<ChannelRecord> channels;
    read_plugin_inserts(s.data(), s.size(), nullptr, channels);
    // An assert rather than an expectation, because the indexing below would read outside the
    // vector if no record came back.
    ASSERT_EQ(channels.size(), 1u);
    const ChannelRecord& ch = channels[0];
    EXPECT_EQ(ch.name, "Vox");
    EXPECT_EQ(ch.output_bus, kMain);
    EXPECT_EQ(ch.no_output, 0);
    EXPECT_EQ(ch.input_bus, "Bus 3-4");
    EXPECT_EQ(ch.input_kind, 2);
    EXPECT_EQ(ch.input_id_low, 5u);
    EXPECT_EQ(ch.input_id_high, 7u);
    EXPECT_GT(ch.input_position, ch.start);
    EXPECT_LT(ch.start, ch.end);
    // Four outputs go in: one is the main output and the one with an empty name is dropped, which
    // leaves two sends.
    ASSERT_EQ(ch.sends.size(), 2u);
    EXPECT_EQ(ch.sends[0].destination, "Verb");
    // Fader levels are stored in tenths of a decibel, so -65 reads as -6.5. The last argument
    // given to `fader_node` comes back as `post_fader`, 1 here and 0 for Delay.
    EXPECT_DOUBLE_EQ(ch.sends[0].gain_db, -6.5);
    EXPECT_EQ(ch.sends[0].post_fader, 1);
    EXPECT_EQ(ch.sends[1].destination, "Delay");
    EXPECT_EQ(ch.sends[1].post_fader, 0);
}

// An output that is present but has no name block sets `no_output`, while the named one in the
// test above leaves it 0. With no input reference stored, `input_kind` is -1 and the bus name
// stays empty.
TEST(ChannelRecords, MainOutputWithoutNameBlockIsOff) {
    const Bytes s = session_with({channel(0x2621, "Synth", {output_node(fader_node(0), nullptr)})});
    std::vector<ChannelRecord> channels;
    read_plugin_inserts(s.data(), s.size(), nullptr, channels);
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].no_output, 1);
    EXPECT_TRUE(channels[0].output_bus.empty());
    EXPECT_EQ(channels[0].input_kind, -1);
    EXPECT_TRUE(channels[0].input_bus.empty());
}

TEST(ChannelRecords, ContainerWithoutPrintableNameGivesNoRecord) {
    // The explicit length 4 counts the unprintable byte as part of the name. The second name is
    // printable throughout but, at 81 bytes, too long. None of the three containers has an output,
    // so the surviving record also shows that a name alone is enough.
    const Bytes s = session_with({channel(0x261b, std::string("Bad\x01", 4), {}),
                                  channel(0x261b, std::string(81, 'a'), {}),
                                  channel(0x261b, "Good", {})});
    std::vector<ChannelRecord> channels;
    read_plugin_inserts(s.data(), s.size(), nullptr, channels);
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].name, "Good");
}

// The reference agrees with the list in name and low half (5) and differs only in the high half, 8
// against 7. A matching name is therefore not enough to make it an input.
TEST(ChannelRecords, InputReferenceToAnUnknownListIsNotAnInput) {
    const Bytes s = session_with({
        index_list_node(2, "Bus 3-4", {3, 4}, 0x0000000700000005ull),
        channel(0x261b, "Vox", {output_node(fader_node(0), &kMain)},
                input_reference("Bus 3-4", 5, 8, 2)),
    });
    std::vector<ChannelRecord> channels;
    read_plugin_inserts(s.data(), s.size(), nullptr, channels);
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].input_kind, -1);
}

// Where the reference to a known list lies decides whether it is the channel's input: only
// outside the outputs (a block between two outputs, the container's own bytes) does it count.
TEST(ChannelRecords, InputReferenceCountsOnlyOutsideTheOutputs) {
    const std::string verb = "Verb";
    // `rest` goes inside the output as further child blocks, which is how a case puts a reference
    // within an output instead of beside it.
    auto main_output = [&](std::vector<BlockNode> rest = {}) {
        return output_node(fader_node(0), &kMain, std::move(rest));
    };
    auto send = [&](std::vector<BlockNode> rest = {}) {
        return output_node(fader_node(-65), &verb, std::move(rest));
    };
    auto reference = [](uint32_t high) { return raw_node(input_reference("Bus 3-4", 5, high, 2)); };
    struct Case {
        const char* what;
        std::vector<BlockNode> outputs;
        Bytes trailer;
        int32_t kind;   // -1: no input
        uint32_t high;  // the list taken
    };
    // In the last case the reference inside the output names list 7 and the later one list 9.
    // Getting 9 shows that the inner one is passed over without ending the search.
    const Case cases[] = {
        {"inside the main output", {main_output({reference(7)}), send()}, {}, -1, 0},
        {"inside a send", {main_output(), send({reference(7)})}, {}, -1, 0},
        {"between the main output and a send", {main_output(), reference(7), send()}, {}, 2, 7},
        {"inside an output, and again after the outputs",
         {main_output({reference(7)}), send()}, input_reference("Bus 3-4", 5, 9, 2), 2, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both lists share the name and the low half 5, so only the high half, 7 or 9, tells which
        // reference was taken.
        const Bytes s = session_with({
            index_list_node(2, "Bus 3-4", {3, 4}, 0x0000000700000005ull),
            index_list_node(2, "Bus 3-4", {3, 4}, 0x0000000900000005ull),
            channel(0x261b, "Vox", c.outputs, c.trailer),
        });
        std::vector<ChannelRecord> channels;
        read_plugin_inserts(s.data(), s.size(), nullptr, channels);
        ASSERT_EQ(channels.size(), 1u);
        EXPECT_EQ(channels[0].input_kind, c.kind);
        EXPECT_EQ(channels[0].input_id_high, c.high);
        // A reference block lying between two outputs must neither count as a send nor hide the
        // send behind it.
        EXPECT_EQ(channels[0].sends.size(), 1u);
    }
}

TEST(ChannelRecords, SendLanesWithoutGroups) {
    const std::string verb = "Verb";
    // Ungrouped lanes are told apart by their order: the first is volume, the third pan left and
    // the fourth pan right.
    const Bytes s = session_with({channel(
        0x261b, "Vox",
        {output_node(fader_node(0), &kMain),
         output_node(fader_node(-60), &verb,
                     {lane_node(-60, {{10, -50}, {20, -60}}), lane_node(0), lane_node(-30),
                      lane_node(40)})})});
    std::vector<ChannelRecord> channels;
    read_plugin_inserts(s.data(), s.size(), nullptr, channels);
    ASSERT_EQ(channels.size(), 1u);
    ASSERT_EQ(channels[0].sends.size(), 1u);
    const SendRecord& send = channels[0].sends[0];
    ASSERT_EQ(send.volume_lane.points.size(), 2u);
    // Lane values come through unscaled, so -60 stays -60.0, unlike a fader level, where -65 means
    // -6.5.
    EXPECT_DOUBLE_EQ(send.volume_lane.points[1].value, -60.0);
    EXPECT_EQ(send.pan_left, -30);
    EXPECT_EQ(send.pan_right, 40);
    // The class byte is the default 2 here and both pan sides are still read; the class restricts
    // the right side only in the grouped layout.
    EXPECT_EQ(send.pan_channels, 2);
}

TEST(ChannelRecords, SendPanLanesInGroups) {
    // Two lanes in one group set the grouped layout: volume and mute stand alone, each pan side
    // heads a group. The right side is read only for a channel that classifies as 1, and there
    // only when the groups' second lanes stand hard left and right.
    struct Case {
        uint8_t class_byte;
        // Second lane of the left group. The right group's second lane is fixed at 100, so -100
        // completes the hard left and right pair and -50 breaks it.
        int16_t left_second;
        int32_t pan_right;
        int32_t pan_channels;
    } cases[] = {{1, -100, 35, 2}, {1, -50, 0, 1}, {2, -100, 0, 1}};
    const std::string verb = "Verb";
    for (const Case& c : cases) {
        const Bytes s = session_with({channel(
            0x261b, "Vox",
            {output_node(fader_node(0), &kMain),
             output_node(fader_node(-60), &verb,
                         {lane_node(-20), lane_node(0),
                          lane_group_node({lane_node(-25), lane_node(c.left_second)}),
                          lane_group_node({lane_node(35), lane_node(100)})})},
            {}, c.class_byte)});
        std::vector<ChannelRecord> channels;
        read_plugin_inserts(s.data(), s.size(), nullptr, channels);
        ASSERT_EQ(channels.size(), 1u);
        ASSERT_EQ(channels[0].sends.size(), 1u);
        const SendRecord& send = channels[0].sends[0];
        EXPECT_DOUBLE_EQ(send.volume_lane.initial, -20.0);
        // The left side is read in all three cases, whatever the class or the second lanes; a
        // right side that is not read leaves 0 and a channel count of 1.
        EXPECT_EQ(send.pan_left, -25);
        EXPECT_EQ(send.pan_right, c.pan_right) << int(c.class_byte) << " " << c.left_second;
        EXPECT_EQ(send.pan_channels, c.pan_channels) << int(c.class_byte) << " " << c.left_second;
    }
}

TEST(InsertNameTable, DirectNamesIndexesAndCounts) {
    // "Bus 5-6" is stored twice under different values, so it has no index list.
    const Bytes s = session_with({
        index_list_node(2, "Bus 1-2", {1, 2}, 0x11),
        index_list_node(2, "Bus 1", {1}, 0x12),
        index_list_node(2, "Bus 5-6", {5, 6}, 0x21),
        index_list_node(2, "Bus 5-6", {5, 6}, 0x22),
        index_list_node(2, "Bus 3-4", {3, 4}, 0x31),
        index_list_node(2, "Both", {1, 3}, 0x41),
    });
    auto record = [](const std::string& name, const std::string& bus, uint32_t low) {
        // The high half of the id keeps its default, which suits lists whose values all fit in the
        // low 32 bits, such as 0x11.
        ChannelRecord r;
        r.name = name;
        r.input_bus = bus;
        r.input_kind = 2;
        r.input_id_low = low;
        return r;
    };
    InsertNameTable table;
    // The display names run parallel to the records. An empty one falls back to the record's own
    // name, so the first record is known as Reverb and the others as Aux B and Aux C.
    build_insert_name_table(s.data(), s.size(), nullptr,
                            {record("Aux A", "Bus 1-2", 0x11), record("Aux B", "Bus 9", 0x99),
                             record("Aux C", "Bus 3-4", 0x31)},
                            {"Reverb", "", ""}, table);
    struct Case {
        std::string key;
        std::string name;
        int count;
    } cases[] = {
        {"Bus 1-2", "Reverb", 1},  // direct, by display name
        {"Bus 9", "Aux B", 1},     // direct, the record's own name
        {"Bus 1", "Reverb", 1},    // index 1 is named by Aux A's list
        {"Both", "Reverb", 2},     // index 1 -> Reverb, index 3 -> Aux C
        {"Bus 5-6", "", 0},
        {"Nope", "", 0},
    };
    for (const Case& k : cases) {
        // Starting at -1 shows that a failed lookup also writes the count, as 0, rather than
        // leaving it alone.
        int count = -1;
        EXPECT_EQ(lookup_name(table, k.key, &count), k.name) << k.key;
        EXPECT_EQ(count, k.count) << k.key;
    }
}

TEST(InsertNameTable, KeyWhoseIndexesCarryTwoNamesGivesTheFirstAndCountTwo) {
    InsertNameTable table;
    // The table is filled by hand with no direct name for the key, so the lookup has to go through
    // its indexes: 1 gives Left Aux and 2 gives Right Aux. The first in list order is returned,
    // and the count of 2 tells the caller that the key is ambiguous.
    table.indexes_by_key["Bus 1-2"] = {1, 2};
    table.name_by_index[1] = "Left Aux";
    table.name_by_index[2] = "Right Aux";
    int count = 0;
    EXPECT_EQ(lookup_name(table, "Bus 1-2", &count), "Left Aux");
    EXPECT_EQ(count, 2);
    // The count argument may be left out, and the name returned is the same.
    EXPECT_EQ(lookup_name(table, "Bus 1-2"), "Left Aux");
}
