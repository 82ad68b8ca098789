// The positions grouped by name answer what a walk over the list in its own order answers:
// every position of a name, in list order, none for a name the list lacks, and empty names
// grouped or left out as asked, with enough names that many of them share hash slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "phases/name_groups.h"

namespace {

std::vector<uint32_t> group_of(const NameGroups& groups, const std::vector<std::string>& names,
                               const std::string& name) {
    const auto name_of = [&](size_t k) -> const std::string& { return names[k]; };
    std::vector<uint32_t> found;
    for (uint32_t k = groups.first(name, name_of); k != NameGroups::kNone; k = groups.next(k))
        found.push_back(k);
    return found;
}

std::vector<uint32_t> walked(const std::vector<std::string>& names, const std::string& name,
                             bool skip_empty) {
    std::vector<uint32_t> found;
    if (skip_empty && name.empty()) return found;
    for (size_t k = 0; k < names.size(); ++k)
        if (names[k] == name) found.push_back(static_cast<uint32_t>(k));
    return found;
}

TEST(NameGroups, EachNameGivesItsPositionsInListOrder) {
    const std::vector<std::string> names = {"Kick", "Snare", "Kick", "", "Kick [L]", "Kick", "",
                                            "kick", "Snare"};
    const auto name_of = [&](size_t k) -> const std::string& { return names[k]; };
    struct Case {
        std::string name;
        bool skip_empty;
        std::vector<uint32_t> positions;
    };
    const std::vector<Case> cases = {
        {"Kick", false, {0, 2, 5}}, {"Snare", true, {1, 8}}, {"kick", true, {7}},
        {"Kick [L]", true, {4}},    {"", false, {3, 6}},     {"", true, {}},
        {"Tom", false, {}},         {"Kic", false, {}},
    };
    for (const Case& c : cases) {
        const NameGroups groups(names.size(), name_of, c.skip_empty);
        EXPECT_EQ(group_of(groups, names, c.name), c.positions) << '"' << c.name << '"';
    }
}

TEST(NameGroups, ManyNamesAgreeWithAWalk) {
    // 3,000 positions over 1,000 names, some names many times and far apart, so that names
    // meet in the table's slots and groups grow after others are made.
    std::vector<std::string> names;
    for (int k = 0; k < 3000; ++k) names.push_back("Audio " + std::to_string((k * 7919) % 1000));
    names[1234] = "";
    const auto name_of = [&](size_t k) -> const std::string& { return names[k]; };
    const NameGroups groups(names.size(), name_of, true);
    std::vector<std::string> asked = {""};
    for (int k = 0; k < 1100; ++k) asked.push_back("Audio " + std::to_string(k));
    for (const std::string& name : asked)
        ASSERT_EQ(group_of(groups, names, name), walked(names, name, true)) << name;
}

TEST(NameGroups, NamesAlikeButForOneByteAreToldApart) {
    // Names differing in one byte, first, middle or last, around the lengths a name is hashed
    // in pieces of; each listed twice, far apart.
    std::vector<std::string> once;
    for (const size_t length : {1, 3, 4, 7, 8, 9, 16, 17, 33}) {
        const std::string base(length, 'k');
        once.push_back(base);
        once.push_back(base.substr(0, length - 1));
        for (const size_t at : {size_t{0}, length / 2, length - 1}) {
            std::string other = base;
            other[at] = '\0';
            once.push_back(other);
        }
    }
    std::vector<std::string> names = once;
    names.insert(names.end(), once.rbegin(), once.rend());
    const auto name_of = [&](size_t k) -> const std::string& { return names[k]; };
    const NameGroups groups(names.size(), name_of, false);
    std::vector<std::string> asked = once;
    asked.push_back(std::string(5, 'k'));  // never listed
    asked.push_back(std::string(8, 'k') + '\0');
    for (const std::string& name : asked)
        ASSERT_EQ(group_of(groups, names, name), walked(names, name, false)) << name.size();
}

TEST(NameGroups, AnEmptyListFindsNothing) {
    const std::vector<std::string> names;
    const NameGroups made(0, [&](size_t k) -> const std::string& { return names[k]; }, false);
    const NameGroups blank;
    EXPECT_TRUE(group_of(made, names, "Kick").empty());
    EXPECT_TRUE(group_of(blank, names, "").empty());
}

}  // namespace
