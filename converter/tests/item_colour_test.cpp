// Audio item colours: a clip's own palette colour under both themes, the colour an alternate
// playlist clip borrows from its recording, the tints of the clip colour codings (track colour,
// track row, marker), the marker lookup, the COLOR line's place in the item, --no-clip-colors,
// the PTX_DUMP_CLIPCOL diagnostic, and the colours of the sample sessions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/api_result.h"
#include "model/options.h"
#include "model/clip_item.h"
#include "cli/convert_session.h"
#include "model/run.h"
#include "model/session_model.h"
#include "model/track_record.h"
#include "support/console_capture.h"
#include "support/project_checker.h"
#include "support/test_paths.h"
#include "writer/audio_item.h"
#include "writer/item_colour.h"

using testsupport::corpus_file;
using testsupport::TempDir;

namespace {

// Bit 24, just above the 24 bits of colour, marks a COLOR word as holding a colour, so a black
// item would still differ from 0, which means no colour. Expected words either add the bit or
// already contain it: 0x1FF3E66 is 0xFF3E66 with the bit set.
constexpr uint32_t kFlag = 0x1000000;

// Run facts a case sets before the colour is asked for.
struct RunFacts {
    // Selects the tint rule for clips without a colour of their own. The cases use 5 for track
    // colour, 1 and 2 for track row, 6 for marker and 3 for group; 0 leaves such clips untinted.
    int32_t coding = 0;
    bool dark = false;            // clip colours follow the dark theme
    bool dark_session = false;    // saved with the dark theme available
    bool marker_unknown = false;
    std::vector<std::pair<double, int>> markers;
    std::map<std::string, int32_t> records;        // the session's track colours
    std::map<std::string, int32_t> default_index;  // colour-coding defaults
    std::map<std::string, uint32_t> rows;          // view state display positions
};

// Replaces the run and the tables whole before filling them, so counters start at zero and no fact
// of an earlier case survives. Anything set on the run by hand, such as a setting or a marker
// list, must therefore be set after this call. The tables must be filled before guitar_track()
// reads them.
void apply(::Run& run, MixerTables& tables, const RunFacts& facts) {
    run = ::Run{};
    tables = MixerTables{};
    tables.clip_color_coding = facts.coding;
    run.dark_colours = facts.dark;
    run.session_has_dark_theme = facts.dark_session;
    run.stats.marker_colour_unknown = facts.marker_unknown;
    run.stats.marker_colour_points = facts.markers;
    tables.track_colour_records = facts.records;
    tables.track_colour_index = facts.default_index;
    for (const auto& [name, row] : facts.rows) {
        ViewState view;
        view.display_position = row;
        tables.view_state_table[name] = view;
    }
}

// The counters an item colour moves.
struct Counts {
    // The order of these members matters twice: the expected counts are positional, and
    // counts_now() fills them by position. So {1, 0, 0, 0, 0, 0, 1} is one coloured clip that is
    // also off the grid, and {0, 0, 0, 1} is one tinted clip. A new counter belongs at the end,
    // and in the comparison and the printer too.
    int colored = 0, auto_color = 0, alt = 0, tinted = 0, unmeasured = 0, left = 0, off_grid = 0;
    bool operator==(const Counts& o) const {
        return colored == o.colored && auto_color == o.auto_color && alt == o.alt &&
               tinted == o.tinted && unmeasured == o.unmeasured && left == o.left &&
               off_grid == o.off_grid;
    }
};

// GoogleTest picks this up to print both sides of a failed comparison by counter name instead of
// as raw bytes.
std::ostream& operator<<(std::ostream& out, const Counts& c) {
    return out << "colored " << c.colored << " auto " << c.auto_color << " alt " << c.alt
               << " tinted " << c.tinted << " unmeasured " << c.unmeasured << " left " << c.left
               << " off-grid " << c.off_grid;
}

Counts counts_now(::Run& run) {
    const RunStats& s = run.stats;
    return {s.clips_colored, s.clips_auto_color, s.alt_clips_colored, s.clips_tinted,
            s.clips_row_unmeasured, s.clips_left_track_color, s.clips_off_grid};
}

// Index -2 stands for a clip with no colour of its own throughout these tests. The file name is
// the recording that borrowing matches on, and the start time is what the marker rule looks up.
ClipItem clip_of(int32_t index, const std::string& file = "Take.wav", double start = 0) {
    ClipItem clip;
    clip.name = "Take";
    clip.file_name = file;
    clip.color_index = index;
    clip.start = start;
    clip.length = 1;
    return clip;
}

// A track "Gtr" (strip "Gtr") with a lane whose Take.wav clips carry indexes 30 once and 27
// and 28 twice each.
ItemColourTrack guitar_track(const MixerTables* tables, bool strip_only = false) {
    // The record is a local that is gone once the function returns, so the ItemColourTrack handed
    // back must not point into it.
    TrackRecord track;
    track.name = "Gtr";
    track.strip_name = "Gtr";
    track.strip_only = strip_only;
    // Three entries here must not sway the vote for Take.wav: the -2 clip has no colour to count,
    // and index 41 belongs to Other.wav. With the lane below, the tally is 30 once, 28 twice and
    // 27 twice, and the tie goes to the lower index, 27.
    track.items = {clip_of(30), clip_of(28), clip_of(-2), clip_of(41, "Other.wav")};
    Playlist lane;
    lane.name = "Gtr.01";
    lane.clips = {clip_of(27), clip_of(28), clip_of(27)};
    track.playlists.push_back(lane);
    return item_colour_track(track, tables, false);
}

// One row of the rule table. Lane 0 is the track's own clip list and lane 1 an alternate playlist,
// which decides whether borrowing applies. With with_track false the call gets a null track. A
// word of 0 means no colour is given, and the counts tell apart the different reasons for that.
struct ColourCase {
    const char* what;
    RunFacts facts;
    ClipItem clip;
    int lane;
    bool with_track;
    uint32_t word;
    Counts counts;
};

TEST(ItemColour, RulesAsATable) {
    ::Run run;
    MixerTables tables;  // what the tracks phase hands the writer
    RunFacts classic;
    RunFacts dark;
    dark.dark = true;
    // Base of the track colour cases. The ones below copy it and change one or two facts, so an
    // edit here alters them as well.
    RunFacts by_colour;
    by_colour.coding = 5;
    by_colour.records = {{"Gtr", 51}};
    // With no recorded track colour the lookup falls back to the coding's default index, here 94,
    // which gives the tint 0xD8AF90.
    RunFacts by_default = by_colour;
    by_default.records.clear();
    by_default.default_index = {{"Gtr", 94}};
    RunFacts dark_by_colour = by_colour;
    dark_by_colour.dark = true;
    dark_by_colour.records = {{"Gtr", 93}};
    // Index 52 is a track colour whose tint has not been measured: the clip gets no colour and
    // moves the unmeasured counter. Index 30 in the next case lies outside the tinted rows and
    // counts as left instead.
    RunFacts unmeasured = by_colour;
    unmeasured.records = {{"Gtr", 52}};
    RunFacts off_rows = by_colour;
    off_rows.records = {{"Gtr", 30}};
    RunFacts no_track_colour = by_colour;
    no_track_colour.records.clear();
    // Base of the row cases. Display positions count from 1, so row 2 is the second track.
    RunFacts by_row;
    by_row.coding = 1;
    by_row.rows = {{"Gtr", 2}};
    // Tints repeat after 16 rows: 17 is 16 + 1, so this track gets the tint of row 1, 0xD7C090,
    // the same word the first track of the TempoTimeKeySig session gets under the light theme.
    RunFacts by_row_17 = by_row;
    by_row_17.rows = {{"Gtr", 17}};
    RunFacts by_device = by_row;
    by_device.coding = 2;
    // A recorded track colour shuts out the row tint: the same index 51 that tints under coding 5
    // here leaves the clip uncoloured and counted as left.
    RunFacts row_hand_coloured = by_row;
    row_hand_coloured.records = {{"Gtr", 51}};
    // Position 0 means the track has no known row, so no tint can be chosen and the clip counts as
    // left.
    RunFacts row_unknown = by_row;
    row_unknown.rows = {{"Gtr", 0}};
    // The marker rule needs the session to be saved with the dark theme available, even though the
    // light palette is used here. Index 35 applies from 0 s and 28 from 10 s, so a clip at 5 s
    // takes 35 and one at 10 s takes 28. Clearing dark_session, or setting marker_unknown, gives
    // no colour and moves no counter.
    RunFacts by_marker;
    by_marker.coding = 6;
    by_marker.dark_session = true;
    by_marker.markers = {{0.0, 35}, {10.0, 28}};
    RunFacts marker_unknown = by_marker;
    marker_unknown.marker_unknown = true;
    RunFacts marker_light_session = by_marker;
    marker_light_session.dark_session = false;
    RunFacts groups;
    groups.coding = 3;

    // The cases follow the order in which the rules are tried: a clip's own index first, then an
    // index borrowed from the same recording, then the tint of the coding. The lane clip of
    // New.wav shows the last step: nothing on the track uses that recording, so it gets no colour
    // without a coding and the track colour tint with coding 5.
    const ColourCase cases[] = {
        {"own index, palette pastel", classic, clip_of(25), 0, true, 0xECB4BE | kFlag, {1}},
        {"own index, palette swatch", classic, clip_of(26), 0, true, 0xFC0056 | kFlag, {1}},
        {"own index, lower row", classic, clip_of(49), 0, true, 0xA3001E | kFlag, {1}},
        {"own index Pro Tools colours itself", classic, clip_of(2), 0, true, 0, {0, 1}},
        {"own index off the grid", classic, clip_of(48), 0, true, 0x1A8C090, {1, 0, 0, 0, 0, 0, 1}},
        {"own index 0", classic, clip_of(0), 0, true, 0x282828 | kFlag, {1, 0, 0, 0, 0, 0, 1}},
        {"own index, dark theme", dark, clip_of(25), 0, true, 0x1FF3E66, {1}},
        {"own index, no track facts", classic, clip_of(25), 0, false, 0xECB4BE | kFlag, {1}},
        {"own index wins over the coding", by_colour, clip_of(26), 0, true, 0xFC0056 | kFlag, {1}},
        {"lane clip takes the most counted index, lowest first", classic, clip_of(-2), 1, true,
         0xECB4D2 | kFlag, {1, 0, 1}},
        {"clip-list clip borrows nothing", classic, clip_of(-2), 0, true, 0, {}},
        {"lane clip of another recording", classic, clip_of(-2, "New.wav"), 1, true, 0, {}},
        {"lane clip of a recording then tinted", by_colour, clip_of(-2, "New.wav"), 1, true,
         0xE3A0C4 | kFlag, {0, 0, 0, 1}},
        {"track colour tint", by_colour, clip_of(-2), 0, true, 0xE3A0C4 | kFlag, {0, 0, 0, 1}},
        {"coding default tint", by_default, clip_of(-2), 0, true, 0xD8AF90 | kFlag, {0, 0, 0, 1}},
        {"track colour tint, dark", dark_by_colour, clip_of(-2), 0, true, 0x1B38E3E, {0, 0, 0, 1}},
        {"track colour in a row not measured", unmeasured, clip_of(-2), 0, true, 0, {0, 0, 0, 0, 1}},
        {"track colour off the tinted rows", off_rows, clip_of(-2), 0, true, 0, {0, 0, 0, 0, 0, 1}},
        {"track without colour", no_track_colour, clip_of(-2), 0, true, 0, {0, 0, 0, 0, 0, 1}},
        {"coding without track facts", by_colour, clip_of(-2), 0, false, 0, {}},
        {"row tint", by_row, clip_of(-2), 0, true, 0x90CBA7 | kFlag, {0, 0, 0, 1}},
        {"row tint wraps every 16 rows", by_row_17, clip_of(-2), 0, true, 0xD7C090 | kFlag,
         {0, 0, 0, 1}},
        {"row tint, by device", by_device, clip_of(-2), 0, true, 0x90CBA7 | kFlag, {0, 0, 0, 1}},
        {"row of a hand-coloured track", row_hand_coloured, clip_of(-2), 0, true, 0,
         {0, 0, 0, 0, 0, 1}},
        {"no row", row_unknown, clip_of(-2), 0, true, 0, {0, 0, 0, 0, 0, 1}},
        {"marker at the clip start", by_marker, clip_of(-2, "Take.wav", 10.0), 0, true,
         0xFC00BF | kFlag, {0, 0, 0, 1}},
        {"marker a microsecond late", by_marker, clip_of(-2, "Take.wav", 9.9999995), 0, true,
         0xFC00BF | kFlag, {0, 0, 0, 1}},
        {"marker before the clip", by_marker, clip_of(-2, "Take.wav", 5.0), 0, true,
         0xADD3E4 | kFlag, {0, 0, 0, 1}},
        {"marker colour unknown", marker_unknown, clip_of(-2, "Take.wav", 10.0), 0, true, 0, {}},
        {"marker coding, session before the dark theme", marker_light_session,
         clip_of(-2, "Take.wav", 10.0), 0, true, 0, {}},
        {"coding by group", groups, clip_of(-2), 0, true, 0, {}},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.what);
        apply(run, tables, c.facts);
        const ItemColourTrack track = guitar_track(&tables);
        // The colour call is also what moves the counters, so it has to come before the counts are
        // read. Since apply() reset the run, they belong to this case alone.
        EXPECT_EQ(audio_item_colour(run, c.clip, c.lane, c.with_track ? &track : nullptr), c.word);
        EXPECT_EQ(counts_now(run), c.counts);
    }
}

TEST(ItemColour, StripOnlyTrackNeitherBorrowsNorTints) {
    ::Run run;
    MixerTables tables;  // what the tracks phase hands the writer
    RunFacts facts;
    facts.coding = 5;
    facts.records = {{"Gtr", 51}};
    apply(run, tables, facts);
    // Lane 1 would let the clip borrow index 27, and coding 5 with track colour 51 would tint it.
    // Being strip-only rules out both, and the clip is not even counted as left.
    const ItemColourTrack track = guitar_track(&tables, true);
    EXPECT_EQ(audio_item_colour(run, clip_of(-2), 1, &track), 0u);
    EXPECT_EQ(counts_now(run), Counts{});
}

TEST(ItemColour, IndexesUsedAndAutoIndexesAreRemembered) {
    ::Run run;
    MixerTables tables;  // what the tracks phase hands the writer
    apply(run, tables, RunFacts{});
    const ItemColourTrack track = guitar_track(&tables);
    audio_item_colour(run, clip_of(25), 0, &track);
    audio_item_colour(run, clip_of(25), 0, &track);
    // A borrowed index is remembered just like an own one: 27 enters the set of used indexes, not
    // the clip's -2.
    audio_item_colour(run, clip_of(-2), 1, &track);  // borrows 27
    audio_item_colour(run, clip_of(4), 0, &track);
    const RunStats& stats = run.stats;
    // The sets hold distinct indexes while the counter holds clips: 25 appears once in the set for
    // its two clips, and with the borrowed 27 that makes three coloured clips. Index 4 is left to
    // automatic colouring, so it goes into the other set and is not counted here.
    EXPECT_EQ(stats.palette_indexes_used, (std::set<int>{25, 27}));
    EXPECT_EQ(stats.auto_color_indexes, (std::set<int>{4}));
    EXPECT_EQ(stats.clips_colored, 3);
}

TEST(ItemColour, MarkerInEffect) {
    ::Run run;
    MixerTables tables;  // what the tracks phase hands the writer
    struct Case {
        double at;
        int32_t code;
    };
    apply(run, tables, RunFacts{});
    // Index 35 is the answer when no marker is in effect, whether the list is empty or the time
    // lies before the first marker, as at 0.5 below.
    EXPECT_EQ(marker_colour_at(run.stats, 3.0), 35);  // no markers
    // The points are deliberately out of time order, so the lookup cannot just take the last one
    // in the list: at 3.99 the marker at 2.0 wins although it is listed last, yet at 4.0 it loses.
    // Of two markers at the same time the later in the list wins, so 4.0 gives 31 and not 30.
    run.stats.marker_colour_points = {{1.0, 26}, {4.0, 30}, {4.0, 31}, {2.0, 28}};
    // The time 1.9999995 is half a microsecond short of the marker at 2.0 and still takes its
    // index 28, so rounding in a clip's start does not pick the previous marker.
    const Case cases[] = {{0.5, 35}, {1.0, 26}, {1.9999995, 28}, {3.99, 28}, {4.0, 31}, {99, 31}};
    for (const Case& c : cases) EXPECT_EQ(marker_colour_at(run.stats, c.at), c.code) << c.at;
}

std::string item_text(::Run& run, const ClipItem& clip, int lane, int lane_count,
                      const ItemColourTrack* track) {
    // A new temporary file per call means the text holds this item alone, while the counters in
    // the run go on adding up from call to call.
    std::FILE* out = std::tmpfile();
    write_audio_item(run, out, clip, lane, lane_count, track);
    return testsupport::file_text(out);
}

// Items written as a list are gathered into few writes: the text must be each item's own, in
// order, across every point where the gathered text goes out, with the same counts.
TEST(ItemColour, ItemListWritesWhatEachItemWrites) {
    std::vector<ClipItem> clips;
    for (int i = 0; i < 8000; ++i) {
        // The remainders mix the cases along the list: indexes run from 20 to 59 with every third
        // clip at -2, and the file name alternates. Item 3, for example, has no index and uses
        // Take.wav, so on lane 1 it borrows 27. Quoted names and muted clips vary the item text.
        ClipItem clip = clip_of(i % 3 == 0 ? -2 : 20 + i % 40, i % 2 ? "Take.wav" : "Other.wav",
                                i * 0.75);
        clip.name = "Take " + std::to_string(i) + (i % 7 == 0 ? " \"quoted\"" : "");
        clip.muted = i % 5 == 0;
        clips.push_back(clip);
    }
    // Both ways of writing start from a fresh run and fresh tables, so neither sees counters or
    // remembered state of the other and the results can be compared directly.
    const auto written = [&clips](bool as_list, Counts& counts, int& items) {
        ::Run run;
        MixerTables tables;
        apply(run, tables, RunFacts{});
        const ItemColourTrack track = guitar_track(&tables);
        std::FILE* out = std::tmpfile();
        if (as_list) {
            // An empty list must add no text and count no item; otherwise the comparisons below
            // fail.
            write_audio_items(run, out, {}, 1, 2, &track);
            write_audio_items(run, out, clips, 1, 2, &track);
        } else {
            for (const ClipItem& clip : clips) write_audio_item(run, out, clip, 1, 2, &track);
        }
        counts = counts_now(run);
        items = run.stats.items_written;
        return testsupport::file_text(out);
    };
    Counts each_counts, list_counts;
    int each_items = 0, list_items = 0;
    const std::string each = written(false, each_counts, each_items);
    const std::string listed = written(true, list_counts, list_items);
    // Guards the test itself: 3 << 20 is 3145728 bytes, about 393 for each of the 8000 items. If
    // the text grew much shorter, the comparison could pass without crossing the points where
    // gathered text goes out.
    EXPECT_GT(each.size(), size_t{3} << 20);  // several gathered writes and a last part
    EXPECT_EQ(listed, each);
    EXPECT_EQ(list_counts, each_counts);
    // Checked against the number itself, because two equal but wrong counts would pass a
    // comparison with each other.
    EXPECT_EQ(list_items, 8000);
    EXPECT_EQ(each_items, 8000);
}

// A list's items mostly share their colour index: runs of one index (every rule of the
// palette, no colour, indexes off it), on the light and the dark palette, written as a list must
// give each item's own text and move the counts and the index sets as each item alone does.
TEST(ItemColour, RunsOfOneIndexWriteAndCountWhatEachItemDoes) {
    std::vector<ClipItem> clips;
    // Adding 3 keeps the remainder from going negative at index -3. Run lengths then cycle through
    // 1, 2 and 3: one clip of -3, two of -2, three of -1, one of 0 and so on, so both single items
    // and longer runs are covered. The list's size serves as the start time and puts the clips one
    // second apart.
    for (int index = -3; index <= 110; ++index)
        for (int k = 0; k <= (index + 3) % 3; ++k) clips.push_back(clip_of(index, "Take.wav", clips.size()));
    // Changes index at each of the first items and comes back to 25 at the end, so a result kept
    // from the previous item must be dropped when the index changes and be right again when it
    // returns.
    for (int index : {25, 4, 25, 4, 0, 0, 50, 50, 25}) clips.push_back(clip_of(index, "Take.wav", clips.size()));
    // Holds more than Counts, because handling a run of equal indexes at once could get the text
    // right and still count the run as one clip, or miss an index in the sets.
    struct Seen {
        std::string text;
        Counts counts;
        int lower_rows = 0, dark_measured = 0, dark_derived = 0;
        std::set<int> used, automatic;
    };
    const auto written = [&clips](bool dark, bool as_list) {
        ::Run run;
        MixerTables tables;
        RunFacts facts;
        facts.dark = dark;
        apply(run, tables, facts);
        const ItemColourTrack track = guitar_track(&tables);
        std::FILE* out = std::tmpfile();
        if (as_list) {
            // Lane 0 is the track's own clip list, so the clips of index -2 borrow nothing and
            // stay without a colour.
            write_audio_items(run, out, clips, 0, 0, &track);
        } else {
            for (const ClipItem& clip : clips) write_audio_item(run, out, clip, 0, 0, &track);
        }
        Seen seen;
        seen.text = testsupport::file_text(out);
        seen.counts = counts_now(run);
        seen.lower_rows = run.stats.clips_lower_rows;
        seen.dark_measured = run.stats.dark_measured;
        seen.dark_derived = run.stats.dark_derived;
        seen.used = run.stats.palette_indexes_used;
        seen.automatic = run.stats.auto_color_indexes;
        return seen;
    };
    for (bool dark : {false, true}) {
        const Seen each = written(dark, false);
        const Seen listed = written(dark, true);
        EXPECT_EQ(listed.text, each.text) << dark;
        EXPECT_EQ(listed.counts, each.counts) << dark;
        EXPECT_EQ(listed.lower_rows, each.lower_rows) << dark;
        EXPECT_EQ(listed.dark_measured, each.dark_measured) << dark;
        EXPECT_EQ(listed.dark_derived, each.dark_derived) << dark;
        EXPECT_EQ(listed.used, each.used) << dark;
        EXPECT_EQ(listed.automatic, each.automatic) << dark;
        // The list holds colours of every kind: coloured, left to REAPER, and none.
        EXPECT_GT(each.counts.colored, 0) << dark;
        EXPECT_NE(each.text.find("COLOR"), std::string::npos) << dark;
        // Fewer coloured and automatic clips than clips in all proves that some got neither, so
        // the list really includes items without a colour.
        EXPECT_LT(static_cast<size_t>(each.counts.colored + each.counts.auto_color), clips.size()) << dark;
    }
    EXPECT_FALSE(written(false, false).automatic.empty());
}

// A project's lists share what their items' sources were found to be: over many lists of
// many files (more than the sources' slots, so names share and retake slots), each list a copy
// gone once written, the text and the counts are what each item written alone gives.
TEST(ItemColour, ListsSharingTheirSourcesWriteWhatEachItemWrites) {
    std::vector<ClipItem> clips;
    for (int i = 0; i < 3000; ++i) {
        // There are 150 file names and lists of 30 clips, so the names within a list all differ
        // and a name comes back five lists later, after the list that first held it is gone.
        ClipItem clip = clip_of(20 + i % 40, "Take_" + std::to_string(i % 150) + ".wav", i * 0.5);
        clip.name = "Take " + std::to_string(i);
        clips.push_back(clip);
    }
    const auto written = [&clips](bool shared, Counts& counts, int& outside) {
        ::Run run;
        MixerTables tables;
        apply(run, tables, RunFacts{});
        const ItemColourTrack track = guitar_track(&tables);
        std::FILE* out = std::tmpfile();
        if (shared) {
            // Declared outside the loop because it carries what was found about the sources from
            // one list to the next; one per list would share nothing and leave the test without a
            // point.
            AudioItemScratch scratch;
            // The step has to divide the number of clips, as 30 divides 3000, or the last range
            // would run past the end of the vector.
            for (size_t from = 0; from < clips.size(); from += 30) {
                // The copy is destroyed at the end of each pass, so anything the scratch keeps
                // must not refer to the clips or the strings of an earlier list.
                const std::vector<ClipItem> list(clips.begin() + static_cast<std::ptrdiff_t>(from),
                                                 clips.begin() + static_cast<std::ptrdiff_t>(from + 30));
                write_audio_items(run, out, list, 0, 0, &track, nullptr, &scratch);
            }
        } else {
            for (const ClipItem& clip : clips) write_audio_item(run, out, clip, 0, 0, &track);
        }
        counts = counts_now(run);
        outside = run.stats.clips_outside_audio_dir;
        return testsupport::file_text(out);
    };
    Counts each_counts, shared_counts;
    int each_outside = 0, shared_outside = 0;
    const std::string each = written(false, each_counts, each_outside);
    const std::string shared = written(true, shared_counts, shared_outside);
    EXPECT_NE(each.find("Take_149.wav"), std::string::npos);
    EXPECT_EQ(shared, each);
    EXPECT_EQ(shared_counts, each_counts);
    EXPECT_EQ(shared_outside, each_outside);
}

TEST(ItemColour, ColourLineFollowsSourceOffset) {
    ::Run run;
    MixerTables tables;  // what the tracks phase hands the writer
    apply(run, tables, RunFacts{});
    const ItemColourTrack track = guitar_track(&tables);
    // Lane 1 of 2 makes the clip borrow index 27 and puts it at YPOS 0.5. The number 32290002 is
    // 0x1ECB4D2 in decimal, the flag plus 0xECB4D2, the word the rule table expects for the same
    // borrowing.
    const std::string text = item_text(run, clip_of(-2), 1, 2, &track);
    EXPECT_NE(text.find("      SOFFS 0.0000000000\n      COLOR 32290002 R\n      YPOS 0.500000"),
              std::string::npos)
        << text;

    // On lane 0 nothing is borrowed, and a word of 0 must leave the line out altogether instead of
    // writing a zero colour.
    const std::string plain = item_text(run, clip_of(-2), 0, 0, &track);
    EXPECT_EQ(plain.find("COLOR"), std::string::npos) << plain;
}

TEST(ItemColour, NoClipColorsCountsWhatItLeavesOut) {
    ::Run run;
    MixerTables tables;  // what the tracks phase hands the writer
    RunFacts facts;
    facts.coding = 5;
    facts.records = {{"Gtr", 51}};
    apply(run, tables, facts);
    // Set after apply(), which replaces the whole run and would clear the setting again.
    run.settings.no_clip_colors = true;
    const ItemColourTrack track = guitar_track(&tables);
    const std::string own = item_text(run, clip_of(25), 0, 0, &track);
    const std::string tinted = item_text(run, clip_of(-2), 0, 0, &track);
    EXPECT_EQ(own.find("COLOR"), std::string::npos);
    EXPECT_EQ(tinted.find("COLOR"), std::string::npos);
    // Both items went through the same run: the one with its own index 25 and the one that would
    // have taken the track tint each count as a colour left out.
    EXPECT_EQ(run.stats.clip_colors_suppressed, 2);
}

using testsupport::read_text;

// Each track's item colours (the COLOR word of each audio or MIDI item, 0 for none).
std::map<std::string, std::vector<unsigned long>> item_colours(const std::string& project) {
    std::map<std::string, std::vector<unsigned long>> out;
    std::istringstream lines(project);
    std::string line, track;
    bool in_item = false;
    while (std::getline(lines, line)) {
        // Matches on exact indentation: a track's NAME is four spaces in, and a more deeply
        // indented NAME does not fit the prefix. Tracks that share a name end up in one entry.
        if (line.rfind("    NAME ", 0) == 0 && !in_item) {
            track = testsupport::project_tokens(line.substr(4))[1];
        } else if (line == "    <ITEM") {
            in_item = true;
            // Each item starts at 0, so one without a COLOR line keeps its place in the list. A
            // track without items gets no entry at all, and at() on it would throw.
            out[track].push_back(0);
        } else if (line == "    >") {
            in_item = false;
        } else if (in_item && line.rfind("      COLOR ", 0) == 0) {
            // The prefix is 12 characters long, six spaces and "COLOR ". The conversion to a
            // number stops at the space before the R, so "COLOR 32290002 R" gives 32290002.
            out[track].back() = std::stoul(line.substr(12));
        }
    }
    return out;
}

struct Conversion {
    int rc = -1;
    std::string console;
    std::string project;
};

// Runs a conversion inside the test process and keeps its console output in the result, so a
// failed check can show it. The output file is read whatever the return code, so callers check rc
// before they rely on the project text. A non-null finished receives the run's state for checks on
// its counters.
Conversion convert(const std::string& session, const std::string& output, int pt_theme = 0,
                   bool no_clip_colors = false, ::Run* finished = nullptr) {
    testsupport::ConsoleCapture quiet;
    ConvertOptions options;
    options.session_path = session;
    options.output_path = output;
    options.pt_theme = pt_theme;
    options.no_clip_colors = no_clip_colors;
    ApiResult result;
    Conversion c;
    c.rc = convert_session(options, &result, nullptr, finished);
    c.console = result.console_text;
    c.project = read_text(output);
    return c;
}

TEST(ItemColourCorpus, TempoTimeKeySigClipsTakeTheirRowTint) {
    ::Run run;
    MixerTables tables;  // what the tracks phase hands the writer
    // Clip colour coding by track: the first track's clips show the tint of the first row,
    // the second track's those of the second; under the dark theme, their dark shades.
    TempDir dir;
    const struct {
        int theme;
        unsigned long first, second;
    } cases[] = {{1, 0xD7C090 | kFlag, 0x90CBA7 | kFlag}, {2, 0x1B38E3E, 0x13BA863}};
    // Theme 1 expects the light words and theme 2 the dark ones. The output name includes the
    // theme, so the two conversions write separate files.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme);
        const Conversion conv = convert(corpus_file("TempoTimeKeySig.ptx"),
                                        dir.file("t" + std::to_string(c.theme) + ".rpp"), c.theme,
                                        false, &run);
        ASSERT_EQ(conv.rc, 0) << conv.console;
        const auto problems = testsupport::check_project(conv.project);
        EXPECT_TRUE(problems.empty()) << testsupport::join_problems(problems);
        const auto colours = item_colours(conv.project);
        // Asserted first because at() throws on a missing name, which would end the test without
        // showing the cause.
        ASSERT_EQ(colours.count("Audio 1"), 1u);
        ASSERT_EQ(colours.count("Audio 2"), 1u);
        EXPECT_EQ(colours.at("Audio 1"), std::vector<unsigned long>(7, c.first));
        EXPECT_EQ(colours.at("Audio 2"), std::vector<unsigned long>(7, c.second));
        // Seven clips on each of two tracks. The second theme must give 14 again and not 28, so
        // the run handed back holds the counts of one conversion even though the variable is
        // reused.
        EXPECT_EQ(run.stats.clips_tinted, 14);
    }
}

TEST(ItemColourCorpus, TestPtxAudioClipsTakeTheirTrackColourTint) {
    TempDir dir;
    const Conversion conv = convert(corpus_file("TestPTX.ptx"), dir.file("p.rpp"), 1);
    ASSERT_EQ(conv.rc, 0) << conv.console;
    const auto problems = testsupport::check_project(conv.project);
    EXPECT_TRUE(problems.empty()) << testsupport::join_problems(problems);
    const auto colours = item_colours(conv.project);
    EXPECT_EQ(colours.at("monoTone"), std::vector<unsigned long>(1, 0xD8AF90 | kFlag));
    EXPECT_EQ(colours.at("stereoTone"), std::vector<unsigned long>(2, 0xD8AF90 | kFlag));
    // The 3 is the one monoTone item plus the two stereoTone items checked above.
    EXPECT_NE(conv.console.find("3 clip(s) with no color of their own were given the tint"),
              std::string::npos)
        << conv.console;

    // The same session without clip colours: no COLOR may appear anywhere in the project text, and
    // the console must report the same three clips as left out.
    const Conversion none = convert(corpus_file("TestPTX.ptx"), dir.file("n.rpp"), 1, true);
    ASSERT_EQ(none.rc, 0);
    EXPECT_EQ(none.project.find("COLOR"), std::string::npos);
    EXPECT_NE(none.console.find("--no-clip-colors: 3 clip(s)"), std::string::npos) << none.console;
}

TEST(ItemColourCorpus, DumpClipColLinesOnStandardError) {
    TempDir dir;
    // Set before the program starts, so that the child process inherits it, and removed right
    // after, so that neither the second run below nor later tests see it.
    setenv("PTX_DUMP_CLIPCOL", "", 1);
    const testsupport::RunResult run = testsupport::run_program(
        testsupport::sesquin_exe(), {corpus_file("TestPTX.ptx"), "-o", dir.file("d.rpp")});
    unsetenv("PTX_DUMP_CLIPCOL");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The fields are the clip's colour index, the track name and the clip name. The stereo track
    // gives one line for its .L clip and one for its .R clip.
    EXPECT_NE(run.err.find("CLIPCOL -2 | monoTone | monoTone\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("CLIPCOL -2 | stereoTone | stereoTone.L\n"), std::string::npos);
    EXPECT_NE(run.err.find("CLIPCOL -2 | stereoTone | stereoTone.R\n"), std::string::npos);

    // Without the variable the same command must print none of these lines.
    const testsupport::RunResult quiet = testsupport::run_program(
        testsupport::sesquin_exe(), {corpus_file("TestPTX.ptx"), "-o", dir.file("q.rpp")});
    EXPECT_EQ(quiet.err.find("CLIPCOL"), std::string::npos);
}

}  // namespace
