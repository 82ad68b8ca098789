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
    for (uint64_t p = next_byte_at(bytes, 0, length, 0x5A); p < length;
         p = next_byte_at(bytes, p + 1, length, 0x5A)) {
        if (p + 9 > length) break;
        if (is_mixer_mark(bytes, p)) walk.mixer_marks.push_back(p);
        if (p + 10 <= length && bytes[p + 2] == 0) {
            const uint32_t size = le32(bytes + p + 3);
            const uint64_t end = p + 7 + uint64_t{size};
            if (size != 0 && end <= length && end > walk.furthest_header_end)
                walk.furthest_header_end = end;
        }
        if (p >= next_group && p + 13 < length)
            next_group = count_console_midi_group(bytes, length, p, walk.console_midi_groups);
    }
    return &kept.value;
}
