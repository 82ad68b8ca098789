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
