#include "readers/marker_walk.h"

#include <algorithm>
#include <utility>

#include "loader/byte_reader.h"
#include "loader/byte_scan.h"
#include "loader/ptf_format.h"
#include "readers/midi_group_count.h"
#include "readers/session_memo.h"

namespace {

static_assert(PTFFormat::kMaxSessionBytes <= UINT32_MAX, "a position of the walk fits in 32 bits");

MarkerWalk walk_markers(const uint8_t* bytes, uint64_t length) {
    MarkerWalk walk;
    // The markers at positions p with p + 9 <= length. Nearly all are clip-level records, for
    // which only the header's end counts. The few others are kept in byte order on the one pass
    // over the bytes, then counted by type and put in place from that list, so the walk holds
    // one position for each block header and nothing for a byte that only looks like a marker.
    const uint64_t end = length >= 9 ? length - 8 : 0;
    uint64_t furthest = 0;
    std::vector<uint32_t> kept;
    for_each_byte_at(bytes, 0, end, 0x5A, [&](uint64_t p) {
        // p + 9 <= length here: a header is the marker with 0 two bytes on (is_block_header).
        if (bytes[p + 2] != 0) return true;
        // The furthest end of a block header of a nonzero size (block_end != p + 7), tested
        // first against the furthest so far, which nearly every header is not past.
        const uint64_t block_end = p + 7 + uint64_t{le32(bytes + p + 3)};
        if (block_end > furthest && block_end <= length && p + 10 <= length && block_end != p + 7)
            furthest = block_end;
        if (!is_clip_record_type(le16(bytes + p + 7))) kept.push_back(static_cast<uint32_t>(p));
        return true;
    });
    walk.furthest_header_end = furthest;
    std::vector<uint32_t> counts(uint32_t{1} << 16, 0);
    for (const uint32_t p : kept) ++counts[le16(bytes + p + 7)];
    // By type, each type's positions ascending.
    uint32_t total = 0;
    // The mixer marks are the positions of their types: their list is made once, at its size.
    size_t mixer = 0;
    for (uint32_t type = 0; type < counts.size(); ++type) {
        if (counts[type] == 0) continue;
        walk.types.push_back(static_cast<uint16_t>(type));
        walk.starts.push_back(total);
        const uint32_t n = counts[type];
        if (is_mixer_type(static_cast<uint16_t>(type))) mixer += n;
        counts[type] = total;  // from here on: where the type's next position goes
        total += n;
    }
    walk.positions.resize(total);
    walk.mixer_marks.reserve(mixer);
    for (const uint32_t p : kept) {
        const uint16_t type = le16(bytes + p + 7);
        walk.positions[counts[type]++] = p;
        if (is_mixer_type(type)) walk.mixer_marks.push_back(p);
    }
    walk.starts.push_back(total);
    // Only a 0x1057 block starts a MIDI clip group; at any other marker the next one may.
    const auto k = std::lower_bound(walk.types.begin(), walk.types.end(), uint16_t{0x1057});
    if (k != walk.types.end() && *k == 0x1057) {
        const size_t slot = static_cast<size_t>(k - walk.types.begin());
        uint64_t next_group = 0;  // a group starts at or after it
        for (uint32_t i = walk.starts[slot]; i < walk.starts[slot + 1]; ++i) {
            const uint64_t p = walk.positions[i];
            if (p >= next_group && p + 13 < length)
                next_group = count_console_midi_group(bytes, length, p, walk.console_midi_groups);
        }
    }
    return walk;
}

}  // namespace

size_t marks_of_type(const MarkerWalk& walk, uint16_t type) {
    const auto k = std::lower_bound(walk.types.begin(), walk.types.end(), type);
    if (k == walk.types.end() || *k != type) return 0;
    const size_t slot = static_cast<size_t>(k - walk.types.begin());
    return walk.starts[slot + 1] - walk.starts[slot];
}

const MarkerWalk* marker_walk(const uint8_t* bytes, uint64_t length, SessionMemo* session_memo) {
    SessionMemo* const memo = SessionMemo::of(session_memo, bytes, length);
    if (!memo) return nullptr;
    Memoized<MarkerWalk>& kept = memo->slot<MarkerWalk>(MemoSlot::marker_walk);
    if (kept.filled) return &kept.value;
    kept.value = walk_markers(bytes, length);
    kept.filled = true;
    return &kept.value;
}

void start_marker_walk(SessionMemo& memo) {
    memo.fill_ahead<MarkerWalk>(MemoSlot::marker_walk, walk_markers);
}

TypedMarks::TypedMarks(const uint8_t* bytes, uint64_t length, SessionMemo* memo, uint16_t type,
                       uint64_t end)
    : bytes_(bytes), length_(length), end_(end), type_(type) {
    if (is_clip_record_type(type)) return;
    const MarkerWalk* const walk = marker_walk(bytes, length, memo);
    if (!walk) return;
    indexed_ = true;
    const auto k = std::lower_bound(walk->types.begin(), walk->types.end(), type);
    if (k == walk->types.end() || *k != type) return;  // none: an empty run
    const size_t slot = static_cast<size_t>(k - walk->types.begin());
    first_ = walk->positions.data() + walk->starts[slot];
    at_ = first_;
    stop_ = walk->positions.data() + walk->starts[slot + 1];
}

uint64_t TypedMarks::next(uint64_t from) {
    if (indexed_) {
        if (at_ != first_ && at_[-1] >= from) at_ = std::lower_bound(first_, at_, from);
        // Mostly one step on; a jump over a block takes a search.
        if (at_ != stop_ && *at_ < from && ++at_ != stop_ && *at_ < from)
            at_ = std::lower_bound(at_, stop_, from);
        return at_ != stop_ && *at_ < end_ ? *at_ : end_;
    }
    // The positions p with p + 9 <= length below `end`.
    const uint64_t last = std::min<uint64_t>(end_, length_ >= 9 ? length_ - 8 : 0);
    const uint8_t low = static_cast<uint8_t>(type_ & 0xFF);
    const uint8_t high = static_cast<uint8_t>(type_ >> 8);
    for (uint64_t p = next_type_low(bytes_, from, last, low); p < last;
         p = next_type_low(bytes_, p + 1, last, low))
        if (bytes_[p] == 0x5A && bytes_[p + 8] == high && is_block_header(bytes_, length_, p))
            return p;
    return end_;
}
