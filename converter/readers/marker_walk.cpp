#include "readers/marker_walk.h"

#include "loader/byte_reader.h"
#include "loader/byte_scan.h"
#include "readers/midi_readers.h"
#include "readers/session_memo.h"

const MarkerWalk* marker_walk(const uint8_t* bytes, uint64_t length) {
    SessionMemo* const memo = SessionMemo::of(bytes, length);
    if (!memo) return nullptr;
    Memoized<MarkerWalk>& kept = memo->slot<MarkerWalk>(MemoSlot::marker_walk);
    if (kept.filled) return &kept.value;
    kept.filled = true;
    MarkerWalk& walk = kept.value;
    uint64_t next_group = 0;  // a MIDI clip group starts at or after it
    // The markers at positions p with p + 9 <= length.
    const uint64_t end = length >= 9 ? length - 8 : 0;
    for_each_byte_at(bytes, 0, end, 0x5A, [&](uint64_t p) {
        if (is_mixer_mark(bytes, p)) walk.mixer_marks.push_back(p);
        if (p + 10 <= length && bytes[p + 2] == 0) {
            const uint32_t size = le32(bytes + p + 3);
            const uint64_t block_end = p + 7 + uint64_t{size};
            if (size != 0 && block_end <= length && block_end > walk.furthest_header_end)
                walk.furthest_header_end = block_end;
        }
        // Only a 0x1057 block starts a group; at any other marker the next one may.
        if (p >= next_group && p + 13 < length && le16(bytes + p + 7) == 0x1057)
            next_group = count_console_midi_group(bytes, length, p, walk.console_midi_groups);
        return true;
    });
    return &kept.value;
}
