#include "util/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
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

}  // namespace

void append_fixed(std::string& out, double value, int decimals) {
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
    double bound = 1.0;
    for (int k = 0; k < digits && k < 15; ++k) bound *= 10.0;
    if (value > -bound && value < bound && value == std::trunc(value) &&
        !(value == 0.0 && std::signbit(value))) {
        append_int(out, static_cast<long long>(value));
        return;
    }
    append_general(out, value, digits);
}
