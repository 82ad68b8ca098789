// Avid Trim's stored state: per-channel gains and polarity switches, found by the "DigiTrim"
// tag that begins each channel's entry inside the insert's chunk.
#pragma once
#include <cstdint>
#include <vector>

// For each tag between chunk_start and min(chunk_end, length): the big-endian u32 48 bytes after
// the tag (when four bytes remain there); the search goes on 52 bytes after the tag.
void read_trim_state(const uint8_t* data, uint64_t length, uint64_t chunk_start,
                     uint64_t chunk_end, std::vector<uint32_t>& out);
// Like read_trim_state, but 1 when the value 52 bytes after the tag is 0x7FFFFFFF, else 0;
// the search goes on 56 bytes after the tag.
void read_trim_state_b(const uint8_t* data, uint64_t length, uint64_t chunk_start,
                       uint64_t chunk_end, std::vector<uint32_t>& out);
// True when the first tag in the range has its polarity switch on (0x7FFFFFFF 52 bytes after
// the tag); false without a tag or with fewer than 56 bytes between the tag and the range end.
bool is_trim_plugin(const uint8_t* data, uint64_t length, uint64_t chunk_start,
                    uint64_t chunk_end);
