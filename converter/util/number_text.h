// Number text for the project file, exactly as printf writes it in the C locale ("%.*f",
// "%.*g", "%d"), made with std::to_chars: the same characters, without printf's cost, which
// dominates writing a project of tens of thousands of items.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The most characters put_fixed and put_general write: any double in fixed notation with up to
// 17 decimals (309 integer digits, sign, point), with room to spare.
constexpr size_t kNumberRoom = 352;

// Appends `value` as "%.<decimals>f" would.
void append_fixed(std::string& out, double value, int decimals);

// Appends `value` as "%.<digits>g" would ("%g" is six digits).
void append_general(std::string& out, double value, int digits = 6);

// Appends `value` as "%d" / "%lld" would.
void append_int(std::string& out, long long value);

// As append_general, with a shortcut for the whole numbers that "%.<digits>g" writes as plain
// digits (fade shapes, zero offsets): those skip the float formatter.
void append_general_whole(std::string& out, double value, int digits = 6);

// The same texts written at `at`, which has kNumberRoom characters of room, for up to 17
// decimals or digits; each returns the end of what it wrote. They let a caller build a line in
// its own buffer without a string append per number.
inline char* put_fixed(char* at, double value, int decimals);
char* put_general(char* at, double value, int digits = 6);
inline char* put_int(char* at, long long value);
char* put_general_whole(char* at, double value, int digits = 6);

// ---- put_fixed, made where it is called ------------------------------------------------------
//
// A project writes three ten-decimal numbers for every item: put_fixed is made at each place it
// is called, so the decimals are known there and the digits of most values are worked out with
// a few multiplications; every other value goes to the general path in number_text.cpp.
namespace number_text_detail {

// "%.*f" for every value and decimals put_fixed's own path does not take.
char* put_fixed_rest(char* at, double value, int decimals);

// "%lld" for every value put_int does not write itself.
char* put_int_rest(char* at, long long value);

// The digits of a whole number, written at `at`; returns the end (put_fixed writes those under
// 100 itself).
char* put_whole_digits(char* at, uint64_t whole);

inline constexpr char kTwoDigits[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// 10^0 to 10^19: every power of ten a uint64_t holds.
inline constexpr uint64_t kPow10[20] = {
    1ull, 10ull, 100ull, 1000ull,
    10000ull, 100000ull, 1000000ull, 10000000ull,
    100000000ull, 1000000000ull, 10000000000ull, 100000000000ull,
    1000000000000ull, 10000000000000ull, 100000000000000ull, 1000000000000000ull,
    10000000000000000ull, 100000000000000000ull, 1000000000000000000ull, 10000000000000000000ull,
};

// The same powers as doubles, each exact, up to 10^17.
inline constexpr double kPow10d[18] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                       1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};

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
    if (whole < 10) {
        *at++ = static_cast<char>('0' + whole);
    } else if (whole < 100) {
        std::memcpy(at, kTwoDigits + 2 * whole, 2);
        at += 2;
    } else {
        at = put_whole_digits(at, whole);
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

}  // namespace number_text_detail

inline char* put_fixed(char* at, double value, int decimals) {
    using namespace number_text_detail;
    // Most values in doubles: the product t = |value| * 10^d (10^d is exact) is the exact one
    // rounded to nearest, and below 2^52 every k + 1/2 is a double. Rounding keeps order, so t
    // below k + 1/2 means the exact product is below it too, and t above means above: only a t
    // of exactly k + 1/2 needs the exact product. NaN fails the test of size.
    if (decimals >= 0 && decimals <= 17) {
        const double t = std::fabs(value) * kPow10d[decimals];
        if (t < 0x1p52) {
            const int64_t k = static_cast<int64_t>(t);
            const double fraction = t - static_cast<double>(k);  // exact
            if (fraction != 0.5) {
                const uint64_t n = static_cast<uint64_t>(k) + (fraction > 0.5 ? 1 : 0);
                const uint64_t scale = kPow10[decimals];
                const uint64_t whole = n / scale;
                return put_whole_and_part(at, whole, n - whole * scale, decimals,
                                          std::signbit(value));
            }
        }
    }
    return put_fixed_rest(at, value, decimals);
}

// The counts and flags of a track's rows are mostly single digits: those are written here, with
// no call.
inline char* put_int(char* at, long long value) {
    if (static_cast<unsigned long long>(value) < 10) {
        *at = static_cast<char>('0' + value);
        return at + 1;
    }
    return number_text_detail::put_int_rest(at, value);
}
