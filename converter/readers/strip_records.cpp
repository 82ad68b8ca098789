/*
 * Picks strip state out of the raw session bytes and assigns it to the caller's strip rows. A
 * block starts with a marker, holds its size at +3 and its type at +7, low byte first, and ends at
 * +7 plus the size, so the size counts the two type bytes. View records reach their row by order
 * or by name, real-time properties by order, and voice and VCA records by lying inside the row's
 * byte range. The two vector results are first filled with defaults, so an early return still
 * leaves one entry per row.
 */
#include "readers/strip_records.h"

#include <algorithm>

#include "loader/block_container.h"
#include "loader/byte_reader.h"
#include "loader/byte_scan.h"
#include "readers/marker_walk.h"

namespace {

// Reads up to p + 8, so the caller must keep nine bytes from p inside the buffer.
inline bool header_of_type(const uint8_t* bytes, uint64_t p, uint8_t low, uint8_t high) {
    return bytes[p] == kBlockMarker && bytes[p + 2] == 0 && bytes[p + 7] == low &&
           bytes[p + 8] == high;
}

// The view record of one 0x2015 block [p, e) of size s.
ViewState view_record(const uint8_t* bytes, uint64_t length, uint64_t p, uint64_t e, uint64_t s) {
    ViewState v;
    // The last four bytes of the block serve as the position until a nested 0x2434 block is found;
    // then the u32 right after that block replaces them, provided it fits.
    if (s > 7) v.display_position = le32(bytes + e - 4);
    if (p + 18 < e) {
        for (uint64_t q = p + 9; q + 10 < e; ++q) {
            if (!header_of_type(bytes, q, 0x34, 0x24)) continue;
            const uint64_t size = le32(bytes + q + 3);
            if (q + size + 11 < e) v.display_position = le32(bytes + q + 7 + size);
            break;
        }
    }
    // The first nested block with a non-zero size that fits, whatever its type, anchors the fields
    // behind it. With a size of 20 it ends at c + 27, so the shown byte is at c + 28, the height
    // at c + 33, the comment length at c + 35 and the text from c + 39.
    for (uint64_t c = p + 9; c + 10 < e; ++c) {
        if (bytes[c] != kBlockMarker || bytes[c + 2] != 0) continue;
        const uint64_t z = le32(bytes + c + 3);
        if (z == 0 || c + 7 + z > e) continue;
        const uint64_t x = c + 7 + z;
        if (x + 12 <= e) {
            v.shown = bytes[x + 1] != 0 ? 1 : 0;
            v.height = le16(bytes + x + 6);
            const uint64_t n = le32(bytes + x + 8);
            if (n >= 1 && n <= 4095 && x + 12 + n <= e)
                v.comment.assign(reinterpret_cast<const char*>(bytes + x + 12),
                                 static_cast<size_t>(n));
        }
        break;
    }
    // This flag is the byte just past the block's end, outside its size, hence the separate check
    // against the buffer. A value above 1 leaves the state unknown.
    if (e < length && bytes[e] <= 1) v.solo_safe = bytes[e];
    return v;
}

// Solo, automation mode and trim mode from the row's first child (0x102d), after its name.
void read_row_modes(const uint8_t* bytes, uint64_t length, const StripListEntry& row,
                    ViewState& v) {
    const uint64_t child = row.start + 9;
    if (!fits(length, child, 9) || bytes[child] != kBlockMarker || bytes[child + 7] != 0x2D ||
        bytes[child + 8] != 0x10)
        return;
    // End of the child: its header is at row.start + 9 and its content starts 7 bytes later. The
    // search below must stop there, or it could take a 0x2619 block that belongs to something
    // else.
    const uint64_t c = row.start + 16 + static_cast<uint64_t>(le32(bytes + child + 3));
    const uint64_t limit = std::min(length, c);
    for (uint64_t q = row.start + 18; q + 10 < limit; ++q) {
        if (!header_of_type(bytes, q, 0x19, 0x26)) continue;
        // The three switches follow the nested block's end: solo, automation mode, trim mode. An
        // automation byte of 6 or more leaves both modes unknown, while solo is judged by itself.
        const uint64_t f = q + 7 + static_cast<uint64_t>(le32(bytes + q + 3));
        if (f < limit && bytes[f] <= 1) v.solo = bytes[f];
        if (f + 2 < limit && bytes[f + 1] < 6) {
            v.automation_mode = bytes[f + 1];
            v.trim_mode = bytes[f + 2] <= 1 ? bytes[f + 2] : -1;
        }
        break;
    }
}

// The positions p with p + `room` <= length holding a block marker and content type `type`, in
// order: a scan for one content type tests a header only there. `room` is at least 9.
template <typename Visit>
void for_each_type_mark(const uint8_t* bytes, uint64_t length, SessionMemo* memo, uint64_t room,
                        uint16_t type, Visit visit) {
    // Without this test the unsigned subtraction below would wrap and the scan would run far past
    // the buffer.
    if (length < room) return;
    const uint64_t end = length - room + 1;
    TypedMarks marks(bytes, length, memo, type, end);
    for (uint64_t p = marks.next(0); p < end; p = marks.next(p + 1)) visit(p);
}

}  // namespace

void read_track_routing(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                        const std::vector<StripListEntry>& rows, std::vector<ViewState>& out) {
    out.assign(rows.size(), ViewState{});
    if (!bytes || length < 10) return;

    std::vector<ViewState> records;
    for_each_type_mark(bytes, length, memo, 10, 0x2015, [&](uint64_t p) {
        if (!header_of_type(bytes, p, 0x15, 0x20)) return;
        const uint64_t s = le32(bytes + p + 3);
        if (s == 0 || !fits(length, p, 7 + s)) return;
        records.push_back(view_record(bytes, length, p, p + 7 + s, s));
    });

    // Which record belongs to which row: by order when the counts agree, else by name through
    // the track list.
    std::vector<long> record_of(rows.size(), -1);
    if (records.size() == rows.size()) {
        for (size_t i = 0; i < rows.size(); ++i) record_of[i] = static_cast<long>(i);
    } else {
        std::vector<TrackListEntry> tracks;
        read_track_records(bytes, length, memo, tracks);
        // The index of a track is used as the index of its record, which holds only when both
        // lists are equally long. Otherwise the rows keep their defaults.
        if (tracks.size() != records.size()) return;
        for (size_t i = 0; i < rows.size(); ++i) {
            // The first track with the key wins, so two rows with the same key share one record.
            const std::string& key = rows[i].list_name.empty() ? rows[i].name : rows[i].list_name;
            for (size_t j = 0; j < tracks.size(); ++j) {
                if (tracks[j].name == key) {
                    record_of[i] = static_cast<long>(j);
                    break;
                }
            }
        }
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (record_of[i] < 0) continue;
        // The whole record is copied before the row's modes are read, since the copy would
        // otherwise overwrite them. A row without a record gets no modes either.
        out[i] = records[static_cast<size_t>(record_of[i])];
        read_row_modes(bytes, length, rows[i], out[i]);
    }
}

void read_records_2502(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                       const std::vector<StripListEntry>& rows, std::vector<RealtimeProps>& out) {
    out.assign(rows.size(), RealtimeProps{});
    if (!bytes) return;

    std::vector<uint64_t> blocks;
    for_each_type_mark(bytes, length, memo, 9, 0x2502, [&](uint64_t p) {
        if (!header_of_type(bytes, p, 0x02, 0x25)) return;
        const uint64_t s = le32(bytes + p + 3);
        // A size of at least 153 puts the block's end at b + 160 or later, so the last field read,
        // at b + 159, is still inside.
        if (s > 152 && fits(length, p, 7 + s)) blocks.push_back(p);
    });

    // The session keeps one more record after the tracks' own (its default for new tracks),
    // so a block is a track's only when another listed block follows it.
    size_t k = 0;
    // Blocks are handed out in row order, so the rows must come in the order of the session. With
    // three blocks and the rows MIDI, audio, instrument, the MIDI row takes block 0, the
    // instrument row block 1, and block 2 stays unused.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].kind != 0x2620 && rows[i].kind != 0x2621) continue;
        if (k + 1 >= blocks.size()) break;
        const uint64_t b = blocks[k++];
        const uint64_t size = le32(bytes + b + 3);
        // Base of the fields behind the nested 0x103d block, whose length m varies. That block
        // ends at b + 20 + m, which is d + 79 for any accepted m: 59 leaves d at b, and 64 moves
        // it to b + 5. The quantize fields lie before that end and are read from b.
        uint64_t d = b;
        if (fits(length, b + 13, 9) && bytes[b + 13] == kBlockMarker && bytes[b + 20] == 0x3D &&
            bytes[b + 21] == 0x10) {
            const uint64_t m = le32(bytes + b + 16);
            if (m >= 59 && size + 7 >= m + 101) d = b + m - 59;
        }
        // Every field lies inside the block: its size is above 152, and a moved base keeps
        // D+159 before the block's end.
        RealtimeProps& rt = out[i];
        rt.quantize_on = bytes[b + 11] == 1;
        rt.quantize_value = bytes[b + 54];
        rt.duration_on = bytes[d + 89] == 1;
        rt.delay_on = bytes[d + 133] == 1;
        // The stored number is in thousandths of a tick and has no sign: 240000 gives 240 ticks,
        // and a remainder is dropped. The sign is a byte of its own, applied below.
        rt.delay = static_cast<int32_t>(le32(bytes + d + 136) / 1000);
        if (bytes[d + 134] != 0) rt.delay = -rt.delay;
        rt.velocity_on = bytes[d + 148] == 1;
        rt.velocity_scale = bytes[d + 149];
        // Signed byte: 0xF4 reads as -12. The octaves and semitones are read the same way.
        rt.velocity_offset = static_cast<int8_t>(bytes[d + 151]);
        rt.transpose_on = bytes[d + 156] == 1;
        rt.spare_value = bytes[d + 157];
        rt.octaves = static_cast<int8_t>(bytes[d + 158]);
        rt.semitones = static_cast<int8_t>(bytes[d + 159]);
    }
}

void read_records_261c(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                       const std::vector<StripListEntry>& rows, std::set<std::string>& out) {
    if (!bytes) return;
    for_each_type_mark(bytes, length, memo, 10, 0x261C, [&](uint64_t p) {
        if (!header_of_type(bytes, p, 0x1C, 0x26)) return;
        const uint64_t s = le32(bytes + p + 3);
        if (s == 0 || !fits(length, p, 7 + s)) return;
        const uint64_t e = p + 7 + s;
        if (p + 18 >= e) return;
        uint64_t q = p + 9;
        bool found = false;
        for (; q + 10 < e; ++q)
            if (header_of_type(bytes, q, 0x0B, 0x20)) {
                found = true;
                break;
            }
        // Voice off shows as two zero bytes right before the first nested 0x200b block. If that
        // block starts at p + 9, these two bytes are the outer block's own type, which is not
        // zero, so nothing is added.
        if (!found || bytes[q - 1] != 0 || bytes[q - 2] != 0) return;
        for (const StripListEntry& row : rows) {
            if (!(row.start < p && e <= row.end)) continue;
            // Both names go in, so a lookup by either one finds the strip. The set is not cleared
            // here and keeps what the caller had in it.
            if (!row.list_name.empty()) out.insert(row.list_name);
            if (!row.name.empty()) out.insert(row.name);
            break;
        }
    });
}

void read_records_2514(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                       const std::vector<StripListEntry>& rows, std::map<int, uint32_t>& out) {
    if (!bytes) return;
    for_each_type_mark(bytes, length, memo, 14, 0x2514, [&](uint64_t p) {
        if (!header_of_type(bytes, p, 0x14, 0x25)) return;
        const uint64_t s = le32(bytes + p + 3);
        // The level is the u32 right after the type, at p + 9 to p + 12.
        if (s <= 12 || !fits(length, p, 7 + s)) return;
        const uint64_t e = p + 7 + s;
        for (size_t i = 0; i < rows.size(); ++i) {
            const StripListEntry& row = rows[i];
            if (row.kind != 0x261f || !(row.start < p && row.end >= e)) continue;
            // A later block inside the same row replaces the level of an earlier one. VCA rows
            // without such a block get no entry, so the caller must look the index up rather than
            // expect one per row.
            out[static_cast<int>(i)] = le32(bytes + p + 9);
            break;
        }
    });
}
