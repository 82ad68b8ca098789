// The folder pass on tables of track records and folder links: three children, nesting with a
// shared last child, empty folders, tracks moved out of Routing folders, and the links that
// cannot be used (a cycle, a track its own parent, a child under two parents, nesting deeper
// than 16 levels, unreadable links), each falling back without a hang. Every layout keeps the
// folder depth at 0 or above and ends at 0.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "phases/folder_pass.h"
#include "model/run.h"
#include "model/track_record.h"

namespace {

constexpr uint32_t kBasic = 11;
constexpr uint32_t kRouting = 3;

TrackListEntry folder(const std::string& name, uint64_t id, uint32_t kind = kBasic) {
    TrackListEntry e;
    e.name = name;
    e.type = kind;
    e.folder_flag = 1;
    e.identifier = id;
    return e;
}

TrackListEntry plain(const std::string& name, uint64_t id) {
    TrackListEntry e;
    e.name = name;
    e.identifier = id;
    return e;
}

std::vector<TrackRecord> tracks_named(const std::vector<std::string>& names) {
    std::vector<TrackRecord> out;
    for (const std::string& name : names) {
        TrackRecord t;
        t.name = name;
        t.strip_name = name;
        out.push_back(t);
    }
    return out;
}

// The ISBUS texts in track order, and whether the depth stays at 0 or above and ends at 0.
std::vector<std::string> texts_of(const FolderLayout& layout, size_t count, bool& balanced) {
    std::vector<std::string> texts;
    int depth = 0;
    balanced = true;
    for (size_t j = 0; j < count; ++j) {
        texts.push_back(folder_text(layout, static_cast<int>(j)));
        int a = 0, b = 0;
        std::sscanf(texts.back().c_str(), "%d %d", &a, &b);
        depth += b;
        if (depth < 0) balanced = false;
    }
    if (depth != 0) balanced = false;
    return texts;
}

struct Case {
    const char* what;
    std::vector<TrackListEntry> records;
    bool links_read;
    ChildLists links;
    std::vector<std::string> tracks;
    std::set<std::string> no_main_send;
    std::vector<std::string> texts;
    int state;
};

TEST(FolderPass, LayoutsFromLinksAndTheirFallbacks) {
    ::Run run;
    std::vector<TrackListEntry> deep;
    ChildLists deep_links;
    std::vector<std::string> deep_tracks;
    for (uint64_t k = 1; k <= 18; ++k) {
        deep.push_back(folder("F" + std::to_string(k), k));
        deep_tracks.push_back("F" + std::to_string(k));
        if (k > 1) deep_links[k - 1] = {k};
    }
    deep.push_back(plain("x", 100));
    deep_links[18] = {100};
    deep_tracks.push_back("x");
    std::vector<std::string> deep_texts(19, "0 0");
    deep_texts[17] = "1 1";  // one level: only the last folder holds a track after it
    deep_texts[18] = "2 -1";

    const std::vector<Case> cases = {
        {"a folder with three children",
         {folder("Drums", 1), plain("Kick", 2), plain("Snare", 3), plain("Hat", 4)}, true,
         {{1, {2, 3, 4}}}, {"Drums", "Kick", "Snare", "Hat"}, {},
         {"1 1", "0 0", "0 0", "2 -1"}, 1},
        {"two nested folders closing after one last child",
         {folder("All", 1), folder("Drums", 2), plain("Kick", 3)}, true,
         {{1, {2}}, {2, {3}}}, {"All", "Drums", "Kick"}, {}, {"1 1", "1 1", "2 -2"}, 1},
        {"a cycle: the one-level method",
         {folder("A", 1), folder("B", 2), plain("x", 3)}, true, {{1, {2}}, {2, {1, 3}}},
         {"A", "B", "x"}, {}, {"0 0", "1 1", "2 -1"}, 1},
        {"a folder its own parent",
         {folder("A", 1), plain("x", 2)}, true, {{1, {1, 2}}}, {"A", "x"}, {},
         {"1 1", "2 -1"}, 1},
        {"a child under two parents",
         {folder("A", 1), plain("x", 2), folder("B", 3), plain("y", 4)}, true,
         {{1, {2}}, {3, {2, 4}}}, {"A", "x", "B", "y"}, {}, {"1 1", "2 -1", "1 1", "2 -1"}, 0},
        {"a child identifier nobody has",
         {folder("A", 1), plain("x", 2)}, true, {{1, {2, 99}}}, {"A", "x"}, {},
         {"1 1", "2 -1"}, 0},
        {"unreadable links", {folder("A", 1), plain("x", 2)}, false, {}, {"A", "x"}, {},
         {"1 1", "2 -1"}, 0},
        {"no folder records", {plain("x", 1), plain("y", 2)}, true, {}, {"x", "y"}, {},
         {"0 0", "0 0"}, -1},
        {"nesting deeper than 16 levels", deep, true, deep_links, deep_tracks, {}, deep_texts, 1},
        {"a Routing folder's member routed into it stays",
         {folder("Bus", 1, kRouting), plain("Gtr", 2)}, true, {{1, {2}}}, {"Bus", "Gtr"},
         {"Gtr"}, {"1 1", "2 -1"}, 1},
        {"a Routing folder's member not routed into it moves out",
         {folder("Bus", 1, kRouting), plain("Gtr", 2)}, true, {{1, {2}}}, {"Bus", "Gtr"}, {},
         {"0 0", "0 0"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::Run run;
        const std::vector<TrackRecord> tracks = tracks_named(c.tracks);
        const FolderLayout layout =
            run_folder_pass(run.stats, c.records, c.links_read, c.links, tracks, c.no_main_send);
        bool balanced = false;
        EXPECT_EQ(texts_of(layout, tracks.size(), balanced), c.texts);
        EXPECT_TRUE(balanced);
        EXPECT_EQ(run.stats.folder_table_state, c.state);
    }
    run = ::Run{};
}

TEST(FolderPass, CountsWhatItWroteAndMoved) {
    ::Run run;
    {
        // A Basic folder holding a nested Basic folder and an empty folder.
        const std::vector<TrackListEntry> records = {folder("All", 1), folder("Drums", 2),
                                                     plain("Kick", 3), folder("Empty", 4)};
        const auto tracks = tracks_named({"All", "Drums", "Kick", "Empty"});
        const FolderLayout layout =
            run_folder_pass(run.stats, records, true, {{1, {2, 4}}, {2, {3}}}, tracks, {});
        const RunStats& s = run.stats;
        EXPECT_EQ(s.folders_basic, 2);
        EXPECT_EQ(s.folders_nested, 1);
        EXPECT_EQ(s.folders_empty, 1);
        EXPECT_EQ(layout.basic_folder_tracks, (std::set<int>{0, 1, 3}));
    }
    run = ::Run{};
    {
        // A Routing folder whose member is not routed into it, and a Basic folder inside it.
        const std::vector<TrackListEntry> records = {folder("Bus", 1, kRouting), plain("Gtr", 2),
                                                     folder("Keys", 3), plain("Piano", 4)};
        const auto tracks = tracks_named({"Bus", "Gtr", "Keys", "Piano"});
        const FolderLayout layout =
            run_folder_pass(run.stats, records, true, {{1, {2, 3}}, {3, {4}}}, tracks, {"Piano"});
        const RunStats& s = run.stats;
        EXPECT_EQ(s.tracks_out_of_routing, (std::vector<std::string>{"Gtr out of Bus"}));
        EXPECT_EQ(s.basic_in_routing, (std::vector<std::string>{"Keys out of Bus"}));
        EXPECT_EQ(s.folders_routing_plain, 1);  // all its members moved out
        EXPECT_EQ(folder_text(layout, 2), "1 1");
        EXPECT_EQ(folder_text(layout, 3), "2 -1");
    }
    run = ::Run{};
    {
        // One level: a folder with nothing after it before the next folder is empty; a folder
        // whose tracks are not together cannot be written.
        const std::vector<TrackListEntry> records = {folder("A", 0), folder("B", 0), plain("x", 0),
                                                     folder("C", 0), plain("y", 0)};
        const auto tracks = tracks_named({"A", "B", "y", "x", "C"});
        run_folder_pass(run.stats, records, false, {}, tracks, {});
        const RunStats& s = run.stats;
        EXPECT_EQ(s.folders_empty, 1);
        EXPECT_EQ(s.folders_unwritable, 2);
        EXPECT_EQ(s.unwritable_folder_names, (std::vector<std::string>{"B", "C"}));
    }
    run = ::Run{};
}

}  // namespace
