// The converter's own zlib codec, checked against fixed byte vectors, hand-made streams for
// every refusal, and the system zlib as an outside decoder and encoder.
#include "plugins/zlib_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

std::string compress(const std::string& in) {
    std::string z;
    zlib_compress(z, in.data(), in.size());
    return z;
}

// Copies the output out whether or not inflating succeeded, so a caller can also look at what was
// produced before a refusal; the output limit test measures it that way.
bool inflate_ours(const std::string& z, std::string& out,
                  uint64_t limit = kInflateOutputLimit) {
    InflateState s;
    // The state is handed a pointer into `z`, not a copy made here, so `z` has to outlive the
    // call.
    s.input = reinterpret_cast<const unsigned char*>(z.data());
    s.count = z.size();
    s.output_limit = limit;
    bool ok = zlib_inflate(s);
    out = s.output;
    return ok;
}

// Inflates with the system zlib through a 64 KiB buffer, taking whatever each call produced. It is
// stricter than the converter's inflater: zlib checks the Adler-32 trailer, and the result is true
// only if the stream ended and no input byte was left over.
bool inflate_oracle(const std::string& z, std::string& out) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.data()));
    zs.avail_in = static_cast<uInt>(z.size());
    out.clear();
    int rc = Z_OK;
    char buf[65536];
    // Z_OK means there was progress but no end yet. Input that stops early ends the loop as well,
    // since a call that can make no progress returns Z_BUF_ERROR.
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(buf, sizeof buf - zs.avail_out);
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;
    }
    inflateEnd(&zs);
    return rc == Z_STREAM_END && zs.avail_in == 0;
}

std::string deflate_oracle(const std::string& in, int level, int strategy) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, level, Z_DEFLATED, 15, 8, strategy), Z_OK);
    // deflateBound needs the stream already set up, as its answer depends on the level and window
    // chosen. A buffer of that size lets the single Z_FINISH call below write the whole stream; it
    // is cut to the real length afterwards.
    std::string out(deflateBound(&zs, in.size()), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::string hex(const std::string& bytes) {
    std::string s;
    char buf[4];
    // The bytes are taken as unsigned char because a negative char would be widened to int and
    // print as eight digits, not two. The buffer holds two digits, a space and the terminating
    // zero.
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        s += buf;
    }
    if (!s.empty()) s.pop_back();
    return s;
}

// Sample inputs: random bytes, long runs, text with repeats, matches far back in the window.
std::vector<std::pair<std::string, std::string>> samples() {
    // The fixed seed gives the same samples on every run. All random samples draw from this one
    // generator, so adding or moving one changes the bytes of those after it.
    std::mt19937 rng(20);
    auto random_bytes = [&](size_t n, int alphabet) {
        std::string s(n, '\0');
        for (auto& c : s) c = static_cast<char>(rng() % alphabet);
        return s;
    };
    std::vector<std::pair<std::string, std::string>> out;
    out.push_back({"one byte", "x"});
    out.push_back({"two bytes", "xy"});
    out.push_back({"three same", "zzz"});
    out.push_back({"random 200 KiB", random_bytes(200000, 256)});
    out.push_back({"four letters 100 KiB", random_bytes(100000, 4)});
    out.push_back({"zeros 1 MiB", std::string(1 << 20, '\0')});
    // Bytes from 144 up take 9-bit literals in the fixed code, and 0xF0 is also negative where
    // char is signed, so this run covers both.
    out.push_back({"high bytes run", std::string(70000, '\xF0')});
    std::string text;
    while (text.size() < 150000)
        text += "the quick brown fox " + std::to_string(text.size() % 977) + " jumps\n";
    out.push_back({"text 150 KiB", text});
    // A random block repeated at exactly the window's reach and one byte beyond.
    std::string block = random_bytes(300, 256);
    // The second copy starts 300 + (32768 - 300) = 32768 bytes after the first, the largest
    // distance deflate can express. In the next sample it starts at 32769, where a match to the
    // first copy can't be encoded.
    out.push_back({"repeat at 32768", block + random_bytes(32768 - 300, 256) + block});
    out.push_back({"repeat at 32769", block + random_bytes(32769 - 300, 256) + block});
    // The run lengths sit around 258, the longest match. After one literal, a run of 259 fits one
    // full match, while a run of 260 leaves one more byte to encode.
    out.push_back({"runs of 257..260", std::string(257, 'a') + "b" + std::string(258, 'c') + "d" +
                                           std::string(259, 'e') + "f" + std::string(260, 'g')});
    return out;
}

// Writes bits first-lowest, and Huffman codes first-bit-first, to make streams by hand.
struct BitWriter {
    // Every stream starts with the two-byte zlib header, so callers write only deflate data after
    // it.
    std::string bytes{"\x78\x9C", 2};
    uint32_t buf = 0;
    int n = 0;
    // Puts the lowest bit of `v` first and fills each byte from its lowest bit, as deflate stores
    // plain numbers. bits(1, 1) then bits(2, 2) gives the bits 1, 0, 1, so the byte so far is 5.
    // `count` may be at most 32, the width of `v`.
    void bits(uint32_t v, int count) {
        for (int i = 0; i < count; ++i) {
            buf |= ((v >> i) & 1u) << n;
            if (++n == 8) {
                bytes.push_back(static_cast<char>(buf));
                buf = 0;
                n = 0;
            }
        }
    }
    // Huffman codes go in from their highest bit, the reverse of bits(). code(1, 7) writes six
    // zeros and then a one.
    void code(uint32_t c, int len) {
        for (int i = len - 1; i >= 0; --i) bits((c >> i) & 1u, 1);
    }
    // Pads the last byte with zero bits and adds no Adler-32 trailer. The converter's inflater
    // accepts such a stream, but inflate_oracle needs the four checksum bytes appended first.
    std::string done() {
        if (n) bits(0, 8 - n);
        return bytes;
    }
};

// Canonical codes (RFC 1951 3.2.2) of a list of code lengths.
std::vector<uint32_t> canonical_codes(const std::vector<int>& lengths) {
    int count[16] = {};
    for (int l : lengths) count[l]++;
    // Symbols of length 0 have no code. Counting them would push up the first code of every
    // length.
    count[0] = 0;
    uint32_t next[16] = {};
    uint32_t code = 0;
    for (int l = 1; l < 16; ++l) {
        // The first code of a length follows the last code of the length before, with a zero bit
        // added. For small_literal_code, length 1 starts at 0 and length 2 at (0 + 1) << 1 = 2, so
        // symbol 257 gets 0, 'a' gets 10 and 256 gets 11.
        code = (code + count[l - 1]) << 1;
        next[l] = code;
    }
    std::vector<uint32_t> codes(lengths.size());
    for (size_t s = 0; s < lengths.size(); ++s)
        if (lengths[s]) codes[s] = next[lengths[s]]++;
    return codes;
}

// The order in which a dynamic block sends the lengths of the code-length code. `cl` is kept in
// symbol order, so it is indexed through this table when written.
const int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// A dynamic block: the header, the code-length code (cl, 19 lengths in symbol order, written
// in full), then each (symbol, extra value, extra bits) of the length sequence.
struct DynamicBlock {
    // The smallest counts the format allows. The header stores them less 257 and less 1, so 258
    // literal lengths are written as 1.
    int hlit = 257, hdist = 1;
    std::vector<int> cl = std::vector<int>(19, 0);
    std::vector<std::array<int, 3>> sequence;
    void write(BitWriter& w) const {
        w.bits(1, 1);
        w.bits(2, 2);
        w.bits(uint32_t(hlit - 257), 5);
        w.bits(uint32_t(hdist - 1), 5);
        // The field holds the count less 4; 15 says that all 19 lengths follow, so no trailing
        // zeros need trimming.
        w.bits(19 - 4, 4);
        for (int i = 0; i < 19; ++i) w.bits(uint32_t(cl[kOrder[i]]), 3);
        // Nothing here checks that the lengths form a usable code or that the sequence matches
        // `hlit` and `hdist`. The refusal tests depend on that to write faulty tables.
        auto codes = canonical_codes(cl);
        for (auto& [sym, extra, nbits] : sequence) {
            w.code(codes[sym], cl[sym]);
            if (nbits) w.bits(uint32_t(extra), nbits);
        }
    }
};

// Code-length code with lengths 0..15 as 4-bit codes and 16, 17, 18 unused; `lengths` are
// then written one symbol each.
DynamicBlock plain_lengths(const std::vector<int>& lit, const std::vector<int>& dist) {
    DynamicBlock b;
    b.hlit = int(lit.size());
    b.hdist = int(dist.size());
    // Sixteen codes of 4 bits fill the code space exactly, so this code is complete, and the code
    // for length l is simply l.
    for (int s = 0; s < 16; ++s) b.cl[s] = 4;
    // Literal and distance lengths form one unbroken sequence; a decoder finds the border only
    // from the two counts in the header.
    for (int l : lit) b.sequence.push_back({l, 0, 0});
    for (int l : dist) b.sequence.push_back({l, 0, 0});
    return b;
}

// Literal 'a' (2 bits), end of block (2 bits) and length symbol 257 (1 bit, length 3).
std::vector<int> small_literal_code() {
    // The vector reaches just to symbol 257. The lengths use 1/4 + 1/4 + 1/2 of the code space, a
    // complete code, so a stream built on it can be refused only for something else.
    std::vector<int> lit(258, 0);
    lit['a'] = 2;
    lit[256] = 2;
    lit[257] = 1;
    return lit;
}

// Writes "a", one length-3 match at distance 1 with distance symbol 0, and the end of block.
std::string small_dynamic_stream(const std::vector<int>& dist) {
    auto lit = small_literal_code();
    BitWriter w;
    plain_lengths(lit, dist).write(w);
    auto lc = canonical_codes(lit);
    auto dc = canonical_codes(dist);
    w.code(lc['a'], 2);
    w.code(lc[257], 1);
    // Distance symbol 0 means distance 1 and has no extra bits. `dist[0]` must not be 0, or the
    // match would have no distance code. The whole stream decodes to "a" and three copies of it,
    // "aaaa".
    w.code(dc[0], dist[0]);
    w.code(lc[256], 2);
    return w.done();
}

// A fixed block: literal codes for bytes, then the given raw (code, length) pairs.
std::string fixed_stream(const std::string& literals,
                         const std::vector<std::pair<uint32_t, int>>& codes, bool final = true) {
    // No end of block is added: the caller passes it as the pair {0, 7}. With `final` false only
    // the flag in the block header changes, and no other block follows.
    BitWriter w;
    w.bits(final ? 1 : 0, 1);
    w.bits(1, 2);
    for (unsigned char b : literals) {
        // In the fixed code, bytes 0 to 143 have 8-bit codes from 0x30 and bytes 144 to 255 have
        // 9-bit codes from 0x190. 'a' is 0x61 and becomes 0x91.
        if (b < 144) w.code(0x30u + b, 8);
        else w.code(0x190u + (b - 144u), 9);
    }
    for (auto& [c, len] : codes) w.code(c, len);
    return w.done();
}

}  // namespace

TEST(ZlibCompress, WritesTheKnownBytes) {
    // Empty input still needs a block: the final flag, type 1 and the 7-bit end code are 10 bits,
    // which give 03 00. The last four bytes are the Adler-32, which is 1 for no data.
    EXPECT_EQ(hex(compress("")), "78 9C 03 00 00 00 00 01");
    EXPECT_EQ(hex(compress("abc")), "78 9C 4B 4C 4A 06 00 02 4D 01 27");
    // One literal and a match of length 9 at distance 1 take 3 + 8 + (7 + 5) + 7 = 30 bits, hence
    // four bytes between the header and the checksum.
    EXPECT_EQ(hex(compress(std::string(10, 'a'))), "78 9C 4B 84 03 00 14 E1 03 CB");
}

TEST(ZlibCompress, LongestMatchUsesSymbol285WithoutExtraBits) {
    // A literal and one match of 258: 3 + 8 + (8 + 5) + 7 bits fit in 4 bytes; symbol 284 with
    // five extra bits would need a fifth.
    std::string z = compress(std::string(259, 'a'));
    // Two bytes of header, four of deflate data and four of checksum.
    EXPECT_EQ(z.size(), 2u + 4u + 4u) << hex(z);
    std::string back;
    ASSERT_TRUE(inflate_oracle(z, back));
    EXPECT_EQ(back, std::string(259, 'a'));
}

TEST(ZlibCompress, EveryLengthAndDistanceDecodesWithTheSystemZlib) {
    // Distinct literals through the fixed code, then one pair from deflate_emit_length: both
    // inflaters must give exactly the bytes the pair stands for.
    std::mt19937 rng(7);
    // Mostly the edges of distance symbols, where a wrong base or count of extra bits shows: 24 is
    // the last distance of one symbol and 25 the first of the next. 32768 is the largest distance
    // there is.
    const int distances[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 24, 25, 1024, 1025, 4096, 24577, 32768};
    for (int distance : distances) {
        // The prefix is exactly `distance` bytes long, so the match reaches back to the very first
        // byte of the output.
        std::string prefix(distance, '\0');
        for (auto& c : prefix) c = static_cast<char>(rng());
        BitWriter literals;
        literals.bits(1, 1);
        literals.bits(1, 2);
        for (unsigned char b : prefix) {
            if (b < 144) literals.code(0x30u + b, 8);
            else literals.code(0x190u + (b - 144u), 9);
        }
        // Distance 1 tries all 256 lengths. The other distances step by 17 from 3 and still land
        // on both ends, since 3 + 15 * 17 = 258.
        for (int length = 3; length <= 258; length += (distance == 1 ? 1 : 17)) {
            DeflateState d;
            // The encoder goes on in the middle of a byte, so the unfinished bits have to move
            // over along with the full bytes, and back into a BitWriter afterwards. `literals`
            // itself stays unchanged for the next length.
            d.output = literals.bytes;
            d.bit_buffer = literals.buf;
            d.bit_count = literals.n;
            deflate_emit_length(d, length, distance);
            std::string expect = prefix;
            // Copied one byte at a time because the match may overlap its own output: at distance
            // 1 each new byte repeats the one just added.
            for (int i = 0; i < length; ++i) expect.push_back(expect[expect.size() - distance]);
            BitWriter w;
            w.bytes = d.output;
            w.buf = d.bit_buffer;
            w.n = d.bit_count;
            // The end-of-block symbol is seven zero bits in the fixed code.
            w.bits(0, 7);
            std::string z = w.done();
            uint32_t adler = uint32_t(adler32(1, reinterpret_cast<const Bytef*>(expect.data()),
                                              uInt(expect.size())));
            // The checksum is stored highest byte first. It covers the expected bytes, so the
            // system zlib also refuses a pair that decodes to something else.
            for (int shift = 24; shift >= 0; shift -= 8) z.push_back(char(adler >> shift));
            std::string back;
            ASSERT_TRUE(inflate_oracle(z, back)) << "length " << length << " distance " << distance;
            EXPECT_TRUE(back == expect) << "length " << length << " distance " << distance;
            ASSERT_TRUE(inflate_ours(z, back));
            EXPECT_TRUE(back == expect) << "length " << length << " distance " << distance;
        }
    }
}

TEST(ZlibCompress, RoundTripsThroughBothInflaters) {
    for (auto& [name, data] : samples()) {
        // Our inflater alone could agree with a mistake made the same way in our compressor; the
        // system zlib decodes the same stream independently.
        std::string z = compress(data), ours, theirs;
        ASSERT_TRUE(inflate_oracle(z, theirs)) << name;
        EXPECT_TRUE(theirs == data) << name;
        ASSERT_TRUE(inflate_ours(z, ours)) << name;
        EXPECT_TRUE(ours == data) << name;
    }
}

TEST(ZlibInflate, ReadsWhatTheSystemZlibWrites) {
    // Level 0 writes stored blocks, Z_FIXED fixed blocks, the rest dynamic blocks.
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY, Z_RLE, Z_FILTERED};
    for (auto& [name, data] : samples()) {
        for (int level = 0; level <= 9; ++level) {
            for (int strategy : strategies) {
                // Level 0 stores the data whatever the strategy, so one pass is enough. That makes
                // 1 + 9 * 5 = 46 streams for each sample.
                if (level == 0 && strategy != Z_DEFAULT_STRATEGY) continue;
                std::string z = deflate_oracle(data, level, strategy), back;
                ASSERT_TRUE(inflate_ours(z, back))
                    << name << " level " << level << " strategy " << strategy;
                EXPECT_TRUE(back == data)
                    << name << " level " << level << " strategy " << strategy;
            }
        }
    }
}

TEST(ZlibInflate, IgnoresTheTrailer) {
    std::string z = compress("hello hello hello"), back;
    // The last four bytes are the Adler-32. The cases drop it, replace it with wrong values, and
    // add bytes after it; the inflater is expected to be done at the end of the final block in
    // each.
    std::string cases[] = {z.substr(0, z.size() - 4), z.substr(0, z.size() - 4) + "\1\2\3\4",
                           z + "extra bytes"};
    for (auto& c : cases) {
        ASSERT_TRUE(inflate_ours(c, back)) << hex(c);
        EXPECT_EQ(back, "hello hello hello");
    }
}

TEST(ZlibInflate, BackReferenceToTheFirstByte) {
    // Fixed code of length symbol 257 is 7 bits 0000001; distance symbol 1 (distance 2) is 00001
    // and symbol 2 (distance 3) 00010.
    std::string back;
    // Length 3 at distance 2 after "ab" copies a, b and then the 'a' it has just written. Distance
    // 3 below would start one byte before the output and must be refused.
    ASSERT_TRUE(inflate_ours(fixed_stream("ab", {{1, 7}, {1, 5}, {0, 7}}), back));
    EXPECT_EQ(back, "ababa");
    EXPECT_FALSE(inflate_ours(fixed_stream("ab", {{1, 7}, {2, 5}, {0, 7}}), back));
}

TEST(ZlibInflate, DistanceCodeWithOneSymbol) {
    std::string back;
    // A single code leaves part of the code space free at any length, even 1. Distance codes are
    // allowed this exception, so each length must decode.
    for (int len : {1, 2, 5, 15}) {
        std::vector<int> dist = {len};
        ASSERT_TRUE(inflate_ours(small_dynamic_stream(dist), back)) << len;
        EXPECT_EQ(back, "aaaa");
    }
    // Two used symbols that leave codes free are refused.
    EXPECT_FALSE(inflate_ours(small_dynamic_stream({2, 2}), back));
    // Two symbols of length 1 make a complete code.
    ASSERT_TRUE(inflate_ours(small_dynamic_stream({1, 1}), back));
    EXPECT_EQ(back, "aaaa");
}

TEST(ZlibInflate, RefusesEveryFault) {
    auto lit = small_literal_code();
    std::vector<int> one_dist = {1};
    auto dynamic = [](const DynamicBlock& b) {
        BitWriter w;
        b.write(w);
        // With input to spare after the tables, a refusal comes from the tables and not from
        // running out of bytes.
        w.bits(0, 32);  // plenty of zero bits after the tables
        return w.done();
    };
    // Takes the raw header fields, not the counts: 30 stands for 287 literal codes and, in the
    // other field, for 31 distance codes, each one above the limit.
    auto header_only = [](int hlit_bits, int hdist_bits) {
        BitWriter w;
        w.bits(1, 1);
        w.bits(2, 2);
        w.bits(uint32_t(hlit_bits), 5);
        w.bits(uint32_t(hdist_bits), 5);
        w.bits(0, 4);
        w.bits(0, 32);
        return w.done();
    };
    // Swaps in another code-length code and clears the sequence, which could not be written
    // sensibly with a faulty code.
    auto cl_code = [&](std::vector<int> cl) {
        DynamicBlock b = plain_lengths(lit, one_dist);
        b.cl = cl;
        b.sequence.clear();
        return dynamic(b);
    };
    std::vector<int> incomplete_cl(19, 0), oversubscribed_cl(19, 0), empty_cl(19, 0);
    // One code of 1 bit fills half the space. The exception for a single distance code does not
    // extend to the code-length code.
    incomplete_cl[1] = 1;
    oversubscribed_cl[0] = oversubscribed_cl[1] = oversubscribed_cl[2] = 1;

    // The code-length code of plain_lengths plus symbol 16 (repeat) and 17 (zeros) at 5 bits.
    DynamicBlock repeat_first = plain_lengths(lit, one_dist);
    // Dropping symbol 15 frees 1/16 of the space, and two 5-bit codes take 2/32, so the code stays
    // complete and only the sequence is at fault. Length 15 is not used by these tables.
    repeat_first.cl[15] = 0;
    repeat_first.cl[16] = 5;
    repeat_first.cl[17] = 5;
    // Copied before the insertion below, so that each block carries just its own fault.
    DynamicBlock repeat_past = repeat_first;
    repeat_first.sequence.insert(repeat_first.sequence.begin(), {16, 0, 2});
    repeat_past.sequence.pop_back();                 // the distance length
    repeat_past.sequence.push_back({17, 2, 3});      // 5 zeros where 1 length is left

    std::vector<int> no_end = lit;
    no_end[256] = 0;
    std::vector<int> oversubscribed_lit = lit;
    // The lengths now ask for 1/4 + 1/4 + 1/2 + 1/2, one and a half times the code space.
    oversubscribed_lit['b'] = 1;
    std::vector<int> two_free_lit(258, 0);
    two_free_lit['a'] = 2;
    two_free_lit[256] = 2;

    struct Case {
        const char* fault;
        std::string stream;
    };
    std::string valid = compress(std::string(1000, 'q') + "tail");
    Case cases[] = {
        {"fewer than 2 bytes", std::string("\x78", 1)},
        {"method other than 8", std::string("\x79\x18\x03\x00", 4)},  // 0x7918 = 31 * 1000
        {"header not a multiple of 31", std::string("\x78\x9D\x03\x00", 4)},
        {"block type 3", std::string("\x78\x9C\x07\x00", 4)},
        {"stored LEN and NLEN disagree", std::string("\x78\x01\x01\x02\x00\xFE\xFE" "ab", 9)},
        {"stored block past the input", std::string("\x78\x01\x01\x03\x00\xFC\xFF" "ab", 9)},
        {"stored header past the input", std::string("\x78\x01\x01\x03\x00\xFC", 6)},
        {"HLIT above 286", header_only(30, 0)},
        {"HDIST above 30", header_only(0, 30)},
        {"incomplete code-length code", cl_code(incomplete_cl)},
        {"over-subscribed code-length code", cl_code(oversubscribed_cl)},
        {"empty code-length code", cl_code(empty_cl)},
        {"repeat with no previous length", dynamic(repeat_first)},
        {"repeat past the lengths", dynamic(repeat_past)},
        {"no end-of-block code", dynamic(plain_lengths(no_end, one_dist))},
        {"over-subscribed literal code", dynamic(plain_lengths(oversubscribed_lit, one_dist))},
        {"incomplete literal code of two symbols", dynamic(plain_lengths(two_free_lit, one_dist))},
        {"over-subscribed distance code", dynamic(plain_lengths(lit, {1, 1, 1}))},
        {"length symbol 286", fixed_stream("a", {{0xC6, 8}, {0, 5}})},
        {"length symbol 287", fixed_stream("a", {{0xC7, 8}, {0, 5}})},
        {"distance symbol 30", fixed_stream("a", {{1, 7}, {30, 5}})},
        {"distance before the first byte", fixed_stream("a", {{1, 7}, {1, 5}, {0, 7}})},
        {"no final block", fixed_stream("a", {{0, 7}}, false)},
    };
    for (auto& c : cases) {
        std::string back;
        EXPECT_FALSE(inflate_ours(c.stream, back)) << c.fault << ": " << hex(c.stream);
    }
    // Input that ends inside the header, a block header, a table or the block data.
    std::string dyn = deflate_oracle(std::string(5000, 'x') + "abcdefgh" + std::string(300, 'y'),
                                     9, Z_DEFAULT_STRATEGY);
    for (const std::string& z : {valid, dyn}) {
        // Stops before the cut that would remove only the checksum, because that stream still
        // inflates. For 20 bytes the cuts run from 0 to 15, each losing at least one byte of
        // deflate data.
        for (size_t cut = 0; cut + 4 < z.size(); ++cut) {
            std::string back;
            EXPECT_FALSE(inflate_ours(z.substr(0, cut), back)) << "cut at " << cut;
        }
    }
}

TEST(ZlibInflate, StopsAtTheOutputLimit) {
    std::string z = deflate_oracle(std::string(1 << 20, '\0'), 9, Z_DEFAULT_STRATEGY);
    // Stored blocks carry their bytes uncompressed, so this checks the limit for plain copying as
    // well as for the matches in `z`.
    std::string stored = deflate_oracle(std::string(5000, 'x'), 0, Z_DEFAULT_STRATEGY);
    std::string back;
    EXPECT_FALSE(inflate_ours(z, back, 4096));
    EXPECT_LE(back.size(), 4096u);
    EXPECT_FALSE(inflate_ours(stored, back, 4096));
    EXPECT_LE(back.size(), 4096u);
    ASSERT_TRUE(inflate_ours(z, back, 1 << 20));  // exactly at the limit is fine
    EXPECT_EQ(back.size(), size_t(1) << 20);
}

TEST(HuffmanTable, BuildResults) {
    HuffmanTable t;
    // These lengths use 1/4 + 1/2 + 1/8 + 1/8, exactly the whole code space, so nothing is left
    // over and the result is 0.
    const int16_t complete[4] = {2, 1, 3, 3};
    const int16_t incomplete[3] = {2, 2, 0};
    const int16_t oversubscribed[3] = {1, 1, 1};
    const int16_t none[5] = {0, 0, 0, 0, 0};
    EXPECT_EQ(build_huffman_table(t, complete, 4), 0);
    EXPECT_EQ(t.count[1], 1);
    EXPECT_EQ(t.count[2], 1);
    EXPECT_EQ(t.count[3], 2);
    EXPECT_EQ(t.symbol[0], 1);  // shortest code first, then by symbol value
    EXPECT_EQ(t.symbol[1], 0);
    EXPECT_EQ(t.symbol[2], 2);
    EXPECT_EQ(t.symbol[3], 3);
    EXPECT_EQ(build_huffman_table(t, incomplete, 3), 1 << 14);  // two of four, in 15-bit codes
    EXPECT_LT(build_huffman_table(t, oversubscribed, 3), 0);
    // A table without any code also returns 0, the same as a complete one. Only `count[0]`, equal
    // to the number of symbols, tells the two apart.
    EXPECT_EQ(build_huffman_table(t, none, 5), 0);
    EXPECT_EQ(t.count[0], 5);
}

// Throughput against the system zlib on the same data, built without sanitizers:
//   zlib_stream_test --gtest_also_run_disabled_tests --gtest_filter='*Throughput*'
TEST(ZlibBenchmark, DISABLED_ThroughputAgainstSystemZlib) {
    std::mt19937 rng(3);
    std::string data;
    // Archive-like data: words, numbers and small binary records.
    while (data.size() < (16u << 20)) {
        data += "audioSourceComponent";
        for (int i = 0; i < 24; ++i) data.push_back(static_cast<char>(rng() % 7 * (i & 3)));
        data += std::to_string(rng() % 100000);
        for (int i = 0; i < 8; ++i) data.push_back(static_cast<char>(rng()));
    }
    using clock = std::chrono::steady_clock;
    auto seconds = [](clock::time_point a) {
        return std::chrono::duration<double>(clock::now() - a).count();
    };
    const int rounds = 3;
    auto t = clock::now();
    std::string ours;
    for (int i = 0; i < rounds; ++i) ours = compress(data);
    double ours_deflate = seconds(t);
    std::string theirs;
    // Level 6 comes last, so its stream is the one left in `theirs` for the inflate timing below.
    for (int level : {1, 6}) {
        t = clock::now();
        for (int i = 0; i < rounds; ++i) theirs = deflate_oracle(data, level, Z_DEFAULT_STRATEGY);
        double zlib_deflate = seconds(t);
        // The ratio is our time over zlib's, so a value below 1 means ours was faster. Speeds
        // count uncompressed bytes over all rounds.
        std::printf("deflate: ours %.1f MB/s (%zu bytes), zlib level %d %.1f MB/s (%zu bytes), "
                    "ratio %.2f\n",
                    rounds * data.size() / ours_deflate / 1e6, ours.size(), level,
                    rounds * data.size() / zlib_deflate / 1e6, theirs.size(),
                    ours_deflate / zlib_deflate);
    }
    for (const std::string* z : {&ours, &theirs}) {
        std::string back;
        t = clock::now();
        // The timings include the helpers' own work: inflate_ours copies its whole output once
        // more, and inflate_oracle passes it through a buffer and has the checksum verified.
        for (int i = 0; i < rounds; ++i) ASSERT_TRUE(inflate_ours(*z, back));
        double ours_inflate = seconds(t);
        t = clock::now();
        for (int i = 0; i < rounds; ++i) ASSERT_TRUE(inflate_oracle(*z, back));
        double zlib_inflate = seconds(t);
        std::printf("inflate of %s stream: ours %.1f MB/s, zlib %.1f MB/s, ratio %.2f\n",
                    z == &ours ? "our" : "zlib's", rounds * data.size() / ours_inflate / 1e6,
                    rounds * data.size() / zlib_inflate / 1e6, ours_inflate / zlib_inflate);
    }
}
