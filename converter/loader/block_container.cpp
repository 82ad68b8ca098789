#include "loader/block_container.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <set>
#include <tuple>

#include "loader/large_room.h"
#include "platform/platform.h"


const SessionBlock* SessionBlock::first_child(uint16_t type) const {
    for (const SessionBlock& c : children)
        if (c.content_type == type) return &c;
    return nullptr;
}

namespace {

// What stands in front of a tree's blocks in their one allocation.
struct alignas(SessionBlock) BlockStorage {
    std::atomic<size_t> holders{1};
    size_t count = 0;
    SessionBlock* blocks() { return reinterpret_cast<SessionBlock*>(this + 1); }
};

// The storage a run of children lies in: it begins `at` blocks before the run.
BlockStorage* storage_of(const SessionBlock* first, uint32_t at) {
    return reinterpret_cast<BlockStorage*>(const_cast<SessionBlock*>(first - at)) - 1;
}

// A storage for `count` blocks, held once; the caller constructs every block in it.
BlockStorage* new_storage(size_t count) {
    const size_t bytes = sizeof(BlockStorage) + count * sizeof(SessionBlock);
    void* raw = allocate_room(bytes);
    advise_large_pages(raw, bytes);  // every block in it is written at once
    BlockStorage* s = new (raw) BlockStorage;
    s->count = count;
    return s;
}

void free_storage(BlockStorage* s) {
    std::destroy_n(s->blocks(), s->count);  // blocks inside hold nothing
    const size_t bytes = sizeof(BlockStorage) + s->count * sizeof(SessionBlock);
    s->~BlockStorage();
    free_room(s, bytes);
}

}  // namespace

void SessionBlock::hold() {
    children.at_ &= ~BlockChildren::kHolds;
    if (children.count_ == 0) return;
    storage_of(children.first_, children.at_)->holders.fetch_add(1, std::memory_order_relaxed);
    children.at_ |= BlockChildren::kHolds;
}

void SessionBlock::release() {
    if (!(children.at_ & BlockChildren::kHolds)) return;
    children.at_ &= ~BlockChildren::kHolds;
    BlockStorage* s = storage_of(children.first_, children.at_);
    if (s->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) free_storage(s);
}

SessionBlock::SessionBlock(const SessionBlock& other)
    : payload(other.payload), size(other.size), block_type(other.block_type),
      content_type(other.content_type), children(other.children) {
    hold();
}

SessionBlock::SessionBlock(SessionBlock&& other) noexcept
    : payload(other.payload), size(other.size), block_type(other.block_type),
      content_type(other.content_type), children(other.children) {
    other.children = BlockChildren{};
}

SessionBlock& SessionBlock::operator=(const SessionBlock& other) {
    if (this != &other) *this = SessionBlock(other);
    return *this;
}

SessionBlock& SessionBlock::operator=(SessionBlock&& other) noexcept {
    if (this != &other) {
        release();
        payload = other.payload;
        size = other.size;
        block_type = other.block_type;
        content_type = other.content_type;
        children = other.children;
        other.children = BlockChildren{};
    }
    return *this;
}

namespace {

// The header tests of the tree parse, in the byte order `le` names. Fills type, size and
// content type of `out` (a SessionBlock, or a node of the walk below).
template <bool le, class Block>
inline __attribute__((always_inline)) bool parse_header(const uint8_t* bytes, uint64_t length,
                                                        uint64_t position, uint64_t limit,
                                                        Block& out) {
    if (position >= length || length - position <= 8) return false;  // position+8 < length
    const uint8_t* p = bytes + position;
    if (p[0] != kBlockMarker) return false;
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

}  // namespace

// The walk that builds a block's tree, with its working lists kept from call to call (empty
// between calls), so the walk over a session's many top-level blocks allocates them once.
//
// The walk works on plain nodes: the stack of blocks being searched; the finished children of
// every block on it (each block's own at the end); and the finished blocks in the order of the
// tree's storage, each block's children side by side. Once the root is done, the storage is
// made in one allocation of exactly its size and every block's children are a run of it.
struct BlockTreeBuilder {
    struct Node {
        uint64_t payload = 0;
        uint32_t size = 0;
        uint16_t block_type = 0;
        uint16_t content_type = 0;
        uint32_t count = 0;     // its children
        uint32_t first = 0;     // where they begin in `done`
        uint64_t position() const { return payload - kBlockHeaderSize; }
        uint64_t end() const { return payload + size; }
    };

    // One block whose children are being searched.
    struct Frame {
        Node block;
        uint64_t limit = 0;  // the limit this block was given (its parent's end)
        uint64_t i = 1;      // the next child is tried at P+i
        bool searching = false;
        size_t first_found = 0;  // where this block's children begin in `found`
    };

    std::vector<Frame> stack;
    using Nodes = std::vector<Node, RoomAllocator<Node>>;
    Nodes found;
    Nodes done;

    // `found` and `done` are reserved for far more than most sessions fill, and filled from
    // the front. Large pages are asked for a step ahead of the filling, so the room filled
    // takes few page faults and the room never reached stays untouched.
    struct Advised {
        const Node* base = nullptr;
        size_t upto = 0;  // nodes from the front
    };
    Advised found_advised, done_advised;
    static void advise_ahead(Nodes& list, Advised& advised, size_t needed) {
        if (list.data() == advised.base && needed <= advised.upto) return;
        constexpr size_t kStep = (size_t{2} << 20) / sizeof(Node);
        advised.base = list.data();
        advised.upto = std::min(list.capacity(), needed + kStep);
        advise_large_pages(list.data(), advised.upto * sizeof(Node));
    }
    void add_found(const Node& n) {
        advise_ahead(found, found_advised, found.size() + 1);
        found.push_back(n);
    }

    // Moves the children found for `f` to the end of `done`.
    void finish(Frame& f) {
        Node& b = f.block;
        b.count = static_cast<uint32_t>(found.size() - f.first_found);
        b.first = static_cast<uint32_t>(done.size());
        if (b.count == 0) return;
        const auto first = found.begin() + static_cast<std::ptrdiff_t>(f.first_found);
        advise_ahead(done, done_advised, done.size() + b.count);
        done.insert(done.end(), first, found.end());
        found.erase(first, found.end());
    }

    // The fields of `n` without a hold: `all` is the storage its children lie in.
    static void set(SessionBlock& out, const Node& n, const SessionBlock* all) {
        out.payload = n.payload;
        out.size = n.size;
        out.block_type = n.block_type;
        out.content_type = n.content_type;
        out.children.first_ = n.count ? all + n.first : nullptr;
        out.children.count_ = n.count;
        out.children.at_ = n.count ? n.first : 0;
    }

    // `root` with the tree below it. A session of at most 1 GiB holds far fewer than 2^31
    // blocks, so a run's place in the storage always leaves the hold bit free.
    void make(const Node& root, SessionBlock& out) {
        SessionBlock block;
        if (root.count != 0) {
            BlockStorage* const storage = new_storage(done.size());
            SessionBlock* const all = storage->blocks();
            for (size_t k = 0; k < done.size(); ++k) set(*new (all + k) SessionBlock, done[k], all);
            set(block, root, all);
            block.children.at_ |= BlockChildren::kHolds;  // the storage's first hold
        } else {
            set(block, root, nullptr);
        }
        out = std::move(block);
    }
};

namespace {

using Node = BlockTreeBuilder::Node;
using Frame = BlockTreeBuilder::Frame;

BlockTreeBuilder& tree_builder() {
    static thread_local BlockTreeBuilder builder;
    return builder;
}

template <class Block>
bool may_have_children(const Block& b, uint64_t limit, size_t depth, unsigned max_depth) {
    return b.size > 1 && b.position() + 1 < limit && depth < max_depth;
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
    // Most children follow the one before without a gap: no search for those.
    if (bytes[p + f.i] == kBlockMarker) return;
    const void* hit = std::memchr(bytes + p + f.i, kBlockMarker, static_cast<size_t>(f.block.size - f.i));
    if (!hit) {
        f.searching = false;
        return;
    }
    f.i = static_cast<uint64_t>(static_cast<const uint8_t*>(hit) - bytes) - p;
}

}  // namespace

namespace {

template <bool le>
bool parse_block_in(const uint8_t* bytes, uint64_t length, uint64_t position, uint64_t limit,
                    SessionBlock& out, unsigned max_depth) {
    Node root;
    if (!parse_header<le>(bytes, length, position, limit, root)) return false;
    BlockTreeBuilder& tree = tree_builder();
    if (!may_have_children(root, limit, 0, max_depth)) {
        tree.make(root, out);
        return true;
    }

    // An explicit stack instead of recursion: a crafted file can nest headers one byte apart.
    std::vector<Frame>& stack = tree.stack;
    stack.clear();
    tree.found.clear();
    tree.done.clear();
    stack.push_back({root, limit, 1, true, 0});
    for (;;) {
        Frame& f = stack.back();
        if (f.searching) {
            skip_to_marker(bytes, f);
            if (!f.searching) continue;
            const uint64_t at = f.block.position() + f.i;
            Node child;
            if (parse_header<le>(bytes, length, at, f.block.end(), child)) {
                const uint64_t child_limit = f.block.end();
                // A child without a marker byte after its own has no children: it is finished
                // at once, without a search of its own (which would begin with this look).
                const void* inner = nullptr;
                if (may_have_children(child, child_limit, stack.size(), max_depth))
                    inner = std::memchr(bytes + child.position() + 1, kBlockMarker,
                                        static_cast<size_t>(child.size - 1));
                if (!inner) {
                    child.first = static_cast<uint32_t>(tree.done.size());
                    tree.add_found(child);
                    advance(f, uint64_t{child.size} + kBlockHeaderSize);
                    continue;
                }
                const uint64_t i =
                    static_cast<uint64_t>(static_cast<const uint8_t*>(inner) - bytes) - child.position();
                stack.push_back({child, child_limit, i, true, tree.found.size()});
            } else {
                advance(f, 0);
            }
            continue;
        }
        tree.finish(f);
        const Node finished = f.block;
        stack.pop_back();
        if (stack.empty()) {
            tree.make(finished, out);
            return true;
        }
        Frame& parent = stack.back();
        tree.add_found(finished);
        advance(parent, uint64_t{finished.size} + kBlockHeaderSize);
    }
}

}  // namespace

bool parse_block(const uint8_t* bytes, uint64_t length, uint64_t position, uint64_t limit,
                 SessionBlock& out, ByteOrder order, unsigned max_depth) {
    if (limit > length) limit = length;  // no block reaches past the buffer, whatever the caller says
    if (!bytes) return false;
    max_depth = std::min(max_depth, kMaxBlockDepth);
    return order == ByteOrder::little
               ? parse_block_in<true>(bytes, length, position, limit, out, max_depth)
               : parse_block_in<false>(bytes, length, position, limit, out, max_depth);
}

std::vector<SessionBlock> parse_top_level_blocks(const uint8_t* bytes, uint64_t length,
                                                 ByteOrder order, uint64_t start,
                                                 unsigned max_depth) {
    std::vector<SessionBlock> blocks;
    if (!bytes) return blocks;
    // The working lists grow to what the largest block's tree needs. Sized once from the
    // session's length (a large session holds a block for every 35 bytes or so, at most some
    // hundred thousand of them children of one block), they are not copied again and again as
    // they grow, each copy onto pages of its own. Room never written to is never made resident.
    {
        constexpr uint64_t kMostReserved = uint64_t{1} << 21;  // blocks: 48 MiB of room
        BlockTreeBuilder& tree = tree_builder();
        tree.done.reserve(static_cast<size_t>(std::min(length / 16, kMostReserved)));
        tree.found.reserve(static_cast<size_t>(std::min(length / 32, kMostReserved)));
        tree.found_advised = {};
        tree.done_advised = {};
    }
    for (uint64_t pos = start; pos < length;) {
        // Bytes that are not a marker cannot start a block: go straight to the next marker.
        const void* hit = std::memchr(bytes + pos, kBlockMarker, static_cast<size_t>(length - pos));
        if (!hit) break;
        pos = static_cast<uint64_t>(static_cast<const uint8_t*>(hit) - bytes);
        SessionBlock b;
        if (parse_block(bytes, length, pos, length, b, order, max_depth)) {
            pos = b.end();
            blocks.push_back(std::move(b));
        } else {
            ++pos;
        }
    }
    // The working lists, as large as the largest block needed, are not kept past the walk.
    BlockTreeBuilder& tree = tree_builder();
    std::vector<Frame>().swap(tree.stack);
    BlockTreeBuilder::Nodes().swap(tree.found);
    BlockTreeBuilder::Nodes().swap(tree.done);
    tree.found_advised = {};
    tree.done_advised = {};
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
