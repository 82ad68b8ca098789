#include <gtest/gtest.h>

#include "support/test_paths.h"
#include "util/colours.h"

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint32_t F = kColorFlag;

struct PtColorCase {
    int32_t n;
    uint32_t word;
    int32_t rule;
};

TEST(PtColor, Table) {
    const std::vector<PtColorCase> cases = {
        {25, 0xFC002C | F, 1},   // first entry of the first row
        {47, 0xFC0019 | F, 1},   // last entry of the first row
        {49, 0xA3001E | F, 1},   // first entry of the second row
        {60, 0x108089 | F, 1},
        {73, 0x5F0014 | F, 1},   // first entry of the third row
        {95, 0x5F2211 | F, 1},   // last palette entry
        {1, 0xECB4BE | F, 1},    // override
        {3, 0xECB4D2 | F, 1},    // override
        {2, 0xFD6699 | F, 2},    // pastel of 0xFC0056
        {23, 0xFD6675 | F, 2},   // pastel of 0xFC0019
        {0, 0x282828 | F, 3},    // computed: every byte 40
        {48, 0xA8C090 | F, 3},   // between rows: computed
        {72, 0xE8A860 | F, 3},
        {24, 0x68D8C0 | F, 3},
        {96, 0x609030 | F, 3},
        {-5, 0x5FB9CD | F, 3},   // the magnitude of the index
        {5, 0xD966D8 | F, 2},    // pastel of 0xC000BE
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        int32_t rule = -1;
        const uint32_t word = pt_color(c.n, &rule);
        EXPECT_EQ(word, c.word);
        EXPECT_EQ(rule, c.rule);
        EXPECT_EQ(pt_color(c.n), word);  // the rule is optional
    }
}

// Every palette index gets a colour word, also at the ends of the 32-bit range.
TEST(PtColor, ExtremeIndexesStayValid) {
    for (int32_t n : {INT_MIN, INT_MIN + 1, -1, INT_MAX}) {
        int32_t rule = 0;
        const uint32_t w = pt_color(n, &rule);
        EXPECT_EQ(rule, 3) << n;
        EXPECT_EQ(w & 0xFF000000u, F) << n;
        for (int shift : {0, 8, 16}) {
            const uint32_t b = (w >> shift) & 0xFF;
            EXPECT_GE(b, 40u);
            EXPECT_LT(b, 240u);
        }
    }
}

TEST(PtColorAlt, Table) {
    const std::vector<PtColorCase> cases = {
        {1, 0xECB4BE | F, 1},
        {2, 0, 9},               // no pastel: colour left to REAPER
        {23, 0xF9A8B1 | F, 1},
        {22, 0, 9},
        {25, 0xECB4BE | F, 1},   // second set of pastels for 25 to 47
        {47, 0xF9A8B1 | F, 1},
        {24, 0x68D8C0 | F, 3},   // falls through to pt_color (computed)
        {26, 0xFC0056 | F, 1},   // falls through to the palette
        {48, 0xA8C090 | F, 3},
        {60, 0x108089 | F, 1},
        {0, 0x282828 | F, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        int32_t rule = -1;
        const uint32_t word = pt_color_alt(c.n, &rule);
        EXPECT_EQ(rule, c.rule);
        EXPECT_EQ(word, c.word);
    }
}

TEST(PaletteColor, Table) {
    struct Case {
        int32_t n;
        uint32_t colour;
        int32_t measured;
        int32_t derived;
    };
    const std::vector<Case> cases = {
        {1, 0x5A242F, 1, 0},  {25, 0x5A242F, 1, 0}, {49, 0x5A242F, 1, 0},
        {3, 0x592541, 1, 0},  {7, 0x382651, 1, 0},  {11, 0x254551, 1, 0},
        {24, 0, 0, 0},        {48, 0, 0, 0},        {72, 0, 0, 0},
        {2, 0x5B2437, 0, 1},  // derived from 0xFC0056
        {26, 0x5B2437, 0, 1},
        {0, 0x27502A, 0, 1},  // slot 15 of the unsigned value, derived from 0x0EC61C
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        int32_t measured = 0, derived = 0;
        const uint32_t got = palette_color(c.n, measured, derived);
        EXPECT_EQ(got, c.colour);
        EXPECT_EQ(measured, c.measured);
        EXPECT_EQ(derived, c.derived);
    }
}

TEST(Untint, ClampsAndRounds) {
    struct Case {
        uint32_t in;
        uint32_t out;
    };
    const std::vector<Case> cases = {
        {0x000000, 0x000000},
        {0x121212, 0x000000},  // 18 or less gives 0
        {0x595959, 0xFFFFFF},  // 89 or more gives 255
        {0x585858, 0xFBFBFB},  // 88 gives 251
        {0x433C30, 0xAF956A},  // the dark MIDI clip tint
        {0xFFFFFF, 0xFFFFFF},
    };
    for (const auto& c : cases) EXPECT_EQ(untint(c.in), c.out) << std::hex << c.in;
}

TEST(ThemeColorSwap, MeasuredPairsAndDerived) {
    int32_t measured = 0, derived = 0;
    // 0xD7C090 in REAPER order is 0x90C0D7, the first pair's light colour.
    EXPECT_EQ(theme_color_swap(0xD7C090, measured, derived), 0x443A24u);
    EXPECT_EQ(measured, 1);
    EXPECT_EQ(derived, 0);
    // Last pair, to see the whole table is searched.
    EXPECT_EQ(theme_color_swap(0xA2A5D8, measured, derived), 0x232648u);
    EXPECT_EQ(measured, 2);
    // No pair: each byte scaled down, clamped at 0.
    EXPECT_EQ(theme_color_swap(0x112233, measured, derived), 0x000000u);
    EXPECT_EQ(theme_color_swap(0xFFFFFF, measured, derived), 0x595959u);
    EXPECT_EQ(derived, 2);
    EXPECT_EQ(measured, 2);
}

TEST(CodingTints, LookUp) {
    EXPECT_EQ(coding_tint(51), 0xE3A0C4u);
    EXPECT_EQ(coding_tint(66), 0xC3DAA6u);
    EXPECT_EQ(coding_tint(94), 0xD8AF90u);
    EXPECT_EQ(coding_tint(52), 0u);
    EXPECT_EQ(coding_tint(50), 0u);
    EXPECT_EQ(coding_tint(95), 0u);
    // Every view colour row with a tint names a palette entry that has one.
    int tinted = 0;
    for (int32_t idx : view_colour_rows)
        if (coding_tint(idx) != 0) ++tinted;
    EXPECT_EQ(tinted, 16);
    EXPECT_EQ(view_colour_rows[0], 93);
    EXPECT_EQ(view_colour_rows[15], 66);
}

TEST(Theme, DarkThemeFromSavedBy) {
    struct Case {
        int32_t year;
        const char* version;
        bool dark;
    };
    const std::vector<Case> cases = {
        {2023, "2023.12", true}, {2021, "2021.3", true},  {2020, "2020.11", true},
        {2020, "2020.10", false}, {2020, "2020.9", false}, {2020, "2020", false},
        {2019, "2019.12", false}, {-1, "", false},         {12, "12.8.3", false},
        {2020, "2020.999999999999999999999", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(saved_by_has_dark_theme(c.year, c.version), c.dark) << c.version;
}

TEST(Theme, DarkPaletteChoice) {
    EXPECT_TRUE(uses_dark_palette(kPtThemeDark, false));
    EXPECT_TRUE(uses_dark_palette(kPtThemeDark, true));
    EXPECT_TRUE(uses_dark_palette(kPtThemeAuto, true));
    EXPECT_FALSE(uses_dark_palette(kPtThemeAuto, false));
    EXPECT_FALSE(uses_dark_palette(kPtThemeClassic, true));
    EXPECT_FALSE(uses_dark_palette(kPtThemeClassic, false));
}

TEST(ClipColor, ClassicAndDark) {
    struct Case {
        int32_t index;
        bool dark;
        uint32_t word;
        int32_t rule;
        int32_t measured;
        int32_t derived;
    };
    const uint32_t dark2 = untint(0x5B2437) | F;
    const std::vector<Case> cases = {
        {-2, false, 0, 0, 0, 0},                 // no colour of its own
        {-2, true, 0, 0, 0, 0},
        {2, false, 0, 9, 0, 0},                  // colour left to REAPER
        {2, true, dark2, 1, 0, 1},               // the dark palette colours it
        {1, true, untint(0x5A242F) | F, 1, 1, 0},
        {25, false, 0xECB4BE | F, 1, 0, 0},
        {24, true, pt_color(24), 3, 0, 0},       // slot 23: no dark colour, classic computed
        {26, false, 0xFC0056 | F, 1, 0, 0},
        {100, true, pt_color(100), 3, 0, 0},     // outside the palette: classic rule
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        int32_t measured = 0, derived = 0;
        const ClipColor cc = clip_color(c.index, c.dark, measured, derived);
        EXPECT_EQ(cc.word, c.word);
        EXPECT_EQ(cc.rule, c.rule);
        EXPECT_EQ(measured, c.measured);
        EXPECT_EQ(derived, c.derived);
    }
}

std::string written(uint32_t word, bool no_clip_colors, int32_t& suppressed) {
    std::FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    if (!f) return {};
    write_item_color(f, word, no_clip_colors, suppressed);
    return testsupport::file_text(f);
}

TEST(WriteItemColor, WritesOrCounts) {
    int32_t suppressed = 0;
    EXPECT_EQ(written(0x1FC002C, false, suppressed), "      COLOR 33292332 R\n");
    EXPECT_EQ(suppressed, 0);
    EXPECT_EQ(written(0x1FC002C, true, suppressed), "");
    EXPECT_EQ(written(0x1D7C090, true, suppressed), "");
    EXPECT_EQ(suppressed, 2);
    EXPECT_EQ(item_color_line(0xFFFFFFFFu), "      COLOR 4294967295 R\n");
}

TEST(WriteItemColor, EveryDigitCount) {
    const uint32_t words[] = {0u, 7u, 10u, 99u, 100u, 1000u, 65535u, 1000000u,
                              33292332u, 999999999u, 1000000000u, 4294967295u};
    for (uint32_t word : words) {
        const std::string expected = "      COLOR " + std::to_string(word) + " R\n";
        EXPECT_EQ(item_color_line(word), expected);
        char line[32];
        EXPECT_EQ(std::string(line, put_item_color_line(line, word)), expected);
    }
}

}  // namespace
