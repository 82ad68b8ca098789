#include "readers/block_container.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>

#include "readers/session_memo.h"
#include "readers/lane_blocks.h"

const SessionBlock* SessionBlock::first_child(uint16_t type) const {
    for (const SessionBlock& c : children)
        if (c.content_type == type) return &c;
    return nullptr;
}

namespace {

// The header tests of the tree parse. Fills type, size and content type of `out`.
bool parse_header(const uint8_t* bytes, uint64_t length, uint64_t position, uint64_t limit,
                  ByteOrder order, SessionBlock& out) {
    if (position >= length || length - position <= 8) return false;  // position+8 < length
    const uint8_t* p = bytes + position;
    if (p[0] != kBlockMarker) return false;
    const bool le = order == ByteOrder::little;
    const uint16_t type = le ? le16(p + 1) : be16(p + 1);
    const uint32_t size = le ? le32(p + 3) : be32(p + 3);
    if (type > 255 || size == 0) return false;
    if (position + kBlockHeaderSize + size > limit) return false;  // 64-bit: cannot wrap
    out.payload = position + kBlockHeaderSize;
    out.size = size;
    out.block_type = type;
    out.content_type = le ? le16(p + 7) : be16(p + 7);
    return true;
}

// One block whose children are being searched.
struct Frame {
    SessionBlock block;
    uint64_t limit = 0;  // the limit this block was given (its parent's end)
    uint64_t i = 1;      // the next child is tried at P+i
    bool searching = false;
};

bool may_have_children(const SessionBlock& b, uint64_t limit, size_t depth) {
    return b.size > 1 && b.position() + 1 < limit && depth < kMaxBlockDepth;
}

// After a child attempt at P+i: a is the found child's size + 7, or 0 when none was found.
void advance(Frame& f, uint64_t a) {
    f.i += a ? a : 1;
    f.searching = f.i < f.block.size && f.block.position() + f.i + a < f.limit;
}

// Moves f.i on to the next marker byte at or after P+i. While no child is found (a = 0) the
// search only needs i below the size (P+size lies inside the limit), so stepping over the bytes
// that cannot start a block one at a time would give the same result.
void skip_to_marker(const uint8_t* bytes, Frame& f) {
    const uint64_t p = f.block.position();
    const void* hit = std::memchr(bytes + p + f.i, kBlockMarker, static_cast<size_t>(f.block.size - f.i));
    if (!hit) {
        f.searching = false;
        return;
    }
    f.i = static_cast<uint64_t>(static_cast<const uint8_t*>(hit) - bytes) - p;
}

}  // namespace

bool parse_block(const uint8_t* bytes, uint64_t length, uint64_t position, uint64_t limit,
                 SessionBlock& out, ByteOrder order) {
    SessionBlock root;
    if (limit > length) limit = length;  // no block reaches past the buffer, whatever the caller says
    if (!bytes || !parse_header(bytes, length, position, limit, order, root)) return false;
    if (!may_have_children(root, limit, 0)) {
        out = std::move(root);
        return true;
    }

    // An explicit stack instead of recursion: a crafted file can nest headers one byte apart.
    // The stack is kept from call to call (empty between calls), so the walk over a session's
    // many top-level blocks allocates it once.
    static thread_local std::vector<Frame> stack;
    stack.clear();
    stack.push_back({std::move(root), limit, 1, true});
    for (;;) {
        Frame& f = stack.back();
        if (f.searching) {
            skip_to_marker(bytes, f);
            if (!f.searching) continue;
            const uint64_t at = f.block.position() + f.i;
            SessionBlock child;
            if (parse_header(bytes, length, at, f.block.end(), order, child)) {
                const uint64_t child_limit = f.block.end();
                const bool deeper = may_have_children(child, child_limit, stack.size());
                stack.push_back({std::move(child), child_limit, 1, deeper});
            } else {
                advance(f, 0);
            }
            continue;
        }
        SessionBlock done = std::move(f.block);
        stack.pop_back();
        if (stack.empty()) {
            out = std::move(done);
            return true;
        }
        Frame& parent = stack.back();
        const uint64_t a = uint64_t{done.size} + kBlockHeaderSize;
        parent.block.children.push_back(std::move(done));
        advance(parent, a);
    }
}

std::vector<SessionBlock> parse_top_level_blocks(const uint8_t* bytes, uint64_t length,
                                                 ByteOrder order, uint64_t start) {
    std::vector<SessionBlock> blocks;
    if (!bytes) return blocks;
    for (uint64_t pos = start; pos < length;) {
        // Bytes that are not a marker cannot start a block: go straight to the next marker.
        const void* hit = std::memchr(bytes + pos, kBlockMarker, static_cast<size_t>(length - pos));
        if (!hit) break;
        pos = static_cast<uint64_t>(static_cast<const uint8_t*>(hit) - bytes);
        SessionBlock b;
        if (parse_block(bytes, length, pos, length, b, order)) {
            pos = b.end();
            blocks.push_back(std::move(b));
        } else {
            ++pos;
        }
    }
    return blocks;
}

bool block_header_at(const uint8_t* bytes, uint64_t length, uint64_t pos, uint64_t limit,
                     BlockEnd rule, BlockHeader& out) {
    if (!fits(length, pos, 9)) return false;
    const uint8_t* p = bytes + pos;
    if (p[0] != kBlockMarker || p[2] != 0) return false;
    const uint32_t size = le32(p + 3);
    if (size == 0) return false;
    if (limit > length) limit = length;
    const uint64_t end = pos + kBlockHeaderSize + size;
    if (rule == BlockEnd::may_equal_limit ? end > limit : end >= limit) return false;
    out.position = pos;
    out.size = size;
    out.content_type = le16(p + 7);
    return true;
}

// ---- scan_session_blocks -------------------------------------------------------------------

namespace {

SessionListEntry read_list_entry(const uint8_t* bytes, uint64_t length, uint64_t c, uint64_t f) {
    SessionListEntry rec;
    BlockHeader h;
    for (uint64_t pos = c + 9; pos + 9 < f;) {
        if (!block_header_at(bytes, length, pos, f, BlockEnd::may_equal_limit, h)) {
            ++pos;
            continue;
        }
        switch (h.content_type) {
        case 0x2006:
            if (!rec.name.empty()) {
                pos = h.end();
                break;
            }
            {
                const uint64_t n = u32_at(bytes, length, pos + 11);
                if (n >= 1 && n <= 199 && pos + 15 + n < f) {
                    rec.name.assign(reinterpret_cast<const char*>(bytes + pos + 15),
                                    static_cast<size_t>(n));
                    rec.number = uint32_t{bytes[pos + 15 + n]} + 1;
                }
            }
            pos += 9;  // the name block may hold further blocks
            break;
        case 0x2086:
        case 0x208c:
            pos += 9;
            break;
        case 0x2097:
            // The identifier is read only where it lies inside the buffer.
            if (h.size > 28 && fits(length, pos + 22, 16)) {
                std::memcpy(rec.identifier, bytes + pos + 22, 16);
                rec.has_identifier = 1;
            }
            pos = h.end();
            break;
        case 0x2401:
            if (h.size > 3) rec.value = u32_at(bytes, length, pos + 9);
            pos = h.end();
            break;
        default:
            pos = h.end();
            break;
        }
    }
    return rec;
}

}  // namespace

void scan_session_blocks(const uint8_t* bytes, uint64_t length,
                         std::vector<SessionListEntry>& out) {
    out.clear();
    if (!bytes || length <= 13) return;
    BlockHeader list;
    bool found = false;
    const uint64_t last = length - 13;  // the positions p <= length - 14
    for (uint64_t p = next_type_low(bytes, 0, last, 0x04); p < last && !found;
         p = next_type_low(bytes, p + 1, last, 0x04))
        found = block_at(bytes, length, p, length, 0x2004, BlockEnd::may_equal_limit, list);
    if (!found) return;
    const uint64_t e = list.end();
    if (list.position + 22 >= e) return;
    BlockHeader h;
    for (uint64_t pos = list.position + 13; pos + 9 < e;) {
        if (!block_header_at(bytes, length, pos, e, BlockEnd::may_equal_limit, h)) {
            ++pos;
            continue;
        }
        if (h.content_type == 0x2005) out.push_back(read_list_entry(bytes, length, pos, h.end()));
        pos = h.end();
    }
}

// ---- read_block_list -----------------------------------------------------------------------

namespace {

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
        if (it == positions_.end() || *it + 12 >= end) return false;
        s = *it;
        return true;
    }

private:
    void build() {
        built_ = true;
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

static void read_block_list_once(const uint8_t* bytes, uint64_t length, std::vector<IndexListEntry>& out) {
    if (!bytes || length <= 16) return;
    StarIndex stars(bytes, length);
    using Key = std::tuple<uint64_t, uint32_t, std::string, std::vector<uint32_t>>;
    std::set<Key> seen;
    for (const IndexListEntry& e : out) seen.insert(Key{e.value, e.kind, e.name, e.indexes});

    BlockHeader h;
    // Straight to the next position whose content-type low byte fits (positions up to
    // length - 17).
    const uint64_t scan_to = length - 16;
    for (uint64_t p = next_type_low(bytes, 0, scan_to, 0x21); p < scan_to;
         p = next_type_low(bytes, p + 1, scan_to, 0x21)) {
        if (!block_at(bytes, length, p, length, 0x1021, BlockEnd::may_equal_limit, h)) continue;
        const uint32_t kind = bytes[p + 9];
        const uint64_t n = u32_at(bytes, length, p + 11);
        if (n < 1 || n > 80 || p + 15 + n + 4 > length) continue;
        bool printable = true;
        for (uint64_t k = 0; k < n && printable; ++k) printable = printable_name_byte(bytes[p + 15 + k]);
        if (!printable) continue;
        const uint64_t c = le32(bytes + p + 15 + n);
        if (c > 16 || p + 19 + n + 2 * c > length) continue;
        uint64_t s;
        if (!stars.find(p + 19 + n + 2 * c, h.end(), s)) continue;

        IndexListEntry e;
        e.value = le64(bytes + s + 4);
        e.kind = kind;
        e.name.assign(reinterpret_cast<const char*>(bytes + p + 15), static_cast<size_t>(n));
        for (uint64_t k = 0; k < c; ++k) e.indexes.push_back(le16(bytes + p + 19 + n + 2 * k));
        e.position = p;
        if (!seen.insert(Key{e.value, e.kind, e.name, e.indexes}).second) continue;
        out.push_back(std::move(e));
    }
}

void read_block_list(const uint8_t* bytes, uint64_t length, std::vector<IndexListEntry>& out) {
    SessionMemo* const memo = out.empty() ? SessionMemo::of(bytes, length) : nullptr;
    if (!memo) {
        read_block_list_once(bytes, length, out);
        return;
    }
    Memoized<std::vector<IndexListEntry>>& kept =
        memo->slot<std::vector<IndexListEntry>>(MemoSlot::block_list);
    if (!kept.filled) {
        kept.value.clear();
        read_block_list_once(bytes, length, kept.value);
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
        if (size == 0 || p + 7 + size > end) return 0;
        std::vector<uint64_t> main;
        std::vector<std::vector<uint64_t>> groups;
        bool nested = false;
        collect_lane_blocks(bytes, length, p, p + 7 + size, main, groups, nested);
        if (groups.size() < 2 || groups[1].empty()) return 0;
        AutomationLane lane;
        read_breakpoints(bytes, length, groups[1][0], lane);
        return lane.initial == 0.0 ? 0 : 1;  // a NaN counts as not 0.0
    }
    return 0;
}

uint32_t first_nonzero5(const uint8_t* five) {
    if (!five) return 0;
    for (int k = 0; k < 5; ++k)
        if (five[k] != 0) return five[k];
    return 0;
}
