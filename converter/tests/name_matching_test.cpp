// Loose name matching of clips and MIDI tracks, the clip-name rule for whole-file clips, and
// the saved-by release test behind the default colour theme.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/clip_item.h"
#include "phases/name_matching.h"
#include "phases/reading_phase.h"
#include "readers/saved_by.h"

TEST(NameMatching, KeysDropShortExtensionsAndNumberedSuffixes) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Snare_01.wav", "snare"}, {"Snare 01.wav", "snare 01"}, {"03", "03"},
        {"-3", "-3"},              {"A.b.c", "a.b"},            {"Kick.", "kick"},
        {"Take.L", "take"},        {"Mix.final", "mix.final"},  {"Gtr-12", "gtr"},
        {"Vox2", "vox2"},          {"", ""},                    {"Bass_03.aiff", "bass"},
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(name_match_key(name), key) << name;
}

TEST(NameMatching, MidiTracksTakeTheSessionNames) {
    struct Case {
        std::vector<std::string> session, midi, keys, want;
        std::vector<bool> unmatched;
    };
    const std::vector<Case> cases = {
        // Exact names; the second also equals a session name, claimed or not.
        {{"Synth 1", "Synth 2"}, {"Synth 1", "Synth 1"}, {"", ""}, {"Synth 1", "Synth 1"},
         {false, false}},
        // The first unclaimed name from the key's match on shares the 6-byte stem.
        {{"Synth 1", "Synth 2", "Pad"}, {"Synth 1", "X"}, {"", "synth 1"}, {"Synth 1", "Synth 2"},
         {false, false}},
        // Only the first unclaimed candidate is tried: "Pad" is shorter than the stem.
        {{"Synth 1", "Pad"}, {"Synth 1", "X"}, {"", "synth 1"}, {"Synth 1", "X"}, {false, true}},
        // An empty key, or none at all, leaves the track unmatched.
        {{"Lead"}, {"lead", "Other"}, {""}, {"lead", "Other"}, {true, true}},
        // Without session names every name is kept and nothing is flagged.
        {{}, {"A"}, {"a"}, {"A"}, {false}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names = c.midi;
        std::vector<bool> unmatched;
        match_names(c.session, names, c.keys, unmatched);
        EXPECT_EQ(names, c.want);
        EXPECT_EQ(unmatched, c.unmatched);
    }
}

TEST(ClipItems, DashDigitsAndDefaults) {
    EXPECT_TRUE(ends_with_dash_digits("take-12"));
    EXPECT_FALSE(ends_with_dash_digits("take12"));
    EXPECT_FALSE(ends_with_dash_digits("12"));
    EXPECT_FALSE(ends_with_dash_digits("take-"));
    EXPECT_FALSE(ends_with_dash_digits(""));
    EXPECT_TRUE(ends_with_dash_digits("-1"));

    const ClipItem item;
    EXPECT_EQ(item.play_rate, 1.0);
    EXPECT_EQ(item.entry_index, -1);
    EXPECT_EQ(item.color_index, -2);
    EXPECT_EQ(item.ara_set, -1);
    EXPECT_EQ(item.orig_length, -1.0);
    EXPECT_EQ(item.start, 0.0);

    ClipItem source;
    source.gain_line = {{0, -3.0}, {100, 0.0}};
    source.stretch_markers = {{0.0, 0.0}};
    ClipItem copy = source;
    copy.gain_line[0].gain = 6.0;
    copy.stretch_markers.clear();
    EXPECT_EQ(source.gain_line[0].gain, -3.0);
    EXPECT_EQ(source.stretch_markers.size(), 1u);
}

TEST(ReadingPhase, SavedByReleaseDecidesTheDarkTheme) {
    struct Case {
        std::string version;
        int year;
        bool later;
    };
    const std::vector<Case> cases = {
        {"", -1, false},       {"2020.9", 2020, false}, {"2020.11", 2020, true},
        {"2020.10", 2020, false}, {"2021.3", 2021, true}, {"12.5", 12, false},
        {"2020", 2020, false},
    };
    for (const auto& c : cases) {
        SavedBy s;
        s.version = c.version;
        s.year = c.year;
        EXPECT_EQ(saved_by_dark_theme(s), c.later) << c.version;
    }
}
