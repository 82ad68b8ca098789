/*
 * Walks the first bytes of a session one offset at a time, testing at each whether a
 * length-prefixed text could start there. The first text that passes as a product moves the walk
 * past its end, and the next plausible text alone decides the version and year, ending the search
 * either way.
 */
#include "readers/saved_by.h"

#include <cstring>

#include "loader/byte_reader.h"
#include "util/colours.h"

namespace {

// Bytes are judged singly: ASCII, UTF-8 continuation bytes and valid lead bytes pass, but whole
// sequences are not verified.
bool printable(uint8_t c) {
    return (c >= 0x20 && c <= 0x7E) || (c >= 0x80 && c <= 0xBF) || (c >= 0xC2 && c <= 0xF4);
}

// A length-prefixed text at `o` that lies inside the area: 2 to 64 printable bytes.
bool text_at(const uint8_t* bytes, uint64_t area, uint64_t o, uint32_t& n) {
    if (!fits(area, o, 4)) return false;
    n = le32(bytes + o);
    if (n < 2 || n > 64 || !fits(area, o + 4, n)) return false;
    for (uint32_t i = 0; i < n; ++i)
        if (!printable(bytes[o + 4 + i])) return false;
    return true;
}

}  // namespace

void find_pro_tools_version_text(const uint8_t* bytes, uint64_t length, SavedBy& out) {
    if (length <= 4) return;
    const uint64_t area = length < 1024 ? length : 1024;
    bool have_product = false;
    uint64_t o = 0;
    while (o + 4 < area) {
        uint32_t n = 0;
        if (!text_at(bytes, area, o, n)) {
            ++o;
            continue;
        }
        const char* text = reinterpret_cast<const char*>(bytes + o + 4);
        if (!have_product) {
            if (n > 9 && std::memcmp(text, "Pro Tools", 9) == 0) {
                out.product.assign(text, n);
                have_product = true;
                o += 4 + static_cast<uint64_t>(n);
            } else {
                // Moves one byte, not past the text, because a chance match may overlap the real
                // product text.
                ++o;
            }
            continue;
        }
        // The version candidate: digits and dots, beginning with a digit.
        bool ok = text[0] >= '0' && text[0] <= '9';
        for (uint32_t i = 0; i < n && ok; ++i)
            ok = (text[i] >= '0' && text[i] <= '9') || text[i] == '.';
        if (!ok) {
            out.product.clear();
            return;
        }
        out.version.assign(text, n);
        int64_t year = 0;
        // "2023.12" gives 2023; capping inside the loop stops up to 64 digits from overflowing.
        for (uint32_t i = 0; i < n && text[i] != '.'; ++i) {
            year = year * 10 + (text[i] - '0');
            if (year > 0x7FFFFFFF) year = 0x7FFFFFFF;
        }
        out.year = static_cast<int32_t>(year);
        return;
    }
}

bool saved_by_dark_theme(const SavedBy& saved_by) {
    return saved_by_has_dark_theme(saved_by.year, saved_by.version);
}
