#include "util/ids.h"

namespace {

// The two upper-case hex digits of every byte value, in byte order.
struct HexPairs {
    char text[512];
    constexpr HexPairs() : text() {
        constexpr char kHex[] = "0123456789ABCDEF";
        for (int v = 0; v < 256; ++v) {
            text[2 * v] = kHex[v >> 4];
            text[2 * v + 1] = kHex[v & 0xF];
        }
    }
};
constexpr HexPairs kHexPairs;

// Writes the `digits` (an even number) upper-case hex digits of `value` at `at`, the most
// significant first, two digits a byte.
char* put_hex(char* at, uint32_t value, int digits) {
    for (int k = digits - 2; k >= 0; k -= 2) {
        const char* pair = kHexPairs.text + 2 * (value & 0xFF);
        at[k] = pair[0];
        at[k + 1] = pair[1];
        value >>= 8;
    }
    return at + digits;
}

}  // namespace

char* put_guid(char* at, uint32_t seed) {
    const uint32_t h = seed * 0x9E3779B1u + 0x9E3779B9u;
    const uint32_t a = h * 0x218A205Bu;
    const uint32_t b = h * 0x85EBCA77u;
    const uint32_t c = h * 0x9C6B79B5u;
    // "{%08X-%04X-%04X-%04X-%04X%08X}" of h, b's halves, a's halves and c, made by hand: a
    // project names every track, send and item by one, and printf's cost is most of it.
    *at++ = '{';
    at = put_hex(at, h, 8);
    *at++ = '-';
    at = put_hex(at, b >> 16, 4);
    *at++ = '-';
    at = put_hex(at, b & 0xFFFF, 4);
    *at++ = '-';
    at = put_hex(at, a >> 16, 4);
    *at++ = '-';
    at = put_hex(at, a & 0xFFFF, 4);
    at = put_hex(at, c, 8);
    *at++ = '}';
    return at;
}

std::string guid_from_seed(uint32_t seed) {
    char text[kGuidLength];
    return std::string(text, static_cast<size_t>(put_guid(text, seed) - text));
}
