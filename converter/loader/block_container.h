// The session block container: the one record format every part of a decrypted Pro Tools
// session is stored in, and the ways of finding blocks in the session bytes.
//
// THE BLOCK
// A block can start at any byte of the buffer. With P the position of its first byte:
//
//   P+0  1 byte   marker, always 0x5A
//   P+1  2 bytes  block type (u16); only 0 to 255 are blocks, so the byte at P+2 is 0
//   P+3  4 bytes  size (u32): the number of bytes after this 7-byte header; 0 is not a block
//   P+7  2 bytes  content type (u16): what the block holds; counted in the size
//   P+9  ...      content (size - 2 bytes); may hold child blocks
//
// The block occupies [P, P+7+size). Q = P+7 is its payload position (where the content type
// sits); readers give field offsets relative to P or to Q and say which. The end P+7+size is
// always computed in 64 bits, so a hostile size can never wrap around.
//
// CHILDREN
// A child lies wholly inside its parent. Children are not announced by a count or a table:
// they are found by trying every byte of the parent after its marker. A child can therefore
// start inside the parent's header bytes; once a child is found the search resumes right
// after it, so children never overlap; bytes that do not start a valid block are stepped over
// one at a time.
//
// TWO WAYS TO FIND BLOCKS
// 1. The tree (parse_block, parse_top_level_blocks): the top-level walk from byte 20 parses
//    one block, adds it with its whole subtree and moves on past it (or by one byte when no
//    block starts there). Readers then select blocks by content type at the top level and go
//    down by content type through `children` (see SessionBlock::first_child and the
//    for_each_child helpers). The tree is built once per conversion.
// 2. Linear scans: most readers step through the bytes (or one block's range) one position at
//    a time and test each position with block_at(). Whether a block's end may equal the scan's
//    limit or must lie before it is the reader's choice (BlockEnd). After accepting a block a
//    reader either steps over it (next position = its end) or goes on at P+1 or P+9 to see
//    blocks nested inside it.
//
// BOUNDS RULES (all readers)
// - A byte sequence that fails a block test (marker, high byte of the block type, zero size,
//   end past the limit, wrong content type) is not a block: the scan moves on by one byte.
// - A field whose bytes would lie outside the block (or the buffer, where a reader bounds by
//   the buffer) is not read: the reader uses the field's default, rejects the record or stops
//   the list. Use the bounded loads of loader/byte_reader.h.
// - Texts carry a u32 length, which each reader bounds; counts read from the session are
//   capped and every element is read only while it fits.
// - No reader reports an error for malformed bytes: a damaged session gives shorter lists.
//
// All multi-byte numbers are little-endian in the sessions the converter takes (Pro Tools 10
// and later). The tree parse also takes big-endian, which only the session loader uses to
// read (and then refuse) older sessions.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "loader/byte_reader.h"
#include "loader/byte_scan.h"

constexpr uint8_t kBlockMarker = 0x5A;
constexpr uint64_t kBlockHeaderSize = 7;
// The block stream starts after the 20-byte file header.
constexpr uint64_t kFirstBlockPosition = 20;
// The tree parse stops looking for children below this many levels. Real sessions nest far
// less deeply; the cap keeps a crafted file from building an arbitrarily deep tree.
constexpr unsigned kMaxBlockDepth = 128;
// The deepest level any reader of the session's tree goes to: the blocks three levels below a
// top-level block (a placement in its clip group in its track in the playlist list) are listed,
// but nothing reads their children. A tree parsed to this depth leaves the placements' and
// regions' own records unsearched, most of a large session's blocks.
constexpr unsigned kReaderBlockDepth = 3;

struct SessionBlock;

// The children of a parsed block, in byte order: a read-only run of blocks inside the storage
// of the whole tree the parse made. The storage is one allocation behind a small header that
// counts the blocks holding it; the run knows where it begins in the storage, so every block
// with children can find the header from its own run, wherever the block itself was copied to.
class BlockChildren {
public:
    const SessionBlock* begin() const { return first_; }
    const SessionBlock* end() const;
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const SessionBlock& front() const { return *first_; }
    const SessionBlock& back() const;
    const SessionBlock& operator[](size_t k) const;

private:
    friend struct BlockTreeBuilder;
    friend struct SessionBlock;
    static constexpr uint32_t kHolds = 0x80000000u;  // in at_: this block holds the storage
    const SessionBlock* first_ = nullptr;
    uint32_t count_ = 0;
    uint32_t at_ = 0;  // where the run begins in the storage, with kHolds
};

// One block of the tree, with its children in byte order. The blocks inside a tree's storage
// hold nothing; a block the parse returns, and every copy of a block with children made
// outside the storage, holds the whole tree, so its children stay valid as long as it lives.
// A tree of many thousand blocks is one allocation, not one for each block that has children.
struct SessionBlock {
    uint64_t payload = 0;        // Q: absolute position of the content type (P+7)
    uint32_t size = 0;           // as stored: bytes after the 7-byte header
    uint16_t block_type = 0;
    uint16_t content_type = 0;
    BlockChildren children;

    SessionBlock() = default;
    SessionBlock(const SessionBlock& other);
    SessionBlock(SessionBlock&& other) noexcept;
    SessionBlock& operator=(const SessionBlock& other);
    SessionBlock& operator=(SessionBlock&& other) noexcept;
    ~SessionBlock() { release(); }

    uint64_t position() const { return payload - kBlockHeaderSize; }  // P, the marker
    uint64_t end() const { return payload + size; }                    // P+7+size, exclusive
    uint64_t content_start() const { return payload + 2; }             // first byte after the content type

    // The first child of the given content type, or null.
    const SessionBlock* first_child(uint16_t type) const;

private:
    friend struct BlockTreeBuilder;
    void hold();     // takes a hold on the storage of its children, if it has any
    void release();  // gives its hold up, freeing the storage with the last one
};
static_assert(sizeof(SessionBlock) == 32, "a session's tree holds some hundred thousand blocks");

inline const SessionBlock* BlockChildren::end() const { return first_ + count_; }
inline const SessionBlock& BlockChildren::back() const { return first_[count_ - 1]; }
inline const SessionBlock& BlockChildren::operator[](size_t k) const { return first_[k]; }

// Parses the block whose marker is at `position` and all its children. `limit` is the
// exclusive end the block must not pass: the buffer length for a top-level block, the
// parent's end for a child. Fails (returns false, `out` untouched) when position+8 is not
// below `length`, the marker is not 0x5A, the block type is above 255, the size is 0, or the
// block would end past `limit`. A block of size 1 has no children. `order` is the byte order
// of the type, size and content type (little-endian unless the session is an old big-endian
// one). Iterative, with the depth capped at `max_depth` (at most kMaxBlockDepth): a block that
// many levels below this one is listed without children of its own. Above that depth the tree
// is the same whatever the cap, as a block's children never depend on its children's.
bool parse_block(const uint8_t* bytes, uint64_t length, uint64_t position, uint64_t limit,
                 SessionBlock& out, ByteOrder order = ByteOrder::little,
                 unsigned max_depth = kMaxBlockDepth);

// The top-level walk: from `start` (20, the first byte after the file header) parse a block
// with the buffer length as limit; on success keep it and move on by its size + 7, otherwise
// move on by 1; stop at the end of the buffer. Returns the top-level blocks in byte order, each
// parsed to `max_depth` (see parse_block).
std::vector<SessionBlock> parse_top_level_blocks(const uint8_t* bytes, uint64_t length,
                                                 ByteOrder order = ByteOrder::little,
                                                 uint64_t start = kFirstBlockPosition,
                                                 unsigned max_depth = kMaxBlockDepth);

// The levels below a top-level block of a given content type that a walk lists: one depth for
// each block by its own type (0: the block alone). Above its depth each block's tree is the one
// parse_top_level_blocks gives with no cap.
using BlockDepthOf = unsigned (*)(uint16_t content_type);
std::vector<SessionBlock> parse_top_level_blocks(const uint8_t* bytes, uint64_t length,
                                                 ByteOrder order, uint64_t start,
                                                 BlockDepthOf depth_of);

// How deep the readers of the session's tree (the loader's lists, the region decoder) go below
// a top-level block of each type: they take nothing from any other top-level block's children,
// nor from the children of a block at that depth. At most kReaderBlockDepth.
unsigned reader_block_depth(uint16_t content_type);

// Calls fn(block) for every block of `blocks` whose content type is `type`, in order.
template <typename Fn>
void for_each_block(const std::vector<SessionBlock>& blocks, uint16_t type, Fn&& fn) {
    for (const SessionBlock& b : blocks)
        if (b.content_type == type) fn(b);
}

// ---- Linear scans --------------------------------------------------------------------------

// Whether an accepted block's end may equal the scan's limit or must lie strictly before it.
enum class BlockEnd : uint8_t { may_equal_limit, before_limit };

// A block header found by a linear scan.
struct BlockHeader {
    uint64_t position = 0;       // P
    uint32_t size = 0;
    uint16_t content_type = 0;
    uint64_t payload() const { return position + kBlockHeaderSize; }  // Q
    uint64_t end() const { return position + kBlockHeaderSize + size; }
};

// The linear-scan block test at `pos`: marker 0x5A, byte at pos+2 is 0, size not 0, the end
// pos+7+size not past `limit` (or before it, per `rule`), and the content type readable inside
// the buffer. `limit` is clamped to `length`. Fills `out` and returns true when all hold.
// Inline: the readers call it at every mixer block's marker, and most give the rule as a
// constant.
inline bool block_header_at(const uint8_t* bytes, uint64_t length, uint64_t pos, uint64_t limit,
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
// As block_header_at, and the content type must be `type`. Inline: the readers call it at every
// position of the buffer, and the cheap byte tests fail at almost all of them.
inline bool block_at(const uint8_t* bytes, uint64_t length, uint64_t pos, uint64_t limit,
                     uint16_t type, BlockEnd rule, BlockHeader& out) {
    if (!fits(length, pos, 9) || bytes[pos] != kBlockMarker || le16(bytes + pos + 7) != type)
        return false;
    return block_header_at(bytes, length, pos, limit, rule, out);
}

// The first position in [from, to) holding the block marker, or `to` when there is none. The
// linear scans use it to step over the bytes that cannot start a block in one search instead
// of testing them one at a time; `to` must not pass the buffer's length.
inline uint64_t next_block_marker(const uint8_t* bytes, uint64_t from, uint64_t to) {
    return next_byte_at(bytes, from, to, kBlockMarker);
}

// ---- Generic readers -----------------------------------------------------------------------

// One MIDI output destination of the session (a MIDI port or a plug-in instrument node), from
// the session's first 0x2004 block.
struct SessionListEntry {
    std::string name;            // empty when the entry has none
    uint32_t number = 0;         // the byte after the name, plus 1; 0 without a name
    uint8_t has_identifier = 0;  // 1 for a plug-in instrument node
    uint8_t identifier[16] = {}; // raw; zero when absent
    uint32_t value = 0;          // 0 when absent; its low byte is a colour
};

// Clears `out`, then fills it from the session's first content-type 0x2004 block: one entry
// per 0x2005 block inside it. A buffer of 13 bytes or less yields nothing.
void scan_session_blocks(const uint8_t* bytes, uint64_t length,
                         std::vector<SessionListEntry>& out);
