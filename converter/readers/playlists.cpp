#include "readers/playlists.h"

#include "loader/byte_reader.h"
#include "readers/marker_walk.h"
#include "loader/byte_scan.h"
#include "readers/tempo_map.h"
#include "readers/tempo_readers.h"

namespace {

bool printable(uint8_t c) {
    return (c >= 0x20 && c <= 0x7E) || (c >= 0x80 && c <= 0xBF) || (c >= 0xC2 && c <= 0xF4);
}

// A block test: marker, size not 0, end not past `limit` (at most the buffer length),
// content type `type`, and unless `any_type_byte` the block-type high byte 0. Returns the
// end, or 0 when no block starts at `p`.
uint64_t block_end_at(const uint8_t* bytes, uint64_t length, uint64_t p, uint64_t limit,
                      uint16_t type, bool any_type_byte = false) {
    if (limit > length) limit = length;
    if (!fits(limit, p, 9)) return 0;
    if (bytes[p] != 0x5A || (!any_type_byte && bytes[p + 2] != 0)) return 0;
    const uint32_t size = le32(bytes + p + 3);
    if (size == 0) return 0;
    const uint64_t end = p + 7 + static_cast<uint64_t>(size);
    if (end > limit || le16(bytes + p + 7) != type) return 0;
    return end;
}

bool is_placement(const uint8_t* bytes, uint64_t d) {
    return bytes[d + 7] == 0x4F && bytes[d + 8] == 0x10;
}

// What the playlist walk found for one playlist.
struct Walk {
    uint64_t name_len = 0;
    uint32_t count = 0;
    uint8_t closing = 0;
};

// Playlists are also looked for inside playlists, so crafted overlapping headers could make
// the group walks add up to far more than the session's size. Each reader call gets this many
// group steps; real sessions stay far below it.
uint64_t work_budget(uint64_t length) { return 2 * length + 65536; }

// The playlist walk at P. `on_group(G, s)` is called for each group; returns false when the
// playlist is not accepted (also when the budget runs out, which the caller checks).
template <typename OnGroup>
bool walk_playlist(const uint8_t* bytes, uint64_t length, uint64_t p, Walk& w, uint64_t& budget,
                   OnGroup&& on_group) {
    const uint64_t n = le32(bytes + p + 9);
    if (n < 1 || n > 64 || p + 18 + n > length) return false;
    for (uint64_t i = 0; i < n; ++i)
        if (!printable(bytes[p + 13 + i])) return false;
    // A long track (a dialogue edit) holds tens of thousands of groups: the count is held only
    // to what the bytes can hold.
    const uint32_t count = le32(bytes + p + 13 + n);
    uint64_t g = p + 17 + n;
    if (!blocks_can_fit(count, g, length)) return false;
    if (count != 0 && p + 26 + n > length) return false;
    for (uint32_t k = 0; k < count; ++k) {
        if (budget == 0) return false;
        --budget;
        if (k > 0 && g + 9 > length) return false;
        if (bytes[g] != 0x5A) return false;
        const uint32_t s = le32(bytes + g + 3);
        on_group(g, s);
        g += static_cast<uint64_t>(s) + 7;
    }
    if (g >= length) return false;
    const uint8_t closing = bytes[g];
    if (closing != 1 && closing != 2) return false;
    w.name_len = n;
    w.count = count;
    w.closing = closing;
    return true;
}

// The group count the playlist at P stores, 0 when its header cannot be read.
uint32_t stored_group_count(const uint8_t* bytes, uint64_t length, uint64_t p) {
    const uint64_t n = le32(bytes + p + 9);
    if (n < 1 || n > 64 || p + 18 + n > length) return 0;
    return le32(bytes + p + 13 + n);
}

// Playlists of more groups than this have their placement lists sized before they are filled:
// nine lists grown one placement at a time take some seven copies each on the way to a track's
// few dozen clips, which on a session of thousands of tracks cost more than a second walk.
constexpr uint32_t kPlacementsSizedFirst = 8;

// The least bytes of a session a playlist's record is sized ahead for: the room taken ahead
// is never more than the session's own.
constexpr uint64_t kSessionBytesPerPlaylist = sizeof(PlaylistPlacements);

void reserve_placements(PlaylistPlacements& rec, size_t groups) {
    rec.region_index.reserve(groups);
    rec.value.reserve(groups);
    rec.end_byte_zero.reserve(groups);
    rec.end_byte_set.reserve(groups);
    rec.byte_24.reserve(groups);
    rec.flag_27.reserve(groups);
    rec.byte_9.reserve(groups);
    rec.locked.reserve(groups);
    rec.raw_position.reserve(groups);
}

bool playlist_candidate(const uint8_t* bytes, uint64_t p) {
    return bytes[p] == 0x5A && bytes[p + 7] == 0x52 && bytes[p + 8] == 0x10;
}

// The playlist candidates P with P + 18 <= length, in order (only the 0x52 content-type byte is
// searched for; the rest is tested here). Made once for a walk over all the playlists, so the
// markers of the type are looked up once, not at every playlist.
class PlaylistCandidates {
public:
    // `length` is at least 18.
    PlaylistCandidates(const uint8_t* bytes, uint64_t length, SessionMemo* memo)
        : length_(length), stop_(length - 17), marks_(bytes, length, memo, 0x1052, stop_) {}
    // The first candidate at or after `from`, or a position past that range.
    uint64_t next(uint64_t from) {
        const uint64_t p = marks_.next(from);
        return p < stop_ ? p : length_;
    }

private:
    uint64_t length_;
    uint64_t stop_;  // P + 18 <= length
    TypedMarks marks_;
};

// The end byte of a placement D in a group G of size s: the byte at the smaller of the
// placement's end and the group's last byte, when that lies before `limit`.
bool end_byte(const uint8_t* bytes, uint64_t limit, uint64_t g, uint32_t s, uint64_t d,
              uint8_t& out) {
    if (s <= 3) return false;
    const uint64_t placement_end = d + 7 + static_cast<uint64_t>(le32(bytes + d + 3));
    const uint64_t group_last = g + 6 + static_cast<uint64_t>(s);
    const uint64_t pos = placement_end < group_last ? placement_end : group_last;
    if (pos >= limit) return false;
    out = bytes[pos];
    return true;
}

// A w-byte little-endian number (w 0 to 5).
uint64_t number_of_width(const uint8_t* bytes, uint64_t pos, unsigned w) {
    return w == 0 ? 0 : le_n(bytes + pos, w);
}

}  // namespace

void read_clip_lists(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                     std::vector<TimebaseRecord>& out, std::vector<uint32_t>* child_counts) {
    if (length < 18) return;
    uint64_t budget = work_budget(length);
    PlaylistCandidates candidates(bytes, length, memo);
    for (uint64_t p = candidates.next(0); p + 18 <= length && budget > 0;
         p = candidates.next(p + 1)) {
        Walk w;
        if (!walk_playlist(bytes, length, p, w, budget, [](uint64_t, uint32_t) {})) continue;
        TimebaseRecord r;
        r.name.assign(reinterpret_cast<const char*>(bytes + p + 13), w.name_len);
        r.ticks = w.closing == 2 ? 1 : 0;
        out.push_back(std::move(r));
        if (child_counts) child_counts->push_back(w.count);
    }
}

namespace {

// Appends the record of the playlist candidate at P when the playlist is accepted. `budget`
// is the reader's group steps, taken from.
void read_playlist_record(const uint8_t* bytes, uint64_t length, uint64_t p, uint64_t& budget,
                          std::vector<PlaylistPlacements>& out) {
    uint64_t steps = budget;  // held here while the groups are walked
    // Filled where it is kept, and taken back off the list when the playlist is not accepted,
    // instead of being filled beside the list and moved into it.
    PlaylistPlacements& rec = out.emplace_back();
    Walk w;
    // A playlist's lists are filled once, sized by a first walk over its groups (on a budget
    // of its own), instead of growing them step by step, a copy at each step.
    if (stored_group_count(bytes, length, p) > kPlacementsSizedFirst) {
        uint64_t probe_budget = steps;
        if (walk_playlist(bytes, length, p, w, probe_budget, [](uint64_t, uint32_t) {}))
            reserve_placements(rec, w.count);
    }
    const bool ok = walk_playlist(bytes, length, p, w, steps, [&](uint64_t g, uint32_t s) {
        if (g + 36 > length) return;
        const uint64_t d = g + 9;
        if (!is_placement(bytes, d)) return;
        rec.region_index.push_back(le32(bytes + d + 11));
        rec.value.push_back(static_cast<uint32_t>(static_cast<int32_t>(
            static_cast<int16_t>(le16(bytes + d + 25)))));
        uint8_t eb = 0;
        const bool set = end_byte(bytes, length, g, s, d, eb) && eb != 0;
        rec.end_byte_set.push_back(set ? 1 : 0);
        rec.end_byte_zero.push_back(set ? 0 : 1);
        rec.byte_24.push_back(bytes[d + 24]);
        rec.flag_27.push_back(g + 37 <= length && bytes[d + 27] == 1 ? 1 : 0);
        rec.byte_9.push_back(bytes[d + 9]);
        rec.locked.push_back(
            g + 49 <= length && (bytes[d + 39] != 0 || bytes[d + 10] != 0) ? 1 : 0);
        // Seven bytes: the eighth holds the time-base flag (0x40 for ticks).
        rec.raw_position.push_back(stored_position_at(bytes, length, d + 16));
    });
    budget = steps;
    if (!ok) {
        out.pop_back();
        return;
    }
    rec.name.assign(reinterpret_cast<const char*>(bytes + p + 13), w.name_len);
    rec.ticks = w.closing == 2 ? 1 : 0;
}

}  // namespace

void read_clip_records(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                       std::vector<PlaylistPlacements>& out) {
    if (length < 18) return;
    uint64_t budget = work_budget(length);
    PlaylistCandidates candidates(bytes, length, memo);
    // The candidates are found first and the list sized once for all of them: grown one record
    // at a time, a session of thousands of playlists had it copied a dozen times, each copy
    // onto pages of its own. A session holds far more bytes than a record for each of its
    // playlists; past that many candidates (a crafted file dense with them) the rest are read
    // as they are found, and the list grows as it is filled instead of taking room for every
    // candidate ahead of what is accepted.
    const uint64_t most = length / kSessionBytesPerPlaylist;
    std::vector<uint64_t> found;
    uint64_t p = candidates.next(0);
    for (; p + 18 <= length && found.size() < most; p = candidates.next(p + 1)) found.push_back(p);
    out.reserve(out.size() + found.size());
    for (const uint64_t at : found) {
        if (budget == 0) return;
        read_playlist_record(bytes, length, at, budget, out);
    }
    for (; p + 18 <= length && budget > 0; p = candidates.next(p + 1))
        read_playlist_record(bytes, length, p, budget, out);
}

void read_clip_records_104f(const uint8_t* bytes, uint64_t length,
                            std::vector<PlacementTag>& out) {
    out.clear();
    if (length < 23) return;
    uint64_t budget = work_budget(length);
    const uint64_t stop = length - 6;  // the 0x4F at P+7, P + 14 <= length
    if (budget == 0) return;
    // The 0x4F bytes are common (every placement has one): taken from masks of many bytes.
    for_each_byte_at(bytes, 16, stop, 0x4F, [&](uint64_t i) {
        const uint64_t p = i - 7;
        if (bytes[p] != 0x5A || bytes[p + 2] != 0) return true;
        const uint32_t size = le32(bytes + p + 3);
        if (size <= 15) return true;
        const uint64_t end = p + 7 + static_cast<uint64_t>(size);
        if (end > length || p + 18 >= end) return true;
        if (bytes[p + 7] != 0x4F || bytes[p + 8] != 0x10) return true;

        // Every position tried costs one unit of the budget. The positions up to the next
        // marker byte fail at once: they are paid for together and stepped over.
        for (uint64_t c = p + 9; c + 9 < end && budget > 0; ++c) {
            const uint64_t marker = next_byte_at(bytes, c, end - 9, 0x5A);
            if (marker - c >= budget) {
                budget = 0;
                break;
            }
            budget -= marker - c;
            c = marker;
            if (c + 9 >= end) break;
            --budget;
            if (bytes[c + 2] != 0) continue;
            const uint32_t csize = le32(bytes + c + 3);
            if (csize < 2 || c + 7 + static_cast<uint64_t>(csize) > end) continue;
            if (bytes[c + 7] != 0x2B || bytes[c + 8] != 0x24) continue;
            PlacementTag tag;
            tag.key = static_cast<uint64_t>(le16(bytes + p + 11)) |
                      (static_cast<uint64_t>(le32(bytes + p + 16)) << 32);
            if (bytes[p - 9] == 0x5A) tag.enclosing_type = le16(bytes + p - 2);
            tag.long_form = csize == 59 ? 1 : 0;
            if (tag.long_form) {
                tag.first = bytes[c + 9];
                tag.second = le32(bytes + c + 36);
                tag.third = le64(bytes + c + 12);
                tag.fourth = le64(bytes + c + 48);
            }
            out.push_back(tag);
            break;
        }
        return budget > 0;
    });
}

namespace {

// Step 2 of the clip-group reader: the 0x262b entries of the first 0x262c block.
void read_group_entries(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                        std::vector<ClipGroupEntry>& entries) {
    uint64_t p = 0;
    uint64_t f = 0;
    const uint64_t stop = length - 13;  // P + 14 <= length
    TypedMarks marks(bytes, length, memo, 0x262C, stop);
    for (uint64_t q = marks.next(0); q < stop; q = marks.next(q + 1)) {
        p = q;
        const uint64_t end = p + 7 + static_cast<uint64_t>(le32(bytes + p + 3));
        if (end > length) continue;
        f = end;
        break;
    }
    if (f == 0 || p + 35 >= f) return;
    for (uint64_t c = p + 13; c + 22 < f;) {
        const uint64_t eend = block_end_at(bytes, length, c, f, 0x262B, true);
        if (eend == 0) {
            ++c;
            continue;
        }
        ClipGroupEntry e;
        if (bytes[c + 9] == 0x5A && bytes[c + 16] == 0x28 && bytes[c + 17] == 0x26) {
            const uint64_t n = le32(bytes + c + 18);
            const uint64_t x = c + 16 + static_cast<uint64_t>(le32(bytes + c + 12));
            if (n <= 255 && x > c + 27 + n && x <= eend) {
                e.name.assign(reinterpret_cast<const char*>(bytes + c + 22), n);
                const uint64_t at = c + 22 + n;
                e.nested = bytes[at] != 0 ? 1 : 0;
                const unsigned w1 = bytes[at + 1] >> 4;
                const unsigned w2 = bytes[at + 2] >> 4;
                const unsigned w3 = bytes[at + 3] >> 4;
                const unsigned gap = bytes[at + 2] & 15;
                if (w1 <= 5 && w2 <= 5 && w3 <= 5 && at + 5 + w1 + gap + w2 + w3 <= x) {
                    const uint64_t v = number_of_width(bytes, at + 5, w1);
                    e.length = number_of_width(bytes, at + 5 + w1 + gap, w2);
                    e.third = number_of_width(bytes, at + 5 + w1 + gap + w2, w3);
                    if (v >= kStoredTickZero) {
                        e.ticks = 1;
                        e.start = v - kStoredTickZero;
                    }
                }
                if (x + 6 <= eend) {
                    e.second_flag = bytes[x] != 0 ? 1 : 0;
                    e.byte = bytes[x + 5];
                }
            }
        }
        entries.push_back(std::move(e));
        c = eend;
    }
}

// Step 3: the contents, one per 0x1052 playlist of the first 0x2428 block.
void read_group_contents(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                         std::vector<ClipGroupContent>& contents) {
    uint64_t p = 0;
    uint64_t f = 0;
    const uint64_t stop = length - 13;  // P + 14 <= length
    TypedMarks marks(bytes, length, memo, 0x2428, stop);
    for (uint64_t q = marks.next(0); q < stop; q = marks.next(q + 1)) {
        p = q;
        const uint64_t end = p + 7 + static_cast<uint64_t>(le32(bytes + p + 3));
        if (end > length) continue;
        f = end;
        break;
    }
    if (f == 0) return;
    uint64_t budget = work_budget(length);
    for (uint64_t q = p + 9; q + 17 < f && budget > 0;) {
        if (!playlist_candidate(bytes, q)) {
            q = next_byte_at(bytes, q + 1, f - 17, 0x5A);
            continue;
        }
        const uint64_t n = le32(bytes + q + 9);
        if (n < 1 || n > 64 || q + 18 + n > f) {
            ++q;
            continue;
        }
        const uint32_t count = le32(bytes + q + 13 + n);
        if (!blocks_can_fit(count, q + 17 + n, f)) {
            ++q;
            continue;
        }
        ClipGroupContent content;
        uint64_t g = q + 17 + n;
        bool ok = true;
        for (uint32_t k = 0; k < count && ok; ++k) {
            if (budget == 0) return;
            --budget;
            if (g + 9 > f || bytes[g] != 0x5A) {
                ok = false;
                break;
            }
            const uint32_t s = le32(bytes + g + 3);
            const uint64_t d = g + 9;
            if (g + 37 <= f && is_placement(bytes, d)) {
                ClipGroupMember m;
                m.region_index = le32(bytes + d + 11);
                m.by_entry = bytes[d + 27] == 1 ? 1 : 0;
                m.flag_9 = bytes[d + 9] != 0 ? 1 : 0;
                uint8_t eb = 0;
                if (end_byte(bytes, f, g, s, d, eb) && eb != 0) {
                    m.end_byte_set = bytes[d + 27] != 1 ? 1 : 0;
                    m.end_byte_zero = 0;
                } else {
                    m.end_byte_set = 0;
                    m.end_byte_zero = 1;
                }
                m.byte_24 = bytes[d + 24];
                m.raw_position = stored_position_at(bytes, f, d + 16);
                content.members.push_back(m);
            }
            g += static_cast<uint64_t>(s) + 7;
        }
        if (!ok || g >= f) {
            ++q;
            continue;
        }
        content.closing = bytes[g];
        contents.push_back(std::move(content));
        // The next candidate's content type sits right after the closing byte.
        q = g - 6;
    }
}

bool plain_group_entry(const ClipGroupEntry& e) { return e.nested == 0 && e.second_flag == 0; }

// The end of a content: the latest member end, -1 when one member's length is unknown or it
// lies before tick 0 (or when the content has no members).
int64_t content_end(const ClipGroupContent& c, const std::vector<ClipGroupEntry>& entries,
                    const std::map<int, int64_t>& region_lengths) {
    int64_t end = c.members.empty() ? -1 : 0;
    for (const ClipGroupMember& m : c.members) {
        int64_t len = -1;
        if (m.by_entry == 0) {
            const auto it = region_lengths.find(static_cast<int>(m.region_index));
            if (m.region_index <= 0x7FFFFFFFu && it != region_lengths.end()) len = it->second;
        } else if (m.region_index < entries.size()) {
            const uint64_t l = entries[m.region_index].length;
            if (l <= static_cast<uint64_t>(INT64_MAX)) len = static_cast<int64_t>(l);
        }
        if (len < 0 || m.raw_position < kStoredTickZero) return -1;
        const uint64_t e = (m.raw_position - kStoredTickZero) + static_cast<uint64_t>(len);
        if (e > static_cast<uint64_t>(INT64_MAX)) return -1;
        if (static_cast<int64_t>(e) > end) end = static_cast<int64_t>(e);
    }
    return end;
}

// Each plain entry given the one content whose end is its length, when every plain entry has
// exactly one and no two share it; otherwise the entries keep their order's contents.
void match_groups_by_length(std::vector<ClipGroupEntry>& entries,
                            const std::vector<ClipGroupContent>& contents,
                            const std::map<int, int64_t>& region_lengths) {
    std::vector<int64_t> ends;
    ends.reserve(contents.size());
    for (const ClipGroupContent& c : contents) ends.push_back(content_end(c, entries, region_lengths));
    std::vector<int32_t> taken_by;  // content taken by each plain entry, in entry order
    std::vector<bool> taken(contents.size(), false);
    for (const ClipGroupEntry& e : entries) {
        if (!plain_group_entry(e)) continue;
        int32_t match = -1;
        int matches = 0;
        for (size_t c = 0; c < ends.size(); ++c) {
            if (ends[c] != -1 && static_cast<uint64_t>(ends[c]) == e.length) {
                ++matches;
                match = static_cast<int32_t>(c);
            }
        }
        if (matches != 1 || taken[static_cast<size_t>(match)]) return;
        taken[static_cast<size_t>(match)] = true;
        taken_by.push_back(match);
    }
    size_t k = 0;
    for (ClipGroupEntry& e : entries)
        if (plain_group_entry(e)) e.content_index = taken_by[k++];
}

// A nested tick group takes the content of the one plain tick group it lies inside.
void match_nested_tick_groups(std::vector<ClipGroupEntry>& entries) {
    for (ClipGroupEntry& e : entries) {
        if (e.second_flag != 0 || e.nested != 1 || e.ticks != 1) continue;
        int matches = 0;
        int32_t index = -1;
        for (const ClipGroupEntry& o : entries) {
            if (o.nested != 0 || o.second_flag != 0 || o.ticks != 1 || o.byte != e.byte) continue;
            if (o.third + e.start != e.third) continue;
            if (o.length < e.start + e.length) continue;
            ++matches;
            index = o.content_index;
        }
        if (matches == 1) e.content_index = index;
    }
}

// Step 4: matching the plain entries with the contents.
void match_groups(std::vector<ClipGroupEntry>& entries,
                  const std::vector<ClipGroupContent>& contents,
                  const std::map<int, int64_t>* region_lengths) {
    if (entries.empty()) return;
    size_t plain_count = 0;
    for (const ClipGroupEntry& e : entries)
        if (plain_group_entry(e)) ++plain_count;
    if (plain_count != contents.size()) return;
    int32_t k = 0;
    for (ClipGroupEntry& e : entries)
        if (plain_group_entry(e)) e.content_index = k++;
    if (region_lengths) match_groups_by_length(entries, contents, *region_lengths);
    match_nested_tick_groups(entries);
}

}  // namespace

void read_clip_groups(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                      std::vector<ClipGroupEntry>& entries, std::vector<ClipGroupContent>& contents,
                      const std::map<int, int64_t>* region_lengths) {
    entries.clear();
    contents.clear();
    if (length >= 14) {
        read_group_entries(bytes, length, memo, entries);
        read_group_contents(bytes, length, memo, contents);
    }
    match_groups(entries, contents, region_lengths);
}

void read_clip_groups(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                      std::vector<ClipGroupEntry>& entries, std::vector<ClipGroupContent>& contents,
                      const std::function<std::map<int, int64_t>()>& region_lengths) {
    entries.clear();
    contents.clear();
    if (length >= 14) {
        read_group_entries(bytes, length, memo, entries);
        read_group_contents(bytes, length, memo, contents);
    }
    if (entries.empty()) return;  // nothing to match, whatever the lengths
    const std::map<int, int64_t> lengths = region_lengths();
    match_groups(entries, contents, &lengths);
}

void read_region_name_list(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                           std::vector<RegionNameEntry>& out) {
    out.clear();
    if (length <= 9) return;
    uint64_t e = 0;
    // Straight to the 0x2632 markers (positions up to length - 10).
    TypedMarks marks(bytes, length, memo, 0x2632, length - 9);
    uint64_t p = marks.next(0);
    for (; p + 10 <= length; p = marks.next(p + 1)) {
        if (bytes[p] != 0x5A) continue;
        const uint64_t end = block_end_at(bytes, length, p, length, 0x2632);
        if (end == 0 || le32(bytes + p + 3) <= 7) continue;
        e = end;
        break;
    }
    if (e == 0 || p + 27 >= e) return;
    for (uint64_t q = p + 9; q + 18 < e;) {
        if (bytes[q] != 0x5A || bytes[q + 7] != 0x29 || bytes[q + 8] != 0x26 ||
            bytes[q + 9] != 0x5A || bytes[q + 16] != 0x28 || bytes[q + 17] != 0x26 ||
            !fits(e, q + 18, 4)) {
            q = next_byte_at(bytes, q + 1, e - 18, 0x5A);
            continue;
        }
        const uint64_t n = le32(bytes + q + 18);
        const uint64_t y = q + 16 + static_cast<uint64_t>(le32(bytes + q + 12));
        if (n > 400 || q + 22 + n > e || y + 4 > e) {
            ++q;
            continue;
        }
        RegionNameEntry r;
        r.name.assign(reinterpret_cast<const char*>(bytes + q + 22), n);
        r.value = le32(bytes + y);
        out.push_back(std::move(r));
        q = y + 1;
    }
}
