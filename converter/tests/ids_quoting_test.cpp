#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "util/ids.h"
#include "util/quoting.h"

TEST(GuidFromSeed, KnownSeeds) {
    EXPECT_EQ(guid_from_seed(0), "{9E3779B9-2BA8-8EFF-A3A9-64C3B21480CD}");
    EXPECT_EQ(guid_from_seed(1), "{3C6EF36A-27F2-CA46-3B01-C6AE80CD33F2}");
    EXPECT_EQ(guid_from_seed(0xFFFFFFFFu).size(), 38u);
    EXPECT_EQ(guid_from_seed(0x11940), guid_from_seed(0x11940));
    EXPECT_NE(guid_from_seed(0x11940), guid_from_seed(0x11941));
}

// The text is printf's "{%08X-%04X-%04X-%04X-%04X%08X}" of the seed's mixed words, leading
// zeros and all: over seeds spread across the range, and the seed whose first word is 0.
TEST(GuidFromSeed, ReadsAsThePrintfFormOfItsWords) {
    auto printf_form = [](uint32_t seed) {
        const uint32_t h = seed * 0x9E3779B1u + 0x9E3779B9u;
        const uint32_t a = h * 0x218A205Bu, b = h * 0x85EBCA77u, c = h * 0x9C6B79B5u;
        char text[48];
        std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%04X%08X}",
                      static_cast<unsigned>(h), static_cast<unsigned>(b >> 16),
                      static_cast<unsigned>(b & 0xFFFF), static_cast<unsigned>(a >> 16),
                      static_cast<unsigned>(a & 0xFFFF), static_cast<unsigned>(c));
        return std::string(text);
    };
    for (uint64_t s = 0; s <= 0xFFFFFFFFull; s += 0x00F0F0F1ull)
        ASSERT_EQ(guid_from_seed(static_cast<uint32_t>(s)), printf_form(static_cast<uint32_t>(s)))
            << "seed " << s;
    EXPECT_EQ(guid_from_seed(0x8BA68577u), "{00000000-0000-0000-0000-000000000000}");
}

// Written in place into a row buffer: the text lands where it is asked, its end is returned,
// and the characters either side of it are left as they were.
TEST(PutGuid, WritesTheTextInPlaceAndNothingAround) {
    for (uint32_t seed : {0u, 1u, 0x2329u, 0x8BA68577u, 0xFFFFFFFFu}) {
        char buffer[kGuidLength + 2];
        std::memset(buffer, '#', sizeof buffer);
        char* const end = put_guid(buffer + 1, seed);
        ASSERT_EQ(end, buffer + 1 + kGuidLength) << "seed " << seed;
        EXPECT_EQ(std::string(buffer + 1, kGuidLength), guid_from_seed(seed)) << "seed " << seed;
        EXPECT_EQ(buffer[0], '#');
        EXPECT_EQ(buffer[kGuidLength + 1], '#');
    }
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

TEST(RppQuote, EveryPlaceOfANameIsLookedAt) {
    // One character at each place of names of every length up to past two words: the quote
    // choice and the replacements must see it wherever it sits. The plain writer takes only
    // printable ASCII and gives the same token.
    struct Case {
        char c;
        char quote;        // the quote the token takes
        char written;      // what the character becomes inside it
        bool plain;        // put_plain_rpp_quote writes it
    } cases[] = {
        {'x', '"', 'x', true},    {'"', '\'', '"', true},  {'\'', '"', '\'', true},
        {'`', '"', '`', true},    {'\t', '"', ' ', false}, {'\n', '"', ' ', false},
        {'\0', '"', ' ', false},
    };
    for (const Case& c : cases)
        for (size_t size = 1; size <= 20; ++size)
            for (size_t at = 0; at < size; ++at) {
                std::string name(size, 'n');
                name[at] = c.c;
                std::string expected(1, c.quote);
                expected += std::string(size, 'n');
                expected[1 + at] = c.written;
                expected += c.quote;
                EXPECT_EQ(rpp_quote(name), expected) << size << " " << at << " " << int(c.c);
                char buffer[32];
                char* const end = put_plain_rpp_quote(buffer, name);
                if (c.plain) {
                    ASSERT_NE(end, nullptr) << size << " " << at;
                    EXPECT_EQ(std::string(buffer, end), expected) << size << " " << at;
                } else {
                    EXPECT_EQ(end, nullptr) << size << " " << at << " " << int(c.c);
                }
            }
    // A byte from 0x80 up takes the project-text rule at any place: not plain.
    for (size_t size = 1; size <= 20; ++size)
        for (size_t at = 0; at < size; ++at) {
            std::string name(size, 'n');
            name[at] = '\xFF';
            char buffer[32];
            EXPECT_EQ(put_plain_rpp_quote(buffer, name), nullptr) << size << " " << at;
            EXPECT_NE(rpp_quote(name).find("\xEF\xBF\xBD"), std::string::npos) << size << " " << at;
        }
    // The edges of printable ASCII at any place: a space and a tilde stay plain, the control
    // character below the space and DEL do not.
    for (const auto& [c, plain] : {std::pair<char, bool>{' ', true}, {'~', true}, {'!', true},
                                   {'\x1F', false}, {'\x7F', false}, {'\x80', false}})
        for (size_t size = 1; size <= 20; ++size)
            for (size_t at = 0; at < size; ++at) {
                std::string name(size, 'n');
                name[at] = c;
                char buffer[32];
                char* const end = put_plain_rpp_quote(buffer, name);
                if (plain) {
                    ASSERT_NE(end, nullptr) << size << " " << at << " " << int(c);
                    EXPECT_EQ(std::string(buffer, end), "\"" + name + "\"") << size << " " << at;
                } else {
                    EXPECT_EQ(end, nullptr) << size << " " << at << " " << int(c);
                }
            }
    char buffer[8];
    EXPECT_EQ(std::string(buffer, put_plain_rpp_quote(buffer, "")), "\"\"");
    EXPECT_EQ(put_plain_rpp_quote(buffer, "abcdef", 5), nullptr);  // longer than the cut
}
