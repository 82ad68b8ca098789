#include "util/project_text.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// The length of the valid UTF-8 sequence at `p` (1 to 4), or 0 when none starts there. `code`
// is its code point.
size_t sequence_at(const unsigned char* p, size_t left, unsigned& code) {
    const unsigned c = p[0];
    if (c < 0x80) {
        code = c;
        return 1;
    }
    size_t n;
    unsigned min;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        min = 0x80;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        min = 0x800;
        code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        min = 0x10000;
        code = c & 0x07;
    } else {
        return 0;
    }
    if (left < n) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((p[k] & 0xC0) != 0x80) return 0;
        code = (code << 6) | (p[k] & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

bool is_control(unsigned code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

bool allowed_control(unsigned code, std::string_view allowed) {
    return code < 0x80 && allowed.find(static_cast<char>(code)) != std::string_view::npos;
}

// How many of the eight bytes at `p` are printable ASCII (0x20 to 0x7E) before the first that
// is not: 8 when all are. Eight bytes are tested at once: a byte below 0x20 borrows its top bit
// into being when 0x20 is taken from it, 0x7F gains it when 1 is added, and every byte from 0x80
// has it. A borrow or a carry runs only upwards from a byte that is not printable, so the lowest
// byte marked is the first such byte.
size_t printable_run(const unsigned char* p) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kTops = 0x8080808080808080ULL;
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    w = __builtin_bswap64(w);  // the first byte in the lowest place
#endif
    const uint64_t marked = (((w - 0x20 * kOnes) & ~w) | (w + kOnes) | w) & kTops;
    return marked == 0 ? 8 : static_cast<size_t>(__builtin_ctzll(marked)) / 8;
}

}  // namespace

bool is_project_text(std::string_view text, std::string_view allowed) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        // Names, paths and reports are mostly plain ASCII: eight bytes of it are passed at once.
        if (text.size() - i >= 8) {
            const size_t run = printable_run(p + i);
            i += run;
            if (run == 8) continue;
        }
        const unsigned char c = p[i];
        if (c >= 0x20 && c < 0x7F) {
            ++i;
            continue;
        }
        unsigned code = 0;
        const size_t n = sequence_at(p + i, text.size() - i, code);
        if (n == 0 || (is_control(code) && !allowed_control(code, allowed))) return false;
        i += n;
    }
    return true;
}

std::string to_project_text(std::string_view text, std::string_view allowed) {
    if (is_project_text(text, allowed)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        unsigned code = 0;
        const size_t n = sequence_at(p + i, text.size() - i, code);
        if (n == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        if (is_control(code) && !allowed_control(code, allowed))
            out += ' ';
        else
            out.append(text.data() + i, n);
        i += n;
    }
    return out;
}

std::string_view utf8_prefix(std::string_view text, size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    // Back over at most three continuation bytes to the start of the sequence they belong to.
    size_t n = max_bytes;
    for (int k = 0; k < 3 && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80; ++k) --n;
    if ((static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) n = max_bytes;
    return text.substr(0, n);
}
