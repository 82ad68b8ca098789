// The strips with a fader found by name and by fader position give the strip a walk over the
// strips in strip order gives: the first of several of one name, the first of either of two
// names (given as they are or hashed once), every one of them in strip order, and the first
// whose fader lies in a block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "phases/fader_strips.h"
#include "phases/routing_prepass.h"

namespace {

MixerStripRecord strip(const std::string& name, bool fader, uint64_t position = 0) {
    MixerStripRecord s;
    s.name = name;
    s.fader_found = fader ? 1 : 0;
    s.fader_position = position;
    return s;
}

// Strip numbers of the answers, -1 for none.
int number(const std::vector<MixerStripRecord>& strips, const MixerStripRecord* found) {
    return found ? static_cast<int>(found - strips.data()) : -1;
}

const std::vector<MixerStripRecord>& strips() {
    static const std::vector<MixerStripRecord> list = {
        strip("Vox", false, 50),   // 0: no fader, never found
        strip("Kick", true, 900),  // 1
        strip("Vox", true, 300),   // 2
        strip("Snare", true, 100), // 3
        strip("Vox", true, 120),   // 4
        strip("Kick", true, 310),  // 5
    };
    return list;
}

TEST(FaderStrips, FirstByNameIsTheFirstInStripOrder) {
    const FaderStrips index(strips());
    const struct {
        const char* first;
        const char* second;
        int want_first, want_either;
        std::vector<int> want_all;
    } cases[] = {
        {"Vox", "Vox", 2, 2, {2, 4}},
        {"Vox", "Kick", 2, 1, {1, 2, 4, 5}},
        {"Snare", "Vox", 3, 2, {2, 3, 4}},
        {"Hat", "Snare", -1, 3, {3}},
        {"Hat", "", -1, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        EXPECT_EQ(number(strips(), index.first_named(c.first)), c.want_first);
        EXPECT_EQ(number(strips(), index.first_named_either(c.first, c.second)), c.want_either);
        std::vector<int> all;
        for (const MixerStripRecord* s : index.all_named_either(c.first, c.second))
            all.push_back(number(strips(), s));
        EXPECT_EQ(all, c.want_all);
        // The names hashed once give the same answers.
        const HashedName first(c.first), second(c.second);
        EXPECT_EQ(number(strips(), index.first_named_either(first, second)), c.want_either);
        std::vector<int> all_hashed;
        for (const MixerStripRecord* s : index.all_named_either(first, second))
            all_hashed.push_back(number(strips(), s));
        EXPECT_EQ(all_hashed, c.want_all);
    }
    // Three and more of one name, among strips of another and one without a fader: every one
    // in strip order, through both ways of asking.
    const std::vector<MixerStripRecord> many = {strip("A", true),  strip("B", true),
                                                strip("A", true),  strip("A", false),
                                                strip("A", true),  strip("B", true),
                                                strip("A", true)};
    const FaderStrips chained(many);
    const struct {
        const char* first;
        const char* second;
        std::vector<int> want_all;
    } asked[] = {{"A", "A", {0, 2, 4, 6}}, {"A", "B", {0, 1, 2, 4, 5, 6}}, {"B", "C", {1, 5}}};
    for (const auto& c : asked) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        std::vector<int> all, all_hashed;
        for (const MixerStripRecord* s : chained.all_named_either(c.first, c.second))
            all.push_back(number(many, s));
        for (const MixerStripRecord* s :
             chained.all_named_either(HashedName(c.first), HashedName(c.second)))
            all_hashed.push_back(number(many, s));
        EXPECT_EQ(all, c.want_all);
        EXPECT_EQ(all_hashed, c.want_all);
    }
    // No strip with a fader: nothing is found by any name.
    const std::vector<MixerStripRecord> unfaded = {strip("Vox", false), strip("", false)};
    const FaderStrips none(unfaded);
    EXPECT_EQ(none.first_named("Vox"), nullptr);
    EXPECT_EQ(none.first_named_either("", "Vox"), nullptr);
    EXPECT_EQ(none.first_named_either(HashedName("Vox"), HashedName("Vox")), nullptr);
    EXPECT_TRUE(none.all_named_either("Vox", "").empty());
    EXPECT_TRUE(none.all_named_either(HashedName(""), HashedName("Vox")).empty());
}

TEST(FaderStrips, FirstFaderInABlockIsTheFirstInStripOrder) {
    const FaderStrips index(strips());
    const struct {
        uint64_t start, end;
        int want;
    } cases[] = {
        {0, 100, -1},     // the strip without a fader at 50 does not count
        {100, 101, 3},    // the start is inside, the end is not
        {100, 400, 2},    // 300, 100, 120 and 310 lie inside: strip 2 comes first
        {301, 1000, 1},
        {901, 5000, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
        EXPECT_EQ(number(strips(), index.first_fader_within(c.start, c.end)), c.want);
    }
    // The channel names take that strip's name, else the channel's own.
    std::vector<ChannelRecord> channels(2);
    channels[0].name = "Channel A";
    channels[0].start = 100;
    channels[0].end = 400;
    channels[1].name = "Channel B";
    channels[1].start = 901;
    channels[1].end = 5000;
    EXPECT_EQ(routing_channel_names(channels, strips()),
              (std::vector<std::string>{"Vox", "Channel B"}));
}

}  // namespace
