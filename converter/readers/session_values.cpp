/*
 * Picks single settings, names and links between records straight out of a session's raw bytes.
 * Most readers step through the positions TypedMarks offers for one content type, check the marker
 * and type again at P, then test the u32 size at P+3, which counts from P+7, before reading fields
 * at fixed distances from P. A candidate that fails a check is passed over and the search goes on.
 * The list readers append to or update what the caller hands them, except where they clear or
 * assign it first. Answers about the 0x1028 block are also kept in the session memo.
 */
#include "readers/session_values.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "loader/block_container.h"
#include "loader/byte_reader.h"
#include "loader/byte_scan.h"
#include "readers/marker_walk.h"
#include "readers/printable_text.h"
#include "readers/session_memo.h"
#include "readers/strip_records.h"
#include "readers/block_lists.h"

namespace {

// The number of positions p with p + width <= length: the scans below test the positions
// before this bound.
inline uint64_t positions_below(uint64_t length, uint64_t width) {
    // The test comes first because the subtraction is unsigned: length 5 with width 9 would wrap
    // to a huge bound. Length 20 with width 9 gives 12, so the last position tried is 11 and its
    // nine bytes end exactly at the buffer's end.
    return length >= width ? length - width + 1 : 0;
}

// The type is stored low byte first, so 0x1028 is matched as 0x28, 0x10. The caller must already
// know that P+9 is within the buffer.
inline bool type_is(const uint8_t* bytes, uint64_t p, uint8_t low, uint8_t high) {
    return bytes[p + 7] == low && bytes[p + 8] == high;
}

// The session-format block (0x1028) holds the audio file format at +9, the bit depth at +10
// and the rate at +11, then the path of the I/O settings file Pro Tools last used (a u32
// count at +21 and that many length-prefixed texts), then the recording settings. The path is
// as long as the user's folder names, so those settings sit at fixed offsets from the path's
// end T, not from the block: the pan depth at T+6, the floating-point flag at T+7 and the
// recording bit depth at T+9.
constexpr uint64_t kPanDepthAfterPath = 6;
constexpr uint64_t kFloatAfterPath = 7;
constexpr uint64_t kBitDepthAfterPath = 9;
constexpr uint32_t kMaxPathParts = 256;

// The end of the settings-file path of the 0x1028 block at P, or false when the path does
// not lie wholly inside the block (and the buffer).
bool path_end_1028(const uint8_t* bytes, uint64_t length, uint64_t p, uint64_t& t) {
    // A stored size that runs past the buffer is cut to it rather than refused, so every step of
    // the walk is held to the nearer of the two ends.
    const uint64_t end = std::min<uint64_t>(p + 7 + static_cast<uint64_t>(le32(bytes + p + 3)), length);
    if (!fits(end, p + 21, 4)) return false;
    const uint32_t count = le32(bytes + p + 21);
    if (count > kMaxPathParts) return false;
    // Each text moves q by its four-byte length and its bytes. With two texts of 3 and 5 bytes, q
    // goes from P+25 to P+32 to P+41, which is T; the recording bit depth is then at P+50.
    uint64_t q = p + 25;
    for (uint32_t k = 0; k < count; ++k) {
        if (!fits(end, q, 4)) return false;
        const uint64_t n = le32(bytes + q);
        if (!fits(end, q + 4, n)) return false;
        q += 4 + n;
    }
    t = q;
    return fits(end, t, 1);
}

// The first 0x1028 block (marker and content type) whose path can be walked and whose field at
// T+offset lies inside the block and the buffer; a block whose field would lie past either is
// not there, and the search goes on.
bool search_1028(const uint8_t* bytes, uint64_t length, SessionMemo* memo, uint64_t offset,
                 uint64_t& field) {
    if (!bytes || length <= 9) return false;
    const uint64_t scan_end = positions_below(length, 9);
    TypedMarks marks(bytes, length, memo, 0x1028, scan_end);
    for (uint64_t p = marks.next(0); p < scan_end; p = marks.next(p + 1)) {
        if (bytes[p] != kBlockMarker || !type_is(bytes, p, 0x28, 0x10)) continue;
        uint64_t t = 0;
        if (!path_end_1028(bytes, length, p, t)) continue;
        const uint64_t end = std::min<uint64_t>(p + 7 + static_cast<uint64_t>(le32(bytes + p + 3)), length);
        if (t + offset >= end) continue;
        field = t + offset;
        return true;
    }
    return false;
}

// search_1028's answers by field offset, kept for the memo's buffer: the header writer and
// the closing step both ask for the bit depth, each search a walk of the whole session.
struct Fields1028 {
    static constexpr uint64_t kOffsets = 16;
    std::array<int8_t, kOffsets> answer{};  // 0 not asked yet, 1 found, -1 none
    std::array<uint64_t, kOffsets> field{};
};

bool find_1028(const uint8_t* bytes, uint64_t length, SessionMemo* session_memo, uint64_t offset,
               uint64_t& field) {
    // The kept answers have room for offsets 0 to 15; a larger offset is searched afresh each time
    // instead of indexing past the arrays.
    SessionMemo* const memo =
        offset < Fields1028::kOffsets ? SessionMemo::of(session_memo, bytes, length) : nullptr;
    if (!memo) return search_1028(bytes, length, memo, offset, field);
    Memoized<Fields1028>& kept = memo->slot<Fields1028>(MemoSlot::settings_fields);
    // Set at once although the slot fills piece by piece: which offsets have been searched is told
    // by answer, not by this flag.
    kept.filled = true;
    Fields1028& known = kept.value;
    if (known.answer[offset] == 0) {
        uint64_t found = 0;
        // A failed search is kept as well, so a session without a usable block is walked once per
        // offset and not on every call.
        known.answer[offset] = search_1028(bytes, length, memo, offset, found) ? 1 : -1;
        known.field[offset] = found;
    }
    if (known.answer[offset] < 0) return false;
    field = known.field[offset];
    return true;
}

// The colour-coding byte of the first 0x20a2 block of at least `min_size`: the byte at
// `plain_offset`, or, when a child block sits at P+9, the byte `after_child` bytes past the
// child's stored size.
int32_t read_20a2(const uint8_t* bytes, uint64_t length, SessionMemo* memo, uint64_t min_size,
                  uint64_t plain_offset, uint64_t after_child) {
    if (!bytes || length <= 9) return -1;
    const uint64_t scan_end = positions_below(length, 9);
    TypedMarks marks(bytes, length, memo, 0x20A2, scan_end);
    for (uint64_t p = marks.next(0); p < scan_end; p = marks.next(p + 1)) {
        if (bytes[p] != kBlockMarker || bytes[p + 2] != 0 || !type_is(bytes, p, 0xA2, 0x20))
            continue;
        const uint64_t size = le32(bytes + p + 3);
        if (size < min_size || !fits(length, p, 7 + size)) continue;
        const uint64_t end = p + 7 + size;
        // The end test makes sure the child's whole nine-byte header lies in the block before its
        // size is read at P+12.
        if (end >= p + 18 && bytes[p + 9] == kBlockMarker && bytes[p + 11] == 0) {
            // The child ends at P+16+m, so after_child 16 means the first byte behind it and 18
            // the third. For m = 20 these are P+36 and P+38, the same places as the plain offsets.
            // An empty child, or one that puts the byte beyond the block, falls back to the plain
            // offset.
            const uint64_t m = le32(bytes + p + 12);
            if (m != 0 && p + m + after_child < end) return bytes[p + m + after_child];
        }
        return bytes[p + plain_offset];
    }
    return -1;
}

}  // namespace

int32_t read_value_2055(const uint8_t* bytes, uint64_t length, SessionMemo* memo) {
    if (!bytes || length <= 9) return -1;
    const uint64_t scan_end = positions_below(length, 9);
    TypedMarks marks(bytes, length, memo, 0x2055, scan_end);
    for (uint64_t p = marks.next(0); p < scan_end; p = marks.next(p + 1)) {
        if (bytes[p] != kBlockMarker || bytes[p + 2] != 0 || !type_is(bytes, p, 0x55, 0x20)) continue;
        // Only a stored size of exactly 31 counts, which puts the block's end at P+38 and the
        // value at P+29 well inside it.
        if (le32(bytes + p + 3) != 31 || p + 38 > length) continue;
        const uint8_t v = bytes[p + 29];
        // The first block that fits settles the answer: a value other than 0 or 1 gives -1 without
        // trying later blocks.
        return v == 1 ? 1 : v == 0 ? 0 : -1;
    }
    return -1;
}

int32_t read_value_1028(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                        uint8_t& float_flag) {
    // Cleared before the search so that a caller who gets -1 still finds a defined flag.
    float_flag = 0;
    uint64_t depth = 0;
    if (!find_1028(bytes, length, memo, kBitDepthAfterPath, depth)) return -1;
    // The flag lies before the depth, inside the same block.
    float_flag = bytes[depth - kBitDepthAfterPath + kFloatAfterPath] != 0 ? 1 : 0;
    return bytes[depth];
}

int32_t read_flag_1028(const uint8_t* bytes, uint64_t length, SessionMemo* memo) {
    uint64_t pan = 0;
    if (!find_1028(bytes, length, memo, kPanDepthAfterPath, pan)) return -1;
    return bytes[pan];
}

// Returns 0 both for a stored zero and when no block is found, unlike the neighbouring readers,
// which return -1 for the latter. It takes no memo and scans for the type's low byte itself.
int32_t read_flag_1028_b(const uint8_t* bytes, uint64_t length) {
    if (!bytes || length < 11) return 0;
    const uint64_t scan_end = positions_below(length, 11);
    for (uint64_t p = next_type_low(bytes, 0, scan_end, 0x28); p < scan_end;
         p = next_type_low(bytes, p + 1, scan_end, 0x28)) {
        if (!type_is(bytes, p, 0x28, 0x10)) continue;
        // Four bytes of content end at P+11, which covers the type and the byte returned from P+9.
        if (le32(bytes + p + 3) < 4) continue;
        return bytes[p + 9];
    }
    return 0;
}

int32_t read_flag_20a2(const uint8_t* bytes, uint64_t length, SessionMemo* memo) {
    return read_20a2(bytes, length, memo, 32, 38, 18);
}

// Reads two bytes before the place read_flag_20a2 uses in the same block. Its minimum size is also
// smaller, so a block of size 30 or 31 answers here while the other reader goes on to a later one.
int32_t read_flag_20a2_b(const uint8_t* bytes, uint64_t length, SessionMemo* memo) {
    return read_20a2(bytes, length, memo, 30, 36, 16);
}

int32_t read_flag_small(const uint8_t* bytes, uint64_t length, SessionMemo* memo) {
    if (!bytes || length <= 9) return -1;
    const uint64_t scan_end = positions_below(length, 9);
    TypedMarks marks(bytes, length, memo, 0x270A, scan_end);
    for (uint64_t p = marks.next(0); p < scan_end; p = marks.next(p + 1)) {
        if (bytes[p] != kBlockMarker || !type_is(bytes, p, 0x0A, 0x27)) continue;
        const uint64_t size = le32(bytes + p + 3);
        // A size above 7 puts the block's end at P+15 or later, so the byte at P+13 belongs to it.
        if (size <= 7 || !fits(length, p, 9 + size)) continue;
        return bytes[p + 13];
    }
    return -1;
}

void read_value_block(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                      std::map<std::string, std::string>& plugin_id_names) {
    if (!bytes) return;
    const uint64_t scan_end = positions_below(length, 10);
    TypedMarks marks(bytes, length, memo, 0x1017, scan_end);
    for (uint64_t p = marks.next(0); p < scan_end; p = marks.next(p + 1)) {
        if (bytes[p] != kBlockMarker || !type_is(bytes, p, 0x17, 0x10)) continue;
        const uint64_t s = le32(bytes + p + 3);
        if (s < 14 || s > 4000 || !fits(length, p, 9 + s)) continue;
        // The name's length field may start at P+10 or P+11. Both are tried, and the first that
        // yields a printable name followed by eight printable ASCII bytes is taken.
        for (uint64_t k = 1; k <= 2; ++k) {
            const uint64_t n = le32(bytes + p + 9 + k);
            // The eight identifier bytes end at P+21+k+n, so this condition keeps them within the
            // P+9+s already checked against the buffer.
            if (n < 1 || n > 60 || k + n + 12 > s) continue;
            const uint8_t* name = bytes + p + 13 + k;
            if (!printable_run(name, n) || !ascii_printable_run(name + n, 8)) continue;
            const uint8_t* id = name + n;
            // Each half of the identifier is stored reversed: the bytes "DCBAHGFE" become the key
            // "ABCDEFGH".
            const char key[8] = {static_cast<char>(id[3]), static_cast<char>(id[2]),
                                 static_cast<char>(id[1]), static_cast<char>(id[0]),
                                 static_cast<char>(id[7]), static_cast<char>(id[6]),
                                 static_cast<char>(id[5]), static_cast<char>(id[4])};
            // emplace leaves an existing key alone, so the first name met for an identifier stays,
            // including one the caller's map already held.
            plugin_id_names.emplace(std::string(key, 8), text_of(name, n));
            break;
        }
    }
}

// Pairs the 0x2015 blocks with the track list's strips by running number and appends the name and
// colour of those with a palette value. The return value counts the colours that were read but lie
// outside the accepted values.
int read_records_2104(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                       std::vector<std::pair<std::string, int32_t>>& out) {
    if (!bytes) return 0;
    int off_palette = 0;
    // Must live as long as strips, which is a reference and may refer to it.
    std::vector<StripListEntry> scratch;
    const std::vector<StripListEntry>& strips = track_list_strips(bytes, length, memo, scratch);
    if (length <= 17) return 0;

    size_t k = 0;
    const uint64_t scan_end = positions_below(length, 18);
    TypedMarks marks(bytes, length, memo, 0x2015, scan_end);
    for (uint64_t p = marks.next(0); p < scan_end; p = marks.next(p + 1)) {
        if (bytes[p] != kBlockMarker || !type_is(bytes, p, 0x15, 0x20)) continue;
        const uint64_t size = le32(bytes + p + 3);
        if (size == 0 || !fits(length, p, 7 + size)) continue;
        const uint64_t x = p + 7 + size;
        // Counted before the colour is looked for: a block without children or colour still uses
        // up its strip, otherwise every later colour would move to the wrong name.
        const size_t strip_index = k++;
        // Guarantees that x - 9 is beyond P+9, so at least one child start can be tried with its
        // header inside the block.
        if (p + 18 >= x) continue;

        // Children: the first one, and the first of content type 0x2104.
        bool have_first = false, have_colour_child = false;
        uint64_t e1 = 0, s2 = 0, e2 = 0;
        const uint64_t child_end = x - 9;  // children start where c + 9 < x
        // The search advances a byte at a time, not child by child, so the 0x2104 block may also
        // be found nested inside another child.
        for (uint64_t c = next_block_marker(bytes, p + 9, child_end);
             c < child_end && !(have_first && have_colour_child);
             c = next_block_marker(bytes, c + 1, child_end)) {
            const uint64_t m = le32(bytes + c + 3);
            if (m == 0 || c + 7 + m > x) continue;
            if (!have_first) {
                have_first = true;
                e1 = c + 7 + m - p;
            }
            if (!have_colour_child && type_is(bytes, c, 0x04, 0x21)) {
                have_colour_child = true;
                s2 = c - p;
                e2 = c + 7 + m - p;
            }
        }
        if (!have_first) continue;
        // The colour normally sits 23 bytes past the first child's end. If the 0x2104 child covers
        // that place, it is read one byte past that child's end instead: with e1 = 40 the offset
        // is 63, but a colour child from 50 to 90 moves it to 91.
        uint64_t offset = e1 + 23;
        if (have_colour_child && e2 > offset && s2 <= offset) offset = e2 + 1;
        // Both colour bytes must lie before the block's end, which is size + 7 from P.
        if (offset + 1 >= size + 7) continue;

        const uint32_t colour = le16(bytes + p + offset);
        // This value is neither listed nor counted as off the palette.
        if (colour == 0xFFFE) continue;
        // Accepts 25 to 95 without the multiples of 24, so 47 and 49 pass while 48 and 72 are
        // counted as off the palette.
        if (colour >= 25 && colour <= 95 && colour % 24 != 0) {
            // A block with no matching strip, or whose strip has no name, is dropped without being
            // counted.
            if (strip_index < strips.size()) {
                const StripListEntry& s = strips[strip_index];
                const std::string& name = s.list_name.empty() ? s.name : s.list_name;
                if (!name.empty()) out.emplace_back(name, static_cast<int32_t>(colour));
            }
        } else {
            ++off_palette;
        }
    }
    return off_palette;
}

void read_values_block(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                       std::vector<std::string>& out) {
    if (!bytes) return;
    const uint64_t scan_end = positions_below(length, 10);
    TypedMarks marks(bytes, length, memo, 0x251A, scan_end);
    for (uint64_t p = marks.next(0); p < scan_end; p = marks.next(p + 1)) {
        if (bytes[p] != kBlockMarker || !type_is(bytes, p, 0x1A, 0x25)) continue;
        const uint64_t s = le32(bytes + p + 3);
        if (s < 73 || s > 152 || !fits(length, p, 9 + s)) continue;
        const uint64_t n = le32(bytes + p + 11);
        // The size must agree with the text exactly: the limits 73 and 152 are n = 1 and n = 80
        // plus the 72 other bytes. A name of 10 bytes needs s = 82.
        if (n < 1 || n > 80 || n + 72 != s || !printable_run(bytes + p + 15, n)) continue;
        // Only texts whose flag byte is zero are listed. It lies 58 bytes past the text's end: for
        // n = 10 the text ends at P+25 and the flag is at P+83. Duplicates are kept.
        if (bytes[p + s + 1] == 0) out.push_back(text_of(bytes + p + 15, n));
    }
}

void read_reading_list(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                       const std::vector<MixerStripRecord>& strips,
                       std::map<std::string, int32_t>& out) {
    if (!bytes || length <= 21) return;

    // Pass 1: named items (0x1014) with the identifier after their last "*" 0 0 0 tag.
    struct Item {
        std::string name;
        uint64_t identifier;
    };
    std::vector<Item> items;
    const uint64_t item_scan_end = positions_below(length, 22);
    TypedMarks marks(bytes, length, memo, 0x1014, item_scan_end);
    for (uint64_t p = marks.next(0); p < item_scan_end; p = marks.next(p + 1)) {
        if (bytes[p] != kBlockMarker || !type_is(bytes, p, 0x14, 0x10)) continue;
        const uint64_t size = le32(bytes + p + 3);
        if (size == 0 || !fits(length, p, 7 + size)) continue;
        const uint64_t x = p + 7 + size;
        const uint64_t n = le32(bytes + p + 9);
        if (n < 1 || n > 80 || !fits(length, p + 13, n) || !printable_run(bytes + p + 13, n))
            continue;
        // Leaves room behind the name for one whole twelve-byte tag with its identifier.
        if (x < p + 25 + n) continue;
        bool found = false;
        uint64_t id = 0;
        // A later tag overwrites an earlier one's identifier. Stepping 12 bytes over a match keeps
        // the identifier's own bytes from being taken for another tag.
        for (uint64_t q = p + 13 + n; q + 12 <= x;) {
            if (bytes[q] == '*' && bytes[q + 1] == 0 && bytes[q + 2] == 0 && bytes[q + 3] == 0) {
                found = true;
                id = le64(bytes + q + 4);
                q += 12;
            } else {
                ++q;
            }
        }
        if (found) items.push_back({text_of(bytes + p + 13, n), id});
    }
    if (items.empty()) return;

    // Several items may carry the same identifier, so each maps to a list of item positions.
    std::unordered_map<uint64_t, std::vector<size_t>> items_by_id;
    for (size_t i = 0; i < items.size(); ++i) items_by_id[items[i].identifier].push_back(i);

    // Pass 2: each channel block (0x261c) links the items whose identifier it holds to the
    // strip whose fader lies inside it.
    const uint64_t channel_scan_end = positions_below(length, 18);
    TypedMarks channels(bytes, length, memo, 0x261C, channel_scan_end);
    for (uint64_t p = channels.next(0); p < channel_scan_end; p = channels.next(p + 1)) {
        if (bytes[p] != kBlockMarker || !type_is(bytes, p, 0x1C, 0x26)) continue;
        const uint64_t size = le32(bytes + p + 3);
        if (size == 0 || !fits(length, p, 7 + size)) continue;
        const uint64_t x = p + 7 + size;
        // The list's size stands for "no strip found"; a channel block holding no fader is then
        // skipped.
        size_t strip = strips.size();
        for (size_t s = 0; s < strips.size(); ++s) {
            if (strips[s].fader_found && strips[s].fader_position > p &&
                strips[s].fader_position < x) {
                strip = s;
                break;
            }
        }
        if (strip == strips.size()) continue;
        // The items whose identifier the block holds, each once.
        std::vector<size_t> held;
        // Identifiers have no known alignment within the block, so the eight bytes at every offset
        // are looked up.
        for (uint64_t q = p; q + 8 <= x; ++q) {
            auto it = items_by_id.find(le64(bytes + q));
            if (it != items_by_id.end()) held.insert(held.end(), it->second.begin(), it->second.end());
        }
        std::sort(held.begin(), held.end());
        held.erase(std::unique(held.begin(), held.end()), held.end());
        // An item named like the strip itself is left out. When items of one name are held by
        // several channel blocks, the last block's strip remains in the map.
        for (size_t i : held)
            if (items[i].name != strips[strip].name) out[items[i].name] = static_cast<int32_t>(strip);
    }
}

void read_writing_indexes(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                          const std::vector<StripListEntry>& rows, std::vector<uint32_t>& out) {
    std::vector<ViewState> views;
    read_track_routing(bytes, length, memo, rows, views);
    // Sized to the rows first, so a row for which no view was returned keeps index 0.
    out.assign(rows.size(), 0);
    for (size_t i = 0; i < rows.size() && i < views.size(); ++i)
        out[i] = views[i].display_position;
}

// Decodes the index lists itself, then hands them to the overload below, which callers that
// already have the lists can use directly.
void read_writing_lists(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                        const std::vector<ChannelRecord>& channels, std::vector<InsertLink>& out) {
    if (!bytes) return;
    std::vector<IndexListEntry> lists;
    read_block_list(bytes, length, memo, lists);
    read_writing_lists(bytes, length, lists, channels, out);
}

void read_writing_lists(const uint8_t* bytes, uint64_t length,
                        const std::vector<IndexListEntry>& lists,
                        const std::vector<ChannelRecord>& channels, std::vector<InsertLink>& out) {
    if (!bytes) return;
    // Every "*" 0 0 0 tag with the eight bytes after it, by those bytes, in one pass.
    std::unordered_map<uint64_t, std::vector<uint64_t>> tags;
    // Looks for a list that the main loop would accept, so the byte-by-byte pass over the whole
    // session is made only when its tags will be used.
    bool any = false;
    for (const IndexListEntry& e : lists)
        if (e.kind == 6 && !e.indexes.empty() && e.indexes[0] >= 1) any = true;
    if (!any) return;
    for (uint64_t o = 0; o + 12 <= length; ++o)
        if (bytes[o] == '*' && bytes[o + 1] == 0 && bytes[o + 2] == 0 && bytes[o + 3] == 0)
            tags[le64(bytes + o + 4)].push_back(o);

    for (const IndexListEntry& e : lists) {
        if (e.kind != 6 || e.indexes.empty() || e.indexes[0] < 1) continue;
        InsertLink link;
        link.name = e.name;
        // Rounds up to pairs: first index 1 or 2 gives pair 1 with end 3, and 3 or 4 gives pair 2
        // with end 5.
        link.pair_index = (e.indexes[0] + 1) / 2;
        link.pair_end = 2 * link.pair_index + 1;
        // Channels hold the identifier as two 32-bit halves, so the list's 64-bit value is split
        // to compare with them.
        const uint32_t low = static_cast<uint32_t>(e.value);
        const uint32_t high = static_cast<uint32_t>(e.value >> 32);
        for (const ChannelRecord& ch : channels) {
            if (ch.input_kind == 6 && ch.input_id_low == low && ch.input_id_high == high) {
                link.carrying_insert = ch.name;
                link.carrying_start = ch.start;
                break;
            }
        }
        auto found = tags.find(e.value);
        if (found != tags.end()) {
            for (uint64_t o : found->second) {
                for (const ChannelRecord& ch : channels) {
                    // o + 4 is where the identifier itself begins, and a channel covers start up
                    // to but not including end. The carrying channel is excluded, as it holds the
                    // identifier too and would otherwise be reported as referring to itself.
                    if (ch.start <= o + 4 && o + 4 < ch.end && ch.start != link.carrying_start) {
                        link.referring_insert = ch.name;
                        link.referring_start = ch.start;
                        break;
                    }
                }
                // Tags were gathered in ascending order, so the earliest one inside a named
                // channel wins; a match with an empty name lets the search continue.
                if (!link.referring_insert.empty()) break;
            }
        }
        // The link is added even when neither channel was found, with those fields left at their
        // defaults.
        out.push_back(std::move(link));
    }
}

void read_px_records(const uint8_t* bytes, uint64_t length, std::vector<PxRecord>& out) {
    out.clear();
    if (!bytes || length < 13) return;
    for (uint64_t o = 0; o + 12 < length;) {
        if (bytes[o] == 'p' && bytes[o + 1] == 'x' && bytes[o + 2] == 0x01 && bytes[o + 3] == 0) {
            const uint64_t total = le32(bytes + o + 4);
            const uint64_t n = le32(bytes + o + 8);
            // The total covers the four-byte name length, the name and the eight-byte value behind
            // it. A name of 5 bytes needs a total of 17, and the record then ends at o + 25, where
            // the search resumes.
            if (n >= 1 && n <= 63 && total == n + 12 && fits(length, o + 8, total)) {
                out.push_back({text_of(bytes + o + 12, n), le64(bytes + o + 12 + n)});
                o += 8 + total;
                continue;
            }
        }
        ++o;
    }
}

// Decodes up to three little-endian numbers behind a five-byte header whose high nibbles give
// their widths. Header bytes 1 to 3 of 0x20, 0x13, 0x30 mean widths 2, 1 and 3 with a gap of 3: a
// is at pos+5, b at pos+10 and c at pos+11. Widths reach at most five bytes, so a double holds
// each value exactly.
void read_packed_triple(const uint8_t* bytes, uint64_t pos, uint64_t limit, double& a, double& b,
                        double& c) {
    a = b = c = 0.0;
    if (!bytes || pos + 5 > limit) return;
    const unsigned w1 = bytes[pos + 1] >> 4;
    const unsigned w2 = bytes[pos + 2] >> 4;
    const unsigned gap = bytes[pos + 2] & 15;
    const unsigned w3 = bytes[pos + 3] >> 4;
    // An impossible width or gap leaves all three at zero, since nothing has been read yet.
    if (w1 >= 6 || w2 >= 6 || w3 >= 6 || gap >= 9) return;
    if (w1 > 0) {
        if (pos + 5 + w1 > limit) return;
        a = static_cast<double>(le_n(bytes + pos + 5, w1));
    }
    const uint64_t base = pos + w1 + gap;
    if (w2 > 0) {
        // From here on a value that would cross the limit stays zero, while those already read are
        // kept.
        if (base + 5 + w2 > limit) return;
        b = static_cast<double>(le_n(bytes + base + 5, w2));
    }
    if (w3 > 0 && base + 5 + w2 + w3 <= limit)
        c = static_cast<double>(le_n(bytes + base + 5 + w2, w3));
}
