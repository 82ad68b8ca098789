// The hashed views over the model's maps by name answer what the maps answer: the entry of a
// name (the map's own entry), none for a name the map lacks, and the first of two names.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "phases/track_name_tables.h"

namespace {

TEST(NamedEntries, AnswerAsTheMapDoes) {
    std::map<std::string, int> table;
    for (int k = 0; k < 500; ++k) table["Audio " + std::to_string(k)] = k;
    table[""] = -1;
    table["Audio 1 [L]"] = 1001;
    const NamedEntries<int> view(table);
    std::vector<std::string> asked = {"", "Audio 1 [L]", "Audio 1 [R]", "audio 1", "Audio 500"};
    for (int k = 0; k < 520; k += 7) asked.push_back("Audio " + std::to_string(k));
    for (const std::string& name : asked) {
        const auto found = table.find(name);
        if (found == table.end()) {
            EXPECT_EQ(view.entry(name), nullptr) << name;
            EXPECT_EQ(view.find(name), nullptr) << name;
        } else {
            EXPECT_EQ(view.entry(name), &*found) << name;
            EXPECT_EQ(view.find(name), &found->second) << name;
        }
    }
    struct Either {
        std::string first, second;
        const int* expected;
    };
    const std::vector<Either> cases = {
        {"Audio 3", "Audio 4", &table["Audio 3"]},
        {"Bus 1", "Audio 4", &table["Audio 4"]},
        {"Bus 1", "Bus 2", nullptr},
        {"Audio 9", "Bus 2", &table["Audio 9"]},
    };
    for (const Either& c : cases)
        EXPECT_EQ(view.find_either(c.first, c.second), c.expected) << c.first << " / " << c.second;
}

TEST(NamedEntries, AnEmptyMapFindsNothing) {
    const std::map<std::string, ViewState> table;
    const NamedEntries<ViewState> view(table);
    EXPECT_EQ(view.entry("Audio 1"), nullptr);
    EXPECT_EQ(view.find_either("", "Audio 1"), nullptr);
    EXPECT_EQ(view.entry(HashedName("")), nullptr);
    EXPECT_EQ(view.find_either(HashedName("Audio 1"), HashedName("Audio 1")), nullptr);
}

// A name hashed once finds the map's own entry, as the name does: names present and missing,
// the empty name, names alike but for case or a trailing byte, and the first of two names.
TEST(NamedEntries, ANameHashedOnceFindsTheMapsEntry) {
    std::map<std::string, int> table;
    for (int k = 0; k < 200; ++k) table["Audio " + std::to_string(k)] = k;
    table[""] = -1;
    table["Gtr"] = 7;
    const NamedEntries<int> view(table);
    const std::vector<std::string> asked = {"", "Gtr", "gtr", "Gtr ", "Audio 0", "Audio 199",
                                            "Audio 200", "Audio 1 [L]"};
    for (const std::string& name : asked) {
        const auto found = table.find(name);
        const auto* expected = found == table.end() ? nullptr : &*found;
        EXPECT_EQ(view.entry(HashedName(name)), expected) << name;
        EXPECT_EQ(view.entry(name), expected) << name;
    }
    for (const std::string& first : asked)
        for (const std::string& second : asked) {
            const auto one = table.find(first);
            const auto other = table.find(second);
            const int* expected = one != table.end()     ? &one->second
                                  : other != table.end() ? &other->second
                                                         : nullptr;
            EXPECT_EQ(view.find_either(HashedName(first), HashedName(second)), expected)
                << first << " / " << second;
        }
}

}  // namespace
