// Video tracks: frame rates, item placement in frames, the move of the video tracks to the
// top with the receives renumbered, and a built session with a video file, a frozen track and
// a Melodyne document converted end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "model/api_result.h"
#include "model/options.h"
#include "cli/convert_session.h"
#include "model/run.h"
#include "model/session_model.h"
#include "platform/platform.h"
#include "support/console_capture.h"
#include "support/melodyne_archive_builder.h"
#include "support/mixer_blocks.h"
#include "support/project_checker.h"
#include "support/session_builder.h"
#include "support/test_paths.h"
#include "util/ids.h"
#include "writer/video_track_pass.h"
#include "writer/video_tracks.h"

namespace {

namespace fs = std::filesystem;
using testsupport::block;
using testsupport::BlockNode;
using testsupport::Bytes;
using testsupport::read_text;

// The default stored value of 0xFFFF lies far beyond the short entry lists used here, so such a
// placement names no clip entry.
VideoPlacement placement(double frames, uint32_t stored_value = 0xFFFF) {
    VideoPlacement p;
    p.position = frames;
    p.stored_value = stored_value;
    return p;
}

// Offset and length are in frames, like the placement position: at 24 fps an offset of 48 becomes
// 2 s.
ClipEntry entry(const std::string& name, double offset, double length) {
    ClipEntry e;
    e.name = name;
    e.offset = offset;
    e.length = length;
    return e;
}

TEST(VideoTracks, FrameRateByRateCodeOrStoredRate) {
    struct Case {
        int32_t code;
        double stored;
        double fps;
    };
    // A stored rate above zero wins over the code, as the last row shows: code 2 alone means 25,
    // but 29.97002997 is returned unchanged. Codes 3, 5, 7 and 8 give 30, and the other codes
    // tried, including 0 and -1, give 24.
    const Case cases[] = {{2, 0, 25},  {3, 0, 30}, {5, 0, 30},   {7, 0, 30},
                          {8, 0, 30},  {4, 0, 24}, {-1, 0, 24},  {0, 0, 24},
                          {2, 29.97002997, 29.97002997}};
    for (const Case& c : cases)
        EXPECT_EQ(video_frames_per_second(c.code, c.stored), c.fps) << "code " << c.code;
}

TEST(VideoTracks, PlacementAtFrame250At25FpsLandsAtTenSeconds) {
    // 250 frames / 25 fps = 10 s. Without clip entries the item starts at the beginning of the
    // file and takes the file's name.
    const auto items = place_video_items({placement(250)}, {}, video_frames_per_second(2, 0),
                                         "Picture.mov", 0);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].position, 10.0);
    EXPECT_EQ(items[0].offset, 0.0);
    EXPECT_EQ(items[0].name, "Picture.mov");
}

TEST(VideoTracks, SinglePlacementRunsAtLeastAMinuteAndToTheLastClipEnd) {
    struct Case {
        double latest_end;
        double length;
    };
    // The placement starts at 10 s (240 frames at 24 fps).
    const Case cases[] = {{0, 60}, {50, 60}, {100, 90}};
    for (const Case& c : cases) {
        const auto items = place_video_items({placement(240)}, {}, 24, "Picture.mov", c.latest_end);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].length, c.length) << "latest end " << c.latest_end;
    }
}

TEST(VideoTracks, LengthsFromEntriesNextPlacementsAndTheFirstEntry) {
    // Given out of order: they are placed by position.
    const std::vector<VideoPlacement> placements = {placement(480), placement(0), placement(240, 1)};
    // In seconds at 24 fps, the first entry is 30 long, and "Cut 2" has offset 2 and length 4. The
    // stored value 1 of the middle placement is an index counted from zero, so it picks "Cut 2".
    const std::vector<ClipEntry> entries = {entry("Picture", 0, 720), entry("Cut 2", 48, 96)};
    const auto items = place_video_items(placements, entries, 24, "Picture.mov", 500);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].position, 0.0);
    // This placement names no entry, so it runs from 0 s to the next start at 10 s.
    EXPECT_EQ(items[0].length, 10.0);  // up to the next placement
    EXPECT_EQ(items[0].name, "Picture.mov");
    EXPECT_EQ(items[1].position, 10.0);  // its stored value names the second entry
    // The length comes from the entry, not from the next placement, so a gap from 14 s to 20 s
    // stays empty.
    EXPECT_EQ(items[1].length, 4.0);
    EXPECT_EQ(items[1].offset, 2.0);
    EXPECT_EQ(items[1].name, "Cut 2");
    EXPECT_EQ(items[2].position, 20.0);  // the last one runs to the end of the first entry
    // The first entry ends at 720 / 24 = 30 s and this item starts at 20 s, which leaves 10 s. The
    // offset of 20 s equals its position, so the picture keeps its place on the timeline. The
    // latest clip end of 500 s has no effect here.
    EXPECT_EQ(items[2].length, 10.0);
    EXPECT_EQ(items[2].offset, 20.0);
}

// A project of tracks with the given names and receive lines, one "AUXRECV <source>" per entry
// of `receives`. "Video N" is a video track with the identifier the writer gives video track
// N - 1.
std::string project_of(const std::vector<std::string>& names,
                       const std::vector<std::vector<int>>& receives) {
    std::string text = "<REAPER_PROJECT 0.1 \"7.0\" 0\n  TEMPO 120 4 4\n";
    for (size_t i = 0; i < names.size(); ++i) {
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix.
        const bool is_video = names[i].rfind("Video ", 0) == 0;
        // "Video 1" gets seed 70000 and "Video 2" gets 70001. Only the last character is read, so
        // the numbers must stay between 1 and 9. Other tracks are seeded from their name, which
        // gives a track the same identifier before and after a move and lets whole project texts
        // be compared.
        const uint32_t seed = is_video ? 70000 + static_cast<uint32_t>(names[i].back() - '1')
                                       : static_cast<uint32_t>(std::hash<std::string>{}(names[i]));
        text += "  <TRACK " + guid_from_seed(seed) + "\n    NAME \"" + names[i] + "\"\n";
        // `receives` may be shorter than `names`; tracks beyond its end get no receive lines.
        if (i < receives.size())
            for (int source : receives[i])
                text += "    AUXRECV " + std::to_string(source) + " 0 1.0000000000 0 0 0 0 0 0 -1:U 4177951 -1 ''\n";
        text += "  >\n";
    }
    return text + ">\n";
}

// Receive sources are track indexes counted from zero. "Video 1" moves from 4 to 0 and pushes the
// four others down by one, so the sources 2 and 0 on "Drums" become 3 and 1.
TEST(VideoTrackPass, VideoFirstAmongFourTracksRenumbersReceives) {
    const std::string before =
        project_of({"Vox", "Bass", "Aux", "Drums", "Video 1"}, {{}, {}, {}, {2, 0}, {}});
    std::string after;
    ASSERT_TRUE(move_video_tracks_to_top(before, 1, after));
    EXPECT_EQ(after, project_of({"Video 1", "Vox", "Bass", "Aux", "Drums"}, {{}, {}, {}, {}, {3, 1}}));
    // The size stays equal because blocks only change places and the new source numbers have as
    // many digits as the old ones.
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(testsupport::check_project(after).empty());

    // Two video tracks in one run move together; sources at or past the group stay.
    const std::string two = project_of({"Vox", "Video 1", "Video 2", "Aux"}, {{3}, {}, {}, {0}});
    // The group at 1 and 2 moves above "Vox", which goes from 0 to 2, so the source 0 on "Aux"
    // becomes 2. "Aux" itself stays at 3, so the source 3 on "Vox" is unchanged.
    ASSERT_TRUE(move_video_tracks_to_top(two, 2, after));
    EXPECT_EQ(after, project_of({"Video 1", "Video 2", "Vox", "Aux"}, {{}, {}, {3}, {2}}));
}

TEST(VideoTrackPass, ProjectsThatCannotBeMovedStayAsTheyAre) {
    // With a count of 2 the pass needs two different video identifiers, but both blocks carry the
    // one of "Video 1".
    const std::string twice =
        project_of({"Vox", "Video 1", "Video 1"}, {});  // one identifier on two blocks
    const std::string apart = project_of({"Vox", "Video 1", "Bass", "Video 2"}, {});
    std::string long_source = project_of({"Vox", "Video 1"}, {{1234567}});
    struct Case {
        const char* what;
        std::string text;
        int count;
    };
    const Case cases[] = {
        {"already on top", project_of({"Video 1", "Vox"}, {{}, {0}}), 1},
        {"an identifier on two blocks", twice, 2},
        {"a second video track missing", project_of({"Vox", "Video 1"}, {}), 2},
        {"video tracks apart", apart, 2},
        {"a receive source of seven digits", long_source, 1},
        {"no tracks", "<REAPER_PROJECT 0.1 \"7.0\" 0\n>\n", 1},
        {"a count of 0", project_of({"Vox", "Video 1"}, {}), 0},
    };
    for (const Case& c : cases) {
        // The old content shows that a refused move empties the output, so a caller can't mistake
        // leftover text for a result.
        std::string out = "stale";
        EXPECT_FALSE(move_video_tracks_to_top(c.text, c.count, out)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

TEST(VideoTrackPass, RewritesTheFileAndLeavesNoTemporaryFiles) {
    testsupport::TempDir dir;
    const std::string path = dir.file("out.rpp");
    const std::string before = project_of({"Vox", "Video 1"}, {{}, {}});
    ASSERT_TRUE(testsupport::write_file(path, Bytes(before.begin(), before.end())));
    // The pass returns 1 when it has rewritten the file and 0 when it has left things alone. What
    // it does here is move the video track to the top.
    EXPECT_EQ(add_receives_pass(path, 1), 1);
    EXPECT_EQ(read_text(path), project_of({"Video 1", "Vox"}, {}));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    // The folder must hold the project alone: a temporary or backup file left by the rewrite would
    // appear as a second name.
    EXPECT_EQ(names, std::vector<std::string>{"out.rpp"});

    // Already on top, or no project at all: nothing changes.
    EXPECT_EQ(add_receives_pass(path, 1), 0);
    // A missing project gives 0 as well, and the pass must not create the file.
    EXPECT_EQ(add_receives_pass(dir.file("missing.rpp"), 1), 0);
    EXPECT_FALSE(fs::exists(dir.file("missing.rpp")));
}


Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes text_of(const std::string& s) {
    Bytes b;
    testsupport::put_text(b, s);
    return b;
}

// The bytes rise in steps of 3, so seed 0x10 gives 0x10, 0x13 and so on up to 0x3D. The same seed
// always gives the same identifier, which is how the blocks below refer to each other.
Bytes id16(uint8_t seed) {
    Bytes b;
    for (uint8_t k = 0; k < 16; ++k) b.push_back(static_cast<uint8_t>(seed + 3 * k));
    return b;
}

// One placement record (0x1051 holding a 0x104f): the frame, a stored value that names no clip
// entry, the colour index (-2 none) and the lock flag.
BlockNode placement_record(uint64_t frame, int16_t colour = -2, bool locked = false) {
    Bytes record(32, 0);
    // Bytes 2 to 5 hold the stored value in little-endian order: FF FF 00 00.
    for (int k = 0; k < 4; ++k) record[2 + k] = static_cast<uint8_t>(0xFFFF >> (8 * k));
    // The frame takes five bytes from byte 7, lowest first, so frame 250 is FA 00 00 00 00. The
    // 64-bit type is needed because the last step shifts by 32.
    for (int k = 0; k < 5; ++k) record[7 + k] = static_cast<uint8_t>(frame >> (8 * k));
    // The signed colour index is split over bytes 16 and 17; the default -2 becomes FE FF.
    record[16] = static_cast<uint8_t>(colour);
    record[17] = static_cast<uint8_t>(static_cast<uint16_t>(colour) >> 8);
    if (locked) record[30] = 1;
    return block(0x1051, Bytes(4, 0), {block(0x104f, record)}, Bytes(4, 0));
}

// The video file's name list (0x103a) and its placement records (0x1053): one placement at
// `frame`.
std::vector<BlockNode> video_blocks(const std::string& file, uint64_t frame) {
    Bytes names = text_of(file);
    testsupport::put_zeros(names, 8);
    // Both blocks carry the same file name, and in the second one the placement records follow it.
    return {block(0x103a, names), block(0x1053, text_of(file), {placement_record(frame)}, Bytes(4, 0))};
}

// A folder entry list (0x103a) that records where a video file lived: the root, one folder and
// the file, each as kind byte, u32 id, u32 length and text.
BlockNode recorded_video_path(const std::string& root, const std::string& folder,
                              const std::string& file) {
    Bytes p;
    // The helper appends to `p` by reference, so the calls below fix the order of the list: root,
    // folder, file.
    auto entry = [&p](uint8_t kind, uint32_t id, const std::string& text) {
        testsupport::put_u8(p, kind);
        testsupport::put_u32(p, id);
        testsupport::put_text(p, text);
    };
    entry(0, 0xFFFFFFFFu, root);
    entry(1, 1, folder);
    entry(2, 0, file);
    testsupport::put_zeros(p, 8);
    return block(0x103a, p);
}

// The timecode block (0x204d) with rate code 2 (25 fps).
BlockNode timecode_25() {
    Bytes p(24, 0);
    // The rate code is the first byte. At 25 fps frame 250 falls at exactly 10 s, while at 24 fps
    // it would fall at about 10.42 s, so a rate that was read wrongly shows up in the session
    // test.
    p[0] = 2;
    return block(0x204d, p);
}

// A Melodyne edit set in slot "Melodyne" (0x480c) and the clip entry that uses it.
std::vector<BlockNode> melodyne_blocks(const std::string& clip_name) {
    BlockNode slot = block(0x4807, cat({Bytes(12, 0), text_of("Melodyne")}));
    // This identifier appears again in the clip entry below and ties the clip to its edit. The
    // surrounding chain has a different one, 0x40. The file names here must match those that
    // `write_melodyne_files` creates.
    BlockNode effect = block(0x480A, cat({id16(0x10), text_of("edit.meff")}));
    BlockNode chain = block(0x480B, cat({id16(0x40), text_of("group.mgrp")}), {effect});
    BlockNode container = block(0x480C, text_of("com.celemony.ara.chunk.13"), {slot, chain},
                                text_of("ds_document.mdd"));
    // The clip name sits in a nested block, and the edit's identifier follows after four zero
    // bytes.
    BlockNode clip_entry = block(0x2629, {}, {block(0x2628, text_of(clip_name))},
                                 cat({Bytes(4, 0), id16(0x10), Bytes(8, 0)}));
    return {container, clip_entry};
}

bool write_melodyne_files(const std::string& folder) {
    fs::create_directories(folder);
    const std::pair<std::string, std::string> files[] = {
        {"ds_document.mdd", testsupport::melodyne_document().container()},
        {"group.mgrp", testsupport::melodyne_source("source-pid").container()},
        {"edit.meff", testsupport::melodyne_modification("mod-pid", 0, 0).container()},
    };
    // Stops at the first file that can't be written and reports false, so the test ends in setup
    // and not in a puzzling conversion result.
    for (const auto& [name, bytes] : files)
        if (!testsupport::write_file(folder + "/" + name, Bytes(bytes.begin(), bytes.end()))) return false;
    return true;
}

// The video track writer on built session bytes, its run's folders in a temporary folder.
class VideoTrackWriter : public ::testing::Test {
protected:
    ::Run run;
    // Both media folders point into the temporary folder, so a lookup starts from there. The
    // single name makes the writer produce one video track.
    void SetUp() override {
        run = ::Run{};
        run.media.audio_dir = dir.file("Audio Files");
        run.media.media_root = dir.path();
        run.stats.video_track_names = {"Video 1"};
    }
    // Writes the track for the given blocks and returns its text. Counts collect in `run`, so a
    // test that calls this twice must reset `run` in between if it checks counts again.
    std::string written(std::vector<BlockNode> blocks) {
        testsupport::SessionSpec spec;
        spec.blocks = std::move(blocks);
        const Bytes bytes = testsupport::session_plain_bytes(spec);
        SessionModel model;
        // The temporary file has no name to clean up and vanishes once it is closed.
        std::FILE* f = std::tmpfile();
        ViewStatesDone showinmix_done;
        int envelope_active = 1;
        write_video_tracks(run, f, bytes.data(), bytes.size(), nullptr, model, showinmix_done,
                           envelope_active);
        return testsupport::file_text(f);  // closes it
    }
    testsupport::TempDir dir;
};

TEST_F(VideoTrackWriter, FileFoundThroughTheRecordedPathWithLockAndColour) {
    // The file lies in a subfolder away from the media root, and the recorded root and folder
    // names lead to it.
    fs::create_directories(dir.file("elsewhere/Film"));
    ASSERT_TRUE(testsupport::write_file(dir.file("elsewhere/Film/Outside.mov"), Bytes(16, 1)));
    const std::string text =
        written({recorded_video_path(dir.file("elsewhere"), "Film", "Outside.mov"),
                 block(0x1053, text_of("Outside.mov"),
                       {placement_record(48, 5, true), placement_record(0)}, Bytes(4, 0))});
    const RunStats& stats = run.stats;
    EXPECT_EQ(stats.video_found_outside, 1);  // once for the track, not per item
    EXPECT_EQ(stats.video_missing, 0);
    EXPECT_EQ(stats.video_items, 2);
    EXPECT_EQ(stats.clips_locked, 1);
    EXPECT_EQ(stats.video_clips_colored, 1);
    const std::string first = "    <ITEM\n      POSITION 0.0000000000\n      SNAPOFFS 0\n      LENGTH 2.0000000000\n";
    // The session has no timecode block, so 24 fps applies and frame 48 is 2 s. The records are
    // given later one first, yet the item at 0 s is written first and lasts until this one starts.
    const size_t second = text.find("      POSITION 2.0000000000\n");
    ASSERT_NE(text.find(first), std::string::npos) << text;
    // The position is used as a search start below, so the test must stop here if it wasn't found.
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_NE(text.find("      LOCK 1\n", second), std::string::npos);
    // The first lock line in the whole text is also the first one after the second item, so the
    // item at 0 s has none.
    EXPECT_EQ(text.find("      LOCK 1\n"), text.find("      LOCK 1\n", second));
    EXPECT_NE(text.find("      COLOR ", second), std::string::npos);
    EXPECT_NE(text.find("        FILE \"" + dir.file("elsewhere/Film/Outside.mov") + "\"\n"),
              std::string::npos);
    // The writer gives only a track block, so it is wrapped in a project header and closing line
    // before the checker reads it.
    const std::string project = "<REAPER_PROJECT 0.1 \"7.0\" 0\n" + text + ">\n";
    EXPECT_TRUE(testsupport::check_project(project).empty())
        << testsupport::join_problems(testsupport::check_project(project));
}

TEST_F(VideoTrackWriter, MissingFileIsNamedBareAndUnrecognisedVideoLeavesTheTrackEmpty) {
    const std::string missing = written(video_blocks("Gone.mov", 24));
    // The item is still written when the file can't be found; its source is then the plain file
    // name without a folder.
    EXPECT_NE(missing.find("        FILE \"Gone.mov\"\n"), std::string::npos) << missing;
    EXPECT_EQ(run.stats.video_missing, 1);

    // A new `run` clears the counts, but also what `SetUp` put in, so the track name has to be
    // given again.
    run = ::Run{};
    run.stats.video_track_names = {"Video 1"};
    Bytes names = text_of("Gone.txt");
    testsupport::put_zeros(names, 8);
    // The name ends in .txt, which isn't taken for a video. No item is written, but the named
    // track still is.
    const std::string empty = written({block(0x103a, names),
                                       block(0x1053, text_of("Gone.txt"), {placement_record(0)}, Bytes(4, 0))});
    EXPECT_EQ(empty.find("<ITEM"), std::string::npos) << empty;
    EXPECT_NE(empty.find("    NAME \"Video 1\"\n"), std::string::npos);
    EXPECT_EQ(run.stats.video_unrecognized, 1);
}

std::string session_with_video_freeze_and_melodyne(const testsupport::TempDir& dir,
                                                   bool video_first = true) {
    testsupport::SessionSpec spec;
    // Each file has 96000 samples, which is 2 s at 48 kHz. The second one is the render of the
    // frozen track.
    spec.audio_files = {{"Vox.wav", 96000}, {"Vox-FZ_01.wav", 96000}};
    const std::vector<testsupport::RegionSpec> regions = {{"Vox", 0, 0, 96000, 0},
                                                          {"Vox-FZ_01", 1, 0, 96000, 0}};
    spec.blocks.push_back(testsupport::region_list_block(regions));
    // The region name list (0x2632) names each region's audio file, the render's included.
    BlockNode names = testsupport::region_list_block(regions);
    // The same regions are sent once more under another block type, so both lists agree in order
    // and names.
    names.content_type = 0x2632;
    spec.blocks.push_back(names);
    // "Vox" holds region 0, and the track named "?" holds region 1, the render.
    spec.blocks.push_back(testsupport::track_list_block({{"Vox", {0}}, {"?", {1}}}));
    // The order of the strip rows gives the track order in the session, so `video_first` decides
    // whether the video track stands above or below "Vox".
    if (video_first) spec.blocks.push_back(testsupport::strip_row_node("Video 1", 0x2623));
    spec.blocks.push_back(testsupport::strip_row_node("Vox"));
    if (!video_first) spec.blocks.push_back(testsupport::strip_row_node("Video 1", 0x2623));
    // Both regions start at sample 48000, which is 1 s, so the render covers the same span as the
    // clip.
    spec.blocks.push_back(
        testsupport::playlist_list_block({{"Vox", {{0, 48000}}}, {"?", {{1, 48000}}}}));
    spec.blocks.push_back(timecode_25());
    for (BlockNode& b : video_blocks("Picture.mov", 250)) spec.blocks.push_back(std::move(b));
    for (BlockNode& b : melodyne_blocks("Vox")) spec.blocks.push_back(std::move(b));
    const std::string session = dir.file("Song.ptx");
    // Any file that can't be written gives an empty path, which the callers check before they
    // convert.
    if (!testsupport::write_session(session, spec)) return {};
    fs::create_directories(dir.file("Video Files"));
    if (!testsupport::write_file(dir.file("Video Files/Picture.mov"), Bytes(64, 1))) return {};
    if (!write_melodyne_files(dir.file("ARA Data/Melodyne"))) return {};
    return session;
}

// The text of the block that opens with `head` up to its closing line at the same indent.
std::string block_text(const std::string& text, const std::string& head) {
    const size_t at = text.find(head);
    if (at == std::string::npos) return {};
    const size_t indent = head.find_first_not_of(' ');
    // The search takes the first closing line with exactly the indent of `head`. Nested blocks
    // that are indented further close with more spaces and don't match.
    const size_t end = text.find("\n" + std::string(indent, ' ') + ">\n", at);
    // The closing line with the newline before it has indent + 3 characters: for an indent of 2
    // that is newline, two spaces, ">" and newline, 5 in all. The result therefore includes the
    // closing line. A block that is never closed gives an empty text.
    return end == std::string::npos ? std::string() : text.substr(at, end + indent + 3 - at);
}

TEST(VideoTracksSession, VideoFrozenTrackAndMelodyneConvertEndToEnd) {
    ::Run run;
    testsupport::TempDir dir;
    const std::string session = session_with_video_freeze_and_melodyne(dir);
    ASSERT_FALSE(session.empty());

    ConvertOptions o;
    o.session_path = session;
    o.output_path = dir.file("out.rpp");
    o.keep_frozen = true;
    ApiResult result;
    {
        // The capture lasts only to the end of these braces, so failures reported by the later
        // checks aren't swallowed. The failure message of the conversion itself takes its text
        // from `result`.
        testsupport::ConsoleCapture quiet;
        ASSERT_EQ(convert_session(o, &result, nullptr, &run), 0) << result.console_text;
    }
    const std::string project = read_text(o.output_path);
    const auto problems = testsupport::check_project(project);
    EXPECT_TRUE(problems.empty()) << testsupport::join_problems(problems) << project;
    const RunStats& stats = run.stats;

    // The video track was first in Pro Tools: it is first here too, its item at 10 s.
    const testsupport::ProjectView view = testsupport::parse_project(project);
    ASSERT_GE(view.tracks.size(), 2u) << project;
    EXPECT_EQ(view.tracks[0].name, "Video 1");
    ASSERT_EQ(view.tracks[0].items.size(), 1u);
    EXPECT_EQ(view.tracks[0].items[0].position, 10.0);
    // The audio ends at 3 s, before the video even starts, so the minimum of one minute applies.
    EXPECT_EQ(view.tracks[0].items[0].length, 60.0);
    EXPECT_EQ(view.tracks[0].items[0].file, dir.file("Video Files/Picture.mov"));
    EXPECT_NE(project.find("      <SOURCE VIDEO\n"), std::string::npos);
    EXPECT_EQ(stats.video_items, 1);
    EXPECT_EQ(stats.video_missing, 0);
    // Neither side file of the move to the top may remain beside the project.
    EXPECT_FALSE(fs::exists(o.output_path + ".vtmp"));
    EXPECT_FALSE(fs::exists(o.output_path + ".vold"));

    // The frozen track: an empty chain outside, its items inside the freeze, the render after.
    EXPECT_EQ(view.tracks[1].name, "Vox");
    const std::string vox = block_text(project, "  <TRACK " + guid_from_seed(1) + "\n");
    ASSERT_FALSE(vox.empty()) << project;
    EXPECT_EQ(stats.frozen_kept, 1);
    EXPECT_TRUE(stats.frozen_unfrozen.empty());
    // The freeze's content keeps the track's own indentation: it runs up to the render item.
    const size_t freeze_at = vox.find("    <FREEZE 0\n");
    const size_t render = vox.find("      NAME \"Freeze 1\"\n");
    ASSERT_NE(freeze_at, std::string::npos) << vox;
    ASSERT_NE(render, std::string::npos) << vox;
    // The order must hold before the subtraction below, since the positions are unsigned and would
    // wrap around.
    ASSERT_LT(freeze_at, render);
    const std::string freeze = vox.substr(freeze_at, render - freeze_at);
    EXPECT_NE(freeze.find("      NAME \"Vox\"\n"), std::string::npos) << freeze;
    const std::string empty_chain = "    <FXCHAIN\n      SHOW 0\n      LASTSEL 0\n      DOCKED 0\n    >\n";
    // If the empty chain weren't there, `find` would return the largest possible value and this
    // comparison would fail, so it checks presence as well as order.
    EXPECT_LT(vox.find(empty_chain), freeze_at) << vox;
    // The values match the render: it starts at 48000 / 48000 = 1 s and is 96000 / 48000 = 2 s
    // long.
    EXPECT_NE(vox.find("      FREEZE 1.0000000000 2.0000000000 0\n"), std::string::npos) << vox;
    EXPECT_FALSE(fs::exists(o.output_path + ".freeze.tmp"));

    // The Melodyne clip (inside the freeze) and the pooled document after the tracks.
    EXPECT_NE(freeze.find("      ARAMOD {00000000-0000-0000-0000-000000000002}\n"), std::string::npos);
    EXPECT_NE(freeze.find("<VST \"VST3: Melodyne (Celemony)\""), std::string::npos);
    ASSERT_EQ(stats.melodyne_clips.size(), 1u);
    EXPECT_TRUE(stats.melodyne_error.empty()) << stats.melodyne_error;
    const std::string pooled = "  >\n  ARA_POOLED_EDITS\n>\n";
    // Guards the subtraction in the next check, which would wrap around for a project shorter than
    // the expected ending.
    ASSERT_GE(project.size(), pooled.size());
    // Comparing the tail proves that the pooled document comes last, directly before the end of
    // the project.
    EXPECT_EQ(project.substr(project.size() - pooled.size()), pooled);
    EXPECT_NE(project.find("  <ARASRC com.celemony.ara.chunk.13 4\n    " + stats.melodyne_clips[0].guid +
                           " \"Vox.wav\"\n"),
              std::string::npos);
}

TEST(VideoTracksSession, VideoBelowATrackStaysLastAndNoFreezeWithoutKeepFrozen) {
    ::Run run;
    testsupport::TempDir dir;
    const std::string session = session_with_video_freeze_and_melodyne(dir, false);
    ASSERT_FALSE(session.empty());
    // `keep_frozen` keeps its default here, so the same frozen session must come out without a
    // freeze block and with both freeze records empty.
    ConvertOptions o;
    o.session_path = session;
    o.output_path = dir.file("out.rpp");
    ApiResult result;
    {
        testsupport::ConsoleCapture quiet;
        ASSERT_EQ(convert_session(o, &result, nullptr, &run), 0) << result.console_text;
    }
    const std::string project = read_text(o.output_path);
    const auto problems = testsupport::check_project(project);
    EXPECT_TRUE(problems.empty()) << testsupport::join_problems(problems);
    const testsupport::ProjectView view = testsupport::parse_project(project);
    std::vector<std::string> names;
    for (const auto& t : view.tracks) names.push_back(t.name);
    // The comparison covers the whole list, so it also shows that the "?" track with the render
    // doesn't become a track of its own.
    EXPECT_EQ(names, (std::vector<std::string>{"Vox", "Video 1"}));
    EXPECT_EQ(project.find("<FREEZE"), std::string::npos);
    EXPECT_TRUE(run.stats.frozen_unfrozen.empty());
    EXPECT_EQ(run.stats.frozen_kept, 0);
}

TEST(VideoTracksSession, UnderCheckNothingIsWrittenBesideTheSession) {
    ::Run run;
    testsupport::TempDir dir;
    const std::string session = session_with_video_freeze_and_melodyne(dir);
    ASSERT_FALSE(session.empty());
    std::vector<std::string> before;
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) before.push_back(e.path().string());
    // Directory iteration has no fixed order, so both listings are sorted before they are
    // compared.
    std::sort(before.begin(), before.end());

    ConvertOptions o;
    o.session_path = session;
    o.keep_frozen = true;
    o.check_only = true;
    ApiResult result;
    {
        testsupport::ConsoleCapture quiet;
        ASSERT_EQ(convert_session(o, &result, nullptr, &run), 0) << result.console_text;
    }
    std::vector<std::string> after;
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) after.push_back(e.path().string());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    // The check run still goes through the freeze and counts it, although no file is written.
    EXPECT_EQ(run.stats.frozen_kept, 1);
    // The listings cover only the temporary folder, so the null device is checked separately.
    EXPECT_TRUE(fs::exists(null_device_path()));
}

}  // namespace
