#include "readers/mixer_block_marks.h"
#include "readers/mark_header.h"
#include "readers/track_lists.h"

#include <algorithm>
#include <cstring>

#include "readers/marker_walk.h"
#include "readers/session_memo.h"
#include "loader/block_container.h"
#include "loader/byte_reader.h"
#include "loader/byte_scan.h"
#include "readers/printable_text.h"
#include "readers/tempo_map.h"
#include "readers/tempo_readers.h"

namespace {

// The content type at P+7 of a marker position (no other test).
inline bool type_at(const uint8_t* b, uint64_t len, uint64_t p, uint8_t lo, uint8_t hi) {
    return p + 9 <= len && b[p] == kBlockMarker && b[p + 7] == lo && b[p + 8] == hi;
}

// One past the last position p with p + room <= len (0 when there is none).
inline uint64_t scan_end(uint64_t len, uint64_t room) { return len >= room ? len - room + 1 : 0; }

// Positions whose block header passes the linear-scan test with the buffer as limit, for one
// content type, in ascending order.
std::vector<uint64_t> block_positions(const uint8_t* b, uint64_t len, SessionMemo* memo,
                                      uint16_t type) {
    std::vector<uint64_t> out;
    BlockHeader h;
    if (len < 10) return out;
    // Straight to the next position whose content-type low byte fits (positions up to
    // len - 10).
    const uint64_t scan_to = len - 9;
    TypedMarks marks(b, len, memo, type, scan_to);
    for (uint64_t p = marks.next(0); p < scan_to; p = marks.next(p + 1))
        if (block_at(b, len, p, len, type, BlockEnd::may_equal_limit, h)) out.push_back(p);
    return out;
}

// The first position in `sorted` at or after `from`, or null.
const uint64_t* first_at_or_after(const std::vector<uint64_t>& sorted, uint64_t from) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), from);
    return it == sorted.end() ? nullptr : &*it;
}

// Whether the strip kinds contain this content type.
bool is_strip_kind(uint16_t t) {
    return t == kStripTrack || t == kStripMaster || t == kStripVca || t == kStripMidi ||
           t == kStripInstrument || t == kStripVideo;
}

// A block the track lists are read from: a strip, or a 0x251a list name.
struct ListedBlock {
    uint64_t pos;
    uint64_t end;
    uint16_t type;
};

// The blocks of the track lists, in position order, with the name blocks, the active marks
// and the master's ranges they are read against.
struct TrackListBlocks {
    std::vector<ListedBlock> listed;
    std::vector<uint64_t> name_blocks;   // 0x2619 positions
    std::vector<uint64_t> active_marks;  // 0x2627 header positions (marker, zero, type)
    std::vector<std::pair<uint64_t, uint64_t>> master_ranges;
    size_t list_names = 0;  // the 0x251a blocks of `listed`
};

TrackListBlocks track_list_blocks(const uint8_t* bytes, uint64_t length, SessionMemo* memo) {
    TrackListBlocks found;
    // Each list sized once, for the headers of its types the walk lists (as many as are kept
    // here, or a few more): a session of thousands of tracks had them copied again and again
    // as they grew.
    if (const MarkerWalk* walk = marker_walk(bytes, length, memo)) {
        size_t listed = marks_of_type(*walk, 0x251a);
        for (const uint32_t kind : {kStripTrack, kStripMaster, kStripVca, kStripMidi,
                                    kStripInstrument, kStripVideo})
            listed += marks_of_type(*walk, static_cast<uint16_t>(kind));
        found.listed.reserve(listed);
        found.name_blocks.reserve(marks_of_type(*walk, 0x2619));
        found.active_marks.reserve(marks_of_type(*walk, 0x2627));
        found.master_ranges.reserve(marks_of_type(*walk, kStripMaster));
    }
    // The marks of the positions up to length - 10; every content type taken here is 0x25xx
    // or 0x26xx: other blocks need no header.
    for_each_mixer_mark(bytes, length, memo, length - 9, [&](uint64_t p) {
        if (bytes[p + 8] != 0x26 && bytes[p + 8] != 0x25) return;
        if (bytes[p + 2] == 0 && bytes[p + 7] == 0x27 && bytes[p + 8] == 0x26)
            found.active_marks.push_back(p);
        const uint16_t t = le16(bytes + p + 7);
        if (t != 0x2619 && t != 0x251a && !is_strip_kind(t)) return;  // no header needed
        BlockHeader h;
        if (!header_at_mark(bytes, length, p, h)) return;
        if (t == 0x2619) found.name_blocks.push_back(p);
        if (t == 0x261d) found.master_ranges.emplace_back(p, h.end());
        if (t == 0x251a || is_strip_kind(t)) found.listed.push_back({p, h.end(), t});
        if (t == 0x251a) ++found.list_names;
    });
    return found;
}

// The strip of block `l`: its name from the first 0x2619 block strictly inside it (later ones
// are not tried), and inactive when the first 0x2627 block inside it follows a zero byte.
// `name_block` is the first 0x2619 block after the strip's start and `active` the first 0x2627
// block at or after it, null when there is none.
StripListEntry listed_strip(const uint8_t* bytes, uint64_t length, const ListedBlock& l,
                            const uint64_t* name_block, const uint64_t* active) {
    StripListEntry s;
    s.start = l.pos;
    s.end = l.end;
    s.kind = l.type;
    if (const uint64_t* m = name_block) {
        if (*m < s.end) {
            const uint64_t n = u32_at(bytes, length, *m + 9);
            if (n >= 1 && n <= 80 && *m + 13 + n <= length && printable_run(bytes + *m + 13, n))
                s.name = text_of(bytes + *m + 13, n);
        }
    }
    const uint64_t limit = std::min(s.end, length);
    if (const uint64_t* a = active) {
        if (*a + 9 < limit && *a > s.start && bytes[*a - 1] == 0) s.strip_flag = 0;
    }
    return s;
}

// The first position of `sorted` at or after `from`, for `from`s that never go back: sought on
// from `at`, the index of the previous answer; null when there is none.
const uint64_t* next_at_or_after(const std::vector<uint64_t>& sorted, uint64_t from, size_t& at) {
    while (at < sorted.size() && sorted[at] < from) ++at;
    return at < sorted.size() ? &sorted[at] : nullptr;
}

// The strips and the list names, in position order; tracks inside the master are left out.
void read_listed_strips(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                        std::vector<StripListEntry>& strips, std::vector<std::string>& names) {
    const TrackListBlocks found = track_list_blocks(bytes, length, memo);
    // Room for every listed block at once: the strips and the names are not moved again and
    // again as they grow.
    strips.reserve(strips.size() + found.listed.size());
    names.reserve(names.size() + found.list_names);
    size_t next_range = 0;
    uint64_t reach = 0;  // furthest end of the master ranges that start before the position
    // The blocks are listed in position order: the name blocks and active marks after each
    // are found on from the previous strip's.
    size_t next_name = 0, next_active = 0;
    for (const ListedBlock& l : found.listed) {
        while (next_range < found.master_ranges.size() &&
               found.master_ranges[next_range].first < l.pos) {
            reach = std::max(reach, found.master_ranges[next_range].second);
            ++next_range;
        }
        if (l.type == 0x251a) {
            const uint64_t n = u32_at(bytes, length, l.pos + 11);
            if (n >= 1 && n <= 80 && l.pos + 15 + n <= length && printable_run(bytes + l.pos + 15, n))
                names.push_back(text_of(bytes + l.pos + 15, n));
            continue;
        }
        if (!is_strip_kind(l.type)) continue;
        if (l.type == kStripTrack && l.pos < reach) continue;  // a track inside the master
        strips.push_back(listed_strip(bytes, length, l,
                                      next_at_or_after(found.name_blocks, l.pos + 1, next_name),
                                      next_at_or_after(found.active_marks, l.pos, next_active)));
    }
}

void decode_track_lists_once(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                             std::vector<StripListEntry>& strips, int* names_fitted) {
    const size_t first_new = strips.size();
    std::vector<std::string> names;
    if (bytes && length > 9) read_listed_strips(bytes, length, memo, strips, names);

    const size_t count = strips.size() - first_new;
    const bool fitted = count == names.size() || count * 2 == names.size();
    if (names_fitted) *names_fitted = fitted ? 1 : 0;
    if (!fitted) return;
    for (size_t i = 0; i < count; ++i)
        if (!names[i].empty()) strips[first_new + i].list_name = std::move(names[i]);
}

}  // namespace

namespace {

struct TrackLists {
    std::vector<StripListEntry> strips;
    int names_fitted = 0;
};

// The lists the memo keeps for the session, decoded on the first call.
const TrackLists& kept_track_lists(const uint8_t* bytes, uint64_t length, SessionMemo& memo) {
    Memoized<TrackLists>& kept = memo.slot<TrackLists>(MemoSlot::track_lists);
    if (!kept.filled) {
        kept.value.strips.clear();  // a decode cut short by an exception left part of a list
        decode_track_lists_once(bytes, length, &memo, kept.value.strips, &kept.value.names_fitted);
        kept.filled = true;
    }
    return kept.value;
}

}  // namespace

void decode_track_lists(const uint8_t* bytes, uint64_t length, SessionMemo* session_memo,
                        std::vector<StripListEntry>& strips, int* names_fitted) {
    SessionMemo* const memo = SessionMemo::of(session_memo, bytes, length);
    if (!memo) {
        decode_track_lists_once(bytes, length, memo, strips, names_fitted);
        return;
    }
    const TrackLists& kept = kept_track_lists(bytes, length, *memo);
    strips.insert(strips.end(), kept.strips.begin(), kept.strips.end());
    if (names_fitted) *names_fitted = kept.names_fitted;
}

const std::vector<StripListEntry>& track_list_strips(const uint8_t* bytes, uint64_t length,
                                                     SessionMemo* session_memo,
                                                     std::vector<StripListEntry>& scratch) {
    SessionMemo* const memo = SessionMemo::of(session_memo, bytes, length);
    if (memo) return kept_track_lists(bytes, length, *memo).strips;
    scratch.clear();
    decode_track_lists_once(bytes, length, memo, scratch, nullptr);
    return scratch;
}

void read_hardware_inserts(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                           const std::vector<StripListEntry>& strips,
                           std::vector<HardwareInsert>& out) {
    if (!bytes || length < 10) return;
    const std::vector<uint64_t> inserts = block_positions(bytes, length, memo, 0x2612);
    if (inserts.empty()) return;
    const std::vector<uint64_t> names = block_positions(bytes, length, memo, 0x260e);
    // The strips are in start order; the running maximum of their ends finds the first strip
    // (in order) that reaches past a given end with one binary search.
    std::vector<uint64_t> reach(strips.size());
    uint64_t r = 0;
    for (size_t i = 0; i < strips.size(); ++i) reach[i] = r = std::max(r, strips[i].end);
    const bool ordered = std::is_sorted(strips.begin(), strips.end(),
                                        [](const StripListEntry& a, const StripListEntry& b) {
                                            return a.start < b.start;
                                        });

    for (uint64_t p : inserts) {
        const uint64_t end = p + kBlockHeaderSize + le32(bytes + p + 3);
        HardwareInsert h;
        h.insert_name = "<unnamed>";
        if (const uint64_t* m = first_at_or_after(names, p + 9)) {
            if (*m + 9 < end) {
                const uint32_t size = le32(bytes + *m + 3);
                if (size > 45) {
                    const uint64_t n = le32(bytes + *m + 45);
                    if (n >= 1 && n <= 128 && size >= n + 42 &&
                        ascii_printable_run(bytes + *m + 49, n))
                        h.insert_name = text_of(bytes + *m + 49, n);
                }
            }
        }
        const StripListEntry* holder = nullptr;
        if (ordered) {
            // Strips that start before p form a prefix; the first of them whose end reaches
            // `end` is where the running maximum first reaches it.
            const size_t k = static_cast<size_t>(
                std::lower_bound(strips.begin(), strips.end(), p,
                                 [](const StripListEntry& s, uint64_t v) { return s.start < v; }) -
                strips.begin());
            auto it = std::lower_bound(reach.begin(), reach.begin() + static_cast<long>(k), end);
            if (it != reach.begin() + static_cast<long>(k)) holder = &strips[it - reach.begin()];
        } else {
            for (const StripListEntry& s : strips)
                if (s.start < p && s.end >= end) {
                    holder = &s;
                    break;
                }
        }
        if (holder && !holder->list_name.empty())
            h.track_name = holder->list_name;
        else if (holder && !holder->name.empty())
            h.track_name = holder->name;
        else
            h.track_name = "<unknown track>";
        out.push_back(std::move(h));
    }
}

static void read_track_records_once(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                                    std::vector<TrackListEntry>& out) {
    out.clear();
    if (!bytes || length <= 9) return;
    BlockHeader list;
    bool found = false;
    // Straight to the next position whose content-type low byte fits (positions up to
    // length - 10).
    const uint64_t scan_to = length - 9;
    TypedMarks marks(bytes, length, memo, 0x2519, scan_to);
    for (uint64_t p = marks.next(0); p < scan_to && !found; p = marks.next(p + 1))
        found = block_at(bytes, length, p, length, 0x2519, BlockEnd::may_equal_limit, list);
    if (!found) return;
    const uint64_t e = list.end();
    if (list.position + 18 >= e) return;
    uint64_t pos = list.position + 9;
    while (pos + 9 < e) {
        // The bytes that are no marker are stepped over in one search (positions q + 9 < e).
        pos = next_byte_at(bytes, pos, e - 9, kBlockMarker);
        if (pos + 9 >= e) break;
        if (!(bytes[pos + 7] == 0x1A && bytes[pos + 8] == 0x25)) {
            ++pos;
            continue;
        }
        const uint64_t size = le32(bytes + pos + 3);
        if (size < 8 || pos + 7 + size > e) return;
        const uint64_t n = le32(bytes + pos + 11);
        if (n == 0 || n > 200 || size != n + 72) {
            out.clear();
            return;
        }
        TrackListEntry t;
        t.type = le16(bytes + pos + 9);
        t.name = text_of(bytes + pos + 15, n);
        t.width = bytes[pos + 15 + n];
        t.folder_flag = (t.type == 11 || bytes[pos + 68 + n] == 1) ? 1 : 0;
        static const uint8_t kIdTag[4] = {0x2A, 0, 0, 0};
        if (std::memcmp(bytes + pos + 21 + n, kIdTag, 4) == 0) t.identifier = le64(bytes + pos + 25 + n);
        if (!out.empty() && t.name == out.front().name && t.type == out.front().type) return;
        out.push_back(std::move(t));
        pos += 7 + size;
    }
}

void read_track_records(const uint8_t* bytes, uint64_t length, SessionMemo* session_memo,
                        std::vector<TrackListEntry>& out) {
    SessionMemo* const memo = SessionMemo::of(session_memo, bytes, length);
    if (!memo) {
        read_track_records_once(bytes, length, memo, out);
        return;
    }
    Memoized<std::vector<TrackListEntry>>& kept =
        memo->slot<std::vector<TrackListEntry>>(MemoSlot::track_records);
    if (!kept.filled) {
        read_track_records_once(bytes, length, memo, kept.value);
        kept.filled = true;
    }
    out = kept.value;
}

bool read_child_lists(const uint8_t* bytes, uint64_t length, SessionMemo* memo, ChildLists& out) {
    out.clear();
    if (!bytes || length <= 9) return false;
    BlockHeader h;
    bool found = false;
    const uint64_t scan_to = scan_end(length, 10);
    TypedMarks marks(bytes, length, memo, 0x210C, scan_to);
    for (uint64_t p = marks.next(0); p < scan_to && !found; p = marks.next(p + 1))
        found = block_at(bytes, length, p, length, 0x210c, BlockEnd::may_equal_limit, h) &&
                h.size > 5;
    if (!found) return false;
    const uint64_t p = h.position;
    const uint64_t end = h.end();
    const uint32_t count = le32(bytes + p + 9);
    if (count > 4096) return false;
    if (count == 0) return p + 13 == end;
    static const uint8_t kTag[4] = {0x2A, 0, 0, 0};
    auto fail = [&out]() {
        out.clear();
        return false;
    };
    uint64_t e = p + 13;
    for (uint32_t i = 0; i < count; ++i) {
        if (e + 21 > end) return fail();
        if (std::memcmp(bytes + e + 5, kTag, 4) != 0) return fail();
        const uint64_t key = le32(bytes + e + 9) | (static_cast<uint64_t>(le32(bytes + e + 13)) << 32);
        const uint64_t k = le32(bytes + e + 17);
        if (k > 4096 || e + 21 + 17 * k > end) return fail();
        std::vector<uint64_t>& items = out[key];
        for (uint64_t j = 0; j < k; ++j) {
            const uint64_t it = e + 21 + 17 * j;
            if (std::memcmp(bytes + it + 5, kTag, 4) != 0) return fail();
            items.push_back(le32(bytes + it + 9) | (static_cast<uint64_t>(le32(bytes + it + 13)) << 32));
        }
        e += 21 + 17 * k;
    }
    if (e != end) return fail();
    return true;
}

std::string read_master_name(const uint8_t* bytes, uint64_t length, SessionMemo* memo) {
    if (!bytes || length <= 17) return std::string();
    std::vector<uint64_t> name_marks;  // marker and content type 0x2619 only
    const uint64_t marks_to = scan_end(length, 9);
    TypedMarks names(bytes, length, memo, 0x2619, marks_to);
    for (uint64_t m = names.next(0); m < marks_to; m = names.next(m + 1))
        if (type_at(bytes, length, m, 0x19, 0x26)) name_marks.push_back(m);
    const uint64_t scan_to = scan_end(length, 18);
    TypedMarks marks(bytes, length, memo, 0x261D, scan_to);
    for (uint64_t p = marks.next(0); p < scan_to; p = marks.next(p + 1)) {
        if (!type_at(bytes, length, p, 0x1D, 0x26)) continue;
        const uint64_t e = p + kBlockHeaderSize + le32(bytes + p + 3);
        if (e > length || p + 21 >= e) continue;
        const uint64_t* m = first_at_or_after(name_marks, p);
        if (!m || *m + 21 >= e) continue;
        const uint64_t n = le32(bytes + *m + 9);
        if (n >= 1 && n <= 64 && *m + 13 + n <= length && printable_run(bytes + *m + 13, n))
            return text_of(bytes + *m + 13, n);
    }
    return std::string();
}

void read_strip_patches(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                        const std::vector<StripListEntry>& strips, std::vector<StripPatch>& out) {
    out.assign(strips.size(), StripPatch{});
    if (!bytes || length < 10) return;
    std::vector<uint64_t> candidates;  // 0x2036 headers ending within the buffer
    bool scanned = false;
    for (size_t i = 0; i < strips.size(); ++i) {
        const StripListEntry& s = strips[i];
        if (s.kind != kStripMidi && s.kind != kStripInstrument) continue;
        if (!scanned) {
            candidates = block_positions(bytes, length, memo, 0x2036);
            scanned = true;
        }
        const uint64_t limit = std::min(s.end, length);
        auto it = std::lower_bound(candidates.begin(), candidates.end(), s.start);
        for (; it != candidates.end() && *it + 9 < limit; ++it) {
            const uint64_t p = *it;
            const uint32_t size = le32(bytes + p + 3);
            if (p + kBlockHeaderSize + size > limit) continue;
            StripPatch& patch = out[i];
            if (size > 15 && bytes[p + 9] < 0x80 && bytes[p + 17] < 0x80) {
                patch.first = bytes[p + 9];
                patch.second = bytes[p + 17];
            }
            if (size > 17 && p + 25 < length && bytes[p + 25] < 0x80) patch.program = bytes[p + 25];
            break;
        }
    }
}

static void read_named_index_lists_202a_once(const uint8_t* bytes, uint64_t length,
                                             SessionMemo* memo, std::vector<NamedIndexList>& out) {
    if (!bytes || length < 10) return;
    BlockHeader h;
    // Straight to the next position whose content-type low byte fits (positions up to
    // length - 10).
    const uint64_t scan_to = length - 9;
    TypedMarks marks(bytes, length, memo, 0x202A, scan_to);
    for (uint64_t p = marks.next(0); p < scan_to; p = marks.next(p + 1)) {
        if (!block_at(bytes, length, p, length, 0x202a, BlockEnd::may_equal_limit, h)) continue;
        const uint64_t size = h.size;
        if (size < 18) continue;
        const uint64_t n = le32(bytes + p + 9);
        if (n < 1 || n > 128 || size < n + 17 || !ascii_printable_run(bytes + p + 13, n)) continue;
        const uint64_t c = le32(bytes + p + 20 + n);
        if (c > 256) continue;
        const uint64_t l = n + 17 + 2 * c;
        if (size < l + 2 || bytes[p + 7 + l] != 0xFE || bytes[p + 8 + l] != 0xFF) continue;

        NamedIndexList g;
        g.name = text_of(bytes + p + 13, n);
        for (uint64_t k = 0; k < c; ++k) g.indexes.push_back(le16(bytes + p + 24 + n + 2 * k));
        g.attribute_a = bytes[p + 13 + n];
        g.attribute_b = size > n + 7 ? bytes[p + 14 + n] : 0;
        g.flag = size > n + 11 ? (bytes[p + 18 + n] != 0 ? 1 : 0) : 1;
        if (size >= l + 12) {
            const uint16_t v = le16(bytes + p + 17 + l);
            if (v < 0xFFFF) g.value = v;
        }
        const uint64_t end = h.end();
        for (uint64_t r = p + 17 + l; r + 9 < end; ++r) {
            if (!type_at(bytes, length, r, 0x8E, 0x25)) continue;
            const uint64_t rs = le32(bytes + r + 3);
            if (rs >= 4 && r + kBlockHeaderSize + rs <= end) {
                const size_t take = static_cast<size_t>(std::min<uint64_t>(rs - 2, 32));
                std::memcpy(g.raw, bytes + r + 9, take);
                g.raw_present = 1;
            }
            break;
        }
        out.push_back(std::move(g));
    }
}

void read_named_index_lists_202a(const uint8_t* bytes, uint64_t length, SessionMemo* session_memo,
                                 std::vector<NamedIndexList>& out) {
    SessionMemo* const memo = SessionMemo::of(session_memo, bytes, length);
    if (!memo) {
        read_named_index_lists_202a_once(bytes, length, memo, out);
        return;
    }
    Memoized<std::vector<NamedIndexList>>& kept =
        memo->slot<std::vector<NamedIndexList>>(MemoSlot::named_index_lists);
    if (!kept.filled) {
        kept.value.clear();
        read_named_index_lists_202a_once(bytes, length, memo, kept.value);
        kept.filled = true;
    }
    out.insert(out.end(), kept.value.begin(), kept.value.end());
}

void read_id_names_260e(const uint8_t* bytes, uint64_t length, SessionMemo* memo, IdNames& out) {
    if (!bytes || length < 10) return;
    const std::vector<uint64_t> blocks = block_positions(bytes, length, memo, 0x260e);
    if (blocks.empty()) return;
    // A block's name is the first ASCII text of 1 to 80 bytes (a u32 length and its bytes)
    // starting at or after P+11, when it starts more than 4 bytes before the block's end. The
    // blocks come in ascending order, so the first text at or after one block's P+11 is sought
    // on from where the search for the block before stopped: every position is looked at once
    // at most, and only the positions up to where some block's name could start.
    const auto text_at = [&](uint64_t s) {
        const uint64_t n = le32(bytes + s);
        return n >= 1 && n <= 80 && s + 4 + n <= length && ascii_printable_run(bytes + s + 4, n);
    };
    constexpr uint64_t kNone = UINT64_MAX;
    uint64_t hit = kNone;   // the first text at or after the last block's P+11, when found
    uint64_t tested = 0;    // every position from the last block's P+11 up to here was tried
    for (uint64_t p : blocks) {
        const uint64_t end = p + kBlockHeaderSize + le32(bytes + p + 3);
        const uint16_t id = le16(bytes + p + 9);
        if (id == 0xFFFF || p + 15 >= end) continue;
        const uint64_t from = p + 11;
        if (hit == kNone || hit < from) {
            // A name must start below end - 4 (and hold its length inside the buffer).
            const uint64_t below = std::min(end - 4, length - 3);
            hit = kNone;
            uint64_t s = std::max(from, tested);
            for (; s < below; ++s)
                if (text_at(s)) {
                    hit = s;
                    break;
                }
            tested = std::max(tested, hit == kNone ? s : hit + 1);
            if (hit == kNone) continue;
        }
        if (hit + 4 >= end) continue;
        out[id] = text_of(bytes + hit + 4, le32(bytes + hit));
    }
}

void read_track_infos(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                      std::vector<TrackInfo>& out, int* before_zero) {
    if (!bytes || length < 18) return;
    const uint64_t scan_to = scan_end(length, 18);
    TypedMarks marks(bytes, length, memo, 0x1057, scan_to);
    for (uint64_t p = marks.next(0); p < scan_to; p = marks.next(p + 1)) {
        if (!type_at(bytes, length, p, 0x57, 0x10)) continue;
        const uint64_t n = le32(bytes + p + 9);
        if (n < 1 || n > 64 || p + 18 + n > length || !printable_run(bytes + p + 13, n)) continue;
        const uint32_t count = le32(bytes + p + 13 + n);
        if (count == 0 || !blocks_can_fit(count, p + 17 + n, length)) continue;
        uint64_t c = p + 17 + n;
        if (p + 26 + n > length) continue;
        TrackInfo info;
        info.track_name = text_of(bytes + p + 13, n);
        int clamped = 0;
        bool whole = true;
        for (uint32_t k = 0; k < count; ++k) {
            if (k > 0 && c + 9 > length) {
                whole = false;
                break;
            }
            if (bytes[c] != kBlockMarker) {
                whole = false;
                break;
            }
            const uint64_t d = c + 9;
            if (c + 36 <= length && type_at(bytes, length, d, 0x4F, 0x10)) {
                info.region_indexes.push_back(le32(bytes + d + 11));
                info.values.push_back(static_cast<uint32_t>(
                    static_cast<int32_t>(static_cast<int16_t>(le16(bytes + d + 25)))));
                info.flags.push_back(c + 49 <= length && (bytes[d + 39] != 0 || bytes[d + 10] != 0)
                                         ? 1
                                         : 0);
                info.bytes.push_back(bytes[d + 24]);
                // A position before tick 0 is put at tick 0, not mirrored after it; a sample
                // position is not counted as one.
                const uint64_t stored = full_position_at(bytes, length, d + 16);
                const StoredTick tick = stored_tick_position(stored);
                if (tick.before_zero && stored >= kSamplePositionLimit) ++clamped;
                info.positions.push_back(tick.ticks);
            }
            c += kBlockHeaderSize + le32(bytes + c + 3);
        }
        if (!whole || info.region_indexes.empty()) continue;
        if (before_zero) *before_zero += clamped;
        out.push_back(std::move(info));
    }
}

void read_midi_group_starts(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                            std::vector<MidiGroupStart>& out) {
    if (!bytes || length < 10) return;
    const uint64_t scan_to = scan_end(length, 10);
    TypedMarks marks(bytes, length, memo, 0x1057, scan_to);
    for (uint64_t p = marks.next(0); p < scan_to; p = marks.next(p + 1)) {
        if (!type_at(bytes, length, p, 0x57, 0x10)) continue;
        const uint64_t s = le32(bytes + p + 3);
        if (s < 12 || s > 400000 || p + 9 + s > length) continue;
        const uint64_t n = le32(bytes + p + 9);
        if (n < 1 || n > 200 || s < n + 8 || !printable_run(bytes + p + 13, n)) continue;
        const std::string name = text_of(bytes + p + 13, n);
        const uint64_t end = p + 9 + s;
        const uint64_t groups_to = end - 9;  // positions g with g + 9 < end
        for (uint64_t g = next_block_marker(bytes, p + 13 + n, groups_to); g < groups_to;
             g = next_block_marker(bytes, g + 1, groups_to)) {
            if (!type_at(bytes, length, g, 0x56, 0x10)) continue;
            const uint64_t t = le32(bytes + g + 3);
            if (t < 20 || t > 4000 || g + 9 + t > length) continue;
            const uint64_t group_end = g + 9 + t;
            const uint64_t entries_to = group_end - 11;  // positions d with d + 11 < group_end
            for (uint64_t d = next_block_marker(bytes, g + 9, entries_to); d < entries_to;
                 d = next_block_marker(bytes, d + 1, entries_to)) {
                if (!type_at(bytes, length, d, 0x4F, 0x10)) continue;
                const uint64_t u = le32(bytes + d + 3);
                if (u <= 11 || d + 9 + u > length) continue;
                out.push_back({name, le32(bytes + d + 11), full_position_at(bytes, length, d + 16)});
                break;
            }
        }
    }
}
