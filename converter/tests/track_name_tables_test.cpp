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
}

}  // namespace
