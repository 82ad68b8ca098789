/*
 * Builds small session buffers, folders and WAVE files, runs the media readers over them and
 * compares what comes back. Buffers are put together from typed blocks and handed over as a
 * pointer and a size; the readers fill maps and vectors the caller owns, so a test can start these
 * with content and see what is kept. The lookup of audio files works instead on the media part of
 * a Run, which gathers answers and counts from call to call. The last test feeds cut and
 * bit-flipped sample sessions to the buffer readers and expects no values, just that they return.
 */
#include "readers/media_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "model/run.h"
#include "support/corpus_sessions.h"
#include "support/session_builder.h"
#include "support/test_paths.h"

using namespace testsupport;

namespace {

// A 0x103a name list: entries of a name, a four-byte tag and five further bytes.
struct Entry {
    std::string name;
    std::string tag;  // four bytes; empty for a folder (four zero bytes)
};
// A flat list: a folder's entry comes first and the files under it follow, so the order of
// `entries` is what ties a file to its folder.
BlockNode name_list(const std::vector<Entry>& entries) {
    Bytes p(9, 0);  // entries start at P+18
    for (const Entry& e : entries) {
        put_text(p, e.name);
        if (e.tag.empty())
            put_zeros(p, 4);
        else
            put_raw(p, e.tag);
        put_zeros(p, 5);
    }
    return block(0x103a, p);
}

// mkdir makes just the last part of the path, so parents must be made first. Its result is not
// looked at; a folder that could not be made shows up in a later expectation.
void make_dir(const std::string& path) { ::mkdir(path.c_str(), 0755); }
void touch(const std::string& path, const Bytes& content = {1, 2, 3}) {
    // A fatal assertion here leaves this helper, not the test that called it, so the test goes on
    // after a failed write.
    ASSERT_TRUE(write_file(path, content)) << path;
}

// A WAVE file: header, then the given chunks.
Bytes wave(std::initializer_list<std::pair<std::string, Bytes>> chunks, bool riff = true) {
    Bytes out;
    put_raw(out, riff ? "RIFF" : "RIFX");
    // The RIFF size stays 0, so the lengths the tests expect have to come from the chunks and not
    // from this field.
    put_u32(out, 0);
    put_raw(out, "WAVE");
    for (const auto& c : chunks) {
        put_raw(out, c.first);
        put_u32(out, static_cast<uint32_t>(c.second.size()));
        out.insert(out.end(), c.second.begin(), c.second.end());
        // RIFF chunks start on even offsets, while the size field keeps the length without the
        // pad: a LIST chunk of 3 bytes states 3 and takes up 4.
        if (c.second.size() & 1) out.push_back(0);
    }
    return out;
}
// Fills in a PCM format chunk of 16 bytes plus `extra` zeros. The bytes per second follow from the
// arguments: 48000 Hz, 2 channels and 24 bits give 48000 * 2 * 3 = 288000, with 6 bytes to a
// frame.
Bytes fmt(uint16_t channels, uint32_t rate, uint16_t bits, size_t extra = 0) {
    Bytes f;
    put_u16(f, 1);
    put_u16(f, channels);
    put_u32(f, rate);
    put_u32(f, rate * channels * (bits / 8));
    put_u16(f, static_cast<uint16_t>(channels * (bits / 8)));
    put_u16(f, bits);
    put_zeros(f, extra);
    return f;
}

}  // namespace

TEST(MediaFiles, AudioFileFoldersFromTheSessionList) {
    std::map<std::string, std::string> folders;
    const Bytes b = buffer_of({name_list({{"Audio Files (2)", ""},
                                          {"kick.wav", "EVAW"},
                                          {"snare.aif", "FFIA"},
                                          {"junk", "ABCD"},
                                          {"late.wav", "EVAW"}})});
    // The tags spell WAVE and AIFF backwards. The entry tagged "ABCD" ends the reading: late.wav
    // after it has a known tag and still gets no folder. The folder entry itself is no key in the
    // map either.
    read_audio_file_list(b.data(), b.size(), nullptr, folders);
    EXPECT_EQ(folders, (std::map<std::string, std::string>{{"kick.wav", "Audio Files (2)"},
                                                           {"snare.aif", "Audio Files (2)"}}));

    // The sample session lists one file under its desktop and three under the audio folder.
    std::map<std::string, std::string> corpus;
    const Bytes t = expect_decrypted_corpus("TestPTX.ptx");
    read_audio_file_list(t.data(), t.size(), nullptr, corpus);
    // operator[] adds an empty text for a name that was not read, so a lost entry shows as a
    // mismatch with "" and not as a crash.
    EXPECT_EQ(corpus["monoTone.wav"], "Desktop");
    EXPECT_EQ(corpus["stereoTone.R.aif"], "Audio Files");
}

TEST(MediaFiles, FindMediaFileInTheAudioFolderItsListedFolderOrOffline) {
    TempDir dir;
    const std::string root = dir.path() + "/Song";
    make_dir(root);
    make_dir(root + "/Audio Files");
    make_dir(root + "/Audio Files (2)");
    make_dir(root + "/Bounced Files");
    make_dir(root + "/Audio Files/Folder.wav");  // a folder is not a file
    touch(root + "/Audio Files/Kick.wav");
    touch(root + "/Audio Files (2)/kick2.wav");
    touch(root + "/Bounced Files/Mix.wav");
    touch(root + "/Audio Files/MiXeD.WAV");

    ::Run run;
    ::Run& rs = run;
    rs.media.audio_dir = root + "/Audio Files";
    rs.media.media_root = root;
    // Of the files on disk, just kick2.wav has a listed folder. Mix.wav has none, so it has to be
    // found by looking through the folders beside the audio folder.
    rs.media.listed_folders["kick2.wav"] = "Audio Files (2)";

    EXPECT_EQ(find_media_file(run.media, "Kick.wav"), root + "/Audio Files/Kick.wav");
    EXPECT_EQ(find_media_file(run.media, "kick2.wav"), root + "/Audio Files (2)/kick2.wav");
    EXPECT_EQ(find_media_file(run.media, "Mix.wav"), root + "/Bounced Files/Mix.wav");
    // Found as the Windows file system would find it, whatever the case.
    EXPECT_EQ(find_media_file(run.media, "mixed.wav"), root + "/Audio Files/MiXeD.WAV");
    // The folder of that name does not count as a find. The answer is the same path all the same,
    // because a file found nowhere is given its place in the audio folder.
    EXPECT_EQ(find_media_file(run.media, "Folder.wav"), root + "/Audio Files/Folder.wav");  // offline
    EXPECT_EQ(find_media_file(run.media, "Gone.wav"), root + "/Audio Files/Gone.wav");
    // kick2.wav and Mix.wav make the two. Files found in the audio folder, and names found
    // nowhere, are not counted.
    EXPECT_EQ(rs.media.sibling_folder_files, 2);
    EXPECT_EQ(rs.media.sibling_folder_counts,
              (std::map<std::string, int>{{"Audio Files (2)", 1}, {"Bounced Files", 1}}));

    // Answers are kept for the run, even when the file shows up later.
    touch(root + "/Audio Files/Gone.wav");
    std::remove((root + "/Audio Files/Kick.wav").c_str());
    EXPECT_EQ(find_media_file(run.media, "Kick.wav"), root + "/Audio Files/Kick.wav");
    // Six different names were asked for, two of them found nowhere, and these are kept as well.
    // Asking for Kick.wav a second time adds no entry and, below, no count.
    EXPECT_EQ(rs.media.found.size(), 6u);
    EXPECT_EQ(rs.media.sibling_folder_files, 2);

    EXPECT_TRUE(file_exists(root + "/Audio Files/Gone.wav"));
    EXPECT_TRUE(file_exists(root + "\\Audio Files\\gone.WAV"));  // both separators
    EXPECT_FALSE(file_exists(root + "/Audio Files/Kick.wav"));
    EXPECT_FALSE(file_exists(root + "/Audio Files/Folder.wav"));
    EXPECT_FALSE(file_exists(""));
    run = ::Run{};
}

TEST(MediaFiles, AudioFolderWithoutSeparatorUsesTheCurrentFolder) {
    TempDir dir;
    make_dir(dir.file("Bounced Files"));
    touch(dir.file("Bounced Files/x.wav"));
    char here[4096];
    // The current folder belongs to the whole process, so it is noted before the change and set
    // back at the end. The lookups in between use EXPECT, which lets a failing one still reach the
    // chdir back.
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    ::Run run;
    ::Run& rs = run;
    // No folder called "Audio" exists here. A file found beside it gets a path starting at
    // `media_root`, "./", while one found nowhere is simply joined to the audio folder's name.
    rs.media.audio_dir = "Audio";
    rs.media.media_root = ".";
    EXPECT_EQ(find_media_file(run.media, "x.wav"), "./Bounced Files/x.wav");
    EXPECT_EQ(find_media_file(run.media, "none.wav"), "Audio/none.wav");
    EXPECT_EQ(::chdir(here), 0);
    run = ::Run{};
}

TEST(MediaFiles, VideoNamesPathsAndPlacements) {
    // Two name lists naming the same video: listed once.
    Bytes entries;
    // Three zero bytes go before the entry here against nine in `name_list`, so the video reader
    // starts earlier in the block than the audio list reader does.
    put_zeros(entries, 3);
    put_text(entries, "Picture.MOV");
    put_zeros(entries, 4);
    const Bytes b = buffer_of({block(0x103a, entries), block(0x103a, entries)});
    std::vector<std::string> names;
    is_video_file(b.data(), b.size(), names);
    EXPECT_EQ(names, (std::vector<std::string>{"Picture.MOV"}));

    // Entries of a kind byte and an id, then the text: the root, two folders, the video.
    auto entry = [](uint8_t kind, uint32_t id, const std::string& text) {
        Bytes e;
        put_u8(e, kind);
        put_u32(e, id);
        put_text(e, text);
        return e;
    };
    Bytes list(3, 0);
    // The inner folder, with id 2, stands before the outer one, with id 1, yet the path has to
    // come out with the outer folder first. The root's backslash turns into a slash on the way.
    for (const Bytes& e : {entry(0, 0xFFFFFFFF, "C:\\Sessions"), entry(1, 2, "Video Files"),
                           entry(1, 1, "Song"), entry(2, 3, "clip.mp4")})
        list.insert(list.end(), e.begin(), e.end());
    const Bytes v = buffer_of({block(0x103a, list)});
    std::map<std::string, std::string> paths;
    collect_video_files(v.data(), v.size(), paths);
    EXPECT_EQ(paths["clip.mp4"], "C:/Sessions/Song/Video Files/clip.mp4");

    // A video file record (0x1053) with two clips.
    auto clip = [](uint32_t stored, uint64_t position, int16_t colour, uint8_t lock) {
        Bytes c;
        put_u8(c, 0);      // R+9
        put_u8(c, lock);   // R+10
        // The offsets in these comments count on from R+9: this value takes R+11 to R+14 and one
        // byte fills R+15, which puts the position at R+16. Its five bytes and four zeros lead to
        // the colour at R+25. A field added or widened here moves all that follow.
        put_u32(c, stored);
        put_u8(c, 0);
        put_n5(c, position);  // R+16
        put_zeros(c, 4);
        // The signed index is stored as its 16-bit pattern, -2 as 0xFFFE, and must be read back as
        // signed or it would come out as 65534.
        put_u16(c, static_cast<uint16_t>(colour));  // R+25
        put_zeros(c, 19);
        return block(0x1051, Bytes(2, 0), {block(0x104f, c)}, Bytes(2, 0));
    };
    Bytes head;
    put_text(head, "clip.mp4");
    put_zeros(head, 2);
    const Bytes w = buffer_of({block(0x1053, head, {clip(7, 48000, -2, 0), clip(8, 96000, 3, 1)},
                                     Bytes(4, 0))});
    std::vector<VideoPlacement> placements;
    // The list already holds a name, which shows that the reader appends and that `file_index`
    // counts in the whole list: clip.mp4 gets 1, not 0.
    std::vector<std::string> files = {"earlier.mov"};
    read_writing_records(w.data(), w.size(), placements, files);
    EXPECT_EQ(files, (std::vector<std::string>{"earlier.mov", "clip.mp4"}));
    ASSERT_EQ(placements.size(), 2u);
    EXPECT_EQ(placements[0].file_index, 1u);
    EXPECT_EQ(placements[0].stored_value, 7u);
    EXPECT_EQ(placements[0].position, 48000.0);
    EXPECT_EQ(placements[0].colour_index, -2);
    EXPECT_EQ(placements[0].lock_flag, 0);
    EXPECT_EQ(placements[1].colour_index, 3);
    EXPECT_EQ(placements[1].lock_flag, 1);
}

TEST(MediaFiles, WaveLengths) {
    TempDir dir;
    Bytes truncated = wave({{"fmt ", fmt(2, 48000, 24)}, {"data", Bytes(144000, 0)}});
    // The size field is the four bytes right before the data, hence the 4 taken off. The 144000
    // bytes that are there last 144000 / 288000 = 0.5 seconds; trusting the field would give 1.0.
    set_u32(truncated, truncated.size() - 144000 - 4, 288000);  // states twice what is there
    struct Case {
        const char* what;
        Bytes file;
        double seconds;
    };
    // The length is the data bytes over the bytes per second: 288000 / 288000 = 1.0, and for
    // 16-bit mono at 44100 Hz 44100 / 88200 = 0.5. A file that cannot be measured gives 0.0 rather
    // than an error, and that includes one whose format chunk comes after its data.
    const Case cases[] = {
        {"48 kHz 24-bit stereo, 288000 bytes", wave({{"fmt ", fmt(2, 48000, 24)}, {"data", Bytes(288000, 0)}}), 1.0},
        {"odd chunk and a longer fmt chunk", wave({{"LIST", Bytes(3, 1)}, {"fmt ", fmt(1, 44100, 16, 2)}, {"data", Bytes(44100, 0)}}), 0.5},
        {"data before fmt", wave({{"data", Bytes(6000, 0)}, {"fmt ", fmt(2, 48000, 24)}}), 0.0},
        {"fmt chunk below 16 bytes", wave({{"fmt ", Bytes(14, 1)}, {"data", Bytes(600, 0)}}), 0.0},
        {"not RIFF", wave({{"fmt ", fmt(2, 48000, 24)}, {"data", Bytes(288000, 0)}}, false), 0.0},
        {"no data chunk", wave({{"fmt ", fmt(2, 48000, 24)}}), 0.0},
        {"interrupted recording: only the bytes there count", truncated, 0.5},
        {"cut inside the header", Bytes{'R', 'I', 'F', 'F', 0, 0}, 0.0},
    };
    int k = 0;
    for (const Case& c : cases) {
        const std::string path = dir.file("t" + std::to_string(k++) + ".wav");
        write_file(path, c.file);
        EXPECT_DOUBLE_EQ(wav_seconds(path), c.seconds) << c.what;
    }
    EXPECT_EQ(wav_seconds(dir.file("missing.wav")), 0.0);
    EXPECT_EQ(wav_seconds(dir.path()), 0.0);
}

TEST(MediaFiles, PathAndFileLikeTexts) {
    struct Case {
        const char* text;
        bool looks;
    };
    // The very short texts here ("", "x", "C:") count as paths. A dot alone does not make a file
    // name: "Mix v1.2" and "Lead." stay names. Extensions match in capitals too, but folder names
    // just as written, so "audio files" is a name.
    const Case cases[] = {{"Vocals", false},      {"Take.WAV", true},  {"x", true},
                          {"", true},             {"C:", true},        {"a/b", true},
                          {"a\\b", true},         {"Audio Files", true}, {"Pro Tools", true},
                          {"Song.ptx", true},     {"Gtr.aiff", true},  {"Mix v1.2", false},
                          {"Lead.", false},       {"audio files", false}};
    for (const Case& c : cases) EXPECT_EQ(looks_like_path_or_file(c.text), c.looks) << c.text;
}

TEST(MediaFiles, TrackNameTableInEditWindowOrder) {
    // Each pair is a number of zero bytes and the text after them, so the first number sets the
    // gap to the text before.
    auto table = [](std::initializer_list<std::pair<size_t, std::string>> texts) {
        Bytes b(8, 0);
        for (const auto& t : texts) {
            put_zeros(b, t.first);
            put_text(b, t.second);
        }
        put_zeros(b, 8);
        return b;
    };
    std::vector<std::string> out = {"untouched"};
    const Bytes none = table({{0, "Drums"}, {0, "Bass"}});
    // Without a known name in the buffer there is no start for a table, and `out` keeps what it
    // held.
    choose_names(none.data(), none.size(), {"Piano"}, out);
    EXPECT_EQ(out, (std::vector<std::string>{"untouched"}));

    // Paths and repeated names are passed over; a gap of 41 bytes ends the table.
    const Bytes b = table({{0, "Intro"}, {0, "Drums"}, {0, "Bass"}, {2, "C:\\Audio"},
                           {0, "Drums"}, {40, "Keys"}, {41, "Late"}});
    // "Intro" comes before the first known name and is dropped. The order of the known names does
    // not matter; the buffer's does. The second "Drums" adds nothing but still carries the table
    // on, since "Keys" is 40 bytes from it and further from "Bass".
    choose_names(b.data(), b.size(), {"Bass", "Drums"}, out);
    EXPECT_EQ(out, (std::vector<std::string>{"Drums", "Bass", "Keys"}));
}

// Texts the table passes over count for nothing: a known name that looks like a path does not
// start the table, and a path or an unprintable text after a name does not carry the table on
// to a name more than 40 bytes past the name before.
TEST(MediaFiles, TrackNameTablePassesOverWhatIsNoName) {
    struct Case {
        std::vector<std::pair<size_t, std::string>> texts;  // zeros before, text
        std::vector<std::string_view> known;
        std::vector<std::string> expected;
    };
    const std::string unprintable = std::string("Gt") + '\x01' + "r";
    // In the first case "Take.wav" is known but looks like a file, so the table starts at "Bass"
    // and "Drums" before it is lost. With "a/b" in between, 30 + 30 zeros exceed the 40 bytes
    // allowed, while 30 + 0 leave room for the text. A repeated "Drums" does carry on, as the last
    // case shows.
    const std::vector<Case> cases = {
        {{{0, "Take.wav"}, {0, "Drums"}, {0, "Bass"}}, {"Take.wav", "Bass"}, {"Bass"}},
        {{{0, "Drums"}, {30, "a/b"}, {30, "Keys"}}, {"Drums"}, {"Drums"}},
        {{{0, "Drums"}, {30, unprintable}, {30, "Keys"}}, {"Drums"}, {"Drums"}},
        {{{0, "Drums"}, {30, "a/b"}, {0, "Keys"}}, {"Drums"}, {"Drums", "Keys"}},
        {{{0, "Audio Files"}, {0, "Drums"}, {0, "Drums"}, {40, "Bass"}}, {"Drums"}, {"Drums", "Bass"}},
    };
    for (const Case& c : cases) {
        Bytes b(8, 0);
        for (const auto& [zeros, text] : c.texts) {
            put_zeros(b, zeros);
            put_text(b, text);
        }
        put_zeros(b, 8);
        std::vector<std::string> out;
        choose_names(b.data(), b.size(), c.known, out);
        EXPECT_EQ(out, c.expected) << c.texts.front().second << " ... " << c.texts.back().second;
    }
}

TEST(MediaFiles, LongTrackNameTableKeepsEachNameOnceInOrder) {
    // Hundreds of names alike but for their numbers, each stored twice in a row after the
    // first pass, with one of the known names far down the table: the table starts at the
    // first known name and keeps every other name once, in its first place.
    Bytes b(8, 0);
    std::vector<std::string> expected;
    for (int i = 1; i <= 400; ++i) {
        const std::string name = "Trk " + std::to_string(i);
        put_text(b, name);
        // Every third name is followed by an earlier one: after "Trk 3" comes "Trk 1", after "Trk
        // 399" comes "Trk 133". None of these repeats may show up in the result.
        if (i % 3 == 0) put_text(b, "Trk " + std::to_string(i / 3));
        expected.push_back(name);
    }
    put_zeros(b, 8);
    std::vector<std::string> out;
    choose_names(b.data(), b.size(), {"Nobody", "Trk 1", "Trk 399"}, out);
    EXPECT_EQ(out, expected);
}

TEST(MediaFiles, DamagedCorpusSessionsRunThroughEveryReader) {
    // A fixed seed makes the same bits flip in each run, so a failure can be repeated.
    std::mt19937 rng(7);
    auto run_all = [](const Bytes& b) {
        std::map<std::string, std::string> folders;
        read_audio_file_list(b.data(), b.size(), nullptr, folders);
        std::vector<std::string> names;
        is_video_file(b.data(), b.size(), names);
        std::map<std::string, std::string> paths;
        collect_video_files(b.data(), b.size(), paths);
        std::vector<VideoPlacement> placements;
        read_writing_records(b.data(), b.size(), placements, names);
        std::vector<std::string> table;
        choose_names(b.data(), b.size(), {"Audio 1", "MIDI 1", "monoTone"}, table);
    };
    for (const char* name : {"RegionTest.ptx", "TestPTX.ptx", "TempoTimeKeySig.ptx", "MetadataFields.ptx"}) {
        const Bytes full = expect_decrypted_corpus(name);
        // The first cut is 0, so the readers also meet an empty buffer, whose data pointer may be
        // null.
        for (size_t cut = 0; cut < full.size(); cut += 1013) run_all(Bytes(full.begin(), full.begin() + static_cast<long>(cut)));
        for (int round = 0; round < 20; ++round) {
            Bytes flipped = full;
            for (int k = 0; k < 16; ++k) flipped[rng() % flipped.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
            run_all(flipped);
        }
    }
}
