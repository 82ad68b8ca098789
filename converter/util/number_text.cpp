#include "util/number_text.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace {

// Room for any double in fixed notation with up to 17 decimals (309 integer digits, sign,
// point); to_chars reports a shortfall and printf then writes the text instead.
constexpr size_t kRoom = 352;

void append_chars(std::string& out, double value, std::chars_format format, int precision,
                  const char* printf_format) {
    char buffer[kRoom];
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (r.ec == std::errc()) {
        out.append(buffer, static_cast<size_t>(r.ptr - buffer));
        return;
    }
    const int n = std::snprintf(buffer, sizeof buffer, printf_format, precision, value);
    if (n > 0 && static_cast<size_t>(n) < sizeof buffer) {
        out.append(buffer, static_cast<size_t>(n));
        return;
    }
    std::string big(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
    std::snprintf(big.data(), big.size(), printf_format, precision, value);
    big.pop_back();
    out += big;
}

// "%.*f" for a finite value below 2^52 and up to 17 decimals, in integers: the value is
// m * 2^e exactly, so value * 10^d is m * 5^d * 2^(e + d), which fits 128 bits; one shift with
// the remainder rounded half to even (as printf rounds the exact binary value) gives the digits.
// Most of a project's numbers (positions, lengths, offsets) take this path, several times
// cheaper than the general formatter. Returns false, writing nothing, for any other value.
bool append_fixed_exact(std::string& out, double value, int decimals) {
    static constexpr uint64_t kPow5[18] = {1ull,          5ull,           25ull,
                                           125ull,        625ull,         3125ull,
                                           15625ull,      78125ull,       390625ull,
                                           1953125ull,    9765625ull,     48828125ull,
                                           244140625ull,  1220703125ull,  6103515625ull,
                                           30517578125ull, 152587890625ull, 762939453125ull};
    static constexpr uint64_t kPow10[18] = {1ull,
                                            10ull,
                                            100ull,
                                            1000ull,
                                            10000ull,
                                            100000ull,
                                            1000000ull,
                                            10000000ull,
                                            100000000ull,
                                            1000000000ull,
                                            10000000000ull,
                                            100000000000ull,
                                            1000000000000ull,
                                            10000000000000ull,
                                            100000000000000ull,
                                            1000000000000000ull,
                                            10000000000000000ull,
                                            100000000000000000ull};
    if (decimals < 0 || decimals > 17) return false;
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t m = bits & ((uint64_t{1} << 52) - 1);
    if (biased == 0x7FF) return false;  // infinity, NaN
    int e;                              // |value| = m * 2^e
    if (biased == 0) {
        e = -1074;  // zero or subnormal
    } else {
        m |= uint64_t{1} << 52;
        e = biased - 1075;
    }
    if (m != 0 && e >= 0) return false;  // 2^52 and above: the general formatter
    const int shift = e + decimals;      // |value| * 10^d = m * 5^d * 2^shift
    unsigned __int128 n = static_cast<unsigned __int128>(m) * kPow5[decimals];  // below 2^93
    if (shift >= 0) {
        n <<= shift;  // shift < decimals: below 2^53 * 10^17 < 2^110
    } else if (shift <= -127) {
        n = 0;  // below 2^93 / 2^127: less than half
    } else {
        const unsigned s = static_cast<unsigned>(-shift);
        const unsigned __int128 rest = n & ((static_cast<unsigned __int128>(1) << s) - 1);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (s - 1);
        n >>= s;
        if (rest > half || (rest == half && (n & 1) != 0)) ++n;
    }
    const uint64_t scale = kPow10[decimals];
    uint64_t whole, part;
    if ((n >> 64) == 0) {
        const uint64_t n64 = static_cast<uint64_t>(n);
        whole = n64 / scale;
        part = n64 % scale;
    } else {
        whole = static_cast<uint64_t>(n / scale);
        part = static_cast<uint64_t>(n % scale);
    }
    // The decimals are exactly `decimals` digits (part < 10^decimals), written from the last
    // one back, two at a time, leading zeros included.
    static constexpr char kTwoDigits[201] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char buffer[48];
    char* p = buffer;
    if (negative) *p++ = '-';
    p = std::to_chars(p, buffer + 24, whole).ptr;
    if (decimals > 0) {
        *p++ = '.';
        char* q = p + decimals;
        p = q;
        int left = decimals;
        for (; left >= 2; left -= 2) {
            q -= 2;
            std::memcpy(q, kTwoDigits + 2 * (part % 100), 2);
            part /= 100;
        }
        if (left) *--q = static_cast<char>('0' + part % 10);
    }
    out.append(buffer, static_cast<size_t>(p - buffer));
    return true;
}

}  // namespace

void append_fixed(std::string& out, double value, int decimals) {
    if (append_fixed_exact(out, value, decimals)) return;
    append_chars(out, value, std::chars_format::fixed, decimals, "%.*f");
}

void append_general(std::string& out, double value, int digits) {
    append_chars(out, value, std::chars_format::general, digits, "%.*g");
}

void append_int(std::string& out, long long value) {
    char buffer[24];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<size_t>(r.ptr - buffer));
}

void append_general_whole(std::string& out, double value, int digits) {
    // Below 10^digits (and 10^15, where every double is still exact as a long long) "%g" writes
    // a whole number's digits; -0 keeps its sign through the formatter.
    static constexpr double kPowers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double bound = kPowers[digits < 0 ? 0 : digits > 15 ? 15 : digits];
    if (value > -bound && value < bound && value == std::trunc(value) &&
        !(value == 0.0 && std::signbit(value))) {
        append_int(out, static_cast<long long>(value));
        return;
    }
    append_general(out, value, digits);
}
