// The set of texts viewed where they lie: what it answers for texts added once, twice, empty,
// a byte apart, and missing, and when it holds as many texts as it was made for.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "readers/text_view_set.h"

TEST(TextViewSet, AnswersForTextsAddedOnceTwiceAndNever) {
    struct Step {
        std::string_view text;
        bool added;  // what insert answers
    };
    const Step steps[] = {
        {"Trk 1", true},   {"Trk 10", true},  {"Trk 1", false},  // a second "Trk 1" is not added
        {"", true},        {"", false},                          // the empty text is a text too
        {"trk 1", true},   {"Trk 1 ", true},  {"Trk 10", false},
    };
    TextViewSet set(std::size(steps));
    for (const Step& s : steps) EXPECT_EQ(set.insert(s.text), s.added) << '"' << s.text << '"';

    for (std::string_view there : {"Trk 1", "Trk 10", "", "trk 1", "Trk 1 "})
        EXPECT_TRUE(set.contains(there)) << '"' << there << '"';
    for (std::string_view missing : {"Trk", "Trk 2", "Trk 100", " Trk 1", "TRK 1"})
        EXPECT_FALSE(set.contains(missing)) << '"' << missing << '"';
}

TEST(TextViewSet, HoldsAsManyTextsAsItWasMadeFor) {
    // The texts are views: the strings they view outlive the set.
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) names.push_back("Audio " + std::to_string(i));
    TextViewSet set(names.size());
    for (const std::string& n : names) EXPECT_TRUE(set.insert(n)) << n;
    for (const std::string& n : names) {
        EXPECT_TRUE(set.contains(n)) << n;
        EXPECT_FALSE(set.insert(n)) << n;
    }
    EXPECT_FALSE(set.contains("Audio 1000"));
    EXPECT_FALSE(set.contains("Audio -1"));
}
