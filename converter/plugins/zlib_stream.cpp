#include "plugins/zlib_stream.h"

#include <algorithm>
#include <cstring>

namespace {

// RFC 1951 3.2.5: base lengths and extra bits of length symbols 257..285.
const int16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const int16_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Base distances and extra bits of distance symbols 0..29.
const int32_t kDistBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                               33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                               1025, 1537, 2049, 3073, 4097, 6145,  8193,  12289, 16385, 24577};
const int16_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// RFC 1951 3.2.7: the order in which the code-length code lengths are stored.
const uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5,
                                      11, 4,  12, 3, 13, 2, 14, 1, 15};

// Takes n (0..16) bits, first input bit lowest. Input that runs out sets the error flag; the
// missing bits read as zeros and every caller then fails.
uint32_t take_bits(InflateState& s, int n) {
    while (s.bit_count < n) {
        if (s.position >= s.count) {
            s.error = 1;
            break;
        }
        s.bit_buffer |= uint32_t(s.input[s.position++]) << s.bit_count;
        s.bit_count += 8;
    }
    uint32_t value = s.bit_buffer & ((uint32_t(1) << n) - 1);
    if (s.bit_count >= n) {
        s.bit_buffer >>= n;
        s.bit_count -= n;
    } else {
        s.bit_buffer = 0;
        s.bit_count = 0;
    }
    return value;
}

// Tops the bit buffer up with whole input bytes while room is left, so that a code can be
// read from the buffer without a call per bit. Bytes taken ahead stay in the buffer; a stored
// block hands them back (inflate_stored_block).
inline void refill(InflateState& s) {
    while (s.bit_count <= 24 && s.position < s.count) {
        s.bit_buffer |= uint32_t(s.input[s.position++]) << s.bit_count;
        s.bit_count += 8;
    }
}

// One symbol of `table`, read a bit at a time, first code bit first. -1 when no code of up
// to 15 bits matches or the input ran out (error flag set either way).
int decode_symbol(InflateState& s, const HuffmanTable& table) {
    refill(s);
    const uint32_t bits = s.bit_buffer;
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= 15; ++len) {
        if (len > s.bit_count) {  // the input ends inside the code
            s.error = 1;
            s.bit_buffer = 0;
            s.bit_count = 0;
            return -1;
        }
        code |= int((bits >> (len - 1)) & 1u);
        int count = table.count[len];
        if (code - count < first) {
            s.bit_buffer >>= len;
            s.bit_count -= len;
            return table.symbol[index + (code - first)];
        }
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    s.error = 1;
    return -1;
}

bool append_output(InflateState& s, unsigned char byte) {
    if (s.output.size() >= s.output_limit) return false;
    s.output.push_back(static_cast<char>(byte));
    return true;
}

bool inflate_stored_block(InflateState& s) {
    // A stored block starts on the next byte boundary: the bits left of the current byte are
    // dropped and whole bytes already taken into the buffer go back to the input.
    s.position -= uint64_t(s.bit_count / 8);
    s.bit_buffer = 0;
    s.bit_count = 0;
    if (s.count - s.position < 4) return false;
    const unsigned char* p = s.input + s.position;
    uint32_t len = uint32_t(p[0]) | (uint32_t(p[1]) << 8);
    uint32_t nlen = uint32_t(p[2]) | (uint32_t(p[3]) << 8);
    if (len != (nlen ^ 0xFFFFu)) return false;
    s.position += 4;
    if (s.count - s.position < len) return false;
    if (s.output.size() + len > s.output_limit) return false;
    s.output.append(reinterpret_cast<const char*>(s.input + s.position), len);
    s.position += len;
    return true;
}

// The fixed Huffman code of RFC 1951 3.2.6.
void fixed_lengths(int16_t (&lit)[288], int16_t (&dist)[30]) {
    for (int i = 0; i < 288; ++i) lit[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
    for (int i = 0; i < 30; ++i) dist[i] = 5;
}

// A literal/length or distance code of a dynamic block: complete, or with exactly one used
// symbol (whatever its length); never over-subscribed.
bool usable_code(int result, const HuffmanTable& table, int n) {
    if (result < 0) return false;
    if (result > 0 && n - table.count[0] != 1) return false;
    return true;
}

}  // namespace

int build_huffman_table(HuffmanTable& table, const int16_t* lengths, int n) {
    for (int len = 0; len < 16; ++len) table.count[len] = 0;
    if (n < 0 || n > 288) return -1;
    for (int sym = 0; sym < n; ++sym) {
        if (lengths[sym] < 0 || lengths[sym] > 15) return -1;  // not a code length
        table.count[lengths[sym]]++;
    }
    if (table.count[0] == n) return 0;
    int left = 1;
    for (int len = 1; len < 16; ++len) {
        left = 2 * left - table.count[len];
        if (left < 0) return left;
    }
    int16_t offs[16];
    offs[1] = 0;
    for (int len = 1; len < 15; ++len) offs[len + 1] = int16_t(offs[len] + table.count[len]);
    for (int sym = 0; sym < n; ++sym)
        if (lengths[sym] != 0) table.symbol[offs[lengths[sym]]++] = int16_t(sym);
    return left;
}

bool inflate_block_codes(InflateState& s, const HuffmanTable& lengths,
                         const HuffmanTable& distances) {
    for (;;) {
        int sym = decode_symbol(s, lengths);
        if (sym < 0) return false;
        if (sym < 256) {
            if (!append_output(s, static_cast<unsigned char>(sym))) return false;
            continue;
        }
        if (sym == 256) return true;
        sym -= 257;
        if (sym >= 29) return false;
        uint32_t len = uint32_t(kLengthBase[sym]) + take_bits(s, kLengthExtra[sym]);
        int dsym = decode_symbol(s, distances);
        if (dsym < 0 || dsym > 29) return false;
        uint64_t dist = uint64_t(kDistBase[dsym]) + take_bits(s, kDistExtra[dsym]);
        if (s.error) return false;
        if (dist > s.output.size()) return false;
        if (s.output.size() + len > s.output_limit) return false;
        // Forward, one byte at a time, so that an overlapping copy repeats what it just wrote.
        const size_t end = s.output.size();
        s.output.resize(end + len);
        char* out = s.output.data();
        for (size_t i = end, from = end - dist; i < end + len; ++i, ++from) out[i] = out[from];
    }
}

bool inflate_fixed_block(InflateState& s) {
    int16_t lit[288], dist[30];
    fixed_lengths(lit, dist);
    HuffmanTable lit_table, dist_table;
    build_huffman_table(lit_table, lit, 288);
    build_huffman_table(dist_table, dist, 30);
    return inflate_block_codes(s, lit_table, dist_table);
}

bool inflate_dynamic_block(InflateState& s) {
    int nlen = int(take_bits(s, 5)) + 257;
    int ndist = int(take_bits(s, 5)) + 1;
    int ncode = int(take_bits(s, 4)) + 4;
    if (s.error || nlen > 286 || ndist > 30) return false;

    int16_t lengths[286 + 30] = {};
    for (int i = 0; i < ncode; ++i) lengths[kCodeLengthOrder[i]] = int16_t(take_bits(s, 3));
    if (s.error) return false;
    HuffmanTable code_table;
    if (build_huffman_table(code_table, lengths, 19) != 0) return false;

    int index = 0;
    while (index < nlen + ndist) {
        int sym = decode_symbol(s, code_table);
        if (sym < 0) return false;
        if (sym < 16) {
            lengths[index++] = int16_t(sym);
            continue;
        }
        int16_t value = 0;
        int repeat;
        if (sym == 16) {
            if (index == 0) return false;
            value = lengths[index - 1];
            repeat = 3 + int(take_bits(s, 2));
        } else if (sym == 17) {
            repeat = 3 + int(take_bits(s, 3));
        } else {
            repeat = 11 + int(take_bits(s, 7));
        }
        if (s.error || index + repeat > nlen + ndist) return false;
        while (repeat--) lengths[index++] = value;
    }
    if (lengths[256] == 0) return false;  // no end-of-block code

    HuffmanTable lit_table, dist_table;
    if (!usable_code(build_huffman_table(lit_table, lengths, nlen), lit_table, nlen)) return false;
    if (!usable_code(build_huffman_table(dist_table, lengths + nlen, ndist), dist_table, ndist))
        return false;
    return inflate_block_codes(s, lit_table, dist_table);
}

bool zlib_inflate(InflateState& s) {
    if (s.count < 2) return false;
    uint32_t cmf = s.input[0], flg = s.input[1];
    if ((cmf & 0x0F) != 8 || (cmf * 256 + flg) % 31 != 0) return false;
    s.position = 2;
    for (;;) {
        uint32_t last = take_bits(s, 1);
        uint32_t type = take_bits(s, 2);
        if (s.error) return false;
        bool ok;
        if (type == 0) ok = inflate_stored_block(s);
        else if (type == 1) ok = inflate_fixed_block(s);
        else if (type == 2) ok = inflate_dynamic_block(s);
        else return false;
        if (!ok || s.error) return false;
        if (last) return true;
    }
}

// ---- Compressor ---------------------------------------------------------------------------

namespace {

constexpr int kWindow = 32768;
constexpr int kMaxMatch = 258;
constexpr int kChainLimit = 48;
// Positions are kept as i32; past this one the compressor only writes literals.
constexpr uint64_t kLastMatchPosition = uint64_t(INT32_MAX) - 1024;

void put_bits(DeflateState& d, uint32_t value, int n) {
    d.bit_buffer |= value << d.bit_count;
    d.bit_count += n;
    while (d.bit_count >= 8) {
        d.output.push_back(static_cast<char>(d.bit_buffer & 0xFF));
        d.bit_buffer >>= 8;
        d.bit_count -= 8;
    }
}

// A Huffman code goes out first bit first, so it is reversed into the low-first buffer.
void put_code(DeflateState& d, uint32_t code, int n) {
    uint32_t reversed = 0;
    for (int i = 0; i < n; ++i) reversed |= ((code >> i) & 1u) << (n - 1 - i);
    put_bits(d, reversed, n);
}

// The fixed code of every literal, already reversed for the buffer, with its length.
struct LiteralCodes {
    uint16_t bits[256];
    uint8_t length[256];
    LiteralCodes() {
        for (int b = 0; b < 256; ++b) {
            uint32_t code = b < 144 ? 0x30u + b : 0x100u + b;
            int n = b < 144 ? 8 : 9;
            uint32_t reversed = 0;
            for (int i = 0; i < n; ++i) reversed |= ((code >> i) & 1u) << (n - 1 - i);
            bits[b] = uint16_t(reversed);
            length[b] = uint8_t(n);
        }
    }
};

void emit_literal(DeflateState& d, unsigned char b) {
    static const LiteralCodes codes;
    put_bits(d, codes.bits[b], codes.length[b]);
}

inline uint32_t hash_at(const unsigned char* data, uint64_t p) {
    return ((uint32_t(data[p]) << 10) ^ (uint32_t(data[p + 1]) << 5) ^ data[p + 2]) & 0x7FFFu;
}

inline void insert_position(DeflateState& d, const unsigned char* data, uint64_t p) {
    uint32_t h = hash_at(data, p);
    d.prev[p] = d.head[h];
    d.head[h] = int32_t(p);
}

// Number of equal leading bytes of a and b, at most `longest`; eight at a time.
inline int matching_bytes(const unsigned char* a, const unsigned char* b, int longest) {
    int len = 0;
    while (len + 8 <= longest) {
        uint64_t x, y;
        std::memcpy(&x, a + len, 8);
        std::memcpy(&y, b + len, 8);
        if (x != y) break;  // the difference lies in these eight bytes
        len += 8;
    }
    while (len < longest && a[len] == b[len]) ++len;
    return len;
}

struct Match {
    int length = 0;
    int distance = 0;
};

// Longest match at p among at most 48 candidates of the chain that starts at c; on a tie the
// nearer candidate stays.
Match search(const DeflateState& d, const unsigned char* data, int64_t p, int64_t c,
             int longest) {
    Match best;
    for (int tries = 0; tries < kChainLimit && c >= 0 && p - c <= kWindow; ++tries) {
        // A candidate can only win by matching every byte up to and including the current
        // best length: test its last four of those first, then its first byte.
        uint32_t tail_c = 0, tail_p = 0;
        if (best.length >= 3) {
            std::memcpy(&tail_c, data + c + best.length - 3, 4);
            std::memcpy(&tail_p, data + p + best.length - 3, 4);
        }
        if (tail_c == tail_p && data[c + best.length] == data[p + best.length] &&
            data[c] == data[p]) {
            int len = matching_bytes(data + c, data + p, longest);
            if (len == longest) return Match{len, int(p - c)};
            if (len > best.length) best = Match{len, int(p - c)};
        }
        c = d.prev[c];
    }
    return best;
}

}  // namespace

void deflate_emit_length(DeflateState& d, int length, int distance) {
    int k = 28;
    while (k > 0 && kLengthBase[k] > length) --k;
    if (k < 23) put_code(d, uint32_t(k + 1), 7);
    else put_code(d, uint32_t(k + 169), 8);
    if (kLengthExtra[k]) put_bits(d, uint32_t(length - kLengthBase[k]), kLengthExtra[k]);
    int dc = 29;
    while (dc > 0 && kDistBase[dc] > distance) --dc;
    put_code(d, uint32_t(dc), 5);
    if (kDistExtra[dc]) put_bits(d, uint32_t(distance - kDistBase[dc]), kDistExtra[dc]);
}

void zlib_compress(std::string& out, const void* data_ptr, size_t length) {
    const auto* data = static_cast<const unsigned char*>(data_ptr);
    const uint64_t n = length;
    DeflateState d;
    d.head.assign(kWindow, -1);
    d.prev.assign(std::max<uint64_t>(std::min<uint64_t>(n, kLastMatchPosition + 512), 1), -1);
    d.output.reserve(n / 2 + 64);
    d.output.push_back(static_cast<char>(0x78));
    d.output.push_back(static_cast<char>(0x9C));
    put_bits(d, 3, 3);  // BFINAL 1, BTYPE 01: the one fixed-Huffman block

    // Inserts the positions from..to (inclusive) that still have two bytes after them.
    auto insert_range = [&](uint64_t from, uint64_t to) {
        for (uint64_t p = from; p <= to && p + 2 < n && p < d.prev.size(); ++p)
            insert_position(d, data, p);
    };

    uint64_t i = 0;
    while (i < n) {
        if (i + 2 >= n || i >= kLastMatchPosition) {
            emit_literal(d, data[i]);
            i += 1;
            continue;
        }
        int64_t cand = d.head[hash_at(data, i)];
        if (cand < 0 || int64_t(i) - cand > kWindow) {
            insert_position(d, data, i);
            emit_literal(d, data[i]);
            i += 1;
            continue;
        }
        Match m = search(d, data, int64_t(i), cand, int(std::min<uint64_t>(n - i, kMaxMatch)));
        if (m.length < 3) {
            insert_position(d, data, i);
            emit_literal(d, data[i]);
            i += 1;
            continue;
        }
        insert_position(d, data, i);
        if (i + 3 < n) {
            int64_t cand1 = d.head[hash_at(data, i + 1)];
            if (cand1 >= 0 && int64_t(i + 1) - cand1 <= kWindow) {
                Match m1 = search(d, data, int64_t(i + 1), cand1,
                                  int(std::min<uint64_t>(n - i - 1, kMaxMatch)));
                if (m1.length >= 3 && m1.length > m.length + 1) {
                    emit_literal(d, data[i]);
                    deflate_emit_length(d, m1.length, m1.distance);
                    insert_range(i + 1, i + uint64_t(m1.length));
                    i += 1 + uint64_t(m1.length);
                    continue;
                }
            }
        }
        deflate_emit_length(d, m.length, m.distance);
        insert_range(i + 1, i + uint64_t(m.length) - 1);
        i += uint64_t(m.length);
    }

    put_bits(d, 0, 7);  // end of block
    if (d.bit_count > 0) put_bits(d, 0, 8 - d.bit_count);

    uint32_t a = 1, b = 0;
    for (uint64_t p = 0; p < n; ++p) {
        a = (a + data[p]) % 65521u;
        b = (b + a) % 65521u;
    }
    uint32_t adler = (b << 16) | a;
    for (int shift = 24; shift >= 0; shift -= 8)
        d.output.push_back(static_cast<char>((adler >> shift) & 0xFF));
    out = std::move(d.output);
}
