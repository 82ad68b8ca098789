// The tracks phase on built records (pair merge, surround folding, lanes, strip rows, click
// rules, leftovers, folders, hidden tracks) and on the sample sessions through the project
// checker.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/api_result.h"
#include "model/options.h"
#include "cli/convert_session.h"
#include "model/run.h"
#include "model/session_model.h"
#include "phases/tracks_phase.h"
#include "support/console_capture.h"
#include "support/conversion.h"
#include "support/mixer_blocks.h"
#include "support/project_checker.h"
#include "support/test_paths.h"

namespace {

// Sets the three values the tests vary and leaves the rest of ClipItem at its defaults. A test
// that needs more sets it on the returned object, as the freeze render test does with
// region_index.
ClipItem clip(const std::string& name, double start, double length) {
    ClipItem c;
    c.name = name;
    c.start = start;
    c.length = length;
    return c;
}

// A lane is an alternate playlist and owner is the track it belongs to. An empty owner on a lane
// is a case of its own: the lane then has no track to fold into. The tick flag and the freeze mark
// stay at their defaults, and tests that need them set them afterwards.
DecodedTrack decoded(const std::string& name, std::vector<ClipItem> clips, bool lane = false,
                     const std::string& owner = {}) {
    DecodedTrack d;
    d.record.name = name;
    d.clips = std::move(clips);
    d.lane = lane;
    d.owner = owner;
    return d;
}

// The strip name equals the track name, so a row built by row() with the same name finds this
// track. Tests on freeze records clear it again.
TrackRecord track(const std::string& name, std::vector<ClipItem> items = {}) {
    TrackRecord t;
    t.name = name;
    t.strip_name = name;
    t.items = std::move(items);
    return t;
}

// Both names of the row are set alike, so these tests do not cover rows whose two names differ.
// The kind defaults to an ordinary track row; master, MIDI and instrument rows pass theirs.
StripListEntry row(const std::string& name, uint32_t kind = kStripTrack) {
    StripListEntry r;
    r.name = name;
    r.list_name = name;
    r.kind = kind;
    return r;
}

// Keeps the order of the tracks, so comparing the result with a list checks placement as well as
// presence.
std::vector<std::string> names_of(const std::vector<TrackRecord>& tracks) {
    std::vector<std::string> names;
    for (const auto& t : tracks) names.push_back(t.name);
    return names;
}

// A table's entries by name, to compare with what a test expects.
std::map<std::string, int> as_map(const NameTable<int>& table) {
    // A sorted map makes the comparison independent of the table's own order. If a name came
    // twice, emplace would keep its first value.
    std::map<std::string, int> entries;
    for (const auto& entry : table.entries()) entries.emplace(entry.name, entry.value);
    return entries;
}

// The phase's functions write their results into these members, and the test framework builds a
// new fixture for each test, so tables and renders start empty. A test that loops over cases
// within one body gets no such fresh start: it has to reset the run, and each table it checks, at
// the top of every turn.
class TracksPhase : public ::testing::Test {
protected:
    ::Run run;
    // Keyed by the owner's name even when the value comes from a lane. The tests show a tick flag
    // of 0 stored as 0 and a tick flag of 1 stored as 2.
    NameTable<int> timebase;  // the merge's timebases by track name
    NameTable<int> widths;  // the merge's channel counts by track name
    FreezeRenders renders;
    // The leading colons are needed: inside a fixture, plain Run would find the member function of
    // testing::Test instead of the global type.
    void SetUp() override { run = ::Run{}; }
};

TEST_F(TracksPhase, SplitStereoPairBecomesOneTrackWithBothSidesSortedByStart) {
    // Two decoded tracks of one name are the two halves of a stereo track. The first gives its
    // clips side -1 and the second +1, then all clips are ordered by start: a at 0 (left), b at 2
    // (right), c at 4 (left). Checking b in the middle shows that the halves are interleaved and
    // not simply joined end to end.
    const auto out = merge_decoded_tracks(run.stats,
        {decoded("Gtr", {clip("a", 0, 1), clip("c", 4, 1)}), decoded("Gtr", {clip("b", 2, 1)})},
        true, timebase, widths);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].name, "Gtr");
    EXPECT_EQ(out[0].strip_name, "Gtr");
    ASSERT_EQ(out[0].items.size(), 3u);
    EXPECT_EQ(out[0].items[0].name, "a");
    EXPECT_EQ(out[0].items[0].channel_side, -1.0);
    EXPECT_EQ(out[0].items[1].name, "b");
    EXPECT_EQ(out[0].items[1].channel_side, 1.0);
    EXPECT_EQ(out[0].items[2].channel_side, -1.0);
    EXPECT_EQ(as_map(widths).at("Gtr"), 2);
    EXPECT_EQ(run.stats.stereo_from_split_mono, 1);
}

// A lane on one side keeps the pair from becoming a single stereo track, so each half is written
// by itself and panned hard to its side. The strip name stays without the suffix, since it is what
// ties the track to its mixer strip. The pair is not counted as merged.
TEST_F(TracksPhase, PairWithALaneSideIsWrittenAsLeftAndRight) {
    const auto out =
        merge_decoded_tracks(run.stats, {decoded("Gtr", {clip("a", 0, 1)}), decoded("Gtr", {}, true)}, true,
                             timebase, widths);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].name, "Gtr [L]");
    EXPECT_EQ(out[0].pan, -1.0);
    EXPECT_EQ(out[0].strip_name, "Gtr");
    EXPECT_EQ(out[1].pan, 1.0);
    // Only the last four characters are compared, which leaves open what stands between the
    // track's name and the suffix. The name must have at least four characters, or the subtraction
    // wraps round and substr throws.
    EXPECT_EQ(out[1].name.substr(out[1].name.size() - 4), " [R]");
    EXPECT_EQ(run.stats.stereo_from_split_mono, 0);
}

// Six tracks of one name fold into one only if their clips agree. A shift of 0.001 s in one leg is
// enough to keep all six apart. The width table says 6 in both cases, so a reader of it must not
// take that number as proof that the legs were folded.
TEST_F(TracksPhase, SurroundLegsFoldWhenAlikeAndStaySeparateOtherwise) {
    struct Case {
        const char* what;
        double moved_by;
        size_t tracks;
    };
    const Case cases[] = {{"alike legs fold", 0.0, 1}, {"one clip 1 ms off", 0.001, 6}};
    for (const Case& c : cases) {
        // Without these resets the second case would still see surround_folded at 1 and the width
        // entered by the first, and its checks would say nothing about its own merge.
        run = ::Run{};
        widths.clear();
        std::vector<DecodedTrack> legs;
        // Only the fourth leg moves. In the second case the starts are 0, 0, 0, 0.001, 0 and 0, so
        // a comparison that stopped after the first few legs would be caught.
        for (int k = 0; k < 6; ++k)
            legs.push_back(decoded("Mix 5.1", {clip("take", k == 3 ? c.moved_by : 0.0, 2.0)}));
        const auto out = merge_decoded_tracks(run.stats, legs, true, timebase, widths);
        ASSERT_EQ(out.size(), c.tracks) << c.what;
        EXPECT_EQ(out[0].name, "Mix 5.1") << c.what;
        EXPECT_EQ(as_map(widths).at("Mix 5.1"), 6) << c.what;
        if (c.tracks == 1) {
            EXPECT_EQ(out[0].items.size(), 1u);
            EXPECT_EQ(run.stats.surround_folded, 1);
        } else {
            EXPECT_EQ(run.stats.surround_folded, 0);
        }
    }
}

// The clips are identical here, so it is the number of legs that decides: eight of one name stay
// eight tracks, where six would become one.
TEST_F(TracksPhase, EightLegsAreNotFolded) {
    std::vector<DecodedTrack> legs;
    for (int k = 0; k < 8; ++k) legs.push_back(decoded("Wide", {clip("take", 0, 1)}));
    EXPECT_EQ(merge_decoded_tracks(run.stats, legs, true, timebase, widths).size(), 8u);
}

TEST_F(TracksPhase, AlternatePlaylistBecomesALaneOfItsTrackOrDisappears) {
    // The input is const because both halves of the test use it, once with alternate playlists
    // kept and once without.
    const std::vector<DecodedTrack> in = {decoded("Gtr", {clip("main", 0, 1)}),
                                          decoded("Gtr.03", {clip("alt", 0, 1)}, true, "Gtr")};
    // Folding needs the merge's output. The merge carries the lane along as a record of its own,
    // and the fold then moves it into the playlists of the track its owner names, so two records
    // become one.
    const auto folded = fold_lanes_into_parents(run.stats, merge_decoded_tracks(run.stats, in, true, timebase, widths));
    ASSERT_EQ(folded.size(), 1u);
    ASSERT_EQ(folded[0].playlists.size(), 1u);
    EXPECT_EQ(folded[0].playlists[0].name, "Gtr.03");
    EXPECT_EQ(folded[0].playlists[0].clips[0].name, "alt");
    EXPECT_EQ(run.stats.fixed_lane_tracks, 1);

    run = ::Run{};
    // With the flag false the alternate leaves no trace: it is neither a lane nor a track of its
    // own.
    EXPECT_EQ(names_of(fold_lanes_into_parents(run.stats, merge_decoded_tracks(run.stats, in, false, timebase, widths))),
              std::vector<std::string>{"Gtr"});
}

// With no owner to fold into, the alternate stays in the pool as a separate record. No strip row
// matches it either, so it reaches the output through the leftovers, with a suffix that tells what
// it is. It is an expected leftover, hence no unmatched count and no problem reported.
TEST_F(TracksPhase, PlaylistWithoutOwnerIsItsOwnTrackAtTheEndAndNotUnmatched) {
    const auto pool = fold_lanes_into_parents(run.stats, merge_decoded_tracks(run.stats,
        {decoded("Gtr", {clip("main", 0, 1)}), decoded("Gtr.03", {clip("alt", 0, 1)}, true)},
        true, timebase, widths));
    const std::vector<StripListEntry> rows = {row("Gtr")};
    const InsertsByStrip inserts;
    const std::vector<ChannelRecord> channels;
    const std::vector<HardwareInsert> hardware;
    // The context is given the addresses of these locals, so they must outlive the calls that use
    // it. The last value is the no-click option.
    StripRowContext c{&rows, &inserts, &channels, &hardware, false};
    // One flag for each pool record, at the same index. Placing the rows sets the flag of every
    // record it takes and the leftovers step adds those still unset, so both need the same vector
    // and this order; otherwise Gtr would be written twice. No MIDI tracks are passed, so their
    // flags are empty.
    std::vector<bool> used(pool.size(), false), midi_used;
    std::set<std::string> inactive;
    auto out = place_by_strip_rows(run, c, pool, used, {}, midi_used, inactive);
    append_leftovers(run, out, pool, used, {}, midi_used, {}, {}, renders);
    EXPECT_EQ(names_of(out), (std::vector<std::string>{"Gtr", "Gtr.03 [alt playlist]"}));
    EXPECT_EQ(run.stats.tracks_unmatched, 0);
    EXPECT_TRUE(run.problem.kind.empty());
}

TEST_F(TracksPhase, LaneOfATrackWithoutClipsFillsItsStripTrackInTheLanesTimebase) {
    // "Keys" plays an empty main playlist; its alternate "Keys.02" (sample-based) holds the take.
    std::vector<DecodedTrack> in = {decoded("Keys.02", {clip("take", 2, 1)}, true, "Keys")};
    in[0].tick_flag = 0;
    const auto pool = fold_lanes_into_parents(run.stats, merge_decoded_tracks(run.stats, in, true, timebase, widths));
    const std::vector<StripListEntry> rows = {row("Keys"), row("Verb Aux")};
    const InsertsByStrip inserts;
    const std::vector<ChannelRecord> channels;
    const std::vector<HardwareInsert> hardware;
    StripRowContext c{&rows, &inserts, &channels, &hardware, false};
    std::vector<bool> used(pool.size(), false), midi_used;
    std::set<std::string> inactive;
    auto out = place_by_strip_rows(run, c, pool, used, {}, midi_used, inactive);
    // Both rows start out empty, because the pool holds only the lane Keys.02 and neither row has
    // that name. The next call hangs the lane on the track its owner names, which can only work
    // once the rows have made that track.
    EXPECT_EQ(run.stats.tracks_empty, 2);
    EXPECT_EQ(fold_remaining_lanes(run.stats, out, pool, used, {}), 1);
    ASSERT_EQ(names_of(out), (std::vector<std::string>{"Keys", "Verb Aux"}));
    ASSERT_EQ(out[0].playlists.size(), 1u);
    EXPECT_EQ(out[0].playlists[0].clips[0].name, "take");
    // Keys holds a clip now: written as a track with items (not Beats, as a track of its strip
    // alone would be) and no longer counted empty; the aux stays empty.
    EXPECT_FALSE(out[0].strip_only);
    EXPECT_TRUE(out[1].strip_only);
    EXPECT_EQ(run.stats.tracks_empty, 1);
    EXPECT_EQ(as_map(timebase), (std::map<std::string, int>{{"Keys", 0}}));
}

TEST_F(TracksPhase, AFreezeRecordIsOwnedByTheNearestPlaylistBeforeIt) {
    // "?" marks a freeze record; the expected owners are those of the output's freeze records.
    struct Case {
        const char* what;
        std::vector<std::string> playlists;
        std::vector<std::string> owners;
    };
    // The search goes backwards and stops at the first ordinary playlist. In the third case the
    // first freeze record finds Gtr, while the second finds Bass and not Keys. With nothing before
    // it the owner stays empty; the playlist that follows is not taken instead. Two halves of a
    // split pair count as the one track they become.
    const std::vector<Case> cases = {
        {"after its track", {"Gtr", "?"}, {"Gtr"}},
        {"the nearest of two", {"Gtr", "Keys", "?"}, {"Keys"}},
        {"one after each", {"Gtr", "?", "Keys", "Bass", "?"}, {"Gtr", "Bass"}},
        {"none before it", {"?", "Gtr"}, {""}},
        {"a split pair before it", {"Vox", "Vox", "?"}, {"Vox"}},
    };
    for (const Case& c : cases) {
        run = ::Run{};
        std::vector<DecodedTrack> in;
        for (const std::string& name : c.playlists) {
            in.push_back(decoded(name, {clip(name + " take", 0, 1)}));
            // The merge goes by this flag; the name "?" only lets the table mark the record.
            in.back().freeze = name == "?";
        }
        std::vector<std::string> owners;
        for (const TrackRecord& record : merge_decoded_tracks(run.stats, std::move(in), true, timebase, widths))
            if (record.is_freeze_record) owners.push_back(record.frozen_owner);
        EXPECT_EQ(owners, c.owners) << c.what;
    }
}

TEST_F(TracksPhase, TheOwnersOwnPlaylistDecidesItsTimebase) {
    // Before or after its lanes, the owner's own playlist is the one that counts.
    for (const bool owner_first : {true, false}) {
        run = ::Run{};
        // Without this the entry from the first order would still be there, and the second order
        // would pass without being tested.
        timebase.clear();
        std::vector<DecodedTrack> in = {decoded("Gtr", {clip("main", 0, 1)}),
                                        decoded("Gtr.03", {clip("alt", 0, 1)}, true, "Gtr")};
        // The two flags must differ for the result to tell whose was used: the owner's 1 gives 2,
        // while the lane's 0 would give 0.
        in[0].tick_flag = 1;
        in[1].tick_flag = 0;
        if (!owner_first) std::swap(in[0], in[1]);
        merge_decoded_tracks(run.stats, in, true, timebase, widths);
        EXPECT_EQ(as_map(timebase), (std::map<std::string, int>{{"Gtr", 2}}));
    }
}

// The pool's order (Bass, Vox, Stray) differs from the rows' order on purpose, and the output
// follows the rows. A row without a pool record still yields a track, made from its strip alone
// and counted as empty. The master row yields none. Stray has no row, so it comes last and raises
// the problem.
TEST_F(TracksPhase, StripRowsGiveEdgeWindowOrderEmptyAuxesAndUnmatchedLeftovers) {
    const std::vector<TrackRecord> pool = {track("Bass", {clip("b", 0, 1)}),
                                           track("Vox", {clip("v", 0, 1)}),
                                           track("Stray", {clip("s", 0, 1)})};
    const std::vector<StripListEntry> rows = {row("Vox"), row("Verb Aux"), row("Bass"),
                                              row("Master", kStripMaster)};
    const InsertsByStrip inserts;
    const std::vector<ChannelRecord> channels;
    const std::vector<HardwareInsert> hardware;
    StripRowContext c{&rows, &inserts, &channels, &hardware, false};
    std::vector<bool> used(pool.size(), false), midi_used;
    std::set<std::string> inactive;
    auto out = place_by_strip_rows(run, c, pool, used, {}, midi_used, inactive);
    append_leftovers(run, out, pool, used, {}, midi_used, {}, {}, renders);
    EXPECT_EQ(names_of(out), (std::vector<std::string>{"Vox", "Verb Aux", "Bass", "Stray"}));
    EXPECT_TRUE(out[1].strip_only);
    EXPECT_TRUE(out[1].items.empty());
    EXPECT_EQ(run.stats.tracks_empty, 1);
    EXPECT_EQ(run.stats.tracks_unmatched, 1);
    EXPECT_EQ(run.problem.kind, "unmatched-tracks");
    EXPECT_EQ(run.problem.detail, "1 track(s) matched no strip row");
}

// Two separate rules are covered. A strip with the click plug-in is left out only if it has no
// clips and no other insert; otherwise it is written and listed in click_with_other. A strip
// without that plug-in goes by its name alone, provided it is empty.
TEST_F(TracksPhase, ClickRulesUnderNoClick) {
    PluginRecord click_ii;
    click_ii.code = "DigiclikPlug";
    PluginRecord eq;
    eq.code = "DigiEQ3b";
    struct Case {
        const char* what;
        std::string name;
        bool extra_insert;
        bool has_click_ii;
        bool has_clips;
        bool written;
        bool named_with_other;
    };
    // The name cases fix the edges of the rule. "Click" counts when nothing, a space or a full
    // stop follows it; a letter as in "Clicks" or a hyphen as in "Click-2" makes it an ordinary
    // name. Case matters, so "click 2" is written.
    const Case cases[] = {
        {"Click II only, no clips", "Metro", false, true, false, false, false},
        {"Click II with clips", "Metro", false, true, true, true, true},
        {"Click II and another plug-in", "Metro", true, true, false, true, true},
        {"empty track named Click 2", "Click 2", false, false, false, false, false},
        {"empty track named Clicks", "Clicks", false, false, false, true, false},
        {"empty track named Click", "Click", false, false, false, false, false},
        {"empty track named Click.", "Click.", false, false, false, false, false},
        {"empty track named Click-2", "Click-2", false, false, false, true, false},
        {"empty track named Clic", "Clic", false, false, false, true, false},
        {"empty track named click 2", "click 2", false, false, false, true, false},
    };
    for (const Case& k : cases) {
        run = ::Run{};
        const std::vector<StripListEntry> rows = {row(k.name)};
        InsertsByStrip inserts;
        // The table stores pointers, so the plug-in records are declared outside the loop and
        // outlive each turn. An insert is found under the strip's name.
        if (k.has_click_ii) inserts[k.name].push_back(&click_ii);
        if (k.extra_insert) inserts[k.name].push_back(&eq);
        const std::vector<ChannelRecord> channels;
        const std::vector<HardwareInsert> hardware;
        StripRowContext c{&rows, &inserts, &channels, &hardware, true};
        std::vector<TrackRecord> pool;
        if (k.has_clips) pool.push_back(track(k.name, {clip("tick", 0, 1)}));
        std::vector<bool> used(pool.size(), false), midi_used;
        std::set<std::string> inactive;
        const auto out = place_by_strip_rows(run, c, pool, used, {}, midi_used, inactive);
        EXPECT_EQ(out.size(), k.written ? 1u : 0u) << k.what;
        EXPECT_EQ(run.stats.click_tracks_left_out, k.written ? 0 : 1) << k.what;
        EXPECT_EQ(run.stats.click_with_other.size(), k.named_with_other ? 1u : 0u)
            << k.what;
    }
}

TEST_F(TracksPhase, PureClickTrackIsWrittenWithoutNoClick) {
    const std::vector<StripListEntry> rows = {row("Click")};
    const InsertsByStrip inserts;
    const std::vector<ChannelRecord> channels;
    const std::vector<HardwareInsert> hardware;
    StripRowContext c{&rows, &inserts, &channels, &hardware, false};
    // The test for a click track, here for row 0, ignores the no-click option. The option is
    // applied when the rows are placed, so the same row is recognised as a click track and still
    // written.
    EXPECT_TRUE(is_pure_click_track(c, 0));
    std::vector<bool> used, midi_used;
    std::set<std::string> inactive;
    EXPECT_EQ(place_by_strip_rows(run, c, {}, used, {}, midi_used, inactive).size(), 1u);
}

TEST_F(TracksPhase, MidiRowsTakeTheirMidiTrackOrBecomeEmptyMidiTracks) {
    TrackRecord synth = track("Synth");
    synth.is_midi = true;
    const std::vector<StripListEntry> rows = {row("Synth", kStripMidi),
                                              row("Keys", kStripInstrument)};
    const InsertsByStrip inserts;
    const std::vector<ChannelRecord> channels;
    const std::vector<HardwareInsert> hardware;
    StripRowContext c{&rows, &inserts, &channels, &hardware, false};
    // One flag for the single MIDI track passed below; the audio pool is empty and so are its
    // flags. The Synth row claims the MIDI track and sets the flag. The Keys row finds none and
    // becomes an empty MIDI track from its strip alone.
    std::vector<bool> used, midi_used(1, false);
    std::set<std::string> inactive;
    const auto out = place_by_strip_rows(run, c, {}, used, {synth}, midi_used, inactive);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].name, "Synth");
    EXPECT_TRUE(midi_used[0]);
    EXPECT_EQ(out[1].name, "Keys");
    EXPECT_TRUE(out[1].is_midi);
    EXPECT_TRUE(out[1].strip_only);
}

TEST_F(TracksPhase, FolderTracksGoBeforeTheNextListedTrack) {
    std::vector<TrackRecord> out = {track("Kick"), track("Vox")};
    TrackListEntry drums{"Drums", 11, 2, 1, 7};
    TrackListEntry kick{"Kick", 1, 1, 0, 8};
    TrackListEntry vox{"Vox", 1, 1, 0, 9};
    TrackListEntry last{"Last Folder", 11, 2, 1, 10};
    // Each folder is placed in front of the track that follows it in the list: Drums goes before
    // Kick. Nothing follows Last Folder, so it goes to the end. The call also enters the folders'
    // widths in the table.
    insert_folder_tracks(out, {drums, kick, vox, last}, widths);
    EXPECT_EQ(names_of(out), (std::vector<std::string>{"Drums", "Kick", "Vox", "Last Folder"}));
    EXPECT_EQ(as_map(widths).at("Drums"), 2);
}

TEST_F(TracksPhase, InactiveAndVoiceOffTracksAreMarked) {
    std::vector<TrackRecord> out = {track("A"), track("B"), track("C")};
    // A is in both lists and B only in the second. The two marks are independent, so A gets both
    // and is counted in both totals, giving 1 inactive and 2 with voice off.
    mark_inactive_and_voice_off(run.stats, out, {"A"}, {"B", "A"});
    EXPECT_TRUE(out[0].inactive);
    EXPECT_TRUE(out[0].voice_off);
    EXPECT_TRUE(out[1].voice_off);
    EXPECT_FALSE(out[2].inactive || out[2].voice_off);
    EXPECT_EQ(run.stats.tracks_inactive_muted, 1);
    EXPECT_EQ(run.stats.tracks_voice_off, 2);
}

TEST_F(TracksPhase, HiddenTrackThatAWrittenTrackNeedsIsKeptAndFoldersNeverLeaveOut) {
    std::vector<TrackRecord> out = {track("Vox"), track("Verb"), track("Unused"), track("Folder"),
                                    track("Dead")};
    // Verb, Unused and Folder are hidden; Dead is inactive (and hidden); Vox sends to Verb.
    leave_out_marked_tracks(run.stats, out, {0, 1, 1, 1, 3}, {{"Vox", {"Verb"}}}, {"Folder"});
    // The marks match the tracks by index, so Verb, Unused and Folder all carry 1. Verb survives
    // because Vox, which is written, sends to it, and the report names the track that needs it.
    // Folder survives because it is in the folder set and needs no such entry. Only Unused and
    // Dead go, each into its own list.
    EXPECT_EQ(names_of(out), (std::vector<std::string>{"Vox", "Verb", "Folder"}));
    EXPECT_EQ(run.stats.hidden_inactive_kept,
              std::vector<std::string>{"Verb (Vox needs it)"});
    EXPECT_EQ(run.stats.hidden_left_out, std::vector<std::string>{"Unused"});
    EXPECT_EQ(run.stats.inactive_left_out, std::vector<std::string>{"Dead"});
}

TEST_F(TracksPhase, FreezeRecordsBecomeRendersOfTheirFrozenTrack) {
    TrackRecord freeze = track("?");
    // The helper set the strip name to "?", but this record stands for no mixer strip.
    freeze.strip_name.clear();
    freeze.is_freeze_record = true;
    freeze.frozen_owner = "Synth";
    ClipItem render = clip("render", 1.5, 1);
    // The file is found in two steps. Region index 1 picks the second region, whose number is 3,
    // and 3 picks the file that carries that number. That file is second in its list, so the
    // lookup goes by number and not by position.
    render.region_index = 1;
    freeze.items.push_back(render);
    std::vector<TrackRecord> out;
    const std::vector<bool> used(1, false), midi_used;
    append_leftovers(run, out, {freeze}, used, {}, midi_used, {{"r0", 0}, {"r1", 3}},
                     {{"Other.wav", 0}, {"Freeze/Synth_frz.wav", 3}}, renders);
    // The freeze record is consumed here: it gives no track of its own, only a render filed under
    // its frozen owner. The render takes its position from the clip's start and its file name
    // without the folder in front.
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(run.stats.freeze_records, 1);
    const auto& synth = renders.at("Synth");
    ASSERT_EQ(synth.size(), 1u);
    EXPECT_EQ(synth[0].file_name, "Synth_frz.wav");
    EXPECT_EQ(synth[0].position, 1.5);
}

// ---- The sample sessions ------------------------------------------------------------------

using testsupport::read_text;

using testsupport::convert_corpus;

TEST(TracksPhaseCorpus, TestPtxHasMonoStereoAndThreeMidiTracks) {
    ::Run run;
    SessionModel model;
    testsupport::TempDir dir;
    // Runs the whole conversion and returns the project text. The run and the model are filled as
    // well, so the test can compare the written tracks with the phase's own tables.
    const std::string project = convert_corpus("TestPTX.ptx", dir, false, &run, &model);
    const auto problems = testsupport::check_project(project);
    EXPECT_TRUE(problems.empty()) << testsupport::join_problems(problems);
    const auto view = testsupport::parse_project(project);
    std::vector<std::string> names;
    for (const auto& t : view.tracks) names.push_back(t.name);
    EXPECT_EQ(names, (std::vector<std::string>{"monoTone", "stereoTone", "MIDI 1", "MIDI 2",
                                               "MIDI 3"}));
    // This has to stop the test when it fails, because the checks below index the tracks directly.
    ASSERT_EQ(view.tracks.size(), 5u);
    // The split pair is one track whose two items play the left and the right file.
    ASSERT_EQ(view.tracks[1].items.size(), 2u);
    EXPECT_EQ(as_map(model.track_tables.track_channels).at("stereoTone"), 2);
    for (int k = 2; k < 5; ++k) EXPECT_EQ(view.tracks[k].items.size(), 1u) << names[k];
}

TEST(TracksPhaseCorpus, RegionTestHasFourTracksWithTwoStereo) {
    ::Run run;
    SessionModel model;
    testsupport::TempDir dir;
    const std::string project = convert_corpus("RegionTest.ptx", dir, false, &run, &model);
    const auto problems = testsupport::check_project(project);
    EXPECT_TRUE(problems.empty()) << testsupport::join_problems(problems);
    const auto view = testsupport::parse_project(project);
    std::vector<std::string> names;
    for (const auto& t : view.tracks) names.push_back(t.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Track_Name", "Audio 1", "Audio 2", "Audio 3"}));
    // The two pairs are Audio 2 and Audio 3. The width table also has entries for mono tracks, so
    // Audio 1 is found there with 1.
    EXPECT_EQ(run.stats.stereo_from_split_mono, 2);
    EXPECT_EQ(as_map(model.track_tables.track_channels).at("Audio 2"), 2);
    EXPECT_EQ(as_map(model.track_tables.track_channels).at("Audio 3"), 2);
    EXPECT_EQ(as_map(model.track_tables.track_channels).at("Audio 1"), 1);
}

TEST(TracksPhaseCorpus, EveryCorpusSessionPassesTheChecker) {
    // These sessions are judged by the checker alone; no track names or counts are pinned for
    // them.
    for (const char* session : {"TempoTimeKeySig.ptx", "MetadataFields.ptx"}) {
        testsupport::TempDir dir;
        const std::string project = convert_corpus(session, dir);
        const auto problems = testsupport::check_project(project);
        EXPECT_TRUE(problems.empty()) << session << "\n" << testsupport::join_problems(problems);
    }
}

TEST(TracksPhaseSession, DebugHideListTreatsNamedTracksAsHidden) {
    ::Run run;
    testsupport::TempDir dir;
    testsupport::SessionSpec spec;
    spec.audio_files = {{"Take.wav", 48000}};
    spec.blocks.push_back(testsupport::region_list_block({{"Take", 0, 0, 48000, 0}}));
    spec.blocks.push_back(
        testsupport::track_list_block({{"Vox", {0}}, {"Bass", {1}}, {"Gtr", {2}}}));
    for (const char* name : {"Vox", "Bass", "Gtr"})
        spec.blocks.push_back(testsupport::strip_row_node(name));
    spec.blocks.push_back(testsupport::playlist_list_block(
        {{"Vox", {{0, 0}}}, {"Bass", {{0, 0}}}, {"Gtr", {{0, 0}}}}));
    const std::string session = dir.file("Song.ptx");
    ASSERT_TRUE(testsupport::write_session(session, spec));

    ConvertOptions o;
    o.session_path = session;
    o.output_path = dir.file("out.rpp");
    // The variable set below only says which tracks count as hidden. Leaving hidden tracks out
    // needs this option too.
    o.skip_hidden_tracks = true;
    // The environment belongs to the whole process, so the variable must be gone before another
    // test converts a session. The last argument makes the call replace a value that is already
    // set.
    setenv("PTX_DEBUG_HIDE", "Vox,Bass", 1);
    {
        testsupport::ConsoleCapture quiet;
        ApiResult result;
        // This check lets the test go on after a failure, so the variable is still removed below.
        // An ASSERT here would return at once and leave it set for later tests.
        EXPECT_EQ(convert_session(o, &result, nullptr, &run), 0) << result.console_text;
    }
    unsetenv("PTX_DEBUG_HIDE");
    const std::string project = read_text(o.output_path);
    EXPECT_TRUE(testsupport::check_project(project).empty());
    std::vector<std::string> names;
    for (const auto& t : testsupport::parse_project(project).tracks) names.push_back(t.name);
    EXPECT_EQ(names, std::vector<std::string>{"Gtr"});
    EXPECT_EQ(run.stats.hidden_left_out, (std::vector<std::string>{"Vox", "Bass"}));
}

}  // namespace
