// Automation lanes of mixer strips: which lane is volume, mute, pan, second pan and trim, the
// grouped layouts of stereo and surround strips, dual pan, and the level a volume lane holds.
#include <gtest/gtest.h>

#include "readers/automation_lanes.h"
#include "readers/mixer_strips.h"
#include "support/mixer_blocks.h"
#include "support/session_builder.h"

using namespace testsupport;

namespace {

const std::string kOut = "Out 1-2";

// A session with one strip of kind `kind` named "Trk" whose output block holds its fader,
// its output name and `lanes`. `class_byte` follows the strip's first inner block and
// classifies the strip.
Bytes strip_session(std::vector<BlockNode> lanes, uint16_t kind = 0x261b, int32_t level = 0,
                    uint8_t class_byte = 2) {
    Bytes payload = encode_block(raw_node(Bytes(2, 0)));
    payload.push_back(class_byte);
    SessionSpec spec;
    spec.blocks = {block(kind, payload,
                         {strip_name_node("Trk"),
                          output_node(fader_node(level), &kOut, std::move(lanes))})};
    return session_plain_bytes(spec);
}

MixerStripRecord read_strip(const Bytes& s) {
    std::vector<MixerStripRecord> strips;
    read_mixer_strips(s.data(), s.size(), nullptr, {"Trk"}, {}, strips);
    EXPECT_EQ(strips.size(), 1u);
    EXPECT_TRUE(strips[0].fader_found);
    read_automation_lanes(s.data(), s.size(), nullptr, strips);
    return strips[0];
}

}  // namespace

TEST(AutomationLanes, FourLanesAreVolumeMutePanTrim) {
    const MixerStripRecord st = read_strip(strip_session(
        {lane_node(-30, {{100, -30}, {200, -40}}), lane_node(0, {{150, 1}}), lane_node(25),
         lane_node(-20, {{0, -20}}, true)}));
    EXPECT_EQ(st.lane_count, 4);
    EXPECT_EQ(st.stereo, 0);
    ASSERT_EQ(st.volume_lane.points.size(), 2u);
    EXPECT_DOUBLE_EQ(st.volume_lane.points[1].position, 200.0);
    EXPECT_DOUBLE_EQ(st.volume_lane.points[1].value, -40.0);
    ASSERT_EQ(st.mute_lane.points.size(), 1u);
    EXPECT_DOUBLE_EQ(st.pan_lane.initial, 25.0);
    EXPECT_DOUBLE_EQ(st.trim_lane.initial, -20.0);
    EXPECT_EQ(st.trim_lane.ticks, 1);
    EXPECT_EQ(st.volume_lane.ticks, 0);
    EXPECT_TRUE(st.second_pan_lane.points.empty());
}

TEST(AutomationLanes, FiveLanesMakeAStereoStripWithRightPanAndTrim) {
    const MixerStripRecord st = read_strip(strip_session(
        {lane_node(0), lane_node(0), lane_node(-100), lane_node(100), lane_node(-15)}));
    EXPECT_EQ(st.lane_count, 5);
    EXPECT_EQ(st.stereo, 1);
    EXPECT_DOUBLE_EQ(st.second_pan_lane.initial, 100.0);
    EXPECT_DOUBLE_EQ(st.trim_lane.initial, -15.0);
}

TEST(AutomationLanes, FourLanesWithPanSidesInTwoGroupsAreAStereoStripWithoutTrim) {
    // The layouts of real sessions: each pan side heads a lane group; a mono strip's second
    // group is empty, and a trim lane stands alone after the groups.
    const MixerStripRecord stereo = read_strip(strip_session(
        {lane_node(0), lane_node(0), lane_group_node({lane_node(-100)}),
         lane_group_node({lane_node(100)})}));
    EXPECT_EQ(stereo.lane_count, 4);
    EXPECT_EQ(stereo.stereo, 1);
    EXPECT_DOUBLE_EQ(stereo.pan_lane.initial, -100.0);
    EXPECT_DOUBLE_EQ(stereo.second_pan_lane.initial, 100.0);
    EXPECT_DOUBLE_EQ(stereo.trim_lane.initial, 0.0);

    const MixerStripRecord mono = read_strip(strip_session(
        {lane_node(0), lane_node(0), lane_group_node({lane_node(30)}), lane_group_node({}),
         lane_node(-40)}));
    EXPECT_EQ(mono.lane_count, 4);
    EXPECT_EQ(mono.stereo, 0);
    EXPECT_DOUBLE_EQ(mono.pan_lane.initial, 30.0);
    EXPECT_DOUBLE_EQ(mono.trim_lane.initial, -40.0);
}

TEST(AutomationLanes, VolumeLaneWithoutPointsGivesTheStripLevel) {
    EXPECT_DOUBLE_EQ(read_strip(strip_session({lane_node(-60)}, 0x261b, 35)).gain_db, -6.0);
    // With points the fader block's level stays.
    EXPECT_DOUBLE_EQ(
        read_strip(strip_session({lane_node(-60, {{1, -60}})}, 0x261b, 35)).gain_db, 3.5);
}

TEST(AutomationLanes, DualPanOfStereoStrips) {
    struct Case {
        int16_t a_initial;
        std::vector<Point> a;
        int16_t b_initial;
        std::vector<Point> b;
        int32_t dual_pan;
        size_t a_points, b_points, left_points;
    } cases[] = {
        // Hard left and right without movement: no dual pan, no points.
        {-100, {}, 100, {}, 0, 0, 0, 0},
        {-100, {{10, -100}}, 100, {{10, 100}}, 0, 0, 0, 0},
        // Standing apart from hard left and right without points.
        {-50, {}, 50, {}, 2, 0, 0, 0},
        // The left side moves: its points move to the left dual-pan lane.
        {-100, {{10, -100}, {20, -40}}, 100, {}, 2, 0, 0, 2},
        // The right side moves away from hard right.
        {-100, {}, 100, {{10, 80}, {20, 100}}, 2, 0, 2, 0},
        // Hard left points with other values before the first point are flattened.
        {-20, {{10, -100}}, 20, {}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const MixerStripRecord st = read_strip(strip_session(
            {lane_node(0), lane_node(0), lane_node(c.a_initial, c.a), lane_node(c.b_initial, c.b),
             lane_node(0)}));
        ASSERT_EQ(st.stereo, 1);
        EXPECT_EQ(st.dual_pan, c.dual_pan) << c.a_initial << " " << c.a.size();
        EXPECT_EQ(st.pan_lane.points.size(), c.a_points) << c.a_initial << " " << c.a.size();
        EXPECT_EQ(st.second_pan_lane.points.size(), c.b_points) << c.a_initial;
        EXPECT_EQ(st.left_pan_lane.points.size(), c.left_points) << c.a_initial;
        if (c.left_points) {
            EXPECT_DOUBLE_EQ(st.left_pan_lane.initial, c.a_initial);
        }
    }
}

TEST(AutomationLanes, GroupedLanesByStripClass) {
    // Volume, mute and the surround level stand alone; each pan side heads a group.
    auto lanes = [] {
        return std::vector<BlockNode>{
            lane_node(-10), lane_node(0), lane_group_node({lane_node(-100), lane_node(-100)}),
            lane_group_node({lane_node(100), lane_node(100)}), lane_node(-33)};
    };
    struct Case {
        uint16_t kind;
        uint8_t class_byte;
        int32_t lane_count;
        uint8_t stereo;
    } cases[] = {
        {0x261b, 1, 5, 1},  // both pan sides, then the last stand-alone lane as trim
        {0x261b, 2, 3, 0},  // no pan groups; the last stand-alone lane as pan
        {0x261d, 1, 2, 0},  // the master: volume and mute only
    };
    for (const Case& c : cases) {
        const MixerStripRecord st = read_strip(strip_session(lanes(), c.kind, 0, c.class_byte));
        EXPECT_EQ(st.lane_count, c.lane_count) << c.kind << " " << int(c.class_byte);
        EXPECT_EQ(st.stereo, c.stereo) << c.kind;
        EXPECT_EQ(st.has_level_lane, 1);
        EXPECT_DOUBLE_EQ(st.level_lane.initial, -33.0);
        EXPECT_DOUBLE_EQ(st.volume_lane.initial, -10.0);
        if (c.lane_count == 5) {
            EXPECT_DOUBLE_EQ(st.pan_lane.initial, -100.0);
            EXPECT_DOUBLE_EQ(st.second_pan_lane.initial, 100.0);
            EXPECT_DOUBLE_EQ(st.trim_lane.initial, -33.0);
        }
    }
}

TEST(AutomationLanes, SurroundPannerPositionLanes) {
    std::vector<BlockNode> positions;
    for (int k = 0; k < 7; ++k) positions.push_back(lane_node(static_cast<int16_t>(10 * k)));
    const MixerStripRecord st = read_strip(strip_session(
        {lane_node(0), lane_node(0), lane_group_node(std::move(positions)), lane_node(-60)}));
    ASSERT_EQ(st.position_lanes.size(), 7u);
    EXPECT_DOUBLE_EQ(st.position_lanes[6].initial, 60.0);
    EXPECT_EQ(st.has_level_lane, 1);
    EXPECT_DOUBLE_EQ(st.level_lane.initial, -60.0);
}

TEST(AutomationLanes, StripWithoutFaderOrContainerKeepsEmptyLanes) {
    const Bytes s = strip_session({lane_node(0, {{1, 1}})});
    std::vector<MixerStripRecord> strips(2);
    strips[1].fader_found = 1;
    strips[1].fader_position = 3;  // inside no container
    read_automation_lanes(s.data(), s.size(), nullptr, strips);
    for (const MixerStripRecord& st : strips) {
        EXPECT_EQ(st.lane_count, 0);
        EXPECT_TRUE(st.volume_lane.points.empty());
    }
}

TEST(LaneBlocks, SizeAndCountLimits) {
    // A lane block of size 31 gives nothing; count 0 gives only the value before the first
    // point and the time base; count 3 needs size 50.
    Bytes small = encode_block(lane_node(-7));
    small[3] = 31;
    AutomationLane lane;
    lane.initial = 99;
    read_breakpoints(small.data(), small.size(), 0, lane);
    EXPECT_DOUBLE_EQ(lane.initial, 99.0);

    const Bytes none = encode_block(lane_node(-7, {}, true));
    AutomationLane lane0;
    read_breakpoints(none.data(), none.size(), 0, lane0);
    EXPECT_DOUBLE_EQ(lane0.initial, -7.0);
    EXPECT_EQ(lane0.ticks, 1);
    EXPECT_TRUE(lane0.points.empty());

    Bytes three = encode_block(lane_node(0, {{1, 1}, {2, 2}, {3, 3}}));
    ASSERT_EQ(three[3], 50);
    AutomationLane lane3;
    read_breakpoints(three.data(), three.size(), 0, lane3);
    EXPECT_EQ(lane3.points.size(), 3u);
    three[3] = 49;
    AutomationLane lane49;
    read_breakpoints(three.data(), three.size(), 0, lane49);
    EXPECT_TRUE(lane49.points.empty());
}
