// The session loader on the real sample sessions, on patched copies that show one fault each,
// on sessions built by the test support, and on input that is not a session at all.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "loader/ptf_format.h"
#include "support/session_builder.h"
#include "support/sha256.h"
#include "support/test_paths.h"

using testsupport::Bytes;
using testsupport::corpus_file;

namespace {

// Hashes the decrypted buffer. With no buffer, as after a result of -1, it gives an empty string
// instead of hashing a null pointer, and an empty string cannot equal a 64-digit digest.
std::string digest(const PTFFormat& p) {
    return p.bytes() ? testsupport::sha256_hex(p.bytes(), static_cast<size_t>(p.length())) : "";
}

// Turns the list into text so that one comparison covers order, count and every field, and a
// failure prints the entries that differ.
std::vector<std::string> file_lines(const PTFFormat& p) {
    std::vector<std::string> out;
    for (const auto& f : p.audio_files())
        out.push_back(std::to_string(f.index) + " " + f.name + " " + std::to_string(f.length));
    return out;
}

// One line reads "index name (file index file name) offset/length". "1 24000-01 (0 24000.wav)
// 1000/23000" is region 1, starting 1000 samples into file 0 and running for 23000. The file part
// comes from the record held in the region, not from audio_files(), so it also shows that the link
// to the file was resolved.
std::vector<std::string> region_lines(const PTFFormat& p) {
    std::vector<std::string> out;
    for (const auto& r : p.regions())
        out.push_back(std::to_string(r.index) + " " + r.name + " (" + std::to_string(r.file.index) +
                      " " + r.file.name + ") " + std::to_string(r.offset) + "/" +
                      std::to_string(r.length));
    return out;
}

// Takes a list and not the session, so it serves both tracks() and midi_tracks(). An entry is one
// placement, not one track: a track with ten placements gives ten lines with the same name and
// index. "4 0 r1 @23000" is track "4", index 0, playing region 1 from position 23000.
std::vector<std::string> track_lines(const std::vector<PTFFormat::Track>& tracks) {
    std::vector<std::string> out;
    for (const auto& t : tracks)
        out.push_back(t.name + " " + std::to_string(t.index) + " r" +
                      std::to_string(t.region.index) + " @" + std::to_string(t.region.start));
    return out;
}

Bytes corpus_bytes(const char* name) { return testsupport::read_file(corpus_file(name)); }

// The target rate is fixed at 48000, so positions from a 44100 session come back scaled. Tests
// that need stored numbers use load_at_own_rate or pass their own rate.
int load_bytes(PTFFormat& p, const Bytes& raw) { return p.load_bytes(raw.data(), raw.size(), 48000); }

}  // namespace

// ---- Every sample session ------------------------------------------------------------------

struct CorpusCase {
    const char* file;
    // Compared with length(), the size of the buffer after decryption.
    uint64_t bytes;
    int version;
    // The session's own rate, which is reported unchanged whatever target rate a load asks for.
    int64_t rate;
    bool big_endian;
    std::vector<std::string> files;
    // Taken over the decrypted bytes, not over the file on disk; both a full load and unxor must
    // reproduce it.
    const char* sha256;
};

TEST(LoaderCorpus, EverySessionLoadsWithItsVersionRateFilesAndDigest) {
    const std::vector<CorpusCase> cases = {
        {"Fa_16_48.pts", 20376, 5, 48000, true, {"0 24000.aif 24000"},
         "bb52289d1dc02844a1da79ff2edca87bbf927d06c256ec6ef248ab798df61f8e"},
        {"goodplaylists2.ptf", 38699, 8, 48000, false,
         {"0 24000.wav 24000", "1 24000.1.wav 24000", "2 24000.2.wav 24000"},
         "413ae0f4629efca9cc73c65c1de2e708bb17f4ca95296a2583a47a34be255e05"},
        {"MetadataFields.ptx", 31579, 12, 44100, false, {},
         "9c27406826afe5901f20f0413760e399bdbcc32efcc5260b5d645c38ac9383b7"},
        {"RegionTest.ptx", 40720, 12, 44100, false, {"0 region_name_WAV.wav 5910132"},
         "09624dc79e1072ab5e8db2aeb630fdb3ea833b941c0489e4a96e8970c094e832"},
        {"TempoTimeKeySig.ptx", 44912, 12, 44100, false, {"0 Audio 1_01.wav 256532"},
         "466dc69466f8b6c4d1fa86a9b3c9e1aa564cbb5244ee84e6cb3206e604dc9d32"},
        {"TestPTX.ptx", 56505, 12, 48000, false,
         {"0 monoTone.wav 480000", "1 monoTone.1.aif 480000", "2 stereoTone.L.aif 480000",
          "3 stereoTone.R.aif 480000"},
         "60b4dffba56176cbbdfc49f5f5d9483fd2feb9e47748a2c4538001886fd19cd5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        PTFFormat p;
        // A fatal check inside the loop ends the whole test, so the sessions after a failing one
        // are not tried; the trace names the one that stopped it.
        ASSERT_EQ(p.load_at_own_rate(corpus_file(c.file)), 0);
        EXPECT_EQ(p.length(), c.bytes);
        EXPECT_EQ(p.version(), c.version);
        EXPECT_EQ(p.session_rate(), c.rate);
        EXPECT_EQ(p.big_endian(), c.big_endian);
        EXPECT_EQ(file_lines(p), c.files);
        EXPECT_EQ(digest(p), c.sha256);

        // Decrypting alone gives the same bytes and version.
        PTFFormat u;
        ASSERT_EQ(u.unxor(corpus_file(c.file)), 0);
        EXPECT_EQ(u.version(), c.version);
        EXPECT_EQ(digest(u), c.sha256);
        // unxor stops before any parsing, so the list is empty even for sessions that do have
        // audio files.
        EXPECT_TRUE(u.audio_files().empty());
    }
}

// TestPTX.ptx holds audio regions and MIDI tracks, so both kinds of list are compared between the
// two ways in. Its own rate is 48000, so no scaling takes part here.
TEST(LoaderCorpus, LoadFromBytesEqualsLoadFromPath) {
    PTFFormat from_path, from_bytes;
    ASSERT_EQ(from_path.load(corpus_file("TestPTX.ptx"), 48000), 0);
    ASSERT_EQ(load_bytes(from_bytes, corpus_bytes("TestPTX.ptx")), 0);
    EXPECT_EQ(digest(from_bytes), digest(from_path));
    EXPECT_EQ(region_lines(from_bytes), region_lines(from_path));
    EXPECT_EQ(track_lines(from_bytes.midi_tracks()), track_lines(from_path.midi_tracks()));
}

// At the session's own rate nothing is scaled, so the expected numbers can be read straight
// against the session: RegionTest's first region is 5910132 long here and 6432796 in a load at
// 48000.
TEST(LoaderCorpus, FallbackListsAtTheSessionsOwnRate) {
    {
        SCOPED_TRACE("RegionTest.ptx");
        PTFFormat p;
        ASSERT_EQ(p.load_at_own_rate(corpus_file("RegionTest.ptx")), 0);
        EXPECT_EQ(region_lines(p),
                  (std::vector<std::string>{
                      "0 region_name_region (0 region_name_WAV.wav) 0/5910132",
                      "1 region_name_region-01 (0 region_name_WAV.wav) 0/2650000",
                      "2 region_name_region-03 (0 region_name_WAV.wav) 950000/1290000"}));
        // The three placements stored in fade groups are passed over.
        EXPECT_EQ(track_lines(p.tracks()),
                  (std::vector<std::string>{"Track_Name 0 r1 @0", "Audio 1 1 r1 @0",
                                            "Audio 2 2 r1 @0", "Audio 2 3 r1 @0",
                                            "Audio 3 4 r2 @950000", "Audio 3 5 r2 @950000"}));
        EXPECT_TRUE(p.midi_regions().empty());
        EXPECT_TRUE(p.midi_tracks().empty());
    }
    {
        SCOPED_TRACE("TestPTX.ptx");
        PTFFormat p;
        ASSERT_EQ(p.load_at_own_rate(corpus_file("TestPTX.ptx")), 0);
        // Region order is not file order: region 0 plays file 1 and region 1 plays file 0, and
        // both are called monoTone. Neither the index nor the name of a region can stand in for
        // its file.
        EXPECT_EQ(region_lines(p),
                  (std::vector<std::string>{"0 monoTone (1 monoTone.1.aif) 0/480000",
                                            "1 monoTone (0 monoTone.wav) 0/480000",
                                            "2 stereoTone.L (2 stereoTone.L.aif) 0/480000",
                                            "3 stereoTone.R (3 stereoTone.R.aif) 0/480000"}));
        EXPECT_EQ(track_lines(p.tracks()),
                  (std::vector<std::string>{"monoTone 0 r0 @0", "stereoTone 1 r2 @0",
                                            "stereoTone 2 r3 @0"}));
        // Must be fatal, because the loop below indexes three regions without checking.
        ASSERT_EQ(p.midi_regions().size(), 3u);
        struct Midi {
            const char* name;
            int64_t length;
            size_t notes;
            int first_note;
            int64_t first_length;
        };
        const Midi want[] = {{"MIDI 1-01", 2640000, 9, 64, 240000},
                             {"MIDI 2-01", 3840000, 16, 48, 240000},
                             {"MIDI 3-01", 9600000, 4, 67, 2160000}};
        for (size_t i = 0; i < 3; ++i) {
            const auto& r = p.midi_regions()[i];
            EXPECT_EQ(r.index, i);
            EXPECT_EQ(r.name, want[i].name);
            EXPECT_EQ(r.length, want[i].length);
            // Fatal for the same reason: the next lines read the first note, which an empty list
            // does not have.
            ASSERT_EQ(r.midi_notes().size(), want[i].notes);
            EXPECT_EQ(r.midi_notes()[0].position, 0);
            EXPECT_EQ(r.midi_notes()[0].note, want[i].first_note);
            EXPECT_EQ(r.midi_notes()[0].velocity, 80);
            EXPECT_EQ(r.midi_notes()[0].length, want[i].first_length);
        }
        // MIDI 1-01: 64 at 0, 240000, 480000; 59 from 960000; 64 again from 1920000.
        const auto& n = p.midi_regions()[0].midi_notes();
        // Notes laid end to end at 240000 each would put this fourth note at 720000. Its position
        // of 960000 shows that the silence before it is kept.
        EXPECT_EQ(n[3].note, 59);
        EXPECT_EQ(n[3].position, 960000);
        EXPECT_EQ(n[8].position, 2400000);
        // MIDI tracks are numbered from 0 on their own, apart from the audio tracks checked above,
        // and their region numbers refer to midi_regions(), not to regions().
        EXPECT_EQ(track_lines(p.midi_tracks()),
                  (std::vector<std::string>{"MIDI 1 0 r0 @0", "MIDI 2 1 r1 @0", "MIDI 3 2 r2 @0"}));
        EXPECT_EQ(p.midi_tracks()[1].region.name, "MIDI 2-01");
    }
    {
        SCOPED_TRACE("goodplaylists2.ptf");
        PTFFormat p;
        ASSERT_EQ(p.load_at_own_rate(corpus_file("goodplaylists2.ptf")), 0);
        // Each trimmed region runs to the end of its 24000-sample file: 1000 + 23000, 8000 + 16000
        // and 2000 + 22000. Swapped offset and length fields would still add up, so both are
        // compared.
        EXPECT_EQ(region_lines(p),
                  (std::vector<std::string>{"0 24000 (0 24000.wav) 0/24000",
                                            "1 24000-01 (0 24000.wav) 1000/23000",
                                            "2 24000.1 (1 24000.1.wav) 0/24000",
                                            "3 24000.1-01 (1 24000.1.wav) 8000/16000",
                                            "4 24000.2 (2 24000.2.wav) 0/24000",
                                            "5 24000.2-01 (2 24000.2.wav) 2000/22000"}));
        // Stored with track indexes 0 (ten times), 3, 4 and 5: renumbered without gaps.
        std::vector<std::string> want;
        // Region 1 is 23000 long, so the ten placements at 0, 23000 and so on up to 207000 follow
        // each other without a gap.
        for (int k = 0; k < 10; ++k) want.push_back("4 0 r1 @" + std::to_string(23000 * k));
        // The stored indexes 3, 4 and 5 become 1, 2 and 3. A track index in the result is
        // therefore a position among the tracks that have placements, not the number in the
        // session.
        want.insert(want.end(), {"1 1 r1 @3000", "2 2 r3 @32000", "3 3 r5 @52000"});
        EXPECT_EQ(track_lines(p.tracks()), want);
    }
    {
        SCOPED_TRACE("Fa_16_48.pts");
        PTFFormat p;
        ASSERT_EQ(p.load_at_own_rate(corpus_file("Fa_16_48.pts")), 0);
        // The region's length is 24000 only when the width nibbles are read in big-endian order.
        EXPECT_EQ(region_lines(p), (std::vector<std::string>{"0 24000 (0 24000.aif) 0/24000"}));
        std::vector<std::string> want;
        // The same region at the same position, eight times over: identical placements are kept
        // one by one and not merged.
        for (int k = 0; k < 8; ++k) want.push_back("24000 0 r0 @0");
        for (int k = 0; k < 3; ++k) want.push_back("Audio 1 1 r0 @0");
        for (int k = 0; k < 2; ++k) want.push_back("Audio 2 2 r0 @0");
        want.push_back("Audio 3 3 r0 @0");
        EXPECT_EQ(track_lines(p.tracks()), want);
    }
    {
        SCOPED_TRACE("TempoTimeKeySig.ptx");
        PTFFormat p;
        ASSERT_EQ(p.load_at_own_rate(corpus_file("TempoTimeKeySig.ptx")), 0);
        EXPECT_EQ(p.regions().size(), 7u);
        // Fatal, since both loops below index up to entry 13.
        ASSERT_EQ(p.tracks().size(), 14u);
        // Exact positions, also above 2^24 where single-precision scaling would round them.
        const int64_t audio1[] = {0, 327278, 507498, 573648, 845598, 225358698, 234572658};
        for (size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(p.tracks()[i].name, "Audio 1");
            EXPECT_EQ(p.tracks()[i].index, 0);
            // Single precision steps by 16 at this size, so 225358698 would come back as
            // 225358704. The exact comparison catches any detour through float.
            EXPECT_EQ(p.tracks()[i].region.start, audio1[i]);
        }
        for (size_t i = 7; i < 14; ++i) {
            EXPECT_EQ(p.tracks()[i].name, "Audio 2");
            EXPECT_EQ(p.tracks()[i].index, 1);
        }
    }
    {
        SCOPED_TRACE("MetadataFields.ptx");
        PTFFormat p;
        ASSERT_EQ(p.load_at_own_rate(corpus_file("MetadataFields.ptx")), 0);
        // A session with nothing in it is a successful load with empty lists, not a failure.
        EXPECT_TRUE(p.regions().empty());
        EXPECT_TRUE(p.tracks().empty());
        EXPECT_TRUE(p.midi_regions().empty());
        EXPECT_TRUE(p.midi_tracks().empty());
    }
}

// Scaling multiplies by the target rate, divides by the session rate and drops the fraction.
// Regions and placements go through it; the entries of audio_files() do not.
TEST(LoaderCorpus, PositionsAreScaledExactlyToTheTargetRate) {
    PTFFormat p;
    ASSERT_EQ(p.load(corpus_file("RegionTest.ptx"), 48000), 0);
    EXPECT_EQ(p.session_rate(), 44100);
    // 5910132 * 48000 / 44100 = 6432796.7..., truncated; the file's own length is not scaled.
    ASSERT_EQ(p.regions().size(), 3u);
    EXPECT_EQ(p.regions()[0].length, 6432796);
    // The file record inside a region is separate from the one in audio_files(): its length is
    // scaled with the region, while the list's own entry, checked next, stays at 5910132.
    EXPECT_EQ(p.regions()[0].file.length, 6432796);
    EXPECT_EQ(p.audio_files()[0].length, 5910132);
    // The exact quotient is 1034013.6, so rounding to nearest would give 1034014 and fail here.
    EXPECT_EQ(p.tracks()[4].region.start, 1034013);  // 950000 * 48000 / 44100
}

// Taking another rate after the load gives the lists a load at that rate gives, without the
// file being read again; a session whose lists came with the load says so and keeps them.
TEST(LoaderCorpus, ARateTakenAfterTheLoadIsALoadAtThatRate) {
    struct Case {
        const char* file;
        // The rate asked for after a first load at 48000.
        int64_t rate;
        // The expected answer of retarget_later_lists: true when the lists were still to be
        // decoded, false when the load had already made them.
        bool retargeted;
    };
    // The rows cover a session taken back to its own rate (44100), one scaled down from 48000, one
    // scaled up to 96000, and a .pts session whose lists are fixed by the load.
    for (const Case& c : std::vector<Case>{{"RegionTest.ptx", 44100, true},
                                           {"TempoTimeKeySig.ptx", 44100, true},
                                           {"TestPTX.ptx", 44100, true},
                                           {"RegionTest.ptx", 96000, true},
                                           {"Fa_16_48.pts", 44100, false}}) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.rate));
        PTFFormat direct;
        ASSERT_EQ(direct.load(corpus_file(c.file), c.rate), 0);
        PTFFormat taken;
        ASSERT_EQ(taken.load(corpus_file(c.file), 48000), 0);
        // This has to come before any list of the loaded object is read. Reading one decodes the
        // lists and fixes their rate, so a check of regions() placed above this line would turn
        // the expected true into false.
        ASSERT_EQ(taken.retarget_later_lists(c.rate), c.retargeted);
        if (!c.retargeted) {
            // The reference is a second object loaded at 48000. Lists moved to 44100 after all
            // would show the region's 24000 samples as 22050.
            PTFFormat at_48000;
            ASSERT_EQ(at_48000.load(corpus_file(c.file), 48000), 0);
            EXPECT_EQ(region_lines(taken), region_lines(at_48000));  // kept as loaded
            continue;
        }
        // The first read of the lists on this object, and so the moment they are decoded at the
        // new rate.
        EXPECT_EQ(region_lines(taken), region_lines(direct));
        EXPECT_EQ(track_lines(taken.tracks()), track_lines(direct.tracks()));
        EXPECT_EQ(track_lines(taken.midi_tracks()), track_lines(direct.midi_tracks()));
        EXPECT_EQ(taken.midi_regions().size(), direct.midi_regions().size());
        // Once decoded, the lists keep their rate.
        EXPECT_FALSE(taken.retarget_later_lists(48000));
        // The refused call must also leave the lists as they were, not only return false.
        EXPECT_EQ(region_lines(taken), region_lines(direct));
    }
}

// ---- Patched copies of RegionTest.ptx ------------------------------------------------------
// Bytes below 4096 of a .ptx are stored in the clear, so the version (0x3A) and the rate block
// (marker at 1160, content type at 1167, rate at 1171) can be patched in the raw file.

struct Patch {
    // Offset into the raw file. It must lie inside the file, because the patch loop writes without
    // a bounds check, and below 4096, because a plain value written further on would be changed by
    // decryption.
    size_t at;
    // These overwrite what is there and insert nothing, so the file keeps its size and later
    // offsets stay valid.
    std::vector<uint8_t> bytes;
};
struct PatchCase {
    const char* what;
    std::vector<Patch> patches;
    // The expected result, as the rows below use it: 0 loaded, -1 not recognised as a session, -2
    // no version found, -3 a version that is not supported, -4 a rate or content that cannot be
    // used.
    int rc;
    int64_t rate;  // -1: not checked
    int version;   // -1: not checked
};

TEST(LoaderFaults, PatchedSessionsGiveTheirResultCodes) {
    // Least significant byte first, as the rate is stored: 32000 is 0x7D00 and becomes 00 7D 00
    // 00.
    auto u32 = [](uint32_t v) {
        return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    };
    // The byte at 0x3A holds the version less two, so 11 stands for 13 and 2 for 4. It counts only
    // as a fallback or together with the other header bytes, as the rows that clear 0x1F show. A
    // refused rate is still reported, as with 32000, while a rate block that is not recognised
    // leaves the rate at 0.
    const std::vector<PatchCase> cases = {
        {"unchanged", {}, 0, 44100, 12},
        {"cipher kind 2", {{0x12, {2}}}, -1, 0, 0},
        {"no header marker", {{0, {0}}, {1, {'X'}}}, -2, 0, -1},
        {"byte 0 cleared, header text intact", {{0, {0}}}, 0, 44100, 12},
        {"no version block: fixed bytes give 12", {{0x1F, {0}}}, 0, 44100, 12},
        {"no version block and no version in the fixed bytes", {{0x1F, {0}}, {0x3A, {0xFE}}}, -2, 0, -1},
        {"version 13", {{0x3A, {11}}}, -3, 0, 13},
        {"version 4", {{0x3A, {2}}}, -3, 0, 4},
        {"rate 32000", {{1171, u32(32000)}}, -4, 32000, 12},
        {"rate 0", {{1171, u32(0)}}, -4, 0, 12},
        {"rate 192001", {{1171, u32(192001)}}, -4, 192001, 12},
        {"rate 96000", {{1171, u32(96000)}}, 0, 96000, 12},
        {"rate block's content type destroyed", {{1167, {0xFF, 0xFF}}}, -4, 0, 12},
    };
    const Bytes original = corpus_bytes("RegionTest.ptx");
    // The patch offsets fit this one file. A sample of another size would have its blocks
    // elsewhere, and the rows would then patch unrelated bytes.
    ASSERT_EQ(original.size(), 40720u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each row, so patches do not add up from one case to the next.
        Bytes raw = original;
        for (const auto& patch : c.patches)
            for (size_t k = 0; k < patch.bytes.size(); ++k) raw[patch.at + k] = patch.bytes[k];
        PTFFormat p;
        EXPECT_EQ(load_bytes(p, raw), c.rc);
        if (c.rate >= 0) {
            EXPECT_EQ(p.session_rate(), c.rate);
        }
        // The rows ending in -2 carry -1 here because no version was found, so there is nothing to
        // compare.
        if (c.version >= 0) {
            EXPECT_EQ(p.version(), c.version);
        }
        if (c.rc != 0) {
            // A failed load keeps no lists.
            EXPECT_TRUE(p.audio_files().empty());
            EXPECT_TRUE(p.regions().empty());
            EXPECT_TRUE(p.tracks().empty());
        }
        // With -1 the object holds no buffer at all, and bytes() is null.
        if (c.rc == -1) {
            EXPECT_EQ(p.bytes(), nullptr);
            EXPECT_EQ(p.length(), 0u);
        }
        // The other failures drop the lists but keep the whole buffer, so length() still reports
        // the full size after them.
        if (c.rc == -2 || c.rc == -3 || c.rc == -4) {
            EXPECT_EQ(p.length(), raw.size());
        }
    }
}

// The same object is used for both loads: a refused load leaves it ready for another, and the flag
// takes effect at the next load without a new object.
TEST(LoaderFaults, UnknownVersionLoadsOnceAllowed) {
    Bytes raw = corpus_bytes("RegionTest.ptx");
    raw[0x3A] = 11;
    PTFFormat p;
    EXPECT_EQ(load_bytes(p, raw), -3);
    p.allow_unknown_version = true;
    EXPECT_EQ(load_bytes(p, raw), 0);
    // The version is reported as found, not lowered to the newest supported one.
    EXPECT_EQ(p.version(), 13);
    EXPECT_EQ(p.regions().size(), 3u);
}

TEST(LoaderFaults, TruncatedSessionStillLoads) {
    Bytes raw = corpus_bytes("RegionTest.ptx");
    // The cut falls far behind the rate block at 1160, so the rate can still be read. What is left
    // of the lists is not checked.
    raw.resize(20000);
    PTFFormat p;
    EXPECT_EQ(load_bytes(p, raw), 0);
    EXPECT_EQ(p.length(), 20000u);
    EXPECT_EQ(p.session_rate(), 44100);
}

TEST(LoaderMemory, ALargeSessionsBytesBeginOnALargePage) {
    // Bytes that begin anywhere else lose up to a large page of their front to small pages.
    // The same session, with 3 MiB of padding after it, reads the same.
    PTFFormat small, large;
    Bytes raw = corpus_bytes("RegionTest.ptx");
    ASSERT_EQ(load_bytes(small, raw), 0);
    // resize fills with zero bytes up to 3145728 bytes in all, which is more than one 2 MiB page.
    raw.resize(size_t{3} << 20);
    ASSERT_EQ(load_bytes(large, raw), 0);
    // The address must be a multiple of 2097152. Only the large buffer is held to this; the small
    // one may begin anywhere.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(large.bytes()) % (uintptr_t{2} << 20), 0u);
    EXPECT_EQ(region_lines(large), region_lines(small));
}

TEST(LoaderFaults, HostileSizeFieldIsNotABlock) {
    // The audio-file list's size at 1464 claims 4 GiB: the list is not a block, so the
    // declared count is never read and the load goes through with no audio files.
    Bytes raw = corpus_bytes("RegionTest.ptx");
    // Turns the four size bytes into 0xFFFFFFFF. They lie below 4096, so the loader sees them just
    // as written here.
    for (int k = 0; k < 4; ++k) raw[1464 + k] = 0xFF;
    PTFFormat p;
    EXPECT_EQ(load_bytes(p, raw), 0);
    EXPECT_TRUE(p.audio_files().empty());
    EXPECT_EQ(p.regions().size(), 3u);
    // The regions survive without their file. Code that uses a region after a successful load must
    // therefore expect an empty file name.
    EXPECT_EQ(p.regions()[0].file.name, "");
}

// ---- Input that is not a session -----------------------------------------------------------

TEST(LoaderBadInput, PathsThatAreNotReadableSessionFiles) {
    testsupport::TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string empty = dir.file("empty.ptx");
    const std::string short19 = dir.file("short.ptx");
    const std::string fifo = dir.file("pipe.ptx");
    ASSERT_TRUE(testsupport::write_file(empty, {}));
    const Bytes session = corpus_bytes("RegionTest.ptx");
    // One byte under the smallest input that gets past the first check; the prefix test below
    // draws the same line at 20.
    ASSERT_TRUE(testsupport::write_file(short19, Bytes(session.begin(), session.begin() + 19)));
    // No process opens the other end of this pipe, so an ordinary blocking open for reading would
    // wait forever and hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    // In order: a missing file, a folder, the pipe, an empty file, one that is too short, and an
    // empty path. All must end in the same state.
    const std::string paths[] = {dir.file("missing.ptx"), dir.path(), fifo, empty, short19, ""};
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        PTFFormat p;
        EXPECT_EQ(p.load(path, 48000), -1);  // a pipe must not block the load
        EXPECT_EQ(p.bytes(), nullptr);
        EXPECT_EQ(p.length(), 0u);
        EXPECT_EQ(p.version(), 0);
        // Decrypting alone refuses the same paths, on an object that has just failed to load, and
        // leaves it just as empty.
        EXPECT_EQ(p.unxor(path), -1);
        EXPECT_EQ(p.length(), 0u);
        EXPECT_EQ(p.version(), 0);
    }
}

TEST(LoaderBadInput, RandomBytesNeverCrash) {
    // The fixed seed gives the same inputs on every run, so a failing round can be repeated. An
    // extra call to the generator anywhere in the loop changes all inputs after it.
    std::mt19937 rng(1234);
    for (int round = 0; round < 200; ++round) {
        // Sizes run from 20 to 6019. The lower bound leaves room for the 20 header bytes copied in
        // below, and the upper one reaches past 4096 into the encrypted part.
        Bytes raw(20 + rng() % 6000);
        for (auto& b : raw) b = static_cast<uint8_t>(rng());
        if (round % 2) {
            // A valid header half of the time, so decryption and the block walk run.
            const Bytes head = corpus_bytes("RegionTest.ptx");
            std::copy(head.begin(), head.begin() + 20, raw.begin());
        }
        PTFFormat p;
        const int rc = load_bytes(p, raw);
        EXPECT_TRUE(rc == 0 || rc == -1 || rc == -2 || rc == -3 || rc == -4) << rc;
    }
    // Plain random bytes with no header are never taken for a session.
    Bytes raw(4096);
    for (auto& b : raw) b = static_cast<uint8_t>(rng());
    // This offset holds the cipher kind, which the patched cases change to get -1. Setting it
    // keeps the outcome from hanging on what the generator happened to put there.
    raw[0x12] = 0x07;
    PTFFormat p;
    EXPECT_EQ(load_bytes(p, raw), -1);
}

TEST(LoaderBadInput, EveryPrefixOfASessionGivesAResultCode) {
    const Bytes full = corpus_bytes("TestPTX.ptx");
    // Tries 171 lengths, from 0 to 56270. With this step the only length under 20 is 0, the empty
    // input.
    for (size_t n = 0; n < full.size(); n += 331) {
        Bytes raw(full.begin(), full.begin() + n);
        PTFFormat p;
        const int rc = load_bytes(p, raw);
        if (n < 20) {
            EXPECT_EQ(rc, -1);
        } else {
            // -1 is not accepted here, because the header is whole from 331 bytes on, and neither
            // is -3: cutting the end off must not turn the version into an unsupported one.
            EXPECT_TRUE(rc == 0 || rc == -2 || rc == -4) << n << " " << rc;
        }
    }
}

// ---- Sessions built by the test support ----------------------------------------------------

TEST(LoaderBuilt, BuiltSessionLoadsWithItsFilesRegionsAndPlacements) {
    testsupport::SessionSpec spec;
    spec.rate = 48000;
    spec.audio_files = {{"Kick.wav", 96000}, {"Snare.wav", 48000}};
    spec.blocks.push_back(testsupport::region_list_block(
        {{"Kick", 0, 0, 96000, 0}, {"Snare-01", 1, 1000, 47000, 1000}}));
    std::vector<testsupport::TrackSpec> tracks;
    std::vector<testsupport::PlaylistSpec> playlists;
    // All ten tracks get a playlist, but only three of those receive placements below. The loaded
    // list then numbers these three 0, 1 and 2 in place of 3, 5 and 9.
    for (uint16_t k = 0; k < 10; ++k) {
        tracks.push_back({"T" + std::to_string(k), {k}});
        playlists.push_back({"T" + std::to_string(k), {}});
    }
    // Placements on tracks 3, 3, 5 and 9 (and a fade group on 5, which is passed over).
    playlists[3].placements = {{0, 0}, {1, 96000}};
    // The third value marks the fade group. Its placement at 500 must be missing from the result,
    // which leaves T5 with the one at 4800.
    playlists[5].placements = {{1, 500, true}, {0, 4800}};
    playlists[9].placements = {{1, 48000}, {0, 200}};  // two alike in the last playlist
    spec.blocks.push_back(testsupport::track_list_block(tracks));
    spec.blocks.push_back(testsupport::playlist_list_block(playlists));

    testsupport::TempDir dir;
    const std::string path = dir.file("Built.ptx");
    ASSERT_TRUE(testsupport::write_session(path, spec));
    struct stat st;
    ASSERT_EQ(stat(dir.file("Audio Files/Kick.wav").c_str(), &st), 0);
    // Writing a session also writes its audio files: 44 header bytes and two bytes for each of the
    // 96000 samples make 192044.
    EXPECT_EQ(st.st_size, 44 + 96000 * 2);

    PTFFormat p;
    ASSERT_EQ(p.load(path, 48000), 0);
    EXPECT_EQ(p.version(), 12);
    EXPECT_EQ(p.session_rate(), 48000);
    EXPECT_EQ(file_lines(p), (std::vector<std::string>{"0 Kick.wav 96000", "1 Snare.wav 48000"}));
    EXPECT_EQ(region_lines(p), (std::vector<std::string>{"0 Kick (0 Kick.wav) 0/96000",
                                                         "1 Snare-01 (1 Snare.wav) 1000/47000"}));
    // Placements keep their stored order within a track and are not sorted by position: T9 has
    // 48000 ahead of 200.
    EXPECT_EQ(track_lines(p.tracks()),
              (std::vector<std::string>{"T3 0 r0 @0", "T3 0 r1 @96000", "T5 1 r0 @4800",
                                        "T9 2 r1 @48000", "T9 2 r0 @200"}));
}

TEST(LoaderBuilt, BuiltSessionAtAnotherRateScalesPlacementsNotFileLengths) {
    testsupport::SessionSpec spec;
    spec.rate = 44100;
    spec.audio_files = {{"Tone.wav", 44100}};
    spec.blocks.push_back(testsupport::region_list_block({{"Tone", 0, 0, 44100, 0}}));
    spec.blocks.push_back(testsupport::track_list_block({{"Tone", {0}}}));
    // 88200 is two seconds at 44100 and so must become 96000 at 48000.
    spec.blocks.push_back(testsupport::playlist_list_block({{"Tone", {{0, 88200}}}}));
    const Bytes raw = testsupport::session_file_bytes(spec);
    PTFFormat p;
    ASSERT_EQ(p.load_bytes(raw.data(), raw.size(), 48000), 0);
    EXPECT_EQ(p.audio_files()[0].length, 44100);
    EXPECT_EQ(p.regions()[0].length, 48000);
    EXPECT_EQ(p.tracks()[0].region.start, 96000);
    // A second load on the same object replaces the lists. Had the old ones been kept, or the new
    // ones added behind them, the first placement would still be at 96000.
    ASSERT_EQ(p.load_bytes(raw.data(), raw.size(), 44100), 0);
    EXPECT_EQ(p.tracks()[0].region.start, 88200);
}

TEST(LoaderBuilt, DeclaredFilesWithNoUsableEntryAreNotParsed) {
    // A list that declares a file whose only entry has an unknown type code.
    testsupport::SessionSpec spec;
    spec.audio_files = {{"Notes.txt", 100}};
    PTFFormat p;
    Bytes raw = testsupport::session_file_bytes(spec);
    // A list that is recognised and declares files but yields none fails the load. A list that is
    // not recognised as a block, as in the hostile size test, lets it succeed with no files.
    EXPECT_EQ(p.load_bytes(raw.data(), raw.size(), 48000), -4);
    // No region list and no playlist at all: not parsed either.
    spec.audio_files.clear();
    spec.add_region_list = false;
    raw = testsupport::session_file_bytes(spec);
    EXPECT_EQ(p.load_bytes(raw.data(), raw.size(), 48000), -4);
    // The rate is read before the load gives up, and it stays available after -4. The spec sets no
    // rate, so this relies on the builder's default.
    EXPECT_EQ(p.session_rate(), 48000);
}

TEST(LoaderBuilt, EncryptionSpansLargeSessions) {
    // A session longer than 4096 bytes: bytes after 4096 are stored encrypted and must come back
    // as they were built.
    testsupport::SessionSpec spec;
    spec.seed = 0xE6;
    std::vector<testsupport::RegionSpec> regions;
    for (int k = 0; k < 200; ++k) regions.push_back({"Region " + std::to_string(k), 0, 0, 10, 0});
    spec.audio_files = {{"A.wav", 10}};
    spec.blocks.push_back(testsupport::region_list_block(regions));
    const Bytes plain = testsupport::session_plain_bytes(spec);
    // Makes sure that at least 4096 bytes lie in the encrypted part; a shorter session would leave
    // little or nothing to check.
    ASSERT_GT(plain.size(), 8192u);
    const Bytes raw = testsupport::encrypt_session(plain);
    // Without this, an encryption step that changed nothing would still pass the round trip below.
    EXPECT_NE(raw, plain);
    PTFFormat p;
    ASSERT_EQ(p.load_bytes(raw.data(), raw.size(), 48000), 0);
    // Compares every byte on both sides of the 4096 boundary, so a key stream that starts at the
    // wrong place shows up.
    EXPECT_EQ(Bytes(p.bytes(), p.bytes() + p.length()), plain);
    ASSERT_EQ(p.regions().size(), 200u);
    EXPECT_EQ(p.regions()[199].name, "Region 199");
}
