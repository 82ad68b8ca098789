#include "readers/markers.h"

#include <cstdio>
#include <set>

#include "loader/byte_reader.h"
#include "loader/byte_scan.h"
#include "readers/marker_walk.h"
#include "readers/tempo_map.h"
#include "readers/tempo_readers.h"

namespace {

bool printable(uint8_t c) {
    return (c >= 0x20 && c <= 0x7E) || (c >= 0x80 && c <= 0xBF) || (c >= 0xC2 && c <= 0xF4);
}

// A colour child (content type 0x2506) at `pos`; its size is not looked at.
bool colour_child_at(const uint8_t* bytes, uint64_t pos) {
    return bytes[pos] == 0x5A && bytes[pos + 7] == 0x06 && bytes[pos + 8] == 0x25;
}

// The colour of a memory location: a run of 0x2506 children after the positions, and the
// bytes after the run, whose count tells the layout.
void read_colour(const uint8_t* bytes, uint64_t from, uint64_t end, MarkerEntry& m,
                 uint64_t& budget) {
    uint64_t run = 0;
    bool found = false;
    for (uint64_t c = from; c + 17 <= end; ++c) {
        if (budget == 0) return;
        --budget;
        if (colour_child_at(bytes, c)) {
            run = c;
            found = true;
            break;
        }
    }
    if (!found) return;
    uint64_t count = 1;
    while (run + 17 * (count + 1) <= end && colour_child_at(bytes, run + 17 * count) &&
           budget > 0) {
        ++count;
        --budget;
    }
    const uint64_t after = run + 17 * count;
    const uint64_t tail = end - after;
    if (tail == 128) {
        m.colour_slot = le16(bytes + run - 6);
        if (bytes[after + 61] == 0 && bytes[after + 63] == 0 && bytes[after + 65] == 0) {
            m.rgb = static_cast<int32_t>((static_cast<uint32_t>(bytes[after + 62]) << 16) |
                                         (static_cast<uint32_t>(bytes[after + 64]) << 8) |
                                         bytes[after + 66]);
        } else if (count != 1) {
            m.colour_slot = -1;
        }
    } else if (tail == 39) {
        m.palette_index = static_cast<int16_t>(le16(bytes + run - 6));
    }
}

}  // namespace

void read_named_ranges_2077(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                            std::vector<MarkerEntry>& out) {
    if (length < 48) return;
    std::set<std::string> keys;  // name, start, end and kind of the entries taken so far
    // Blocks are also looked for inside blocks; the colour searches of crafted nested blocks
    // stop at this budget, which real sessions stay far below.
    uint64_t budget = 2 * length + 65536;
    const uint64_t scan_end = length - 47;  // positions p with p + 48 <= length
    TypedMarks marks(bytes, length, memo, 0x2077, scan_end);
    for (uint64_t p = marks.next(0); p < scan_end; p = marks.next(p + 1)) {
        const uint32_t size = le32(bytes + p + 3);
        if (size == 0) continue;
        const uint64_t end = p + 7 + static_cast<uint64_t>(size);
        if (end > length) continue;

        const uint32_t n = le32(bytes + p + 15);
        if (n > 128 || static_cast<uint64_t>(size) + 7 < static_cast<uint64_t>(n) + 35) continue;
        bool ok = true;
        for (uint32_t i = 0; i < n && ok; ++i) ok = printable(bytes[p + 19 + i]);
        if (!ok) continue;

        MarkerEntry m;
        m.name.assign(reinterpret_cast<const char*>(bytes + p + 19), n);
        m.flags = bytes[p + 11];
        // Pro Tools sets bit 3 of the kind on locations shown in the marker ruler: 9 is a
        // marker and 10 a selection there.
        int32_t kind = bytes[p + 12];
        if (kind == 9) kind = 1;
        else if (kind == 10) kind = 2;
        if (kind > 2) continue;
        m.kind = kind;

        // Positions keep their full stored width: a late location lies beyond 2^40 once
        // 10^12 is added.
        const uint64_t a = stored_position_at(bytes, length, p + 19 + n);
        const uint64_t b = stored_position_at(bytes, length, p + 27 + n);
        if (a >= kStoredTickZero && b >= kStoredTickZero) {
            m.start = static_cast<double>(a - kStoredTickZero);
            m.end = static_cast<double>(b - kStoredTickZero);
        } else if ((m.flags & 0x02) != 0 && b >= a) {
            m.start = static_cast<double>(a);
            m.end = static_cast<double>(b);
            m.sample_based = 1;
        } else {
            continue;
        }

        read_colour(bytes, p + 35 + n, end, m, budget);

        char key[256];
        std::snprintf(key, sizeof key, "%s|%.0f|%.0f|%d", m.name.c_str(), m.start, m.end,
                      m.kind);
        if (!keys.insert(key).second) continue;
        out.push_back(std::move(m));
    }
}
