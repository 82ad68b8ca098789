// The header of a block at one of the mixer blocks' marks, read without the tests the mark has
// passed already.
#pragma once

#include <cstdint>

#include "loader/block_container.h"
#include "loader/byte_reader.h"
#include "readers/block_header.h"

// What block_header_at(bytes, length, p, length, BlockEnd::may_equal_limit, h) gives at a
// position p holding a block header (is_block_header), such as every mark for_each_mixer_mark
// hands on: true, with `h` filled, unless the size is 0 or the block passes the buffer.
inline bool header_at_mark(const uint8_t* bytes, uint64_t length, uint64_t p, BlockHeader& h) {
    const uint32_t size = le32(bytes + p + 3);
    if (size == 0 || p + kBlockHeaderSize + size > length) return false;
    h.position = p;
    h.size = size;
    h.content_type = le16(bytes + p + 7);
    return true;
}
