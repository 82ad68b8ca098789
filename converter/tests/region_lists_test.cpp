/*
 * Checks how the region, placement and note lists of a session are decoded, first on corpus
 * sessions with known contents, then on sessions built block by block. The builders return block
 * nodes, session_of turns them into plain session bytes, and decode runs the decoder on those
 * bytes and reports a refusal. The builders and the decoder have to agree on each byte position,
 * so a change of layout must be made on both sides. Other tests go through a loaded PTFFormat to
 * compare the decoder with the loader's lists and block tree. The last tests cut or flip session
 * bytes and check that the decoder still copes.
 */
#include "readers/region_lists.h"

#include <gtest/gtest.h>

#include <random>

#include "loader/ptf_format.h"
#include "model/run.h"
#include "readers/tempo_map.h"
#include "support/corpus_sessions.h"
#include "support/session_builder.h"
#include "support/test_paths.h"

using namespace testsupport;

namespace {

// Stored MIDI positions count from this value, so kZero + 960000 means tick 960000 and a smaller
// number lies before the start. It fits the five-byte fields, which reach 1099511627775.
const uint64_t kZero = 1000000000000ULL;

// A refusal is reported with EXPECT, because ASSERT cannot be used in a function that returns a
// value. The caller then goes on with whatever lists came back.
RegionTrackLists decode(const Bytes& b, const std::vector<AudioFileEntry>& files = {}) {
    RegionTrackLists out;
    EXPECT_TRUE(decode_regions_and_tracks(b.data(), b.size(), nullptr, files, out));
    return out;
}

Bytes session_of(std::vector<BlockNode> blocks) {
    SessionSpec spec;
    // With the builder's own region list switched off, the regions in the session are those of the
    // blocks passed in.
    spec.add_region_list = false;
    spec.blocks = std::move(blocks);
    return session_plain_bytes(spec);
}

// A region entry with the given width bytes (E+1, E+2, E+3) and the packed numbers after E+5.
BlockNode region_entry(const std::string& name, uint8_t b1, uint8_t b2, uint8_t b3,
                       const Bytes& numbers, uint32_t file_index = 0) {
    // The zero after the name sits at E, the three width bytes follow, and one more zero at E+4
    // brings the numbers to E+5. The file index is not part of this block: it goes into the outer
    // 0x2629 block, right behind the inner one.
    Bytes p;
    put_text(p, name);
    put_u8(p, 0);
    put_u8(p, b1);
    put_u8(p, b2);
    put_u8(p, b3);
    put_u8(p, 0);
    p.insert(p.end(), numbers.begin(), numbers.end());
    put_zeros(p, 8);
    Bytes after;
    put_u32(after, file_index);
    put_zeros(after, 8);
    return block(0x2629, {}, {block(0x2628, p, {}, {}, 2)}, after, 5);
}

// The low byte comes first, so 2650000 (0x286F90) in three bytes becomes 90 6F 28. Bytes above the
// width are dropped without notice, and the width must not exceed 8, since a 64-bit value cannot
// be shifted further.
Bytes le_bytes(uint64_t v, unsigned width) {
    Bytes b;
    for (unsigned k = 0; k < width; ++k) b.push_back(static_cast<uint8_t>(v >> (8 * k)));
    return b;
}

// ---- MIDI blocks ----
struct NoteSpec {
    uint64_t position;  // absolute stored position
    uint64_t length;
    uint8_t note;
    uint8_t velocity;
};

// A 0x2000 block holding one note list.
BlockNode note_list_block(const std::vector<NoteSpec>& notes, size_t pad = 0) {
    // The header takes 5 + 6 + 4 = 15 bytes, and each note takes 35: five for the position, three
    // zeros, the note, five for the length, three zeros, the velocity and 17 zeros. A list of two
    // notes is therefore 85 bytes long.
    Bytes p;
    put_raw(p, "MdNLB");
    put_zeros(p, 6);
    put_u32(p, static_cast<uint32_t>(notes.size()));
    for (const NoteSpec& n : notes) {
        put_n5(p, n.position);
        put_zeros(p, 3);
        put_u8(p, n.note);
        put_n5(p, n.length);
        put_zeros(p, 3);
        put_u8(p, n.velocity);
        put_zeros(p, 17);
    }
    put_zeros(p, pad);
    return block(0x2000, p);
}

// A MIDI region (0x2634 / 0x2633 / 0x2628) naming note list `chunk`, x and y five-byte and
// three-byte numbers.
BlockNode midi_region_block(const std::string& name, uint64_t x, uint64_t y, uint32_t chunk) {
    // The width bytes 0x50, 0x30 and 0 announce a five-byte x, a three-byte y and no third number,
    // and have to match what is written below them. y must stay under 16777216 to fit. The note
    // list number follows the inner 0x2628 block, inside 0x2633.
    Bytes p;
    put_text(p, name);
    put_u8(p, 0);
    put_u8(p, 0x50);
    put_u8(p, 0x30);
    put_u8(p, 0);
    put_u8(p, 0);
    put_n5(p, x);
    Bytes yb = le_bytes(y, 3);
    p.insert(p.end(), yb.begin(), yb.end());
    put_zeros(p, 8);
    Bytes after;
    put_u32(after, chunk);
    put_zeros(after, 8);
    return block(0x2634, {}, {block(0x2633, {}, {block(0x2628, p, {}, {}, 2)}, after, 2)});
}

// The track list (0x2519) with one 0x251a entry per name.
BlockNode track_names_block(const std::vector<std::string>& names) {
    std::vector<BlockNode> entries;
    for (const std::string& n : names) {
        Bytes p;
        put_u16(p, 1);
        put_text(p, n);
        put_zeros(p, 12);
        entries.push_back(block(0x251a, p));
    }
    return block(0x2519, Bytes(4, 0), entries);
}

// A strip block of the given kind (only its content type matters here).
BlockNode strip_block(uint16_t kind) { return block(kind, Bytes(6, 0)); }

// The MIDI playlists (0x1058): one 0x1057 per track with one 0x1056 group per placement.
struct MidiPlacementSpec {
    std::string track;
    uint32_t region;
    uint64_t stored_position;
};
// Each placement gets a 0x1057 block of its own with a count of 1. The stored position includes
// kZero, and the region number counts the MIDI regions from 0.
BlockNode midi_playlists_block(const std::vector<MidiPlacementSpec>& placements) {
    BlockNode list = block(0x1058, Bytes(4, 0));
    for (const MidiPlacementSpec& m : placements) {
        Bytes head;
        put_text(head, m.track);
        put_u32(head, 1);
        Bytes clip;
        put_u16(clip, 0);
        put_u32(clip, m.region);
        put_u8(clip, 0);
        put_n5(clip, m.stored_position);
        put_zeros(clip, 23);
        list.children.push_back(
            block(0x1057, head, {block(0x1056, {}, {block(0x104F, clip, {}, {}, 10)}, Bytes(2, 0), 2)},
                  {}, 3));
    }
    return list;
}

}  // namespace

// ---- Corpus sessions ----

TEST(RegionLists, RegionTestPlaysWhatProToolsPlays) {
    const Bytes b = expect_decrypted_corpus("RegionTest.ptx");
    const RegionTrackLists l = decode(b, {{"region_name_WAV.wav", 0}});
    // The loop below indexes three records, so a wrong size has to end the test here.
    ASSERT_EQ(l.audio_regions.size(), 3u);
    struct R { const char* name; int64_t offset, length; };
    const R want[] = {{"region_name_region", 0, 5910132},
                      {"region_name_region-01", 0, 2650000},
                      {"region_name_region-03", 950000, 1290000}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(l.audio_regions[i].index, i);
        EXPECT_EQ(l.audio_regions[i].name, want[i].name);
        EXPECT_EQ(l.audio_regions[i].offset, want[i].offset);
        EXPECT_EQ(l.audio_regions[i].length, want[i].length);
        EXPECT_EQ(l.audio_regions[i].file_name, "region_name_WAV.wav");
        // Audio regions have no note list, which kNoChunk stands for.
        EXPECT_EQ(l.audio_regions[i].chunk, kNoChunk);
    }
    // The placements inside fade groups (Audio 1 at 2650000, Audio 3 at 2240000) are not
    // played material: with them the session would run to 185 s instead of 60 s.
    struct P { const char* track; uint16_t index; uint16_t region; int64_t at; };
    // The second column is the track index and the third the region's place in the list above.
    // "Audio 2" and "Audio 3" each appear under two track indexes, so tracks are told apart by
    // index and not by name.
    const P placed[] = {{"Track_Name", 0, 1, 0}, {"Audio 1", 1, 1, 0},      {"Audio 2", 2, 1, 0},
                        {"Audio 2", 3, 1, 0},    {"Audio 3", 4, 2, 950000}, {"Audio 3", 5, 2, 950000}};
    ASSERT_EQ(l.audio_placements.size(), 6u);
    int64_t played_end = 0;
    for (size_t i = 0; i < 6; ++i) {
        const TrackRegionRecord& t = l.audio_placements[i];
        EXPECT_EQ(t.track_name, placed[i].track) << i;
        EXPECT_EQ(t.track_index, placed[i].index) << i;
        EXPECT_EQ(t.region.index, placed[i].region) << i;
        EXPECT_EQ(t.region.start, placed[i].at) << i;
        // Region 1 at 0 ends at 2650000, and region 2 at 950000 ends at 950000 + 1290000 =
        // 2240000, so the latest end is 2650000.
        played_end = std::max(played_end, t.region.start + t.region.length);
    }
    EXPECT_EQ(played_end, 2650000);  // played spans merged: [0, 2650000]
    EXPECT_TRUE(l.midi_regions.empty());
    EXPECT_TRUE(l.midi_placements.empty());
}

TEST(RegionLists, TestPtxAudioAndMidi) {
    const Bytes b = expect_decrypted_corpus("TestPTX.ptx");
    const RegionTrackLists l = decode(b, {{"monoTone.wav", 0},
                                          {"monoTone.1.aif", 1},
                                          {"stereoTone.L.aif", 2},
                                          {"stereoTone.R.aif", 3}});
    ASSERT_EQ(l.audio_regions.size(), 4u);
    // The file is found through its stored index, not by order: region 0 carries index 1 and
    // region 1 carries index 0.
    EXPECT_EQ(l.audio_regions[0].file_name, "monoTone.1.aif");
    EXPECT_EQ(l.audio_regions[1].file_name, "monoTone.wav");
    ASSERT_EQ(l.audio_placements.size(), 3u);
    EXPECT_EQ(l.audio_placements[0].track_name, "monoTone");
    EXPECT_EQ(l.audio_placements[0].region.file_name, "monoTone.1.aif");
    EXPECT_EQ(l.audio_placements[1].region.name, "stereoTone.L");
    EXPECT_EQ(l.audio_placements[2].region.name, "stereoTone.R");
    // The left and right halves of the stereo clip are two placements with one track name.
    EXPECT_EQ(l.audio_placements[1].track_name, "stereoTone");
    EXPECT_EQ(l.audio_placements[2].track_name, "stereoTone");

    // The notes as both independent readers find them. The clip lengths are the stored ones
    // (whole bars: 4, 4 and 12 beats), which is how long Pro Tools shows and plays each clip;
    // the note lists end earlier (2640000, 3840000, 9600000).
    struct M { const char* name; uint32_t chunk; int64_t length; size_t notes; uint8_t first; int64_t last_at; };
    // A beat is 960000 ticks, so 4 beats give 3840000 and 12 give 11520000. The second column is
    // the note list a region names: the first region uses list 1 and the second list 0, so pairing
    // regions and lists by order would swap their notes.
    const M want[] = {{"MIDI 1-01", 1, 3840000, 9, 64, 2400000},
                      {"MIDI 2-01", 0, 3840000, 16, 48, 3600000},
                      {"MIDI 3-01", 2, 11520000, 4, 67, 8880000}};
    ASSERT_EQ(l.midi_regions.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const RegionRecord& r = l.midi_regions[i];
        EXPECT_EQ(r.name, want[i].name);
        EXPECT_EQ(r.index, i);
        EXPECT_EQ(r.chunk, want[i].chunk);
        // A region in the list keeps its start as stored, with kZero in it, whereas the placements
        // further down start at 0.
        EXPECT_EQ(r.start, static_cast<int64_t>(kZero));
        EXPECT_EQ(r.offset, 0);
        EXPECT_EQ(r.length, want[i].length);
        // Calling front() or back() on an empty vector is undefined, so the count is asserted
        // first.
        ASSERT_EQ(r.notes.size(), want[i].notes);
        EXPECT_EQ(r.notes.front().note, want[i].first);
        EXPECT_EQ(r.notes.front().velocity, 80);
        EXPECT_EQ(r.notes.front().position, 0);
        EXPECT_EQ(r.notes.back().position, want[i].last_at);
    }
    const std::vector<MidiNote>& m1 = l.midi_regions[0].notes;
    const uint8_t m1_notes[] = {64, 64, 64, 59, 59, 59, 64, 64, 64};
    // Note positions count from the first note of the list. The notes are 240000 ticks long, a
    // quarter of a beat, and the last one ends at 2400000 + 240000 = 2640000.
    const int64_t m1_at[] = {0, 240000, 480000, 960000, 1200000, 1440000, 1920000, 2160000, 2400000};
    for (size_t k = 0; k < 9; ++k) {
        EXPECT_EQ(m1[k].note, m1_notes[k]);
        EXPECT_EQ(m1[k].position, m1_at[k]);
        EXPECT_EQ(m1[k].length, 240000);
    }
    const std::vector<MidiNote>& m3 = l.midi_regions[2].notes;
    EXPECT_EQ(m3[1].note, 73);
    EXPECT_EQ(m3[1].position, 2400000);
    EXPECT_EQ(m3[1].length, 2880000);

    ASSERT_EQ(l.midi_placements.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(l.midi_placements[i].track_name, "MIDI " + std::to_string(i + 1));
        EXPECT_EQ(l.midi_placements[i].track_index, i);
        EXPECT_EQ(l.midi_placements[i].region.name, want[i].name);
        EXPECT_EQ(l.midi_placements[i].region.start, 0);
    }
    EXPECT_EQ(l.midi_positions_before_zero, 0);
}

TEST(RegionLists, TickPositionsKeepTheirFullWidth) {
    const Bytes b = expect_decrypted_corpus("TempoTimeKeySig.ptx");
    const RegionTrackLists l = decode(b, {{"Audio 1_01.wav", 0}});
    std::vector<int64_t> audio1;
    std::vector<uint64_t> audio2_ticks;
    for (const TrackRegionRecord& t : l.audio_placements) {
        if (t.track_name == "Audio 1") {
            EXPECT_EQ(t.track_index, 0);
            audio1.push_back(t.region.start);
        } else {
            EXPECT_EQ(t.track_name, "Audio 2");
            EXPECT_EQ(t.track_index, 1);
            // The starts on "Audio 2" are stored tick positions and have to be converted before
            // they mean anything, while those on "Audio 1" are compared as they come.
            const StoredTick tick = stored_tick_position(static_cast<uint64_t>(t.region.start));
            EXPECT_FALSE(tick.before_zero);
            audio2_ticks.push_back(tick.ticks);
        }
    }
    EXPECT_EQ(audio1, (std::vector<int64_t>{0, 327278, 507498, 573648, 845598, 225358698, 234572658}));
    // Four of these lie beyond 2^32 ticks.
    EXPECT_EQ(audio2_ticks, (std::vector<uint64_t>{3120000, 7200000, 13920000, 7342800000ULL,
                                                   7695600000ULL, 7718400000ULL, 7752720000ULL}));
}

TEST(RegionLists, SessionWithoutMediaDecodesToEmptyLists) {
    // A session with nothing in it is no failure: decode still expects the decoder to accept it.
    const RegionTrackLists l = decode(expect_decrypted_corpus("MetadataFields.ptx"));
    EXPECT_TRUE(l.audio_regions.empty());
    EXPECT_TRUE(l.audio_placements.empty());
}

TEST(RegionLists, LoadedSessionUsesOwnDecoderAndCountsNothing) {
    PTFFormat ptf;
    ASSERT_EQ(ptf.load(corpus_file("TestPTX.ptx"), 48000), 0);
    RegionTrackLists l;
    read_regions_and_tracks(ptf, nullptr, l);
    EXPECT_EQ(l.midi_regions.size(), 3u);  // only the own decoder lists MIDI regions
    EXPECT_EQ(l.audio_placements.size(), 3u);
    EXPECT_EQ(l.midi_positions_before_zero, 0);
}

TEST(RegionLists, BigEndianSessionFallsBackOnTheLoaderLists) {
    PTFFormat ptf;
    ASSERT_EQ(ptf.load(corpus_file("Fa_16_48.pts"), 48000), 0);
    RegionTrackLists own;
    std::vector<AudioFileEntry> files;
    // The decoder refuses this session, which forces read_regions_and_tracks below to use the
    // loader's lists. Without this check the test could pass by the other route.
    EXPECT_FALSE(decode_regions_and_tracks(ptf.bytes(), ptf.length(), nullptr, files, own));
    RegionTrackLists l;
    read_regions_and_tracks(ptf, nullptr, l);
    ASSERT_EQ(l.audio_regions.size(), 1u);
    EXPECT_EQ(l.audio_regions[0].name, "24000");
    EXPECT_EQ(l.audio_regions[0].length, 24000);
    EXPECT_EQ(l.audio_regions[0].file_name, "24000.aif");
    // The loader's lists supply names, lengths and files, but no note list number and no MIDI
    // regions.
    EXPECT_EQ(l.audio_regions[0].chunk, kNoChunk);
    EXPECT_EQ(l.audio_placements.size(), 14u);
    EXPECT_TRUE(l.midi_regions.empty());
}

namespace {

// Every field of a list of regions or placements, one line each, for comparing two decodings.
std::string summary(const RegionRecord& r) {
    // The fields are joined with separators, so the values 1 and 23 cannot read the same as 12 and
    // 3. A field added to the record has to be added here too, or the comparison will overlook it.
    std::string s = std::to_string(r.index) + "|" + r.name + "|" + std::to_string(r.start) + "|" +
                    std::to_string(r.offset) + "|" + std::to_string(r.length) + "|" +
                    std::to_string(r.placement_flag) + "|" + r.file_name + "|" +
                    std::to_string(r.file_index) + "|" + std::to_string(r.file_position) + "|" +
                    std::to_string(r.file_length) + "|" + std::to_string(r.chunk);
    for (const MidiNote& n : r.notes)
        s += "|" + std::to_string(n.position) + "," + std::to_string(n.length) + "," +
             std::to_string(n.note) + "," + std::to_string(n.velocity);
    return s;
}

std::string summary(const RegionTrackLists& l) {
    std::string s;
    // The letter in front keeps an audio region from passing for a MIDI region with the same
    // fields.
    for (const RegionRecord& r : l.audio_regions) s += "A " + summary(r) + "\n";
    for (const RegionRecord& r : l.midi_regions) s += "M " + summary(r) + "\n";
    for (const auto* list : {&l.audio_placements, &l.midi_placements})
        for (const TrackRegionRecord& t : *list)
            s += "P " + t.track_name + "|" + std::to_string(t.track_index) + "|" +
                 std::to_string(t.playlist) + "|" + summary(t.region) + "\n";
    return s + std::to_string(l.midi_positions_before_zero);
}

}  // namespace

TEST(RegionLists, LoaderTreeDecodesLikeAFreshParse) {
    for (const char* name : {"TestPTX.ptx", "RegionTest.ptx", "TempoTimeKeySig.ptx"}) {
        SCOPED_TRACE(name);
        PTFFormat ptf;
        ASSERT_EQ(ptf.load(corpus_file(name), 48000), 0);
        ASSERT_NE(ptf.block_tree(), nullptr);
        // The tree kept by the loader has to have as many top-level blocks as a parse of the same
        // bytes.
        EXPECT_EQ(ptf.block_tree()->size(),
                  parse_top_level_blocks(ptf.bytes(), ptf.length()).size());
        std::vector<AudioFileEntry> files;
        for (const PTFFormat::AudioFile& f : ptf.audio_files()) files.push_back({f.name, f.index});
        RegionTrackLists fresh, shared;
        // The first call parses the bytes itself and the second is handed the loader's tree. Bytes
        // and file list are the same, so a difference in the result can come just from the tree.
        ASSERT_TRUE(decode_regions_and_tracks(ptf.bytes(), ptf.length(), nullptr, files, fresh));
        ASSERT_TRUE(decode_regions_and_tracks(ptf.bytes(), ptf.length(), nullptr, files, shared,
                                              ptf.block_tree()));
        // Two empty results would also be equal, so the comparison counts for something just when
        // there are placements.
        EXPECT_FALSE(fresh.audio_placements.empty());
        EXPECT_EQ(summary(shared), summary(fresh));
    }
}

TEST(RegionLists, LoaderKeepsNoTreeWhenItStopsBeforeParsing) {
    PTFFormat ptf;
    ASSERT_EQ(ptf.load(corpus_file("TestPTX.ptx"), 48000), 0);
    ASSERT_NE(ptf.block_tree(), nullptr);
    // The same object is loaded again with a path that does not exist. The tree of the first
    // session must be gone afterwards, since it would describe bytes that are no longer the loaded
    // ones.
    EXPECT_EQ(ptf.load("/nonexistent/none.ptx", 48000), PTFFormat::kNotDecrypted);
    EXPECT_EQ(ptf.block_tree(), nullptr);
}

// ---- Built sessions ----

TEST(RegionLists, DeclinesShortOrBigEndianBuffers) {
    Bytes b = session_of({});
    RegionTrackLists l;
    // Two records are put in beforehand to show that the decoder clears the lists even when it
    // declines.
    l.audio_regions.resize(2);
    EXPECT_FALSE(decode_regions_and_tracks(b.data(), 64, nullptr, {}, l));
    EXPECT_TRUE(l.audio_regions.empty());
    // Byte 17 holds the byte order, and 1 means big-endian. Setting it back to 0 makes the same
    // buffer acceptable again, so this byte alone caused the refusal.
    b[17] = 1;
    EXPECT_FALSE(decode_regions_and_tracks(b.data(), b.size(), nullptr, {}, l));
    b[17] = 0;
    EXPECT_TRUE(decode_regions_and_tracks(b.data(), b.size(), nullptr, {}, l));
}

TEST(RegionLists, WidthNibblesOfTheThreeNumbers) {
    struct Case {
        const char* what;
        uint8_t b1, b2, b3;
        Bytes numbers;
        int64_t offset, length, start;
    };
    // The parts are joined in reading order: offset, length, start.
    auto cat = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // In each width byte the high nibble is the number's width and the low nibble the count of
    // bytes to skip before it. For 0x22 the decoder passes over the two 0xEE bytes and reads 21 43
    // as 0x4321. Bytes(6, 7) means six bytes of value 7, which are stepped over, so the next
    // number starts at the right place.
    const Case cases[] = {
        {"three five-byte numbers", 0x50, 0x50, 0x50,
         cat({le_bytes(0x0102030405, 5), le_bytes(0x1112131415, 5), le_bytes(0x2122232425, 5)}),
         0x0102030405, 0x1112131415, 0x2122232425},
        {"width 0 reads nothing", 0x00, 0x30, 0x00, le_bytes(2650000, 3), 0, 2650000, 0},
        {"width 6 gives 0 but moves on", 0x60, 0x20, 0x10,
         cat({Bytes(6, 7), le_bytes(0x1234, 2), le_bytes(9, 1)}), 0, 0x1234, 9},
        {"gap nibble skips bytes", 0x10, 0x22, 0x10,
         cat({le_bytes(3, 1), Bytes(2, 0xEE), le_bytes(0x4321, 2), le_bytes(5, 1)}), 3, 0x4321, 5},
    };
    for (const Case& c : cases) {
        const Bytes b = session_of(
            {block(0x262A, Bytes(4, 0), {region_entry("R", c.b1, c.b2, c.b3, c.numbers, 1)})});
        const RegionTrackLists l = decode(b, {{"a.wav", 0}, {"b.wav", 1}});
        ASSERT_EQ(l.audio_regions.size(), 1u) << c.what;
        const RegionRecord& r = l.audio_regions[0];
        EXPECT_EQ(r.offset, c.offset) << c.what;
        EXPECT_EQ(r.length, c.length) << c.what;
        EXPECT_EQ(r.start, c.start) << c.what;
        // The third number serves as both start and file position, and the second as both length
        // and file length.
        EXPECT_EQ(r.file_position, c.start) << c.what;
        EXPECT_EQ(r.file_length, c.length) << c.what;
        EXPECT_EQ(r.file_index, 1) << c.what;
        EXPECT_EQ(r.file_name, "b.wav") << c.what;
    }
}

// A region names the first file of the list that has its file index or no name at all.
TEST(RegionLists, ARegionNamesTheFirstFileWithItsIndexOrNoName) {
    struct Case {
        const char* what;
        std::vector<AudioFileEntry> files;
        uint32_t index;
        std::string name;
    } cases[] = {
        {"the one file of its index", {{"a.wav", 0}, {"b.wav", 1}, {"c.wav", 2}}, 1, "b.wav"},
        {"the first of two of its index", {{"a.wav", 0}, {"b.wav", 1}, {"c.wav", 1}}, 1, "b.wav"},
        {"an unnamed file before the first of its index", {{"a.wav", 0}, {"", 9}, {"c.wav", 1}}, 1, ""},
        {"its index before an unnamed file", {{"a.wav", 1}, {"", 1}, {"c.wav", 1}}, 1, "a.wav"},
        {"no file of its index, an unnamed one last", {{"a.wav", 0}, {"b.wav", 2}, {"", 7}}, 3, ""},
        {"no file of its index", {{"a.wav", 0}, {"b.wav", 2}}, 3, ""},
        {"no files", {}, 0, ""},
        {"the highest index", {{"a.wav", 0}, {"z.wav", 0xFFFF}}, 0xFFFF, "z.wav"},
    };
    for (const Case& c : cases) {
        // Three width bytes of 0x10 take one byte each, so the offset is 1, the length 2 and the
        // start 3. They are not checked here.
        const Bytes b = session_of({block(
            0x262A, Bytes(4, 0), {region_entry("R", 0x10, 0x10, 0x10, {1, 2, 3}, c.index)})});
        const RegionTrackLists l = decode(b, c.files);
        ASSERT_EQ(l.audio_regions.size(), 1u) << c.what;
        // The stored index is kept even when no file answers to it.
        EXPECT_EQ(l.audio_regions[0].file_index, c.index) << c.what;
        EXPECT_EQ(l.audio_regions[0].file_name, c.name) << c.what;
    }
}

TEST(RegionLists, PlaceholdersFadesAndTrackRenumbering) {
    // A has number 0 and B number 1 in the playlists below, where each placement holds region,
    // position and a fade mark.
    std::vector<RegionSpec> regions = {{"A", 0, 0, 100, 0}, {"B", 0, 0, 200, 0}};
    // Track rows 3, 5 and 9 (and a stereo pair 7, 8 without clips); playlists are numbered by
    // order, so the placements below land on rows 0 to 4.
    const Bytes b = session_of({
        region_list_block(regions),
        track_list_block({{"T0", {0}}, {"T1", {1}}, {"T2", {2}}, {"T3", {3}}, {"T5", {4}},
                          {"Pair", {7, 8}}}),
        playlist_list_block({{"T0", {}},
                             {"T1", {}},
                             {"T2", {}},
                             {"T3", {{0, 10, false}, {1, 20, false}}},
                             {"T5", {{1, 30, false}, {0, 40, true}}}}),
    });
    const RegionTrackLists l = decode(b);
    // Four groups are written and three remain, because the one marked as a fade is left out.
    ASSERT_EQ(l.audio_placements.size(), 3u);
    EXPECT_EQ(l.audio_placements[0].track_name, "T3");
    EXPECT_EQ(l.audio_placements[0].track_index, 0);
    EXPECT_EQ(l.audio_placements[0].region.start, 10);
    EXPECT_EQ(l.audio_placements[1].track_index, 0);
    EXPECT_EQ(l.audio_placements[1].region.name, "B");
    EXPECT_EQ(l.audio_placements[2].track_name, "T5");
    // T5 sits on row 4 and T3 on row 3. Rows without placements are closed up, which makes them 1
    // and 0.
    EXPECT_EQ(l.audio_placements[2].track_index, 1);
    EXPECT_EQ(l.audio_placements[2].region.start, 30);  // the fade group at 40 adds nothing
    for (const TrackRegionRecord& t : l.audio_placements) EXPECT_NE(t.track_name, "Pair");
}

TEST(RegionLists, TrackIndexGapsCloseUp) {
    // Placements on rows 3, 3, 5, 9 become 0, 0, 1, 2.
    std::vector<PlaylistSpec> lists(10);
    std::vector<TrackSpec> tracks;
    // Track t and playlist t get the same name and the same place, so the order of the playlists
    // is also the order of the rows.
    for (uint16_t t = 0; t < 10; ++t) {
        tracks.push_back({"T" + std::to_string(t), {t}});
        lists[t].track_name = tracks.back().name;
    }
    lists[3].placements = {{0, 1, false}, {0, 2, false}};
    lists[5].placements = {{0, 3, false}};
    lists[9].placements = {{0, 4, false}};
    const Bytes b =
        session_of({region_list_block({{"A", 0, 0, 10, 0}}), track_list_block(tracks),
                    playlist_list_block(lists)});
    const RegionTrackLists l = decode(b);
    std::vector<uint16_t> idx;
    for (const TrackRegionRecord& t : l.audio_placements) idx.push_back(t.track_index);
    // Two placements on one row keep a common index, and the order of the rows is unchanged.
    EXPECT_EQ(idx, (std::vector<uint16_t>{0, 0, 1, 2}));
}

TEST(RegionLists, MidiRegionsNotesAndPlacements) {
    // The note lists are numbered by their order in the session, so Clip A names the first and
    // Clip B the second. List 7 does not exist.
    const Bytes b = session_of({
        note_list_block({{kZero, 480000, 60, 100}, {kZero + 960000, 240000, 62, 90}}),
        note_list_block({{kZero + 100, 10, 40, 1}}),
        midi_region_block("Clip A", kZero, 3840000, 0),
        midi_region_block("Clip B", kZero, 960000, 1),
        midi_region_block("Bad chunk", kZero, 960000, 7),
        // Strip kinds in order: a MIDI track, a VCA, a MIDI track, an instrument track.
        strip_block(0x2620), strip_block(0x261f), strip_block(0x2620), strip_block(0x2621),
        track_names_block({"M1", "Vca", "M2", "Inst"}),
        midi_playlists_block({{"M1", 0, kZero + 960000},
                              {"M2", 1, kZero - 960000},
                              {"Inst", 0, kZero},
                              {"Vca", 0, kZero}}),
    });
    const RegionTrackLists l = decode(b);
    ASSERT_EQ(l.midi_regions.size(), 2u);  // the region naming list 7 is skipped
    const RegionRecord& a = l.midi_regions[0];
    EXPECT_EQ(a.name, "Clip A");
    EXPECT_EQ(a.length, 3840000);
    ASSERT_EQ(a.notes.size(), 2u);
    // The second note is stored at kZero + 960000 and the first at kZero, which leaves 960000.
    EXPECT_EQ(a.notes[1].position, 960000);
    EXPECT_EQ(a.notes[1].length, 240000);
    EXPECT_EQ(a.notes[1].note, 62);
    EXPECT_EQ(a.notes[1].velocity, 90);
    const RegionRecord& bb = l.midi_regions[1];
    EXPECT_EQ(bb.chunk, 1u);
    EXPECT_EQ(bb.offset, 100);  // the list starts 100 ticks after the clip's x

    // The VCA row is no MIDI track; a placement stored before tick 0 plays at tick 0 and is
    // counted, not mirrored to 960000.
    ASSERT_EQ(l.midi_placements.size(), 3u);
    EXPECT_EQ(l.midi_placements[0].track_name, "M1");
    EXPECT_EQ(l.midi_placements[0].region.start, 960000);
    EXPECT_EQ(l.midi_placements[1].track_name, "M2");
    EXPECT_EQ(l.midi_placements[1].track_index, 1);
    EXPECT_EQ(l.midi_placements[1].region.name, "Clip B");
    EXPECT_EQ(l.midi_placements[1].region.start, 0);
    EXPECT_EQ(l.midi_placements[2].track_name, "Inst");
    EXPECT_EQ(l.midi_placements[2].track_index, 2);
    EXPECT_EQ(l.midi_positions_before_zero, 1);
}

TEST(RegionLists, NoteListsNeedABlockLargerThan35Bytes) {
    // A 0x2000 block of exactly 35 bytes is not searched, even though a list follows it.
    Bytes small = {'M', 'd', 'N', 'L', 'B'};
    // The 33 bytes here and the two of the content type make up the 35.
    small.resize(33, 0);
    const Bytes b = session_of({block(0x2000, small), midi_region_block("C", kZero, 10, 0)});
    // The region names list 0, but no list was found, so the region is skipped and the list of
    // MIDI regions stays empty.
    EXPECT_TRUE(decode(b).midi_regions.empty());
}

TEST(RegionLists, CompoundEntriesWithAGroupChildAddNoRegion) {
    // These bytes come right behind the inner block and hold the number of the note list.
    Bytes tail;
    put_u16(tail, 0);
    put_u16(tail, 0);  // chunk index 0 at Q+size+2
    put_zeros(tail, 4);
    Bytes name;
    put_text(name, "X");
    put_zeros(name, 12);
    BlockNode plain_entry = block(0x2628, name);
    BlockNode grouped_entry = block(0x2628, name, {block(0x2523, Bytes(4, 0))});
    // Both sessions are wrapped in the same way and use the same note list, so the 0x2523 child is
    // the one thing that differs between them.
    auto compound = [&](BlockNode entry) {
        return block(0x262c, Bytes(4, 0), {block(0x262b, Bytes(2, 0), {entry}, tail)});
    };
    const Bytes with_group = session_of({note_list_block({{kZero, 5, 1, 1}}), compound(grouped_entry)});
    EXPECT_TRUE(decode(with_group).midi_regions.empty());
    const Bytes without = session_of({note_list_block({{kZero, 5, 1, 1}}), compound(plain_entry)});
    const RegionTrackLists l = decode(without);
    ASSERT_EQ(l.midi_regions.size(), 1u);
    // The compound entry carries no length of its own here. The single note starts at 0 and lasts
    // 5 ticks, so the list ends at 5.
    EXPECT_EQ(l.midi_regions[0].length, 5);  // the list's end
    EXPECT_EQ(l.midi_regions[0].chunk, 0u);
}

// ---- Damaged sessions ----

// A placement or a region as far as a cut copy can keep it: what names it and where it sits.
std::string record_text(const RegionRecord& r) {
    // Notes, file position and file length are left out on purpose of the comparison: a MIDI
    // region that lost some notes to a cut still counts as the same region.
    return r.name + "|" + std::to_string(r.index) + "|" + std::to_string(r.file_index) + "|" +
           std::to_string(r.chunk) + "|" + std::to_string(r.start) + "|" + std::to_string(r.offset) +
           "|" + std::to_string(r.length) + "|" + r.file_name.text() + "|" +
           std::to_string(r.placement_flag);
}
std::string record_text(const TrackRegionRecord& p) {
    return p.track_name.text() + "|" + std::to_string(p.track_index) + "|" +
           record_text(p.region);
}

// True when `part` is `whole` cut short: its first records, each equal to the whole's.
template <typename Record>
::testing::AssertionResult is_prefix(const std::vector<Record>& part, const std::vector<Record>& whole) {
    // This check also protects the loop, which reads whole[k] for each k of the shorter list. An
    // empty list passes as a prefix of anything.
    if (part.size() > whole.size())
        return ::testing::AssertionFailure() << part.size() << " records, the whole session has "
                                             << whole.size();
    for (size_t k = 0; k < part.size(); ++k)
        if (record_text(part[k]) != record_text(whole[k]))
            return ::testing::AssertionFailure() << "record " << k << ": " << record_text(part[k])
                                                 << " instead of " << record_text(whole[k]);
    return ::testing::AssertionSuccess();
}

TEST(RegionLists, DamagedCorpusSessionsOnlyShortenTheLists) {
    for (const char* name : {"RegionTest.ptx", "TestPTX.ptx", "TempoTimeKeySig.ptx",
                             "MetadataFields.ptx", "goodplaylists2.ptf"}) {
        SCOPED_TRACE(name);
        const Bytes full = expect_decrypted_corpus(name);
        RegionTrackLists whole;
        // The return value is not checked, since the lists themselves are compared.
        decode_regions_and_tracks(full.data(), full.size(), nullptr, {{"x", 0}}, whole);
        size_t shorter = 0;  // cuts that lost records
        // Cuts are taken every 211 bytes, starting with an empty buffer. Copies too short to
        // decode are refused with empty lists, which pass as prefixes, so the return value is
        // ignored in the loop as well.
        for (size_t cut = 0; cut < full.size(); cut += 211) {
            SCOPED_TRACE(cut);
            const Bytes part(full.begin(), full.begin() + static_cast<long>(cut));
            RegionTrackLists l;
            decode_regions_and_tracks(part.data(), part.size(), nullptr, {{"x", 0}}, l);
            EXPECT_TRUE(is_prefix(l.audio_regions, whole.audio_regions));
            EXPECT_TRUE(is_prefix(l.midi_regions, whole.midi_regions));
            EXPECT_TRUE(is_prefix(l.audio_placements, whole.audio_placements));
            EXPECT_TRUE(is_prefix(l.midi_placements, whole.midi_placements));
            // Just the audio lists are counted here. A session without audio regions is exempt
            // from the check after the loop.
            if (l.audio_regions.size() + l.audio_placements.size() <
                whole.audio_regions.size() + whole.audio_placements.size())
                ++shorter;
        }
        // The cuts reach into the lists: some copies lose records.
        if (!whole.audio_regions.empty()) EXPECT_GT(shorter, 0u);
    }
}

// Flipped bits anywhere in a little-endian session: the decoder takes it and reads only inside
// the buffer (the sanitized build checks every read).
TEST(RegionLists, FlippedBitsInCorpusSessionsAreDecodedInsideTheBuffer) {
    // The seed is fixed and the generator's sequence is set by the standard, so each run flips the
    // same bits and a failing round can be repeated.
    std::mt19937 rng(1234);
    for (const char* name : {"RegionTest.ptx", "TestPTX.ptx", "TempoTimeKeySig.ptx",
                             "MetadataFields.ptx", "goodplaylists2.ptf"}) {
        const Bytes full = expect_decrypted_corpus(name);
        for (int round = 0; round < 100; ++round) {
            Bytes flipped = full;
            // Up to eight bits change per round. Two flips can hit the same bit and cancel each
            // other out, which does no harm here.
            for (int k = 0; k < 8; ++k) flipped[rng() % flipped.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
            // A flip in the byte order mark would make the decoder decline the buffer and fail the
            // expectation, so the byte is set back to little-endian.
            if (flipped.size() > 17) flipped[17] = 0;
            RegionTrackLists l;
            // Damaged content may give any lists at all, so just the acceptance is checked.
            EXPECT_TRUE(
                decode_regions_and_tracks(flipped.data(), flipped.size(), nullptr, {{"x", 0}}, l))
                << name << " round " << round;
        }
    }
}
