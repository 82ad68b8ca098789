// Fades bound to the clip edges they sit on, on a track long enough that its clips are looked
// up by their start and end times.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/run.h"
#include "model/session_model.h"
#include "phases/clips_work.h"
#include "phases/fade_binding.h"

namespace {

constexpr double kRate = 48000.0;
constexpr size_t kClips = 70;  // more than a track of few clips

// Clip k starts at k s and lasts half a second, but clip 0 lasts 40.25 s: the clips are in
// start order and their ends are not.
std::vector<ClipItem> long_track(size_t count = kClips) {
    std::vector<ClipItem> clips(count);
    for (size_t k = 0; k < count; ++k) {
        clips[k].start = static_cast<double>(k);
        clips[k].length = k == 0 ? 40.25 : 0.5;
        clips[k].name = "c";
    }
    return clips;
}

// A long track of `clips` clips with one fade of `kind` (2 out, 3 in) at `seconds`.
struct FadedTrack {
    size_t clips;
    uint32_t kind;
    double seconds;
};

// Per track: the clip that took its fade, or -1 when none did; and the fades counted without
// an edge in all.
struct Bound {
    std::vector<int> clip;
    int no_edge = 0;
};

PlaylistPlacements placements_of(const FadedTrack& track, uint32_t fade_index) {
    PlaylistPlacements q;
    const auto entry = [&q](uint32_t index, uint64_t position, bool fade_reference) {
        q.region_index.push_back(index);
        q.value.push_back(static_cast<uint32_t>(-2));
        q.end_byte_zero.push_back(fade_reference ? 0 : 1);
        q.end_byte_set.push_back(fade_reference ? 1 : 0);
        q.byte_24.push_back(0);
        q.flag_27.push_back(0);
        q.byte_9.push_back(0);
        q.locked.push_back(0);
        q.raw_position.push_back(position);
    };
    for (size_t k = 0; k < track.clips; ++k)
        entry(static_cast<uint32_t>(k + 1), static_cast<uint64_t>(k * kRate), false);
    entry(fade_index, static_cast<uint64_t>(track.seconds * kRate), true);
    return q;
}

// The tracks' fades bound in one session.
Bound bind_tracks(const std::vector<FadedTrack>& tracks) {
    ClipsWork work;
    work.rate = kRate;
    SessionModel model;
    for (size_t t = 0; t < tracks.size(); ++t) {
        FadeRecord fade;
        fade.kind = tracks[t].kind;
        fade.end = 0.1 * kRate;
        work.fades.push_back(fade);
        work.placements.push_back(placements_of(tracks[t], static_cast<uint32_t>(t)));
        work.record_of.push_back(static_cast<long>(t));
        work.ticks_at.push_back(0);
        const auto index = static_cast<uint16_t>(t + 1);
        model.track_order.push_back(index);
        model.clips_by_track[index] = long_track(tracks[t].clips);
    }
    find_track_lists(work, model);
    Run run;
    bind_fades(run, work, model);

    Bound bound;
    bound.no_edge = run.stats.fades_no_edge;
    for (size_t t = 0; t < tracks.size(); ++t) {
        const std::vector<ClipItem>& clips = model.clips_by_track[static_cast<uint16_t>(t + 1)];
        int took = -1;
        for (size_t k = 0; k < clips.size(); ++k)
            if ((tracks[t].kind == 2 ? clips[k].fade_out_len : clips[k].fade_in_len) > 0)
                took = static_cast<int>(k);
        bound.clip.push_back(took);
    }
    return bound;
}

}  // namespace

// A fade-out takes the clip that ends where it sits, wherever that clip starts; a fade-in the
// clip that starts there; a fade where no clip ends is counted as without an edge.
TEST(FadeBinding, FadesOnALongTrackTakeTheClipAtTheirEdge) {
    struct Case {
        uint32_t kind;
        double seconds;
        int clip;
        int no_edge;
    };
    const std::vector<Case> cases = {
        {2, 40.25, 0, 0},  // the long first clip ends among the later ones
        {2, 10.5, 10, 0},
        {2, 69.5, 69, 0},
        {3, 30.0, 30, 0},
        {2, 0.7, -1, 1},
    };
    for (const Case& c : cases) {
        const Bound bound = bind_tracks({{kClips, c.kind, c.seconds}});
        EXPECT_EQ(bound.clip, std::vector<int>{c.clip}) << "kind " << c.kind << " at " << c.seconds;
        EXPECT_EQ(bound.no_edge, c.no_edge) << "kind " << c.kind << " at " << c.seconds;
    }
}

// Each track's fades look among its own clips only: a track after a longer one finds none of
// the longer one's edges, and a track after a shorter one all of its own.
TEST(FadeBinding, EachTrackFindsItsOwnEdges) {
    const Bound bound = bind_tracks({{kClips, 2, 10.5}, {66, 2, 68.5}, {kClips, 2, 69.5}});
    EXPECT_EQ(bound.clip, (std::vector<int>{10, -1, 69}));
    EXPECT_EQ(bound.no_edge, 1);
}
