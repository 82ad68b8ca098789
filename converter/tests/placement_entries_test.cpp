#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/run.h"
#include "model/session_model.h"
#include "phases/clips_work.h"
#include "phases/placement_entries.h"

namespace {

// One playlist entry: region, position, colour (-2 none), locked, layering byte, and whether it
// is a fade reference rather than a clip entry.
struct Entry {
    uint32_t region;
    uint64_t position;
    int32_t colour = -2;
    uint8_t locked = 0;
    uint8_t layering = 0;
    bool fade = false;
};

PlaylistPlacements placements_of(const std::vector<Entry>& entries) {
    PlaylistPlacements q;
    for (const Entry& e : entries) {
        q.region_index.push_back(e.region);
        q.value.push_back(static_cast<uint32_t>(e.colour));
        q.end_byte_zero.push_back(e.fade ? 0 : 1);
        q.end_byte_set.push_back(e.fade ? 1 : 0);
        q.byte_24.push_back(e.layering);
        q.flag_27.push_back(0);
        q.byte_9.push_back(0);
        q.locked.push_back(e.locked);
        q.raw_position.push_back(e.position);
    }
    return q;
}

// A track's playlist entries and the clips made from them (region, position each).
struct TrackCase {
    std::vector<Entry> entries;
    std::vector<std::pair<uint32_t, int64_t>> clips;
};

// What the entry facts left on a track's clips, one text per clip.
std::vector<std::string> facts_of(const std::vector<ClipItem>& clips) {
    std::vector<std::string> out;
    for (const ClipItem& c : clips)
        out.push_back(std::to_string(c.region_index) + "@" + std::to_string(c.placement_pos) +
                      " entry " + std::to_string(c.entry_index) + " colour " +
                      std::to_string(c.color_index) + " locked " + std::to_string(c.locked) +
                      " layers " + std::to_string(c.layer_over_next) +
                      std::to_string(c.layer_over_prev) + " tail " + std::to_string(c.tail_kept));
    return out;
}

// What the entry facts counted.
struct Counts {
    int deleted = 0, fades_dropped = 0, coloured = 0;
    bool operator==(const Counts&) const = default;
    Counts& operator+=(const Counts& o) {
        deleted += o.deleted;
        fades_dropped += o.fades_dropped;
        coloured += o.coloured;
        return *this;
    }
};

// Runs the entry facts over the given tracks in one session; returns each track's clip facts.
std::vector<std::vector<std::string>> run_tracks(const std::vector<TrackCase>& tracks,
                                                 Counts& counts) {
    ClipsWork work;
    FadeRecord fade;
    fade.kind = 2;
    work.fades.assign(4, fade);
    SessionModel model;
    for (size_t t = 0; t < tracks.size(); ++t) {
        work.placements.push_back(placements_of(tracks[t].entries));
        work.record_of.push_back(static_cast<long>(t));
        const auto track = static_cast<uint16_t>(t + 1);
        model.track_order.push_back(track);
        auto& clips = model.clips_by_track[track];
        for (const auto& [region, position] : tracks[t].clips) {
            ClipItem clip;
            clip.region_index = region;
            clip.placement_pos = position;
            clips.push_back(clip);
        }
    }
    find_track_lists(work, model);
    RunStats stats;
    apply_entry_facts(stats, work, model, false);
    counts.deleted = stats.deleted_placements;
    counts.fades_dropped = stats.fades_dropped_as_clips;
    counts.coloured = stats.colored_placements;
    std::vector<std::vector<std::string>> out;
    for (size_t t = 0; t < tracks.size(); ++t)
        out.push_back(facts_of(model.clips_by_track[static_cast<uint16_t>(t + 1)]));
    return out;
}

// A track whose entries are out of key order, with a key listed twice (its lists are sorted),
// colours, a lock, layering, a fade after an entry and a clip no entry places.
const TrackCase kUnsorted{
    {{7, 900, 12, 1, 1}, {5, 100, -2, 0, 2}, {7, 900, 30}, {2, 0, -2, 0, 0, true}, {9, 50}},
    {{5, 100}, {7, 900}, {7, 900}, {9, 50}, {8, 77}}};
// A longer track in key order, each key once, without colours or locks, with an entry no clip
// of its first region takes.
const TrackCase kLongInOrder{
    {{1, 10}, {1, 20}, {2, 5}, {3, 0}, {3, 40}, {4, 4}, {6, 60}},
    {{1, 10}, {2, 5}, {3, 0}, {3, 40}, {4, 4}, {6, 60}}};
// A short track in key order whose clips sit a few samples from their entries, and a clip of
// the same region that no entry is left for.
const TrackCase kShortNear{{{3, 1000, 4}, {3, 2000}}, {{3, 1010}, {3, 1990}, {3, 5000}}};
// A track whose one entry is a fade reference, and a clip at that fade.
const TrackCase kFadeOnly{{{2, 300, -2, 0, 0, true}}, {{2, 300}}};

}  // namespace

// Each track's clips take the facts of their own playlist only: worked after other tracks, in
// any order, a track ends as it does worked alone.
TEST(PlacementEntries, EachTrackEndsAsItDoesAlone) {
    const std::vector<std::vector<TrackCase>> sessions = {
        {kUnsorted, kLongInOrder, kShortNear},
        {kLongInOrder, kUnsorted, kShortNear},
        {kShortNear, kLongInOrder, kUnsorted},
        {kLongInOrder, kShortNear, kLongInOrder, kUnsorted, kUnsorted},
        {kUnsorted, kFadeOnly, kShortNear},
    };
    for (size_t s = 0; s < sessions.size(); ++s) {
        Counts counted_together;
        const auto together = run_tracks(sessions[s], counted_together);
        Counts counted_alone;
        for (size_t t = 0; t < sessions[s].size(); ++t) {
            Counts counted;
            const auto alone = run_tracks({sessions[s][t]}, counted);
            counted_alone += counted;
            EXPECT_EQ(together[t], alone[0]) << "session " << s << ", track " << t;
        }
        EXPECT_TRUE(counted_together == counted_alone) << "session " << s;
    }
}

// The facts one track's entries give its clips.
TEST(PlacementEntries, UnsortedTrackFacts) {
    Counts counted;
    const auto facts = run_tracks({kUnsorted}, counted);
    const std::vector<std::string> expected = {
        "5@100 entry 1 colour -2 locked 0 layers 01 tail 0",
        "7@900 entry 0 colour 12 locked 1 layers 10 tail 1",
        "7@900 entry 2 colour 12 locked 1 layers 10 tail 1",
        "9@50 entry 4 colour -2 locked 0 layers 00 tail 0",
    };
    EXPECT_EQ(facts[0], expected);
    EXPECT_EQ(counted.deleted, 1);
    EXPECT_EQ(counted.coloured, 1);
}

// Fade references name their fades, not regions: between clip entries in key order they break
// that order. Such a track gets the facts its entries give whatever order they are read in;
// a key held twice keeps its entries in entry order, and a clip at a fade is the fade's.
TEST(PlacementEntries, FadesBetweenEntriesInKeyOrder) {
    const TrackCase fades_between{
        {{5, 100, 3}, {1, 150, -2, 0, 0, true}, {6, 200}, {2, 250, -2, 0, 0, true},
         {6, 200, -2, 1}, {2, 250, -2, 0, 0, true}, {7, 300, -2, 0, 2}},
        {{5, 100}, {1, 150}, {6, 200}, {6, 200}, {7, 300}}};
    Counts counted;
    const auto facts = run_tracks({fades_between}, counted);
    const std::vector<std::string> expected = {
        "5@100 entry 0 colour 3 locked 0 layers 00 tail 1",
        "6@200 entry 2 colour -2 locked 1 layers 00 tail 1",
        "6@200 entry 4 colour -2 locked 1 layers 00 tail 1",
        "7@300 entry 6 colour -2 locked 0 layers 01 tail 0",
    };
    EXPECT_EQ(facts[0], expected);
    EXPECT_EQ(counted.fades_dropped, 1);
    EXPECT_EQ(counted.deleted, 0);
    EXPECT_EQ(counted.coloured, 1);
}
