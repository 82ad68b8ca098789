// Bus names among the session's texts, and the numbered bus pair labels.
#include <gtest/gtest.h>

#include <algorithm>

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

// Without a text marked on both sides only "Bus " texts can be buses, and the reader looks at
// those alone; with one, at every stored text. Each layout must give the same buses both ways:
// as it is, and behind a text stored with both sides ("Qux"), which only adds that name.
TEST(BusNames, BusTextsAreFoundTheSameWithAndWithoutASideMarkedText) {
    auto raw = [](std::initializer_list<uint8_t> b) { return Bytes(b); };
    auto cat = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // Halves whose label is 40 bytes (first and second) and 41 (first and third).
    const std::string first = "Bus " + std::string(17, '1');
    const std::string second = "Bus " + std::string(18, '2');
    const std::string third = "Bus " + std::string(19, '3');
    struct Case {
        const char* what;
        Bytes bytes;
        std::vector<std::string> buses;
    } cases[] = {
        {"a pair with both halves, the first text at the buffer's start",
         texts({"Bus 1", "Bus 2", "Bus 1-2"}), {"Bus 1-2"}},
        {"the label's text ends the buffer",
         cat({texts({"Bus 7", "Bus 8"}), raw({7, 0, 0, 0}), raw({'B', 'u', 's', ' ', '7', '-', '8'})}),
         {"Bus 7-8"}},
        {"a half whose length runs past the buffer's end",
         cat({texts({"Bus 3", "Bus 3-4"}), raw({6, 0, 0, 0}), raw({'B', 'u', 's', ' ', '4'})}), {}},
        {"a label of 40 bytes is a candidate, of 41 is not",
         texts({first, second, first + "-" + second.substr(4), third,
                first + "-" + third.substr(4)}),
         {first + "-" + second.substr(4)}},
        {"a length with a high byte set is no length",
         cat({raw({5, 0, 1, 0}), raw({'B', 'u', 's', ' ', '5'}), texts({"Bus 6", "Bus 5-6"})}), {}},
        {"a half holding a dot or an unprintable byte is no candidate",
         texts({"Bus 1", "Bus 2.", "Bus 1-2.", "Bus 3", "Bus \x01", "Bus 3-4", "Bus 4"}),
         {"Bus 3-4"}},
        {"\"Bus \" itself and texts only ending in it",
         texts({"Bus ", "My Bus ", "Bus 1", "Bus 2", "Bus 1-2", "xBus 2-1"}), {"Bus 1-2"}},
        {"nothing but the buffer's last bytes", raw({'B', 'u', 's', ' '}), {}},
    };
    const Bytes marked = texts({"Qux", "Qux.L", "Qux.R"});
    for (const Case& c : cases) {
        std::vector<std::string> plain;
        read_bus_names(c.bytes.data(), c.bytes.size(), plain);
        EXPECT_EQ(plain, c.buses) << c.what;
        const Bytes behind = cat({marked, c.bytes});
        std::vector<std::string> every;
        read_bus_names(behind.data(), behind.size(), every);
        std::vector<std::string> expected = c.buses;
        expected.push_back("Qux");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(every, expected) << c.what;
    }
}
