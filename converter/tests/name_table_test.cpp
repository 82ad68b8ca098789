// The hashed table by name answers as an ordered map filled the same way would: [] sets (the
// last value stays), emplace keeps the first, a missing or never-entered name finds nothing,
// and the entries keep the order their names were first entered, through every growth; a name
// hashed once finds and enters as the name itself.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/name_table.h"

namespace {

TEST(NameTable, AnswersAsAMapFilledTheSameWay) {
    struct Step {
        std::string name;
        int value;
        bool keep_first;  // emplace, else []
    };
    std::vector<Step> steps = {
        {"Gtr", 1, false},  {"Gtr", 2, false},   // set twice: the last stays
        {"Keys", 3, true},  {"Keys", 4, true},   // emplaced twice: the first stays
        {"Vox", 5, true},   {"Vox", 6, false},   // emplaced, then set
        {"", 7, false},     {"gtr", 8, false},   // an empty name, a name differing in case
        {"Gtr [L]", 9, true},
    };
    // Enough names to grow the table several times, some of them entered again later.
    for (int k = 0; k < 300; ++k) steps.push_back({"Audio " + std::to_string(k), k, k % 2 == 0});
    for (int k = 0; k < 300; k += 3) steps.push_back({"Audio " + std::to_string(k), -k, k % 2 == 0});

    NameTable<int> table;
    std::map<std::string, int> expected;
    std::vector<std::string> first_order;
    for (const Step& step : steps) {
        if (!expected.count(step.name)) first_order.push_back(step.name);
        if (step.keep_first) {
            EXPECT_EQ(table.emplace(step.name, step.value), expected.emplace(step.name, step.value).second)
                << step.name;
        } else {
            table[step.name] = step.value;
            expected[step.name] = step.value;
        }
    }
    ASSERT_EQ(table.size(), expected.size());
    for (const auto& [name, value] : expected) {
        ASSERT_NE(table.find(name), nullptr) << name;
        EXPECT_EQ(*table.find(name), value) << name;
        EXPECT_TRUE(table.contains(name)) << name;
        const auto* entry = table.entry(name);  // the entry holds the name it was found by
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->name, name);
        EXPECT_EQ(&entry->value, table.find(name)) << name;
    }
    ASSERT_EQ(table.entries().size(), first_order.size());
    for (size_t k = 0; k < first_order.size(); ++k)
        EXPECT_EQ(table.entries()[k].name, first_order[k]) << k;

    struct Ask {
        std::string first, second;
        int expected;  // -1000: none
    };
    const std::vector<Ask> asks = {
        {"Gtr", "Keys", 2}, {"Bass", "Keys", 3}, {"Bass", "Drums", -1000},
        {"", "Gtr", 7},     {"GTR", "Audio 301", -1000}, {"Audio 3", "Gtr", -3},
    };
    for (const Ask& ask : asks) {
        const int* found = table.find_either(ask.first, ask.second);
        if (ask.expected == -1000) {
            EXPECT_EQ(found, nullptr) << ask.first << " / " << ask.second;
        } else {
            ASSERT_NE(found, nullptr) << ask.first << " / " << ask.second;
            EXPECT_EQ(*found, ask.expected) << ask.first << " / " << ask.second;
        }
    }
}

// Names that differ in one byte only, anywhere in them, at lengths around the eight and four
// bytes a name is hashed in, and names one of which begins another: each is found with its own
// value, and a name never entered that is like them is not found.
TEST(NameTable, NamesAlikeButForOneByteAreToldApart) {
    std::vector<std::string> names;
    for (const size_t length : {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 24, 31, 40, 300}) {
        std::string base;
        for (size_t k = 0; k < length; ++k) base.push_back(static_cast<char>('A' + k % 26));
        names.push_back(base);
        names.push_back(base + '\0');  // one byte longer, the byte a zero
        names.push_back(base.substr(0, length - 1));
        for (const size_t at : {size_t{0}, length / 2, length - 1, length > 4 ? length - 5 : 0})
            for (const char byte : {'a', '\0', '\xff'}) {
                std::string other = base;
                other[at] = byte;
                names.push_back(other);
            }
    }
    NameTable<int> table;
    std::map<std::string, int> expected;
    for (const std::string& name : names) {
        const int value = static_cast<int>(expected.size());
        if (expected.emplace(name, value).second) table[name] = value;
    }
    ASSERT_EQ(table.size(), expected.size());
    for (const auto& [name, value] : expected) {
        ASSERT_NE(table.find(name), nullptr) << name.size();
        EXPECT_EQ(*table.find(name), value) << name.size();
    }
    for (const std::string& never : {std::string("AB\0\0", 4), std::string(16, 'A'),
                                    std::string("ABCDEFGH") + "z", std::string("ABCDEFGHIJKLMNOq")})
        EXPECT_EQ(table.find(never), nullptr) << never;
}

TEST(NameTable, AnEntryKeepsItsPositionAsTheTableGrows) {
    NameTable<std::string> table;
    std::vector<size_t> positions;
    for (int k = 0; k < 200; ++k) {
        const std::string name = "Track " + std::to_string(k);
        positions.push_back(table.enter(name));
        table.value_at(positions.back()) = name + " view";
        EXPECT_EQ(table.enter(name), positions.back()) << name;  // entered once
    }
    EXPECT_EQ(table.size(), 200u);
    for (int k = 0; k < 200; k += 13) {
        const std::string name = "Track " + std::to_string(k);
        const auto& entry = table.entries()[positions[static_cast<size_t>(k)]];
        EXPECT_EQ(entry.name, name);
        EXPECT_EQ(entry.value, name + " view");
        EXPECT_EQ(table.find(name), &entry.value);
    }
    EXPECT_EQ(table.value_at(table.enter("New")), "");  // a new name enters with no value
}

// A name hashed once and asked of the table finds what the name itself finds: present and
// missing names, the empty name, a name differing in case, the first or second of two names,
// and nothing in a table cleared after it was filled.
TEST(NameTable, ANameHashedOnceFindsWhatTheNameFinds) {
    NameTable<int> table;
    table["Gtr"] = 1;
    table[""] = 2;
    for (int k = 0; k < 100; ++k) table["Audio " + std::to_string(k)] = 10 + k;
    const std::vector<std::string> asked = {"Gtr", "gtr", "", "Audio 0", "Audio 99", "Audio 100",
                                            "Audio 1 ", "Bus", "Gtr [L]"};
    for (const std::string& name : asked) {
        const HashedName hashed(name);
        EXPECT_EQ(table.entry(hashed), table.entry(name)) << name;
        EXPECT_EQ(table.find(hashed), table.find(name)) << name;
    }
    for (const std::string& first : asked)
        for (const std::string& second : asked)
            EXPECT_EQ(table.find_either(HashedName(first), HashedName(second)),
                      table.find_either(first, second))
                << first << " / " << second;
    table.clear();
    EXPECT_EQ(table.find(HashedName("Gtr")), nullptr);
    EXPECT_EQ(table.find_either(HashedName("Bus"), HashedName("Gtr")), nullptr);
}

// A name hashed once enters as the name itself: one table filled through hashed names and one
// through the names give the same positions, values and order, a name entered again (either
// way) keeps its entry, and emplace keeps the first value.
TEST(NameTable, ANameHashedOnceEntersAsTheNameEnters) {
    struct Step {
        std::string name;
        int value;
        bool hashed;  // entered as a HashedName, else as the name
    };
    std::vector<Step> steps = {{"Gtr", 1, true}, {"Gtr", 2, false}, {"", 3, true},
                               {"gtr", 4, true}, {"", 5, false},    {"Gtr", 6, true}};
    for (int k = 0; k < 120; ++k) steps.push_back({"Audio " + std::to_string(k), k, k % 3 != 0});
    for (int k = 0; k < 120; k += 7) steps.push_back({"Audio " + std::to_string(k), -k, k % 2 == 0});
    NameTable<int> mixed, plain;
    for (const Step& step : steps) {
        const size_t position =
            step.hashed ? mixed.enter(HashedName(step.name)) : mixed.enter(step.name);
        EXPECT_EQ(position, plain.enter(step.name)) << step.name;
        if (step.hashed)
            mixed[HashedName(step.name)] = step.value;
        else
            mixed[step.name] = step.value;
        plain[step.name] = step.value;
    }
    ASSERT_EQ(mixed.size(), plain.size());
    for (size_t k = 0; k < plain.size(); ++k) {
        EXPECT_EQ(mixed.entries()[k].name, plain.entries()[k].name) << k;
        EXPECT_EQ(mixed.entries()[k].value, plain.entries()[k].value) << k;
        EXPECT_EQ(mixed.find(plain.entries()[k].name), &mixed.entries()[k].value) << k;
    }
    EXPECT_EQ(*mixed.find("Gtr"), 6);
    EXPECT_EQ(*mixed.find(""), 5);
    EXPECT_FALSE(mixed.emplace("gtr", 40));  // there already: the first value stays
    EXPECT_EQ(*mixed.find(HashedName("gtr")), 4);
}

// A name asked from a position finds what the name finds, wherever the position stands: the
// names in the order they were entered, backwards, skipping, names not there, names alike but
// for one byte, a position past the end; after a find the position is the next entry's, after a
// miss it stays.
TEST(NameTable, ANameAskedFromAPositionFindsWhatTheNameFinds) {
    NameTable<int> table;
    for (int k = 0; k < 200; ++k) table["Audio " + std::to_string(k)] = k;
    table["Audio 1 "] = 500;
    struct Case {
        const char* what;
        std::vector<std::string> asked;
        size_t start;
    };
    std::vector<Case> cases = {{"in order", {}, 0}, {"backwards", {}, 0}, {"every third", {}, 0},
                               {"from past the end", {"Audio 0", "Audio 1", "Audio 2"}, 900},
                               {"alike but for a byte", {"Audio 1", "Audio 1 ", "Audio 10", "Audio 2"}, 1},
                               {"not there", {"Audio 3", "audio 4", "Audio 4", "", "Audio 200", "Audio 5"}, 3}};
    for (int k = 0; k < 200; ++k) cases[0].asked.push_back("Audio " + std::to_string(k));
    for (int k = 199; k >= 0; --k) cases[1].asked.push_back("Audio " + std::to_string(k));
    for (int k = 0; k < 200; k += 3) cases[2].asked.push_back("Audio " + std::to_string(k));
    for (const Case& c : cases) {
        size_t next = c.start;
        for (const std::string& name : c.asked) {
            const size_t before = next;
            const auto* found = table.entry_from(HashedName(name), next);
            EXPECT_EQ(found, table.entry(name)) << c.what << ": " << name;
            if (found)
                EXPECT_EQ(next, size_t(found - table.entries().data()) + 1) << c.what << ": " << name;
            else
                EXPECT_EQ(next, before) << c.what << ": " << name;
        }
    }
    size_t next = 0;
    EXPECT_EQ(table.find_either_from(HashedName("Bus"), HashedName("Audio 7"), next), table.find("Audio 7"));
    EXPECT_EQ(next, 8u);
    EXPECT_EQ(table.find_either_from(HashedName("Bus"), HashedName("Bus"), next), nullptr);
    NameTable<int> empty;
    next = 0;
    EXPECT_EQ(empty.entry_from(HashedName("Audio 0"), next), nullptr);
    EXPECT_EQ(next, 0u);
}

TEST(NameTable, AnEmptyOrClearedTableFindsNothingAndFillsAgain) {
    NameTable<int> table;
    EXPECT_EQ(table.find(""), nullptr);
    EXPECT_EQ(table.entry("Gtr"), nullptr);
    EXPECT_EQ(table.find_either("Gtr", ""), nullptr);
    EXPECT_TRUE(table.empty());
    table.reserve(40);
    EXPECT_EQ(table.find("Gtr"), nullptr);
    for (int k = 0; k < 40; ++k) table["T" + std::to_string(k)] = k;
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.find("T1"), nullptr);
    EXPECT_TRUE(table.emplace("T1", 5));
    ASSERT_NE(table.find("T1"), nullptr);
    EXPECT_EQ(*table.find("T1"), 5);
    EXPECT_EQ(table.size(), 1u);
}

}  // namespace
