/*
 * Reads clip data out of the raw session bytes: sync offsets, clip entries by name, fades, gain
 * point lists and ARA edit sets. Every reader follows one path: find a candidate by its marker or
 * content-type byte, check the block's size and inner lengths against the buffer, then decode
 * fields at fixed distances from the block's start. The sync offsets are the one result kept in
 * the session memo; its slot may be filled ahead or on first use, and later calls copy from it,
 * compare with it or drop its names. The ARA part works in two passes, first collecting the edit
 * sets, then tying clips to them through the effect identifiers found in the bytes.
 */
#include "readers/clip_attributes.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "readers/session_memo.h"
#include "loader/byte_reader.h"
#include "readers/marker_walk.h"
#include "loader/byte_scan.h"
#include "readers/printable_text.h"
#include "readers/region_lists.h"
#include "readers/session_values.h"

namespace {

// Longest text the ARA readers accept. The scans try many positions that hold no text, and this
// bound rejects most of the random lengths read there.
constexpr uint64_t kMaxEditSetText = 1024;

// A block for the ARA scan: marker, zero high byte of the block type, size above 1, end not
// past `limit`, content type `type`. `end` receives P+7+size.
bool ara_block_at(const uint8_t* bytes, uint64_t length, uint64_t p, uint64_t limit, uint16_t type,
                  uint64_t& end) {
    // These nine bytes cover the whole header, so the size at +3 and the type at +7 can be read
    // without further tests.
    if (!fits(length, p, 9) || bytes[p] != 0x5A || bytes[p + 2] != 0) return false;
    uint32_t size = le32(bytes + p + 3);
    // The size counts from P+7 and so includes the two bytes of the content type; a size of 0 or 1
    // could not hold even that.
    if (size <= 1) return false;
    // Written before the last tests, so `end` means something to a caller only when the result is
    // true.
    end = p + 7 + static_cast<uint64_t>(size);
    if (end > limit || end > length) return false;
    return le16(bytes + p + 7) == type;
}

// A length-prefixed text whose u32 length at `pos` is 1 to `max_len` and whose bytes end by
// `limit`.
bool bounded_text(const uint8_t* bytes, uint64_t length, uint64_t pos, uint64_t limit,
                  uint64_t max_len, std::string& out) {
    // Once the limit is clamped, a single bound serves for both the enclosing block and the
    // buffer. On failure `out` keeps its earlier contents.
    if (limit > length) limit = length;
    if (!fits(limit, pos, 4)) return false;
    uint64_t n = le32(bytes + pos);
    if (n < 1 || n > max_len || !fits(limit, pos + 4, n)) return false;
    out.assign(reinterpret_cast<const char*>(bytes + pos + 4), static_cast<size_t>(n));
    return true;
}

}  // namespace

// ---- Sync offsets ----------------------------------------------------------------------------

// Calls take(value, name, name_length) for each region entry of the sync-offset lists, in order.
template <class Take>
static void for_each_sync_offset(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                                 Take&& take) {
    // Keeps length - 13 from wrapping around on a short buffer.
    if (length < 14) return;
    // The lists' markers, P + 14 <= length, in order.
    const uint64_t stop = length - 13;
    TypedMarks lists(bytes, length, memo, 0x262a, stop);
    TypedMarks older_lists(bytes, length, memo, 0x100b, stop);
    // Taking the nearer of the two marks visits lists of both types in one byte order, which fixes
    // the order of the entries.
    auto next_list = [&](uint64_t from) { return std::min(lists.next(from), older_lists.next(from)); };
    uint64_t p = next_list(0);
    while (p < stop) {
        const uint64_t e = p + 7 + static_cast<uint64_t>(le32(bytes + p + 3));
        // A size that runs past the buffer means the mark is no real list, so the search resumes
        // one byte on instead of trusting that size to skip ahead.
        if (e > length) {
            p = next_list(p + 1);
            continue;
        }
        // Region entries are the 0x2629/0x1008 children; other children are stepped over whole.
        uint64_t c = p + 9;
        // The name length at c+18 takes four bytes, so c+22 < e keeps it inside the list.
        while (c + 22 < e) {
            if (bytes[c] != 0x5A) {
                // When no marker is left the search returns e - 22, which makes c + 22 equal to e
                // and ends the loop.
                c = next_byte_at(bytes, c, e - 22, 0x5A);
                continue;
            }
            // The end is at least c+7 even for a size of 0, so each step to x moves forward.
            uint64_t x = c + 7 + static_cast<uint64_t>(le32(bytes + c + 3));
            if (x > e) {
                ++c;
                continue;
            }
            uint16_t t = le16(bytes + c + 7);
            if (t != 0x2629 && t != 0x1008) {
                c = x;
                continue;
            }
            uint64_t value = 0;
            const char* name = nullptr;
            size_t name_length = 0;
            uint64_t n = le32(bytes + c + 18);
            // The entry begins with a nested block at c+9, whose name length is at c+18 and text
            // at c+22. The last test keeps the bytes up to e2+5 inside the entry. An entry that
            // fails here is still reported, with value 0 and no name, so that the list keeps one
            // element for every region entry.
            if (bytes[c + 9] == 0x5A && n < 256 && c + 27 + n < x) {
                name = reinterpret_cast<const char*>(bytes + c + 22);
                name_length = static_cast<size_t>(n);
                // The three-field numbers after the name: the sync field sits between the
                // offset (width in the high nibble at E2+1) and the length; its width is the low
                // nibble at E2+2.
                uint64_t e2 = c + 22 + n;
                // For example, 0x20 at e2+1 and 0x03 at e2+2 give skip 2 and width 3: the value is
                // the three bytes from e2+7, and the entry must reach at least e2+10. A width of 0
                // or above 5 leaves the value at 0.
                unsigned w = bytes[e2 + 2] & 15;
                unsigned skip = bytes[e2 + 1] >> 4;
                if (w >= 1 && w <= 5 && skip <= 5 && e2 + 5 + skip + w <= x)
                    value = le_n(bytes + e2 + 5 + skip, w);
            }
            take(value, name, name_length);
            c = x;
        }
        // The same test as e < stop. Resuming at the list's end means that marks inside a list
        // already read are not read as lists of their own.
        if (e + 13 < length)
            p = next_list(e);
        else
            break;
    }
}

// Reads straight into the caller's vectors without touching the memo's slot; used when there is no
// memo or its names are gone. Both vectors get one element per entry, so they stay equal in
// length.
static void read_sync_offsets_once(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                                   std::vector<uint64_t>& out, std::vector<std::string>* names) {
    out.clear();
    if (names) names->clear();
    for_each_sync_offset(bytes, length, memo,
                         [&](uint64_t value, const char* name, size_t name_length) {
                             out.push_back(value);
                             if (names) names->emplace_back(name ? name : "", name_length);
                         });
}

namespace {

// The sync-offset list as a session's memo keeps it: the names packed one after another in one
// text, so a large session's tens of thousands of them take no more than their bytes.
struct KeptSyncOffsets {
    std::vector<uint64_t> offsets;
    std::string names;               // every entry's name, one after another
    // Names "Kick", "" and "Snare" are kept as "KickSnare" with ends 4, 4 and 9; each name begins
    // where the previous one ends, and the first at 0.
    std::vector<uint32_t> name_ends;  // where each entry's name ends in `names`
    bool names_kept = true;           // false once they were released
};

// Reads nothing but the bytes (no memo), so that it may run on a thread of its own.
KeptSyncOffsets read_kept_sync_offsets(const uint8_t* bytes, uint64_t length) {
    KeptSyncOffsets k;
    for_each_sync_offset(bytes, length, nullptr,
                         [&k](uint64_t value, const char* name, size_t name_length) {
                             k.offsets.push_back(value);
                             if (name) k.names.append(name, name_length);
                             // Pushed for a nameless entry too, repeating the previous end, so
                             // that offsets and name_ends stay parallel.
                             k.name_ends.push_back(static_cast<uint32_t>(k.names.size()));
                         });
    return k;
}

// The list read once per session; nullptr without a memo for these bytes.
const KeptSyncOffsets* kept_sync_offsets(const uint8_t* bytes, uint64_t length,
                                         SessionMemo* session_memo) {
    SessionMemo* const memo = SessionMemo::of(session_memo, bytes, length);
    if (!memo) return nullptr;
    Memoized<KeptSyncOffsets>& kept = memo->slot<KeptSyncOffsets>(MemoSlot::sync_offsets);
    // The first call pays for the scan; later calls find the slot filled and return the same
    // object.
    if (!kept.filled) {
        kept.value = read_kept_sync_offsets(bytes, length);
        kept.filled = true;
    }
    // Points into the memo's slot, so a later release of the names is seen through this pointer as
    // well.
    return &kept.value;
}

}  // namespace

// Replaces the contents of `out` and, when given, `names`. Offsets alone are served from the memo
// even after the names were released; asking for names after that costs a fresh scan.
void read_sync_offsets(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                       std::vector<uint64_t>& out, std::vector<std::string>* names) {
    const KeptSyncOffsets* kept = kept_sync_offsets(bytes, length, memo);
    if (!kept || (names && !kept->names_kept)) {
        read_sync_offsets_once(bytes, length, memo, out, names);
        return;
    }
    out = kept->offsets;
    if (!names) return;
    names->clear();
    names->reserve(kept->name_ends.size());
    uint32_t begin = 0;
    for (const uint32_t end : kept->name_ends) {
        names->push_back(kept->names.substr(begin, end - begin));
        begin = end;
    }
}

// Gives the slot the same reader that kept_sync_offsets uses on demand, so a list read ahead
// equals one read at first use.
void start_sync_offsets_read(SessionMemo& memo) {
    memo.fill_ahead<KeptSyncOffsets>(MemoSlot::sync_offsets, read_kept_sync_offsets);
}

// Avoids the copy that read_sync_offsets makes. The caller must handle nullptr, the result without
// a memo. Releasing the names leaves these values in place.
const std::vector<uint64_t>* kept_sync_offset_values(const uint8_t* bytes, uint64_t length,
                                                    SessionMemo* memo) {
    const KeptSyncOffsets* kept = kept_sync_offsets(bytes, length, memo);
    return kept ? &kept->offsets : nullptr;
}

// Frees the names once no one needs them, while the offsets stay. If the slot is not filled yet
// nothing happens, and a later fill keeps its names.
void release_sync_offset_names(const uint8_t* bytes, uint64_t length, SessionMemo* session_memo) {
    SessionMemo* const memo = SessionMemo::of(session_memo, bytes, length);
    if (!memo) return;
    Memoized<KeptSyncOffsets>& kept = memo->slot<KeptSyncOffsets>(MemoSlot::sync_offsets);
    if (!kept.filled) return;
    // Swapping with an empty temporary gives the memory back, which clear() need not do.
    std::string().swap(kept.value.names);
    std::vector<uint32_t>().swap(kept.value.name_ends);
    // Without this flag the emptied name_ends would pass for a list of no names: read_sync_offsets
    // would return none, and sync_offsets_in_step would report a mismatch.
    kept.value.names_kept = false;
}

// True when entry i belongs to regions[i] for every i: equal counts, each region's index equal to
// its place, and equal names. Only then may offsets be matched to regions by position. Two empty
// lists are in step.
bool sync_offsets_in_step(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                          const std::vector<RegionRecord>& regions) {
    const KeptSyncOffsets* kept = kept_sync_offsets(bytes, length, memo);
    if (!kept || !kept->names_kept) {
        // The names are not at hand here, so the same test runs on a temporary copy read afresh.
        std::vector<uint64_t> offsets;
        std::vector<std::string> names;
        read_sync_offsets_once(bytes, length, memo, offsets, &names);
        if (offsets.size() != regions.size() || names.size() != regions.size()) return false;
        for (size_t i = 0; i < regions.size(); ++i)
            if (regions[i].index != i || regions[i].name != names[i]) return false;
        return true;
    }
    if (kept->offsets.size() != regions.size() || kept->name_ends.size() != regions.size())
        return false;
    uint32_t begin = 0;
    for (size_t i = 0; i < regions.size(); ++i) {
        const uint32_t end = kept->name_ends[i];
        // Compares with the slice of the packed text in place, without building a string per
        // region.
        if (regions[i].index != i ||
            regions[i].name.compare(0, std::string::npos, kept->names, begin, end - begin) != 0)
            return false;
        begin = end;
    }
    return true;
}

// ---- Clip entries by name --------------------------------------------------------------------

void find_clip_entries_by_name(const uint8_t* bytes, uint64_t length, const std::string& name,
                               std::vector<ClipEntry>& out) {
    if (length < 10) return;
    const uint64_t want = name.size();
    const uint64_t stop = length - 2;  // the 0x28 at P+7, P + 10 <= length
    // Looks for the low byte of type 0x2628. Starting at 7 keeps i - 7 from going below 0.
    for (uint64_t i = next_byte_at(bytes, 7, stop, 0x28); i < stop;
         i = next_byte_at(bytes, i + 1, stop, 0x28)) {
        const uint64_t p = i - 7;
        if (bytes[p] != 0x5A || bytes[p + 8] != 0x26) continue;
        uint64_t s = le32(bytes + p + 3);
        // The lower bound of 12, with the test against the buffer, makes the name length at P+9
        // readable.
        if (s < 12 || s > 4000 || p + 9 + s > length) continue;
        uint64_t n = le32(bytes + p + 9);
        // With s at least n + 12 the name ends six or more bytes before the block does.
        if (n < 1 || n > 200 || s < n + 12) continue;
        const uint8_t* text = bytes + p + 13;
        if (!printable_run(text, n)) continue;
        bool match = false;
        // A clip matches by its exact name or by the name with a dash and digits. "Kick" takes
        // "Kick" and "Kick-01", but not "Kick-", "Kick-1a" or "Kick-01-02".
        if (n == want) {
            match = std::memcmp(text, name.data(), want) == 0;
        } else if (n >= want + 2 && std::memcmp(text, name.data(), want) == 0 && text[want] == '-') {
            match = true;
            for (uint64_t k = want + 1; k < n; ++k)
                if (text[k] < '0' || text[k] > '9') match = false;
        }
        if (!match) continue;
        ClipEntry entry;
        entry.name.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(n));
        // The packed numbers start right after the name's last byte. Every matching entry is
        // appended, repeated names included.
        read_packed_triple(bytes, p + 13 + n, length, entry.offset, entry.length, entry.start);
        out.push_back(std::move(entry));
    }
}

// ---- Fades -----------------------------------------------------------------------------------

void read_fades_262f(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                     std::vector<FadeRecord>& out) {
    if (length <= 37) return;
    const uint64_t stop = length - 37;  // P + 38 <= length
    TypedMarks marks(bytes, length, memo, 0x262F, stop);
    for (uint64_t p = marks.next(0); p < stop; p = marks.next(p + 1)) {
        uint64_t size = le32(bytes + p + 3);
        // Skips a mark whose size does not fit. After a good block the loop also goes on from p +
        // 1, so marks inside it are tried too.
        if (size == 0 || p + 7 + size > length) continue;
        const uint64_t L = size + 7;  // the block's length from P
        uint8_t widths = bytes[p + 14];
        // The low nibble is the width of the start, the high one that of the end. With 0x23 the
        // start takes P+17 to P+19, the end P+20 and P+21, and the kind byte is at P+22.
        unsigned w1 = widths & 15, w2 = widths >> 4;
        if (w1 > 4 || w2 > 4) continue;
        // p + 38 <= length, so the numbers and the kind byte lie inside the buffer.
        FadeRecord f;
        uint64_t start = le_n(bytes + p + 17, w1);
        uint64_t end = le_n(bytes + p + 17 + w1, w2);
        f.start = static_cast<double>(start);
        f.end = static_cast<double>(end);
        const uint64_t o = 17 + w1 + w2;
        uint32_t kind = bytes[p + o];
        const uint8_t* b = bytes + p + o;  // b[k] is the byte at P+o+k
        auto i16 = [&](uint64_t k) { return static_cast<int32_t>(static_cast<int16_t>(le16(b + k))); };
        // The bytes left in the block choose the form. With o = 22, a length L up to 32 keeps only
        // the kind, exactly 33 is the short form, and 34 or more the long form.
        if (o + 10 >= L) {
            if (kind < 1 || kind > 3) kind = 0;
        } else {
            f.byte = b[1];
            // b[9] is still inside the block here, because o + 10 < L.
            f.flag = (b[6] == 1 && b[9] == 1) ? 1 : 0;
            if (o + 12 > L) {
                // Short form: only a fade-in carries its shape.
                if (kind == 3 && o + 9 <= L) {
                    f.shape_byte_a = b[6];
                    f.shape_value_a = i16(7);
                    f.shapes_present = 1;
                } else if (kind != 1 && kind != 2 && kind != 3) {
                    kind = 0;
                }
            } else {
                f.long_form = 1;
                f.first_i16 = i16(7);
                f.second_i16 = i16(10);
                if (kind == 3) {
                    f.shape_byte_a = b[6];
                    f.shape_value_a = i16(7);
                    f.shapes_present = 1;
                } else if (kind == 2) {
                    // Kind 2 needs the block to reach o + 15 for its shape. A shorter block keeps
                    // its kind, with shapes_present left unset.
                    if (o + 15 <= L) {
                        f.shape_byte_b = b[12];
                        f.shape_value_b = i16(13);
                        f.shapes_present = 1;
                    }
                } else if (kind == 1) {
                    // Kind 1 fills both shapes and takes the first from b[19], not from b[6] as
                    // kind 3 does.
                    if (o + 22 <= L) {
                        f.shape_byte_a = b[19];
                        f.shape_value_a = i16(20);
                        f.shape_byte_b = b[12];
                        f.shape_value_b = i16(13);
                        f.shapes_present = 1;
                    }
                } else {
                    kind = 0;
                }
            }
        }
        // Numbers in the wrong order only reset the kind; the record is still appended, so the
        // output has one per accepted block.
        if (end < start) kind = 0;
        f.kind = kind;
        out.push_back(f);
    }
}

// ---- Clip gain point lists -------------------------------------------------------------------

void read_point_lists_2637(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                           std::vector<std::vector<GainPoint>>& out, uint32_t* count_mismatch) {
    if (length <= 19) return;
    uint64_t p = 0;
    bool found = false;
    uint64_t count = 0;
    const uint64_t stop = length - 19;  // P + 20 <= length
    TypedMarks marks(bytes, length, memo, 0x2637, stop);
    for (uint64_t q = marks.next(0); q < stop; q = marks.next(q + 1)) {
        p = q;
        count = le32(bytes + p + 9);
        // A larger count is taken as a sign of a false mark, and the search goes on. The first
        // block within the bound is the only one read; if its count is 0 there are no lists.
        if (count <= 100000) {
            found = true;
            break;
        }
    }
    if (!found || count == 0 || p + 21 > length) return;
    uint64_t l = p + 13;
    for (uint64_t listed = 0; listed < count; ++listed) {
        if (!fits(length, l, 8)) break;
        uint64_t s = le32(bytes + l + 4);
        // A list has 14 fixed bytes and then 8 per point, counted from l+8. With s = 30 there are
        // two points, at l+22 and l+30, and the next list starts at l+38. That start comes from
        // this size, so a bad size ends the whole read, and the lists already appended stay.
        if (s == 0 || s < 14 || l + 8 + s > length || (s - 14) % 8 != 0) break;
        const uint64_t list_end = l + 8 + s;
        uint64_t k = le32(bytes + l + 10);
        // When the stored count disagrees with the size, the size wins, since it also places the
        // next list. The counter is only added to, so the caller sets its starting value.
        if (k != (s - 14) / 8) {
            if (count_mismatch) ++*count_mismatch;
            k = (s - 14) / 8;
        }
        std::vector<GainPoint> points;
        points.reserve(static_cast<size_t>(k));
        for (uint64_t i = 0, q = l + 22; i < k && q + 8 <= list_end; ++i, q += 8) {
            GainPoint g;
            g.position = le32(bytes + q);
            float db;
            uint32_t raw = le32(bytes + q + 4);
            std::memcpy(&db, &raw, sizeof db);
            // Values outside the open range become 0.0, and so does a NaN, for which both
            // comparisons are false.
            g.gain = (db > -145.0f && db < 37.0f) ? static_cast<double>(db) : 0.0;
            points.push_back(g);
        }
        // A list without points gets one default point, so each list appended has at least one.
        if (points.empty()) points.push_back(GainPoint{});
        out.push_back(std::move(points));
        l = list_end;
    }
}

// ---- ARA edit sets ---------------------------------------------------------------------------

namespace {

// One effect identifier with the edit set it leads to, as sorted and searched in
// decode_clip_blocks.
struct EffectKey {
    uint8_t id[16];
    uint32_t set;  // the lowest edit set index with this identifier
};

// Compares the identifier alone. The stable sort relies on this to keep equal identifiers in set
// order, and a search probe can leave `set` unfilled.
bool key_less(const EffectKey& a, const EffectKey& b) {
    return std::memcmp(a.id, b.id, 16) < 0;
}

// Reads one 0x480c container at p (end e, name of n bytes) and appends its edit sets.
// `pending` maps a container name to the sets of that name still without a preset name.
void read_container(const uint8_t* bytes, uint64_t length, uint64_t p, uint64_t e, uint64_t n,
                    const std::string& container_name, std::vector<AraEditSet>& sets,
                    std::unordered_map<std::string, std::vector<uint32_t>>& pending) {
    std::string slot_name;
    bool have_slot = false;
    uint64_t r = p + 13 + n;
    while (r + 9 < e) {
        uint64_t end = 0;
        if (ara_block_at(bytes, length, r, e, 0x4807, end)) {
            // Only the first readable slot name counts. Chains met before it get an empty slot
            // name.
            if (!have_slot && r + 25 <= end) {
                std::string slot;
                if (bounded_text(bytes, length, r + 21, end, kMaxEditSetText, slot)) {
                    slot_name = std::move(slot);
                    have_slot = true;
                }
            }
            // Moves one byte, not past the block, so that a chain lying inside a slot block is
            // still found.
            ++r;
            continue;
        }
        if (!ara_block_at(bytes, length, r, e, 0x480b, end)) {
            ++r;
            continue;
        }
        // A chain: its identifier, its name and the effects inside it.
        const uint64_t f = end;
        uint8_t chain_id[16] = {};
        std::string chain_name;
        if (r + 25 <= f) {
            std::memcpy(chain_id, bytes + r + 9, 16);
            // The chain's identifier is at r+9, its name length at r+25 and its text at r+29. A
            // chain whose name cannot be read yields no edit sets, as the place where its effects
            // begin depends on that name.
            if (r + 29 <= f && bounded_text(bytes, length, r + 25, f, kMaxEditSetText, chain_name)) {
                uint64_t q = r + 29 + chain_name.size();
                while (q + 9 < f) {
                    uint64_t fx_end = 0;
                    // Demanding q + 25 inside the block guarantees the full 16-byte effect
                    // identifier. The effect's name may be missing, and the set is then added with
                    // an empty one.
                    if (!ara_block_at(bytes, length, q, f, 0x480a, fx_end) || q + 25 > fx_end) {
                        ++q;
                        continue;
                    }
                    AraEditSet set;
                    set.slot_name = slot_name;
                    set.container_name = container_name;
                    set.chain_name = chain_name;
                    if (q + 29 <= fx_end)
                        bounded_text(bytes, length, q + 25, fx_end, kMaxEditSetText, set.effect_name);
                    std::memcpy(set.chain_id, chain_id, 16);
                    std::memcpy(set.effect_id, bytes + q + 9, 16);
                    // Takes the index just before the push, so it is the new set's own. Indexes
                    // stay valid when the vector grows, where pointers would not.
                    pending[container_name].push_back(static_cast<uint32_t>(sets.size()));
                    sets.push_back(std::move(set));
                    q = fx_end;
                }
            }
        }
        r = f;
    }

    // The document's preset name: the first "ds_" text of the container.
    auto waiting = pending.find(container_name);
    // `pending` outlives one container: sets left without a preset name can get it from a later
    // container of the same name.
    if (waiting == pending.end() || waiting->second.empty()) return;
    // Starting four bytes past the container's name keeps the length field read at t - 4 clear of
    // that name.
    for (uint64_t t = p + 17 + n; t + 3 <= e; ++t) {
        if (bytes[t] != 'd' || bytes[t + 1] != 's' || bytes[t + 2] != '_') continue;
        uint64_t len = le32(bytes + t - 4);
        if (len < 1 || len > kMaxEditSetText || t + len > e) continue;
        std::string preset(reinterpret_cast<const char*>(bytes + t), static_cast<size_t>(len));
        for (uint32_t index : waiting->second) sets[index].preset_name = preset;
        // Emptied so that a later container of the same name does not overwrite the preset already
        // given.
        waiting->second.clear();
        break;
    }
}

}  // namespace

// Both outputs are cleared first. `clip_sets` maps a clip name to an index into `sets`, and a clip
// whose block holds no known effect identifier gets no entry.
void decode_clip_blocks(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                        std::vector<AraEditSet>& sets, std::map<std::string, uint32_t>& clip_sets) {
    sets.clear();
    clip_sets.clear();
    if (length <= 9) return;

    std::unordered_map<std::string, std::vector<uint32_t>> pending;
    // Only a container's marker (P + 10 <= length) can start one.
    const uint64_t container_stop = length - 9;
    TypedMarks marks(bytes, length, memo, 0x480c, container_stop);
    uint64_t p = marks.next(0);
    while (p < container_stop) {
        uint64_t e = 0;
        std::string container_name;
        if (!ara_block_at(bytes, length, p, length, 0x480c, e) ||
            !bounded_text(bytes, length, p + 9, e, kMaxEditSetText, container_name)) {
            p = marks.next(p + 1);
            continue;
        }
        read_container(bytes, length, p, e, container_name.size(), container_name, sets, pending);
        // Continues after the whole container, so containers nested in it are not read a second
        // time.
        p = marks.next(e);
    }
    if (sets.empty()) return;

    // Every position is looked up once among the sorted effect identifiers; a clip entry then
    // takes the lowest edit set index among the identifiers inside it.
    std::vector<EffectKey> keys;
    for (uint32_t i = 0; i < sets.size(); ++i) {
        EffectKey k;
        std::memcpy(k.id, sets[i].effect_id, 16);
        k.set = i;
        keys.push_back(k);
    }
    // Keys are added in set order and the sort is stable, so the first of equal identifiers has
    // the lowest index. If sets 2 and 5 share one, only 2 is kept.
    std::stable_sort(keys.begin(), keys.end(), key_less);
    std::vector<EffectKey> unique;
    for (const EffectKey& k : keys)
        if (unique.empty() || key_less(unique.back(), k)) unique.push_back(k);

    std::vector<uint64_t> hit_pos;
    std::vector<uint32_t> hit_set;
    // Only positions whose first two bytes begin some identifier are looked up.
    std::vector<uint8_t> first_two(65536, 0);
    for (const EffectKey& k : unique) first_two[k.id[0] | (k.id[1] << 8)] = 1;
    // Hits are recorded with q ascending, which leaves hit_pos sorted for the binary searches
    // below.
    for (uint64_t q = 0; q + 16 <= length; ++q) {
        if (!first_two[bytes[q] | (bytes[q + 1] << 8)]) continue;
        EffectKey probe;
        std::memcpy(probe.id, bytes + q, 16);
        auto it = std::lower_bound(unique.begin(), unique.end(), probe, key_less);
        if (it != unique.end() && std::memcmp(it->id, probe.id, 16) == 0) {
            hit_pos.push_back(q);
            hit_set.push_back(it->set);
        }
    }
    if (hit_pos.empty()) return;

    // Range minimum over the hits (a segment tree), so nested clip entries cost no rescans.
    const size_t h = hit_set.size();
    // Leaves are at h to 2h - 1 and node i is the minimum of 2i and 2i + 1. There is at least one
    // hit here, so h - 1 below cannot wrap.
    std::vector<uint32_t> tree(2 * h);
    for (size_t i = 0; i < h; ++i) tree[h + i] = hit_set[i];
    for (size_t i = h - 1; i > 0; --i) tree[i] = std::min(tree[2 * i], tree[2 * i + 1]);
    auto range_min = [&](size_t lo, size_t hi) {  // over [lo, hi), hi > lo
        uint32_t best = UINT32_MAX;
        // With hits {3, 1, 2, 0}, the range [1, 3) becomes lo 5 and hi 7: it takes leaf 5 (1) and
        // leaf 6 (2), the bounds then meet, and the result is 1.
        for (lo += h, hi += h; lo < hi; lo >>= 1, hi >>= 1) {
            if (lo & 1) best = std::min(best, tree[lo++]);
            if (hi & 1) best = std::min(best, tree[--hi]);
        }
        return best;
    };

    const uint64_t stop = length - 2;  // the 0x29 at P2+7, P2 + 10 <= length
    for_each_byte_at(bytes, 7, stop, 0x29, [&](uint64_t i) {
        const uint64_t p2 = i - 7;
        if (bytes[p2] != 0x5A || bytes[p2 + 8] != 0x26) return true;
        uint64_t size = le32(bytes + p2 + 3);
        uint64_t end = p2 + 7 + size;
        // A size above 23 puts the inner header and the name length at P2+18 inside the block, and
        // keeps size - 2 below from wrapping.
        if (size <= 23 || end > length) return true;
        // The clip entry must open with a 0x2628 block at P2+9, the one that holds its name.
        if (bytes[p2 + 9] != 0x5A || bytes[p2 + 16] != 0x28 || bytes[p2 + 17] != 0x26) return true;
        uint64_t n = le32(bytes + p2 + 18);
        if (n < 1 || n > 400 || n + 13 > size - 2) return true;
        // Begins after the name, so that name bytes are not matched as an identifier.
        uint64_t from = p2 + 22 + n;
        if (from + 16 > end) return true;
        uint64_t last = end - 16;  // the last start of a 16-byte identifier inside the block
        // Selects the hits whose 16 bytes lie wholly between the name and the block's end, as the
        // range [lo, hi).
        size_t lo = std::lower_bound(hit_pos.begin(), hit_pos.end(), from) - hit_pos.begin();
        size_t hi = std::upper_bound(hit_pos.begin(), hit_pos.end(), last) - hit_pos.begin();
        if (lo >= hi) return true;
        std::string clip(reinterpret_cast<const char*>(bytes + p2 + 22), static_cast<size_t>(n));
        // When several entries share a name, the last one with a hit decides.
        clip_sets[clip] = range_min(lo, hi);
        return true;
    });
}
