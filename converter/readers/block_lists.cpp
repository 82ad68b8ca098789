/*
 * Extracts name and index records from the 0x1021 blocks of a session buffer, and sorts a byte
 * range into class 0, 1 or 2 from the blocks inside it. The record scan walks typed markers,
 * checks each length before reading past it, and pairs every record with a value found behind a
 * star pattern later in the same block. Its result is kept in the session memo, so a later call
 * that starts with an empty list copies it instead of scanning again. The classification keeps no
 * state and relies on the lane block reader when the bytes after the first inner block do not
 * settle it.
 */
#include "readers/block_lists.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>

#include "loader/block_container.h"
#include "loader/byte_reader.h"
#include "readers/marker_walk.h"
#include "readers/lane_blocks.h"
#include "readers/session_memo.h"

// ---- read_block_list -----------------------------------------------------------------------

namespace {

// Judges each byte alone: ASCII from space to tilde, or a value UTF-8 uses for lead and
// continuation bytes. Control bytes, 0x7F, 0xC0, 0xC1 and values above 0xF4 reject the name.
bool printable_name_byte(uint8_t b) {
    return (b >= 0x20 && b <= 0x7E) || (b >= 0x80 && b <= 0xBF) || (b >= 0xC2 && b <= 0xF4);
}

// Positions of every "*\0\0\0" in the buffer, found once and searched by binary search, so
// many overlapping list blocks cannot make the value search quadratic.
class StarIndex {
public:
    StarIndex(const uint8_t* bytes, uint64_t length) : bytes_(bytes), length_(length) {}
    // The first position s >= from with the pattern at s and s+12 below `end`; false if none.
    bool find(uint64_t from, uint64_t end, uint64_t& s) {
        if (!built_) build();
        auto it = std::lower_bound(positions_.begin(), positions_.end(), from);
        // The value is the eight bytes from s + 4, so a pattern at 100 needs an end of at least
        // 113. When the nearest position fails this, later ones fail too.
        if (it == positions_.end() || *it + 12 >= end) return false;
        s = *it;
        return true;
    }

private:
    void build() {
        built_ = true;
        // Hits are appended in rising order, which the binary search in find depends on.
        for (uint64_t p = 0; p + 4 <= length_; ++p) {
            const void* hit = std::memchr(bytes_ + p, 0x2A, static_cast<size_t>(length_ - p));
            if (!hit) break;
            p = static_cast<uint64_t>(static_cast<const uint8_t*>(hit) - bytes_);
            if (p + 4 <= length_ && bytes_[p + 1] == 0 && bytes_[p + 2] == 0 && bytes_[p + 3] == 0)
                positions_.push_back(p);
        }
    }
    const uint8_t* bytes_;
    uint64_t length_;
    bool built_ = false;
    std::vector<uint64_t> positions_;
};

}  // namespace

static void read_block_list_once(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                                 std::vector<IndexListEntry>& out) {
    if (!bytes || length <= 16) return;
    StarIndex stars(bytes, length);
    using Key = std::tuple<uint64_t, uint32_t, std::string, std::vector<uint32_t>>;
    std::set<Key> seen;
    // Entries the caller already holds count as seen, so they are not added twice.
    for (const IndexListEntry& e : out) seen.insert(Key{e.value, e.kind, e.name, e.indexes});

    BlockHeader h;
    // Straight to the next position whose content-type low byte fits (positions up to
    // length - 17).
    const uint64_t scan_to = length - 16;
    TypedMarks marks(bytes, length, memo, 0x1021, scan_to);
    // Advancing by one byte rather than to the block's end also reaches blocks nested in or
    // overlapping this one.
    for (uint64_t p = marks.next(0); p < scan_to; p = marks.next(p + 1)) {
        if (!block_at(bytes, length, p, length, 0x1021, BlockEnd::may_equal_limit, h)) continue;
        const uint32_t kind = bytes[p + 9];
        const uint64_t n = u32_at(bytes, length, p + 11);
        if (n < 1 || n > 80 || p + 15 + n + 4 > length) continue;
        bool printable = true;
        for (uint64_t k = 0; k < n && printable; ++k) printable = printable_name_byte(bytes[p + 15 + k]);
        if (!printable) continue;
        const uint64_t c = le32(bytes + p + 15 + n);
        // With n = 4 and c = 2 the name is at p + 15, the count at p + 19, the indexes at p + 23
        // and p + 25, and the star search starts at p + 27.
        if (c > 16 || p + 19 + n + 2 * c > length) continue;
        uint64_t s;
        if (!stars.find(p + 19 + n + 2 * c, h.end(), s)) continue;

        IndexListEntry e;
        e.value = le64(bytes + s + 4);
        e.kind = kind;
        e.name.assign(reinterpret_cast<const char*>(bytes + p + 15), static_cast<size_t>(n));
        for (uint64_t k = 0; k < c; ++k) e.indexes.push_back(le16(bytes + p + 19 + n + 2 * k));
        e.position = p;
        // The position is not part of the key, so of equal records at different places the first
        // one stays.
        if (!seen.insert(Key{e.value, e.kind, e.name, e.indexes}).second) continue;
        out.push_back(std::move(e));
    }
}

void read_block_list(const uint8_t* bytes, uint64_t length, SessionMemo* session_memo,
                     std::vector<IndexListEntry>& out) {
    // A list that already has entries bypasses the memo, because its contents change which records
    // are added.
    SessionMemo* const memo = out.empty() ? SessionMemo::of(session_memo, bytes, length) : nullptr;
    if (!memo) {
        read_block_list_once(bytes, length, session_memo, out);
        return;
    }
    Memoized<std::vector<IndexListEntry>>& kept =
        memo->slot<std::vector<IndexListEntry>>(MemoSlot::block_list);
    if (!kept.filled) {
        kept.value.clear();
        read_block_list_once(bytes, length, memo, kept.value);
        // Set only after the scan has returned; if it throws, the next call clears the partial
        // list and scans again.
        kept.filled = true;
    }
    out = kept.value;
}

// ---- classify_block ------------------------------------------------------------------------

int classify_block(const uint8_t* bytes, uint64_t length, uint64_t start, uint64_t end) {
    if (!bytes || length < end || start >= end || end - start <= 18) return 1;

    // The first inner block that ends strictly before the range's end.
    BlockHeader inner;
    bool found = false;
    // The strict end rule keeps the byte after the inner block, read below, inside the range.
    for (uint64_t pos = start + 9; pos + 9 < end && !found; ++pos)
        found = block_header_at(bytes, length, pos, end, BlockEnd::before_limit, inner);
    if (!found) return 1;
    const uint8_t after = bytes[inner.end()];
    if (after > 1) return 2;
    if (after == 1) return 1;

    // After a 0: the level lane of the range's first 0x260d block decides.
    for (uint64_t p = start; p + 17 < end; ++p) {
        if (bytes[p] != 0x5A || bytes[p + 7] != 0x0D || bytes[p + 8] != 0x26) continue;
        const uint64_t size = le32(bytes + p + 3);
        // The first 0x260d marker decides alone: a bad size gives 0 without trying later ones.
        if (size == 0 || p + 7 + size > end) return 0;
        RangeLanes found;
        collect_range_lanes(bytes, length, p, p + 7 + size, found);
        if (found.group_count() < 2 || found.group_size(1) == 0) return 0;
        AutomationLane lane;
        read_breakpoints(bytes, length, found.group_lane(1, 0), lane);
        return lane.initial == 0.0 ? 0 : 1;  // a NaN counts as not 0.0
    }
    return 0;
}

// For 0, 0, 7, 1, 0 the result is 7; null or five zeros give 0.
uint32_t first_nonzero5(const uint8_t* five) {
    if (!five) return 0;
    for (int k = 0; k < 5; ++k)
        if (five[k] != 0) return five[k];
    return 0;
}
