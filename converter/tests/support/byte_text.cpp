/*
 * Packs numbers into strings by shifting, so the result does not depend on the machine's byte
 * order.
 */
#include "support/byte_text.h"

#include <cstring>

namespace testsupport {

std::string le32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

std::string be32(uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

std::string be64(uint64_t v) { return be32(uint32_t(v >> 32)) + be32(uint32_t(v)); }

std::string be_double(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    return be64(bits);
}

std::string hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a plain char may be negative from 0x80 up and would index before kDigits.
    for (unsigned char b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

}  // namespace testsupport
