// Small text helpers the data-file readers share: ASCII white space, trimming, and a walk over
// the lines of a text.
#pragma once

#include <cstddef>
#include <string>

namespace vadodo {

inline bool is_ascii_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// `s` without the ASCII white space at either end.
inline std::string trim_ascii(const std::string& s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && is_ascii_space(s[b])) ++b;
    while (e > b && is_ascii_space(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Calls `each(line)` for every line of `text`, split at '\n' (a '\r' before it stays in the
// line), the empty ones included; a text that ends with '\n' has no empty line after it.
template <class Each>
void for_each_line(const std::string& text, Each&& each) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        const std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        each(line);
    }
}

}  // namespace vadodo
