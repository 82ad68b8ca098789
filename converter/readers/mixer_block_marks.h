// The positions of the session's mixer blocks: every block marker whose content type has the
// high byte 0x25 or 0x26 (the track lists, strip rows, outputs, fader containers and lanes),
// leaving out the clip and region blocks (0x2628, 0x2629), far the most numerous of those, and
// the plug-in insert blocks (0x1038).
//
// Several readers go over the whole session for such blocks. Handed the SessionMemo of the
// buffer, they find the positions once and visit only them; handed none, each reader visits
// every marker itself, with the same result.
#pragma once

#include <cstdint>
#include <vector>

class SessionMemo;

// Every position p with a block header at p (is_block_header) and at p + 7 a content type
// 0x25xx or 0x26xx other than 0x2628 and 0x2629, or 0x1038, in ascending order; null when
// `memo` is not the memo of exactly this buffer.
const std::vector<uint32_t>* mixer_block_marks(const uint8_t* bytes, uint64_t length,
                                               SessionMemo* memo);

// Calls fn(p), in ascending order, for every position p below `end` holding a block header
// and one of those content types; `end` + 8 must not pass the buffer. Other block headers may
// be visited too: fn tests what it needs.
template <typename Fn>
void for_each_mixer_mark(const uint8_t* bytes, uint64_t length, SessionMemo* memo, uint64_t end,
                         Fn&& fn);

#include "loader/byte_scan.h"
#include "readers/marker_walk.h"

template <typename Fn>
void for_each_mixer_mark(const uint8_t* bytes, uint64_t length, SessionMemo* memo, uint64_t end,
                         Fn&& fn) {
    if (const std::vector<uint32_t>* marks = mixer_block_marks(bytes, length, memo)) {
        for (const uint64_t p : *marks) {
            if (p >= end) break;
            fn(p);
        }
        return;
    }
    for (uint64_t p = next_byte_at(bytes, 0, end, 0x5A); p < end; p = next_byte_at(bytes, p + 1, end, 0x5A))
        if (is_block_header(bytes, length, p)) fn(p);
}
