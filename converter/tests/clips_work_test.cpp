#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "phases/clips_work.h"

// Each key of an order finds the map's own value under it, whether the order ascends, goes
// back, repeats a key or names keys the map lacks.
TEST(ClipsWork, ValuesInOrderFindEachKeysOwnValue) {
    struct Case {
        std::map<uint16_t, char> map;
        std::vector<uint16_t> order;
        std::string found;  // per key of the order: its value, '-' when none
    };
    const std::map<uint16_t, char> odd{{1, 'a'}, {3, 'c'}, {5, 'e'}};
    const std::vector<Case> cases = {
        {odd, {1, 3, 5}, "ace"},
        {odd, {0, 2, 3, 6}, "--c-"},       // keys before, between and after the map's
        {odd, {5, 1, 3}, "eac"},           // the order goes back
        {odd, {6, 1}, "-a"},               // back from past the map's end
        {odd, {3, 3, 1, 1, 5}, "ccaae"},   // repeated keys
        {odd, {}, ""},
        {{}, {1, 2}, "--"},
        {{{0, 'z'}, {65535, 'y'}}, {0, 100, 65535}, "z-y"},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        std::map<uint16_t, char> map = cases[c].map;
        const std::vector<char*> values = values_in_order(map, cases[c].order);
        ASSERT_EQ(values.size(), cases[c].order.size()) << "case " << c;
        std::string found;
        for (size_t i = 0; i < values.size(); ++i) {
            const auto own = map.find(cases[c].order[i]);
            // A value found is the map's own entry, not a copy.
            EXPECT_EQ(values[i], own == map.end() ? nullptr : &own->second) << "case " << c;
            found += values[i] ? *values[i] : '-';
        }
        EXPECT_EQ(found, cases[c].found) << "case " << c;
    }
}
