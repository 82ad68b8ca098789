/*
 * Checks the text and binary records of the FX entries in a REAPER project, for CLAP, VST, VST3
 * and JS plug-ins, down to single bytes. The tests call a block writer and compare its text, or
 * its decoded header, with an expectation put together from little-endian and big-endian words.
 * Whole entries are then set into a small project and run through the strict checker. Writers that
 * return the bare block get their surrounding lines from around_build first, while the others
 * already write them. The indent must suit the place: six spaces in a track's chain, eight in a
 * take's FX.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "model/run.h"
#include "plugins/fx_blocks.h"
#include "support/project_checker.h"
#include "support/test_paths.h"
#include "util/base64.h"
#include "util/ids.h"

namespace {

// Four bytes, lowest first, so an expected header can be spelled out word by word: le(5) is 05 00
// 00 00.
std::string le(uint32_t v) {
    std::string s;
    append_le32(s, v);
    return s;
}

// Four bytes, highest first, as the VST2 bank fields need them: be(8) is 00 00 00 08.
std::string be(uint32_t v) {
    std::string s;
    append_u32be(s, v);
    return s;
}

// One pin's connections to 64 channels, one bit each, low word first. Channel 0 is mask(1, 0),
// channel 4 is mask(16, 0) and channel 32 is mask(0, 1).
std::string mask(uint32_t low, uint32_t high) { return le(low) + le(high); }

// What a FILE writer wrote.
std::string captured(const std::function<void(FILE*)>& write) {
    FILE* f = std::tmpfile();
    // Returned as text so that a failed tmpfile shows up in the comparison instead of passing a
    // null stream to the writer.
    if (!f) return "(no temporary file)";
    write(f);
    return testsupport::file_text(f);
}

// A project around plug-in entries written at six spaces (a track's chain) and at eight (a
// take's FX), so the strict checker sees them where REAPER would.
std::string project_with(const std::string& chain_entries, const std::string& take_entries) {
    std::string p = "<REAPER_PROJECT 0.1 \"7.0/x64\" 1700000000\n  <TRACK\n";
    p += "    <FXCHAIN\n      SHOW 0\n" + chain_entries + "    >\n";
    p += "    <ITEM\n      POSITION 0.0000000000\n      LENGTH 1.0000000000\n";
    p += "      <TAKEFX\n        SHOW 0\n" + take_entries + "      >\n    >\n  >\n>\n";
    return p;
}

// The lines the chain writer puts around a catalogued build's block.
std::string around_build(const std::string& block, uint32_t seed) {
    return "      BYPASS 0 0 0\n" + block + "      FLOATPOS 0 0 0 0\n      FXID " +
           guid_from_seed(seed) + "\n      WAK 0 0\n";
}

// Either argument may be empty, which leaves that chain with just its SHOW line. The whole project
// is printed on failure, since a problem is hard to place without its surroundings.
void expect_project_passes(const std::string& chain, const std::string& take) {
    const std::string text = project_with(chain, take);
    const auto problems = testsupport::check_project(text);
    EXPECT_TRUE(problems.empty()) << testsupport::join_problems(problems) << "\n" << text;
}

// The key serves as the display name too. Fields not set here, such as tail_word, keep their
// defaults unless a test sets them.
CatalogRecord row_of(const char* key, const char* fx_name, const char* file, const char* ident,
                     int32_t in, int32_t out) {
    CatalogRecord r;
    r.key = key;
    r.display_name = key;
    r.fx_name = fx_name;
    r.file_name = file;
    r.ident = ident;
    r.pins_in = in;
    r.pins_out = out;
    return r;
}

// The header line of a written VST block, decoded.
std::string header_of(const std::string& block) {
    // Expects the opening line first and the header on the second line. The slice keeps the line's
    // indent, so this relies on base64_decode passing over leading spaces.
    const size_t first = block.find('\n') + 1;
    const size_t end = block.find('\n', first);
    return base64_decode(block.substr(first, end - first));
}

class FxBlocks : public ::testing::Test {
protected:
    ::Run run;
    // Its default indent is eight spaces, for a take's FX. Tests that put the block into a track's
    // chain set six.
    BlockPlace place;
};

// After the row come the state, the program name, the track's channel count and the key input flag
// K. With an empty state the STATE block is left out altogether, not written empty.
TEST_F(FxBlocks, ClapRowWithEmptyStateIsOpeningConfigAndClose) {
    const CatalogRecord row = row_of("FabFPQ3", "CLAP: Pro-Q 3 (FabFilter)", "", "com.fabfilter.pro-q.3", 2, 2);
    const std::string text = captured([&](FILE* f) { write_vst2_or_clap_block(f, row, "", "", 2, 0); });
    EXPECT_EQ(text,
              "      <CLAP \"CLAP: Pro-Q 3 (FabFilter)\" com.fabfilter.pro-q.3 \"\"\n"
              "        CFG 4 0 0 \"\"\n"
              "      >\n");
    expect_project_passes(around_build(text, 1), "");
}

// A CLAP state is wrapped in a block of its own, whereas a VST state follows the header as bare
// lines.
TEST_F(FxBlocks, ClapStateGoesIntoAStateBlock) {
    const CatalogRecord row = row_of("X", "CLAP: X (Y)", "", "org.x", 2, 2);
    const std::string text = vst2_or_clap_block_text(row, "abc", "", 2, 0);
    EXPECT_EQ(text,
              "      <CLAP \"CLAP: X (Y)\" org.x \"\"\n"
              "        CFG 4 0 0 \"\"\n"
              "        <STATE\n"
              "          YWJj\n"
              "        >\n"
              "      >\n");
    expect_project_passes(around_build(text, 2), "");
}

// Base64 turns 3 bytes into 4 characters, so a full line carries 96 bytes. 192 bytes must give two
// full lines and no empty third, and a single byte is padded to 4 characters.
TEST_F(FxBlocks, StateLinesAre128CharactersWide) {
    const CatalogRecord row = row_of("Abcdefgh", "VST: A (B)", "A.dll", "1234", 2, 2);
    struct Case {
        size_t state_bytes;
        std::vector<size_t> widths;
    } cases[] = {
        {96, {128}},        // exactly one full line
        {99, {128, 4}},     // 132 characters: a second line of 4
        {192, {128, 128}},
        {1, {4}},
    };
    for (const Case& c : cases) {
        const std::string state(c.state_bytes, '\x5A');
        const std::string text = vst2_or_clap_block_text(row, state, "", 2, 0);
        // Lines: opening, header, the state lines, program record, ">".
        std::vector<std::string> lines;
        // Each round moves past the newline it found, so this relies on the text ending in one.
        for (size_t at = 0; at < text.size();) {
            const size_t nl = text.find('\n', at);
            lines.push_back(text.substr(at, nl - at));
            at = nl + 1;
        }
        ASSERT_EQ(lines.size(), 4 + c.widths.size()) << c.state_bytes;
        std::string joined;
        for (size_t i = 0; i < c.widths.size(); ++i) {
            const std::string& line = lines[2 + i];
            ASSERT_EQ(line.compare(0, 8, "        "), 0);
            EXPECT_EQ(line.size() - 8, c.widths[i]) << c.state_bytes << " line " << i;
            joined += line.substr(8);
        }
        // The lines are decoded as one string, so the state must have been encoded as a whole and
        // then cut.
        EXPECT_EQ(base64_decode(joined), state);
        // Six zero bytes in base64: the zero byte before the name, no name, the zero byte after it
        // and the zero word of four.
        EXPECT_EQ(lines[2 + c.widths.size()], "        AAAAAAAA");  // no program name
        EXPECT_EQ(lines.back(), "      >");
        expect_project_passes(around_build(text, 3), "");
    }
}

TEST_F(FxBlocks, VstHeaderCarriesIdentPinsSizeAndTailWord) {
    // Two inputs and three outputs, so swapped pin counts would show in the header.
    CatalogRecord row = row_of("Abcdefgh", "VST3: A (B)", "A.vst3", "1094861636{0123456789ABCDEF0123456789ABCDEF}", 2, 3);
    row.tail_word = 0x77;
    const std::string state = "12345";
    const std::string text = vst2_or_clap_block_text(row, state, "Init", 2, 0);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "      <VST \"VST3: A (B)\" \"A.vst3\" 0 \"\" "
              "1094861636{0123456789ABCDEF0123456789ABCDEF} \"\"");
    // The layout in order: ident number, a fixed word, input count, one mask for each input,
    // output count, one mask for each output, state size, the word 1 and the row's tail word. The
    // ident number is just the digits ahead of the brace, and the size counts the 5 raw bytes of
    // the state, not its base64 text.
    EXPECT_EQ(header_of(text), le(1094861636) + le(0xFEED5EEE) + le(2) + mask(1, 0) + mask(2, 0) +
                                   le(3) + mask(1, 0) + mask(2, 0) + mask(4, 0) + le(5) + le(1) +
                                   le(0x77));
    // The program record: a zero byte, the name, a zero byte, a zero word.
    const std::string program = std::string("\0Init\0", 6) + le(0);
    EXPECT_NE(text.find("        " + base64_encode(program) + "\n      >\n"), std::string::npos);
    expect_project_passes(around_build(text, 4), "");
}

TEST_F(FxBlocks, PinMasks) {
    // Line 6's two-input builds leave the second input open on a mono track only.
    const CatalogRecord helix = row_of("Lin6Helx", "VST3: Helix Native (Line 6)", "Helix.vst3", "1{00}", 2, 2);
    const std::string mono = header_of(vst2_or_clap_block_text(helix, "", "", 1, 0));
    // The input masks start at byte 12, after the ident, the fixed word and the input count. Two
    // masks of 8 bytes make the 16. The second is all zero, so that input hears nothing.
    EXPECT_EQ(mono.substr(12, 16), mask(1, 0) + mask(0, 0));
    const std::string stereo = header_of(vst2_or_clap_block_text(helix, "", "", 2, 0));
    EXPECT_EQ(stereo.substr(12, 16), mask(1, 0) + mask(2, 0));
    // This key begins with the same four characters, yet its second input stays connected on a
    // mono track. Those characters alone do not choose the exception.
    const CatalogRecord other = row_of("Lin6Othr", "VST3: O", "O.vst3", "1{00}", 2, 2);
    EXPECT_EQ(header_of(vst2_or_clap_block_text(other, "", "", 1, 0)).substr(12, 16),
              mask(1, 0) + mask(2, 0));

    // A key input (K = 1) moves inputs 2 and 3 of a four-input build to channels 4 and 5.
    const CatalogRecord four = row_of("Keyd0001", "VST: K", "K.dll", "5", 4, 2);
    // Starts at the input count. Bits 16 and 32 are channels 4 and 5 counted from zero, so the key
    // signal arrives above the first four channels of the track.
    EXPECT_EQ(header_of(vst2_or_clap_block_text(four, "", "", 2, 1)).substr(8, 4 + 32),
              le(4) + mask(1, 0) + mask(2, 0) + mask(16, 0) + mask(32, 0));
    // With three inputs the key flag moves nothing: the third input stays on channel 2, which is
    // bit 4.
    const CatalogRecord three = row_of("Keyd0002", "VST: K", "K.dll", "5", 3, 2);
    EXPECT_EQ(header_of(vst2_or_clap_block_text(three, "", "", 2, 1)).substr(8, 4 + 24),
              le(3) + mask(1, 0) + mask(2, 0) + mask(4, 0));

    // Channels 32 to 63 use the high word; 64 and above connect nothing.
    const std::string h = fx_state_header(9, {0, 31, 32, 40, 63, 64, 200}, {}, 0, 0);
    EXPECT_EQ(h, le(9) + le(0xFEED5EEE) + le(7) + mask(1, 0) + mask(0x80000000u, 0) + mask(0, 1) +
                     mask(0, 256) + mask(0, 0x80000000u) + mask(0, 0) + mask(0, 0) + le(0) +
                     le(0) + le(1) + le(0));
}

// The number is read up to the first character that is not a digit, so both suffix forms, in
// braces and in angle brackets, drop away. A null pointer counts as empty.
TEST_F(FxBlocks, EmptyIdentGivesIdentNumberZero) {
    EXPECT_EQ(ident_number(nullptr), 0u);
    EXPECT_EQ(ident_number(""), 0u);
    EXPECT_EQ(ident_number("1315513412"), 1315513412u);
    EXPECT_EQ(ident_number("1094861636{ABCD}"), 1094861636u);
    EXPECT_EQ(ident_number("1094861636<5653>"), 1094861636u);
}

// Zero channels are raised to one pin on each side, so the header still has one mask for input and
// one for output. The entry is written bypassed, and the FXID comes from the seed while the ident
// comes from the code.
TEST_F(FxBlocks, PlaceholderOnZeroChannelsHasOnePinEachSide) {
    PluginRecord insert;
    insert.code = "AbcdEfgh";
    const std::string text = captured([&](FILE* f) { write_vst3_block(run.stats, f, "Foo", insert, 0x1234, 0); });
    // The ident: FNV-1a of the code with its low bit set, the code in hex, then 16 digits of
    // the sequence seeded with the hash.
    EXPECT_EQ(text,
              "      BYPASS 1 0 0\n"
              "      <VST \"VST3: Foo\" \"\" 0 \"\" 4040707789{41626364456667687FC90380878E42D2} \"\"\n"
              "        zU7Y8O5e7f4BAAAAAQAAAAAAAAABAAAAAQAAAAAAAAAAAAAAAQAAAAAAAAA=\n"
              "        AAAAAA==\n"
              "      >\n"
              "      PRESETNAME \"** Pro Tools only - no VST exists - replace me here\"\n"
              "      FLOATPOS 0 0 0 0\n"
              "      FXID {A80AA3AD-A2E7-976B-987F-CE7FAC317E51}\n"
              "      WAK 0 0\n");
    // Counted by the FILE writer, which is given the stats. vst3_placeholder_text below takes no
    // stats.
    EXPECT_EQ(run.stats.placeholder_count, 1);
    expect_project_passes(text, "");

    // The same code gives the same ident; the channel count sets the pins.
    PluginRecord again = insert;
    // The offset, the seed and the channel count all differ from the first call, so an unchanged
    // ident must come from the code alone.
    again.block_offset = 999;
    const std::string six = vst3_placeholder_text("Foo", again, 0x99, 6);
    EXPECT_NE(six.find("4040707789{41626364456667687FC90380878E42D2}"), std::string::npos);
    // A placeholder begins with its BYPASS line, which header_of does not expect, so that line is
    // cut off first. Byte 8 is the input count.
    EXPECT_EQ(header_of(six.substr(six.find('\n') + 1)).substr(8, 4), le(6));
}

// A JS block has 64 slider places. The caller passes the values as ready text together with their
// number, here 2, and the writer adds 62 dashes. The FXID for seed 7 is spelled out, so a change
// in guid_from_seed shows up here too.
TEST_F(FxBlocks, JsBlockWithTwoValues) {
    const std::string text = write_js_block(place, "utility/volume", "1.500000 150", 2, false, 7, "Trim", "");
    std::string sliders = "1.500000 150";
    for (int i = 0; i < 62; ++i) sliders += " -";
    EXPECT_EQ(text, "        BYPASS 0 0 0\n"
                    "        <JS utility/volume \"Trim\"\n"
                    "          " + sliders + "\n"
                    "        >\n"
                    "        FLOATPOS 0 0 0 0\n"
                    "        FXID {F1BBCD90-11B0-2DF0-C714-1230592166D0}\n"
                    "        WAK 0 0\n");
    expect_project_passes("", text);
}

// With no values the first dash must not have a space before it, or the line would begin one
// column too far in. The preset line appears because a preset name is given; the test above gives
// none.
TEST_F(FxBlocks, JsBlockWithNoValuesWritesSixtyFourDashes) {
    place.indent = "      ";
    const std::string text = write_js_block(place, "IX/StereoPhaseInvert", "", 0, true, 8, "Polarity", "My preset");
    std::string sliders = "-";
    for (int i = 1; i < 64; ++i) sliders += " -";
    EXPECT_EQ(text, "      BYPASS 1 0 0\n"
                    "      <JS IX/StereoPhaseInvert \"Polarity\"\n"
                    "        " + sliders + "\n"
                    "      >\n"
                    "      PRESETNAME \"My preset\"\n"
                    "      FLOATPOS 0 0 0 0\n"
                    "      FXID " + guid_from_seed(8) + "\n"
                    "      WAK 0 0\n");
    expect_project_passes(text, "");
}

TEST_F(FxBlocks, JsVolumeBlockScalesTheGain) {
    // The slider counts 6 for each doubling of the gain, where the exact figure is 6.0206 dB. So
    // 6.0206 dB becomes 6.000000 and -3.0103 dB becomes -3.000000.
    const std::string text = write_js_volume_block(place, 6.020599913279624, false, 9, "Trim", "");
    EXPECT_NE(text.find("\n          6.000000 150 - -"), std::string::npos) << text;
    EXPECT_NE(write_js_volume_block(place, -3.010299956639812, false, 9, "Trim", "").find(" -3.000000 150 -"),
              std::string::npos);
    // A gain that is no number never writes "nan" or "inf".
    const std::string odd = write_js_volume_block(place, -HUGE_VAL, false, 10, "Trim", "") +
                            write_js_volume_block(place, std::nan(""), false, 11, "Trim", "");
    EXPECT_EQ(odd.find("nan"), std::string::npos);
    EXPECT_EQ(odd.find("inf"), std::string::npos);
    expect_project_passes("", odd);
}

TEST_F(FxBlocks, FixedIdentityVstBlock) {
    // write_vst_block takes the header ready made, so the caller must put the state's size into
    // it: 3 for "xyz". This overload takes plain pin counts instead of channel lists.
    const std::string header = fx_state_header(1919247729, 2, 2, 3, 0);
    const std::string text = write_vst_block(place, "VST: ReaEQ (Cockos)", "reaeq.dll", "1919247729",
                                             header, "xyz", false, 12, "EQ3 7-Band", "");
    // The file name stands without quotes here, unlike in a catalogued build's opening line, and
    // the program record is a different fixed text.
    EXPECT_EQ(text, "        BYPASS 0 0 0\n"
                    "        <VST \"VST: ReaEQ (Cockos)\" reaeq.dll 0 \"EQ3 7-Band\" 1919247729 \"\"\n"
                    "          " + base64_encode(header) + "\n"
                    "          eHl6\n"
                    "          AAAQAAAA\n"
                    "        >\n"
                    "        FLOATPOS 0 0 0 0\n"
                    "        FXID " + guid_from_seed(12) + "\n"
                    "        WAK 0 0\n");
    expect_project_passes("", text);
}

TEST_F(FxBlocks, NamesFromTheSessionCannotBreakTheProject) {
    // A quote would end the string early and a line break would start a new line in the project.
    // Quotes become underscores, and CR, LF and tab each become one space, hence two spaces after
    // _hi_ and one after "next".
    const std::string name = "Say \"hi\"\r\nnext\tline";
    PluginRecord insert;
    insert.code = "AbcdEfgh";
    const std::string placeholder = vst3_placeholder_text(name, insert, 20, 2);
    EXPECT_NE(placeholder.find("\"VST3: Say _hi_  next line\""), std::string::npos);
    const std::string js = write_js_block(place, "utility/volume", "0 150", 2, false, 21, name, name);
    EXPECT_NE(js.find("<JS utility/volume \"Say _hi_  next line\"\n"), std::string::npos);
    EXPECT_NE(js.find("PRESETNAME \"Say _hi_  next line\"\n"), std::string::npos);
    const std::string vst = write_vst_block(place, "VST: ReaComp (Cockos)", "reacomp.dll", "1919247213",
                                            fx_state_header(1919247213, 2, 2, 0, 0), "", true,
                                            22, name, name);
    // The quotes are in the catalogue row this time, in both the plug-in name and the file name.
    // Only the project check below covers them.
    const CatalogRecord row = row_of("Abcdefgh", "VST: \"Odd\" (X)", "A\".dll", "5", 2, 2);
    const std::string build = around_build(vst2_or_clap_block_text(row, "s", name, 2, 0), 23);
    // Changed only after js and vst are built, because those two go into the take at eight spaces
    // and chain_vst goes into the track's chain at six.
    place.indent = "      ";
    const std::string chain_vst = write_vst_block(place, "VST: ReaGate (Cockos)", "reagate.dll",
                                                  "1919248244", fx_state_header(1, 2, 2, 0, 0),
                                                  "", false, 24, name, "");
    expect_project_passes(placeholder + build + chain_vst, js + vst);
}

TEST_F(FxBlocks, JuceLayoutAndTrailer) {
    const std::string s = juce_private_header("AB", 2);
    // The literal is split before "Bypass" because a hex escape takes in every hex digit after it,
    // and B is one. The length 29 is given because the text contains zero bytes, which would
    // otherwise end it early.
    const std::string trailer = std::string("JUCEPrivateData\0\x01\x01" "Bypass\0\x01\x01\x03\x00", 29) +
                                le(29) + le(0) + "JUCEPrivateData";
    ASSERT_EQ(trailer.size(), 52u);
    // The first word counts the data and the trailer: 2 + 52 = 54. The two zero words at the end
    // are not counted.
    EXPECT_EQ(s, le(54) + le(1) + "AB" + trailer + le(0) + le(0));
}

TEST_F(FxBlocks, Vst2BankContainer) {
    const std::string data = "chunk";
    const std::string s = build_fxp("Abcd", 0x010203, "VC2!", data.data(), 5);
    // Each size counts what follows it up to the end of the JUCE marker, with 5 bytes of data on
    // top: 215 from "VstW", 191 from "FBCh" and 39 from "VC2!". The last is 4 + 4 + 16 + 15. The
    // outer words are little-endian and the bank's own fields big-endian.
    const std::string expected = le(5 + 215) + le(1) + "VstW" + be(8) + be(1) + be(0) + "CcnK" +
                                 be(5 + 191) + "FBCh" + be(2) + "Abcd" + be(0x010203) + be(0) +
                                 std::string(128, '\0') + be(5 + 39) + "VC2!" + le(4) + data +
                                 std::string(16, '\0') + "JUCEPrivateData" + std::string(8, '\0');
    EXPECT_EQ(s, expected);
    // The first word counts the bytes from "VstW" to the end of the JUCE marker.
    EXPECT_EQ(s.size() - 8 - 8, 5u + 215);
}

TEST_F(FxBlocks, CompatibilityIdOfAVst2Plugin) {
    const unsigned char id[4] = {'F', 'Q', '3', 'p'};
    // "VST", the id, then "pro-q 3" and two zero bytes.
    EXPECT_EQ(hex_upper(id, 4, "Pro-Q 3"), "56535446513370" "70726F2D71203300" "00");
    EXPECT_EQ(hex_upper(id, 4, "A Very Long Plugin Name").size(), 32u);
    // The first 14 digits are "VST" and the id. The rest is "a very lo", the nine characters of
    // the name that fit.
    EXPECT_EQ(hex_upper(id, 4, "A Very Long Plugin Name").substr(14), "612076657279206C6F");
}

TEST_F(FxBlocks, ByteWords) {
    std::string s = "........";
    // Overwrites four bytes in place. The dots on both sides show that nothing else changes and
    // the string does not grow.
    put_u32le_at(s, 2, 0x04030201u);
    EXPECT_EQ(s, std::string("..\x01\x02\x03\x04..", 8));
    std::string b;
    append_u32be(b, 0x01020304u);
    EXPECT_EQ(b, "\x01\x02\x03\x04");
}

}  // namespace
