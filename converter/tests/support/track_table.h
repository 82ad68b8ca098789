// Block nodes of a session's track table and groups, for built sessions: the 0x2519 track list
// (the edit window's names in order, then one 0x251a entry per track with its type, folder
// flag and identifier), the 0x210c folder links, 0x202a groups, and a channel's input bus.
// Used with the session builder (support/session_builder.h) and support/mixer_blocks.h.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/session_builder.h"

namespace testsupport {

// One track of the session's track list.
struct TrackTableEntry {
    std::string name;
    uint16_t type = 0;     // 11 for a Basic folder
    uint8_t width = 1;     // channels
    uint64_t id = 0;       // the track's identifier (0 writes none)
    bool folder = false;   // a folder track (a Routing folder when its type is not 11)
    uint8_t state = 1;     // 0 marks an inactive track
};

// An entry of the track list (0x251a, size = name length + 72): type at +9, the name at +11,
// the width after it, "*" 0 0 0 and the identifier at +21+n and +25+n, the folder flag at
// +68+n and the state byte at +n+73.
inline BlockNode track_entry_node(const TrackTableEntry& e) {
    Bytes p;
    put_u16(p, e.type);
    put_text(p, e.name);
    put_zeros(p, 64);
    const size_t n = e.name.size();
    p[6 + n] = e.width;
    if (e.id != 0) {
        p[12 + n] = 0x2A;
        for (int k = 0; k < 8; ++k) p[16 + n + k] = static_cast<uint8_t>(e.id >> (8 * k));
    }
    p[59 + n] = e.folder ? 1 : 0;
    p[n + 64] = e.state;
    return block(0x251a, p);
}

// The track list (0x2519) as Pro Tools writes it: eight zero bytes, the track names in edit
// window order, each with its identifier (the table the name scan reads), then the entries.
inline BlockNode track_table_block(const std::vector<TrackTableEntry>& entries) {
    Bytes p(8, 0);
    put_u32(p, static_cast<uint32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        put_text(p, entries[i].name);
        put_zeros(p, 6);
        put_u32(p, 0x2A);
        put_u64(p, entries[i].id);
        put_u16(p, static_cast<uint16_t>(i));
        put_zeros(p, 3);
    }
    std::vector<BlockNode> children;
    for (const TrackTableEntry& e : entries) children.push_back(track_entry_node(e));
    return block(0x2519, p, std::move(children), Bytes(4, 0));
}

// The folder links (0x210c): per folder its identifier and its children's identifiers.
inline BlockNode folder_links_block(
    const std::vector<std::pair<uint64_t, std::vector<uint64_t>>>& folders) {
    Bytes p;
    put_u32(p, static_cast<uint32_t>(folders.size()));
    auto id_item = [&](uint64_t id) {
        put_zeros(p, 5);
        put_u32(p, 0x2A);
        put_u64(p, id);
    };
    for (const auto& f : folders) {
        id_item(f.first);
        put_u32(p, static_cast<uint32_t>(f.second.size()));
        for (uint64_t child : f.second) {
            id_item(child);
        }
    }
    return block(0x210c, p);
}

// A group (0x202a): its name, attribute A (1 or 2 for a mix group), the member strips' indexes
// (strip rows in session order), the 0xFE 0xFF terminator and the VCA master's strip index
// (-1 for none).
inline BlockNode group_node(const std::string& name, uint8_t attribute_a,
                            const std::vector<uint16_t>& members, int vca = -1) {
    Bytes p;
    put_text(p, name);
    put_u8(p, attribute_a);
    put_zeros(p, 4);
    put_u8(p, 1);  // flag
    put_u8(p, 0);
    put_u32(p, static_cast<uint32_t>(members.size()));
    for (uint16_t m : members) put_u16(p, m);
    put_u8(p, 0xFE);
    put_u8(p, 0xFF);
    put_zeros(p, 8);
    put_u16(p, vca < 0 ? 0xFFFF : static_cast<uint16_t>(vca));
    return block(0x202a, p);
}

// The bytes a channel strip holds outside its outputs to name the bus feeding its input: the
// bus name, four zero bytes, 42, the bus's identifier (two u32), then 0, the kind, 0, 0.
inline Bytes input_bus_bytes(const std::string& bus, uint64_t bus_id, uint8_t kind = 2) {
    Bytes b;
    put_text(b, bus);
    put_zeros(b, 4);
    put_u32(b, 42);
    put_u64(b, bus_id);
    put_u8(b, 0);
    put_u8(b, kind);
    put_zeros(b, 2);
    return b;
}

}  // namespace testsupport
