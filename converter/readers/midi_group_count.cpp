/*
 * Counts one MIDI group: takes the name stored in the 0x1057 block at p and adds one to its count
 * for each 0x1056 block inside whose first 0x104f block has 1 at +27.
 */
#include "readers/midi_group_count.h"

#include "loader/byte_reader.h"
#include "readers/block_header.h"

uint64_t count_console_midi_group(const uint8_t* bytes, uint64_t length, uint64_t p,
                                  std::map<std::string, int32_t>& counts) {
    if (le16(bytes + p + 7) != 0x1057 || !is_block_header(bytes, length, p)) return p + 1;
    const uint64_t x = p + 7 + static_cast<uint64_t>(le32(bytes + p + 3));
    if (x > length) return p + 1;
    uint64_t n = le32(bytes + p + 9);
    // With an unusable name nothing is counted, but the whole block is still skipped.
    if (n < 1 || n > 64 || p + 13 + n > x) return x;
    std::string name(reinterpret_cast<const char*>(bytes + p + 13), static_cast<size_t>(n));
    uint64_t q = p + 13 + n;
    while (q + 9 < x) {
        if (bytes[q] != 0x5A || le16(bytes + q + 7) != 0x1056) {
            ++q;
            continue;
        }
        const uint64_t y = q + 7 + static_cast<uint64_t>(le32(bytes + q + 3));
        if (y > x) break;
        // The search starts at q + 9 and needs 28 bytes, hence 37.
        if (y >= q + 37) {
            // The first 0x104f block that starts at least 28 bytes before the group's end.
            for (uint64_t r = q + 9; r + 28 <= y; ++r) {
                if (bytes[r] != 0x5A || le16(bytes + r + 7) != 0x104f) continue;
                if (bytes[r + 27] == 1) ++counts[name];
                break;
            }
        }
        q = y;
    }
    return x;
}
