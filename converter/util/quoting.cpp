#include "util/quoting.h"

#include <cstdint>
#include <cstring>

#include "util/project_text.h"

namespace {

// True when a byte of `text` is a control character or not ASCII: the text then goes through
// the project-text rule first.
bool needs_project_text_rule(const std::string& text) {
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7F) return true;
    }
    return false;
}

void append_quoted(std::string& out, const char* from, size_t size) {
    const auto holds = [from, size](char c) { return std::memchr(from, c, size) != nullptr; };
    char q = '"';
    if (holds('"')) {
        if (!holds('\'')) q = '\'';
        else if (!holds('`')) q = '`';
    }
    // Copied whole after the opening quote, then the few characters that cannot stay are
    // replaced: names and paths are quoted once per item.
    const size_t at = out.size();
    out.resize(at + size + 2, q);
    char* const to = out.data() + at + 1;
    if (size != 0) std::memcpy(to, from, size);
    for (size_t k = 0; k < size; ++k) {
        const char c = to[k];
        if (c == q) to[k] = '_';
        else if (static_cast<unsigned char>(c) <= '\r' &&
                 (c == '\t' || c == '\n' || c == '\r' || c == '\0'))
            to[k] = ' ';
    }
}

// The bytes a plain ASCII text is checked for, eight at a time: any control character or
// byte from 0x7F up (the text then takes the project-text rule), and each quote character.
struct AsciiScan {
    bool plain = true;  // printable ASCII only
    bool double_quote = false, single_quote = false, back_quote = false;
};

uint64_t has_byte(uint64_t word, unsigned char c) {
    const uint64_t x = word ^ (0x0101010101010101ull * c);
    return (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
}

__attribute__((always_inline)) inline AsciiScan scan_ascii(const char* from, size_t size) {
    AsciiScan scan;
    uint64_t bad = 0, dq = 0, sq = 0, bq = 0;
    const auto add = [&](uint64_t word) {
        bad |= (word & 0x8080808080808080ull) |
               ((word - 0x2020202020202020ull) & ~word & 0x8080808080808080ull) |
               has_byte(word, 0x7F);
        dq |= has_byte(word, '"');
        sq |= has_byte(word, '\'');
        bq |= has_byte(word, '`');
    };
    // Eight bytes at a time, the last eight read again where the text does not end on a word;
    // a shorter text is read as overlapping pieces padded with 'a'. A byte read twice changes
    // no flag.
    if (size >= 8) {
        size_t at = 0;
        for (; at + 8 <= size; at += 8) {
            uint64_t word;
            std::memcpy(&word, from + at, 8);
            add(word);
        }
        if (at < size) {
            uint64_t word;
            std::memcpy(&word, from + size - 8, 8);
            add(word);
        }
    } else if (size >= 4) {
        uint32_t low, high;
        std::memcpy(&low, from, 4);
        std::memcpy(&high, from + size - 4, 4);
        add(low | (static_cast<uint64_t>(high) << 32));
    } else if (size > 0) {
        const uint64_t a = static_cast<unsigned char>(from[0]);
        const uint64_t b = static_cast<unsigned char>(from[size / 2]);
        const uint64_t c = static_cast<unsigned char>(from[size - 1]);
        add(a | (b << 8) | (c << 16) | 0x6161616161000000ull);
    }
    scan.plain = bad == 0;
    scan.double_quote = dq != 0;
    scan.single_quote = sq != 0;
    scan.back_quote = bq != 0;
    return scan;
}

// Copies `size` bytes; a name of up to a few words is copied as overlapping words, which write
// nothing outside [to, to + size).
inline void copy_short(char* to, const char* from, size_t size) {
    if (size >= 8 && size <= 32) {
        for (size_t at = 0; at + 8 < size; at += 8) std::memcpy(to + at, from + at, 8);
        std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4 && size < 8) {
        uint32_t low, high;
        std::memcpy(&low, from, 4);
        std::memcpy(&high, from + size - 4, 4);
        std::memcpy(to, &low, 4);
        std::memcpy(to + size - 4, &high, 4);
    } else if (size > 0 && size < 4) {
        to[0] = from[0];
        to[size / 2] = from[size / 2];
        to[size - 1] = from[size - 1];
    } else if (size > 32) {
        std::memcpy(to, from, size);
    }
}

// The plain text quoted at `to`: the quote character is the first of ", ', ` the text does not
// hold, and the text holding all three has its double quotes replaced.
char* put_plain_quoted(char* to, const std::string& text, const AsciiScan& scan) {
    char q = '"';
    if (scan.double_quote) {
        if (!scan.single_quote) q = '\'';
        else if (!scan.back_quote) q = '`';
    }
    *to++ = q;
    copy_short(to, text.data(), text.size());
    if (scan.double_quote && scan.single_quote && scan.back_quote)
        for (size_t k = 0; k < text.size(); ++k)
            if (to[k] == q) to[k] = '_';
    to += text.size();
    *to++ = q;
    return to;
}

}  // namespace

char* quoting_detail::put_plain_rpp_quote_rest(char* to, const std::string& text,
                                               size_t max_bytes) {
    if (text.size() > max_bytes) return nullptr;
    const AsciiScan scan = scan_ascii(text.data(), text.size());
    return scan.plain ? put_plain_quoted(to, text, scan) : nullptr;
}

void append_rpp_quote(std::string& out, const std::string& text, size_t max_bytes) {
    if (text.size() <= max_bytes) {
        // Printable ASCII that fits, the common case, in one pass: no byte but the quote
        // character itself can need replacing.
        const AsciiScan scan = scan_ascii(text.data(), text.size());
        if (scan.plain) {
            const size_t at = out.size();
            out.resize(at + text.size() + 2);
            put_plain_quoted(out.data() + at, text, scan);
            return;
        }
    }
    // A text the scan found not plain needs the rule; a longer one is checked here.
    if (text.size() > max_bytes && !needs_project_text_rule(text)) {
        const std::string_view kept =
            text.size() <= max_bytes ? std::string_view(text) : utf8_prefix(text, max_bytes);
        append_quoted(out, kept.data(), kept.size());
        return;
    }
    const std::string clean = to_project_text(text);
    const std::string_view kept =
        clean.size() <= max_bytes ? std::string_view(clean) : utf8_prefix(clean, max_bytes);
    append_quoted(out, kept.data(), kept.size());
}

std::string rpp_quote(const std::string& text, size_t max_bytes) {
    std::string out;
    append_rpp_quote(out, text, max_bytes);
    return out;
}
