// The one-pointer texts and lists the clip and region records carry: what a copy shares, what
// it does not, and that an empty one behaves like an empty string or vector.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "util/compact_list.h"
#include "util/shared_text.h"

TEST(SharedText, CopiesShareTheTextAndOutliveTheOriginal) {
    auto original = std::make_unique<SharedText>(std::string("Dialogue take 12.wav"));
    SharedText copy = *original;
    EXPECT_EQ(&copy.text(), &original->text());  // one text for both
    original.reset();
    EXPECT_EQ(copy, "Dialogue take 12.wav");     // still held by the copy

    // Giving one copy a new text leaves the other as it was.
    SharedText other = copy;
    other = std::string("Room tone.wav");
    EXPECT_EQ(copy, "Dialogue take 12.wav");
    EXPECT_EQ(other, "Room tone.wav");
    other = copy;
    copy = SharedText();
    EXPECT_EQ(other, "Dialogue take 12.wav");
    EXPECT_TRUE(copy.empty());
}

TEST(SharedText, ReadsAsTheStringItHolds) {
    const std::string texts[] = {"", "a", "Kick In.wav", std::string(300, 'x')};
    for (const std::string& t : texts) {
        SCOPED_TRACE(t.size());
        const SharedText s = t;
        const std::string& read = s;
        EXPECT_EQ(read, t);
        EXPECT_EQ(s.empty(), t.empty());
        EXPECT_EQ(s.size(), t.size());
        EXPECT_STREQ(s.c_str(), t.c_str());
        EXPECT_EQ("<" + s + ">", "<" + t + ">");
        EXPECT_TRUE(s == SharedText(t));  // equal texts in two holders
        EXPECT_FALSE(s == SharedText(t + "!"));
    }
    // As a map key through the string it reads as.
    std::map<std::string, int> counts;
    ++counts[SharedText("Bass.wav")];
    ++counts[SharedText(std::string("Bass.wav"))];
    EXPECT_EQ(counts.at("Bass.wav"), 2);
}

TEST(CompactList, CopiesAreDeepAndAnEmptyListHoldsNoRoom) {
    using Points = std::vector<std::pair<double, double>>;
    CompactList<std::pair<double, double>> list;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.size(), 0u);
    const Points& read = list;
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(list.begin(), list.end());

    list = {{0.0, 0.5}, {2.0, 1.5}};
    CompactList<std::pair<double, double>> copy = list;
    copy.edit().push_back({4.0, 2.5});
    copy[0].second = 9.0;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].second, 0.5);
    EXPECT_EQ(copy.size(), 3u);
    EXPECT_EQ(copy.back().first, 4.0);

    copy = list;  // assigning copies the elements again
    EXPECT_EQ(copy.list(), list.list());
    copy = Points{};
    EXPECT_TRUE(copy.empty());
    CompactList<std::pair<double, double>> moved = std::move(list);
    EXPECT_EQ(moved.size(), 2u);
    moved.clear();
    EXPECT_TRUE(moved.empty());
}
