// The walk on from the last entry found answers what the map's own search answers, whatever
// order the keys are asked in: ascending, with repeats, with gaps past the walk's few steps,
// going back, and keys the map lacks below, between and past its entries.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "phases/ascending_lookup.h"

namespace {

TEST(AscendingLookup, AnswersAsTheMapsSearch) {
    std::map<uint16_t, std::string> table;
    for (uint16_t key : {2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 40, 41, 65535}) table[key] = std::to_string(key);
    struct Case {
        const char* what;
        std::vector<uint16_t> asked;
    };
    const std::vector<Case> cases = {
        {"ascending, every key", {2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 40, 41, 65535}},
        {"repeats", {3, 3, 3, 5, 5, 41, 41}},
        {"missing keys below, between and past", {0, 1, 4, 13, 39, 42, 65534}},
        {"a gap past the walk", {2, 12, 40}},
        {"going back", {41, 5, 65535, 2, 9, 3}},
        {"past the end, then again", {65535, 65535, 7}},
    };
    for (const Case& c : cases) {
        AscendingLookup lookup(table);
        for (const uint16_t key : c.asked)
            EXPECT_EQ(lookup.find(key), table.find(key)) << c.what << ": " << key;
    }
    std::map<uint16_t, std::string> none;
    AscendingLookup empty(none);
    EXPECT_EQ(empty.find(0), none.end());
    EXPECT_EQ(empty.find(7), none.end());
}

}  // namespace
