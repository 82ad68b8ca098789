// MIDI controller and SysEx lists, item events and their order, SysEx as Base64, instrument
// links and MIDI clip-group counts: on TestPTX.ptx, on built sessions and on damaged copies
// of every sample session.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "readers/midi_readers.h"
#include "readers/region_lists.h"
#include "support/corpus_sessions.h"
#include "support/damaged_copies.h"
#include "support/session_builder.h"
#include "support/test_paths.h"

using namespace testsupport;

namespace {

// Base position of the built lists, and the origin that the chunks of TestPTX.ptx are expected to
// report. It fits the five-byte position field, whose limit is 2^40, about 1.0995e12, so offsets
// added to it must stay below roughly 99e9.
constexpr uint64_t kZero = 1000000000000ULL;

// A stored note list ("MdNLB") announcing `count` notes from `origin`, with the notes stored.
Bytes note_list(uint32_t count, uint64_t origin) {
    Bytes b = raw("MdNLB");
    put_zeros(b, 6);
    put_u32(b, count);
    for (uint32_t k = 0; k < count; ++k) {
        Bytes note;
        // Notes follow each other without a gap: each lasts 240000 units and the next one starts
        // 240000 later. Only the first note sits exactly at `origin`, which is what the origin
        // checks compare with.
        put_n5(note, origin + 240000ULL * k);
        put_zeros(note, 3);
        put_u8(note, 60);
        put_n5(note, 240000);
        put_zeros(note, 3);
        put_u8(note, 100);
        // Each note record takes 35 bytes. The fields above fill 5 + 3 + 1 + 5 + 3 + 1 = 18 and 17
        // zeros follow. The subtraction is unsigned, so the fields must not grow past 35 bytes or
        // it wraps to a huge count.
        put_zeros(note, 35 - note.size());
        b = cat({b, note});
    }
    return b;
}

// One event for sysex_list(). The body is stored without the F0 and F7 bytes, which sysex_base64()
// is expected to add.
struct Sysex {
    uint64_t position;
    Bytes body;
    int announced_extra = 0;  // added to the stored size fields
};

Bytes sysex_list(const std::vector<Sysex>& events) {
    Bytes body;
    for (const Sysex& e : events) {
        put_n5(body, e.position);
        put_zeros(body, 3);
        put_u8(body, 1);
        put_u8(body, 0);
        // The outer size also covers the zero byte and the four-byte inner size after it, hence
        // the 5. A body of {0x43, 0x10} stores 7 here and 2 below. `announced_extra` raises both
        // sizes alike, so they still agree with each other while the bytes fall short.
        put_u32(body, static_cast<uint32_t>(e.body.size() + 5 + e.announced_extra));
        put_u8(body, 0);
        put_u32(body, static_cast<uint32_t>(e.body.size() + e.announced_extra));
        body = cat({body, e.body});
    }
    Bytes b = raw("MdES");
    put_zeros(b, 6);
    put_raw(b, "MdTEL");
    put_zeros(b, 2);
    // The list size counts the four-byte event count as well as the events. It is taken from the
    // bytes really written, so a false `announced_extra` shows up only in the event's own sizes.
    put_u32(b, static_cast<uint32_t>(4 + body.size()));
    put_u32(b, static_cast<uint32_t>(events.size()));
    return cat({b, body});
}

// Builds a list in which all entries share one kind and one controller number. Positions are
// written as given, and values are raw 32-bit patterns, so a negative pitch bend has to be cast by
// the caller.
Bytes controller_list(uint8_t kind, uint8_t controller, const std::vector<std::pair<uint64_t, uint32_t>>& entries) {
    Bytes b = raw("MdCDS");
    put_zeros(b, 6);
    put_raw(b, "Mdss");
    put_zeros(b, 2);
    put_u32(b, 12);  // the entries' header follows 12 bytes after "Mdss"
    // Kind in the low byte, controller number in the high byte: kind 2 with controller 7 gives
    // 0x0702. These two bytes and the ten zeros after them make up the 12 announced above.
    put_u16(b, static_cast<uint16_t>(kind | (controller << 8)));
    put_zeros(b, 10);
    put_raw(b, "MdCD");
    put_zeros(b, 2);
    // An entry takes 5 + 3 + 4 = 12 bytes, and the extra 4 is the count that follows. Two entries
    // give 28.
    put_u32(b, static_cast<uint32_t>(12 * entries.size() + 4));
    put_u32(b, static_cast<uint32_t>(entries.size()));
    for (auto [pos, value] : entries) {
        put_n5(b, pos);
        put_zeros(b, 3);
        put_u32(b, value);
    }
    return b;
}

MidiEvent note_event(uint64_t pos, uint32_t status, uint32_t note, uint32_t velocity) {
    MidiEvent e;
    e.position = pos;
    e.status = status;
    e.data1 = note;
    e.data2 = velocity;
    // The rank among events on one tick: note-off 0, note-on 2. Rank 1 is left for controllers,
    // which controller_midi_event() is expected to set.
    e.order = status == 0x90 ? 2 : 0;
    return e;
}

}  // namespace

// ---- TestPTX.ptx ---------------------------------------------------------------------------

TEST(MidiReaders, TestPtxNotesAtNineHundredSixtyTicksPerQuarter) {
    std::vector<AudioFileEntry> files;
    Bytes s = loaded_corpus_bytes("TestPTX.ptx", &files);
    ASSERT_FALSE(s.empty());
    RegionTrackLists lists;
    ASSERT_TRUE(decode_regions_and_tracks(s.data(), s.size(), nullptr, files, lists));
    std::vector<MidiControllerChunk> chunks;
    collect_midi_chunks(s.data(), s.size(), nullptr, chunks);
    ASSERT_EQ(chunks.size(), 3u);

    // (note, velocity, position, length) at 960 per quarter note, as the clips hold them.
    using Note = std::tuple<uint32_t, uint32_t, uint64_t, uint64_t>;
    std::map<std::string, std::vector<Note>> want;
    // Three groups of three notes, with one empty 240-tick step between groups, so the groups
    // start at 0, 960 and 1920. For k = 4 the position is 960 + 240 = 1200 and the note is 59, the
    // pitch of the middle group.
    for (uint64_t k = 0; k < 9; ++k) want["MIDI 1-01"].push_back({k / 3 == 1 ? 59u : 64u, 80u, 240 * k + (k / 3) * 240, 240});
    for (uint64_t k = 0; k < 16; ++k) {
        uint32_t note = k < 6 ? 48 : k < 11 ? 52 : 53;
        // The three branches follow the three pitches, but each works out to 240 * k: the second
        // starts at 1440 = 240 * 6 and the third at 2640 = 240 * 11. The sixteen notes therefore
        // touch, and every inner boundary has a note-off and a note-on on the same tick.
        uint64_t pos = k < 6 ? 240 * k : k < 11 ? 1440 + 240 * (k - 6) : 2640 + 240 * (k - 11);
        want["MIDI 2-01"].push_back({note, 80u, pos, 240});
    }
    want["MIDI 3-01"] = {{67, 80, 0, 2160}, {73, 80, 2400, 2880}, {64, 80, 5520, 3360}, {68, 80, 8880, 720}};

    ASSERT_EQ(lists.midi_placements.size(), 3u);
    for (const TrackRegionRecord& p : lists.midi_placements) {
        const RegionRecord& r = p.region;
        SCOPED_TRACE(r.name);
        ASSERT_EQ(want.count(r.name), 1u);
        // The region's controller chunk announces exactly its notes, from tick 0.
        ASSERT_LT(r.chunk, chunks.size());
        EXPECT_EQ(chunks[r.chunk].note_count, r.notes.size());
        EXPECT_EQ(chunks[r.chunk].origin, kZero);
        EXPECT_TRUE(chunks[r.chunk].controllers.empty());
        EXPECT_TRUE(chunks[r.chunk].sysex.empty());

        std::vector<Note> got;
        std::vector<MidiEvent> events;
        for (const MidiNote& n : r.notes) {
            uint64_t on = item_ticks(static_cast<double>(n.position));
            // The end is rounded by itself and the length taken as the difference. Rounding the
            // length separately could move a note's end one tick away from the start of the note
            // that touches it.
            uint64_t off = item_ticks(static_cast<double>(n.position + n.length));
            got.push_back({n.note, n.velocity, on, off - on});
            events.push_back(note_event(on, 0x90, n.note, n.velocity));
            events.push_back(note_event(off, 0x80, n.note, 0));
        }
        EXPECT_EQ(got, want[r.name]);

        // Sorted, every note ends before the next one starts at the same tick.
        sort_midi_events(events);
        // The notes in these clips do not overlap, so a correct order alternates strictly between
        // on and off. In "MIDI 2-01" the first note ends and the second starts at tick 240;
        // putting the note-on first would leave two 0x90 events side by side and fail here.
        for (size_t k = 0; k + 1 < events.size(); ++k) {
            EXPECT_LE(events[k].position, events[k + 1].position);
            EXPECT_NE(events[k].status, events[k + 1].status) << "event " << k;
        }
        EXPECT_EQ(events.front().status, 0x90u);
        EXPECT_EQ(events.back().status, 0x80u);
    }
}

// ---- Controller and SysEx lists ------------------------------------------------------------

TEST(MidiReaders, ControllerAndSysexListsBelongToTheNoteListBeforeThem) {
    Bytes s = session_with_filler({
        // Before any note list: ignored.
        block(0x3001, controller_list(2, 1, {{kZero + 5, 100}})),
        block(0x2000, cat({note_list(2, kZero),
                                  sysex_list({{kZero + 10, {0x43, 0x10}}, {kZero + 20, {0x7E}}}),
                                  controller_list(2, 7, {{kZero, 100}, {kZero + 480000, 64}}),
                                  controller_list(1, 0, {{kZero + 5, static_cast<uint32_t>(-8192)}}),
                                  controller_list(3, 0, {{kZero + 6, 1}}),  // kind 3: ignored
                                  controller_list(4, 0, {{kZero + 7, 90}})})),
        // A note list outside every MIDI block starts nothing, and what follows it is ignored.
        block(0x3002, cat({note_list(1, kZero), controller_list(2, 10, {{kZero + 1, 2}})})),
        block(0x2000, cat({note_list(3, kZero + 960000),
                                  // The second event announces one byte more than it holds: the whole
                                  // list is dropped.
                                  sysex_list({{kZero + 960000, {1, 2, 3}}, {kZero + 960001, {4, 5}, 1}}),
                                  controller_list(2, 11, {{kZero + 960000, 5}})})),
    });
    // Starts with one leftover chunk, so the count of 2 below also proves that the reader clears
    // its output first.
    std::vector<MidiControllerChunk> chunks(1);
    collect_midi_chunks(s.data(), s.size(), nullptr, chunks);
    ASSERT_EQ(chunks.size(), 2u);

    const MidiControllerChunk& a = chunks[0];
    EXPECT_EQ(a.note_count, 2u);
    EXPECT_EQ(a.origin, kZero);
    ASSERT_EQ(a.sysex.size(), 2u);
    EXPECT_EQ(a.sysex[0].position, kZero + 10);
    EXPECT_EQ(a.sysex[0].data, (std::vector<uint8_t>{0x43, 0x10}));
    EXPECT_EQ(a.sysex[1].data, (std::vector<uint8_t>{0x7E}));
    using C = std::tuple<uint8_t, uint8_t, uint64_t, uint32_t>;
    std::vector<C> got;
    // The controller number is compared for kind 2 only; other kinds get 0 in its place, so the
    // test does not fix what the reader leaves in that field for them.
    for (const MidiControllerEvent& e : a.controllers)
        got.push_back({e.kind, e.kind == 2 ? e.controller : 0, e.position, e.value});
    // Lists of several kinds are gathered into one vector in the order they are stored, not sorted
    // by position: the entry at kZero + 5 comes after the one at kZero + 480000.
    const std::vector<C> want = {{2, 7, kZero, 100}, {2, 7, kZero + 480000, 64},
                                 {1, 0, kZero + 5, static_cast<uint32_t>(-8192)}, {4, 0, kZero + 7, 90}};
    EXPECT_EQ(got, want);

    const MidiControllerChunk& b = chunks[1];
    EXPECT_EQ(b.note_count, 3u);
    EXPECT_EQ(b.origin, kZero + 960000);
    EXPECT_TRUE(b.sysex.empty());
    // Dropping the damaged SysEx list must not end the chunk: the controller list stored after it
    // still has to be found.
    ASSERT_EQ(b.controllers.size(), 1u);
    EXPECT_EQ(b.controllers[0].controller, 11);
}

TEST(MidiReaders, EmptyNoteListHasNoOrigin) {
    // With a count of 0 no note is written, so the 0x33 bytes stand where the first note's
    // position would be. A reader that took the origin from there without checking the count would
    // return a non-zero value.
    Bytes s = session_with_filler({block(0x2000, cat({note_list(0, kZero), Bytes(20, 0x33)}))});
    std::vector<MidiControllerChunk> chunks;
    collect_midi_chunks(s.data(), s.size(), nullptr, chunks);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].note_count, 0u);
    EXPECT_EQ(chunks[0].origin, 0u);
}

// ---- Item events ---------------------------------------------------------------------------

TEST(MidiReaders, SysexBase64WrapsTheBodyInF0AndF7) {
    // The bodies have different lengths to exercise the padding. An empty body encodes the two
    // bytes F0 F7 and needs one "="; bodies of 1, 4 and 7 bytes make 3, 6 and 9 bytes, which need
    // none.
    const std::pair<std::vector<uint8_t>, const char*> cases[] = {
        {{}, "8Pc="},
        {{0x41}, "8EH3"},
        {{0x7E, 0x7F, 0x09, 0x01}, "8H5/CQH3"},
        {{0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00}, "8EMQTAAAfgD3"},
    };
    for (const auto& [body, want] : cases) EXPECT_EQ(sysex_base64(body), want);
}

TEST(MidiReaders, ControllerEventsAndThePitchBendClamp) {
    struct Case {
        uint8_t kind, controller;
        int32_t value;
        uint32_t status, data1, data2;
    };
    // Pitch bend is shifted by 8192, limited to 0..16383 and split into a low and a high 7-bit
    // half: 1 becomes 8193, giving 1 and 64, while 9000 stops at 16383, giving 127 and 127. The
    // other kinds keep the low seven bits, so 200 becomes 72 and controller 0x8A becomes 10.
    const Case cases[] = {
        {1, 0, -8192, 0xE0, 0, 0},     {1, 0, 8191, 0xE0, 127, 127}, {1, 0, 9000, 0xE0, 127, 127},
        {1, 0, -9000, 0xE0, 0, 0},     {1, 0, 0, 0xE0, 0, 64},       {1, 0, 1, 0xE0, 1, 64},
        {2, 7, 200, 0xB0, 7, 72},      {2, 0x8A, 5, 0xB0, 10, 5},    {4, 0, 0x85, 0xD0, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " value " << c.value);
        MidiControllerEvent e;
        e.kind = c.kind;
        e.controller = c.controller;
        e.value = static_cast<uint32_t>(c.value);
        MidiEvent ev = controller_midi_event(e, 42, 1);
        EXPECT_EQ(ev.position, 42u);
        EXPECT_EQ(ev.status, c.status);
        EXPECT_EQ(ev.data1, c.data1);
        EXPECT_EQ(ev.data2, c.data2);
        EXPECT_EQ(ev.order, 1);
        EXPECT_EQ(ev.muted, 1);
    }
}

TEST(MidiReaders, ItemTicksRoundToNearest) {
    // Halves round up: 500 * 0.001 = 0.5 gives 1. Negative positions must give 0, because the
    // result is unsigned and -0.6 has no tick to round to. In the last case the factor is 0.04
    // ticks per sample, so 48000 samples, one second at 120 beats per minute, give 1920.
    const std::tuple<double, double, uint64_t> cases[] = {
        {0, 0.001, 0},        {499, 0.001, 0},   {500, 0.001, 1},  {1499, 0.001, 1},
        {240000, 0.001, 240}, {-5, 0.001, 0},    {-600, 0.001, 0},
        {48000, 120.0 * 960 / (48000.0 * 60), 1920},  // a clip placed in samples
    };
    for (const auto& [units, k, want] : cases) EXPECT_EQ(item_ticks(units, k), want) << units;
}

TEST(MidiReaders, EventsSortByTickThenNoteOffControllerNoteOn) {
    // The position inside the event is 0, but the tick passed as the second argument is the one
    // that counts, so this event lands on tick 10.
    MidiEvent cc = controller_midi_event({2, 7, 0, 100}, 10, 0);
    std::vector<MidiEvent> events = {
        note_event(10, 0x90, 60, 100), cc, note_event(10, 0x80, 59, 0), note_event(5, 0x90, 62, 90),
        note_event(5, 0x90, 61, 80),   note_event(2, 0x80, 58, 0),
    };
    sort_midi_events(events);
    std::vector<std::tuple<uint64_t, uint32_t, uint32_t>> got;
    for (const MidiEvent& e : events) got.push_back({e.position, e.status, e.data1});
    // Notes 62 and 61 share both tick and rank and must keep their input order, so the sort has to
    // be stable. On tick 10 the input runs on, controller, off and comes out reversed by rank.
    const std::vector<std::tuple<uint64_t, uint32_t, uint32_t>> want = {
        {2, 0x80, 58}, {5, 0x90, 62}, {5, 0x90, 61}, {10, 0x80, 59}, {10, 0xB0, 7}, {10, 0x90, 60}};
    EXPECT_EQ(got, want);
}

// ---- Instrument links ----------------------------------------------------------------------

namespace {

// The 0x2036 block of a strip: the entry index at +21, the link kind at +43, the tag 42 at +64
// and the instrument identifier at +68.
BlockNode link_block(int32_t entry, uint32_t link_kind, uint32_t tag, uint8_t id_seed) {
    // Offsets in a block count from its start, and the payload begins after nine header bytes,
    // hence the "- 9" below. The identifier fills payload bytes 59 to 66, so 70 bytes are enough.
    Bytes p(70, 0);
    auto put = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) p[at + k] = static_cast<uint8_t>(v >> (8 * k));
    };
    put(21 - 9, static_cast<uint32_t>(entry));
    put(43 - 9, link_kind);
    put(64 - 9, tag);
    // The seed yields eight consecutive byte values, so strips built with the same seed share an
    // identifier. Seed 0 leaves all eight bytes zero, which the reader must take as having none.
    for (int k = 0; k < 8; ++k) p[68 - 9 + k] = id_seed ? static_cast<uint8_t>(id_seed + k) : 0;
    return block(0x2036, p);
}

void add_strip(Bytes& buf, std::vector<StripListEntry>& strips, uint32_t kind, std::string name,
               std::string list_name, std::vector<BlockNode> children) {
    StripListEntry s;
    s.start = append_block(buf, block(static_cast<uint16_t>(kind), {}, std::move(children)));
    // Has to be read after the append above, when the buffer ends exactly where this strip's block
    // does. Strips keep offsets rather than pointers, so later appends may move the buffer.
    s.end = buf.size();
    s.kind = kind;
    s.name = std::move(name);
    s.list_name = std::move(list_name);
    strips.push_back(s);
}

}  // namespace

TEST(MidiReaders, InstrumentLinksNameTheInstrumentTrackOrTheOutput) {
    Bytes buf(20, 0);
    std::vector<StripListEntry> strips;
    // Shares identifier seed 1 with "Synth", the 0x2621 strip added later, so the link resolves to
    // that name. The track is reported as "MIDI A": a non-empty list name wins over the strip
    // name, while the strips below with an empty one fall back to their own name.
    add_strip(buf, strips, 0x2620, "strip A", "MIDI A", {link_block(0, 1, 42, 1)});
    add_strip(buf, strips, 0x2620, "MIDI B", "", {link_block(0, 1, 42, 9)});
    add_strip(buf, strips, 0x2620, "MIDI C", "", {link_block(2, 0, 0, 0)});
    add_strip(buf, strips, 0x2620, "MIDI D", "", {link_block(5, 0, 0, 0)});  // beyond the list
    add_strip(buf, strips, 0x2620, "MIDI E", "", {link_block(0, 1, 42, 0)});  // no identifier
    add_strip(buf, strips, 0x2620, "MIDI F", "", {link_block(1, 0, 0, 0)});   // a plain port
    // Its second block equals the one that links "MIDI C", yet no link is expected: the first link
    // block, with an index beyond the list, settles the result.
    add_strip(buf, strips, 0x2620, "MIDI G", "", {link_block(5, 0, 0, 0), link_block(2, 0, 0, 0)});
    add_strip(buf, strips, 0x2621, "Synth", "", {link_block(0, 0, 42, 1)});
    // Also carries the block that links "MIDI C", but a strip of kind 0x261b must not yield a
    // link.
    add_strip(buf, strips, 0x261b, "Audio", "", {link_block(2, 0, 0, 0)});
    put_zeros(buf, 16);

    // Link blocks index these entries from 1: index 2 means entries[1], which has an identifier
    // and gives "MIDI C" its target, and index 1 means "Port 1", which has none and gives no link.
    std::vector<SessionListEntry> entries(2);
    entries[0].name = "Port 1";
    entries[1].name = "Instrument node";
    entries[1].has_identifier = 1;

    std::vector<InstrumentLink> links = {{"stale", "x"}};
    read_instrument_links(buf.data(), buf.size(), strips, entries, links);
    std::vector<std::pair<std::string, std::string>> got;
    for (const InstrumentLink& l : links) got.push_back({l.track_name, l.target});
    const std::vector<std::pair<std::string, std::string>> want = {
        {"MIDI A", "Synth"}, {"MIDI B", "an instrument on another track"}, {"MIDI C", "Instrument node"}};
    EXPECT_EQ(got, want);
}

// ---- MIDI clip groups ----------------------------------------------------------------------

namespace {

BlockNode group_block(uint8_t flag) {
    Bytes p(30, 0);
    // The flag sits 27 bytes from the start of the inner 0x104F block, which is payload byte 18. A
    // group counts when it is 1 and is skipped when it is 0.
    p[27 - 9] = flag;
    return block(0x1056, {}, {block(0x104F, p)});
}

}  // namespace

TEST(MidiReaders, ClipGroupsAreCountedPerMidiTrack) {
    Bytes s = session_with_filler({block(0x1058, {},
                                         {block(0x1057, text("MIDI 1"), {group_block(1), group_block(0), group_block(1)}),
                                          block(0x1057, text("MIDI 2"), {group_block(0)}),
                                          block(0x1057, text("MIDI 3"), {group_block(1)})})});
    std::map<std::string, int32_t> counts = {{"stale", 4}};
    read_console_midi_info(s.data(), s.size(), nullptr, counts);
    // "MIDI 2" has a group block, but its flag is 0, so the track must be absent rather than
    // present with a count of 0. The stale entry must be gone too.
    const std::map<std::string, int32_t> want = {{"MIDI 1", 2}, {"MIDI 3", 1}};
    EXPECT_EQ(counts, want);
}

// ---- Damaged sessions ----------------------------------------------------------------------

namespace {

// Runs the three readers on one buffer and returns the total number of records, a single figure
// that damaged and intact input can be compared by. Also has to work for n = 0, where the cut loop
// starts.
size_t run_midi_readers(const uint8_t* p, uint64_t n) {
    std::vector<MidiControllerChunk> chunks;
    collect_midi_chunks(p, n, nullptr, chunks);
    std::map<std::string, int32_t> counts;
    read_console_midi_info(p, n, nullptr, counts);
    // Strip ranges over the whole buffer and past its end, of both kinds.
    std::vector<StripListEntry> strips(4);
    strips[0] = {0, n, 0x2621, "i", "", 1};
    strips[1] = {0, n + 100, 0x2620, "m", "", 1};
    strips[2] = {n / 2, n, 0x2620, "h", "", 1};
    strips[3] = {n, n + 50, 0x2621, "e", "", 1};
    std::vector<SessionListEntry> entries(3);
    entries[2].has_identifier = 1;
    std::vector<InstrumentLink> links;
    read_instrument_links(p, n, strips, entries, links);
    return chunks.size() + counts.size() + links.size();
}

}  // namespace

TEST(MidiReaders, DamagedSessionsAreReadWithinTheirBytes) {
    for (const char* name : {"TestPTX.ptx", "RegionTest.ptx", "TempoTimeKeySig.ptx", "MetadataFields.ptx"}) {
        SCOPED_TRACE(name);
        Bytes s = loaded_corpus_bytes(name);
        ASSERT_FALSE(s.empty());
        expect_damage_never_adds_records(s, 4242, run_midi_readers);
    }
    // A built session that holds every list these readers take, cut at every byte.
    Bytes built = session_with_filler({block(0x2000, cat({note_list(2, kZero), sysex_list({{kZero + 10, {0x43, 0x10}}}),
                                                          controller_list(2, 7, {{kZero, 100}})}))});
    // The upper bound for all cuts. It must be above zero, or readers that found nothing at all
    // would pass the loop below.
    const size_t whole = run_midi_readers(built.data(), built.size());
    EXPECT_GT(whole, 0u);
    // Runs from the empty buffer up to and including the full size. A shortened session may lose
    // records but must not gain any.
    for (size_t cut = 0; cut <= built.size(); ++cut)
        run_on_exact_copy(built.data(), cut, [&](const uint8_t* p, uint64_t n) {
            EXPECT_LE(run_midi_readers(p, n), whole) << "cut at " << cut;
        });
}
