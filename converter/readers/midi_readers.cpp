/*
 * Reads MIDI data out of the session bytes and turns controller events into MIDI messages.
 * collect_midi_chunks walks the list tags in byte order and hangs each SysEx or controller list on
 * the note list before it. read_instrument_links pairs tracks with instruments by list index or by
 * an eight-byte id, and read_console_midi_info counts clip groups by name. These three clear their
 * output first, so nothing from an earlier call remains. The closing functions are plain
 * conversions, and sort_midi_events relies on the order value that controller_midi_event sets.
 */
#include "readers/midi_readers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "loader/block_container.h"
#include "loader/byte_reader.h"
#include "readers/marker_walk.h"
#include "readers/midi_group_count.h"
#include "readers/tempo_readers.h"
#include "util/base64.h"

namespace {

bool text_at(const uint8_t* bytes, uint64_t length, uint64_t pos, const char* text) {
    uint64_t n = std::strlen(text);
    return fits(length, pos, n) && std::memcmp(bytes + pos, text, n) == 0;
}

// Reads the SysEx list at x ("MdES"): appends its events to `out` and sets `next` to the walk's
// next position. The list is taken whole or not at all.
bool read_sysex_list(const uint8_t* bytes, uint64_t length, uint64_t x,
                     std::vector<MidiSysexEvent>& out, uint64_t& next) {
    if (x + 25 >= length || !text_at(bytes, length, x + 10, "MdTEL")) return false;
    uint64_t list_length = le32(bytes + x + 17);
    // The list's length counts from x + 21, where the event count lies, so it is at least the 4
    // bytes of that count.
    uint64_t e = x + 21 + list_length;
    if (e > length || list_length < 4) return false;
    uint64_t count = le32(bytes + x + 21);
    // An empty list must hold its count and nothing else. It succeeds without events, so the walk
    // can jump over it.
    if (count == 0) {
        if (e != x + 25) return false;
        next = e;
        return true;
    }
    // The first event starts at x + 25 and takes 19 bytes even without a body.
    if (x + 44 > e) return false;
    // Check the whole list first, then copy the bodies: a list that fails costs no copies.
    uint64_t y = x + 25;
    for (uint64_t k = 0; k < count; ++k) {
        if (y + 19 > e || bytes[y + 8] != 1) return false;
        uint64_t d = le32(bytes + y + 15);
        // The u32 at +10 must be the body length plus 5. A body of 6 bytes has 11 there, and the
        // event takes 19 + 6 = 25 bytes.
        if (le32(bytes + y + 10) != d + 5 || y + 19 + d > e) return false;
        y += 19 + d;
    }
    // The events must fill the list exactly; bytes left over fail it just as an overrun does.
    if (y != e) return false;
    y = x + 25;
    for (uint64_t k = 0; k < count; ++k) {
        uint64_t d = le32(bytes + y + 15);
        MidiSysexEvent ev;
        ev.position = full_position_at(bytes, length, y);
        ev.data.assign(bytes + y + 19, bytes + y + 19 + d);
        out.push_back(std::move(ev));
        y += 19 + d;
    }
    next = e;
    return true;
}

// Reads the controller list at x ("MdCDS"): appends its events and sets the next position.
bool read_controller_list(const uint8_t* bytes, uint64_t length, uint64_t x,
                          std::vector<MidiControllerEvent>& out, uint64_t& next) {
    if (x + 23 >= length || !text_at(bytes, length, x + 11, "Mdss")) return false;
    uint64_t n = le32(bytes + x + 17);
    if (n <= 1) return false;
    // The first part has a variable length n, counted from x + 11; the second part, with the
    // events, starts at a.
    uint64_t a = x + 11 + n;
    if (a + 24 > length) return false;
    // The low byte is the kind and the high byte the controller number: 0x0702 is kind 2,
    // controller 7. All events of the list share them.
    uint16_t field = le16(bytes + x + 21);
    uint8_t kind = field & 0xFF;
    if (kind != 1 && kind != 2 && kind != 4) return false;
    if (!text_at(bytes, length, a + 10, "MdCD")) return false;
    uint64_t count = le32(bytes + a + 20);
    // The stated size covers the 4-byte count and 12 bytes for each event, so 3 events need 40. As
    // count is held in 64 bits, the product can't wrap. This is the last test, so a list that
    // fails adds no events.
    if (le32(bytes + a + 16) != 12 * count + 4 || a + 24 + 12 * count > length) return false;
    for (uint64_t k = 0; k < count; ++k) {
        MidiControllerEvent ev;
        ev.kind = kind;
        ev.controller = static_cast<uint8_t>(field >> 8);
        ev.position = full_position_at(bytes, length, a + 24 + 12 * k);
        // Each event has its position at +0 and its value at +8.
        ev.value = le32(bytes + a + 32 + 12 * k);
        out.push_back(ev);
    }
    next = a + 24 + 12 * count;
    return true;
}

}  // namespace

void collect_midi_chunks(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                         std::vector<MidiControllerChunk>& out) {
    out.clear();
    if (length <= 9) return;

    // The ranges of all MIDI blocks (0x2000), nested ones too, in order of their start.
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    // Straight to the next position whose content-type high byte fits (positions up to
    // length - 10).
    const uint64_t scan_to = length - 9;
    TypedMarks marks(bytes, length, memo, 0x2000, scan_to);
    for (uint64_t p = marks.next(0); p < scan_to; p = marks.next(p + 1)) {
        if (bytes[p] != 0x5A || bytes[p + 2] != 0 || bytes[p + 7] != 0x00) continue;
        uint64_t size = le32(bytes + p + 3);
        if (size != 0 && p + 7 + size <= length) ranges.emplace_back(p, p + 7 + size);
    }

    // The walk goes forward only, so "some range holds x" is the largest end among the ranges
    // that start before x lying after x.
    size_t started = 0;
    // With ranges 10 to 100 and 20 to 50, x = 60 has reach 100 and counts as inside, although the
    // range that started last has ended.
    uint64_t reach = 0;
    bool outside = false;
    uint64_t x = 0;
    while (x + 17 < length) {
        // Every list tag starts with 'M': go straight to the next one.
        const void* tag = std::memchr(bytes + x, 'M', static_cast<size_t>(length - 17 - x));
        if (!tag) break;
        x = static_cast<uint64_t>(static_cast<const uint8_t*>(tag) - bytes);
        if (text_at(bytes, length, x, "MdNLB")) {
            while (started < ranges.size() && ranges[started].first < x)
                reach = std::max(reach, ranges[started++].second);
            if (reach > x) {
                MidiControllerChunk chunk;
                chunk.note_count = le32(bytes + x + 11);
                // The origin is read only when there are notes and the data goes on far enough to
                // hold it.
                if (chunk.note_count != 0 && x + 20 < length)
                    chunk.origin = full_position_at(bytes, length, x + 15);
                out.push_back(std::move(chunk));
                outside = false;
            } else {
                // Lists that follow a note list outside the MIDI blocks belong to none of the
                // chunks. Without this flag they would be added to the last chunk accepted before
                // it.
                outside = true;
            }
            ++x;
            continue;
        }
        // The test for an empty `out` also guards the out.back() calls below.
        if (out.empty() || outside) {
            ++x;
            continue;
        }
        uint64_t next = 0;
        if (text_at(bytes, length, x, "MdES") && read_sysex_list(bytes, length, x, out.back().sysex, next)) {
            x = next;
            continue;
        }
        if (text_at(bytes, length, x, "MdCDS") &&
            read_controller_list(bytes, length, x, out.back().controllers, next)) {
            x = next;
            continue;
        }
        // A tag whose list failed its checks is passed by one byte only, so a real tag inside it
        // is still found.
        ++x;
    }
}

// The stored body lacks the SysEx start byte 0xF0 and end byte 0xF7, so both are added before
// encoding: a body 7E 01 becomes F0 7E 01 F7.
std::string sysex_base64(const std::vector<uint8_t>& body) {
    std::string message;
    message.reserve(body.size() + 2);
    message.push_back(static_cast<char>(0xF0));
    message.append(body.begin(), body.end());
    message.push_back(static_cast<char>(0xF7));
    return base64_encode(message);
}

// ---- Instrument links ------------------------------------------------------------------------

namespace {

// The target text for a link whose id matches none of the instruments read.
const char* const kOtherInstrument = "an instrument on another track";

// Returns a reference into the strip, so it must not outlive it. The name from the list goes
// before the strip's own.
const std::string& track_name_of(const StripListEntry& s) {
    return s.list_name.empty() ? s.name : s.list_name;
}

// The first 0x2036 block inside [from, limit): among the sorted candidate markers, the first
// whose end does not pass the limit. Sets `size`.
bool first_2036(const uint8_t* bytes, const std::vector<uint64_t>& candidates, uint64_t from,
                uint64_t limit, uint64_t& at, uint64_t& size) {
    // The binary search needs the candidates in ascending order, which the forward scan in
    // read_instrument_links gives. When nothing fits, `at` and `size` stay as they were.
    for (auto it = std::lower_bound(candidates.begin(), candidates.end(), from);
         it != candidates.end() && *it < limit; ++it) {
        uint64_t s = le32(bytes + *it + 3);
        if (*it + 7 + s <= limit) {
            at = *it;
            size = s;
            return true;
        }
    }
    return false;
}

}  // namespace

void read_instrument_links(const uint8_t* bytes, uint64_t length,
                           const std::vector<StripListEntry>& strips,
                           const std::vector<SessionListEntry>& entries,
                           std::vector<InstrumentLink>& out) {
    out.clear();
    std::vector<uint64_t> candidates;  // markers of blocks of content type 0x2036 with a size
    const uint64_t last = length >= 8 ? length - 8 : 0;  // the positions c with c + 9 <= length
    for (uint64_t c = next_type_low(bytes, 0, last, 0x36); c < last;
         c = next_type_low(bytes, c + 1, last, 0x36))
        if (bytes[c + 2] == 0 && bytes[c + 7] == 0x36 && bytes[c + 8] == 0x20 &&
            le32(bytes + c + 3) != 0)
            candidates.push_back(c);

    struct Instrument {
        uint8_t id[8];
        std::string name;
    };
    // Instruments are gathered in a pass of their own, so a track can link to an instrument strip
    // that comes after it.
    std::vector<Instrument> instruments;
    for (const StripListEntry& s : strips) {
        if (s.kind != 0x2621) continue;
        uint64_t c = 0, size = 0;
        if (!first_2036(bytes, candidates, s.start + 9, std::min(s.end, length), c, size)) continue;
        if (size - 2 > 66 && le32(bytes + c + 64) == 42) {
            Instrument inst;
            std::memcpy(inst.id, bytes + c + 68, 8);
            inst.name = track_name_of(s);
            instruments.push_back(std::move(inst));
        }
    }

    for (const StripListEntry& s : strips) {
        if (s.kind != 0x2620) continue;
        uint64_t c = 0, size = 0;
        if (!first_2036(bytes, candidates, s.start + 9, std::min(s.end, length), c, size)) continue;
        // size is unsigned, so sizes below 2 must be ruled out before the subtraction. What
        // remains reaches at least c + 25, where the index read below ends.
        if (size < 2 || size - 2 <= 15) continue;
        int32_t i = static_cast<int32_t>(le32(bytes + c + 21));
        if (i > 0) {
            // The index counts from 1, so 3 means entries[2]. An index past the list, or an entry
            // without an identifier, gives no link.
            if (static_cast<uint64_t>(i) <= entries.size() && entries[i - 1].has_identifier)
                out.push_back({track_name_of(s), entries[i - 1].name});
        } else if (i == 0 && size - 2 > 66 && le32(bytes + c + 43) == 1 && le32(bytes + c + 64) == 42) {
            const uint8_t* id = bytes + c + 68;
            static const uint8_t kZero[8] = {};
            if (std::memcmp(id, kZero, 8) == 0) continue;
            // A link is still reported when no instrument has this id, with the general text as
            // its target. The first match wins.
            std::string target = kOtherInstrument;
            for (const Instrument& inst : instruments)
                if (std::memcmp(inst.id, id, 8) == 0) {
                    target = inst.name;
                    break;
                }
            out.push_back({track_name_of(s), target});
        }
    }
}

// ---- MIDI clip groups ------------------------------------------------------------------------

void read_console_midi_info(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                            std::map<std::string, int32_t>& counts) {
    counts.clear();
    // When the marker walk is available, its counts are copied and the bytes aren't scanned again.
    if (const MarkerWalk* walk = marker_walk(bytes, length, memo)) {
        counts = walk->console_midi_groups;
        return;
    }
    if (length < 14) return;
    uint64_t p = 0;
    while (p + 13 < length) {
        if (bytes[p] != 0x5A) {
            p = next_byte_at(bytes, p, length - 13, 0x5A);  // straight to the next marker byte
            continue;
        }
        // Returns a position after p in each case, so the loop moves on; p + 13 < length is what
        // the call requires.
        p = count_console_midi_group(bytes, length, p, counts);
    }
}

// ---- Item events -----------------------------------------------------------------------------

uint64_t item_ticks(double units, double k) {
    // Rounds to the nearest tick, halves up: 10 units at k = 0.25 give 2.5 + 0.5 = 3, and 9 units
    // give 2.75, so 2.
    double v = units * k + 0.5;
    // Written as a negation so that NaN is caught together with negative values; neither can be
    // converted to an unsigned number.
    if (!(v >= 0.0)) return 0;
    return static_cast<uint64_t>(std::floor(v));
}

MidiEvent controller_midi_event(const MidiControllerEvent& e, uint64_t position, uint8_t muted) {
    MidiEvent ev;
    ev.position = position;
    // At equal positions the sort puts this event after those of order 0 and before those of a
    // higher order.
    ev.order = 1;
    ev.muted = muted;
    // Kind 2 becomes a control change, kind 4 channel pressure with a single data byte, and other
    // kinds pitch bend. The channel bits of the status are left at 0.
    if (e.kind == 2) {
        ev.status = 0xB0;
        ev.data1 = e.controller & 0x7F;
        ev.data2 = e.value & 0x7F;
    } else if (e.kind == 4) {
        ev.status = 0xD0;
        ev.data1 = e.value & 0x7F;
    } else {
        // The stored value is signed around the centre: 0 gives 8192, sent as 0 and 64, and
        // 0xFFFFFFFF is -1, giving 8191, sent as 127 and 63. Clamping keeps the result within the
        // 14 bits of the two data bytes.
        int64_t v = static_cast<int64_t>(static_cast<int32_t>(e.value)) + 8192;
        v = std::clamp<int64_t>(v, 0, 16383);
        ev.status = 0xE0;
        ev.data1 = static_cast<uint32_t>(v & 0x7F);
        ev.data2 = static_cast<uint32_t>(v >> 7);
    }
    return ev;
}

void sort_midi_events(std::vector<MidiEvent>& events) {
    // The sort must be stable: events with equal position and order keep the sequence in which
    // they were added.
    std::stable_sort(events.begin(), events.end(), [](const MidiEvent& a, const MidiEvent& b) {
        if (a.position != b.position) return a.position < b.position;
        return a.order < b.order;
    });
}
