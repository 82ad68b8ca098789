// What every block a reader takes starts with: the marker byte and a small block type.
#pragma once

#include <cstdint>

// A block header at p, with p + 9 <= length: the marker, and a block type of at most 255 (the
// byte two on is 0). Every block a reader takes has such a header, whatever else each reader
// asks of its size and end (some read the fields of a block cut short by the buffer's end); the
// walk keeps only such positions, so a run of bytes that merely hold the marker value (each
// with the marker again two bytes on) costs it nothing, and at most every other byte can be one.
inline bool is_block_header(const uint8_t* bytes, uint64_t length, uint64_t p) {
    return p + 9 <= length && bytes[p] == 0x5A && bytes[p + 2] == 0;
}
