/*
 * Finds clock settings in typed blocks and turns frame counts into timecode text. Each reader
 * walks the candidate positions TypedMarks yields for one content type, checks marker bytes and
 * size itself, and only then reads fields. The scan limit keeps the ten bytes from a candidate
 * inside the buffer; fields further on need their own bounds check. A rejected candidate moves the
 * walk on by one byte.
 */
#include "readers/timecode.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "loader/byte_reader.h"
#include "readers/marker_walk.h"
#include "loader/byte_scan.h"

namespace {

// Reads up to p + 8 without a bounds check, so p must lie below the callers' scan_end. The content
// type is stored low byte first.
bool is_204d_at(const uint8_t* bytes, uint64_t p) {
    return bytes[p] == 0x5A && bytes[p + 7] == 0x4D && bytes[p + 8] == 0x20;
}

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }
bool digit_or_space(uint8_t c) { return is_digit(c) || c == ' '; }

// Reads 1 to `max_digits` decimal digits at t[*i] (limit n); false when there are none or
// more than `max_digits`.
bool read_number(const uint8_t* t, uint64_t n, uint64_t& i, unsigned max_digits, uint32_t& out) {
    uint64_t j = i;
    uint32_t v = 0;
    while (j < n && is_digit(t[j])) {
        // A run that is too long fails as a whole instead of being cut. With at most 7 digits the
        // value stays below 10^7, so v cannot overflow; on failure i and out keep their values.
        if (j - i >= max_digits) return false;
        v = v * 10 + static_cast<uint32_t>(t[j] - '0');
        ++j;
    }
    if (j == i) return false;
    out = v;
    i = j;
    return true;
}

// A bars|beats|ticks value starting at t[i]: spaces, 1-7 digits, "|", an optional space,
// 1-7 digits, "|", an optional space, exactly 3 digits. On a match `term` is the index of the
// byte after the last digit (n when the value ends the text).
bool match_bbt(const uint8_t* t, uint64_t n, uint64_t i, BbtValue& v, uint64_t& term) {
    while (i < n && t[i] == ' ') ++i;
    if (!read_number(t, n, i, 7, v.bars)) return false;
    if (i >= n || t[i] != '|') return false;
    ++i;
    if (i < n && t[i] == ' ') ++i;
    if (!read_number(t, n, i, 7, v.beats)) return false;
    if (i >= n || t[i] != '|') return false;
    ++i;
    if (i < n && t[i] == ' ') ++i;
    const uint64_t start = i;
    // read_number also accepts shorter runs, so the width is checked here: "1|1|096" matches with
    // 96 ticks, "1|1|96" does not. A failed match may leave v partly filled.
    if (!read_number(t, n, i, 3, v.ticks) || i - start != 3) return false;
    term = i;
    return true;
}

}  // namespace

uint32_t read_timecode_rate(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                            int32_t* rate_code) {
    if (rate_code) *rate_code = -1;
    if (length <= 9) return 0;
    const uint64_t scan_end = length - 9;  // positions p with p + 10 <= length
    TypedMarks marks(bytes, length, memo, 0x204D, scan_end);
    for (uint64_t p = marks.next(0); p < scan_end; p = marks.next(p + 1)) {
        if (!is_204d_at(bytes, p) || u32_at(bytes, length, p + 3) < 22) continue;
        // The rate code at P+9 and the start at P+18 to P+21 must lie in the buffer.
        if (!fits(length, p + 18, 4)) continue;
        // One byte gives 0 to 255, so -1 stays distinct as the answer for no block.
        if (rate_code) *rate_code = bytes[p + 9];
        return le32(bytes + p + 18);
    }
    return 0;
}

int32_t read_value_204d(const uint8_t* bytes, uint64_t length, SessionMemo* memo, int32_t* code,
                        uint32_t* frames) {
    if (code) *code = -1;
    if (frames) *frames = 0;
    if (length < 10) return 0;
    const uint64_t scan_end = length - 9;  // positions p with p + 10 <= length
    TypedMarks marks(bytes, length, memo, 0x204D, scan_end);
    for (uint64_t p = marks.next(0); p < scan_end; p = marks.next(p + 1)) {
        if (!is_204d_at(bytes, p)) continue;
        const uint32_t size = u32_at(bytes, length, p + 3);
        if (size <= 21) continue;
        const uint64_t x = p + 7 + static_cast<uint64_t>(size);
        // From here on the block decides the result, and a bad one ends the search. Sizes 22 to 30
        // stop here, because the text length at P+34 would not lie whole inside the block.
        if (x > length || x < p + 38) return 0;
        const uint64_t t = le32(bytes + p + 34);
        if (t > 64 || p + 38 + t + 8 > x) return 0;
        if (code) *code = static_cast<int32_t>(le32(bytes + p + 38 + t));
        if (frames) *frames = le32(bytes + p + 42 + t);
        return 1;
    }
    return 0;
}

std::string format_timecode(uint32_t frames, int32_t fps, bool drop) {
    if (fps <= 0) return std::string();
    const uint64_t rate = static_cast<uint64_t>(fps);
    uint64_t f = frames;
    char sep = ':';
    if (drop) sep = ';';
    // Other rates keep their plain frame count and change only the separator.
    if (drop && fps >= 30 && fps % 30 == 0) {
        // Drop-frame numbering: frame numbers 0 and 1 (scaled by m) are skipped at every
        // minute except each tenth, 17982 m frames to ten minutes.
        const uint64_t m = rate / 30;
        const uint64_t d = f / (17982 * m);
        const uint64_t r = f % (17982 * m);
        // The first minute of each ten drops nothing, so its 2m extra frames are taken off before
        // dividing by the shorter minutes; the clamp keeps the unsigned subtraction from wrapping.
        const uint64_t x = r >= 2 * m ? r - 2 * m : 0;
        // At 30 fps, frame 1799 stays 00:00:59;29, frame 1800 gains 2 and becomes 00:01:00;02, and
        // frame 17982 gains 18 and becomes 00:10:00;00.
        f += (x / (1798 * m) + 9 * d) * 2 * m;
    }
    const uint64_t seconds = f / rate;
    const uint64_t frame = f % rate;
    const unsigned hours = static_cast<unsigned>(seconds / 3600);
    const unsigned minutes = static_cast<unsigned>((seconds / 60) % 60);
    const unsigned secs = static_cast<unsigned>(seconds % 60);
    char buf[64];
    // Above 100 fps the frame number can reach 100 and needs a third digit. Hours are not wrapped
    // at 24.
    std::snprintf(buf, sizeof buf, fps >= 101 ? "%02u:%02u:%02u%c%03u" : "%02u:%02u:%02u%c%02u",
                  hours, minutes, secs, sep, static_cast<unsigned>(frame));
    return buf;
}

void read_session_start(const uint8_t* bytes, uint64_t length, SessionMemo* memo, BbtValue& nudge,
                        BbtValue& grid, uint8_t& found) {
    found = 0;
    if (length <= 9) return;
    const uint64_t scan_end = length - 9;  // positions p with p + 10 <= length
    TypedMarks marks(bytes, length, memo, 0x2066, scan_end);
    for (uint64_t p = marks.next(0); p < scan_end; p = marks.next(p + 1)) {
        if (bytes[p] != 0x5A || bytes[p + 8] != 0x20) continue;
        const uint32_t s = le32(bytes + p + 3);
        if (s < 24 || s > 4000 || p + 9 + s > length) continue;

        const uint8_t* t = bytes + p + 9;
        const uint64_t n = s;
        BbtValue values[2];
        int matches = 0;
        uint64_t i = 0;
        while (matches < 2 && n - i >= 10) {
            // A value may start only where a run of digits and spaces begins; otherwise an
            // eight-digit bar number, rejected at its first digit, would match from its second.
            const bool may_start = digit_or_space(t[i]) && (i == 0 || !digit_or_space(t[i - 1]));
            uint64_t term = 0;
            if (may_start && match_bbt(t, n, i, values[matches], term)) {
                ++matches;
                // Leaving at least 10 bytes after term keeps i below n, so the unsigned n - i in
                // the loop condition cannot wrap.
                if (term >= n || n - term < 10) break;
                i = term + 1;
                continue;
            }
            ++i;
        }
        if (matches == 2) {
            nudge = values[0];
            grid = values[1];
            found = 1;
        }
        // The first block of acceptable size settles the answer, even when it holds fewer than two
        // values.
        return;
    }
}

double read_video_frame_rate(const uint8_t* bytes, uint64_t length, SessionMemo* memo) {
    static const double kRates[] = {23.976, 24.0, 25.0, 29.97, 30.0,
                                    47.952, 48.0, 50.0, 59.94, 60.0};
    if (length <= 9) return 0.0;
    const uint64_t scan_end = length - 9;  // positions p with p + 10 <= length
    TypedMarks marks(bytes, length, memo, 0x2519, scan_end);
    for (uint64_t p = marks.next(0); p < scan_end; p = marks.next(p + 1)) {
        if (bytes[p] != 0x5A || bytes[p + 8] != 0x25) continue;
        const uint32_t size = le32(bytes + p + 3);
        if (size < 12 || p + 9 + static_cast<uint64_t>(size) > length) continue;
        const uint64_t bits = le64(bytes + p + 11);
        const unsigned exponent = static_cast<unsigned>((bits >> 52) & 0x7FF);
        // Exponent 0 means zero or a subnormal, 0x7FF an infinity or not a number.
        if (exponent == 0 || exponent == 0x7FF) continue;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (!(v > 1.0 && v < 1000.0)) continue;
        // The stored value is returned, not the table's: 29.97002997 passes through unchanged,
        // while 26 is too far from 25 (limit 0.125) and the search goes on.
        for (double r : kRates)
            if (std::fabs(v - r) < 0.005 * r) return v;
    }
    return 0.0;
}
