// A fast forward search for one byte value in the session bytes.
//
// Readers that look for blocks by a marker or content-type byte test every position in turn;
// searching for the rarest byte of the pattern with memchr first skips the positions that
// cannot match without looking at them one by one.
#pragma once

#include <cstdint>
#include <cstring>

// The first position in [from, end) holding `value`, or `end` when there is none.
inline uint64_t next_byte_at(const uint8_t* bytes, uint64_t from, uint64_t end, uint8_t value) {
    if (from >= end) return end;
    const void* hit = std::memchr(bytes + from, value, static_cast<size_t>(end - from));
    return hit ? static_cast<uint64_t>(static_cast<const uint8_t*>(hit) - bytes) : end;
}

// The first position p in [from, scan_end) whose byte at p + `at` is `value`, or scan_end; the
// caller keeps scan_end + at within the buffer. Most blocks share a few content types, so one
// byte of the wanted type (at p + 7 or p + 8) is far rarer than the block marker, and a scan
// tests only the positions holding it.
inline uint64_t next_type_byte(const uint8_t* bytes, uint64_t from, uint64_t scan_end,
                               uint64_t at, uint8_t value) {
    return next_byte_at(bytes, from + at, scan_end + at, value) - at;
}

// next_type_byte for the low byte of the content type (at p + 7).
inline uint64_t next_type_low(const uint8_t* bytes, uint64_t from, uint64_t scan_end,
                              uint8_t low) {
    return next_type_byte(bytes, from, scan_end, 7, low);
}
