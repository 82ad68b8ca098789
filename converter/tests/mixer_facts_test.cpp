// Mixer facts (groups as REAPER group masks, VCA links, default colours by group) and the
// track-record lookups (view states, SHOWINMIX, Trim polarity).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "phases/mixer_facts.h"
#include "phases/reading_phase.h"
#include "model/run.h"
#include "model/session_model.h"
#include "phases/track_records.h"
#include "loader/block_container.h"
#include "readers/channel_records.h"
#include "support/test_paths.h"
#include "util/colours.h"

namespace {

// The value field names the VCA by its row index, and -1 means the group has none. In these tests
// attribute_a 1 and 2 give a group that links tracks, 0 an edit group, and 7 a type that is only
// reported.
NamedIndexList group(const std::string& name, std::vector<uint32_t> members, uint32_t a = 1,
                     int32_t vca = -1) {
    NamedIndexList g;
    g.name = name;
    g.indexes = std::move(members);
    g.attribute_a = a;
    g.value = vca;
    return g;
}

// Row k is called "T" plus k in both name fields, so member index k of a group and key "Tk" of a
// mask table mean the same strip.
std::vector<StripListEntry> rows_of(const std::vector<uint32_t>& kinds) {
    std::vector<StripListEntry> rows;
    for (size_t k = 0; k < kinds.size(); ++k) {
        StripListEntry r;
        r.kind = kinds[k];
        r.name = r.list_name = "T" + std::to_string(k);
        rows.push_back(r);
    }
    return rows;
}

std::vector<std::string> names_of(const std::vector<StripListEntry>& rows) {
    std::vector<std::string> names;
    for (const auto& r : rows) names.push_back(r.name);
    return names;
}

// A strip without an entry reads as 0, just like one whose mask is 0. A test that needs the entry
// to be absent has to look at the map itself.
uint32_t mask_of(const std::map<std::string, uint32_t>& masks, const std::string& name) {
    const auto found = masks.find(name);
    return found == masks.end() ? 0 : found->second;
}

// gtest builds a new fixture object for each test, so tables starts out empty every time. Within
// one test it keeps its contents from call to call.
class MixerFacts : public ::testing::Test {
protected:
    ::Run run;
    MixerTables tables;  // what the tracks phase hands the writer
    void SetUp() override { run = ::Run{}; }
};

// Drums is listed twice and comes out once; Edit only is listed once and is reported as ignored.
// The <ALL> group is neither kept nor reported, although it too is listed once.
TEST_F(MixerFacts, GroupsListedOnceAreIgnoredAndTwiceKeptOnce) {
    int stated = 0;
    NamedIndexList all = group("<ALL>", {0, 1, 2});
    const auto kept = keep_live_groups(run.stats, 
        {all, group("Drums", {0, 1}), group("Edit only", {2}), group("Drums", {0, 1})}, stated);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].name, "Drums");
    EXPECT_EQ(stated, 3);
    EXPECT_EQ(run.stats.groups_ignored, std::set<std::string>{"Edit only"});
    EXPECT_EQ(run.stats.groups_ignored_count, 1);
}

TEST_F(MixerFacts, LinkedGroupsGetOneSlotEachUpToThirtyTwo) {
    const auto rows = rows_of({kStripTrack, kStripTrack, kStripMaster});
    std::vector<NamedIndexList> groups;
    for (int k = 0; k < 33; ++k) groups.push_back(group("G" + std::to_string(k), {0, 2}));
    NamedIndexList linked = group("Linked", {1});
    // With raw_present set, the raw bytes choose what the group links. The G groups leave it alone
    // and link volume.
    linked.raw_present = 1;
    linked.raw[1] = 1;  // mute
    linked.raw[7] = 1;  // solo
    // Index 5 has no mask table here, so the link is only reported, as the group's name with "#5".
    linked.raw[5] = 1;  // something else
    // Slots are given out in list order, so Linked must come first: appended after the 33 G groups
    // it would be the 34th and get no slot, leaving T1's mute and solo masks at 0.
    groups.insert(groups.begin(), linked);
    build_group_masks(run.stats, tables, groups, rows, names_of(rows), {});
    // The linked group takes slot 0 and links mute and solo only.
    EXPECT_EQ(mask_of(tables.group_volume_masks, "T1"), 0u);
    EXPECT_EQ(mask_of(tables.group_mute_masks, "T1"), 1u);
    EXPECT_EQ(mask_of(tables.group_solo_masks, "T1"), 1u);
    EXPECT_EQ(run.stats.group_other_links.at("Linked"), "Linked#5");
    // G0 to G30 fill slots 1 to 31; G31 and G32 find none.
    EXPECT_EQ(mask_of(tables.group_volume_masks, "T0"), 0xFFFFFFFEu);
    // There are 34 groups for 32 slots, which leaves 2 over. The count of 32 below takes in Linked
    // as well as G0 to G30.
    EXPECT_EQ(run.stats.groups_past_32, 2);
    EXPECT_EQ(run.stats.fader_link_groups, 32);
    // The master fader is a member of every G group and gets no mask.
    EXPECT_EQ(mask_of(tables.group_volume_masks, "T2"), 0u);
    EXPECT_TRUE(run.stats.groups_with_master.count("G0"));
}

TEST_F(MixerFacts, EditAndUnknownGroupsAreNotLinked) {
    const auto rows = rows_of({kStripTrack, kStripTrack});
    build_group_masks(run.stats, tables, {group("Edit", {0, 1}, 0), group("Odd", {0, 1}, 7), group("Mix", {0, 1}, 2)},
                      rows, names_of(rows), {});
    // Mix comes third yet has bit 0, because the two groups before it use up no slot. If they did,
    // the mask would be 4.
    EXPECT_EQ(mask_of(tables.group_volume_masks, "T0"), 1u);
    EXPECT_TRUE(run.stats.edit_groups.count("Edit"));
    EXPECT_TRUE(run.stats.unknown_group_types.count("Odd"));
}

TEST_F(MixerFacts, VcaGroupsLeadAndFollow) {
    const auto rows = rows_of({kStripVca, kStripTrack, kStripTrack, kStripVca});
    // Empty VCA has only its own strip, row 3, as a member. Strings is led by row 0, which is in
    // its member list too and must lead, not follow. Broken names row 9, but there are only four
    // rows.
    build_group_masks(run.stats, tables, {group("Empty VCA", {3}, 1, 3), group("Strings", {0, 1, 2}, 1, 0),
                       group("Broken", {1}, 1, 9)},
                      rows, names_of(rows), {{0, static_cast<uint32_t>(-35)}});
    // The VCA without members uses no slot, so Strings has slot 0.
    EXPECT_EQ(mask_of(tables.vca_lead_masks, "T0"), 1u);
    // Broken lists T1 as well, but adds no bit to it, so the mask is exactly 1.
    EXPECT_EQ(mask_of(tables.vca_follow_masks, "T1"), 1u);
    EXPECT_EQ(mask_of(tables.vca_follow_masks, "T2"), 1u);
    EXPECT_EQ(mask_of(tables.vca_lead_masks, "T3"), 0u);
    // Levels are keyed by row index and hold tenths of a dB in an unsigned word. The word for -35
    // is 4294967261 and has to be read back as signed to give -3.5.
    EXPECT_DOUBLE_EQ(tables.vca_levels.at("T0"), -3.5);
    EXPECT_EQ(run.stats.vca_groups, 1);
    EXPECT_TRUE(run.stats.vca_unresolved.count("Broken"));
}

TEST_F(MixerFacts, NoMasksWhenTheStatedStripCountDiffers) {
    const auto rows = rows_of({kStripTrack, kStripTrack});
    run.stats.group_strip_mismatch = true;
    build_group_masks(run.stats, tables, {group("Mix", {0, 1})}, rows, names_of(rows), {});
    // The map is checked for emptiness because mask_of would also return 0 for entries that hold a
    // zero mask.
    EXPECT_TRUE(tables.group_volume_masks.empty());
}

TEST_F(MixerFacts, ColourByGroupTakesTheHighestSlot) {
    const auto rows = rows_of({kStripTrack, kStripTrack});
    NamedIndexList three = group("Three", {0, 1});
    three.flag = 1;
    three.attribute_b = 3;
    NamedIndexList five = group("Five", {0});
    five.flag = 1;
    five.attribute_b = 5;
    NamedIndexList wrap = group("Wrap", {1});
    wrap.flag = 1;
    wrap.attribute_b = 27;
    NamedIndexList none = group("None", {1});
    none.flag = 1;
    colour_tracks_by_group(run.stats, tables, {five, three, none}, rows, names_of(rows));
    // T0 is in both groups and slot 5 beats slot 3, although Five is listed first and Three comes
    // after it. Slots count from 1 and rows from 0, so slot 5 reads row 4.
    EXPECT_EQ(tables.track_colour_index.at("T0"), view_colour_rows[4]);
    EXPECT_EQ(tables.track_colour_index.at("T1"), view_colour_rows[2]);
    // None keeps the default attribute_b, so it counts as having no slot and leaves T1 with the
    // colour from Three.
    EXPECT_EQ(run.stats.groups_no_slot, 1);
    colour_tracks_by_group(run.stats, tables, {wrap}, rows, names_of(rows));
    // Slot 27 comes back round to row 0, and the second call replaces the colour T1 had from the
    // first.
    EXPECT_EQ(tables.track_colour_index.at("T1"), view_colour_rows[0]);
}

// ---- Track records ------------------------------------------------------------------------

std::string showinmix_text(::Run& run, const MixerTables& tables, ViewStatesDone& done,
                           int& envelope_active, const std::string& name,
                           const std::string& strip) {
    std::FILE* f = std::tmpfile();
    write_showinmix(run.stats, tables, done, envelope_active, f, name, strip);
    return testsupport::file_text(f);
}

TEST_F(MixerFacts, HiddenTrackGetsOneShowInMixLinePerName) {
    ViewState hidden;
    hidden.shown = 0;
    hidden.automation_mode = 0;
    hidden.solo = 1;
    tables.view_state_table["Gtr"] = hidden;
    int envelope_active = 1;
    // The same object goes through all the calls below.
    ViewStatesDone done;
    EXPECT_EQ(showinmix_text(run, tables, done, envelope_active, "Gtr", "Gtr"),
              "    SHOWINMIX 0 0.6667 0.5 0 0.5 0 0 0 0\n");
    EXPECT_EQ(envelope_active, 0);
    // A lane that shares the strip name: no second line, no second count.
    EXPECT_EQ(showinmix_text(run, tables, done, envelope_active, "Gtr [lane: Gtr.03]", "Gtr"), "");
    EXPECT_EQ(run.stats.tracks_hidden, 1);
    // Each name is added with a space before it, so a second count would show as " Gtr Gtr".
    EXPECT_EQ(run.stats.tracks_hidden_list, " Gtr");
    EXPECT_EQ(run.stats.tracks_soloed_list, " Gtr");
    // No view state at all: nothing written and the envelope flag left alone.
    envelope_active = 7;
    EXPECT_EQ(showinmix_text(run, tables, done, envelope_active, "Other", "Other"), "");
    EXPECT_EQ(envelope_active, 7);
}

TEST_F(MixerFacts, AutomationModesMapToReaper) {
    // The index is the stored mode. Latch and Write change places (3 gives 4, 4 gives 3) and mode
    // 5 shares 4 with Latch, so the number can't be passed straight through. Mode 6 gets the
    // fallback of 9, which no known mode maps to.
    const int32_t expected[] = {0, 1, 2, 4, 3, 4, 9};  // Off, Read, Touch, Latch, Write, T/L, 6
    for (int32_t mode = 0; mode <= 6; ++mode) {
        ViewState v;
        v.automation_mode = mode;
        tables.view_state_table["T"] = v;
        EXPECT_EQ(view_state_automode(tables, "T", "", 9), expected[mode]) << mode;
    }
    tables.view_state_table["T"].automation_mode = -1;
    EXPECT_EQ(view_state_automode(tables, "T", "", 9), 9);
    // A different fallback shows that the caller's argument is returned and not a fixed 9.
    EXPECT_EQ(view_state_automode(tables, "nobody", "", 5), 5);
}

TEST_F(MixerFacts, TrimPolarity) {
    struct Case {
        const char* what;
        int single, left, right;
        int32_t iphase;
        int one_sided;  // 0 none
    };
    // Inversions of both sides cancel in pairs. One on the left and one on the right add up to a
    // full inversion, while one side alone leaves iphase at 0 and is noted as 1 for left or 2 for
    // right.
    const Case cases[] = {
        {"one Trim inverting both sides", 1, 0, 0, 1, 0},
        {"two such Trims cancel", 2, 0, 0, 0, 0},
        {"one left-only Trim", 0, 1, 0, 0, 1},
        {"one right-only Trim", 0, 0, 1, 0, 2},
        {"a left-only and a right-only Trim", 0, 1, 1, 1, 0},
    };
    for (const Case& k : cases) {
        // Fresh statistics for each case, so that the strip found at the end was recorded by this
        // case's call.
        run = ::Run{};
        TrimInverts trims;
        if (k.single) trims.single["Gtr"] = k.single;
        if (k.left) trims.left["Gtr"] = k.left;
        if (k.right) trims.right["Gtr"] = k.right;
        std::map<std::string, int> one_sided;
        EXPECT_EQ(track_polarity(run.stats, &trims, one_sided, "Gtr", "Gtr"), k.iphase) << k.what;
        EXPECT_EQ(one_sided.count("Gtr") ? one_sided.at("Gtr") : 0, k.one_sided)
            << k.what;
        // The strip is recorded even when two Trims cancel and the resulting polarity is 0.
        EXPECT_TRUE(run.stats.polarity_switch_strips.count("Gtr")) << k.what;
    }
    // A lane without an entry of its own takes its track's polarity.
    run = ::Run{};
    TrimInverts trims;
    trims.single["Gtr"] = 1;
    std::map<std::string, int> one_sided;
    // The strip name is empty, so the entry for Gtr can only be reached through the lane's name.
    EXPECT_EQ(track_polarity(run.stats, &trims, one_sided, "", "Gtr [lane: Gtr.03]"), 1);
    EXPECT_EQ(track_polarity(run.stats, &trims, one_sided, "Bass", "Bass"), 0);
    EXPECT_EQ(track_polarity(run.stats, nullptr, one_sided, "Gtr", "Gtr"), 0);
}


// ---- Strip facts of the reading phase -------------------------------------------------------

TEST(StripFacts, TrimGainWordsFollowTrimsCurve) {
    struct Case {
        int32_t word;
        double db;
        bool below;
    };
    // The curve is made of straight pieces: the 1.5 dB word lies exactly halfway between those for
    // 0 and 3 dB. The step from -12 to -18 dB equals the one from -6 to -12 (625562196), so the
    // line runs on at the same slope there, with below set.
    const Case cases[] = {{1093684240, 0.0, false},  {2147483646, 6.0, false},
                          {2147483647, 6.0, false},  {-161638556, -12.0, false},
                          {463923640, -6.0, false},  {778803940, -3.0, false},
                          {1635278356, 3.0, false},  {1364481298, 1.5, false},
                          {-787200752, -18.0, true}};
    for (const Case& k : cases) {
        bool below = false;
        EXPECT_NEAR(trim_gain_db_from_word(k.word, below), k.db, 1e-6) << k.word;
        EXPECT_EQ(below, k.below) << k.word;
    }
}

TEST(StripFacts, PairSidesFromTheOutputLegs) {
    auto channel = [](const std::string& name, const std::string& bus, uint64_t start) {
        ChannelRecord c;
        c.name = name;
        c.output_bus = bus;
        c.start = start;
        c.end = start + 100;
        return c;
    };
    auto list = [](const std::string& name, std::vector<uint32_t> indexes) {
        IndexListEntry e;
        e.name = name;
        e.indexes = std::move(indexes);
        return e;
    };
    MixerStripRecord left_strip;
    left_strip.name = "Gtr L";
    left_strip.fader_found = 1;
    // Position 1050 falls within ch1's range of 1000 to 1100, so that side is filed under the
    // strip's name, "Gtr L". No strip lies in ch2, which keeps its channel name.
    left_strip.fader_position = 1050;
    std::map<std::string, int> sides;
    find_pair_sides({channel("ch1", "Out 1-2 / 1", 1000), channel("ch2", "Out 1-2 / 2", 2000),
                     channel("ch3", "Out 1-2 / x", 3000), channel("ch4", "Out 3", 4000)},
                    {list("Out 1-2 / 2", {8}), list("Out 1-2 / pair", {1, 8})}, {left_strip},
                    sides);
    // Leg 1 gives -1 and leg 2 gives 1. Comparing the whole map also proves that ch3, whose leg is
    // "x", and ch4, which has no leg, get no entry.
    EXPECT_EQ(sides, (std::map<std::string, int>{{"Gtr L", -1}, {"ch2", 1}}));
}

}  // namespace
