#include "readers/mixer_block_marks.h"

#include "readers/session_memo.h"

const std::vector<uint64_t>* mixer_block_marks(const uint8_t* bytes, uint64_t length) {
    SessionMemo* const memo = SessionMemo::of(bytes, length);
    if (!memo) return nullptr;
    Memoized<std::vector<uint64_t>>& kept =
        memo->slot<std::vector<uint64_t>>(MemoSlot::mixer_block_marks);
    if (!kept.filled) {
        kept.filled = true;
        if (length >= 9) {
            const uint64_t end = length - 8;  // the positions p + 9 <= length
            for (uint64_t p = next_byte_at(bytes, 0, end, 0x5A); p < end;
                 p = next_byte_at(bytes, p + 1, end, 0x5A))
                if (bytes[p + 8] == 0x25 ||
                    (bytes[p + 8] == 0x26 && bytes[p + 7] != 0x28 && bytes[p + 7] != 0x29) ||
                    (bytes[p + 8] == 0x10 && bytes[p + 7] == 0x38))
                    kept.value.push_back(p);
        }
    }
    return &kept.value;
}
