// One walk over every block marker of the session for the readers that each went over the whole
// buffer for markers of their own: the mixer blocks' positions, the furthest end of a block
// header (the damage scan), the MIDI clip groups the console summary counts, and the markers of
// each content type, which the readers looking for blocks of one type visit instead of the
// whole buffer (TypedMarks).
//
// Handed the SessionMemo of the buffer, the first of those readers walks the markers once for
// all of them; handed none, each reader walks them itself, with the same result.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "readers/block_header.h"

class SessionMemo;

struct MarkerWalk {
    // Every position p with a block header (is_block_header) and at p + 7 a content type
    // 0x25xx or 0x26xx other than 0x2628 and 0x2629, or 0x1038, in ascending order.
    std::vector<uint32_t> mixer_marks;
    // The furthest end, within the buffer, of a block header at a position p with
    // p + 10 <= length: a marker, 0 two bytes on and a nonzero u32 size at p + 3 (end
    // p + 7 + size); 0 when there is none.
    uint64_t furthest_header_end = 0;
    // What read_console_midi_info gives.
    std::map<std::string, int32_t> console_midi_groups;
    // Every position p with a block header (is_block_header), by the content type at p + 7
    // (types ascending, positions ascending within a type), except the clip-level records (see
    // is_clip_record_type): the positions of type types[k] are
    // positions[starts[k] .. starts[k + 1]). A session is at most 1 GiB, so a position fits in
    // 32 bits.
    std::vector<uint16_t> types;
    std::vector<uint32_t> starts;
    std::vector<uint32_t> positions;
};

// How many positions of type `type` the walk lists by type (none for a type it leaves out).
size_t marks_of_type(const MarkerWalk& walk, uint16_t type);

// The walk of exactly this buffer, kept in `memo` and made on first use; null when `memo` is
// not the memo of this buffer.
const MarkerWalk* marker_walk(const uint8_t* bytes, uint64_t length, SessionMemo* memo);
// Starts the walk of the memo's buffer on a thread of its own, for marker_walk to take.
void start_marker_walk(SessionMemo& memo);

// The content types written once or more for every clip (the clip and region records and the
// placements), which hold nearly all of a large session's markers. The walk leaves them out of
// its markers by type, so that index stays a few thousand positions; a TypedMarks of one of
// them searches the buffer.
inline bool is_clip_record_type(uint16_t type) {
    return type == 0x104F || type == 0x1050 || type == 0x2628 || type == 0x2629;
}

// The positions p below `end`, in ascending order, with a block header at p (is_block_header)
// and content type `type` at p + 7: from the walk's markers by type when handed the memo of the
// buffer, otherwise by searching the bytes, with the same result. Used as
//   TypedMarks marks(bytes, length, memo, type, end);
//   for (uint64_t p = marks.next(0); p < end; p = marks.next(p + 1)) ...
class TypedMarks {
public:
    TypedMarks(const uint8_t* bytes, uint64_t length, SessionMemo* memo, uint16_t type,
               uint64_t end);
    // The first such position at or after `from`, or `end` when there is none. `from` may go
    // back as well as forward.
    uint64_t next(uint64_t from);

private:
    const uint8_t* bytes_;
    uint64_t length_;
    uint64_t end_;
    uint16_t type_;
    bool indexed_ = false;
    const uint32_t* first_ = nullptr;  // the type's positions, when indexed
    const uint32_t* at_ = nullptr;
    const uint32_t* stop_ = nullptr;
};

// True for the mixer blocks' content types above.
constexpr bool is_mixer_type(uint16_t type) {
    return (type >> 8) == 0x25 || ((type >> 8) == 0x26 && type != 0x2628 && type != 0x2629) ||
           type == 0x1038;
}
