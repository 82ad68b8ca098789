// Media placement: copy groups of the queue, the media folder's name,
// planning against what the folder holds, settling conflicts, and placing a
// plan with its space check, progress and rollback, on a fake file layer and
// once on a real folder tree.
#include "media_place.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vadodo;

namespace {

// The long long type carries products such as 3 * 1024 * MiB, which is 3221225472 and too large
// for a 32-bit int.
constexpr long long MiB = 1048576;

// In-memory files and folders. A copy needs its source and the target's
// folder; failures can be injected by call number or by source.
class FakeFiles : public FileOps, public DirLister {
public:
    // Keys are compared exactly, so "M/KICK.wav" and "M/kick.wav" are two files here, although the
    // planner treats such names as the same.
    std::map<std::string, std::string> files;  // path -> content
    std::set<std::string> folders;
    // An entry here wins over default_free for exactly that path. -1 stands for unknown, so
    // without any setup the space check does not refuse.
    std::map<std::string, long long> free_by_path;
    long long default_free = -1;
    int fail_copy_call = 0;         // 1-based copy call that fails; 0 none
    std::string fail_copy_source;   // a copy of this source fails
    bool fail_mkdir = false;
    // Counts attempts, failed ones included.
    int copy_calls = 0;
    // mkdir, copy and remove are logged before their outcome is known, a move only when it goes
    // through. An empty log therefore means that no folder, copy or removal was even tried.
    std::vector<std::string> log;   // every operation that changes something

    // Sets up a file without touching the log or the copy counter, and makes its parent folders
    // known so that later copies and listings find them.
    void put(const std::string& path, const std::string& content) {
        files[path] = content;
        add_folder(path_dir(path));
    }

    bool mkdir_p(const std::string& path) override {
        log.push_back("mkdir " + path);
        if (fail_mkdir || path.empty()) return false;
        add_folder(path);
        return true;
    }
    bool copy_file(const std::string& source, const std::string& target) override {
        // Counting comes before the failure check, so the first call is number 1 and a
        // fail_copy_call of 0 never matches.
        ++copy_calls;
        log.push_back("copy " + source + " -> " + target);
        if (copy_calls == fail_copy_call || source == fail_copy_source) return false;
        const auto it = files.find(source);
        // A copy into an unknown folder fails, so the media folder has to be made first. An
        // existing target is overwritten without complaint, unlike in move_file.
        if (it == files.end() || folders.count(path_dir(target)) == 0) return false;
        files[target] = it->second;
        return true;
    }
    bool move_file(const std::string& source, const std::string& target) override {
        const auto it = files.find(source);
        // A move never replaces a file. Code that moves an old file back to its name has to clear
        // that name first.
        if (it == files.end() || files.count(target) != 0) return false;
        log.push_back("move " + source + " -> " + target);
        // Inserting into a std::map leaves iterators valid, so the entry can still be read here.
        // The source is erased only after its content has been stored under the new name.
        files[target] = it->second;
        files.erase(source);
        return true;
    }
    bool remove_file(const std::string& path) override {
        log.push_back("remove " + path);
        return files.erase(path) != 0;
    }
    long long free_space(const std::string& path) override {
        // There is no search up the tree here: for a folder without its own entry the caller gets
        // default_free and has to ask for the parent itself.
        const auto it = free_by_path.find(path);
        return it != free_by_path.end() ? it->second : default_free;
    }
    bool list_files(const std::string& folder, std::vector<std::string>& out) override {
        // An unknown folder is a failure and leaves out untouched, while a known but empty folder
        // succeeds with no entries.
        if (folders.count(folder) == 0) return false;
        for (const auto& kv : files) {
            // Only direct children are listed, as full paths, and they are appended to what out
            // already holds.
            if (path_dir(kv.first) == folder) out.push_back(kv.first);
        }
        return true;
    }

private:
    // Takes its own copy because the loop shortens it. "D/Song/Song-Media" adds itself, "D/Song"
    // and "D", and the loop ends once path_dir returns an empty text.
    void add_folder(std::string path) {
        while (!path.empty()) {
            folders.insert(path);
            path = path_dir(path);
        }
    }
};

// Keeps the pairs in call order, so tests can check both how often progress is reported and the
// running totals.
struct RecordingSink : CopySink {
    std::vector<std::pair<long long, long long>> calls;
    void copied(long long done, long long total) override { calls.emplace_back(done, total); }
};

// What the application does for one group: list the source folder and the
// media folder, then plan a copy.
MediaPlan plan_from_listing(DirLister& lister, const std::map<std::string, std::string>& sizes_of,
                            const std::string& source_dir, const std::string& media_dir) {
    std::vector<std::string> sources;
    // The result is ignored: with the fake layer an unknown folder simply yields no items.
    lister.list_files(source_dir, sources);
    std::vector<MediaItem> items;
    for (const std::string& s : sources) {
        const auto it = sizes_of.find(s);
        // A path without a known size gets -1. The cast keeps both branches signed; with size_t in
        // one branch, the -1 would be converted to an unsigned value.
        items.push_back(MediaItem{s, "", it != sizes_of.end() ? (long long)it->second.size() : -1, true});
    }
    std::vector<std::string> present;
    lister.list_files(media_dir, present);
    std::vector<ExistingFile> existing;
    for (const std::string& p : present) {
        const auto it = sizes_of.find(p);
        // Only the file name is handed over, because the planner compares names inside the one
        // media folder.
        existing.push_back(ExistingFile{path_file(p), it != sizes_of.end() ? (long long)it->second.size() : -1});
    }
    return plan_media(items, media_dir, PlacementMode::copy, existing);
}

// The item is marked as existing, so tests for missing files clear that flag afterwards. With an
// empty name the planner takes the name from the source path.
MediaItem item(const std::string& source, long long size, const std::string& name = "") {
    return MediaItem{source, name, size, true};
}

// Plan items hold their action as a 32-bit integer, so the enum value is cast before the
// comparison.
std::int32_t act(PlanAction a) { return static_cast<std::int32_t>(a); }

QueueRow row(const std::string& path, bool checked = true) {
    QueueRow r;
    r.path = path;
    r.stem = path_stem(path);
    r.checked = checked;
    return r;
}

// Reduces the groups to their row indexes, with the order of groups and rows kept so that both can
// be compared.
std::vector<std::vector<std::uint64_t>> rows_of(const std::vector<MediaShare>& groups) {
    std::vector<std::vector<std::uint64_t>> out;
    for (const MediaShare& g : groups) out.push_back(g.rows);
    return out;
}

}  // namespace

// ---- Copy groups -----------------------------------------------------------

TEST(MediaSharing, GroupsByAudioFolderAndDestination) {
    Queue q;
    // With this mode the groups go below dest_path. The trailing slash of the path is not doubled
    // in "D:/Out/Converted Audio".
    q.settings.dest_mode = 2;
    q.settings.dest_path = "D:/Out/";
    // Rows 0 and 2 name the same folder in different letter case and must end up together. The
    // last row is unticked and must not appear in any group.
    q.rows = {row("C:/Song/Song.ptx"), row("C:/Other/Other.ptx"), row("c:/song/Song Alt.ptx"),
              row("C:/Song/Unticked.ptx", false)};
    q.rows.push_back(row("C:/Song/Provisional.ptx"));
    // This row is ticked and lies in the folder of row 0, so the provisional flag alone keeps it
    // out of the groups.
    q.rows.back().provisional = true;

    EXPECT_TRUE(q.media_sharing().empty()) << "media_mode 0 copies nothing";

    q.settings.media_mode = 1;
    q.settings.share_audio = true;
    std::vector<MediaShare> shared = q.media_sharing();
    ASSERT_EQ(shared.size(), 2u);
    // The numbers are positions in q.rows. Groups follow their first row, so row 2 joins row 0
    // ahead of the group of row 1.
    EXPECT_EQ(rows_of(shared), (std::vector<std::vector<std::uint64_t>>{{0, 2}, {1}}));
    EXPECT_EQ(shared[0].audio_dir, "C:/Song/Audio Files");  // first row's spelling
    EXPECT_EQ(shared[0].shared_dir, "D:/Out/Converted Audio");
    EXPECT_EQ(shared[1].audio_dir, "C:/Other/Audio Files");

    q.settings.share_audio = false;
    std::vector<MediaShare> single = q.media_sharing();
    // Without sharing each row gets a group of its own, but rows of the same audio folder stay
    // next to each other, so 2 comes before 1.
    EXPECT_EQ(rows_of(single), (std::vector<std::vector<std::uint64_t>>{{0}, {2}, {1}}));
    ASSERT_EQ(single.size(), 3u);
    EXPECT_EQ(single[1].shared_dir, single[0].shared_dir);
    // Row 2 spells its folder "c:/song", yet its group still carries the spelling of the first row
    // with that folder.
    EXPECT_EQ(single[1].audio_dir, "C:/Song/Audio Files");
}

TEST(MediaSharing, DifferentDestinationsDoNotShare) {
    Queue q;
    // No destination is set for the queue here, so the first row's media goes beside its session,
    // in "C:/Song".
    q.settings.media_mode = 1;
    q.settings.share_audio = true;
    q.rows = {row("C:/Song/Song.ptx"), row("C:/Song/Song B.ptx")};
    q.rows[1].dest_override = "E:/Elsewhere";
    q.rows.push_back(row("C:/Song/Song C.ptx"));
    q.rows[2].dest_override = "R:\\";  // a drive's root
    std::vector<MediaShare> groups = q.media_sharing();
    // All three rows read the same audio folder and sharing is on, so the destinations alone split
    // them.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].shared_dir, "C:/Song/Converted Audio");
    EXPECT_EQ(groups[1].shared_dir, "E:/Elsewhere/Converted Audio");
    // The backslash of the root already separates, so no slash is added after it.
    EXPECT_EQ(groups[2].shared_dir, "R:\\Converted Audio");
}

TEST(MediaDir, ProjectOwnMediaFolder) {
    EXPECT_EQ(media_dir_for("D:/Out/", "Song"), "D:/Out/Song/Song-Media");
    EXPECT_EQ(media_dir_for("D:/Out", "Song"), "D:/Out/Song/Song-Media");
    // A trailing separator of either kind is dropped and "/" is added, while separators inside the
    // given path stay as they are.
    EXPECT_EQ(media_dir_for("D:\\Out\\", "Song"), "D:\\Out\\Song/Song-Media");
    EXPECT_EQ(media_dir_for("", "Song"), "Song/Song-Media");
}

// ---- Planning ----------------------------------------------------------------

TEST(PlanMedia, SameNameFromTwoSourcesIsRenamedAroundEveryTakenName) {
    // The first a.wav takes the plain name and the second gets (2). The third matches both in
    // another letter case, moves on to (3) and keeps its own capital A.
    const std::vector<MediaItem> items = {item("C:/A/a.wav", 10), item("C:/B/a.wav", 20),
                                          item("C:/C/A.wav", 30)};
    MediaPlan plan = plan_media(items, "M", PlacementMode::copy, {});
    ASSERT_EQ(plan.items.size(), 3u);
    EXPECT_EQ(plan.items[0].action, act(PlanAction::copy));
    EXPECT_EQ(plan.items[0].dest, "M/a.wav");
    EXPECT_EQ(plan.items[1].action, act(PlanAction::renamed));
    EXPECT_EQ(plan.items[1].dest, "M/a (2).wav");
    EXPECT_EQ(plan.items[1].name, "") << "the new name shows only in dest";
    EXPECT_EQ(plan.items[2].dest, "M/A (3).wav");
    // A renamed item is also a copy, so it counts in n_copy and in n_renamed. The bytes are 10 +
    // 20 + 30.
    EXPECT_EQ(plan.n_copy, 3u);
    EXPECT_EQ(plan.n_renamed, 2u);
    EXPECT_EQ(plan.bytes_to_copy, 60);

    // A file already in the folder blocks a numbered name too, whatever its letter case, so (2) is
    // skipped. Its size of 99 plays no part, and existing_size stays -1 because the final name is
    // free.
    plan = plan_media({item("C:/A/a.wav", 10), item("C:/B/a.wav", 20)}, "M/", PlacementMode::copy,
                      {ExistingFile{"a (2).WAV", 99}});
    EXPECT_EQ(plan.items[0].dest, "M/a.wav");
    EXPECT_EQ(plan.items[1].dest, "M/a (3).wav");
    EXPECT_EQ(plan.items[1].existing_size, -1);
}

TEST(PlanMedia, NumberedNamesWithoutExtension) {
    // The number goes before the last extension, so "a.b.wav" becomes "a.b (2).wav". A leading dot
    // does not start an extension, and ".cfg" gets the number at its end.
    const MediaPlan plan =
        plan_media({item("x/take", 1), item("y/take", 1), item("x/.cfg", 1), item("y/.cfg", 1),
                    item("x/a.b.wav", 1), item("y/a.b.wav", 1)},
                   "M", PlacementMode::copy, {});
    EXPECT_EQ(plan.items[1].dest, "M/take (2)");
    EXPECT_EQ(plan.items[3].dest, "M/.cfg (2)");
    EXPECT_EQ(plan.items[5].dest, "M/a.b (2).wav");
}

TEST(PlanMedia, ExistingFileOfSameNameIsKeptOrInConflict) {
    // A file is kept only if both sizes are known and equal. Two unknown sizes are equal as
    // numbers, -1 and -1, but prove nothing, so they are a conflict; 0 and 0 are known sizes and
    // match.
    struct Case {
        long long item_size;
        long long existing_size;
        PlanAction expected;
    } cases[] = {
        {100, 100, PlanAction::keep},
        {100, 101, PlanAction::conflict},
        {100, -1, PlanAction::conflict},
        {-1, -1, PlanAction::conflict},
        {0, 0, PlanAction::keep},
    };
    for (const Case& c : cases) {
        const MediaPlan plan = plan_media({item("S/a.wav", c.item_size)}, "M", PlacementMode::copy,
                                          {ExistingFile{"A.WAV", c.existing_size}});
        SCOPED_TRACE(std::to_string(c.item_size) + " vs " + std::to_string(c.existing_size));
        ASSERT_EQ(plan.items.size(), 1u);
        EXPECT_EQ(plan.items[0].action, act(c.expected));
        // The destination has the spelling of the source, not the "A.WAV" found in the folder.
        EXPECT_EQ(plan.items[0].dest, "M/a.wav");
        EXPECT_EQ(plan.items[0].existing_size, c.existing_size);
        EXPECT_EQ(plan.has_conflicts, c.expected == PlanAction::conflict);
        EXPECT_EQ(plan.n_keep + plan.n_conflicts, 1u);
        // With a single item the kept bytes are its whole size or 0. A conflict adds to neither
        // byte count until it is settled.
        EXPECT_EQ(plan.bytes_kept, c.expected == PlanAction::keep ? c.item_size : 0);
        EXPECT_EQ(plan.bytes_to_copy, 0);
        EXPECT_EQ(plan.n_copy, 0u);
    }
}

TEST(PlanMedia, RepeatsMissingAndUnknownSizes) {
    MediaItem absent = item("S/gone.wav", 5);
    absent.exists = false;
    // The repeated source is placed once, and its second entry gets no action and no destination.
    // The empty path counts as missing although item() marks it as existing, which makes two
    // missing with gone.wav.
    const MediaPlan plan = plan_media(
        {item("S/a.wav", 10), item("S/a.wav", 10), absent, item("", 3), item("S/u.wav", -1)}, "M",
        PlacementMode::copy, {});
    ASSERT_EQ(plan.items.size(), 5u);
    EXPECT_EQ(plan.items[0].action, act(PlanAction::copy));
    EXPECT_EQ(plan.items[1].action, act(PlanAction::none));
    EXPECT_EQ(plan.items[1].dest, "");
    EXPECT_EQ(plan.items[2].action, act(PlanAction::missing));
    EXPECT_EQ(plan.items[2].dest, "");
    EXPECT_EQ(plan.items[3].action, act(PlanAction::missing));
    EXPECT_EQ(plan.items[4].action, act(PlanAction::copy));
    EXPECT_EQ(plan.n_missing, 2u);
    EXPECT_EQ(plan.n_copy, 2u);
    // The flag tells a reader of the plan that 10 bytes is only a lower bound.
    EXPECT_TRUE(plan.size_unknown);
    EXPECT_EQ(plan.bytes_to_copy, 10) << "an unknown size adds nothing";
}

TEST(PlanMedia, InPlaceAndMoveModes) {
    MediaItem absent = item("S/gone.wav", 5);
    absent.exists = false;
    // In-place mode gives no file a destination but still reports sources that are gone.
    MediaPlan plan = plan_media({item("S/a.wav", 10), absent}, "M", PlacementMode::in_place, {});
    EXPECT_EQ(plan.items[0].action, act(PlanAction::none));
    EXPECT_EQ(plan.items[0].dest, "");
    EXPECT_EQ(plan.items[1].action, act(PlanAction::missing));
    EXPECT_EQ(plan.n_missing, 1u);
    EXPECT_EQ(plan.bytes_to_copy, 0);

    // Renamed covers moves as well as copies, so n_move and not the action tells the two apart
    // here. bytes_to_copy counts moved files too: 10 + 4.
    plan = plan_media({item("S/a.wav", 10), item("T/a.wav", 4)}, "M", PlacementMode::move, {});
    EXPECT_EQ(plan.items[0].action, act(PlanAction::move));
    EXPECT_EQ(plan.items[1].action, act(PlanAction::renamed));
    EXPECT_EQ(plan.n_move, 2u);
    EXPECT_EQ(plan.n_copy, 0u);
    EXPECT_EQ(plan.bytes_to_copy, 14);
}

TEST(PlanMedia, GivenNameIsUsed) {
    const MediaPlan plan =
        plan_media({item("S/a.wav", 10, "Kick.wav")}, "M", PlacementMode::copy, {ExistingFile{"a.wav", 1}});
    EXPECT_EQ(plan.items[0].action, act(PlanAction::copy));
    EXPECT_EQ(plan.items[0].dest, "M/Kick.wav");
    EXPECT_EQ(plan.items[0].name, "Kick.wav");
}

TEST(PlanMedia, NoFreeNumberedNameIsAConflictWithoutDestination) {
    // Every numbered name is taken by existing files and the plain one by an
    // earlier source of the plan: the later source has nowhere to go.
    std::vector<ExistingFile> existing;
    // The upper bound has to cover the last number the planner tries. If the planner went further,
    // "t (10000).wav" would be free and the second item would be copied.
    for (int n = 2; n <= 9999; ++n) existing.push_back(ExistingFile{"t (" + std::to_string(n) + ").wav", 1});
    const MediaPlan full =
        plan_media({item("A/t.wav", 1), item("B/t.wav", 2)}, "M", PlacementMode::copy, existing);
    EXPECT_EQ(full.items[0].action, act(PlanAction::copy));
    EXPECT_EQ(full.items[1].action, act(PlanAction::conflict));
    EXPECT_EQ(full.items[1].dest, "");
    EXPECT_TRUE(full.has_conflicts);
}

// ---- Settling conflicts --------------------------------------------------------

TEST(ResolveConflict, OverwriteOrKeep) {
    // a.wav differs in size (10 against 7) and b.wav has no known size, so both are conflicts.
    // c.wav meets no existing file and is already a copy of 5 bytes.
    MediaPlan plan = plan_media({item("S/a.wav", 10), item("S/b.wav", -1), item("S/c.wav", 5)}, "M",
                                PlacementMode::copy,
                                {ExistingFile{"a.wav", 7}, ExistingFile{"b.wav", 8}});
    ASSERT_EQ(plan.n_conflicts, 2u);
    const MediaPlan before = plan;

    // Only an index that names an open conflict has an effect; other calls must leave the totals
    // alone.
    resolve_conflict(plan, 2, true);  // a copy, not a conflict
    resolve_conflict(plan, 9, true);  // past the end
    EXPECT_EQ(plan.n_copy, before.n_copy);
    EXPECT_EQ(plan.n_conflicts, 2u);

    // Approving the overwrite turns the conflict into a copy and adds its 10 bytes to the 5
    // already planned.
    resolve_conflict(plan, 0, true);
    EXPECT_EQ(plan.items[0].action, act(PlanAction::copy));
    EXPECT_EQ(plan.items[0].dest, "M/a.wav");
    EXPECT_EQ(plan.n_copy, 2u);
    EXPECT_EQ(plan.bytes_to_copy, 15);
    EXPECT_EQ(plan.n_conflicts, 1u);
    EXPECT_TRUE(plan.has_conflicts);

    // The size of b.wav is unknown, so the kept bytes come from the file in the folder, which has
    // 8.
    resolve_conflict(plan, 1, false);
    EXPECT_EQ(plan.items[1].action, act(PlanAction::keep));
    EXPECT_EQ(plan.n_keep, 1u);
    EXPECT_EQ(plan.bytes_kept, 8);
    EXPECT_EQ(plan.n_conflicts, 0u);
    EXPECT_FALSE(plan.has_conflicts);

    resolve_conflict(plan, 1, true);  // already settled
    EXPECT_EQ(plan.items[1].action, act(PlanAction::keep));

    // Overwriting with a source of unknown size cannot add to the bytes, so size_unknown has to be
    // set at this point.
    MediaPlan unknown = plan_media({item("S/b.wav", -1)}, "M", PlacementMode::copy, {ExistingFile{"b.wav", 3}});
    resolve_conflict(unknown, 0, true);
    EXPECT_TRUE(unknown.size_unknown);
    EXPECT_EQ(unknown.bytes_to_copy, 0);
}

// ---- Placing -------------------------------------------------------------------

TEST(PlaceMedia, RefusalsBeforeAnythingIsTouched) {
    FakeFiles fs;
    fs.put("S/a.wav", "aaaa");
    fs.default_free = 1000000;

    // This plan is in move mode and also has a conflict. The message it gets shows that conflicts
    // are checked before the mode.
    MediaPlan conflict = plan_media({item("S/a.wav", 4), item("S/b.wav", 2)}, "M", PlacementMode::move,
                                    {ExistingFile{"a.wav", 9}});
    ASSERT_TRUE(conflict.has_conflicts);
    PlaceResult r = place_media(conflict, fs, nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "unresolved conflicts: some files already exist and differ");

    // Even with no conflict a move plan is refused, so place_media does not take source files
    // away.
    const MediaPlan move = plan_media({item("S/a.wav", 4)}, "M", PlacementMode::move, {});
    r = place_media(move, fs, nullptr);
    EXPECT_FALSE(r.ok);
    // The literal is split after \xA7 because a hex escape takes in every hex digit that follows,
    // and the "1" would become part of it.
    EXPECT_EQ(r.error,
              "move must be performed explicitly, per file, after the typed confirmation OPTIONS "
              "\xC2\xA7"
              "1 requires");
    EXPECT_TRUE(fs.log.empty());
    EXPECT_EQ(fs.files.size(), 1u);
}

TEST(PlaceMedia, NothingToCopyCreatesNoFolder) {
    FakeFiles fs;
    fs.put("M/a.wav", "aaaa");
    // The list of existing files is given by hand, and "New/Media" is unknown to the fake layer.
    // If the folder turns up, place_media made it.
    const MediaPlan keep_only =
        plan_media({item("S/a.wav", 4)}, "New/Media", PlacementMode::copy, {ExistingFile{"a.wav", 4}});
    ASSERT_EQ(keep_only.n_keep, 1u);
    PlaceResult r = place_media(keep_only, fs, nullptr);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(fs.folders.count("New/Media"), 0u);

    r = place_media(MediaPlan{}, fs, nullptr);
    EXPECT_TRUE(r.ok);
    MediaItem absent = item("S/gone.wav", 5);
    absent.exists = false;
    // A missing source is left to the plan to report: placing a plan that holds nothing else
    // succeeds and does nothing.
    r = place_media(plan_media({absent}, "New/Media", PlacementMode::copy, {}), fs, nullptr);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(fs.log.empty());
}

TEST(PlaceMedia, CopiesWithPerFileProgress) {
    FakeFiles fs;
    fs.put("S/a.wav", "aaaa");
    // An empty file still counts as a copied file and still gets its own progress call.
    fs.put("S/b.wav", "");
    fs.put("T/a.wav", "AAAAAA");
    fs.default_free = -1;  // unknown: no space check
    const MediaPlan plan = plan_media({item("S/a.wav", 4), item("S/b.wav", 0), item("T/a.wav", 6)},
                                      "D/Song/Song-Media", PlacementMode::copy, {});
    RecordingSink sink;
    const PlaceResult r = place_media(plan, fs, &sink);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.files_copied, 3u);
    EXPECT_EQ(r.bytes_copied, 10);
    EXPECT_EQ(r.written, (std::vector<std::string>{"D/Song/Song-Media/a.wav", "D/Song/Song-Media/b.wav",
                                                   "D/Song/Song-Media/a (2).wav"}));
    EXPECT_EQ(fs.files["D/Song/Song-Media/a (2).wav"], "AAAAAA");
    // Progress is cumulative and comes after each file: 4 of 10, again 4 of 10 for the empty file,
    // then 10 of 10 with the last 6 bytes.
    EXPECT_EQ(sink.calls, (std::vector<std::pair<long long, long long>>{{4, 10}, {4, 10}, {10, 10}}));
}

TEST(PlaceMedia, ThirdOfFiveCopiesFailsAndEverythingWrittenIsRemoved) {
    FakeFiles fs;
    std::vector<MediaItem> items;
    for (int i = 1; i <= 5; ++i) {
        const std::string src = "S/f" + std::to_string(i) + ".wav";
        // File i holds i bytes, which agrees with the size given to its item.
        fs.put(src, std::string(static_cast<std::size_t>(i), 'x'));
        items.push_back(item(src, i));
    }
    items.push_back(item("S/old.wav", 3));
    fs.put("S/old.wav", "old");
    fs.put("M/old.wav", "old");  // kept, there before: must survive
    fs.put("M/note.txt", "mine");
    fs.fail_copy_call = 3;
    const MediaPlan plan =
        plan_media(items, "M", PlacementMode::copy, {ExistingFile{"old.wav", 3}, ExistingFile{"note.txt", 4}});
    // Six items are planned, but old.wav matches in name and size and is kept, so the third copy
    // call is the one for f3.wav.
    ASSERT_EQ(plan.n_copy, 5u);
    RecordingSink sink;
    const PlaceResult r = place_media(plan, fs, &sink);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "copy failed: S/f3.wav");
    // After the rollback the result must not list or count files that are gone again, although two
    // copies had succeeded.
    EXPECT_TRUE(r.written.empty());
    EXPECT_EQ(r.files_copied, 0u);
    EXPECT_EQ(r.bytes_copied, 0);
    EXPECT_EQ(fs.files.count("M/f1.wav"), 0u);
    EXPECT_EQ(fs.files.count("M/f2.wav"), 0u);
    EXPECT_EQ(fs.files.count("M/f4.wav"), 0u) << "nothing after the failure is copied";
    EXPECT_EQ(fs.files["M/old.wav"], "old");
    EXPECT_EQ(fs.files["M/note.txt"], "mine");
    // The failed call is the last one: there is no second try and no attempt at f4 or f5.
    EXPECT_EQ(fs.copy_calls, 3);
    // Only the two copies that succeeded were reported; the rollback sends no progress of its own.
    EXPECT_EQ(sink.calls.size(), 2u);
}

TEST(PlaceMedia, FailedPlacementPutsBackAFileItWasAllowedToReplace) {
    FakeFiles fs;
    fs.put("S/a.wav", "new-a");
    fs.put("S/b.wav", "bb");
    fs.put("M/a.wav", "old-a");
    fs.fail_copy_source = "S/b.wav";
    // The size 6 is deliberately not that of "old-a". Both contents have 5 characters, so with the
    // true size the file would be kept and nothing would be replaced.
    MediaPlan plan = plan_media({item("S/a.wav", 5), item("S/b.wav", 2)}, "M", PlacementMode::copy,
                                {ExistingFile{"a.wav", 6}});
    ASSERT_TRUE(plan.has_conflicts);
    resolve_conflict(plan, 0, true);

    PlaceResult r = place_media(plan, fs, nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "copy failed: S/b.wav");
    EXPECT_EQ(fs.files["M/a.wav"], "old-a") << "the replaced file is back";
    EXPECT_EQ(fs.files.count("M/b.wav"), 0u);
    std::size_t in_media = 0;
    // The comparison adds 0 or 1. Counting all files of the folder also finds an old file left
    // under another name, which checks by name would miss.
    for (const auto& kv : fs.files) in_media += path_dir(kv.first) == "M";
    EXPECT_EQ(in_media, 1u) << "nothing left aside";

    // The same overwrite without a failure replaces the file and leaves
    // nothing else behind.
    fs.fail_copy_source.clear();
    // The same plan is placed again, since a failed run leaves the folder as the plan describes
    // it.
    r = place_media(plan, fs, nullptr);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(fs.files["M/a.wav"], "new-a");
    EXPECT_EQ(fs.files["M/b.wav"], "bb");
    in_media = 0;
    for (const auto& kv : fs.files) in_media += path_dir(kv.first) == "M";
    EXPECT_EQ(in_media, 2u);
}

TEST(PlaceMedia, FreeSpaceCheck) {
    // Needed space is rounded up and free space down, so a refusal cannot show two equal figures.
    // 2 MiB and one byte reads as 2.1 MB, and 100 KiB less one byte as 99 KB. An exact fit passes,
    // 0 free is a real value and -1 skips the check.
    struct Case {
        long long need;
        long long free;
        std::string error;
    } cases[] = {
        {3 * MiB - 1, 2 * MiB, "not enough space: need 3.0 MB, 2.0 MB free"},
        {2 * MiB, 2 * MiB, ""},
        {2 * MiB + 1, 2 * MiB, "not enough space: need 2.1 MB, 2.0 MB free"},
        {5 * MiB, 0, "not enough space: need 5.0 MB, 0 KB free"},
        {300 * 1024 + 1, 100 * 1024 - 1, "not enough space: need 301 KB, 99 KB free"},
        {3 * 1024 * MiB, MiB, "not enough space: need 3.0 GB, 1.0 MB free"},
        {5 * MiB, -1, ""},
    };
    for (const Case& c : cases) {
        FakeFiles fs;
        fs.put("S/a.wav", "a");
        fs.default_free = c.free;
        // The check works on the sizes in the plan; the fake source holds a single byte in each
        // case.
        const MediaPlan plan = plan_media({item("S/a.wav", c.need)}, "D/M", PlacementMode::copy, {});
        const PlaceResult r = place_media(plan, fs, nullptr);
        SCOPED_TRACE(std::to_string(c.need) + " needed, " + std::to_string(c.free) + " free");
        EXPECT_EQ(r.ok, c.error.empty());
        EXPECT_EQ(r.error, c.error);
        if (!c.error.empty()) {
            EXPECT_TRUE(fs.log.empty()) << "refused before any folder or file";
        }
    }
}

TEST(PlaceMedia, FreeSpaceOfAFolderStillToBeMadeComesFromItsParent) {
    FakeFiles fs;
    fs.put("S/a.wav", "a");
    // Both deeper folders report -1 here, so the check has to climb two levels until it finds a
    // known value. 3 MiB against 1 MiB is then refused.
    fs.free_by_path["D:/Out"] = 1 * MiB;  // the deeper levels do not exist yet
    const MediaPlan plan =
        plan_media({item("S/a.wav", 3 * MiB)}, "D:/Out/Song/Song-Media", PlacementMode::copy, {});
    const PlaceResult r = place_media(plan, fs, nullptr);
    EXPECT_EQ(r.error, "not enough space: need 3.0 MB, 1.0 MB free");
}

TEST(PlaceMedia, FolderThatCannotBeMade) {
    FakeFiles fs;
    fs.put("S/a.wav", "a");
    // Free space stays unknown in this test, so the refusal comes from making the folder and not
    // from the space check.
    fs.fail_mkdir = true;
    const PlaceResult r =
        place_media(plan_media({item("S/a.wav", 1)}, "D/M", PlacementMode::copy, {}), fs, nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "could not create the media folder: D/M");
    EXPECT_EQ(fs.copy_calls, 0);
}

TEST(PlaceMedia, PlanFromListingsOfTheFakeLayer) {
    FakeFiles fs;
    fs.put("P/Audio Files/kick.wav", "kick");
    fs.put("P/Audio Files/snare.wav", "snare");
    fs.put("D/Song/Song-Media/KICK.wav", "kick");
    // A copy taken before anything is placed, so the sizes used for the plan do not change with
    // the fake layer.
    std::map<std::string, std::string> sizes = fs.files;
    // "kick.wav" and the existing "KICK.wav" match without regard to case and both have 4 bytes,
    // so one file is kept and snare.wav alone is copied.
    const MediaPlan plan =
        plan_from_listing(fs, sizes, "P/Audio Files", "D/Song/Song-Media");
    ASSERT_EQ(plan.items.size(), 2u);
    EXPECT_EQ(plan.n_keep, 1u);
    EXPECT_EQ(plan.n_copy, 1u);
    const PlaceResult r = place_media(plan, fs, nullptr);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.written, std::vector<std::string>{"D/Song/Song-Media/snare.wav"});
    EXPECT_EQ(fs.files.count("D/Song/Song-Media/kick.wav"), 0u) << "the kept file is not copied again";
}

// ---- One run on real folders ------------------------------------------------------

namespace {

struct TempDir : vadodo_test::TempDir {
    TempDir() : vadodo_test::TempDir("vadodo-media") {}
};

// Binary mode keeps the byte count on disk equal to the text, which the size comparisons rely on.
// The stream closes on return, so a later file_stat sees the full size.
void write_file(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream f(path, std::ios::binary);
    f << bytes;
}

std::string read_file(const std::string& path) {
    std::string out;
    read_text_file(path, out);
    return out;
}

// The result of file_stat becomes the exists flag, so a source that cannot be read enters the plan
// as missing.
std::vector<MediaItem> items_of(const std::vector<std::string>& paths) {
    std::vector<MediaItem> items;
    for (const std::string& p : paths) {
        long long size = -1, mtime = -1;
        const bool ok = file_stat(p, size, mtime);
        items.push_back(MediaItem{p, "", size, ok});
    }
    return items;
}

std::vector<ExistingFile> existing_of(const std::string& folder) {
    RealDirLister lister(LIST_MAX_FILES, LIST_DEPTH_MEDIA);
    std::vector<std::string> paths;
    lister.list_files(folder, paths);
    std::vector<ExistingFile> out;
    for (const std::string& p : paths) {
        long long size = -1, mtime = -1;
        file_stat(p, size, mtime);
        // The folder part is dropped because the planner matches existing files by name alone.
        out.push_back(ExistingFile{path_file(p), size});
    }
    return out;
}

}  // namespace

TEST(PlaceMediaOnDisk, CopiesKeepsAndRollsBack) {
    TempDir tmp;
    ASSERT_FALSE(tmp.path().empty());
    const std::string audio = tmp.path() + "/Song/Audio Files";
    write_file(audio + "/kick.wav", std::string(3000, 'k'));
    write_file(audio + "/snare.wav", "snare");
    // The subfolder is not carried over: both kick.wav files are meant for the same media folder,
    // so one of them has to be renamed.
    write_file(audio + "/take2/kick.wav", "other kick");
    const std::string media = media_dir_for(tmp.path() + "/Out", "Song");
    // The content differs from the source in letter case only, so this also shows that size
    // decides and content is not compared.
    write_file(media + "/snare.wav", "SNARE");  // same size: kept as it is

    RealDirLister lister(LIST_MAX_FILES, LIST_DEPTH_AUDIO);
    std::vector<std::string> sources;
    ASSERT_TRUE(lister.list_files(audio, sources));
    // Directory listings have no fixed order. Sorting puts "kick.wav" before "take2/kick.wav", so
    // it is certain which of them keeps the plain name.
    std::sort(sources.begin(), sources.end());
    ASSERT_EQ(sources.size(), 3u);

    RealFileOps ops;
    const MediaPlan plan = plan_media(items_of(sources), media, PlacementMode::copy, existing_of(media));
    EXPECT_EQ(plan.n_copy, 2u);
    EXPECT_EQ(plan.n_renamed, 1u);
    EXPECT_EQ(plan.n_keep, 1u);
    RecordingSink sink;
    const PlaceResult r = place_media(plan, ops, &sink);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.files_copied, 2u);
    // 3000 bytes of kick.wav and 10 of "other kick"; the kept snare.wav adds nothing.
    EXPECT_EQ(r.bytes_copied, 3010);
    EXPECT_EQ(read_file(media + "/kick.wav"), std::string(3000, 'k'));
    EXPECT_EQ(read_file(media + "/kick (2).wav"), "other kick");
    EXPECT_EQ(read_file(media + "/snare.wav"), "SNARE");
    ASSERT_FALSE(sink.calls.empty());
    EXPECT_EQ(sink.calls.back(), (std::pair<long long, long long>{3010, 3010}));

    // A second group into a fresh folder whose last source vanishes before
    // the copy: the folder ends up as empty as it was.
    const std::string media2 = media_dir_for(tmp.path() + "/Out", "Song B");
    write_file(media2 + "/mine.txt", "mine");
    write_file(audio + "/zz.wav", "zz");
    // zz.wav comes last, so two files are already in place when the copy fails and the rollback
    // has something to remove.
    std::vector<std::string> more = {audio + "/kick.wav", audio + "/snare.wav", audio + "/zz.wav"};
    const MediaPlan plan2 = plan_media(items_of(more), media2, PlacementMode::copy, existing_of(media2));
    // Removed only after planning, so the plan still holds it as an existing source and the
    // failure happens during the copy.
    fs::remove(audio + "/zz.wav");
    const PlaceResult r2 = place_media(plan2, ops, &sink);
    EXPECT_FALSE(r2.ok);
    // The real file layer adds the system's reason in brackets; the fake one gives no reason, so
    // its message ends with the path.
    EXPECT_EQ(r2.error, "copy failed: " + audio + "/zz.wav (No such file or directory)");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(media2)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"mine.txt"});
}

TEST(PlaceMediaOnDisk, ApprovedOverwriteIsUndoneWhenALaterCopyFails) {
    TempDir tmp;
    ASSERT_FALSE(tmp.path().empty());
    const std::string media = tmp.path() + "/Media";
    write_file(tmp.path() + "/src/a.wav", "new a");
    write_file(tmp.path() + "/src/b.wav", "b");
    // 9 bytes against the 5 of "new a". The sizes have to differ, or the planner would keep the
    // file and there would be no overwrite to undo.
    write_file(media + "/a.wav", "the old a");
    std::vector<std::string> sources = {tmp.path() + "/src/a.wav", tmp.path() + "/src/b.wav"};
    MediaPlan plan = plan_media(items_of(sources), media, PlacementMode::copy, existing_of(media));
    ASSERT_EQ(plan.items[0].action, act(PlanAction::conflict));
    resolve_conflict(plan, 0, true);
    // a.wav is first in the plan, so it has already replaced the old file when the copy of b.wav
    // fails.
    fs::remove(tmp.path() + "/src/b.wav");

    RealFileOps ops;
    const PlaceResult r = place_media(plan, ops, nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(read_file(media + "/a.wav"), "the old a");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(media)) left.push_back(e.path().filename().string());
    // A single entry means that neither b.wav nor a set-aside copy of the old a.wav stays behind.
    EXPECT_EQ(left, std::vector<std::string>{"a.wav"});
}
