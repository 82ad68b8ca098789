// Bus names among the session's texts, and the numbered bus pair labels.
#include <gtest/gtest.h>

#include "readers/bus_names.h"
#include "support/mixer_blocks.h"
#include "support/session_builder.h"

using namespace testsupport;

namespace {

Bytes texts(const std::vector<std::string>& list) {
    Bytes b;
    for (const std::string& t : list) {
        put_text(b, t);
        put_u32(b, 0xFFFFFFFF);  // keeps one text's bytes from reading as another's length
    }
    return b;
}

}  // namespace

TEST(BusNames, PairsWithBothHalvesAndNamesWithBothSides) {
    SessionSpec spec;
    spec.blocks = {raw_node(texts({"Bus 1", "Bus 2", "Bus 1-2", "Bus 3", "Bus 3-4", "Aux", "Aux.L",
                                   "Aux.R", "Verb", "Verb.L", "Pad", "Users", "Users.L", "Users.R"}))};
    const Bytes s = session_plain_bytes(spec);
    std::vector<std::string> buses;
    read_bus_names(s.data(), s.size(), buses);
    // Bus 1-2 has both halves; Bus 3-4 lacks Bus 4; Bus 1 and Bus 3 begin with "Bus ";
    // Aux is stored with both sides, Verb with one; Users is a folder name.
    EXPECT_EQ(buses, (std::vector<std::string>{"Aux", "Bus 1-2"}));
}

TEST(BusNames, NamesAreAppendedInByteOrder) {
    const Bytes s = texts({"Zeta", "Zeta.L", "Zeta.R", "Alpha", "Alpha.R", "Alpha.L"});
    std::vector<std::string> buses{"kept"};
    read_bus_names(s.data(), s.size(), buses);
    EXPECT_EQ(buses, (std::vector<std::string>{"kept", "Alpha", "Zeta"}));
}

TEST(BusNames, ASideMarkIsTheTextRightBeforeTheDot) {
    // Aux's legs are stored inside longer texts; Pad's right leg only as part of "Pad.Rx".
    const Bytes s = texts({"Aux", "Pad", "My Aux.L", "v2.Aux.R", "Pad.L", "Pad.Rx"});
    std::vector<std::string> buses;
    read_bus_names(s.data(), s.size(), buses);
    EXPECT_EQ(buses, (std::vector<std::string>{"Aux", "Pad"}));
}

TEST(BusNames, TextsOutsideThreeToFortyBytesAreNoCandidates) {
    const std::string long_name(41, 'x');
    const Bytes s = texts({"AB", "AB.L", "AB.R", long_name, long_name + ".L", long_name + ".R"});
    std::vector<std::string> buses;
    read_bus_names(s.data(), s.size(), buses);
    EXPECT_TRUE(buses.empty());
    read_bus_names(nullptr, 0, buses);
    EXPECT_TRUE(buses.empty());
}

TEST(BusPairLabel, Splits) {
    struct Case {
        std::string label;
        bool ok;
        std::string first, second;
    } cases[] = {
        {"Bus 1-2", true, "Bus 1", "Bus 2"},
        {"Bus 11-12", true, "Bus 11", "Bus 12"},
        {"Bus 1-", false, "", ""},
        {"Bus A-B", false, "", ""},
        {"Bus 12", false, "", ""},
        {"Bus -12", false, "", ""},
        {"Bus 1-2a", false, "", ""},
        {"bus 1-2", false, "", ""},
    };
    for (const Case& c : cases) {
        std::string first = "untouched", second = "untouched";
        EXPECT_EQ(split_bus_pair_label(c.label, first, second), c.ok) << c.label;
        EXPECT_EQ(first, c.ok ? c.first : "untouched") << c.label;
        EXPECT_EQ(second, c.ok ? c.second : "untouched") << c.label;
    }
}
