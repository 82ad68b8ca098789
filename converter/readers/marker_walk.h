// One walk over every block marker of the session for the readers that each went over the whole
// buffer for markers of their own: the mixer blocks' positions, the furthest end of a block
// header (the damage scan) and the MIDI clip groups the console summary counts.
//
// While a SessionMemo of the buffer lives, the first of those readers walks the markers once for
// all of them; without one, each reader walks them itself, with the same result.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct MarkerWalk {
    // Every position p with p + 9 <= length, a block marker at p and at p + 7 a content type
    // 0x25xx or 0x26xx other than 0x2628 and 0x2629, or 0x1038, in ascending order.
    std::vector<uint64_t> mixer_marks;
    // The furthest end, within the buffer, of a block header at a position p with
    // p + 10 <= length: a marker, 0 two bytes on and a nonzero u32 size at p + 3 (end
    // p + 7 + size); 0 when there is none.
    uint64_t furthest_header_end = 0;
    // What read_console_midi_info gives.
    std::map<std::string, int32_t> console_midi_groups;
};

// The walk of exactly this buffer, made on first use; null when no memo of it is alive.
const MarkerWalk* marker_walk(const uint8_t* bytes, uint64_t length);

// True when a block marker at p, with p + 9 <= length, is one of the mixer blocks above.
inline bool is_mixer_mark(const uint8_t* bytes, uint64_t p) {
    return bytes[p + 8] == 0x25 ||
           (bytes[p + 8] == 0x26 && bytes[p + 7] != 0x28 && bytes[p + 7] != 0x29) ||
           (bytes[p + 8] == 0x10 && bytes[p + 7] == 0x38);
}
