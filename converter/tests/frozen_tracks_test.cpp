// Frozen tracks under --keep-frozen: the refusal table, the frozen form of a track block
// (empty chain, FREEZE block, locked render item), the temporary file, and --check.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "model/run.h"
#include "platform/platform.h"
#include "support/project_checker.h"
#include "support/session_builder.h"
#include "support/test_paths.h"
#include "util/ids.h"
#include "writer/frozen_tracks.h"
#include "writer/project_file.h"

namespace {

namespace fs = std::filesystem;
using testsupport::read_text;

// Directory iteration has no defined order, so the names are sorted to let two listings be
// compared with ==.
std::vector<std::string> folder_listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A run whose audio folder is "Audio Files" in `dir`, holding a one-second render, a second
// render and an empty WAVE file; the project is dir/out.rpp.
class FrozenTracks : public ::testing::Test {
protected:
    ::Run run;
    FreezeRenders renders;  // what the tracks phase hands the writer
    // Every file a test may name is made up front, so a refusal can be traced to the one thing its
    // case changes. The second number is the sample rate and the third the frame count: 48000 at
    // 48000 makes a render of exactly 1.0 second.
    void SetUp() override {
        run = ::Run{};
        run.media.audio_dir = dir.path() + "/Audio Files";
        run.media.media_root = dir.path();
        run.stats.output_path_in_use = dir.file("out.rpp");
        run.settings.keep_frozen = true;
        fs::create_directories(run.media.audio_dir);
        ASSERT_TRUE(testsupport::write_silent_wav(run.media.audio_dir + "/Vox-FZ_01.wav", 48000, 48000));
        ASSERT_TRUE(testsupport::write_silent_wav(run.media.audio_dir + "/Vox-FZ_02.wav", 48000, 48000));
        // Zero frames: the file exists, so the check for a missing render passes and the refusal
        // must come from reading its length.
        ASSERT_TRUE(testsupport::write_silent_wav(run.media.audio_dir + "/Empty-FZ_01.wav", 48000, 0));
        // An ordinary recording without -FZ in its name. It is on disk, so its refusal can only
        // come from the name.
        ASSERT_TRUE(testsupport::write_silent_wav(run.media.audio_dir + "/Vox_01.wav", 48000, 48000));
    }
    // Usable in SetUp although declared last, because GoogleTest calls SetUp after the whole
    // fixture is constructed.
    testsupport::TempDir dir;
};

FreezeRender render(const std::string& name, double position = 0) {
    FreezeRender r;
    r.file_name = name;
    r.position = position;
    return r;
}

// Two renders give two different refusals: different files are taken as the two sides of a stereo
// track, the same file twice as a render placed more than once. An empty list shares the second
// reason. The "lanes" case also sets the panner flag and expects the lanes reason, which fixes the
// order of those two checks.
TEST_F(FrozenTracks, RefusalsInTheirOrderWithTheirReasons) {
    struct Case {
        const char* what;
        std::vector<FreezeRender> renders;
        bool lanes;
        bool panner;
        const char* output;  // the project path; the temporary file goes beside it
        std::string reason;
    };
    const std::string out = dir.file("out.rpp");
    // The folder is never created, so a file beside this project path cannot be opened even though
    // the render itself is good.
    const std::string nowhere = dir.file("no such folder/out.rpp");
    const std::vector<Case> cases = {
        {"two mono sides", {render("Vox-FZ_01.wav"), render("Vox-FZ_02.wav")}, false, false, out.c_str(),
         "its render is two mono files, one per side (not supported yet)"},
        {"one render placed twice", {render("Vox-FZ_01.wav"), render("Vox-FZ_01.wav", 4)}, false, false,
         out.c_str(), "its freeze record places more than one render (not measured yet)"},
        {"no render", {}, false, false, out.c_str(),
         "its freeze record places more than one render (not measured yet)"},
        {"a name without -FZ", {render("Vox_01.wav")}, false, false, out.c_str(),
         "its render could not be identified in the session"},
        {"render missing", {render("Gone-FZ_01.wav")}, false, false, out.c_str(),
         "its render \"Gone-FZ_01.wav\" is not on disk"},
        {"lanes", {render("Vox-FZ_01.wav")}, true, true, out.c_str(), "it has alternate playlist lanes"},
        {"surround panner", {render("Vox-FZ_01.wav")}, false, true, out.c_str(),
         "it feeds a surround panner"},
        {"empty render", {render("Empty-FZ_01.wav")}, false, false, out.c_str(),
         "its render could not be read"},
        {"no temporary file", {render("Vox-FZ_01.wav")}, false, false, nowhere.c_str(),
         "no temporary file could be made beside the project"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, since a reason left by the case before would satisfy the count
        // below.
        run.stats.frozen_unfrozen.clear();
        renders["Vox"] = c.renders;
        run.stats.output_path_in_use = c.output;
        FrozenTrack frozen;
        std::FILE* project = std::tmpfile();
        EXPECT_FALSE(begin_frozen_track(run, &renders, frozen, project, "Vox", c.lanes, c.panner)) << c.what;
        std::fclose(project);
        EXPECT_FALSE(frozen.active) << c.what;
        ASSERT_EQ(run.stats.frozen_unfrozen.count("Vox"), 1u) << c.what;
        EXPECT_EQ(run.stats.frozen_unfrozen.at("Vox"), c.reason) << c.what;
    }
    // Checked once after the whole table: no refusal may leave a .freeze.tmp behind or create the
    // missing folder.
    EXPECT_EQ(folder_listing(dir.path()), std::vector<std::string>{"Audio Files"});

    // A file that already has the temporary name is left as it was, and the track unfrozen.
    run.stats.output_path_in_use = out;
    renders["Vox"] = {render("Vox-FZ_01.wav")};
    ASSERT_TRUE(testsupport::write_file(out + ".freeze.tmp", testsupport::Bytes{'k', 'e', 'e', 'p'}));
    FrozenTrack taken;
    EXPECT_FALSE(begin_frozen_track(run, &renders, taken, stdout, "Vox", false, false));
    EXPECT_EQ(run.stats.frozen_unfrozen.at("Vox"), "no temporary file could be made beside the project");
    EXPECT_EQ(read_text(out + ".freeze.tmp"), "keep");

    // A track without freeze renders is simply not frozen, and nothing is recorded.
    run.stats.frozen_unfrozen.clear();
    FrozenTrack frozen;
    // "Bass" has no entry in the map at all, unlike the "no render" case above, where "Vox" has an
    // entry with an empty list and gets a reason.
    EXPECT_FALSE(begin_frozen_track(run, &renders, frozen, stdout, "Bass", false, false));
    EXPECT_TRUE(run.stats.frozen_unfrozen.empty());
}

// Walks through the calls in the order a track needs: begin opens the temporary file, the empty
// chain goes to the project, the real chain and items go to frozen.temp, and finish copies that
// text into the FREEZE block and adds the render's item.
TEST_F(FrozenTracks, FrozenBlockHidesChainAndItemsAndPlaysTheRender) {
    renders["Vox"] = {render("Vox-FZ_01.wav", 2.5)};
    const std::string project_path = dir.file("out.rpp");
    std::FILE* project = std::fopen(project_path.c_str(), "w+b");
    ASSERT_NE(project, nullptr);
    std::fprintf(project, "<REAPER_PROJECT 0.1 \"7.0\" 0\n  <TRACK %s\n    NAME Vox\n",
                 guid_from_seed(1).c_str());

    FrozenTrack frozen;
    ASSERT_TRUE(begin_frozen_track(run, &renders, frozen, project, "Vox", false, false));
    EXPECT_TRUE(run.stats.frozen_unfrozen.empty());
    EXPECT_TRUE(fs::exists(project_path + ".freeze.tmp"));
    write_frozen_fx_chain(project);
    std::fprintf(frozen.temp, "    <FXCHAIN\n      SHOW 0\n      LASTSEL 0\n      DOCKED 0\n"
                              "      <JS utility/volume \"\"\n      >\n    >\n");
    // Written to the project between two writes to the temporary file. The expected text has it
    // ahead of the FREEZE block, which shows that the hidden text is held back until finish.
    std::fprintf(project, "    MUTESOLO 1 0 0\n");
    std::fprintf(frozen.temp, "    <ITEM\n      POSITION 2.5000000000\n      NAME Take\n    >\n");
    finish_frozen_track(run, frozen, 3);
    std::fprintf(project, "  >\n>\n");
    // Must come before read_text, or text still in the stream's buffer would be missing from the
    // comparison.
    std::fclose(project);

    EXPECT_FALSE(fs::exists(project_path + ".freeze.tmp"));
    EXPECT_EQ(run.stats.frozen_kept, 1);
    const std::string text = read_text(project_path);
    // The 3 given to finish_frozen_track decides the ids: 16 * 3 is 0x30, so the item's seed is
    // 0x465A0030 and the take's, 0x10000 higher, is 0x465B0030.
    const uint32_t seed = 16 * 3 + 0x465A0000u;
    // LENGTH 1 comes from the render's 48000 frames at 48000 Hz, and POSITION 2.5 from its freeze
    // record. Both are repeated in the item's own FREEZE line. The content of the FREEZE block
    // keeps its four spaces, as if it stood directly in the track.
    const std::string want =
        "    <FXCHAIN\n      SHOW 0\n      LASTSEL 0\n      DOCKED 0\n    >\n"
        "    MUTESOLO 1 0 0\n"
        "    <FREEZE 0\n"
        "    <FXCHAIN\n      SHOW 0\n      LASTSEL 0\n      DOCKED 0\n"
        "      <JS utility/volume \"\"\n      >\n    >\n"
        "    <ITEM\n      POSITION 2.5000000000\n      NAME Take\n    >\n"
        "    >\n"
        "    <ITEM\n      POSITION 2.5000000000\n      SNAPOFFS 0\n      LENGTH 1.0000000000\n"
        "      LOOP 0\n      ALLTAKES 0\n      FADEIN 1 0 0 1 0 0 0\n      FADEOUT 1 0 0 1 0 0 0\n"
        "      MUTE 0 0\n      FREEZE 2.5000000000 1.0000000000 0\n      LOCK 1\n      SEL 0\n"
        "      IGUID " + guid_from_seed(seed) + "\n      NAME \"Freeze 1\"\n      VOLPAN 1 0 1 -1\n"
        "      SOFFS 0.0000000000\n      PLAYRATE 1 1 0 -1 0 0.0025\n      CHANMODE 0\n"
        "      GUID " + guid_from_seed(seed + 0x10000) + "\n"
        "      <SOURCE WAVE\n        FILE \"" + run.media.audio_dir + "/Vox-FZ_01.wav\"\n      >\n    >\n"
        "  >\n>\n";
    ASSERT_NE(text.find(want), std::string::npos) << text;
    const auto problems = testsupport::check_project(text);
    EXPECT_TRUE(problems.empty()) << testsupport::join_problems(problems);
}

TEST_F(FrozenTracks, UnderCheckTheFreezeIsEmptyAndNothingIsCreatedOrRemoved) {
    run.settings.dry_run = true;
    // In a dry run the output is the null device, so a temporary file named after it would land
    // among the system's devices.
    run.stats.output_path_in_use = null_device_path();
    renders["Vox"] = {render("Vox-FZ_01.wav")};
    const std::vector<std::string> before = folder_listing(dir.path());

    std::FILE* project = std::tmpfile();
    FrozenTrack frozen;
    ASSERT_TRUE(begin_frozen_track(run, &renders, frozen, project, "Vox", false, false));
    EXPECT_TRUE(frozen.temp_path.empty());
    // The stream must accept text even without a file of its own, because the callers write to it
    // in the same way in both modes.
    std::fprintf(frozen.temp, "    <ITEM\n    >\n");
    finish_frozen_track(run, frozen, 0);
    const std::string text = testsupport::file_text(project);  // closes it

    // The ITEM written above is gone: the block closes right after it opens, and the next item is
    // the render's.
    EXPECT_NE(text.find("    <FREEZE 0\n    >\n    <ITEM\n"), std::string::npos) << text;
    EXPECT_EQ(folder_listing(dir.path()), before);
    struct stat device;
    // Had finish removed or replaced the output path as it does a temporary file, the device would
    // be missing or no longer a character device.
    EXPECT_EQ(stat(null_device_path(), &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));
    EXPECT_EQ(run.stats.frozen_kept, 1);
}

// A freeze block whose temporary file fills up (here /dev/full) would drop the track's chain
// and items from the project: the project then counts as not written and is removed.
TEST_F(FrozenTracks, AFailedFreezeTemporaryFileFailsTheProject) {
    std::FILE* full = std::fopen("/dev/full", "w+b");
    ASSERT_NE(full, nullptr) << "no /dev/full here";
    ProjectFile project;
    ASSERT_TRUE(open_project_file(dir.file("out.rpp"), dir.file("s.ptx"), false, false, project));

    FrozenTrack frozen;
    // Filled in by hand, because begin_frozen_track would open an ordinary temporary file that
    // does not run full.
    frozen.active = true;
    frozen.project = project.stream;
    frozen.temp = full;
    frozen.renders = {render("Vox-FZ_01.wav")};
    frozen.render_path = run.media.audio_dir + "/Vox-FZ_01.wav";
    frozen.render_seconds = 1.0;
    // Text this short normally stays in the stream's buffer, so the write seems to succeed and the
    // error shows only when the buffer is flushed.
    std::fprintf(frozen.temp, "    <ITEM\n      NAME Take\n    >\n");
    finish_frozen_track(run, frozen, 0);  // must not copy /dev/full's endless zeros either
    // This flag carries the failure from the track to close_project_file, which then returns false
    // and leaves neither the project nor its temporary file.
    EXPECT_TRUE(run.stats.project_text_lost);

    EXPECT_FALSE(close_project_file(run.stats, project));
    EXPECT_FALSE(fs::exists(dir.file("out.rpp")));
    EXPECT_FALSE(fs::exists(project.temp_path));
}

TEST(FrozenTracksChecker, FreezeContentSitsAtTheTrackLevel) {
    const std::string ok =
        "<REAPER_PROJECT 0.1 \"7.0\" 0\n  <TRACK\n    <FREEZE 0\n    <ITEM\n      LOCK 1\n    >\n"
        "    >\n  >\n>\n";
    EXPECT_TRUE(testsupport::check_project(ok).empty()) << testsupport::join_problems(testsupport::check_project(ok));
    // The same project with the item two spaces deeper, the way ordinary nesting would have it.
    // The checker must object to that alone.
    const std::string indented =
        "<REAPER_PROJECT 0.1 \"7.0\" 0\n  <TRACK\n    <FREEZE 0\n      <ITEM\n        LOCK 1\n      >\n"
        "    >\n  >\n>\n";
    EXPECT_FALSE(testsupport::check_project(indented).empty());
}

}  // namespace
