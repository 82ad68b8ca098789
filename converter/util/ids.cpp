#include "util/ids.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if !defined(__SSE2__)
// The eight upper-case hex digits of `value`, the most significant first, as a word whose bytes
// in memory are their text: each nibble is spread to a byte of its own, all at once, and
// turned into its digit, '0' to '9' or 'A' to 'F'.
uint64_t hex_digits(uint32_t value) {
    uint64_t v = value;
    v = (v | (v << 16)) & 0x0000FFFF0000FFFFull;
    v = (v | (v << 8)) & 0x00FF00FF00FF00FFull;
    v = (v | (v << 4)) & 0x0F0F0F0F0F0F0F0Full;  // byte k holds nibble k, the lowest first
    const uint64_t letters = ((v + 0x0606060606060606ull) >> 4) & 0x0101010101010101ull;
    v += 0x3030303030303030ull + letters * 7;
#if !(defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)
    v = __builtin_bswap64(v);
#endif
    return v;
}
#endif

}  // namespace

char* put_guid(char* at, uint32_t seed) {
    const uint32_t h = seed * 0x9E3779B1u + 0x9E3779B9u;
    const uint32_t a = h * 0x218A205Bu;
    const uint32_t b = h * 0x85EBCA77u;
    const uint32_t c = h * 0x9C6B79B5u;
    // "{%08X-%04X-%04X-%04X-%04X%08X}" of h, b's halves, a's halves and c, made by hand: a
    // project names every track, send and item by one, and printf's cost is most of it.
    char digits[32];
#if defined(__SSE2__)
    // The four words' bytes, the most significant first, split into nibbles and made digits
    // sixteen at a time.
    const __m128i bytes = _mm_set_epi32(static_cast<int>(__builtin_bswap32(c)),
                                        static_cast<int>(__builtin_bswap32(a)),
                                        static_cast<int>(__builtin_bswap32(b)),
                                        static_cast<int>(__builtin_bswap32(h)));
    const __m128i low_nibbles = _mm_set1_epi8(0x0F);
    const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), low_nibbles);
    const __m128i low = _mm_and_si128(bytes, low_nibbles);
    auto text_of = [](__m128i nibbles) {
        const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), _mm_set1_epi8(7));
        return _mm_add_epi8(nibbles, _mm_add_epi8(letters, _mm_set1_epi8('0')));
    };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(digits), text_of(_mm_unpacklo_epi8(high, low)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(digits + 16), text_of(_mm_unpackhi_epi8(high, low)));
#else
    const uint64_t hex[4] = {hex_digits(h), hex_digits(b), hex_digits(a), hex_digits(c)};
    std::memcpy(digits, hex, sizeof digits);
#endif
    at[0] = '{';
    std::memcpy(at + 1, digits, 8);        // h
    at[9] = '-';
    std::memcpy(at + 10, digits + 8, 4);   // b's upper half
    at[14] = '-';
    std::memcpy(at + 15, digits + 12, 4);  // b's lower half
    at[19] = '-';
    std::memcpy(at + 20, digits + 16, 4);  // a's upper half
    at[24] = '-';
    std::memcpy(at + 25, digits + 20, 4);  // a's lower half
    std::memcpy(at + 29, digits + 24, 8);  // c
    at[37] = '}';
    at += kGuidLength;
    return at;
}

std::string guid_from_seed(uint32_t seed) {
    char text[kGuidLength];
    return std::string(text, static_cast<size_t>(put_guid(text, seed) - text));
}
