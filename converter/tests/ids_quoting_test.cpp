#include <gtest/gtest.h>

#include "util/ids.h"
#include "util/quoting.h"

TEST(GuidFromSeed, KnownSeeds) {
    EXPECT_EQ(guid_from_seed(0), "{9E3779B9-2BA8-8EFF-A3A9-64C3B21480CD}");
    EXPECT_EQ(guid_from_seed(1), "{3C6EF36A-27F2-CA46-3B01-C6AE80CD33F2}");
    EXPECT_EQ(guid_from_seed(0xFFFFFFFFu).size(), 38u);
    EXPECT_EQ(guid_from_seed(0x11940), guid_from_seed(0x11940));
    EXPECT_NE(guid_from_seed(0x11940), guid_from_seed(0x11941));
}

TEST(RppQuote, ChoosesTheFirstFreeQuote) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"Lead Vox", "\"Lead Vox\""},
        {"", "\"\""},
        {"12\" mix", "'12\" mix'"},
        {"it's \"x\"", "`it's \"x\"`"},
        {"a\"b'c`d", "\"a_b'c`d\""},
        {"line\r\nbreak\there", "\"line  break here\""},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
        // A NUL byte from a damaged name must not cut the token short or reach the file.
        {std::string("ab\0cd", 5), "\"ab cd\""},
    };
    for (const auto& c : cases) EXPECT_EQ(rpp_quote(c.in), c.out) << c.in;
}
