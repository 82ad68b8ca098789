// Block nodes of a session's mixer side, for building small sessions in tests: strip rows with
// their names, fader blocks, output blocks with name blocks, automation lane blocks and lane
// groups, and bus index lists. Used with the session builder (support/session_builder.h).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/session_builder.h"

namespace testsupport {

// A fader block (0x1029, size 157): level in tenths of a dB at +10, mute word at +14, pan
// values at +22 and +50; `flag` is the byte at +9 (on a send's fader: 1 post-fader).
inline BlockNode fader_node(int32_t level, uint32_t mute = 0, int32_t pan_first = 0,
                            int32_t pan_second = 0, uint8_t flag = 1) {
    Bytes p(155, 0);
    p[0] = flag;
    auto at = [&](size_t off, uint32_t v) {
        for (int k = 0; k < 4; ++k) p[off + k] = static_cast<uint8_t>(v >> (8 * k));
    };
    at(1, static_cast<uint32_t>(level));
    at(5, mute);
    at(13, static_cast<uint32_t>(pan_first));
    at(41, static_cast<uint32_t>(pan_second));
    return block(0x1029, p);
}

// A strip name block (0x2619): the name as a length-prefixed text at +9.
inline BlockNode strip_name_node(const std::string& name, Bytes trailer = {}) {
    Bytes p;
    put_text(p, name);
    return block(0x2619, p, {}, std::move(trailer));
}

// A channel strip row (0x261b by default) named by its first 0x2619 block; a few bytes after
// the name block keep the tree parse finding it.
inline BlockNode strip_row_node(const std::string& name, uint16_t kind = 0x261b) {
    return block(kind, {}, {strip_name_node(name, Bytes(4, 0))}, Bytes(4, 0));
}

// An entry of the 0x251a name list (size = name length + 72), with its state byte at +s+1
// (0 marks an inactive track).
inline BlockNode list_name_node(const std::string& name, uint8_t state = 1, uint16_t type = 0) {
    Bytes p;
    put_u16(p, type);
    put_text(p, name);
    put_zeros(p, 64);
    // The state byte sits at P + size + 1, that is payload index size - 8.
    const size_t size = name.size() + 72;
    p[size - 8] = state;
    return block(0x251a, p);
}

// A name block (0x260e): a u16 identifier, then the name as a length-prefixed text at +11.
inline BlockNode bus_name_node(const std::string& name, uint16_t id = 1) {
    Bytes p;
    put_u16(p, id);
    put_text(p, name);
    return block(0x260e, p);
}

struct Point {
    uint32_t position;
    int16_t value;
};

// A lane block (0x260a): point count at +25, time base at +27, value before the first point
// at +35, points of (u32 position, i16 value) from +37.
inline BlockNode lane_node(int16_t initial, const std::vector<Point>& points = {},
                           bool ticks = false) {
    Bytes p(28, 0);
    p[16] = static_cast<uint8_t>(points.size());
    p[17] = static_cast<uint8_t>(points.size() >> 8);
    if (ticks) p[18] = 1;
    p[26] = static_cast<uint8_t>(initial);
    p[27] = static_cast<uint8_t>(static_cast<uint16_t>(initial) >> 8);
    for (const Point& pt : points) {
        put_u32(p, pt.position);
        put_u16(p, static_cast<uint16_t>(pt.value));
    }
    put_zeros(p, 2);
    return block(0x260a, p);
}

// A lane group (0x260c) holding lanes.
inline BlockNode lane_group_node(std::vector<BlockNode> lanes) {
    return block(0x260c, Bytes(2, 0), std::move(lanes));
}

// An output block (0x260d): its fader first, then its name block (when `name` is given) and
// its other children.
inline BlockNode output_node(BlockNode fader, const std::string* name,
                             std::vector<BlockNode> rest = {}) {
    std::vector<BlockNode> children;
    children.push_back(std::move(fader));
    if (name) children.push_back(bus_name_node(*name));
    for (BlockNode& c : rest) children.push_back(std::move(c));
    return block(0x260d, {}, std::move(children));
}

// An index list (0x1021): kind, name, indexes, then "*" 0 0 0 and the u64 value.
inline BlockNode index_list_node(uint8_t kind, const std::string& name,
                                 const std::vector<uint16_t>& indexes, uint64_t value) {
    Bytes p;
    put_u8(p, kind);
    put_u8(p, 0);
    put_text(p, name);
    put_u32(p, static_cast<uint32_t>(indexes.size()));
    for (uint16_t i : indexes) put_u16(p, i);
    put_raw(p, std::string_view("*\0\0\0", 4));
    put_u64(p, value);
    put_zeros(p, 2);
    return block(0x1021, p);
}

// The reference to an index list that a channel stores for its input: the list's name, then
// four zero bytes, 42, the value halves, and the kind among zero bytes.
inline Bytes input_reference(const std::string& name, uint32_t low, uint32_t high, uint8_t kind) {
    Bytes b;
    put_text(b, name);
    put_u32(b, 0);
    put_u32(b, 42);
    put_u32(b, low);
    put_u32(b, high);
    put_u8(b, 0);
    put_u8(b, kind);
    put_u16(b, 0);
    return b;
}

// A block of some other content type that carries raw bytes (texts, padding).
inline BlockNode raw_node(Bytes bytes, uint16_t content_type = 0x7777) {
    return block(content_type, std::move(bytes));
}

inline Bytes text_bytes(const std::string& s) {
    Bytes b;
    put_text(b, s);
    return b;
}

}  // namespace testsupport
