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
    size_t room = 0;  // the bytes of the allocation, as given to allocate_room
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
    s->room = bytes;
    return s;
}

void free_storage(BlockStorage* s) {
    // The blocks inside hold nothing (their destructor would give up no hold): they are not
    // gone over one by one.
    const size_t bytes = s->room;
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

// The walk that builds a block's tree, with its working list kept from call to call (empty
// between calls), so the walk over a session's many top-level blocks allocates it once.
//
// A block's children do not depend on its children's children: the search for the next child
// goes on right after the child found, whatever that child holds. So the walk goes level by
// level: it lists the root's children, then the children of each block listed, in the order
// listed. Every block's children are then side by side in the list, which becomes the tree's
// storage in one allocation of exactly its size, and nothing is moved on the way.
struct BlockTreeBuilder {
    struct Node {
        uint64_t payload = 0;
        uint64_t limit = 0;     // the limit it was given: its parent's end
        uint32_t size = 0;
        uint16_t block_type = 0;
        uint16_t content_type = 0;
        uint32_t count = 0;     // its children
        uint32_t first = 0;     // where they begin in `done`
        uint64_t position() const { return payload - kBlockHeaderSize; }
        uint64_t end() const { return payload + size; }
    };

    // The walk's list of blocks. Its room holds a storage's head in front of the blocks, so
    // that the list of a whole walk can become the tree's storage where it lies.
    class Nodes {
    public:
        Nodes() = default;
        Nodes(const Nodes&) = delete;
        Nodes& operator=(const Nodes&) = delete;
        ~Nodes() { release(); }
        size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        size_t capacity() const { return capacity_; }
        Node* data() { return nodes_; }
        const Node* data() const { return nodes_; }
        Node& operator[](size_t k) { return nodes_[k]; }
        void clear() { size_ = 0; }
        void push_back(const Node& n) {
            if (size_ == capacity_) grow(size_ + 1);
            nodes_[size_++] = n;
        }
        // Room for exactly `count` nodes, when it has less.
        void reserve(size_t count) {
            if (count > capacity_) grow(count);
        }
        // Asks large pages for the room from its start (a large page's boundary, where it is a
        // large page or more) to the end of the large page that follows the first `count`
        // nodes' end, the head in front included. Returns how many nodes lie wholly in the
        // large pages asked for: at least `count`.
        size_t advise_large_pages_past(size_t count) {
            const size_t end = kFront + count * sizeof(Node) + kLargePageBytes;
            const size_t whole = end & ~(kLargePageBytes - 1);
            if (room_) advise_large_pages(room_, std::min(whole, room_bytes_));
            return (whole - kFront) / sizeof(Node);
        }
        // Frees the room.
        void release() {
            if (room_) free_room(room_, room_bytes_);
            room_ = nullptr;
            nodes_ = nullptr;
            room_bytes_ = size_ = capacity_ = 0;
        }
        // Hands the room over, to be freed with free_room(room, bytes): the list is left empty,
        // without room. Null when it has none.
        void* take_room(size_t& bytes) {
            void* const room = room_;
            bytes = room_bytes_;
            room_ = nullptr;
            nodes_ = nullptr;
            room_bytes_ = size_ = capacity_ = 0;
            return room;
        }
        // Where the nodes begin in the room.
        static constexpr size_t kFront = sizeof(BlockStorage);

    private:
        void grow(size_t least) {
            size_t count = std::max(least, 2 * capacity_);
            if (count > (static_cast<size_t>(-1) - kFront) / sizeof(Node)) throw std::bad_alloc();
            const size_t bytes = kFront + count * sizeof(Node);
            void* const room = allocate_room(bytes);
            Node* const nodes = reinterpret_cast<Node*>(static_cast<char*>(room) + kFront);
            if (size_ != 0) std::memcpy(nodes, nodes_, size_ * sizeof(Node));
            if (room_) free_room(room_, room_bytes_);
            room_ = room;
            nodes_ = nodes;
            room_bytes_ = bytes;
            capacity_ = count;
        }
        void* room_ = nullptr;
        Node* nodes_ = nullptr;  // kFront bytes into the room
        size_t room_bytes_ = 0;
        size_t size_ = 0;
        size_t capacity_ = 0;
    };
    Nodes done;

    // `done` is reserved for far more than most sessions fill, and filled from the front.
    // Large pages are asked for a step ahead of the filling, so the room filled takes few page
    // faults and the room never reached stays untouched: each time, up to a whole large page
    // past the first `needed` nodes, so a node written later that lies across the end of a
    // large page finds the next one asked for already (a page touched before it is asked for
    // stays on small pages, and so does the rest of it).
    const Node* advised_base = nullptr;
    size_t advised_upto = 0;  // nodes from the front that lie in the room asked for
    void advise_ahead(size_t needed) {
        if (done.data() == advised_base && needed <= advised_upto) return;
        advised_base = done.data();
        advised_upto = std::min(done.capacity(), done.advise_large_pages_past(needed));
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

    // The blocks `done` lists, in a storage of their own of exactly their number (null when
    // there are none), which the caller gives its holds: it starts with none.
    BlockStorage* make_storage() {
        if (done.empty()) return nullptr;
        BlockStorage* const storage = new_storage(done.size());
        storage->holders.store(0, std::memory_order_relaxed);
        SessionBlock* const all = storage->blocks();
        // The list's bounds held apart: a block written into the storage could otherwise be
        // the list's own bounds for all the compiler knows, and they would be read again for
        // every block.
        const Node* from = done.data();
        const Node* const stop = from + done.size();
        for (SessionBlock* to = all; from != stop; ++from, ++to) set(*new (to) SessionBlock, *from, all);
        return storage;
    }

    // The blocks `done` lists, made the storage in the list's own room, where they are
    // written over the nodes (null when there are none); the list is left without room. A
    // block takes less room than a node, so the k-th block ends before the next node
    // begins: each node is read whole before its block is written. The room the nodes took
    // past the blocks goes back to the system.
    BlockStorage* make_storage_in_place() {
        if (done.empty()) return nullptr;
        const size_t count = done.size();
        size_t bytes = 0;
        void* const room = done.take_room(bytes);
        advised_base = nullptr;
        advised_upto = 0;
        static_assert(Nodes::kFront == sizeof(BlockStorage) && sizeof(SessionBlock) <= sizeof(Node),
                      "the blocks are written over the nodes, front to back");
        const char* const nodes = static_cast<const char*>(room) + Nodes::kFront;
        BlockStorage* const storage = new (room) BlockStorage;
        storage->holders.store(0, std::memory_order_relaxed);
        storage->room = bytes;
        SessionBlock* const all = storage->blocks();
        for (size_t k = 0; k < count; ++k) {
            // Read as bytes: the block written next lies over this node's bytes.
            Node n;
            std::memcpy(&n, nodes + k * sizeof(Node), sizeof(Node));
            set(*new (all + k) SessionBlock, n, all);
        }
        const size_t used = Nodes::kFront + count * sizeof(SessionBlock);
        give_back_room(static_cast<char*>(room) + used, bytes - used);
        return storage;
    }

    // `root`, whose children begin at root.first among the blocks of `storage`, holding it
    // when it has any. A session of at most 1 GiB holds far fewer than 2^31 blocks, so a run's
    // place in the storage always leaves the hold bit free.
    static void make(const Node& root, BlockStorage* storage, SessionBlock& out) {
        SessionBlock block;
        set(block, root, storage ? storage->blocks() : nullptr);
        if (root.count != 0) {
            storage->holders.fetch_add(1, std::memory_order_relaxed);
            block.children.at_ |= BlockChildren::kHolds;
        }
        out = std::move(block);
    }
};

namespace {

using Node = BlockTreeBuilder::Node;

BlockTreeBuilder& tree_builder() {
    static thread_local BlockTreeBuilder builder;
    return builder;
}

template <class Block>
bool may_have_children(const Block& b, uint64_t limit, size_t depth, unsigned max_depth) {
    return b.size > 1 && b.position() + 1 < limit && depth < max_depth;
}

// Lists the children of the block at P with size S that was given `limit`, at the end of
// `done`. The search tries P+i from i = 1 while i lies inside the block; it steps over the
// bytes that are not a marker in one search, as trying them one at a time finds nothing
// there. After a child of a = size + 7 bytes it goes on at P+i+a, while that lies inside the
// block and P+i+2a inside the limit; after a position that holds no child, at P+i+1 while
// that lies inside the limit.
template <bool le>
void list_children(const uint8_t* bytes, uint64_t length, uint64_t position, uint32_t size,
                   uint64_t limit, BlockTreeBuilder& tree) {
    const uint64_t end = position + kBlockHeaderSize + size;
    uint64_t i = 1;
    for (;;) {
        if (bytes[position + i] != kBlockMarker) {
            const void* hit = std::memchr(bytes + position + i, kBlockMarker,
                                          static_cast<size_t>(size - i));
            if (!hit) return;
            i = static_cast<uint64_t>(static_cast<const uint8_t*>(hit) - bytes) - position;
        }
        Node child;
        if (parse_header<le>(bytes, length, position + i, end, child)) {
            const uint64_t a = uint64_t{child.size} + kBlockHeaderSize;
            child.limit = end;
            tree.advise_ahead(tree.done.size() + 1);
            tree.done.push_back(child);
            i += a;
            if (!(i < size && position + i + a < limit)) return;
        } else {
            ++i;
            if (!(i < size && position + i < limit)) return;
        }
    }
}

// Lists the tree of the block at `position` (its root in `root`) at the end of the builder's
// list, after what it already holds: root.first is where the root's children begin there.
// `depth_of(content type)` gives the levels below the block that are listed, from the block's
// own type, which only its header tells.
template <bool le, class DepthOf>
bool list_block_in(const uint8_t* bytes, uint64_t length, uint64_t position, uint64_t limit,
                   Node& root, DepthOf depth_of, BlockTreeBuilder& tree) {
    if (!parse_header<le>(bytes, length, position, limit, root)) return false;
    const unsigned max_depth = std::min<unsigned>(depth_of(root.content_type), kMaxBlockDepth);
    const size_t base = tree.done.size();
    if (may_have_children(root, limit, 0, max_depth)) {
        list_children<le>(bytes, length, root.position(), root.size, limit, tree);
        root.first = static_cast<uint32_t>(base);
        root.count = static_cast<uint32_t>(tree.done.size() - base);
        // The blocks of one level lie in [k, level_end); the levels below max_depth are
        // searched. A loop, not recursion: a crafted file can nest headers one byte apart.
        size_t level_end = tree.done.size();
        size_t depth = 1;
        for (size_t k = base; k < tree.done.size() && depth < max_depth; ++k) {
            if (k == level_end) {
                ++depth;
                level_end = tree.done.size();
                if (depth >= max_depth) break;
            }
            const Node n = tree.done[k];
            if (!may_have_children(n, n.limit, depth, max_depth)) continue;
            const size_t first = tree.done.size();
            list_children<le>(bytes, length, n.position(), n.size, n.limit, tree);
            tree.done[k].first = static_cast<uint32_t>(first);
            tree.done[k].count = static_cast<uint32_t>(tree.done.size() - first);
        }
    }
    return true;
}

// The block at `position` with its tree, in a storage of its own.
template <bool le, class DepthOf>
bool parse_block_in(const uint8_t* bytes, uint64_t length, uint64_t position, uint64_t limit,
                    SessionBlock& out, DepthOf depth_of) {
    BlockTreeBuilder& tree = tree_builder();
    tree.done.clear();
    Node root;
    const bool found = list_block_in<le>(bytes, length, position, limit, root, depth_of, tree);
    if (found) BlockTreeBuilder::make(root, tree.make_storage(), out);
    tree.done.clear();
    return found;
}

}  // namespace

bool parse_block(const uint8_t* bytes, uint64_t length, uint64_t position, uint64_t limit,
                 SessionBlock& out, ByteOrder order, unsigned max_depth) {
    if (limit > length) limit = length;  // no block reaches past the buffer, whatever the caller says
    if (!bytes) return false;
    const auto depth_of = [max_depth](uint16_t) { return max_depth; };
    return order == ByteOrder::little
               ? parse_block_in<true>(bytes, length, position, limit, out, depth_of)
               : parse_block_in<false>(bytes, length, position, limit, out, depth_of);
}

namespace {

template <class DepthOf>
std::vector<SessionBlock> top_level_walk(const uint8_t* bytes, uint64_t length, ByteOrder order,
                                         uint64_t start, DepthOf depth_of) {
    std::vector<SessionBlock> blocks;
    if (!bytes) return blocks;
    // The working list grows to what the whole walk lists. Sized once from the session's
    // length (a large session holds a block for every 35 bytes or so, and the walk lists
    // fewer), it is not copied again and again as it grows, each copy onto pages of its own.
    // Room never written to is never made resident.
    {
        constexpr uint64_t kMostReserved = uint64_t{1} << 21;  // blocks: 64 MiB of room
        BlockTreeBuilder& tree = tree_builder();
        tree.done.reserve(static_cast<size_t>(std::min(length / 16, kMostReserved)));
        tree.advised_base = nullptr;
        tree.advised_upto = 0;
    }
    // Every top-level block's tree is listed in the one list, which then becomes the storage
    // of them all where it lies, held by each top-level block with children: a storage made
    // for each block apart had its pages faulted in anew, on top of the list's. The list of
    // top-level blocks is made once, at its size.
    BlockTreeBuilder& tree = tree_builder();
    tree.done.clear();
    std::vector<Node> roots;
    for (uint64_t pos = start; pos < length;) {
        // Bytes that are not a marker cannot start a block: go straight to the next marker.
        const void* hit = std::memchr(bytes + pos, kBlockMarker, static_cast<size_t>(length - pos));
        if (!hit) break;
        pos = static_cast<uint64_t>(static_cast<const uint8_t*>(hit) - bytes);
        Node root;
        if (order == ByteOrder::little
                ? list_block_in<true>(bytes, length, pos, length, root, depth_of, tree)
                : list_block_in<false>(bytes, length, pos, length, root, depth_of, tree)) {
            pos = root.end();
            roots.push_back(root);
        } else {
            ++pos;
        }
    }
    blocks.resize(roots.size());
    BlockStorage* const storage = tree.make_storage_in_place();
    for (size_t k = 0; k < roots.size(); ++k) BlockTreeBuilder::make(roots[k], storage, blocks[k]);
    // What is left of the working list is not kept past the walk.
    tree.done.release();
    tree.advised_base = nullptr;
    tree.advised_upto = 0;
    return blocks;
}

}  // namespace

std::vector<SessionBlock> parse_top_level_blocks(const uint8_t* bytes, uint64_t length,
                                                 ByteOrder order, uint64_t start,
                                                 unsigned max_depth) {
    return top_level_walk(bytes, length, order, start,
                          [max_depth](uint16_t) { return max_depth; });
}

std::vector<SessionBlock> parse_top_level_blocks(const uint8_t* bytes, uint64_t length,
                                                 ByteOrder order, uint64_t start,
                                                 BlockDepthOf depth_of) {
    return top_level_walk(bytes, length, order, start, depth_of);
}

unsigned reader_block_depth(uint16_t content_type) {
    switch (content_type) {
    // Placements: the track, its clip groups and their clip entries (0x1054 > 0x1052 > 0x1050
    // > 0x104f, the older 0x1012 > 0x1011 > 0x100f > 0x100e, the MIDI 0x1058 > 0x1057 > 0x1056
    // > 0x104f), and the compound entries' clips with their 0x2523 (0x262c > 0x262b > 0x2628).
    case 0x1054: case 0x1012: case 0x1058: case 0x262c:
        return 3;
    // The regions and the first block inside each (0x262a or 0x100b > 0x2629 or 0x1008), the
    // MIDI regions' clips (0x2634 or 0x2002 > 0x2633 or 0x2001 > 0x2628 or 0x1007), and the
    // audio-file list's names and lengths (0x1004 > 0x103a, 0x1003 > 0x1001).
    case 0x262a: case 0x100b: case 0x2634: case 0x2002: case 0x1004:
        return 2;
    // The audio and MIDI track names (0x1015 > 0x1014, 0x2519 > 0x251a).
    case 0x1015: case 0x2519:
        return 1;
    default:
        return 0;
    }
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
