/*
 * Cuts, folds and compares byte strings with functions that keep no state between calls; only
 * append_double_bytes changes an argument, growing the string it is given. file_stem_lower and
 * text_in_parens end in lower_alnum, so their results compare equal whatever the case or
 * punctuation. Both path functions split at the same last_separator and so agree on the cut.
 */
#include "util/text_util.h"

#include <cstdint>
#include <cstring>

namespace {

char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_lower_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The counter runs one ahead of the byte it looks at, so the unsigned value stops at 0 without
// wrapping and an empty path gives npos.
size_t last_separator(const std::string& path) {
    // One pass from the end: find_last_of searches its set once per character.
    for (size_t i = path.size(); i > 0; --i)
        if (path[i - 1] == '/' || path[i - 1] == '\\') return i - 1;
    return std::string::npos;
}

}  // namespace

std::string to_lower(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = ascii_lower(c);
    return out;
}

std::string lower_alnum(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        char l = ascii_lower(c);
        if (is_lower_alnum(l)) out.push_back(l);
    }
    return out;
}

std::string strip_paren_suffixes(const std::string& text) {
    std::string out = text;
    // "Synth (Mono) (2)" becomes "Synth (Mono)", then "Synth". A text such as "a)" has no " (" to
    // cut at and must leave through the break, or the loop would not end.
    while (!out.empty() && out.back() == ')') {
        size_t open = out.rfind(" (");
        if (open == std::string::npos) break;
        out.erase(open);
    }
    return out;
}

std::string text_before_paren(const std::string& text) {
    size_t open = text.rfind(" (");
    return open == std::string::npos ? text : text.substr(0, open);
}

std::string text_after_colon(const std::string& text) {
    size_t colon = text.rfind(": ");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

std::string path_basename(const std::string& path) {
    size_t sep = last_separator(path);
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string path_folder(const std::string& path) {
    size_t sep = last_separator(path);
    // For "/a" this is the empty text, not ".".
    return sep == std::string::npos ? std::string(".") : path.substr(0, sep);
}

std::string file_stem_lower(const std::string& path) {
    std::string base = path_basename(path);
    size_t dot = base.rfind('.');
    // "Kick.v2.wav" loses only ".wav" and gives "kickv2"; dots in folder names play no part, as
    // the folder is already gone.
    if (dot != std::string::npos) base.erase(dot);
    return lower_alnum(base);
}

bool starts_with(const std::string& text, const char* prefix) {
    if (!prefix) return true;
    size_t n = std::strlen(prefix);
    return n <= text.size() && text.compare(0, n, prefix) == 0;
}

std::string text_in_parens(const std::string& text) {
    size_t close = text.rfind(')');
    size_t open = text.rfind('(');
    // "Lead (A (B))" passes and gives "b": the text starts at the inner "(", and lower_alnum drops
    // the extra ")".
    if (close == std::string::npos || open == std::string::npos || close < open) return {};
    return lower_alnum(text.substr(open + 1, close - open - 1));
}

std::string join_with(const std::string& text, const char* suffix) {
    std::string out = text;
    out += " (";
    if (suffix) out += suffix;
    out += ")";
    return out;
}

std::string hex_to_bytes(const std::string& text) {
    auto value = [](char c) -> int {
        c = ascii_lower(c);
        // Digits sort before 'a', so one test tells them from letters: "4F" gives 4 * 16 + 15 =
        // 79.
        return c < 'a' ? c - '0' : c - 'a' + 10;
    };
    std::string out;
    out.reserve(text.size() / 2);
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<char>((value(text[i]) * 16 + value(text[i + 1])) & 0xFF));
    return out;
}

void append_double_bytes(std::string& bytes, double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // Shifting the integer fixes the byte order on every machine: 1.0 appends six zero bytes, then
    // F0 and 3F.
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

uint64_t tail_hash(const std::string& text) {
    uint64_t tail = 0;
    if (text.size() >= 8)
        std::memcpy(&tail, text.data() + text.size() - 8, 8);
    else
        for (const char c : text) tail = (tail << 8) | static_cast<unsigned char>(c);
    // Both factors are odd, so neither multiplication loses bits: texts with the same tail but
    // different lengths get different hashes.
    return (tail ^ (text.size() * 0xFF51AFD7ED558CCDull)) * 0x9E3779B97F4A7C15ull;
}

std::string counted(long long count, const std::string& noun, const std::string& plural) {
    return std::to_string(count) + " " +
           (count == 1 ? noun : plural.empty() ? noun + "s" : plural);
}
