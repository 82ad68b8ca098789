// The text blocks that put one plug-in into a REAPER FX chain (or a take's FX), and the byte
// pieces its state is made of: the REAPER FX state header with its pin masks, big- and
// little-endian words, the VST3 state layout JUCE-built plug-ins expect with their private-data
// trailer, and the VST2 bank container that VST3 builds made from VST2 plug-ins accept.
//
// States are Base64-encoded in lines of 128 characters; a header is always one line. Every text
// the writers put between double quotes (plug-in, display, preset and file names) goes through
// quoted_inner_text, so a quote or a line end in a session's name cannot break the project.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "plugins/byte_append.h"
#include "plugins/catalog.h"
#include "model/plugin_record.h"

struct RunStats;

// Where a block of REAPER's own processors goes: the indent of its lines (eight spaces in a
// track's or a take's chain, six while a track's stand-ins are written), the key-input pair its
// side-chain pins take (0: channels 3 and 4; n: channels 3+2n and 4+2n), and the channel count
// of the track whose chain it joins (-1 outside a track's chain).
struct BlockPlace {
    std::string indent = "        ";
    int32_t key_pair = 0;
    int32_t track_channels = -1;
};

// Width of one Base64 line of a state.
constexpr size_t kStateLineWidth = 128;
// The magic word of the REAPER FX state header.
constexpr uint32_t kFxHeaderMagic = 0xFEED5EEEu;
// More pins than this in a header are not written (a damaged table could ask for billions).
constexpr int32_t kMaxHeaderPins = 1024;

// Four bytes, most significant first.
void append_u32be(std::string& bytes, uint32_t value);
// Overwrites the four bytes at `position` (which must exist), least significant first.
void put_u32le_at(std::string& bytes, size_t position, uint32_t value);

// The text as it may stand between double quotes in a project line: '"' becomes '_', tabs and
// line ends become spaces; cut to kMaxProjectName bytes (utf8_prefix).
std::string quoted_inner_text(const std::string& text);

// The Base64 text of `bytes` cut into lines of kStateLineWidth characters, each `indent`, the
// piece and "\n". Nothing for no bytes.
std::string base64_lines(const std::string& bytes, const std::string& indent);

// The number at the start of a plug-in ident text (a VST2 unique id, or the number before a
// VST3 ident's "{"); 0 for a null or empty ident.
uint32_t ident_number(const char* ident);

// The REAPER FX state header: ident number, magic, the input pins' masks (input pin p connected
// to channel in_channels[p]), the output pins' masks, the state size, 1 and the tail word.
std::string fx_state_header(uint32_t ident_number, const std::vector<int32_t>& in_channels,
                            const std::vector<int32_t>& out_channels, uint32_t state_size,
                            uint32_t tail_word);
// The same with pin p connected to channel p on both sides.
std::string fx_state_header(uint32_t ident_number, int32_t pins_in, int32_t pins_out,
                            uint32_t state_size, uint32_t tail_word);

// The JUCE VST3 state layout: [size + 52] [1], the data, the 52-byte private-data trailer
// (one property "Bypass", false), then two zero words.
std::string juce_private_header(const void* data, uint32_t size);
inline std::string juce_private_header(const std::string& data) {
    return juce_private_header(data.data(), static_cast<uint32_t>(data.size()));
}

// The VST2 bank container ("VstW", "CcnK", an opaque "FBCh" bank chunk) around one chunk of
// `size` bytes with its 4-byte magic, ended by JUCE's private-data marker.
std::string build_fxp(const char plugin_id[4], uint32_t plugin_version, const char chunk_magic[4],
                      const void* data, uint32_t size);

// The VST3 compatibility id of a VST2 plug-in: "VST", the id bytes, then the name lower-cased
// and zero-padded to 16 bytes in all, as 32 upper-case hexadecimal digits.
std::string hex_upper(const unsigned char* id_bytes, size_t count, const std::string& name);

// A scanned or catalogued VST2, VST3 or CLAP build with its converted state: the opening line,
// the header and state lines and the closing line (the caller writes the lines around them).
// `channels` is the track's channel count (a Line 6 build on a mono track leaves its second
// input unconnected); a keyed build's side-chain pins take key-input pair `key_pair` (0:
// channels 3 and 4).
void write_vst2_or_clap_block(FILE* out, const CatalogRecord& row, const std::string& state,
                              const std::string& program_name, int32_t channels, int32_t key_pair);
std::string vst2_or_clap_block_text(const CatalogRecord& row, const std::string& state,
                                    const std::string& program_name, int32_t channels,
                                    int32_t key_pair);

// A VST block with a fixed identity (REAPER's own processors), whole, from bypass line to "WAK".
// `file_field` and `ident` are written as given; `header` is one Base64 line.
std::string write_vst_block(const BlockPlace& place, const std::string& fx_name,
                            const std::string& file_field, const std::string& ident,
                            const std::string& header, const std::string& state, bool bypassed,
                            uint32_t id_seed, const std::string& custom_name,
                            const std::string& preset_name);

// A JS effect with `given` slider values (the text of those values, space-separated); the
// remaining of the 64 sliders are written as "-".
std::string write_js_block(const BlockPlace& place, const std::string& path,
                           const std::string& slider_values, uint32_t given, bool bypassed,
                           uint32_t id_seed, const std::string& display_name,
                           const std::string& preset_name);

// REAPER's JS volume effect set to a gain in dB.
std::string write_js_volume_block(const BlockPlace& place, double gain_db, bool bypassed,
                                  uint32_t id_seed, const std::string& display_name,
                                  const std::string& preset_name);

// The switched-off placeholder that stands where a plug-in that exists only as AAX sat, with an
// invented ident that is stable for the insert's code. Counts one placeholder in the run.
void write_vst3_block(RunStats& stats, FILE* out, const std::string& display_name, const PluginRecord& insert,
                      uint64_t id_seed, int32_t channels);
std::string vst3_placeholder_text(const std::string& display_name, const PluginRecord& insert,
                                  uint64_t id_seed, int32_t channels);
