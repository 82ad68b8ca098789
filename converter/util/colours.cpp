/*
 * Chooses the colour of a clip or track from fixed tables, falling back on arithmetic where a
 * table has no entry, and formats the result as a project line. The classic path ends in a flagged
 * word and a rule number; the dark path looks up a tinted colour, removes the tint and only then
 * adds the flag. Callers own the counters, which are incremented and never reset here.
 */
#include "util/colours.h"

#include "util/number_text.h"

#include <cstring>

namespace {

// The Pro Tools palette: three rows of 23 colours (palette indexes 25-47, 49-71, 73-95).
constexpr uint32_t pt_palette[69] = {
    0xFC002C, 0xFC0056, 0xFC0088, 0xFC00BF, 0xC000BE, 0x8800BD, 0x5400BD, 0x0D00BC,
    0x0D1EBD, 0x0E52BD, 0x1189BE, 0x14C5C0, 0x11C589, 0x10C657, 0x0FC62E, 0x0EC61C,
    0x54C61E, 0x88C420, 0xC1C323, 0xFDC127, 0xFC8421, 0xFC4A1C, 0xFC0019,
    0xA3001E, 0xA30037, 0xA30055, 0xA40074, 0x89007C, 0x66007B, 0x46007A, 0x0B007A,
    0x0B127A, 0x0C317A, 0x0D517B, 0x108089, 0x0E8066, 0x0D8048, 0x0C802D, 0x0C8018,
    0x338015, 0x517F16, 0x7E8C1A, 0xA48D1D, 0xA46919, 0xA34616, 0xA32314,
    0x5F0014, 0x5F0021, 0x5F0031, 0x5F0041, 0x57004B, 0x420047, 0x310047, 0x0B0047,
    0x0B0C47, 0x0B1C47, 0x0C2C47, 0x0F4D57, 0x0C4A42, 0x0C4A32, 0x0C4A23, 0x0B4B15,
    0x1D4A0F, 0x2C4A0F, 0x4C5914, 0x5F5916, 0x5F4714, 0x5F3513, 0x5F2211,
};

// Indexes 1 to 23 that Pro Tools shows in a colour of their own.
uint32_t pt_palette_override(int32_t n) {
    // Zero means no override, which sends pt_color on to compute a pastel.
    switch (n) {
    case 1: return 0xECB4BE;
    case 3: return 0xECB4D2;
    default: return 0;
    }
}

// Clip pastels, slot = (index - 1) mod 24; only the even slots up to 22 hold one.
constexpr uint32_t pt_palette_alt[24] = {
    0xECB4BE, 0, 0xECB4D2, 0, 0xDBB1DA, 0, 0xC3B0DA, 0, 0xABB1E4, 0, 0xADD3E4, 0,
    0xADE7D3, 0, 0xACE6B5, 0, 0xC3E7B1, 0, 0xE5E6B3, 0, 0xFAD3B3, 0, 0xF9A8B1, 0,
};

// Known (light, dark) pairs, both 0xRRGGBB (red in the high byte).
struct ColourPair {
    uint32_t light;
    uint32_t dark;
};
constexpr ColourPair dark_colour_pairs[10] = {
    {0x90C0D7, 0x243A44}, {0xA5CCE9, 0x233C4D}, {0xC99191, 0x412525}, {0xD3C990, 0x433D24},
    {0x93CAAE, 0x244133}, {0x9B8BD4, 0x2C2445}, {0xA6DAB4, 0x25492F}, {0xB08BD4, 0x342443},
    {0xA7CB90, 0x2E4123}, {0xD8A5A2, 0x482623},
};

uint32_t byte_at(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

// Rounds (adds 0.5 and truncates) and clamps one colour byte.
uint32_t clamp_byte(double v) {
    const long r = static_cast<long>(v + 0.5);
    if (r <= 0) return 0;
    if (r >= 255) return 255;
    return static_cast<uint32_t>(r);
}

// Applies f to the three low bytes separately and drops the flag byte. f must return 0 to 255,
// since a larger value would spill into the next colour.
template <class F>
uint32_t map_bytes(uint32_t c, F f) {
    return f(byte_at(c, 0)) | (f(byte_at(c, 8)) << 8) | (f(byte_at(c, 16)) << 16);
}

uint32_t swap_red_blue(uint32_t c) {
    return (byte_at(c, 0) << 16) | (c & 0x00FF00) | byte_at(c, 16);
}

}  // namespace

const int32_t view_colour_rows[16] = {93, 87, 75, 57, 90, 84, 73, 78,
                                      94, 81, 51, 65, 54, 69, 60, 66};

const uint32_t coding_tints[44] = {
    /*51*/ 0xE3A0C4, 0, 0, /*54*/ 0xCCA2D5, 0, 0, /*57*/ 0xA2A5D8, 0, 0, /*60*/ 0xA2D9DE,
    0, 0, 0, 0, /*65*/ 0xB4DAA6, /*66*/ 0xC3DAA6, 0, 0, /*69*/ 0xE9CCA5, 0, 0, 0,
    /*73*/ 0xD48B9B, 0, /*75*/ 0xD48BB0, 0, 0, /*78*/ 0xC290C7, 0, 0, /*81*/ 0x9191C9,
    0, 0, /*84*/ 0x90C9D3, 0, 0, /*87*/ 0x90CBA7, 0, 0, /*90*/ 0xAECA93, 0, 0,
    /*93*/ 0xD7C090, /*94*/ 0xD8AF90,
};

// The range check must come first: 51 to 94 are exactly the 44 slots of the table.
uint32_t coding_tint(int32_t index) {
    if (index < 51 || index > 94) return 0;
    return coding_tints[index - 51];
}

uint32_t pt_color(int32_t n, int32_t* rule) {
    uint32_t colour = 0;
    int32_t how = 3;
    const int32_t r = n / 24;
    const int32_t c = n - 24 * r;
    // Each row spans 24 indexes but holds 23 colours, so multiples of 24 have no entry and get a
    // computed colour. Index 49 gives r = 2, c = 1 and slot 23, the start of the second row; index
    // 95 gives slot 68, the last.
    if (n >= 25 && n <= 95 && c != 0) {
        colour = pt_palette[(c - 1) + 23 * (r - 1)];
        how = 1;
    } else if (n >= 1 && n <= 23) {
        colour = pt_palette_override(n);
        how = 1;
        // Index 2 has no override, so 0xFC0056 becomes 0xFD6699: a byte of 0 rises to 102, 86 to
        // 153 and 252 to 253.
        if (colour == 0) {
            // A pastel of the first row: each byte two fifths of the way to white.
            colour = map_bytes(pt_palette[n - 1], [](uint32_t v) { return v + (255 - v) * 2 / 5; });
            how = 2;
        }
    } else {
        // Off the palette: a stable colour made from the index itself.
        const uint32_t m = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
        // Each byte lands between 40 and 239, so the colour is neither black nor white. Index 24
        // gives 192, 216 and 104 from the low byte up, and -24 gives the same. Negating as
        // unsigned keeps the lowest int32_t from overflowing.
        colour = ((73u * m) % 200 + 40) | (((149u * m) % 200 + 40) << 8) |
                 (((211u * m) % 200 + 40) << 16);
        how = 3;
    }
    if (rule) *rule = how;
    return colour | kColorFlag;
}

uint32_t pt_color_alt(int32_t n, int32_t* rule) {
    if (n >= 1 && n <= 47) {
        // Indexes 25 to 47 share the pastels of 1 to 23. Where the slot is empty, index 2 returns
        // 0 with rule 9, while 26 goes on to its own palette colour and 24 to a computed one.
        const uint32_t alt = pt_palette_alt[(n - 1) % 24];
        if (alt != 0) {
            if (rule) *rule = 1;
            return alt | kColorFlag;
        }
        if (n <= 23) {
            if (rule) *rule = 9;
            return 0;
        }
    }
    return pt_color(n, rule);
}

uint32_t palette_color(int32_t n, int32_t& dark_measured, int32_t& dark_derived) {
    // The row is ignored, so 1, 25, 49 and 73 share slot 0 and one dark colour. Multiples of 24
    // fall in slot 23, which returns 0 and counts nothing.
    const uint32_t slot = (static_cast<uint32_t>(n) - 1u) % 24u;
    if (slot == 23) return 0;
    switch (slot) {
    case 0: ++dark_measured; return 0x5A242F;
    case 2: ++dark_measured; return 0x592541;
    case 6: ++dark_measured; return 0x382651;
    case 10: ++dark_measured; return 0x254551;
    default: break;
    }
    ++dark_derived;
    return map_bytes(pt_palette[slot], [](uint32_t v) { return clamp_byte(v * 0.22 + 36.0); });
}

// Inverts the tint v * 0.275 + 18.9 for each byte. 0x5A242F becomes 0xFF3E66, its first byte
// clamped from about 258.
uint32_t untint(uint32_t c) {
    return map_bytes(c, [](uint32_t v) { return clamp_byte((v - 18.9) / 0.275); });
}

uint32_t theme_color_swap(uint32_t c, int32_t& dark_measured, int32_t& dark_derived) {
    // The pair table has red in the high byte, so the colour is swapped for the lookup and the
    // match swapped back: 0xD7C090 finds 0x90C0D7 and returns 0x443A24. The fallback treats all
    // bytes alike and needs no swap.
    const uint32_t rgb = swap_red_blue(c & 0xFFFFFF);
    for (const ColourPair& p : dark_colour_pairs) {
        if (p.light == rgb) {
            ++dark_measured;
            return swap_red_blue(p.dark);
        }
    }
    ++dark_derived;
    return map_bytes(c, [](uint32_t v) { return clamp_byte(v * 0.487 - 35.0); });
}

namespace {

// Writes the item colour line for `word` into `line` (room for 32 bytes) and returns its
// length; the number is the plain decimal of the word, its digits made two at a time.
size_t format_item_color_line(uint32_t word, char* line) {
    // The head takes 12 characters, the number at most 10 and the tail 3, so 25 of the 32 are used
    // at most. No terminating NUL is written; callers must use the returned length.
    static const char kHead[] = "      COLOR ";
    static const char kTail[] = " R\n";
    std::memcpy(line, kHead, sizeof kHead - 1);
    char* at = number_text_detail::put_whole_digits(line + (sizeof kHead - 1), word);
    std::memcpy(at, kTail, sizeof kTail - 1);
    return static_cast<size_t>(at - line) + (sizeof kTail - 1);
}

}  // namespace

char* put_item_color_line(char* at, uint32_t word) { return at + format_item_color_line(word, at); }

std::string item_color_line(uint32_t word) {
    char line[32];
    return std::string(line, format_item_color_line(word, line));
}

void write_item_color(std::FILE* out, uint32_t word, bool no_clip_colors,
                      int32_t& clip_colors_suppressed) {
    if (no_clip_colors) {
        ++clip_colors_suppressed;
        return;
    }
    char line[32];
    std::fwrite(line, 1, format_item_color_line(word, line), out);
}

void append_item_color(std::string& text, uint32_t word, bool no_clip_colors,
                       int32_t& clip_colors_suppressed) {
    if (no_clip_colors) {
        ++clip_colors_suppressed;
        return;
    }
    char line[32];
    text.append(line, format_item_color_line(word, line));
}

bool saved_by_has_dark_theme(int32_t year, const std::string& version) {
    if (year > 2020) return true;
    if (year != 2020) return false;
    // The release number follows the first dot: "2020.11" is release 11.
    const size_t dot = version.find('.');
    if (dot == std::string::npos) return false;
    long release = 0;
    // Reading stops at the first character that is not a digit, so "2020.9.1" is release 9 and
    // gives false.
    for (size_t i = dot + 1; i < version.size() && version[i] >= '0' && version[i] <= '9'; ++i) {
        release = release * 10 + (version[i] - '0');
        if (release > 1000) break;  // already far above 10; keeps the number small
    }
    return release > 10;
}

bool uses_dark_palette(int32_t pt_theme, bool session_has_dark_theme) {
    if (pt_theme == kPtThemeDark) return true;
    return pt_theme == kPtThemeAuto && session_has_dark_theme;
}

ClipColor clip_color(int32_t index, bool dark_palette_used, int32_t& dark_measured,
                     int32_t& dark_derived) {
    ClipColor out;
    if (index == -2) return out;
    out.word = pt_color_alt(index, &out.rule);
    if (dark_palette_used && index >= 1 && index <= 95) {
        const uint32_t dark = palette_color(index, dark_measured, dark_derived);
        // A dark colour also replaces rule 9, so index 2 gets a written colour here. Indexes 24,
        // 48 and 72 have none and keep the classic result.
        if (dark != 0) {
            out.word = untint(dark) | kColorFlag;
            out.rule = 1;
        }
    }
    return out;
}
