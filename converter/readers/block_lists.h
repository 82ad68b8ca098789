// The session's content-type 0x1021 lists (an identifier, a kind, a name and indexes) and two
// small block classifiers read on the block tree of loader/block_container.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SessionMemo;

// One content-type 0x1021 list: an identifier with a kind, a name and up to 16 indexes.
struct IndexListEntry {
    uint64_t value = 0;          // the list's identifier
    uint32_t kind = 0;           // from one byte: 2 marks a bus with its channel legs
    std::string name;            // 1 to 80 bytes
    std::vector<uint32_t> indexes;  // 0 to 16 entries, each a u16 from the session
    uint64_t position = 0;       // P of the 0x1021 block
};

// Appends one entry per acceptable content-type 0x1021 block, in byte order, dropping an entry
// equal to an earlier one (value, kind, name and indexes). Every position is tried, also inside
// accepted blocks. A buffer of 16 bytes or less yields nothing.
void read_block_list(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                     std::vector<IndexListEntry>& out);

// Classifies the block that occupies [start, end): 0, 1 or 2, from the byte after its first
// inner block and, when that byte is 0, from the level lane of its 0x260d block. Returns 1
// when the range does not fit the buffer or is too short to hold an inner block.
int classify_block(const uint8_t* bytes, uint64_t length, uint64_t start, uint64_t end);

// The first of five consecutive bytes that is not 0, or 0.
uint32_t first_nonzero5(const uint8_t* five);
