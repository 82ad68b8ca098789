/*
 * Turns a converted plug-in and its state into the lines of a REAPER project's FX chain. The byte
 * helpers at the top pack words, pin masks and containers into strings, which the block writers
 * Base64-encode and frame with the opening and closing lines. Because the FX state header carries
 * the state's byte count, a state has to be complete before its header is built. The block
 * builders return text and keep nothing between calls; the two functions that take a FILE pass
 * that text on, and the placeholder writer also raises a counter in the run's statistics.
 */
#include "plugins/fx_blocks.h"

#include <cmath>
#include <cstring>

#include "model/run.h"
#include "plugins/reaper_cache.h"
#include "util/base64.h"
#include "util/ids.h"
#include "util/project_text.h"
#include "util/text_util.h"

namespace {

const char kSixSpaces[] = "      ";

std::string text_or_empty(const char* text) { return text ? std::string(text) : std::string(); }

// Bounds the count before it drives a loop: -3 gives 0 and 5000 gives 1024, so a bad table entry
// yields a short header instead of a huge one.
int32_t clamp_pins(int32_t pins) {
    if (pins < 0) return 0;
    return pins > kMaxHeaderPins ? kMaxHeaderPins : pins;
}

// The JUCE private-data trailer: one property "Bypass" holding false.
std::string juce_trailer() {
    std::string t("JUCEPrivateData", 16);  // with its NUL
    t += '\x01';
    t += '\x01';
    t.append("Bypass", 7);
    t += '\x01';
    t += '\x01';
    t += '\x03';
    t += '\x00';
    // 29 is 16 for the marker with its NUL, 2 for the two ones, 7 for "Bypass" with its NUL and 4
    // for the bytes after it. Adding a property changes this number, and also the 52 that
    // juce_private_header counts: 29 + 8 + 15.
    append_le32(t, 29);  // 64-bit length of everything before it
    append_le32(t, 0);
    t.append("JUCEPrivateData", 15);
    return t;
}

std::string fxid_line(const std::string& indent, uint32_t seed) {
    return indent + "FXID " + guid_from_seed(seed) + "\n";
}

// The lines every plug-in entry ends with, after its closing ">".
std::string entry_tail(const std::string& indent, const std::string& preset_name,
                       uint32_t seed) {
    std::string out;
    // An empty name leaves the line out altogether instead of writing empty quotes.
    if (!preset_name.empty())
        out += indent + "PRESETNAME \"" + quoted_inner_text(preset_name) + "\"\n";
    out += indent + "FLOATPOS 0 0 0 0\n";
    out += fxid_line(indent, seed);
    out += indent + "WAK 0 0\n";
    return out;
}

// A null file or an empty text writes nothing, so callers need not test for either.
void write_text(FILE* out, const std::string& text) {
    if (out && !text.empty()) std::fwrite(text.data(), 1, text.size(), out);
}

bool is_line6_two_input(const CatalogRecord& row) {
    // strcmp must not be given a null pointer, so a row without a key is answered first.
    if (!row.key) return false;
    return std::strcmp(row.key, "Lin6Helx") == 0 || std::strcmp(row.key, "Lin66SAX") == 0;
}

}  // namespace

void append_u32be(std::string& bytes, uint32_t value) {
    for (int i = 3; i >= 0; --i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The bound is tested for each byte, so a position near the end writes only the bytes that fit and
// the string never grows.
void put_u32le_at(std::string& bytes, size_t position, uint32_t value) {
    for (size_t i = 0; i < 4 && position + i < bytes.size(); ++i)
        bytes[position + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string quoted_inner_text(const std::string& text) {
    // The cut comes first; the replacements below swap one byte for one, so the length stays
    // within the limit. They touch only ASCII bytes, which leaves multi-byte UTF-8 characters
    // whole.
    std::string out(utf8_prefix(text, kMaxProjectName));
    for (char& c : out) {
        if (c == '"') c = '_';
        else if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return out;
}

std::string base64_lines(const std::string& bytes, const std::string& indent) {
    // The bytes are encoded in one go and the text is cut afterwards, so padding can appear only
    // at the very end. 200 bytes give 268 characters, hence lines of 128, 128 and 12.
    const std::string text = base64_encode(bytes);
    std::string out;
    for (size_t at = 0; at < text.size(); at += kStateLineWidth)
        out += indent + text.substr(at, kStateLineWidth) + "\n";
    return out;
}

uint32_t ident_number(const char* ident) { return ident ? read_u32_decimal(ident) : 0; }

std::string fx_state_header(uint32_t number, const std::vector<int32_t>& in_channels,
                            const std::vector<int32_t>& out_channels, uint32_t state_size,
                            uint32_t tail_word) {
    std::string h;
    append_le32(h, number);
    append_le32(h, kFxHeaderMagic);
    append_le32(h, static_cast<uint32_t>(in_channels.size()));
    for (int32_t c : in_channels) append_pin_mask(h, static_cast<uint32_t>(c));
    append_le32(h, static_cast<uint32_t>(out_channels.size()));
    for (int32_t c : out_channels) append_pin_mask(h, static_cast<uint32_t>(c));
    append_le32(h, state_size);
    append_le32(h, 1);
    append_le32(h, tail_word);
    return h;
}

// Builds identity lists and hands them to the overload above, so both forms share one byte layout.
// A negative pin count becomes an empty list with a count of 0.
std::string fx_state_header(uint32_t number, int32_t pins_in, int32_t pins_out,
                            uint32_t state_size, uint32_t tail_word) {
    std::vector<int32_t> in, out;
    for (int32_t p = 0; p < clamp_pins(pins_in); ++p) in.push_back(p);
    for (int32_t p = 0; p < clamp_pins(pins_out); ++p) out.push_back(p);
    return fx_state_header(number, in, out, state_size, tail_word);
}

std::string juce_private_header(const void* data, uint32_t size) {
    std::string s;
    // Counts the data and the trailer, but neither this word, the 1 after it nor the two closing
    // zero words. For 100 bytes of data it holds 152, while the whole result is 168 bytes long.
    append_le32(s, size + 52);
    append_le32(s, 1);
    if (data && size) s.append(static_cast<const char*>(data), size);
    s += juce_trailer();
    append_le32(s, 0);
    append_le32(s, 0);
    return s;
}

std::string build_fxp(const char plugin_id[4], uint32_t plugin_version,
                      const char chunk_magic[4], const void* data, uint32_t size) {
    std::string s;
    // The three lengths are nested and end together after the closing "JUCEPrivateData", leaving
    // out the last 8 zero bytes. This one counts from "VstW", so it skips itself and the word
    // after it. Any field added or resized between has to be reflected in each length that spans
    // it.
    append_le32(s, size + 215);
    append_le32(s, 1);
    s.append("VstW", 4);
    append_u32be(s, 8);
    append_u32be(s, 1);
    append_u32be(s, 0);
    s.append("CcnK", 4);
    // Counts from "FBCh" on, 24 bytes later than the outer length: 215 - 24 = 191. The words of
    // this container are big-endian, unlike the two before "VstW".
    append_u32be(s, size + 191);
    s.append("FBCh", 4);
    append_u32be(s, 2);
    s.append(plugin_id, 4);
    append_u32be(s, plugin_version);
    append_u32be(s, 0);
    s.append(128, '\0');
    // Covers the chunk magic (4), the little-endian word (4), the data, 16 zero bytes and the
    // 15-byte marker: 39 besides the data.
    append_u32be(s, size + 39);
    s.append(chunk_magic, 4);
    append_le32(s, size - 1);
    if (data && size) s.append(static_cast<const char*>(data), size);
    s.append(16, '\0');
    s.append("JUCEPrivateData", 15);
    s.append(8, '\0');
    return s;
}

// The id bytes "abcd" with the name "Foo" give VSTabcdfoo and six zero bytes, written as
// 5653546162636466 6F6F000000000000 without the space. Longer names are cut at 16 bytes in all,
// and only A to Z are lower-cased, independent of the locale.
std::string hex_upper(const unsigned char* id_bytes, size_t count, const std::string& name) {
    std::string bytes = "VST";
    for (size_t i = 0; i < count && bytes.size() < 16; ++i)
        bytes += static_cast<char>(id_bytes[i]);
    for (size_t i = 0; bytes.size() < 16; ++i) {
        char c = i < name.size() ? name[i] : '\0';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        bytes += c;
    }
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // Reading the bytes as unsigned keeps the shift within 0 to 15; a negative char would index
    // outside the digit table.
    for (unsigned char b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::string vst2_or_clap_block_text(const CatalogRecord& row, const std::string& state,
                                    const std::string& program_name, int32_t channels,
                                    int32_t key_pair) {
    const std::string in(kSixSpaces);
    const std::string fx_name = quoted_inner_text(text_or_empty(row.fx_name));
    const std::string ident = text_or_empty(row.ident);
    std::string out;
    // The CLAP form has no pin header and no program line, so program_name, channels and key_pair
    // have no effect on it.
    if (starts_with(fx_name, "CLAP")) {
        out += in + "<CLAP \"" + fx_name + "\" " + ident + " \"\"\n";
        out += in + "  CFG 4 0 0 \"\"\n";
        if (!state.empty()) {
            out += in + "  <STATE\n";
            out += base64_lines(state, in + "    ");
            out += in + "  >\n";
        }
        out += in + ">\n";
        return out;
    }

    const int32_t n = clamp_pins(row.pins_in);
    const int32_t k = key_pair;
    std::vector<int32_t> inputs;
    for (int32_t p = 0; p < n; ++p) {
        // -1 stands for an input connected to no channel. Pins and channels count from 0 here:
        // with key_pair 1 and four inputs the list is 0, 1, 4, 5, which puts the side-chain on
        // channels 5 and 6. Builds with fewer than four inputs keep their straight wiring.
        if (channels == 1 && n > 1 && p == 1 && is_line6_two_input(row)) inputs.push_back(-1);
        else if (k >= 1 && n >= 4 && (p == 2 || p == 3)) inputs.push_back(p + 2 * k);
        else inputs.push_back(p);
    }
    std::vector<int32_t> outputs;
    for (int32_t p = 0; p < clamp_pins(row.pins_out); ++p) outputs.push_back(p);
    // The size is that of the raw state, before Base64 lengthens it.
    const std::string header = fx_state_header(ident_number(row.ident), inputs, outputs,
                                               static_cast<uint32_t>(state.size()),
                                               row.tail_word);

    out += in + "<VST \"" + fx_name + "\" \"" + quoted_inner_text(text_or_empty(row.file_name)) +
           "\" 0 \"\" " + ident + " \"\"\n";
    out += in + "  " + base64_encode(header) + "\n";
    out += base64_lines(state, in + "  ");
    std::string program;
    // The name is framed by a NUL on either side and followed by four zero bytes, so an empty name
    // still yields a line of six bytes.
    program += '\0';
    program += program_name;
    program += '\0';
    append_le32(program, 0);
    out += in + "  " + base64_encode(program) + "\n" + in + ">\n";
    return out;
}

void write_vst2_or_clap_block(FILE* out, const CatalogRecord& row, const std::string& state,
                              const std::string& program_name, int32_t channels, int32_t key_pair) {
    write_text(out, vst2_or_clap_block_text(row, state, program_name, channels, key_pair));
}

std::string write_vst_block(const BlockPlace& place, const std::string& fx_name,
                            const std::string& file_field, const std::string& ident,
                            const std::string& header, const std::string& state, bool bypassed,
                            uint32_t id_seed, const std::string& custom_name,
                            const std::string& preset_name) {
    const std::string& in = place.indent;
    std::string out;
    out += in + (bypassed ? "BYPASS 1 0 0\n" : "BYPASS 0 0 0\n");
    // file_field and ident go in unescaped, so a caller has to bring any quotes the file field
    // needs.
    out += in + "<VST \"" + quoted_inner_text(fx_name) + "\" " + file_field + " 0 \"" +
           quoted_inner_text(custom_name) + "\" " + ident + " \"\"\n";
    out += in + "  " + base64_encode(header) + "\n";
    out += base64_lines(state, in + "  ");
    out += in + "  AAAQAAAA\n";
    out += in + ">\n";
    out += entry_tail(in, preset_name, id_seed);
    return out;
}

std::string write_js_block(const BlockPlace& place, const std::string& path,
                           const std::string& slider_values, uint32_t given, bool bypassed,
                           uint32_t id_seed, const std::string& display_name,
                           const std::string& preset_name) {
    // The values given, then "-" for every slider not given, 64 in all, one space apart.
    std::string sliders = given > 0 ? slider_values : std::string();
    // given must equal the number of values in slider_values, or the total is not 64: two values
    // get 62 dashes. The test for empty keeps the first dash from gaining a leading space when
    // nothing is given.
    for (uint32_t i = given; i < 64; ++i) sliders += sliders.empty() ? "-" : " -";
    const std::string& in = place.indent;
    std::string out;
    out += in + (bypassed ? "BYPASS 1 0 0\n" : "BYPASS 0 0 0\n");
    out += in + "<JS " + path + " \"" + quoted_inner_text(display_name) + "\"\n";
    out += in + "  " + sliders + "\n";
    out += in + ">\n";
    out += entry_tail(in, preset_name, id_seed);
    return out;
}

std::string write_js_volume_block(const BlockPlace& place, double gain_db, bool bypassed,
                                  uint32_t id_seed, const std::string& display_name,
                                  const std::string& preset_name) {
    // A gain that is not a number, or beyond what the effect takes, must not write "nan" or
    // "inf" into the project.
    if (std::isnan(gain_db)) gain_db = 0;
    if (gain_db < -150) gain_db = -150;
    if (gain_db > 150) gain_db = 150;
    char values[64];
    // The divisor is 20*log10(2), the exact decibels of a doubling, so a doubling is written as
    // 6.000000 and the limit of 150 dB as about 149.49.
    std::snprintf(values, sizeof values, "%.6f 150", gain_db * 6.0 / 6.020599913279624);
    return write_js_block(place, "utility/volume", values, 2, bypassed, id_seed, display_name,
                          preset_name);
}

std::string vst3_placeholder_text(const std::string& display_name, const PluginRecord& insert,
                                  uint64_t id_seed, int32_t channels) {
    // An invented ident, stable for the code: FNV-1a of the code, the code's bytes in hex (at
    // most 16 digits), padded to 32 digits from a linear congruential sequence seeded with it.
    uint32_t h = 0x811C9DC5u;
    for (unsigned char c : insert.code) {
        h ^= c;
        h *= 16777619u;
    }
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : insert.code) {
        // Eight bytes of the code fill the 16 digits. Longer codes with the same beginning still
        // feed their remaining bytes into the hash, which sets the number and the padding.
        if (hex.size() >= 16) break;
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    uint32_t x = h;
    while (hex.size() < 32) {
        x = x * 1103515245u + 12345u;
        // Takes the top four bits, since the low bits of such a sequence repeat after very few
        // steps.
        hex += kDigits[x >> 28];
    }
    // Setting the lowest bit keeps the number from ever being 0. The same number goes into the
    // ident and the header, so the two agree.
    const uint32_t number = h | 1u;
    const std::string ident = std::to_string(number) + "{" + hex + "}";

    // A channel count below 1, such as the -1 for no track, becomes one pin on each side.
    const int32_t n = clamp_pins(channels < 1 ? 1 : channels);
    const std::string header = fx_state_header(number, n, n, 0, 0);
    std::string state;
    append_le32(state, 0);

    const std::string in(kSixSpaces);
    std::string out;
    out += in + "BYPASS 1 0 0\n";
    out += in + "<VST \"VST3: " + quoted_inner_text(display_name) + "\" \"\" 0 \"\" " + ident +
           " \"\"\n";
    out += in + "  " + base64_encode(header) + "\n";
    out += in + "  " + base64_encode(state) + "\n";
    out += in + ">\n";
    out += in + "PRESETNAME \"** Pro Tools only - no VST exists - replace me here\"\n";
    out += in + "FLOATPOS 0 0 0 0\n";
    out += fxid_line(in, static_cast<uint32_t>(id_seed));
    out += in + "WAK 0 0\n";
    return out;
}

void write_vst3_block(RunStats& stats, FILE* out, const std::string& display_name, const PluginRecord& insert,
                      uint64_t id_seed, int32_t channels) {
    write_text(out, vst3_placeholder_text(display_name, insert, id_seed, channels));
    // Counted even when out is null and nothing is written.
    ++stats.placeholder_count;
}
