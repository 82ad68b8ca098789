// Quoting of names, paths and texts as one project token.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

#include "util/project_text.h"

// The text between the first of ", ', ` that it does not contain (" when it holds all three);
// that quote character inside becomes "_", tabs, line ends and NUL bytes become spaces (a
// NUL would end the token early wherever it is written as C text). The text is first made
// valid UTF-8 without control characters (util/project_text.h): invalid bytes become U+FFFD,
// other control characters spaces. The quoted text is cut to `max_bytes` (utf8_prefix), so a
// name never makes its line longer than REAPER reads.
std::string rpp_quote(const std::string& text, size_t max_bytes = kMaxProjectName);
// The same token appended to `out`.
void append_rpp_quote(std::string& out, const std::string& text,
                      size_t max_bytes = kMaxProjectName);
// The same token written at `to` (room for text.size() + 2 characters) when the text is
// printable ASCII of at most `max_bytes`, the common case; returns its end. Null, writing
// nothing, for any other text, which append_rpp_quote then takes.
inline char* put_plain_rpp_quote(char* to, const std::string& text,
                                 size_t max_bytes = kMaxProjectName);

// ---- put_plain_rpp_quote, made where it is called ---------------------------------------------
//
// Every item writes its name: a name of one or two words of printable ASCII without a quote
// character, the common case, is looked at and copied as two words, with no call.
namespace quoting_detail {

// put_plain_rpp_quote for every text the short path does not take.
char* put_plain_rpp_quote_rest(char* to, const std::string& text, size_t max_bytes);

// Nonzero when a byte of `word` is `c`.
inline uint64_t holds_byte(uint64_t word, unsigned char c) {
    const uint64_t x = word ^ (0x0101010101010101ull * c);
    return (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
}

// Nonzero when a byte of `word` is a control character, from 0x7F up, or a quote character.
inline uint64_t not_plain_or_quote(uint64_t word) {
    return (word & 0x8080808080808080ull) |
           ((word - 0x2020202020202020ull) & ~word & 0x8080808080808080ull) |
           holds_byte(word, 0x7F) | holds_byte(word, '"') | holds_byte(word, '\'') |
           holds_byte(word, '`');
}

}  // namespace quoting_detail

inline char* put_plain_rpp_quote(char* to, const std::string& text, size_t max_bytes) {
    const size_t size = text.size();
    if (size >= 8 && size <= 16 && size <= max_bytes) {
        uint64_t first, last;  // the first and the last eight bytes, overlapping below 16
        std::memcpy(&first, text.data(), 8);
        std::memcpy(&last, text.data() + size - 8, 8);
        if ((quoting_detail::not_plain_or_quote(first) | quoting_detail::not_plain_or_quote(last)) == 0) {
            to[0] = '"';
            std::memcpy(to + 1, &first, 8);
            std::memcpy(to + 1 + size - 8, &last, 8);
            to[size + 1] = '"';
            return to + size + 2;
        }
    }
    return quoting_detail::put_plain_rpp_quote_rest(to, text, max_bytes);
}
