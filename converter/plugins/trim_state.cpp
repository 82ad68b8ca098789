/*
 * Scans a byte range for tags and reads big-endian words at fixed offsets from each tag's first
 * byte. The two readers clear their output and share one walk over the range, while the yes/no
 * test looks at the first tag alone. The range end is cut to the data length before any byte is
 * read.
 */
#include "plugins/trim_state.h"

#include <algorithm>
#include <cstring>

namespace {

const char kTag[] = "DigiTrim";
constexpr uint64_t kTagSize = 8;

uint64_t range_limit(uint64_t length, uint64_t chunk_end) { return std::min(length, chunk_end); }

// Position of the next tag at or after `from` that lies wholly before `limit`, or `limit`.
uint64_t find_tag(const uint8_t* data, uint64_t from, uint64_t limit) {
    // The result `limit` means no tag; a `from` beyond the limit ends there too, as the loop never
    // runs.
    if (!data || limit < kTagSize) return limit;
    for (uint64_t p = from; p + kTagSize <= limit; ++p)
        if (data[p] == 'D' && std::memcmp(data + p, kTag, kTagSize) == 0) return p;
    return limit;
}

bool read_be32(const uint8_t* data, uint64_t at, uint64_t limit, uint32_t& value) {
    // The first test keeps the unsigned subtraction from wrapping.
    if (at > limit || limit - at < 4) return false;
    value = (uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) |
            (uint32_t(data[at + 2]) << 8) | uint32_t(data[at + 3]);
    return true;
}

template <typename Take>
void walk_tags(const uint8_t* data, uint64_t length, uint64_t start, uint64_t end,
               uint64_t step, Take take) {
    const uint64_t limit = range_limit(length, end);
    uint64_t p = find_tag(data, start, limit);
    while (p < limit) {
        take(p, limit);
        // The step counts from the tag's start: after a tag at 100, a step of 52 resumes at 152.
        p = find_tag(data, p + step, limit);
    }
}

}  // namespace

void read_trim_state(const uint8_t* data, uint64_t length, uint64_t chunk_start,
                     uint64_t chunk_end, std::vector<uint32_t>& out) {
    out.clear();
    walk_tags(data, length, chunk_start, chunk_end, 52, [&](uint64_t tag, uint64_t limit) {
        uint32_t v = 0;
        // A tag at 100 with limit 150 adds no entry, since only two bytes remain at 148.
        if (read_be32(data, tag + 48, limit, v)) out.push_back(v);
    });
}

void read_trim_state_b(const uint8_t* data, uint64_t length, uint64_t chunk_start,
                       uint64_t chunk_end, std::vector<uint32_t>& out) {
    out.clear();
    walk_tags(data, length, chunk_start, chunk_end, 56, [&](uint64_t tag, uint64_t limit) {
        uint32_t v = 0;
        if (read_be32(data, tag + 52, limit, v)) out.push_back(v == 0x7FFFFFFFu ? 1 : 0);
    });
}

bool is_trim_plugin(const uint8_t* data, uint64_t length, uint64_t chunk_start,
                    uint64_t chunk_end) {
    const uint64_t limit = range_limit(length, chunk_end);
    uint64_t tag = find_tag(data, chunk_start, limit);
    if (tag >= limit || limit - tag < 56) return false;
    uint32_t v = 0;
    return read_be32(data, tag + 52, limit, v) && v == 0x7FFFFFFFu;
}
