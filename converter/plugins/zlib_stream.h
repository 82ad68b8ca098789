// Zlib-format streams (RFC 1950 framing around RFC 1951 deflate data) for the Melodyne
// container: a small inflater for stored, fixed and dynamic blocks, and a compressor that
// writes one fixed-Huffman block. Both work on whole byte strings and keep no state.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Largest output the inflater produces unless the caller sets another limit: a small hostile
// stream can announce gigabytes of repeats, so the output stops here and the stream fails.
constexpr uint64_t kInflateOutputLimit = uint64_t(256) << 20;

// One call of zlib_inflate. The caller sets input and count, leaves the rest as it is.
struct InflateState {
    const unsigned char* input = nullptr;  // the whole stream, header included
    uint64_t count = 0;                    // number of input bytes
    uint64_t position = 0;                 // next unread input byte
    uint32_t bit_buffer = 0;               // bits taken and not used, next bit lowest
    int32_t bit_count = 0;                 // valid bits in bit_buffer
    std::string output;                    // decoded so far; also the back-reference window
    uint8_t error = 0;                     // input ran out, or no code matched
    uint64_t output_limit = kInflateOutputLimit;  // the stream fails rather than grow past this
};

// A canonical Huffman code: count[0] unused symbols, count[L] codes of L bits (L = 1..15),
// and the used symbols ordered by code length, then by value.
struct HuffmanTable {
    int16_t count[16] = {};
    int16_t symbol[288] = {};
};

// Builds `table` from n code lengths (n <= 288). 0: complete code (or all lengths zero, which
// gives an empty table); > 0: incomplete, that many codes left unused; < 0: over-subscribed.
int build_huffman_table(HuffmanTable& table, const int16_t* lengths, int n);
// Decodes literal/length and distance symbols up to and including the end of the block.
bool inflate_block_codes(InflateState& state, const HuffmanTable& lengths,
                         const HuffmanTable& distances);
bool inflate_fixed_block(InflateState& state);
bool inflate_dynamic_block(InflateState& state);
// Decodes a whole zlib stream into state.output; true once the final block is decoded. The
// Adler-32 trailer is not checked and bytes after the final block are ignored. On false the
// output holds a partial result.
bool zlib_inflate(InflateState& state);

// Work area of one zlib_compress call.
struct DeflateState {
    std::vector<int32_t> head;  // 32768 entries: latest position with that hash, or -1
    std::vector<int32_t> prev;  // per position: previous position with the same hash, or -1
    std::string output;         // starts with the two header bytes
    uint32_t bit_buffer = 0;    // pending bits, next bit lowest
    int32_t bit_count = 0;      // pending bits; whole bytes go to output at once
};
// Appends the fixed-Huffman codes of a match: length 3..258, distance 1..32768.
void deflate_emit_length(DeflateState& state, int length, int distance);

// The data as one complete zlib stream: a single fixed-Huffman block found with a hash-chain
// match finder and one step of lazy matching, then the Adler-32 of the data.
void zlib_compress(std::string& out, const void* data, size_t length);
