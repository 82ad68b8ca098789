/*
 * Checks the text, hex, base64 and JSON helpers against literal inputs and expected outputs, with
 * no state shared between tests. Helpers that turn one string into another run through a single
 * table of function pointers, while those with other signatures get direct expectations. Many
 * cases sit on an edge: empty text, missing delimiters, zero bytes, and bytes above 0x7F.
 */
#include <gtest/gtest.h>

#include <string>

#include "util/base64.h"
#include "util/json.h"
#include "util/text_util.h"

namespace {

struct TextCase {
    const char* name;
    std::string (*fn)(const std::string&);
    std::string in;
    std::string out;
};

TEST(TextUtil, ExamplesTable) {
    // High bytes tell two helpers apart: lower_alnum drops them, to_lower passes them through. The
    // stem rows lose the folder and the last extension before the punctuation goes, so
    // Kick_01.L.wav gives kick01l and keeps its channel letter.
    const TextCase cases[] = {
        {"lower_alnum", lower_alnum, "Pro-Q 3 (FabFilter)", "proq3fabfilter"},
        {"lower_alnum high bytes", lower_alnum, "Caf\xC3\xA9 2", "caf2"},
        {"to_lower", to_lower, "AbC-\xC3\x89", "abc-\xC3\x89"},
        {"strip two groups", strip_paren_suffixes, "A (B) (C)", "A"},
        {"strip stops at trailing text", strip_paren_suffixes, "A (B) x", "A (B) x"},
        {"strip without space", strip_paren_suffixes, "A(B)", "A(B)"},
        {"strip empty", strip_paren_suffixes, "", ""},
        {"before paren", text_before_paren, "EQ (mono) (x)", "EQ (mono)"},
        {"before paren none", text_before_paren, "EQ", "EQ"},
        {"after colon", text_after_colon, "VST3: A: B", "B"},
        {"after colon none", text_after_colon, "VST3:B", "VST3:B"},
        {"basename slash", path_basename, "a/b\\c.wav", "c.wav"},
        {"basename none", path_basename, "c.wav", "c.wav"},
        {"folder", path_folder, "dir/sub\\x.ptx", "dir/sub"},
        {"folder none", path_folder, "x.ptx", "."},
        {"stem", file_stem_lower, "C:\\Audio\\Kick_01.L.wav", "kick01l"},
        {"stem without dot", file_stem_lower, "dir/Snare Top", "snaretop"},
        {"in parens", text_in_parens, "Reverb (Stereo)", "stereo"},
        {"in parens reversed", text_in_parens, ")(", ""},
        {"in parens missing", text_in_parens, "Reverb", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.fn(c.in), c.out) << c.name;
}

TEST(TextUtil, StartsWithAndJoin) {
    EXPECT_TRUE(starts_with("", ""));
    EXPECT_TRUE(starts_with("Digi47e3", "Digi"));
    EXPECT_FALSE(starts_with("Dig", "Digi"));
    EXPECT_FALSE(starts_with("digi", "Digi"));
    EXPECT_EQ(join_with("Trim", "Volume Adjustment"), "Trim (Volume Adjustment)");
}

// Digits are taken in pairs of either case, and an odd last digit is dropped: "abc" gives the one
// byte AB, "F" gives nothing. The "00ff" result needs its explicit length, since a plain literal
// would end at the zero byte.
TEST(TextUtil, HexToBytes) {
    EXPECT_EQ(hex_to_bytes("0A1b"), std::string("\x0A\x1B", 2));
    EXPECT_EQ(hex_to_bytes("abc"), std::string("\xAB"));
    EXPECT_EQ(hex_to_bytes("F"), "");
    EXPECT_EQ(hex_to_bytes("00ff"), std::string("\x00\xFF", 2));
}

// 1.0 has the bit pattern 3FF0000000000000, appended low byte first after the "x" already there,
// which makes nine bytes.
TEST(TextUtil, DoubleBytes) {
    std::string b = "x";
    append_double_bytes(b, 1.0);
    EXPECT_EQ(b, std::string("x\x00\x00\x00\x00\x00\x00\xF0\x3F", 9));
}

TEST(Base64, EncodePaddingAndDecodeRoundTrip) {
    EXPECT_EQ(base64_encode("", 0), "");
    EXPECT_EQ(base64_encode("M", 1), "TQ==");
    EXPECT_EQ(base64_encode("Ma", 2), "TWE=");
    EXPECT_EQ(base64_encode("Man", 3), "TWFu");
    const std::string all = [] {
        std::string s;
        for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
        return s;
    }();
    // 256 is 85 groups of three plus one byte, so this input also ends in padding. The alphabet
    // check rules out line breaks in the output too.
    std::string enc = base64_encode(all);
    EXPECT_EQ(enc.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(base64_decode(enc), all);
    // Line breaks, spaces and padding are skipped when decoding.
    EXPECT_EQ(base64_decode("TW\r\n Fu\tTQ=="), "ManM");
}

// Control characters, tab included, take the four-digit form, while 0x7F and UTF-8 bytes pass
// unchanged.
TEST(Json, QuoteEscapes) {
    EXPECT_EQ(json_quote("1.0.2"), "\"1.0.2\"");
    EXPECT_EQ(json_quote("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(json_quote(std::string("\t\x01\x1f", 3)), "\"\\u0009\\u0001\\u001f\"");
    EXPECT_EQ(json_quote("\x7f\xC3\xA9"), "\"\x7f\xC3\xA9\"");
}

}  // namespace
