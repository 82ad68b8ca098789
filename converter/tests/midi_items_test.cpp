// MIDI tracks and items: notes, controllers and SysEx at 960 ticks per quarter note, clip
// edges, overlaps, clips placed in samples, the item text with patches and Real-Time
// Properties, and the MIDI tracks of TestPTX.ptx as EXPECTED.md lists them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/api_result.h"
#include "model/options.h"
#include "cli/convert_session.h"
#include "phases/midi_tracks.h"
#include "model/run.h"
#include "model/session_model.h"
#include "readers/tempo_map.h"
#include "support/console_capture.h"
#include "support/project_checker.h"
#include "support/test_paths.h"
#include "writer/midi_item.h"
#include "writer/writer_context.h"

namespace {

// A thousand of these ticks make one item tick, so a position of `kQuarter / 2` comes out as item
// tick 480. At 120 BPM a quarter note lasts 0.5 s, which is where the expected seconds below come
// from.
constexpr int64_t kQuarter = 960000;  // session ticks

// `position` counts from the start of the clip, not of the session: a note at 0 in a clip four
// quarter notes along still gives an event at item tick 0. For a clip placed in samples, both
// numbers are samples.
MidiNote note(int64_t position, int64_t length, uint8_t number = 60, uint8_t velocity = 100) {
    return MidiNote{position, length, number, velocity};
}

TrackRegionRecord placement(int64_t start, int64_t length, std::vector<MidiNote> notes,
                            uint16_t region_index = 0, uint8_t muted = 0) {
    // Placements built here share track index 0 and the name "Synth", so several passed together
    // land on one track; a test that wants separate tracks has to change `track_index`.
    // `region_index` is what a `MidiGroupStart` is matched by.
    TrackRegionRecord p;
    p.track_name = "Synth";
    p.track_index = 0;
    p.region.index = region_index;
    p.region.name = "Synth-01";
    p.region.start = start;
    p.region.length = length;
    p.region.placement_flag = muted;
    p.region.notes = std::move(notes);
    return p;
}

MidiChunk only_chunk(::Run& run, const std::vector<TrackRegionRecord>& placements,
                     const std::vector<TrackInfo>& infos = {},
                     const std::vector<MidiGroupStart>& starts = {},
                     const std::vector<MidiControllerChunk>& cc = {}) {
    // The pool is local, so the chunk is returned by value. The checks are EXPECT rather than
    // ASSERT because gtest's ASSERT macros return without a value and do not compile in a function
    // that returns one. That is why the last line tests for an empty list again: `front()` on an
    // empty vector is undefined, so a failing test gets a default chunk instead.
    const MidiTrackPool pool = build_midi_tracks(run, placements, infos, starts, cc, {}, {});
    EXPECT_EQ(pool.order.size(), 1u);
    const auto& chunks = pool.tracks.at(0).midi_chunks;
    EXPECT_FALSE(chunks.empty());
    return chunks.empty() ? MidiChunk{} : chunks.front();
}

// An overlap-mode record of the track: `mode` for the placement at `position` of region 0.
TrackInfo overlap_info(uint32_t mode, uint64_t position) {
    // The lists run in parallel: entry 0 of each describes the same placement, so they must stay
    // equally long. The -2 is stored unsigned, as 4294967294.
    TrackInfo info;
    info.track_name = "Synth";
    info.region_indexes = {0};
    info.flags = {0};
    info.values = {static_cast<uint32_t>(-2)};
    info.bytes = {mode};
    info.positions = {position};
    return info;
}

// `model`: the session model the writer reads the mixer facts from; null: none.
std::string written(::Run& run, const TrackRecord& track, const SessionModel* model = nullptr) {
    // The writer adds to the counters in `run` on each call, so a test that calls this twice on
    // one `run` has to check its counts in between or expect the sum.
    std::FILE* f = std::tmpfile();
    WriterContext context;
    context.model = model;
    write_midi_items(run, context, f, track);
    return testsupport::file_text(f);
}

// Positions here are already item ticks, 960 to a quarter note, because these events go straight
// to the writer. `muted` and `sysex` keep their defaults.
MidiEvent event(uint64_t position, uint32_t status, uint32_t data1, uint32_t data2) {
    MidiEvent e;
    e.position = position;
    e.status = status;
    e.data1 = data1;
    e.data2 = data2;
    return e;
}

// One item from 1 s to 3 s. At 120 BPM its two seconds are four quarter notes, or 3840 ticks, the
// source length that many cases below expect. Both names are "Synth", the key under which the
// tests enter patches and Real-Time Properties in the mixer tables.
TrackRecord midi_track(std::vector<MidiEvent> events) {
    TrackRecord t;
    t.name = t.strip_name = "Synth";
    t.is_midi = true;
    MidiChunk c;
    c.position = 1.0;
    c.length = 2.0;
    c.name = "Synth-01";
    c.events = std::move(events);
    t.midi_chunks.push_back(c);
    return t;
}

// The event lines of the written items ("E ..." and "Em ..."), without their indent.
std::vector<std::string> event_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    // Eight spaces and an "E" match both "E" and "Em" lines. A SysEx block opens with "<X" and is
    // passed over, so its delta would also be absent from `source_ticks`.
    while (std::getline(in, line))
        if (line.rfind("        E", 0) == 0) lines.push_back(line.substr(8));
    return lines;
}

// The source's length in ticks: the deltas of its event lines added up.
uint64_t source_ticks(const std::vector<std::string>& lines) {
    // The second token of an event line is the distance from the event before it, so the sum is
    // the absolute tick of the last line, which in a written item is the closing all-notes-off.
    uint64_t ticks = 0;
    for (const std::string& line : lines) ticks += std::stoull(testsupport::project_tokens(line)[1]);
    return ticks;
}

// gtest builds a new fixture for each test but not for each case in a loop, so the loops reset
// `run` themselves to clear counters and settings. The leading `::` is needed because
// `testing::Test` has a member function named `Run` that would hide the type.
class MidiTracks : public ::testing::Test {
protected:
    ::Run run;
    // The case loops do not reset this one: table entries stay until they are overwritten.
    SessionModel model;  // the mixer facts the tracks phase hands the writer
    void SetUp() override { run = ::Run{}; }
};

TEST_F(MidiTracks, NotesBecomeItemEventsAtNineHundredSixtyTicks) {
    // The second note is 1000 session ticks long, exactly one item tick: on at 960, off at 961.
    // The first is half a quarter note long, so its off falls at 480.
    const MidiChunk c = only_chunk(run, {placement(4 * kQuarter, 4 * kQuarter,
                                             {note(0, kQuarter / 2, 64, 80), note(kQuarter, 1000)})});
    EXPECT_DOUBLE_EQ(c.position, 2.0);  // four quarters at 120 BPM
    EXPECT_DOUBLE_EQ(c.length, 2.0);
    ASSERT_EQ(c.events.size(), 4u);
    EXPECT_EQ(c.events[0].position, 0u);
    EXPECT_EQ(c.events[0].status, 0x90u);
    EXPECT_EQ(c.events[0].data1, 64u);
    EXPECT_EQ(c.events[0].data2, 80u);
    EXPECT_EQ(c.events[1].position, 480u);
    EXPECT_EQ(c.events[1].status, 0x80u);
    EXPECT_EQ(c.events[2].position, 960u);
    EXPECT_EQ(c.events[3].position, 961u);
}

TEST_F(MidiTracks, ClipEdges) {
    struct Case {
        const char* what;
        MidiNote n;
        bool keep_inaudible;
        bool truncate;
        bool muted;
        double length;  // seconds
        int past_edge;
        int unmuted;
    };
    const double edge = 2.0;                      // a clip of four quarters
    // The note starts 10 ticks before the edge and is 2000 long, so 1990 ticks stick out: 1990 *
    // 60 / (120 * 960000) is about 0.00104 s.
    const double overhang = 1990.0 * 60 / (120 * 960000.0);
    // A note counts as past the edge when it starts inside the clip and ends outside it. One that
    // starts after the end is muted and leaves both the length and that count alone. Keeping it
    // audible counts 2, one for the note-on and one for the note-off.
    const Case cases[] = {
        {"note running past the end lengthens the item", note(4 * kQuarter - 10, 2000), false,
         false, false, edge + overhang, 1, 0},
        {"cut at the clip edge with truncation", note(4 * kQuarter - 10, 2000), false, true,
         false, edge, 1, 0},
        {"note after the end is muted", note(5 * kQuarter, 1000), false, false, true, edge, 0, 0},
        {"kept audible on request", note(5 * kQuarter, 1000), true, false, false, edge, 0, 2},
        {"a 300-tick note is one tick long and muted", note(0, 300), false, false, true, edge, 0,
         0},
    };
    for (const Case& k : cases) {
        // The settings live in `run` too, so the reset has to come before they are set, or it
        // would wipe them.
        run = ::Run{};
        run.settings.keep_inaudible_midi = k.keep_inaudible;
        run.settings.truncate_midi_to_clip = k.truncate;
        const MidiChunk c = only_chunk(run, {placement(0, 4 * kQuarter, {k.n})});
        ASSERT_EQ(c.events.size(), 2u) << k.what;
        EXPECT_EQ(c.events[0].muted, k.muted ? 1 : 0) << k.what;
        EXPECT_EQ(c.events[1].muted, k.muted ? 1 : 0) << k.what;
        EXPECT_NEAR(c.length, k.length, 1e-12) << k.what;
        // `own_length` stays at the clip's edge even when a note has lengthened `length`; the
        // writer cases further down depend on the two being separate.
        EXPECT_DOUBLE_EQ(c.own_length, edge) << k.what;
        EXPECT_EQ(run.stats.notes_past_edge, k.past_edge) << k.what;
        EXPECT_EQ(run.stats.midi_events_unmuted, k.unmuted) << k.what;
    }
    // The short note: off one tick after on.
    run = ::Run{};
    const MidiChunk c = only_chunk(run, {placement(0, 4 * kQuarter, {note(0, 300)})});
    // 300 session ticks are less than one item tick, yet the off must not share the tick of the
    // on.
    EXPECT_EQ(c.events[1].position, c.events[0].position + 1);
}

TEST_F(MidiTracks, OverlappingPlacementsPlayAsProToolsPlaysThem) {
    struct Case {
        const char* what;
        uint32_t mode;
        int64_t overlap;
        double first_length;  // seconds
        double second_start;
        int cut, late;
    };
    const double q = 0.5;  // seconds per quarter at 120 BPM
    // The delay in mode 1 is the whole overlap: 2000 * 0.5 / 960000 is about 0.00104 s, added to
    // the second clip's 2.0 s. The first clip then keeps its full length and the two just touch.
    // The last case uses mode 2 as well, so what spares the first clip there is the small size of
    // the overlap.
    const Case cases[] = {
        {"mode 2 cuts the first at the second's start", 2, 2000, 4 * q, 4 * q, 1, 0},
        {"mode 1 starts the second later", 1, 2000, 4 * q + 2000 * q / kQuarter,
         4 * q + 2000 * q / kQuarter, 0, 1},
        {"an overlap of 960 ticks changes nothing", 2, 960, 4 * q + 960 * q / kQuarter, 4 * q, 0,
         0},
    };
    for (const Case& k : cases) {
        run = ::Run{};
        // The mode record handed over below names position 0, so it belongs to this first
        // placement; the second has no record of its own.
        const auto first = placement(0, 4 * kQuarter + k.overlap, {note(0, 1000)});
        const auto second = placement(4 * kQuarter, 4 * kQuarter, {note(0, 1000), note(kQuarter, 1000)});
        const MidiTrackPool pool =
            build_midi_tracks(run, {first, second}, {overlap_info(k.mode, 0)}, {}, {}, {}, {});
        const auto& chunks = pool.tracks.at(0).midi_chunks;
        ASSERT_EQ(chunks.size(), 2u) << k.what;
        EXPECT_NEAR(chunks[0].length, k.first_length, 1e-12) << k.what;
        EXPECT_NEAR(chunks[1].position, k.second_start, 1e-12) << k.what;
        EXPECT_EQ(run.stats.midi_clips_cut, k.cut) << k.what;
        EXPECT_EQ(run.stats.midi_clips_late, k.late) << k.what;
        if (k.late) {
            // The second clip's first note now lies before its start: muted.
            EXPECT_EQ(chunks[1].events.front().muted, 1) << k.what;
            // The start and the offset grow by the same amount, so start minus offset is still 2.0
            // s and the MIDI data does not shift on the timeline.
            EXPECT_DOUBLE_EQ(chunks[1].offset, 2000 * q / kQuarter) << k.what;
        }
    }
}

TEST_F(MidiTracks, ControllersNeedTheRegionsNoteCount) {
    MidiControllerChunk cc;
    cc.origin = 0;
    // This has to equal the number of notes in the region below, which is two, or the controllers
    // are dropped.
    cc.note_count = 2;
    MidiControllerEvent bend;
    bend.kind = 1;
    bend.position = 0;
    // A bend is a signed value around 0 that becomes 14 bits by adding 8192: -8192 gives 0, and
    // 8191 gives 16383, which is 127 in both data bytes. 9000 would exceed 14 bits and is held at
    // the same maximum.
    for (const int32_t value : {-8192, 8191, 9000}) {
        bend.value = static_cast<uint32_t>(value);
        cc.controllers.push_back(bend);
    }
    MidiControllerEvent volume;
    volume.kind = 2;
    volume.controller = 7;
    volume.value = 100;
    volume.position = 5 * kQuarter;  // after the clip: muted
    cc.controllers.push_back(volume);
    auto p = placement(0, 4 * kQuarter, {note(0, 1000), note(1000, 1000)});
    // Ties the region to the first entry of the controller list passed to `only_chunk`.
    p.region.chunk = 0;

    const MidiChunk c = only_chunk(run, {p}, {}, {}, {cc});
    std::vector<std::vector<uint32_t>> bends, others;
    for (const MidiEvent& e : c.events) {
        if (e.status == 0xE0) bends.push_back({e.data1, e.data2});
        if (e.status == 0xB0) others.push_back({e.data1, e.data2, e.muted});
    }
    EXPECT_EQ(bends, (std::vector<std::vector<uint32_t>>{{0, 0}, {127, 127}, {127, 127}}));
    EXPECT_EQ(others, (std::vector<std::vector<uint32_t>>{{7, 100, 1}}));
    // Four controllers went in and the count is three; the volume change past the clip's end is
    // still in the events, but muted.
    EXPECT_EQ(run.stats.midi_controller_events, 3);
    EXPECT_EQ(run.stats.midi_regions_cc_mismatch, 0);

    // The controller list announces one note more than the region has: notes only.
    run = ::Run{};
    cc.note_count = 3;
    const MidiChunk lost = only_chunk(run, {p}, {}, {}, {cc});
    // Two notes give four events, an on and an off apiece. The bends inside the clip are gone as
    // well, not just the muted volume change.
    EXPECT_EQ(lost.events.size(), 4u);
    EXPECT_EQ(run.stats.midi_regions_cc_mismatch, 1);
}

TEST_F(MidiTracks, ClipOnASampleBasedTrackLandsAtItsSamplePosition) {
    // The rate turns samples into seconds. Without a known rate a clip is not treated as placed in
    // samples.
    run.session_rate = 48000;
    // Stored in samples: 1.5 s in, 24000 samples long; its notes are in samples too.
    const auto p = placement(7 * kQuarter, 24000, {note(12000, 6000)}, 3);
    MidiGroupStart start;
    start.track_name = "Synth";
    start.region_index = 3;
    // 72000 samples at 48 kHz are 1.5 s. The placement's own start of seven quarter notes would
    // give 3.5 s, so the expected position shows that the group start wins. Track name and region
    // index must both agree with the placement.
    start.position = 72000;
    const MidiTrackPool pool = build_midi_tracks(run, {p}, {}, {start}, {}, {}, {});
    ASSERT_EQ(pool.order.size(), 1u);
    ASSERT_EQ(pool.tracks.at(0).midi_chunks.size(), 1u);
    const MidiChunk& c = pool.tracks.at(0).midi_chunks.front();
    EXPECT_DOUBLE_EQ(c.position, 1.5);
    EXPECT_DOUBLE_EQ(c.length, 0.5);
    ASSERT_EQ(c.events.size(), 2u);
    // 12000 samples at 120 BPM and 48 kHz are half a quarter note.
    EXPECT_EQ(c.events[0].position, 480u);
    // The note ends at sample 18000, or 0.375 s, which is three quarters of a quarter note: 720
    // ticks.
    EXPECT_EQ(c.events[1].position, 720u);
    EXPECT_EQ(run.stats.midi_clips_sample_based, 1);
    EXPECT_TRUE(pool.sample_based_tracks.count("Synth"));
}

TEST_F(MidiTracks, NamesArePairedWithTheSessionsTrackNames) {
    auto p = placement(0, kQuarter, {note(0, 100)});
    p.track_name = "Synth 1";
    p.region.name = "Synth 1-01";
    auto q = placement(0, kQuarter, {note(0, 100)});
    // This name is not among the session's names, so the clip name "Synth 1-02" decides. Its key
    // points to "Synth 1", but the first track already holds that name, and "Synth 2" follows.
    q.track_name = "Old name";
    q.track_index = 1;
    q.region.name = "Synth 1-02";
    auto r = placement(0, kQuarter, {note(0, 100)});
    r.track_name = "Lost";
    r.track_index = 2;
    r.region.name = "lost-01";
    const MidiTrackPool pool =
        build_midi_tracks(run, {p, q, r}, {}, {}, {}, {"Synth 1", "Synth 2", "Pad"}, {});
    ASSERT_EQ(pool.order.size(), 3u);
    EXPECT_EQ(pool.tracks.at(0).name, "Synth 1");
    EXPECT_EQ(pool.tracks.at(1).name, "Synth 2");  // by its clip's key, the next free name
    EXPECT_EQ(pool.tracks.at(1).strip_name, "Synth 2");
    EXPECT_EQ(pool.tracks.at(2).name, "Lost");
    EXPECT_EQ(pool.tracks.at(2).strip_name, "");    // unmatched
    // The set holds the names as the placements carry them, so "Old name" stays here although the
    // track itself is now called "Synth 2".
    EXPECT_EQ(pool.midi_track_names,
              (std::set<std::string>{"Synth 1", "Old name", "Lost"}));
}

// ---- Item text ----------------------------------------------------------------------------

TEST_F(MidiTracks, PatchLinesComeFirstAndAnEmptyItemEndsWithAllNotesOff) {
    // In hex, volume 100 is 64 on controller 07, pan 64 is 40 on controller 0a, and program 5 goes
    // out as a c0 message. The closing 7b is controller 123, all notes off, at four quarter notes.
    model.mixer.midi_patch_table["Synth"] = StripPatch{100, 64, 5};
    EXPECT_EQ(event_lines(written(run, midi_track({}), &model)),
              (std::vector<std::string>{"E 0 b0 07 64", "E 0 b0 0a 40", "E 0 c0 05 00",
                                        "E 3840 b0 7b 00"}));
    // Volume and pan were both written, yet the count is 1. It is checked before `written` runs
    // again on the same `run`.
    EXPECT_EQ(run.stats.midi_fader_pan_cc, 1);

    // A volume controller on the first channel replaces the patch volume; on another channel
    // it does not.
    EXPECT_EQ(event_lines(written(run, midi_track({event(0, 0xB0, 7, 90)}), &model))[0],
              "E 0 b0 0a 40");
    EXPECT_EQ(event_lines(written(run, midi_track({event(0, 0xB1, 7, 90)}), &model))[0],
              "E 0 b0 07 64");
}

TEST_F(MidiTracks, RealTimePropertiesTransposeScaleAndDelay) {
    struct Case {
        const char* what;
        RealtimeProps props;
        std::vector<MidiEvent> events;
        std::vector<std::string> lines;
    };
    // The variants below are copied from one another so that the switch, such as `transpose_on`,
    // stays set; without it the values beside it would not be under test.
    RealtimeProps up7;
    up7.transpose_on = 1;
    up7.octaves = 7;
    RealtimeProps down6 = up7;
    down6.octaves = -6;
    RealtimeProps half;
    half.velocity_on = 1;
    half.velocity_scale = 50;
    RealtimeProps tenth = half;
    tenth.velocity_scale = 10;
    RealtimeProps plus20 = half;
    plus20.velocity_scale = 100;
    plus20.velocity_offset = 20;
    RealtimeProps early;
    early.delay_on = 1;
    early.delay = -240;
    // Up seven octaves, 64 + 84 = 148 is held at 127 (7f); down six, 64 - 72 = -8 is held at 0,
    // and both are muted. A tenth of velocity 1 stays 1, since MIDI reads a note-on with velocity
    // 0 as a note-off. For the early case, ticks 100 and 200 would fall below 0 and are held
    // there, while 1000 moves to 760.
    const Case cases[] = {
        {"+7 octaves clamps and mutes", up7, {event(0, 0x90, 64, 100)}, {"Em 0 90 7f 64"}},
        {"-6 octaves clamps to 0", down6, {event(0, 0x90, 64, 100)}, {"Em 0 90 00 64"}},
        {"scale 50", half, {event(0, 0x90, 60, 100)}, {"E 0 90 3c 32"}},
        {"scale 10 of velocity 1 stays 1", tenth, {event(0, 0x90, 60, 1)}, {"E 0 90 3c 01"}},
        {"scale 100 plus 20 of 120 is 127", plus20, {event(0, 0x90, 60, 120)}, {"E 0 90 3c 7f"}},
        {"240 ticks early", early,
         {event(100, 0x90, 60, 100), event(200, 0x80, 60, 0), event(1000, 0x90, 62, 100)},
         {"E 0 90 3c 64", "E 0 80 3c 00", "E 760 90 3e 64"}},
    };
    for (const Case& k : cases) {
        run = ::Run{};
        model.mixer.realtime_props_table["Synth"] = k.props;
        std::vector<std::string> lines = event_lines(written(run, midi_track(k.events), &model));
        ASSERT_FALSE(lines.empty()) << k.what;
        EXPECT_EQ(source_ticks(lines), 3840u) << k.what;  // the two seconds of the item
        // The last line is the closing all-notes-off, which the cases do not list. It must still
        // be present for the tick sum above, so it is removed only now.
        lines.pop_back();
        EXPECT_EQ(lines, k.lines) << k.what;
    }
}

TEST_F(MidiTracks, SourceOffsetAndRealTimeCountsPerTrack) {
    TrackRecord t = midi_track({event(0, 0x90, 60, 100)});
    t.midi_chunks[0].offset = 2.5;
    t.midi_chunks[0].alt_offset = 2.0;
    // Copies of the first item, taken in an order that matters: the second gets its offset
    // cleared, while the third is copied from the untouched first and keeps 2.5. The second still
    // has `alt_offset` 2.0 and yet gets no SOFFS line, so `offset` decides whether there is one
    // and `alt_offset` supplies the value.
    t.midi_chunks.push_back(t.midi_chunks[0]);
    t.midi_chunks[1].offset = 0;
    t.midi_chunks.push_back(t.midi_chunks[0]);
    RealtimeProps props;
    props.transpose_on = 1;
    props.quantize_on = 1;
    model.mixer.realtime_props_table["Synth"] = props;
    const std::string text = written(run, t, &model);
    EXPECT_NE(text.find("      SOFFS 2.0000000000\n"), std::string::npos) << text;
    size_t soffs = 0;
    for (size_t at = text.find("SOFFS"); at != std::string::npos; at = text.find("SOFFS", at + 1))
        ++soffs;
    EXPECT_EQ(soffs, 2u);  // the item at offset 0 has none
    // Counted once for the track, not once for each of its three items. Transposing counts as
    // applied and quantizing as unapplied, so one track can raise both.
    EXPECT_EQ(run.stats.midi_rt_applied, 1);
    EXPECT_EQ(run.stats.midi_rt_unapplied, 1);
    EXPECT_EQ(run.stats.midi_notes_written, 3);
}

TEST_F(MidiTracks, SourceEndsWhereTheItemEnds) {
    struct Case {
        const char* what;
        std::vector<MidiEvent> events;
        double offset;       // seconds of MIDI data before the item
        double own_length;   // the clip's length before its notes lengthened it; -1 unknown
        TempoMap map;
        std::string closing;
        uint64_t ticks;      // the source's length
    };
    // The item lies at 1 s and lasts 2 s; the session tempo is 120.
    const Case cases[] = {
        {"empty item: four quarter notes", {}, 0, -1, {}, "E 3840 b0 7b 00", 3840},
        {"a note that ends early", {event(0, 0x90, 60, 100), event(960, 0x80, 60, 0)}, 0, 2.0,
         {}, "E 2880 b0 7b 00", 3840},
        {"a note that ends at the end", {event(0, 0x90, 60, 100), event(3840, 0x80, 60, 0)}, 0,
         2.0, {}, "E 0 b0 7b 00", 3840},
        {"half a second of data before the item", {event(960, 0x90, 60, 100)}, 0.5, 2.0, {},
         "E 3840 b0 7b 00", 4800},
        {"60 BPM from 0.5 s: two quarter notes", {}, 0, 2.0, {{0, 120}, {960000, 60}},
         "E 1920 b0 7b 00", 1920},
        {"notes lengthened the clip: one tick after the last event",
         {event(0, 0x90, 60, 100), event(3900, 0x80, 60, 0)}, 0, 1.9, {}, "E 1 b0 7b 00", 3901},
        {"an event past the end: one tick after it", {event(4000, 0xB0, 1, 0)}, 0, 2.0, {},
         "E 1 b0 7b 00", 4001},
    };
    for (const Case& k : cases) {
        run = ::Run{};
        run.session_tempo = 120;
        run.tempo_map = k.map;
        TrackRecord t = midi_track(k.events);
        t.midi_chunks[0].offset = k.offset;
        t.midi_chunks[0].own_length = k.own_length;
        const std::vector<std::string> lines = event_lines(written(run, t));
        ASSERT_FALSE(lines.empty()) << k.what;
        EXPECT_EQ(lines.back(), k.closing) << k.what;
        EXPECT_EQ(source_ticks(lines), k.ticks) << k.what;
        // Wrapping the track in a project checks the syntax around the event lines, which
        // `event_lines` throws away.
        testsupport::expect_valid_project(testsupport::project_with_track(written(run, t)));
    }
}

TEST_F(MidiTracks, SysexIsWrittenAsABase64Block) {
    // The message bytes go in `sysex`, not in the two data fields. The whole text is searched
    // below because the block is not an "E" line; the 10 after "<X" is the event's tick.
    MidiEvent sysex = event(10, 0xF0, 0, 0);
    sysex.sysex = {0x7E, 0x7F, 0x09, 0x01};
    const std::string text = written(run, midi_track({sysex}));
    EXPECT_NE(text.find("        <X 10 0\n          8H5/CQH3\n        >\n"), std::string::npos)
        << text;
}

// ---- TestPTX.ptx ----------------------------------------------------------------------------

struct ItemNotes {
    std::string track;
    // `notes` and `numbers` run in parallel and are filled together, at the note-off.
    std::vector<std::pair<uint64_t, uint64_t>> notes;  // (on tick, length) with note numbers below
    std::vector<int> numbers;
    std::string last_line;
    uint64_t ticks = 0;  // the deltas added up
};

// The notes of every MIDI item, in absolute item ticks.
std::vector<ItemNotes> midi_items_of(const std::string& project) {
    std::vector<ItemNotes> items;
    std::istringstream in(project);
    std::string line, track;
    uint64_t tick = 0;
    // Maps a note number to the tick of its note-on until the off arrives. A note without an off
    // is never recorded, and a second on of the same number would replace the first.
    std::map<int, uint64_t> open;
    while (std::getline(in, line)) {
        // The four-space indent picks out the track's own name; names nested deeper must not
        // overwrite it.
        if (line.rfind("    NAME ", 0) == 0) track = testsupport::project_tokens(line)[1];
        if (line == "      <SOURCE MIDI") {
            items.push_back({track, {}, {}, {}, 0});
            // Deltas start again with each source, so a tick or an open note carried over would
            // corrupt the next item's positions.
            tick = 0;
            open.clear();
        }
        if (items.empty() || line.rfind("        E", 0) != 0) continue;
        const auto tokens = testsupport::project_tokens(line);
        items.back().last_line = line.substr(8);
        tick += std::stoull(tokens[1]);
        // Updated on every event line, so after the closing all-notes-off it holds the full source
        // length.
        items.back().ticks = tick;
        const int status = std::stoi(tokens[2], nullptr, 16);
        const int number = std::stoi(tokens[3], nullptr, 16);
        if (status == 0x90) open[number] = tick;
        if (status == 0x80 && open.count(number)) {
            items.back().notes.push_back({open[number], tick - open[number]});
            items.back().numbers.push_back(number);
            open.erase(number);
        }
    }
    return items;
}

TEST(MidiItemsCorpus, TestPtxNotesLandWhereTheSessionPutsThem) {
    testsupport::TempDir dir;
    ConvertOptions o;
    o.session_path = testsupport::corpus_file("TestPTX.ptx");
    o.output_path = dir.file("out.rpp");
    {
        testsupport::ConsoleCapture quiet;
        ApiResult result;
        ASSERT_EQ(convert_session(o, &result, nullptr), 0) << result.console_text;
    }
    std::ifstream in(o.output_path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(testsupport::check_project(text.str()).empty());
    const auto items = midi_items_of(text.str());
    // An ASSERT, because the loop at the end indexes three items.
    ASSERT_EQ(items.size(), 3u);

    // EXPECTED.md, in session ticks (1000 to an item tick), every note 240 ticks long unless
    // stated.
    std::vector<std::pair<uint64_t, uint64_t>> midi1, midi2, midi3;
    std::vector<int> n1, n2, n3;
    for (int k = 0; k < 9; ++k) {
        // Three groups of three notes with a 240-tick rest between groups: 0, 240, 480, then 960
        // to 1440, then 1920 to 2400. The last note ends at 2640, which leaves the 1200 ticks of
        // the closing line up to 3840.
        midi1.push_back({static_cast<uint64_t>(240 * k + (k >= 3 ? 240 : 0) + (k >= 6 ? 240 : 0)), 240});
        n1.push_back(k < 3 || k >= 6 ? 64 : 59);
    }
    for (int k = 0; k < 16; ++k) {
        midi2.push_back({static_cast<uint64_t>(240 * k), 240});
        n2.push_back(k < 6 ? 48 : k < 11 ? 52 : 53);
    }
    // The last note ends at 9600, and three bars are 12 * 960 = 11520 ticks, hence the closing
    // 1920.
    midi3 = {{0, 2160}, {2400, 2880}, {5520, 3360}, {8880, 720}};
    n3 = {67, 73, 64, 68};

    // Each source lasts as long as its item: one bar, one bar and three bars at 120 BPM.
    const std::vector<ItemNotes> expected = {{"MIDI 1", midi1, n1, "E 1200 b0 7b 00", 3840},
                                             {"MIDI 2", midi2, n2, "E 0 b0 7b 00", 3840},
                                             {"MIDI 3", midi3, n3, "E 1920 b0 7b 00", 11520}};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(expected[k].track);
        EXPECT_EQ(items[k].track, expected[k].track);
        EXPECT_EQ(items[k].notes, expected[k].notes);
        EXPECT_EQ(items[k].numbers, expected[k].numbers);
        EXPECT_EQ(items[k].last_line, expected[k].last_line);
        EXPECT_EQ(items[k].ticks, expected[k].ticks);
    }
}

}  // namespace
