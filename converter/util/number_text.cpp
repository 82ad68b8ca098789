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
constexpr size_t kRoom = kNumberRoom;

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

// As append_chars, written at `at` with kRoom characters of room: enough for every value at up
// to 17 decimals or digits.
char* put_chars(char* at, double value, std::chars_format format, int precision,
                const char* printf_format) {
    const std::to_chars_result r = std::to_chars(at, at + kRoom, value, format, precision);
    if (r.ec == std::errc()) return r.ptr;
    const int n = std::snprintf(at, kRoom, printf_format, precision, value);
    if (n <= 0) return at;
    return at + (static_cast<size_t>(n) < kRoom ? static_cast<size_t>(n) : kRoom - 1);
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

constexpr char kTwoDigits[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// 10^0 to 10^19: every power of ten a uint64_t holds.
constexpr uint64_t kPow10[20] = {
    1ull, 10ull, 100ull, 1000ull,
    10000ull, 100000ull, 1000000ull, 10000000ull,
    100000000ull, 1000000000ull, 10000000000ull, 100000000000ull,
    1000000000000ull, 10000000000000ull, 100000000000000ull, 1000000000000000ull,
    10000000000000000ull, 100000000000000000ull, 1000000000000000000ull, 10000000000000000000ull,
};

// The number of decimal digits of x (1 for 0).
inline int digit_count(uint64_t x) {
    // log10(2^bits) from below, then one step up where x reaches the next power.
    const uint64_t y = x | 1;  // 0 has the one digit of 1
    const int bits = 64 - __builtin_clzll(y);
    const int t = (bits * 1233) >> 12;
    return t + 1 - (y < kPow10[t] ? 1 : 0);
}

// The `count` (1 to 7) digits of x < 10^count, leading zeros included, as a word whose first
// `count` bytes in memory are their text and whose other bytes are zero.
inline uint64_t last_digits(uint32_t x, int count) {
    const uint64_t v = eight_digits(x);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return v << (8 * (8 - count));
#else
    return v >> (8 * (8 - count));
#endif
}

// Writes "-"? whole "." part, the part as exactly `decimals` (0 to 17) digits, leading zeros
// included, at `at`, front to back; returns the end. A first group of fewer than eight
// decimals is stored as eight bytes, its zeros written over by the groups that follow or left
// in the room past the end: the room needed is the text and 8 more.
__attribute__((always_inline)) inline char* put_whole_and_part(char* at, uint64_t whole,
                                                               uint64_t part, int decimals,
                                                               bool negative) {
    if (negative) *at++ = '-';
    char* p = at + digit_count(whole);
    at = p;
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
    if (decimals == 0) return at;
    *at++ = '.';
    const int groups = decimals / 8;
    const int left = decimals % 8;
    static constexpr uint64_t kGroupScale[3] = {1ull, 100000000ull, 10000000000000000ull};
    uint64_t rest = part % kGroupScale[groups];
    if (left > 2) {
        const uint64_t digits = last_digits(static_cast<uint32_t>(part / kGroupScale[groups]), left);
        std::memcpy(at, &digits, 8);
        at += left;
    } else if (left > 0) {
        // One or two digits from the table: the second of a pair, or both.
        const uint64_t high = part / kGroupScale[groups];
        std::memcpy(at, kTwoDigits + 2 * high + (2 - left), 2);
        at += left;
    }
    if (groups == 2) {
        const uint64_t digits = eight_digits(static_cast<uint32_t>(rest / 100000000));
        std::memcpy(at, &digits, 8);
        at += 8;
        rest %= 100000000;
    }
    if (groups >= 1) {
        const uint64_t digits = eight_digits(static_cast<uint32_t>(rest));
        std::memcpy(at, &digits, 8);
        at += 8;
    }
    return at;
}

// put_fixed_exact for the values the doubles cannot settle: |value| * 10^d worked out exactly.
__attribute__((noinline)) char* put_fixed_exact_slow(char* at, double value, int decimals) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    unsigned __int128 n;  // |value| * 10^d rounded half to even
    if (!exact_scaled(bits, decimals, n)) return nullptr;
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
    return put_whole_and_part(at, whole, part, decimals, (bits >> 63) != 0);
}

// "%.*f" for a finite value below 2^52 and up to 17 decimals, from |value| * 10^d rounded to a
// whole number, written at `at` (room for 44 characters). Most of a project's numbers
// (positions, lengths, offsets) take this path, several times cheaper than the general
// formatter. Returns the end of the text, or null, writing nothing, for any other value.
__attribute__((always_inline)) inline char* put_fixed_exact(char* at, double value, int decimals) {
    if (decimals < 0 || decimals > 17) return nullptr;
    // Most values first, in doubles: the product t = |value| * 10^d (10^d is exact) is the
    // exact one rounded to nearest, and below 2^52 every k + 1/2 is a double. Rounding keeps
    // order, so t below k + 1/2 means the exact product is below it too, and t above means
    // above: only a t of exactly k + 1/2 needs the exact product. NaN fails the first test.
    static constexpr double kPow10d[18] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                           1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
    const double t = std::fabs(value) * kPow10d[decimals];
    if (t < 0x1p52) {
        const int64_t k = static_cast<int64_t>(t);
        const double fraction = t - static_cast<double>(k);  // exact
        if (fraction != 0.5) {
            const uint64_t n = static_cast<uint64_t>(k) + (fraction > 0.5 ? 1 : 0);
            const uint64_t scale = kPow10[decimals];
            return put_whole_and_part(at, n / scale, n % scale, decimals, std::signbit(value));
        }
    }
    return put_fixed_exact_slow(at, value, decimals);
}

// True for a whole number "%.<digits>g" writes as plain digits: below 10^digits (and 10^15,
// where every double is still exact as a long long); -0 keeps its sign through the formatter.
bool whole_below_power(double value, int digits) {
    static constexpr double kPowers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double bound = kPowers[digits < 0 ? 0 : digits > 15 ? 15 : digits];
    return value > -bound && value < bound && value == std::trunc(value) &&
           !(value == 0.0 && std::signbit(value));
}

}  // namespace

char* put_fixed(char* at, double value, int decimals) {
    // The project's own decimals (positions and lengths, rates, pitch and lane heights) are
    // each worked out with their scale known to the compiler.
    char* end;
    switch (decimals) {
        case 10: end = put_fixed_exact(at, value, 10); break;
        case 9: end = put_fixed_exact(at, value, 9); break;
        case 6: end = put_fixed_exact(at, value, 6); break;
        default: end = put_fixed_exact(at, value, decimals); break;
    }
    if (end) return end;
    return put_chars(at, value, std::chars_format::fixed, decimals, "%.*f");
}

char* put_general(char* at, double value, int digits) {
    return put_chars(at, value, std::chars_format::general, digits, "%.*g");
}

char* put_int(char* at, long long value) {
    return std::to_chars(at, at + 24, value).ptr;
}

char* put_general_whole(char* at, double value, int digits) {
    if (whole_below_power(value, digits)) return put_int(at, static_cast<long long>(value));
    return put_general(at, value, digits);
}

void append_fixed(std::string& out, double value, int decimals) {
    if (decimals < 0 || decimals > 17) {
        append_chars(out, value, std::chars_format::fixed, decimals, "%.*f");
        return;
    }
    char buffer[kRoom];
    out.append(buffer, static_cast<size_t>(put_fixed(buffer, value, decimals) - buffer));
}

void append_general(std::string& out, double value, int digits) {
    append_chars(out, value, std::chars_format::general, digits, "%.*g");
}

void append_int(std::string& out, long long value) {
    char buffer[24];
    out.append(buffer, static_cast<size_t>(put_int(buffer, value) - buffer));
}

void append_general_whole(std::string& out, double value, int digits) {
    if (whole_below_power(value, digits))
        append_int(out, static_cast<long long>(value));
    else
        append_general(out, value, digits);
}
