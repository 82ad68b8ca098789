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

// The eight decimal digits of x < 10^8, leading zeros included, as a word whose bytes in memory
// are their ASCII text: x is split into two halves of four digits, each half into two of two,
// each of those into two digits, all lanes at once (the first digit in the lowest byte).
inline uint64_t eight_digits(uint32_t x) {
    uint64_t v = (x / 10000) | (static_cast<uint64_t>(x % 10000) << 32);
    const uint64_t hundreds = ((v * 10486) >> 20) & 0x0000007F0000007FULL;  // lane / 100
    v = hundreds | ((v - hundreds * 100) << 16);
    const uint64_t tens = ((v * 103) >> 10) & 0x000F000F000F000FULL;  // lane / 10
    v = tens | ((v - tens * 10) << 8);
    v |= 0x3030303030303030ULL;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

// |value| * 10^d rounded half to even (as printf rounds the exact binary value), for a finite
// value below 2^52 given by its bits and up to 17 decimals, in integers: the value is m * 2^e
// exactly, so value * 10^d is m * 5^d * 2^(e + d), which fits 128 bits. False for any other
// value.
bool exact_scaled(uint64_t bits, int decimals, unsigned __int128& n) {
    static constexpr uint64_t kPow5[18] = {1ull,          5ull,           25ull,
                                           125ull,        625ull,         3125ull,
                                           15625ull,      78125ull,       390625ull,
                                           1953125ull,    9765625ull,     48828125ull,
                                           244140625ull,  1220703125ull,  6103515625ull,
                                           30517578125ull, 152587890625ull, 762939453125ull};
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
    n = static_cast<unsigned __int128>(m) * kPow5[decimals];  // below 2^93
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
    return true;
}

// "%.*f" for a finite value below 2^52 and up to 17 decimals, from |value| * 10^d rounded to a
// whole number. Most of a project's numbers (positions, lengths, offsets) take this path,
// several times cheaper than the general formatter. Returns false, writing nothing, for any
// other value.
bool append_fixed_exact(std::string& out, double value, int decimals) {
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
    unsigned __int128 n;  // |value| * 10^d rounded half to even
    // Most values first, in doubles: the product t = |value| * 10^d (10^d is exact) is the
    // exact one rounded to nearest, and below 2^52 every k + 1/2 is a double. Rounding keeps
    // order, so t below k + 1/2 means the exact product is below it too, and t above means
    // above: only a t of exactly k + 1/2 needs the exact product. NaN fails the first test.
    static constexpr double kPow10d[18] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                           1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
    const double t = std::fabs(value) * kPow10d[decimals];
    const bool in_doubles = t < 0x1p52;
    const int64_t k = in_doubles ? static_cast<int64_t>(t) : 0;
    const double fraction = t - static_cast<double>(k);  // exact
    if (in_doubles && fraction < 0.5) {
        n = static_cast<uint64_t>(k);
    } else if (in_doubles && fraction > 0.5) {
        n = static_cast<uint64_t>(k) + 1;
    } else if (!exact_scaled(bits, decimals, n)) {
        return false;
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
    // Written from the end back. The decimals are exactly `decimals` digits (part <
    // 10^decimals), leading zeros included, made eight at a time and the last one or two from
    // a table: a last group of fewer also writes zeros into the room before it, which the point
    // and the whole part then cover.
    static constexpr char kTwoDigits[201] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char buffer[64];
    char* const end = buffer + sizeof buffer;
    char* p = end;
    int left = decimals;
    for (; left >= 8; left -= 8) {
        const uint64_t digits = eight_digits(static_cast<uint32_t>(part % 100000000));
        part /= 100000000;
        p -= 8;
        std::memcpy(p, &digits, 8);
    }
    if (left > 2) {
        const uint64_t digits = eight_digits(static_cast<uint32_t>(part));
        std::memcpy(p - 8, &digits, 8);
        p -= left;
    } else if (left > 0) {
        std::memcpy(p - 2, kTwoDigits + 2 * part, 2);
        p -= left;
    }
    if (decimals > 0) *--p = '.';
    for (; whole >= 100; whole /= 100) {
        p -= 2;
        std::memcpy(p, kTwoDigits + 2 * (whole % 100), 2);
    }
    if (whole >= 10) {
        p -= 2;
        std::memcpy(p, kTwoDigits + 2 * whole, 2);
    } else {
        *--p = static_cast<char>('0' + whole);
    }
    if (negative) *--p = '-';
    out.append(p, static_cast<size_t>(end - p));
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
