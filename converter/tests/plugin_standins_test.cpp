/*
 * Checks the small building blocks for plug-in states and names: Trim values, byte appending, zlib
 * streams, the Melodyne container, table loading and cache names. The inputs are built in memory
 * with known offsets, so boundaries can be tested to the byte. Many checks concern refusal: short,
 * missing or empty input must give false, zero or an empty result. Output variables are often
 * filled beforehand to show whether a call clears them or leaves them alone.
 */
#include <gtest/gtest.h>

#include "model/run.h"

#include <cstdint>
#include <string>
#include <vector>

#include "plugins/byte_append.h"
#include "plugins/catalog.h"
#include "plugins/melodyne_archive.h"
#include "plugins/plugin_tables.h"
#include "plugins/reaper_cache.h"
#include "plugins/trim_state.h"
#include "plugins/zlib_stream.h"

namespace {

// Writes the highest byte first at a fixed offset. The string must already reach at + 3, as
// nothing is appended.
void put_be32(std::string& s, size_t at, uint32_t v) {
    s[at] = static_cast<char>(v >> 24);
    s[at + 1] = static_cast<char>(v >> 16);
    s[at + 2] = static_cast<char>(v >> 8);
    s[at + 3] = static_cast<char>(v);
}

// Only a view of the string, so the string has to outlive each use of the pointer.
const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Two Trim channel entries: gain 48 bytes and polarity 52 bytes after each tag.
std::string two_channel_trim() {
    // Each replace swaps eight characters for eight, so the length stays 200 and the offsets hold.
    // The first entry has its gain at 58 and polarity at 62, the second at 118 and 122.
    std::string s(200, '\0');
    s.replace(10, 8, "DigiTrim");
    put_be32(s, 10 + 48, 0x11111111);
    put_be32(s, 10 + 52, 0x7FFFFFFF);
    s.replace(70, 8, "DigiTrim");
    put_be32(s, 70 + 48, 0x22222222);
    put_be32(s, 70 + 52, 0);
    return s;
}

TEST(TrimState, GainsAndPolarityPerChannel) {
    const std::string s = two_channel_trim();
    // Starts with a stray value to show that the reader replaces the contents instead of adding to
    // them.
    std::vector<uint32_t> out = {99};
    read_trim_state(bytes(s), s.size(), 0, s.size(), out);
    EXPECT_EQ(out, (std::vector<uint32_t>{0x11111111, 0x22222222}));
    read_trim_state_b(bytes(s), s.size(), 0, s.size(), out);
    // Polarity is reduced to a flag: 0x7FFFFFFF gives 1 and 0 gives 0.
    EXPECT_EQ(out, (std::vector<uint32_t>{1, 0}));
    EXPECT_TRUE(is_trim_plugin(bytes(s), s.size(), 0, s.size()));
    EXPECT_FALSE(is_trim_plugin(bytes(s), s.size(), 20, s.size()));  // first tag in range: off
}

TEST(TrimState, BoundedByRangeAndLength) {
    const std::string s = two_channel_trim();
    std::vector<uint32_t> out;
    // The second entry's values lie past the range end: only its tag is inside.
    read_trim_state(bytes(s), s.size(), 0, 70 + 50, out);
    EXPECT_EQ(out, (std::vector<uint32_t>{0x11111111}));
    // A chunk end past the buffer is cut to the buffer.
    read_trim_state(bytes(s), 100, 0, 1u << 30, out);
    EXPECT_EQ(out, (std::vector<uint32_t>{0x11111111}));
    // Fewer than 56 bytes between the first tag and the end.
    EXPECT_FALSE(is_trim_plugin(bytes(s), s.size(), 0, 10 + 55));
    // The first polarity word ends at 10 + 52 + 4 = 66, so this range is just long enough and the
    // one above is one byte short.
    EXPECT_TRUE(is_trim_plugin(bytes(s), s.size(), 0, 10 + 56));
    // No tag, empty ranges, a start beyond the end.
    EXPECT_FALSE(is_trim_plugin(bytes(s), s.size(), 150, s.size()));
    // The start lies behind the end, so a length computed by plain unsigned subtraction would
    // wrap. The result is empty, and the value from the previous read is gone.
    read_trim_state(bytes(s), s.size(), 500, 100, out);
    EXPECT_TRUE(out.empty());
    read_trim_state_b(nullptr, 0, 0, 0, out);
    EXPECT_TRUE(out.empty());
}

// Both word functions write the lowest byte first. A pin mask is 64 bits in two such words, low
// word first: pin 32 gives 0 and then 1. Pin 64 has no bit, yet eight zero bytes are still
// written, which keeps the layout fixed.
TEST(ByteAppend, WordsAndPinMasks) {
    std::string b;
    append_le32(b, 0x04030201);
    append_u32le(b, 0xA0B0C0D0);
    EXPECT_EQ(b, std::string("\x01\x02\x03\x04\xD0\xC0\xB0\xA0", 8));
    struct {
        uint32_t pin;
        uint32_t low, high;
    } cases[] = {{0, 1, 0}, {31, 0x80000000u, 0}, {32, 0, 1}, {63, 0, 0x80000000u}, {64, 0, 0}};
    for (const auto& c : cases) {
        std::string m, expect;
        append_pin_mask(m, c.pin);
        append_le32(expect, c.low);
        append_le32(expect, c.high);
        EXPECT_EQ(m, expect) << c.pin;
    }
}

// Reads back a complete zlib stream with the converter's inflater and checks its Adler-32.
bool read_whole_zlib(const std::string& z, std::string& data) {
    InflateState s;
    s.input = reinterpret_cast<const unsigned char*>(z.data());
    s.count = z.size();
    // Two header bytes and four checksum bytes are the least a stream can have. The size test also
    // keeps the later size minus 4 from wrapping.
    if (z.size() < 6 || !zlib_inflate(s)) return false;
    data = s.output;
    // Adler-32 starts with a = 1 and b = 0. For the single byte 3 both become 4, so the stored
    // value is 0x00040004; for no data it is 1.
    uint32_t a = 1, b = 0;
    for (unsigned char c : data) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    size_t p = z.size() - 4;
    uint32_t stored = (uint32_t(static_cast<unsigned char>(z[p])) << 24) |
                      (uint32_t(static_cast<unsigned char>(z[p + 1])) << 16) |
                      (uint32_t(static_cast<unsigned char>(z[p + 2])) << 8) |
                      uint32_t(static_cast<unsigned char>(z[p + 3]));
    return stored == ((b << 16) | a);
}

TEST(ZlibCompress, MakesOneCompleteStream) {
    // The sizes cover empty input and both sides of 65535, the longest stored block deflate
    // allows.
    for (size_t n : {size_t(0), size_t(1), size_t(65535), size_t(65536), size_t(200000)}) {
        std::string in(n, '\0');
        for (size_t i = 0; i < n; ++i) in[i] = static_cast<char>(i * 7 + 3);
        std::string z, back;
        zlib_compress(z, in.data(), in.size());
        ASSERT_TRUE(read_whole_zlib(z, back)) << n;
        EXPECT_EQ(back, in) << n;
    }
}

TEST(MelodyneStandIn, RefusesWhatItCannotRead) {
    std::string out = "kept";
    EXPECT_FALSE(unwrap_gnbk_container("GNBKVAi", out));
    EXPECT_FALSE(unwrap_gnbk_container(std::string(30, 'x'), out));
    // The explicit length of 22 is needed because the text holds zero bytes and would otherwise
    // end after "GNBKVAi". The size field asks for 0xFFFF bytes while two follow.
    std::string head("GNBKVAi\0\6\0\0\0\1\0\0\0\xFF\xFF\0\0zz", 22);
    EXPECT_FALSE(unwrap_gnbk_container(head, out));  // payload longer than the file
    // A refused container leaves the output as it was, so a caller keeps its earlier data.
    EXPECT_EQ(out, "kept");
    MelodyneArchive archive;
    EXPECT_FALSE(parse_chunk_table(archive, "abc"));
}

TEST(PluginStandIns, TablesAndCatalogue) {
    ::Run run;
    init_plugin_catalog();
    EXPECT_TRUE(plugin_catalog_built());
    EXPECT_EQ(load_learned_plugins(run, "/nonexistent/sesquin"), 0);
    EXPECT_EQ(load_param_table(run, "/nonexistent/params.tsv"), 0);
    std::string source = "x";
    EXPECT_EQ(load_reaper_plugin_cache(run, "", ".", ".", source), 0u);
    // The source text is cleared even though nothing was loaded, so it cannot name a cache that
    // was not read.
    EXPECT_EQ(source, "");
    EXPECT_EQ(find_catalog_record(run, "Digi47e3"), nullptr);

    PluginRecord waves;
    waves.code = "WavsABCD";
    waves.state_kind = kWavesPresetTreeStateKind;
    waves.waves_subcomp = "L2ST";
    std::string key;
    plugin_key(key, waves);
    // Only a sub-component of exactly four characters extends the key in these two cases; with
    // "L2S" the key falls back to the eight-character code. The same string is passed twice, so
    // the function must overwrite it.
    EXPECT_EQ(key, "WavsABCDL2ST");
    waves.waves_subcomp = "L2S";
    plugin_key(key, waves);
    EXPECT_EQ(key, "WavsABCD");
}

// The three entries give three ident forms: a number with a braced class id, a number with an
// angle-bracketed id, and the bare CLAP id. The output strings are reused, so each call has to
// replace both.
TEST(ReaperCacheNames, IdentAndDisplay) {
    ReaperPluginEntry vst3;
    vst3.name = "Pro-Q 3 (FabFilter)";
    vst3.class_id = "72C4DB717A4D459AB97E51745D84B39D";
    vst3.unique_id = 1234;
    std::string ident, display;
    cache_entry_fx_names(vst3, ident, display);
    EXPECT_EQ(ident, "1234{72C4DB717A4D459AB97E51745D84B39D}");
    EXPECT_EQ(display, "VST3: Pro-Q 3 (FabFilter)");

    ReaperPluginEntry vst2;
    vst2.name = "Synth (Maker)";
    vst2.short_name = "Synth";
    vst2.unique_id = 0x41424344;
    vst2.instrument = true;
    cache_entry_fx_names(vst2, ident, display);
    // 1094861636 is 0x41424344 in decimal. The bracket holds 16 bytes: "VST" (565354), the id
    // (41424344), the short name in lower case (73796E7468) and four zero bytes as filling.
    EXPECT_EQ(ident, "1094861636<5653544142434473796E746800000000>");
    EXPECT_EQ(display, "VSTi: Synth (Maker)");

    ReaperPluginEntry clap;
    clap.is_clap = true;
    clap.clap_id = "com.maker.synth";
    clap.name = "Synth";
    cache_entry_fx_names(clap, ident, display);
    EXPECT_EQ(ident, "com.maker.synth");
    EXPECT_EQ(display, "CLAP: Synth");
}

}  // namespace
