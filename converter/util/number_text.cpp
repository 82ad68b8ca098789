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

using namespace number_text_detail;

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

// The number of decimal digits of x (1 for 0).
inline int digit_count(uint64_t x) {
    // log10(2^bits) from below, then one step up where x reaches the next power.
    const uint64_t y = x | 1;  // 0 has the one digit of 1
    const int bits = 64 - __builtin_clzll(y);
    const int t = (bits * 1233) >> 12;
    return t + 1 - (y < kPow10[t] ? 1 : 0);
}

// put_fixed for the values the doubles cannot settle: |value| * 10^d worked out exactly.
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

namespace number_text_detail {

char* put_whole_digits(char* at, uint64_t whole) {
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
    return at;
}

char* put_int_rest(char* at, long long value) {
    if (value < 0) {
        *at++ = '-';
        return put_whole_digits(at, 0ull - static_cast<unsigned long long>(value));
    }
    return put_whole_digits(at, static_cast<unsigned long long>(value));
}

char* put_fixed_rest(char* at, double value, int decimals) {
    if (decimals >= 0 && decimals <= 17)
        if (char* const end = put_fixed_exact_slow(at, value, decimals)) return end;
    return put_chars(at, value, std::chars_format::fixed, decimals, "%.*f");
}

}  // namespace number_text_detail

char* put_general(char* at, double value, int digits) {
    return put_chars(at, value, std::chars_format::general, digits, "%.*g");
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
