// The clips stage: tick positions at their full width, the timebase of unpaired tracks,
// stacked clips, loops, overlaps as Pro Tools plays them, the envelope cuts that follow a
// clip's edges, Clip Effects activity, Melodyne file names from the session, and the sample
// sessions end to end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/api_result.h"
#include "model/options.h"
#include "phases/clip_gain_effects.h"
#include "phases/clips_phase.h"
#include "cli/convert_session.h"
#include "model/run.h"
#include "support/console_capture.h"
#include "support/media_online.h"
#include "support/project_checker.h"
#include "support/test_paths.h"
#include "phases/clip_envelopes.h"
#include "readers/media_files.h"

using testsupport::corpus_file;
using testsupport::TempDir;

namespace {

class ClipsPhase : public ::testing::Test {
protected:
    ::Run run;
    void SetUp() override { run = ::Run{}; }
    void TearDown() override { run = ::Run{}; }
};

ClipItem clip_at(double start, double length, int32_t entry = -1) {
    ClipItem c;
    c.start = start;
    c.length = length;
    c.entry_index = entry;
    c.name = "c";
    return c;
}

}  // namespace

TEST_F(ClipsPhase, TickPositionsAtTheirFullWidth) {
    TimeBase tb;  // 120 BPM, no map
    struct Case {
        uint64_t raw;
        double seconds;
    } cases[] = {
        {kStoredTickZero + 960000, 0.5},
        {kStoredTickZero, 0.0},
        {kStoredTickZero - 100, 0.0},  // before tick 0
        // Past 2^32 ticks (about 37 minutes at 120 BPM): no wrap.
        {kStoredTickZero + 7342800000ULL, 7342800000.0 / 960000.0 * 0.5},
        {kStoredTickZero + (uint64_t(1) << 32) + 960000, (4294967296.0 + 960000) / 960000.0 * 0.5},
    };
    for (const auto& c : cases) EXPECT_NEAR(stored_ticks_to_seconds(c.raw, tb), c.seconds, 1e-9);
}

TEST_F(ClipsPhase, UnpairedTrackTimebaseFromItsClips) {
    std::vector<ClipItem> clips(4);
    clips[0].placement_pos = 2000000000;
    clips[1].placement_pos = 2000000000;
    EXPECT_EQ(clips_timebase_by_positions(clips), 1);  // 2 x 2 >= 4
    clips[1].placement_pos = 100;
    EXPECT_EQ(clips_timebase_by_positions(clips), 0);
    EXPECT_EQ(clips_timebase_by_positions({}), 1);
}

TEST_F(ClipsPhase, StackedClipChoice) {
    struct Case {
        double next_start;
        double kept_length;
    } cases[] = {{5.0, 4.0}, {7.0, 6.0}};
    for (const auto& c : cases) {
        std::vector<ClipItem> clips{clip_at(1.0002, 4.0), clip_at(1.0004, 6.0),
                                    clip_at(1.0 + c.next_start, 1.0)};
        EXPECT_FALSE(choose_stacked_clips(clips));
        ASSERT_EQ(clips.size(), 2u);
        EXPECT_EQ(clips[0].length, c.kept_length) << c.next_start;
    }
    // With every clip on a playlist entry, all of them stay.
    std::vector<ClipItem> entries{clip_at(1, 4, 0), clip_at(1, 6, 1)};
    EXPECT_TRUE(choose_stacked_clips(entries));
    EXPECT_EQ(entries.size(), 2u);
}

TEST_F(ClipsPhase, LoopOfThree) {
    ClipItem clip = clip_at(2.0, 1.5);
    clip.placement_pos = 96000;
    std::vector<ClipItem> copies;
    std::string reason;
    ASSERT_TRUE(write_out_loop(copies, clip, 3, 48000, reason));
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_DOUBLE_EQ(copies[0].start, 3.5);
    EXPECT_DOUBLE_EQ(copies[1].start, 5.0);
    EXPECT_EQ(copies[0].placement_pos, 96000 + 72000);
    EXPECT_EQ(copies[1].placement_pos, 96000 + 144000);

    struct Refused {
        uint32_t count;
        int32_t ara_set;
        uint8_t crossfades_out;
        const char* reason;
    } refused[] = {{1, -1, 0, "an unreadable loop count"},
                   {10001, -1, 0, "an unreadable loop count"},
                   {3, 0, 0, "Melodyne on a looped clip"},
                   {3, -1, 1, "stretched or crossfaded"}};
    for (const auto& r : refused) {
        ClipItem c = clip;
        c.ara_set = r.ara_set;
        c.crossfades_out = r.crossfades_out;
        std::vector<ClipItem> none;
        std::string why;
        EXPECT_FALSE(write_out_loop(none, c, r.count, 48000, why));
        EXPECT_EQ(why, r.reason);
        EXPECT_TRUE(none.empty());
    }
}

TEST_F(ClipsPhase, LaterEntryCutsTheEarlierTail) {
    const double rate = 48000;
    std::vector<ClipItem> clips{clip_at(0, 4, 0), clip_at(3, 2, 1)};
    clips[0].fade_out_len = 3.5;
    resolve_overlaps_entry_order(run.stats, clips, rate);
    EXPECT_DOUBLE_EQ(clips[0].length, 3.0);
    EXPECT_DOUBLE_EQ(clips[0].fade_out_len, 3.0);
    EXPECT_DOUBLE_EQ(clips[1].start, 3.0);

    // An earlier entry placed over a later one: the later entry's head is cut where the
    // earlier one ends... unless its tail is kept, then the later clip starts late.
    std::vector<ClipItem> kept{clip_at(0, 4, 0), clip_at(3, 2, 1)};
    kept[0].tail_kept = 1;
    kept[1].offset = 1.0;
    kept[1].offset_samples = 48000;
    resolve_overlaps_entry_order(run.stats, kept, rate);
    EXPECT_DOUBLE_EQ(kept[0].length, 4.0);
    EXPECT_DOUBLE_EQ(kept[1].start, 4.0);
    EXPECT_DOUBLE_EQ(kept[1].length, 1.0);
    EXPECT_DOUBLE_EQ(kept[1].offset, 2.0);
    EXPECT_EQ(kept[1].offset_samples, 96000u);
    EXPECT_EQ(run.stats.clip_heads_late, 1);

    // A clip wholly under a kept tail is muted.
    std::vector<ClipItem> covered{clip_at(0, 6, 0), clip_at(2, 2, 1)};
    covered[0].tail_kept = 1;
    resolve_overlaps_entry_order(run.stats, covered, rate);
    EXPECT_EQ(covered[1].muted, 1);
    EXPECT_EQ(run.stats.clips_covered_muted, 1);

    // A crossfaded tail keeps its overlap.
    std::vector<ClipItem> crossfade{clip_at(0, 4, 0), clip_at(3, 2, 1)};
    crossfade[0].crossfades_out = 1;
    resolve_overlaps_entry_order(run.stats, crossfade, rate);
    EXPECT_DOUBLE_EQ(crossfade[0].length, 4.0);
    EXPECT_DOUBLE_EQ(crossfade[1].start, 3.0);
}

TEST_F(ClipsPhase, OverlapsByStartAndLayering) {
    const double rate = 48000;
    // Plain overlap: the later clip plays, the earlier tail is cut.
    std::vector<ClipItem> plain{clip_at(0, 4), clip_at(3, 2)};
    resolve_overlaps_by_start(run.stats, plain, rate);
    EXPECT_DOUBLE_EQ(plain[0].length, 3.0);

    // The earlier clip layered over the next: the next one's head is cut.
    std::vector<ClipItem> over{clip_at(0, 4), clip_at(3, 2)};
    over[0].layer_over_next = 1;
    resolve_overlaps_by_start(run.stats, over, rate);
    EXPECT_DOUBLE_EQ(over[0].length, 4.0);
    EXPECT_DOUBLE_EQ(over[1].start, 4.0);
    EXPECT_DOUBLE_EQ(over[1].length, 1.0);

    // Layered over a clip it covers entirely: that clip is muted.
    std::vector<ClipItem> covers{clip_at(0, 6), clip_at(3, 2)};
    covers[0].layer_over_next = 1;
    resolve_overlaps_by_start(run.stats, covers, rate);
    EXPECT_EQ(covers[1].muted, 1);

    // A muted later clip silences the earlier tail; overlaps under 50 ms stay.
    std::vector<ClipItem> muted{clip_at(0, 4), clip_at(3, 2)};
    muted[1].muted = 1;
    resolve_overlaps_by_start(run.stats, muted, rate);
    EXPECT_DOUBLE_EQ(muted[0].length, 3.0);
    EXPECT_EQ(run.stats.clip_tails_silenced, 1);
    std::vector<ClipItem> close{clip_at(0, 4), clip_at(0.04, 2)};
    resolve_overlaps_by_start(run.stats, close, rate);
    EXPECT_DOUBLE_EQ(close[0].length, 4.0);
}

TEST_F(ClipsPhase, HeadTrimFollowsStretchMarkers) {
    ClipItem c = clip_at(1, 4);
    c.offset = 0.5;
    c.stretch_markers = {{0, 0.5}, {2, 1.5}, {4, 2.5}};
    trim_clip_head(run.stats, c, 1.0, 48000);
    EXPECT_DOUBLE_EQ(c.offset, 1.0);  // the marker list's source time at 1 s
    EXPECT_DOUBLE_EQ(c.start, 2.0);
    EXPECT_DOUBLE_EQ(c.length, 3.0);
    ASSERT_EQ(c.stretch_markers.size(), 3u);
    EXPECT_DOUBLE_EQ(c.stretch_markers[0].first, 0.0);
    EXPECT_DOUBLE_EQ(c.stretch_markers[0].second, 1.0);
    EXPECT_DOUBLE_EQ(c.stretch_markers[1].first, 1.0);
}

TEST_F(ClipsPhase, EnvelopeCuts) {
    std::vector<std::pair<double, double>> points{{0, 0}, {2, 10}, {4, 20}};
    EXPECT_DOUBLE_EQ(cut_envelope_at(points, 1), 5);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], (std::pair<double, double>{0, 5}));
    EXPECT_EQ(points[2], (std::pair<double, double>{3, 20}));
    EXPECT_DOUBLE_EQ(cut_envelope_at(points, 3), -1.0);  // at the last point: no change
    EXPECT_EQ(points.size(), 3u);

    std::vector<std::pair<double, double>> tail{{0, 0}, {2, 10}, {4, 20}};
    trim_envelope_before(tail, 3);
    ASSERT_EQ(tail.size(), 3u);
    EXPECT_EQ(tail[2], (std::pair<double, double>{3, 15}));
    trim_envelope_before(tail, 0);
    EXPECT_EQ(tail.size(), 3u);
}

TEST_F(ClipsPhase, FaderTaperBSubdivision) {
    EXPECT_DOUBLE_EQ(db_to_fader_pos_b(0), 3.088);
    EXPECT_DOUBLE_EQ(db_to_fader_pos_b(-200), 6.5);
    EXPECT_NEAR(fader_pos_to_db_b(db_to_fader_pos_b(-30)), -30, 1e-9);
    EXPECT_NEAR(fader_pos_to_db_b(db_to_fader_pos_b(40)), 40, 1e-9);
    std::vector<std::pair<double, double>> out;
    convert_fader_points(0, -1.5, out);
    EXPECT_TRUE(out.empty());
    convert_fader_points(0, -30, out);
    ASSERT_FALSE(out.empty());
    double previous_db = 0, previous_f = 0;
    bool corner = false;
    for (const auto& [f, db] : out) {
        EXPECT_GT(f, previous_f);
        EXPECT_LT(f, 1.0);
        EXPECT_LE(previous_db - db, 1.5 + 1e-9);
        if (std::fabs(db + 20) < 1e-9) corner = true;
        previous_db = db;
        previous_f = f;
    }
    EXPECT_TRUE(corner);  // the -20 dB corner is a point of its own
    EXPECT_LE(previous_db - (-30), 1.5 + 1e-9);
}

TEST_F(ClipsPhase, ClipEffectsActivity) {
    auto param = [](const char* name, double value) {
        PxRecord r;
        r.name = name;
        std::memcpy(&r.value, &value, sizeof value);
        return r;
    };
    bool polarity = false;
    EXPECT_FALSE(clip_effects_active({param("Phase Switch In/Out", 1.0)}, polarity));
    EXPECT_TRUE(polarity);
    EXPECT_TRUE(clip_effects_active({param("EQ Low Gain", 0.6)}, polarity));
    EXPECT_FALSE(polarity);
    EXPECT_FALSE(clip_effects_active({param("EQ Low Gain", 0.50005), param("Unknown", 3)}, polarity));
    EXPECT_TRUE(clip_effects_active({param("Process Order", 1)}, polarity));
}

TEST_F(ClipsPhase, MelodyneNamesStayInsideAraData) {
    for (const char* bad : {"", "../x", "a/b", "a\\b", "..", "C:x", "/etc/passwd"})
        EXPECT_FALSE(ara_name_stays_inside(bad)) << bad;
    EXPECT_TRUE(ara_name_stays_inside("Melodyne doc 1.mdd"));
}

TEST_F(ClipsPhase, OversizedMelodyneDocumentIsNotRead) {
    TempDir dir;
    const std::string path = dir.file("big");
    {
        std::ofstream out(path, std::ios::binary);
        std::string block(1 << 20, 'x');
        for (uint64_t k = 0; k <= kMaxMelodyneFileBytes >> 20; ++k) out << block;
    }
    MelodyneArchive archive;
    bool opened = false;
    EXPECT_FALSE(read_melodyne_document(path, archive, opened));
    EXPECT_TRUE(opened);
    EXPECT_FALSE(read_melodyne_document(dir.file("missing"), archive, opened));
    EXPECT_FALSE(opened);
}

namespace {

using testsupport::read_text;

// Converts an online copy of a sample session and returns the project text.
std::string convert_sample(const std::string& name, const TempDir& dir,
                           testsupport::OnlineSession& online, bool plain_fades = false) {
    EXPECT_TRUE(testsupport::put_session_online(corpus_file(name), dir.path(), online));
    ConvertOptions o;
    o.session_path = online.path;
    o.output_path = dir.file("project.rpp");
    o.plain_fades = plain_fades;
    testsupport::ConsoleCapture quiet;
    ApiResult result;
    EXPECT_EQ(convert_session(o, &result, nullptr), 0) << result.console_text;
    const std::string text = read_text(o.output_path);
    const auto problems = testsupport::check_project(text);
    EXPECT_TRUE(problems.empty()) << testsupport::join_problems(problems);
    return text;
}

// The FADEIN and FADEOUT lengths of every item, in file order.
std::vector<std::pair<double, double>> item_fades(const std::string& text) {
    std::vector<std::pair<double, double>> out;
    std::istringstream in(text);
    std::string line;
    double fade_in = 0;
    while (std::getline(in, line)) {
        const auto tokens = testsupport::project_tokens(line);
        if (tokens.size() > 2 && tokens[0] == "FADEIN") fade_in = std::stod(tokens[2]);
        if (tokens.size() > 2 && tokens[0] == "FADEOUT") out.push_back({fade_in, std::stod(tokens[2])});
    }
    return out;
}

}  // namespace

TEST_F(ClipsPhase, RegionTestPlaysItsClipsWithTheirFades) {
    TempDir dir;
    testsupport::OnlineSession online;
    const std::string text = convert_sample("RegionTest.ptx", dir, online);
    const testsupport::ProjectView view = testsupport::parse_project(text);
    std::vector<std::string> names;
    for (const auto& t : view.tracks) names.push_back(t.name);
    // The split stereo tracks Audio 2 and Audio 3 arrive as one track each.
    EXPECT_EQ(names, (std::vector<std::string>{"Track_Name", "Audio 1", "Audio 2", "Audio 3"}));
    // Track_Name fades in over 490000 samples, Audio 1 fades out over its last 450000, each
    // side of Audio 3 fades in over 230000 and out over 290000.
    const double r = 44100;
    const std::vector<std::pair<double, double>> expected{
        {490000 / r, 0}, {0, 450000 / r}, {0, 0}, {0, 0}, {230000 / r, 290000 / r},
        {230000 / r, 290000 / r}};
    const auto fades = item_fades(text);
    ASSERT_EQ(fades.size(), expected.size());
    for (size_t k = 0; k < fades.size(); ++k) {
        EXPECT_NEAR(fades[k].first, expected[k].first, 1e-9) << k;
        EXPECT_NEAR(fades[k].second, expected[k].second, 1e-9) << k;
    }
    for (const auto& t : view.tracks)
        for (const auto& item : t.items) EXPECT_LE(item.position + item.length, 2650000 / r + 1e-9);
}

// RegionTest's six fade references name fade records it holds: read, they are counted as the
// fades written; left out with --no-fades, nothing is written and neither the console nor the
// report calls them records that were not understood.
TEST_F(ClipsPhase, RegionTestFadesLeftOutAsAskedAreNotCalledUnderstoodOrNot) {
    struct Case {
        bool no_fades;
        const char* counts;
        size_t faded_items;
    };
    const Case cases[] = {
        {false, "  3 fade-ins, 3 fade-outs, 0 crossfades\n", 4},
        {true, "  0 fade-ins, 0 fade-outs, 0 crossfades\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.no_fades ? "--no-fades" : "fades read");
        TempDir dir;
        testsupport::OnlineSession online;
        ASSERT_TRUE(testsupport::put_session_online(corpus_file("RegionTest.ptx"), dir.path(), online));
        ConvertOptions o;
        o.session_path = online.path;
        o.output_path = dir.file("project.rpp");
        o.no_fades = c.no_fades;
        o.write_report = true;
        testsupport::ConsoleCapture quiet;
        ApiResult result;
        ASSERT_EQ(convert_session(o, &result, nullptr), 0) << result.console_text;
        const std::string report = read_text(dir.file("project-vantrel-report.txt"));
        ASSERT_FALSE(report.empty());
        EXPECT_NE(result.console_text.find(c.counts), std::string::npos) << result.console_text;
        EXPECT_EQ(result.console_text.find("not understood"), std::string::npos) << result.console_text;
        EXPECT_EQ(report.find("not understood"), std::string::npos) << report;
        size_t faded = 0;
        for (const auto& [in, out] : item_fades(read_text(o.output_path))) faded += (in > 0 || out > 0);
        EXPECT_EQ(faded, c.faded_items);
    }
}

TEST_F(ClipsPhase, TickTrackBeyondTwoToThe32Ticks) {
    TempDir dir;
    testsupport::OnlineSession online;
    const testsupport::ProjectView view =
        testsupport::parse_project(convert_sample("TempoTimeKeySig.ptx", dir, online));
    ASSERT_EQ(view.tracks.size(), 2u);
    ASSERT_EQ(view.tracks[1].items.size(), 7u);
    // Items keep their order on the timeline: none of the late ones wrapped to the start.
    for (size_t k = 1; k < view.tracks[1].items.size(); ++k)
        EXPECT_GT(view.tracks[1].items[k].position, view.tracks[1].items[k - 1].position);
    EXPECT_GT(view.tracks[1].items.back().position, 3600.0);
}
