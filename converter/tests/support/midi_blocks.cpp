/*
 * Lays out the MIDI blocks of a session as nested block nodes for the session builder to write.
 * Each function fills a payload in stored byte order and wraps it in a block of the right type,
 * with children nested inside and trailing bytes after them. Blocks refer to each other by number:
 * a region names its note list and a placement names its region, so the order in which a test adds
 * lists and regions decides what plays. Positions go in as stored values; nothing here adds the
 * tick base.
 */
#include "support/midi_blocks.h"

#include <cstring>

#include "support/mixer_blocks.h"

namespace testsupport {

namespace {

// A stored position: seven bytes, then the time-base flag byte.
void put_position(Bytes& out, uint64_t value, uint8_t flag) {
    // Low byte first; bits from 56 up are dropped, since the eighth byte belongs to the flag.
    for (int k = 0; k < 7; ++k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
    out.push_back(flag);
}

// The bytes a number needs (at least one).
unsigned width_of(uint64_t value) {
    // The limit of 8 also keeps the shift below 64 bits, where it would be undefined. Zero gives
    // 1, and 10^12 gives 5.
    unsigned w = 1;
    while (w < 8 && (value >> (8 * w)) != 0) ++w;
    return w;
}

void put_width(Bytes& out, uint64_t value, unsigned width) {
    for (unsigned k = 0; k < width; ++k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

}  // namespace

BlockNode midi_note_list_block(const std::vector<MidiNoteSpec>& notes, uint8_t flag) {
    Bytes p;
    put_raw(p, "MdNLB");
    put_u8(p, 3);
    put_zeros(p, 5);
    put_u32(p, static_cast<uint32_t>(notes.size()));
    // 35 bytes a note: position, note number, length, velocity, then the note's other fields.
    for (const MidiNoteSpec& n : notes) {
        put_position(p, n.position, flag);
        put_u8(p, n.note);
        put_position(p, n.length, flag);
        put_u8(p, n.velocity);
        put_zeros(p, 17);
    }
    put_zeros(p, 16);
    return block(0x2000, p, {}, {}, 3);
}

Bytes midi_controller_list(uint8_t kind, uint8_t controller,
                           const std::vector<std::pair<uint64_t, uint32_t>>& entries) {
    Bytes b;
    put_raw(b, "MdCDS");
    put_zeros(b, 6);
    put_raw(b, "Mdss");
    put_zeros(b, 2);
    put_u32(b, 12);  // the entries' header starts 12 bytes after "Mdss"
    // The kind is the low byte and the controller the high one: control change 7 is stored as
    // 0x0702.
    put_u16(b, static_cast<uint16_t>(kind | (controller << 8)));
    put_zeros(b, 10);
    put_raw(b, "MdCD");
    put_zeros(b, 2);
    // The size of what follows this word: four bytes of count and 12 for each entry (eight of
    // position, four of value), so two entries give 28.
    put_u32(b, static_cast<uint32_t>(12 * entries.size() + 4));
    put_u32(b, static_cast<uint32_t>(entries.size()));
    for (const auto& [position, value] : entries) {
        put_position(b, position, kMusicalFlag);
        put_u32(b, value);
    }
    return b;
}

BlockNode midi_region_list_block(const std::vector<MidiRegionSpec>& regions) {
    BlockNode list = block(0x2634, Bytes(2, 0), {}, Bytes(4, 0), 2);
    for (const MidiRegionSpec& r : regions) {
        // Each width goes into the high half of its own byte, ahead of the numbers, and must match
        // the bytes written below. A start of 10^12 gives 0x50 and a length of 3840000 gives 0x30.
        const unsigned w1 = width_of(r.start);
        const unsigned w2 = width_of(r.length);
        Bytes p;
        put_text(p, r.name);
        put_u8(p, 0);
        put_u8(p, static_cast<uint8_t>(w1 << 4));
        put_u8(p, static_cast<uint8_t>(w2 << 4));
        put_u8(p, 0);
        put_u8(p, 8);
        put_width(p, r.start, w1);
        put_width(p, r.length, w2);
        put_zeros(p, 12);
        // The note list number belongs to the outer 0x2633 block and follows the nested 0x2628
        // block, not the clip's own payload.
        Bytes after;
        put_u32(after, r.list);
        put_zeros(after, 8);
        list.children.push_back(block(0x2633, {}, {block(0x2628, p, {}, {}, 2)}, after, 2));
    }
    return list;
}

// Rows and name entries are built in one pass so both keep the order of the names; two names give
// three blocks, the name list last.
std::vector<BlockNode> midi_track_blocks(const std::vector<std::string>& names) {
    std::vector<BlockNode> out;
    std::vector<BlockNode> entries;
    for (const std::string& name : names) {
        out.push_back(strip_row_node(name, 0x2620));
        entries.push_back(list_name_node(name, 1, 1));
    }
    out.push_back(block(0x2519, Bytes(4, 0), std::move(entries), Bytes(4, 0)));
    return out;
}

BlockNode midi_playlist_list_block(const std::vector<MidiPlaylistSpec>& playlists) {
    BlockNode list = block(0x1058, Bytes(4, 0), {}, Bytes(4, 0), 2);
    for (const MidiPlaylistSpec& track : playlists) {
        Bytes head;
        put_text(head, track.track_name);
        // This count must equal the number of 0x1056 groups added to the row below.
        put_u32(head, static_cast<uint32_t>(track.placements.size()));
        BlockNode row = block(0x1057, head, {}, Bytes(8, 0), 3);
        for (const MidiPlacementSpec& m : track.placements) {
            Bytes clip;
            put_u16(clip, 0);
            put_u32(clip, m.region);
            put_u8(clip, 0);
            // The flag comes from the placement, so one row can hold tick and sample positions.
            put_position(clip, m.position, m.flag);
            put_u8(clip, 3);       // overlap mode
            put_u16(clip, 0xFFFE);  // no colour
            put_u16(clip, 0);
            put_u16(clip, 1);
            put_u64(clip, ~0ULL);
            put_zeros(clip, 5);  // not locked
            row.children.push_back(block(0x1056, {}, {block(0x104F, clip, {}, {}, 10)}, {}, 2));
        }
        list.children.push_back(std::move(row));
    }
    return list;
}

BlockNode session_tempo_block(double bpm) {
    // The "Tempo" block of a session with one tempo event at tick 0 (a quarter-note beat), as
    // Pro Tools writes it; its first entry is the record the session tempo is read from.
    static const uint8_t kTempo[] = {
        0x54, 0x65, 0x6d, 0x70, 0x6f, 0x02, 0x00, 0x41, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x43, 0x6f, 0x6e, 0x73, 0x74, 0x01, 0x00, 0x2e, 0x00, 0x00, 0x00,
        0x54, 0x4d, 0x53, 0x01, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0xa5, 0xd4, 0xe8, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x5e, 0x40, 0x00, 0xa6, 0x0e, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x70, 0xe7, 0x40};
    // Works on a copy of the template, in which only the eight tempo bytes change.
    Bytes p(kTempo, kTempo + sizeof kTempo);
    // The tempo (f64) at P+68, that is payload byte 59.
    uint64_t bits;
    // Copying the bits and storing them low byte first gives the same bytes on any host. For 100
    // the bits are 0x4059000000000000, so bytes 65 and 66 become 0x59 and 0x40.
    std::memcpy(&bits, &bpm, sizeof bits);
    for (int k = 0; k < 8; ++k) p[59 + k] = static_cast<uint8_t>(bits >> (8 * k));
    return block(0x2028, p, {}, {}, 3);
}

}  // namespace testsupport
