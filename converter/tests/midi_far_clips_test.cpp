// MIDI clips far along the timeline: on a sample-based MIDI track a clip past 24 hours is still
// placed in samples, and on a tick-based track a clip whose stored position needs more than
// 40 bits keeps its position and its notes. Built sessions converted end to end, and the
// readers' full-width positions on their own.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/api_result.h"
#include "model/options.h"
#include "cli/convert_session.h"
#include "model/run.h"
#include "model/session_model.h"
#include "phases/midi_tracks.h"
#include "readers/midi_readers.h"
#include "readers/tempo_readers.h"
#include "readers/region_lists.h"
#include "readers/tempo_map.h"
#include "readers/track_lists.h"
#include "support/console_capture.h"
#include "support/midi_blocks.h"
#include "support/project_checker.h"
#include "support/session_builder.h"
#include "support/test_paths.h"

using namespace testsupport;

namespace {

constexpr uint64_t kQuarter = 960000;  // session ticks
constexpr uint32_t kRate = 48000;
constexpr double kTempo = 100;  // quarter notes a minute: 0.6 s a quarter note

// Sample positions of the sample-based track: one second in, and 86410 s (24 hours and ten
// seconds) in, past the 24-hour mark.
constexpr uint64_t kNearSample = 48000;
constexpr uint64_t kFarSample = 86410ULL * kRate;
// The tick-based clip 104000 quarter notes in (62400 s at 100 BPM): stored as 10^12 + ticks it
// needs 41 bits.
constexpr uint64_t kFarTicks = 104000ULL * kQuarter;
constexpr uint64_t kFarStored = kStoredTickZero + kFarTicks;
static_assert(kFarStored >= (1ULL << 40) && kFarStored < (1ULL << 41));

// The session: track "Sampled" (sample-based) with a clip at 1 s and one past 24 hours, each
// 2 s long with two notes; track "Ticks" with one clip of a bar at kFarTicks whose first note
// starts a quarter note into the clip.
SessionSpec far_clips_session() {
    SessionSpec spec;
    spec.rate = kRate;
    spec.blocks.push_back(session_tempo_block(kTempo));
    // The playlists first: the tree parse finds a block's later child only while the bytes
    // after the block leave room for it, and the blocks below give that room.
    spec.blocks.push_back(midi_playlist_list_block(
        {{"Sampled", {{0, kNearSample, 0}, {1, kFarSample, 0}}}, {"Ticks", {{2, kFarStored}}}}));
    // Note lists: positions in samples on the sample-based track, in stored ticks otherwise.
    spec.blocks.push_back(midi_note_list_block(
        {{kNearSample, 24000, 60, 100}, {kNearSample + 48000, 24000, 62, 90}}, 0));
    // The far clip's first note lies 12000 samples after the clip's start.
    spec.blocks.push_back(midi_note_list_block(
        {{kFarSample + 12000, 24000, 64, 80}, {kFarSample + 60000, 24000, 65, 70}}, 0));
    // The far tick-based list also holds a volume change (CC 7) with its first note.
    BlockNode far_ticks = midi_note_list_block({{kFarStored + kQuarter, kQuarter / 2, 67, 110},
                                                {kFarStored + 2 * kQuarter, kQuarter, 69, 120}});
    const Bytes volume = midi_controller_list(2, 7, {{kFarStored + kQuarter, 90}});
    far_ticks.payload.insert(far_ticks.payload.end(), volume.begin(), volume.end());
    spec.blocks.push_back(std::move(far_ticks));
    spec.blocks.push_back(midi_region_list_block({{"Sampled-01", kNearSample, 96000, 0},
                                                  {"Sampled-02", kFarSample, 96000, 1},
                                                  {"Ticks-01", kFarStored, 4 * kQuarter, 2}}));
    for (BlockNode& b : midi_track_blocks({"Sampled", "Ticks"})) spec.blocks.push_back(std::move(b));
    return spec;
}

struct ItemSeen {
    std::string track;
    std::string position;  // as written
    std::string length;
    std::vector<std::string> events;  // the "E" lines, without their indent
};

// Every item of the project with its POSITION and LENGTH text and its event lines.
std::vector<ItemSeen> items_of(const std::string& project) {
    std::vector<ItemSeen> items;
    std::istringstream in(project);
    std::string line, track;
    while (std::getline(in, line)) {
        const auto tokens = project_tokens(line);
        if (tokens.empty()) continue;
        if (tokens[0] == "NAME" && line.rfind("    NAME ", 0) == 0) track = tokens[1];
        if (tokens[0] == "<ITEM") items.push_back({track, "", "", {}});
        if (items.empty()) continue;
        if (tokens[0] == "POSITION") items.back().position = tokens[1];
        if (tokens[0] == "LENGTH") items.back().length = tokens[1];
        if (tokens[0] == "E" || tokens[0] == "Em") items.back().events.push_back(line.substr(8));
    }
    return items;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MidiFarClips, ClipsPastADayAndBeyondFortyBitsLandWherePlayed) {
    ::Run run;
    SessionModel model;
    TempDir dir;
    ConvertOptions o;
    o.session_path = dir.file("Far.ptx");
    o.output_path = dir.file("Far.rpp");
    o.write_report = true;
    ASSERT_TRUE(write_session(o.session_path, far_clips_session()));
    ApiResult result;
    {
        ConsoleCapture quiet;
        ASSERT_EQ(convert_session(o, &result, nullptr, &run, &model), 0) << result.console_text;
    }
    const std::string project = read_text(o.output_path);
    const auto problems = check_project(project);
    EXPECT_TRUE(problems.empty()) << join_problems(problems);

    // At 100 BPM and 48 kHz a sample is 1/30 of an item tick (960 to a quarter note).
    struct Want {
        const char* track;
        const char* position;
        const char* length;
        const char* first_event;
    };
    const Want want[] = {
        {"Sampled", "1.0000000000", "2.0000000000", "E 0 90 3c 64"},
        // 12000 samples into the clip: 400 item ticks.
        {"Sampled", "86410.0000000000", "2.0000000000", "E 400 90 40 50"},
        // 104000 quarter notes in, four quarter notes long; the volume change comes before the
        // first note at one quarter note into the clip.
        {"Ticks", "62400.0000000000", "2.4000000000", "E 960 b0 07 5a"},
    };
    const std::vector<ItemSeen> items = items_of(project);
    ASSERT_EQ(items.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(items[k].track, want[k].track);
        EXPECT_EQ(items[k].position, want[k].position);
        EXPECT_EQ(items[k].length, want[k].length);
        ASSERT_FALSE(items[k].events.empty());
        EXPECT_EQ(items[k].events.front(), want[k].first_event);
        // Both notes of every clip are written and play (no muted "Em" event).
        int note_ons = 0;
        for (const std::string& e : items[k].events) {
            EXPECT_EQ(e.rfind("Em", 0), std::string::npos) << e;
            if (project_tokens(e).size() > 2 && project_tokens(e)[2] == "90") ++note_ons;
        }
        EXPECT_EQ(note_ons, 2);
    }
    // The far tick clip's second note: one quarter note after the first, lasting one.
    EXPECT_EQ(items[2].events[1], "E 0 90 43 6e");
    EXPECT_EQ(items[2].events[3], "E 480 90 45 78");

    EXPECT_EQ(run.stats.midi_clips_sample_based, 2);
    EXPECT_EQ(run.stats.midi_controller_events, 1);
    EXPECT_EQ(run.stats.midi_positions_before_zero, 0);  // sample positions are not before 0
    EXPECT_TRUE(model.track_tables.sample_based_midi_tracks.count("Sampled"));
    EXPECT_FALSE(model.track_tables.sample_based_midi_tracks.count("Ticks"));
    EXPECT_NE(result.console_text.find("  2 tracks, 0 clips, 6 MIDI notes\n"), std::string::npos)
        << result.console_text;
    EXPECT_NE(result.console_text.find("  2 MIDI clip(s) sit on a SAMPLE-BASED track"),
              std::string::npos)
        << result.console_text;
    ASSERT_FALSE(result.report_path.empty());
    EXPECT_NE(read_text(result.report_path).find(", 6 MIDI notes\n"), std::string::npos);
}

// The readers behind the items: every MIDI position of the session above at its full width.
TEST(MidiFarClips, ReadersKeepEveryMidiPositionAtFullWidth) {
    ::Run run;
    const Bytes b = session_plain_bytes(far_clips_session());

    RegionTrackLists lists;
    ASSERT_TRUE(decode_regions_and_tracks(b.data(), b.size(), nullptr, {}, lists));
    ASSERT_EQ(lists.midi_regions.size(), 3u);
    const RegionRecord& ticks = lists.midi_regions[2];
    EXPECT_EQ(ticks.offset, static_cast<int64_t>(kQuarter));  // x is a six-byte number
    EXPECT_EQ(ticks.length, static_cast<int64_t>(4 * kQuarter));
    ASSERT_EQ(ticks.notes.size(), 2u);
    EXPECT_EQ(ticks.notes[1].position, static_cast<int64_t>(kQuarter));
    EXPECT_EQ(ticks.notes[1].length, static_cast<int64_t>(kQuarter));  // flag byte masked
    ASSERT_EQ(lists.midi_placements.size(), 3u);
    EXPECT_EQ(lists.midi_placements[2].track_name, "Ticks");
    EXPECT_EQ(lists.midi_placements[2].region.start, static_cast<int64_t>(kFarTicks));
    EXPECT_EQ(lists.midi_positions_before_zero, 0);

    std::vector<MidiGroupStart> starts;
    read_midi_group_starts(b.data(), b.size(), nullptr, starts);
    std::vector<uint64_t> positions;
    for (const MidiGroupStart& g : starts) positions.push_back(g.position);
    EXPECT_EQ(positions, (std::vector<uint64_t>{kNearSample, kFarSample, kFarStored}));

    std::vector<TrackInfo> infos;
    int before_zero = 0;
    read_track_infos(b.data(), b.size(), nullptr, infos, &before_zero);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[1].positions, std::vector<uint64_t>{kFarTicks});
    EXPECT_EQ(before_zero, 0);

    std::vector<MidiControllerChunk> chunks;
    collect_midi_chunks(b.data(), b.size(), nullptr, chunks);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[2].origin, kFarStored + kQuarter);
    ASSERT_EQ(chunks[2].controllers.size(), 1u);
    EXPECT_EQ(chunks[2].controllers[0].position, kFarStored + kQuarter);
}

TEST(MidiFarClips, FullPositionFallsBackOnFiveBytesAtTheBufferEnd) {
    struct Case {
        const char* what;
        Bytes bytes;
        uint64_t want;
    };
    const Case cases[] = {
        {"seven bytes and a flag", {0x00, 0x10, 0xa5, 0xd4, 0xe8, 0x01, 0x00, 0x40}, 0x1e8d4a51000ULL},
        {"five bytes left", {0x00, 0x10, 0xa5, 0xd4, 0xe8}, kStoredTickZero},
        {"four bytes left", {0x00, 0x10, 0xa5, 0xd4}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(full_position_at(c.bytes.data(), c.bytes.size(), 0), c.want);
    }
}

// Which clips count as placed in samples: a clip-group start well below tick 0, however far
// along the timeline, and only with a known rate.
TEST(MidiFarClips, SampleBasedClipsAreToldByTheirGroupStart) {
    ::Run run;
    struct Case {
        const char* what;
        uint64_t stored;
        double rate;
        bool sample_based;
    };
    const Case cases[] = {
        {"one second in", 48000, 48000, true},
        {"past 24 hours at 48 kHz", kFarSample, 48000, true},
        {"past 24 hours at 192 kHz", 86410ULL * 192000, 192000, true},
        {"just below the limit", kSamplePositionLimit - 1, 48000, true},
        {"at the limit", kSamplePositionLimit, 48000, false},
        {"a quarter note before tick 0", kStoredTickZero - kQuarter, 48000, false},
        {"tick 0", kStoredTickZero, 48000, false},
        {"no rate", 48000, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::Run run;
        run.session_rate = c.rate;
        run.session_tempo = kTempo;
        TrackRegionRecord p;
        p.track_name = "Synth";
        p.region.index = 4;
        p.region.name = "Synth-01";
        p.region.start = static_cast<int64_t>(2 * kQuarter);  // as a tick position: 1.2 s
        p.region.length = 96000;
        p.region.notes = {{0, 24000, 60, 100}};
        MidiGroupStart start;
        start.track_name = "Synth";
        start.region_index = 4;
        start.position = c.stored;
        const MidiTrackPool pool = build_midi_tracks(run, {p}, {}, {start}, {}, {}, {});
        ASSERT_EQ(pool.tracks.at(0).midi_chunks.size(), 1u);
        const MidiChunk& chunk = pool.tracks.at(0).midi_chunks[0];
        EXPECT_EQ(run.stats.midi_clips_sample_based, c.sample_based ? 1 : 0);
        EXPECT_EQ(pool.sample_based_tracks.count("Synth"), c.sample_based ? 1u : 0u);
        if (c.sample_based)
            EXPECT_DOUBLE_EQ(chunk.position, static_cast<double>(c.stored) / c.rate);
        else
            EXPECT_DOUBLE_EQ(chunk.position, 1.2);
    }
}

}  // namespace
