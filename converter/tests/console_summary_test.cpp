// The console summary: the lines every run prints, each list form (quoted, capped, comma,
// counted, indented, list texts), the gates (a zero count prints nothing, the option switches,
// the conditions that are not a count), the order of the topics, the even-Trim count it
// computes, the session facts it gathers, and a --check run that prints what the real run does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/api_result.h"
#include "model/options.h"
#include "cli/convert_session.h"
#include "model/run.h"
#include "support/console_capture.h"
#include "support/test_paths.h"
#include "report/console_summary.h"

namespace {

using Setup = std::function<void(Run&, ConvertOptions&, ConsoleSummaryFacts&)>;

// Builds a default run, options and facts, lets the setup change them, then prints under a console
// capture and returns the text. Each call starts from fresh objects, so nothing a case counts can
// leak into the next one. The Run is gone on return; a test that must look at it afterwards has to
// call the printer itself, as EvenTrimsAreCountedHere does.
std::string summary_of(const Setup& setup) {
    Run run;
    ConvertOptions options;
    ConsoleSummaryFacts facts;
    // Set before the setup runs, so the Wrote line has a fixed text to compare with and a setup
    // could still replace the path.
    run.stats.output_path_in_use = "/out/song.rpp";
    // Passing nullptr gives an empty std::function, which tests false here. Calling it without
    // this test would throw std::bad_function_call.
    if (setup) setup(run, options, facts);
    testsupport::ConsoleCapture console;
    print_console_summary_text(run, facts, options);
    return console.text();
}

// Whether `block` stands in `text` as whole lines.
bool has_lines(const std::string& text, const std::string& block) {
    // Covers a block at the very start of the text, which has no newline before it. When the text
    // is shorter than the block, compare clamps the length and reports a difference instead of
    // reading past the end.
    if (text.compare(0, block.size(), block) == 0) return true;
    // The newline in front ties the block to the start of a line. The end is not tied: a block
    // that should match up to the line end must carry its own trailing newline, while one such as
    // "  0 tick-based" matches as the beginning of a line.
    return text.find("\n" + block) != std::string::npos;
}

// names(3) gives T1, T2, T3, and a count of 0 gives an empty list. T1 is also the start of T10 to
// T13, so a test for an absent name should look for the highest number, as the cap cases do.
std::vector<std::string> names(int count) {
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i) out.push_back("T" + std::to_string(i));
    return out;
}

// The summary of a run that counted nothing: only the lines every run prints.
const char* const kQuietSummary =
    "\n  Read:  Pro Tools (this session does not record which version saved it), 48000 Hz, "
    "120 BPM\n"
    "  Wrote: /out/song.rpp\n"
    "\n"
    "  0 tracks, 0 clips, 0 MIDI notes\n"
    "  0 mixer strips (faders, pans, mute)\n"
    "  0 sends into 0 return tracks\n"
    "  0 clips stretched, 0 of them read from the session\n"
    "  0 fade-ins, 0 fade-outs, 0 crossfades\n"
    "  0 clips given clip gain\n"
    "  no meter map in this session: 4/4 throughout\n"
    "  0 tick-based tracks, 0 sample-based\n"
    "\n";

// Compares the whole text, not a block within it, so one extra line from a topic that ought to
// stay silent at zero fails here.
TEST(ConsoleSummary, QuietRunPrintsOnlyTheLinesEveryRunPrints) {
    EXPECT_EQ(summary_of(nullptr), kQuietSummary);
}

TEST(ConsoleSummary, CheckRunSaysNotWrittenInPlaceOfTheWroteLine) {
    // The leading :: is needed in a TEST body. The body is a member of a class derived from
    // testing::Test, which has its own member function Run, and that name would hide the global
    // type. The helpers outside the tests can write plain Run.
    const std::string text = summary_of([](::Run&, ConvertOptions& o, ConsoleSummaryFacts&) {
        o.check_only = true;
    });
    std::string want = kQuietSummary;
    const std::string wrote = "  Wrote: /out/song.rpp\n";
    // The replaced text must stand in kQuietSummary word for word. If the constant changes and the
    // copy in wrote does not, find returns npos and replace throws std::out_of_range.
    want.replace(want.find(wrote), wrote.size(), "  Not written (--check).\n");
    EXPECT_EQ(text, want);
}

// One row of a table test, filled by brace initialization in this member order. The name appears
// just in the failure message, and the default for the last member lets a row stop after its
// expected text.
struct Case {
    const char* name;
    Setup setup;
    std::string expected;  // whole lines that must be printed
    std::string absent = {};  // a text that must not be printed (empty: nothing to check)
};

// Uses EXPECT checks, so a failing row is reported with the full text it got and the rows after it
// still run.
void run_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const std::string text = summary_of(c.setup);
        EXPECT_TRUE(has_lines(text, c.expected)) << c.name << "\n--- got:\n" << text;
        // An empty search text is found at position 0, so without this test each row that names no
        // absent text would fail.
        if (!c.absent.empty()) {
            // A plain substring search over the whole summary, not tied to line starts. A short
            // word such as "NOTE" or "Pan" therefore rules out every topic that prints it, and the
            // match is case sensitive.
            EXPECT_EQ(text.find(c.absent), std::string::npos) << c.name << "\n--- got:\n" << text;
        }
    }
}

const char* const kVersionNote =
    "  NOTE: the sessions this tool is tested against were all saved\n"
    "      by Pro Tools 12.5. 2023.12 is outside that.\n"
    "      Anything it could not read is named above rather than\n"
    "      skipped silently, but please check the result against Pro\n"
    "      Tools before relying on it -- and send the session in\n"
    "      either way.\n";

TEST(ConsoleSummary, OpeningBlockByTheSavedByRecord) {
    // Makes a setup for one version and year. The inner lambda copies both, because the parameters
    // are gone by the time run_cases calls it; the copied pointer stays valid since it points at a
    // string literal.
    auto saved = [](const char* version, int year) {
        return [=](::Run& r, ConvertOptions&, ConsoleSummaryFacts& f) {
            f.saved_by.product = "Pro Tools";
            f.saved_by.version = version;
            // The year is stored apart from the version text, and the rows show that the note
            // needs both: 2023.12 with year 0 prints no note, and neither does an empty version
            // with year 2023.
            f.saved_by.year = year;
            r.session_rate = 44100;
            // Rate and tempo differ from the 48000 Hz and 120 BPM of a quiet run, so the Read line
            // can match only if it takes them from the run. 92.5 also shows that a fraction is
            // kept, while 120 prints without decimals.
            r.session_tempo = 92.5;
        };
    };
    run_cases({
        {"newer release", saved("2023.12", 2023),
         std::string("\n  Read:  Pro Tools 2023.12, 44100 Hz, 92.5 BPM\n  Wrote: /out/song.rpp\n") +
             kVersionNote + "\n  0 tracks, 0 clips, 0 MIDI notes\n"},
        {"the tested release", saved("12.5.1", 12),
         "  Read:  Pro Tools 12.5.1, 44100 Hz, 92.5 BPM\n  Wrote: /out/song.rpp\n\n", "NOTE"},
        {"year unknown", saved("2023.12", 0), "  Read:  Pro Tools 2023.12, 44100 Hz, 92.5 BPM\n",
         "NOTE"},
        {"no version", saved("", 2023),
         "  Read:  Pro Tools (this session does not record which version saved it), 44100 Hz, "
         "92.5 BPM\n",
         "NOTE"},
        // With the format version the report names: 12 is written by 12 and every later one.
        {"no version text, format 12",
         [](::Run& r, ConvertOptions&, ConsoleSummaryFacts& f) {
             // The saved_by record stays empty here, so the Read line falls back to this number.
             // 12 prints as "12 or later", and the tempo is left alone and shows its default of
             // 120.
             f.version_byte = 12;
             r.session_rate = 44100;
         },
         "\n  Read:  Pro Tools 12 or later, 44100 Hz, 120 BPM\n", "NOTE"},
        {"no version text, format 10",
         [](::Run& r, ConvertOptions&, ConsoleSummaryFacts& f) {
             // With 10 the number is printed alone, without "or later".
             f.version_byte = 10;
             r.session_rate = 48000;
         },
         "\n  Read:  Pro Tools 10, 48000 Hz, 120 BPM\n", "NOTE"},
    });
}

// Each row fills the fields behind one message and checks how its list is laid out. The sizes sit
// on both sides of a cap: 13 and 12 names for the quoted lists, 9 and 8 for the multi-mono list.
TEST(ConsoleSummary, ListForms) {
    run_cases({
        {"capped quoted list of 13",
         [](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) {
             // One name over the cap of 12. The count in front still says 13, the list stops at
             // T12 and ends in "...", and T13 must appear nowhere.
             r.stats.no_output_tracks = names(13);
         },
         "  13 track(s) have NO OUTPUT in Pro Tools, so they reach the mix only through\n"
         "      their sends (or not at all); REAPER's master send is off on them: \"T1\", \"T2\", "
         "\"T3\", \"T4\", \"T5\", \"T6\", \"T7\", \"T8\", \"T9\", \"T10\", \"T11\", \"T12\", ...\n",
         "T13"},
        {"capped quoted list of 12",
         [](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) {
             // Count and names are separate fields and are set to agree. Exactly 12 names fill the
             // cap, so no "..." may follow.
             r.stats.click_tracks_left_out = 12;
             r.stats.click_track_names = names(12);
         },
         "  12 Click track(s) left out (--no-click): \"T1\", \"T2\", \"T3\", \"T4\", \"T5\", "
         "\"T6\", \"T7\", \"T8\", \"T9\", \"T10\", \"T11\", \"T12\"\n",
         "..."},
        {"quoted list without cap",
         [](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) {
             // The same 13 names as in the capped case, but this message lists them to the end,
             // T13 included.
             r.stats.hidden_left_out = names(13);
             r.stats.hidden_inactive_kept = {"Bus (Vox needs it)"};
         },
         "  13 hidden track(s) left out (--skip-hidden-tracks): \"T1\", \"T2\", \"T3\", \"T4\", "
         "\"T5\", \"T6\", \"T7\", \"T8\", \"T9\", \"T10\", \"T11\", \"T12\", \"T13\"\n"
         "  1 hidden or inactive track(s) KEPT, because a written track needs them: "
         "\"Bus (Vox needs it)\"\n"},
        {"comma list of a set",
         [](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) {
             // Filled as Keys, Gtr but expected as Gtr, Keys: the container sorts, so the output
             // does not depend on the order of insertion.
             r.stats.stereo_send_pan_tracks = {"Keys", "Gtr"};
         },
         "  2 stereo track(s) have a send whose two pan knobs are moved off\n"
         "      their defaults; REAPER gives a send one pan knob, so these\n"
         "      arrive centered -- check them: Gtr, Keys\n"},
        {"comma list ending with a full stop",
         [](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) {
             // The two numbers in this message have different sources. The 1 Basic folder comes
             // from this count, while the 2 that sat inside a Routing folder is the size of the
             // name list below.
             r.stats.folders_basic = 1;
             r.stats.basic_in_routing = {"Drums", "Perc"};
         },
         "  1 folder track(s): 0 Routing folder(s) written as REAPER folders whose\n"
         "      members sum through the folder's fader and inserts, as in Pro Tools;\n"
         "      1 Basic folder(s) as REAPER folders with nothing in the path.\n"
         "      2 Basic folder(s) sat inside a Routing folder in Pro Tools, where their\n"
         "      tracks skip that folder's fader and inserts. REAPER would send them\n"
         "      through it, so they follow it here instead of sitting inside it: Drums, Perc.\n"},
        {"counted comma list",
         [](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) {
             r.stats.keys_foreign = 3;
             // Sorted by name, so DeEsser comes before Pro-C 2 although it is given second. The
             // counts 2 and 1 add up to the 3 set above.
             r.stats.keys_foreign_list = {{"Pro-C 2", 2}, {"DeEsser", 1}};
         },
         "      instead of their own: DeEsser (1), Pro-C 2 (2)\n"},
        {"counted comma list with the sum first",
         [](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) {
             // No separate total is set: the 5 in the expected line is the sum 4 + 1 of the counts
             // held here.
             r.stats.assign_lane_counts = {{"VST3: Pro-Q 3", 4}, {"VST: Decapitator", 1}};
         },
         "  5 automation lane(s) written SWITCHED OFF, titled \"ASSIGN\": which\n"},
        {"indented lines",
         [](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) {
             r.stats.midi_trigger_switched_off = 2;
             // The names stand one to a line between the heading and the sentence that goes on
             // after them, so the expected block covers both joints.
             r.stats.midi_trigger_switched_off_notes = {"Bass / Pro-C 2", "Keys / Pro-C 2"};
         },
         "  2 plug-in(s) on MIDI tracks had MIDI triggering switched off:\n"
         "      Bass / Pro-C 2\n"
         "      Keys / Pro-C 2\n"
         "      Pro Tools leaves this on but routes nothing to it, so it does\n"},
        {"nine multi-mono names: eight and one more",
         [](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) {
             // This list stops after eight names and says how many are left: 9 - 8 gives "... and
             // 1 more".
             r.stats.multimono_names = names(9);
         },
         "      these by hand:\n      T1\n      T2\n      T3\n      T4\n      T5\n      T6\n"
         "      T7\n      T8\n      ... and 1 more\n",
         "      T9\n"},
        {"eight multi-mono names: no more line",
         [](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) {
             // Exactly eight names leave nothing over, so the closing "more" line must not be
             // printed as "0 more".
             r.stats.multimono_names = names(8);
         },
         "      T8\n", "more"},
        {"list text printed as the phase built it",
         [](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) {
             r.stats.tracks_hidden = 2;
             // This text is already joined and brings its own leading space, which is why the
             // message can put it straight after the colon. A text without that space would run
             // into the colon.
             r.stats.tracks_hidden_list = " Vox Gtr";
         },
         "  2 track(s) are HIDDEN in Pro Tools and arrive hidden in both REAPER's\n"
         "      track panel and its mixer: Vox Gtr\n"},
        {"quoted name lines of a set",
         [](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) {
             // Another sorted set, so Edit A is printed first. Here each name gets its own quoted
             // line, followed by the explanation.
             r.stats.edit_groups = {"Edit B", "Edit A"};
         },
         "  2 group(s) are EDIT groups and were deliberately not linked:\n"
         "        \"Edit A\"\n"
         "        \"Edit B\"\n"
         "      A Pro Tools Edit group links EDITING, not faders. Linking\n"},
        {"entries cut to their byte bound",
         [](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) {
             // The entry would read as 200 letters plus " x2", 203 bytes, and is cut to 159, which
             // also drops its count. The cut applies to the entry, not to the list: Saturn 2 x1
             // still follows, and the total of 3 is still 2 + 1.
             r.plugins.kept_on_vst3["A"] = {std::string(200, 'x'), 2};
             r.plugins.kept_on_vst3["B"] = {"Saturn 2", 1};
         },
         "  --prefer-vst2: 3 plug-in(s) kept on their VST3 build so their settings\n"
         "      carry: " +
             std::string(159, 'x') + ", Saturn 2 x1.\n"},
    });
}

TEST(ConsoleSummary, CountsPrintOnlyWhenNotZero) {
    const std::string quiet = summary_of(nullptr);
    // Searches without the number in front, so a line wrongly printed with a count of 0 is caught
    // as well.
    EXPECT_EQ(quiet.find("MIDI clip(s) cut"), std::string::npos);
    EXPECT_EQ(quiet.find("Follow Main Pan"), std::string::npos);
    EXPECT_EQ(quiet.find("plug-in instances found"), std::string::npos);
    EXPECT_EQ(quiet.find("WHAT REAPER NEEDS"), std::string::npos);
    run_cases({
        {"a count",
         [](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) { r.stats.midi_clips_cut = 1; },
         "  1 MIDI clip(s) cut where a later clip on the same track takes over,\n"},
        {"any send brings the pan note",
         [](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) { r.stats.sends_written = 2; },
         "  2 sends into 0 return tracks\n"},
        {"any send brings the Follow Main Pan note",
         [](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) { r.stats.sends_written = 2; },
         "      Follow Main Pan on a send is not read yet: such a send keeps\n"
         "      its own pan setting\n"},
        {"SysEx outside a clip",
         [](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) {
             // The total printed is inside plus outside, 2 + 1 = 3. The second line then names
             // just the 1 outside.
             r.stats.sysex_inside = 2;
             r.stats.sysex_outside = 1;
         },
         "  3 SysEx event(s)\n      1 of them lie OUTSIDE their clip in Pro Tools and would not "
         "play\n"},
        {"Trim notes only under a Trim count",
         [](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) { r.stats.trims_below_12db = 1; },
         "  0 tick-based tracks, 0 sample-based\n", "Trim gain(s) are below"},
    });
}

// Checks switches against counts. Some switches report even when they changed nothing, some change
// the wording of a count, and others hide a message, so a row often sets a count just to give the
// switch something to act on.
TEST(ConsoleSummary, OptionGates) {
    run_cases({
        {"--keep-inaudible-midi prints its count also at 0",
         [](::Run&, ConvertOptions& o, ConsoleSummaryFacts&) { o.keep_inaudible_midi = true; },
         "  --keep-inaudible-midi: 0 MIDI event(s) outside a Pro Tools clip\n"},
        {"--keep-inaudible-midi changes the muted-events text",
         [](::Run& r, ConvertOptions& o, ConsoleSummaryFacts&) {
             // The same kind of count as without the switch, but the text must now say that the
             // notes were kept and muted.
             o.keep_inaudible_midi = true;
             r.stats.midi_events_muted = 4;
         },
         "  4 MIDI note event(s) kept but muted: notes too short to exist at\n"},
        {"--truncate-midi-to-clip with nothing to cut",
         [](::Run&, ConvertOptions& o, ConsoleSummaryFacts&) { o.truncate_midi_to_clip = true; },
         "  --truncate-midi-to-clip: no note runs past a clip edge, so nothing is cut.\n"},
        {"notes past the edge without the switch",
         [](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) { r.stats.notes_past_edge = 2; },
         "  2 note(s) run past a clip edge; those items were lengthened so\n"},
        {"--no-stand-ins with nothing left named but one-sided Trims",
         [](::Run& r, ConvertOptions& o, ConsoleSummaryFacts&) {
             o.no_stand_ins = true;
             r.stats.one_side_polarity_tracks = 1;
         },
         "  --no-stand-ins: 0 Avid plug-in(s) left in their slot under their Pro\n"
         "      Tools name, switched off, instead of REAPER's own equivalent.\n"
         "      1 track(s) where a Trim flips one side only play both sides\n"},
        {"--no-stand-ins with nothing to do",
         [](::Run&, ConvertOptions& o, ConsoleSummaryFacts&) { o.no_stand_ins = true; },
         "  --no-stand-ins: on; no Avid plug-in in this session had a REAPER stand-in.\n"},
        {"--no-clip-colors prints its count also at 0 and hides the clip coding",
         [](::Run&, ConvertOptions& o, ConsoleSummaryFacts& f) {
             o.no_clip_colors = true;
             // Gives the clip color coding something to print, so its absence shows that the
             // switch holds it back and not that the value is zero.
             f.clip_color_coding = 5;
         },
         "  --no-clip-colors: 0 clip(s) that would carry a color are drawn\n",
         "Clip color coding"},
        {"--no-track-colors hides the palette note",
         [](::Run& r, ConvertOptions& o, ConsoleSummaryFacts&) {
             o.no_track_colors = true;
             // A nonzero count, so the absent NOTE is the work of the switch.
             r.stats.track_color_off_palette = 1;
         },
         "  --no-track-colors: every track is in REAPER's default color; the\n", "NOTE"},
        {"--no-sidechain",
         [](::Run&, ConvertOptions& o, ConsoleSummaryFacts&) { o.no_sidechain = true; },
         "  --no-sidechain: key inputs left unwired\n"},
        {"master fader off unity with --plain-master",
         [](::Run& r, ConvertOptions& o, ConsoleSummaryFacts&) {
             o.plain_master = true;
             r.stats.master_inserts_written = 2;
             r.stats.master_fader_name = "Master 1";
             // Together with the row below, this brackets the limit for calling the fader off
             // unity: 0.05 dB away prints the note and 0.04 dB does not. This row lies below 0 dB,
             // so the distance has to count in that direction too.
             r.stats.master_gain_db = -0.05;
         },
         "  NOTE: the master fader is away from 0 dB, and Pro Tools runs its\n"
         "      2 plug-in(s) after the fader. With \"Keep the master fader on\n"},
        {"master fader near unity prints no note",
         [](::Run& r, ConvertOptions& o, ConsoleSummaryFacts&) {
             o.plain_master = true;
             r.stats.master_inserts_written = 2;
             r.stats.master_fader_name = "Master 1";
             // Close enough to 0 dB to stay quiet. The two inserts are still reported, which shows
             // that the gain silences the note and not the whole topic.
             r.stats.master_gain_db = 0.04;
         },
         "  2 insert(s) on the Master Fader carried\n", "NOTE: the master fader"},
        {"comments into the project notes",
         [](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) {
             r.stats.track_comments = 1;
             // Starts with a space for the same reason as the hidden-track list. comments_mode is
             // left at its default, which sends the comments to the project notes.
             r.stats.track_comments_list = " Vox";
         },
         "  1 track(s) carry a COMMENT in Pro Tools: Vox\n"
         "      Each is a \"Track: comment\" line in the project notes window\n"},
        {"comments left out",
         [](::Run& r, ConvertOptions& o, ConsoleSummaryFacts&) {
             // Mode 2 is what the message calls --comments none: the tracks are still counted and
             // listed, but reported as not written.
             o.comments_mode = 2;
             r.stats.track_comments = 1;
             r.stats.track_comments_list = " Vox";
         },
         "  1 track(s) carry a COMMENT in Pro Tools: Vox\n      NOT WRITTEN (--comments none).\n"},
        {"alternate playlists set aside under --drop-alt-takes",
         [](::Run& r, ConvertOptions& o, ConsoleSummaryFacts&) {
             o.keep_alt_takes = false;
             // Three flags are set, at indexes 0, 1 and 3, and index 1 is set in the second list
             // too, which leaves the 2 that is expected. The second list is one entry shorter, so
             // the count must cope with an index that has no entry there.
             r.stats.alt_playlist_flags = {1, 1, 0, 1};
             r.stats.alt_playlist_second_flags = {0, 1, 0};
         },
         "  2 alternate playlists set aside (--drop-alt-takes was given)\n\n"},
    });
}

// The code picks the message. Code 2 prints nothing, being the default; codes 1 and 3 give the
// curve and its largest difference; code 4 stops after the setting. The known flag matters for a
// code outside these: 9 warns when it is false and is silent when it is true, while -1 is silent
// although the flag is false.
TEST(ConsoleSummary, PanLawByPanDepthCode) {
    auto code = [](int value, bool known) {
        return [=](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) {
            r.stats.pan_law_code = value;
            r.stats.pan_law_known = known;
        };
    };
    run_cases({
        {"code 1", code(1, true),
         "  Pan law: -2.5 dB, read from the session's Pan Depth\n"
         "      setting (Pro Tools' own default is -3.0 dB).\n"
         "      Centered and hard-panned tracks play as in Pro Tools. REAPER has\n"
         "      no pan law that follows Pro Tools' curve at this depth, so a\n"
         "      track panned part of the way plays up to 0.9 dB from Pro Tools.\n"},
        {"code 3", code(3, true), "      track panned part of the way plays up to 0.6 dB from Pro Tools.\n"},
        {"code 4 prints only its first line", code(4, true),
         "      setting (Pro Tools' own default is -3.0 dB).\n  0 tick-based", "Centered"},
        {"code 2 is the default", code(2, true), "  0 tick-based tracks", "Pan"},
        {"unknown code", code(9, false),
         "  *** Pan Depth enum 9 is not one this build knows.\n"
         "      PANLAW was written as -3.0 dB, Pro Tools' default.\n"
         "      Check Setup > Pan Depth against REAPER's pan law.\n"},
        {"unknown code known to the header writer", code(9, true), "  0 tick-based", "Pan Depth"},
        {"not read", code(-1, false), "  0 tick-based", "Pan"},
    });
}

TEST(ConsoleSummary, MeterChangesAndRepeats) {
    const std::string text = summary_of([](::Run& r, ConvertOptions&, ConsoleSummaryFacts& f) {
        // Each event is compared with the meter in force just before it, not with the first one.
        // Bars 5 and 9 change it (3/4, then back to 4/4), while bars 7 and 11 repeat it and go
        // into the second note.
        f.meters = {{0, 1, 4, 4, 0}, {0, 5, 3, 4, 0}, {0, 7, 3, 4, 0}, {0, 9, 4, 4, 0},
                    {0, 11, 4, 4, 0}};
        // Set by hand to the number of real changes in the list, since the "All 2 are written"
        // line speaks of what was written and no project is written here.
        r.stats.meter_changes_written = 2;
    });
    EXPECT_TRUE(has_lines(text,
                          "  meter 4/4, read from the session\n"
                          "  NOTE: this session has 2 meter change(s) after the first,\n"
                          "      3/4 at bar 5\n"
                          "      4/4 at bar 9\n"
                          "      All 2 are written as REAPER time signature changes, at\n"
                          "      the same bars. Worth one look at the ruler after opening.\n"
                          "  2 meter event(s) repeat the meter already in force -- no bar line\n"
                          "      moves, so there is nothing to carry: 3/4 at bar 7, 4/4 at bar 11\n"))
        << text;
}

TEST(ConsoleSummary, GroupsWithTheirStripNames) {
    const std::string text = summary_of([](::Run& r, ConvertOptions&, ConsoleSummaryFacts& f) {
        // Groups refer to strips by position in this list, counted from 0. With three names the
        // valid positions are 0 to 2.
        r.stats.strip_names = {"Vox", "Gtr", "VCA 1"};
        NamedIndexList vca;
        vca.name = "Band";
        // The position of the group's VCA strip: 2 is VCA 1.
        vca.value = 2;
        // Positions 0 and 1 give Vox and Gtr. 7 lies past the end and must print as <out of
        // range>, keeping its place in the list without any lookup beyond the names.
        vca.indexes = {0, 1, 7};
        NamedIndexList mix;
        mix.name = "Far";
        // The same bound for the VCA position: 5 is past the end, yet the group and its valid
        // member Gtr are still printed.
        mix.value = 5;
        mix.indexes = {1};
        f.groups = {vca, mix};
        r.stats.vca_groups = 1;
        // Keyed by the strip name and not by its position. The level is rounded to one decimal, so
        // -3.04 prints as -3.0 dB.
        f.vca_levels["VCA 1"] = -3.04;
    });
    EXPECT_TRUE(has_lines(text,
                          "  2 mix/VCA group(s) decoded from the session:\n"
                          "      \"Band\"  [VCA: VCA 1]  ->  Vox, Gtr, <out of range>\n"
                          "      \"Far\"  [VCA: <out of range>]  ->  Gtr\n"
                          "      1 VCA group(s) written as REAPER VCA links. The master is\n"
                          "      an empty track carrying its Pro Tools fader; members follow\n"
                          "      it without their own faders moving, as in Pro Tools.\n"
                          "        VCA master \"VCA 1\" at -3.0 dB\n"))
        << text;
}

TEST(ConsoleSummary, EvenTrimsAreCountedHere) {
    std::string text;
    // Starts at a value no count can have, so the check below passes only if the value read back
    // from the run is a real count.
    int even = -1;
    {
        ::Run run;
        ConsoleSummaryFacts facts;
        // A and B have even counts (2 and 4), so their inversions cancel and the message says 2. C
        // and D have odd counts and stay inverted.
        facts.trims_per_strip = {{"A", 2}, {"B", 4}, {"C", 1}, {"D", 3}};
        // C is listed as having a phase switch, which leaves D alone in the phase switch message:
        // 1 strip.
        run.stats.polarity_switch_strips = {"C"};
        ConvertOptions options;
        testsupport::ConsoleCapture console;
        // Called directly and not through summary_of, because the call also stores a result in
        // run.stats and this test has to read it.
        print_console_summary_text(run, facts, options);
        text = console.text();
        // Read inside the block, while the run still exists. The block also ends the capture
        // before the checks below, so their failure messages are not caught by it.
        even = run.stats.even_trims;
    }
    EXPECT_EQ(even, 2);
    EXPECT_TRUE(has_lines(text,
                          "  2 track(s) carry an EVEN number of inverting Trims, which cancel:\n"
                          "      Pro Tools plays them in phase and so does the conversion.\n"))
        << text;
    // D inverts with no phase switch examined; C has one.
    EXPECT_TRUE(has_lines(text, "  1 strip(s) inverted by Avid Trim have no phase switch in REAPER\n"))
        << text;
}

TEST(ConsoleSummary, AutomationModeLineNeedsMoreThanTheOffTracks) {
    run_cases({
        {"one Off track only",
         [](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) {
             r.stats.automation_off = 1;
             r.stats.automation_off_list = " Vox";
             // The Off track is counted in both fields. 1 not on Read against 1 Off leaves nothing
             // new to say, so the second message stays away.
             r.stats.automation_not_read = 1;
             r.stats.automation_not_read_list = " Vox=Off";
         },
         "  1 track(s) have automation mode OFF in Pro Tools: Vox\n", "other than Read"},
        {"an Off and a Write track",
         [](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) {
             r.stats.automation_off = 1;
             r.stats.automation_off_list = " Vox";
             // Now 2 not on Read against 1 Off: the Write track is extra, so the line appears and
             // lists both tracks.
             r.stats.automation_not_read = 2;
             r.stats.automation_not_read_list = " Vox=Off Gtr=Write";
         },
         "  2 track(s) use an automation mode other than Read and arrive in it: Vox=Off Gtr=Write\n"
         "      (Touch/Latch has no REAPER equivalent and lands on Latch.)\n"},
    });
}

TEST(ConsoleSummary, PluginSectionOnlyWithInstances) {
    const std::string none = summary_of([](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) {
        // A multi-mono name without any plug-in instance. The warning must still come, directly
        // after the tick-based line and a blank one, with no plug-in section in between.
        r.stats.multimono_names = {"Pro-Q 3 on Gtr (2 channels)"};
    });
    EXPECT_TRUE(has_lines(none,
                          "  0 tick-based tracks, 0 sample-based\n\n"
                          "  WARNING: 1 unlinked MULTI-MONO instance(s). Pro Tools stores a\n"))
        << none;

    const std::string some = summary_of([](::Run& r, ConvertOptions&, ConsoleSummaryFacts&) {
        // Counted by plug-in id; the 3 instances in the heading are 2 + 1.
        r.stats.plugin_instances = {{"FFpq", 2}, {"DsDP", 1}};
        FxSlotText carried;
        carried.result = 0;
        FxSlotText aax;
        aax.result = 2;
        // The two rows with result 0 make "2 written with their settings". The row with result 2
        // is the AAX one and does not count as written.
        r.stats.plugin_report_rows = {carried, carried, aax};
        r.stats.aax_only_counts = {{"DsDP", 1}};
        r.stats.plugins_processing = {"DsDP"};
        // Maps the id to the name to print. The counts above use DsDP, but the expected list shows
        // Pro Multiband.
        r.plugins.plugin_id_names["DsDP"] = "Pro Multiband";
        r.stats.missing_fx_inserted = {{"Pro-Q 3", "VST3: Pro-Q 3 (FabFilter)"}};
    });
    EXPECT_TRUE(has_lines(some,
                          "  3 plug-in instances found, 2 written with their settings\n"
                          "    1 cannot transfer - AAX only, no VST/VST3 version exists:\n"
                          "      Pro Multiband            x1\n"
                          "      1 of these processed audio, so that much of the mix is\n"))
        << some;
    EXPECT_TRUE(has_lines(some,
                          "    1 written but NOT INSTALLED for REAPER on this machine:\n"
                          "      Pro-Q 3                  needs VST3: Pro-Q 3 (FabFilter)\n"))
        << some;
    EXPECT_TRUE(has_lines(some, "    WHAT REAPER NEEDS INSTALLED, AND WHAT IT DOES NOT:\n"))
        << some;
}

// Topics come in their fixed order, whatever was counted.
TEST(ConsoleSummary, TopicsInTheirOrder) {
    // Gives nearly every topic a small count so that each prints a line to look for. The values
    // matter little beyond being nonzero; what is checked is the sequence.
    const std::string text = summary_of([](::Run& r, ConvertOptions&, ConsoleSummaryFacts& f) {
        RunStats& s = r.stats;
        s.midi_controller_events = 1;
        s.muted_prefader_unmuted = 1;
        s.automation_points = 1;
        s.faders_parked = 1;
        s.tempo_changes = 2;
        s.clips_pitch_shifted = 1;
        s.tracks_colored = 1;
        s.markers_written = 1;
        s.clips_colored = 1;
        s.master_faders = 2;
        s.tracks_soloed = 1;
        s.folders_routing = 1;
        s.standins = 1;
        s.timecode_written = true;
        s.timecode_label = "25";
        s.timecode_fps = 25;
        s.surround_aux_wide = 1;
        s.video_tracks = 1;
        f.hardware_inserts = {{"Vox", "HW 1-2"}};
        s.stereo_from_split_mono = 1;
        s.fades_unmeasured = 1;
        s.deleted_placements = 1;
        s.plugin_instances = {{"X", 1}};
        s.multimono_names = {"X on Vox (2 channels)"};
    });
    // Line beginnings in the order they must appear. A new topic belongs at its place in this
    // list, along with a count above that makes it print.
    const char* const order[] = {
        "  Read:  ",
        "  0 tracks, 0 clips, 0 MIDI notes\n",
        "  1 MIDI controller event (",
        "  0 mixer strips",
        "  1 muted track(s) feed a pre-fader send",
        "  1 automation point across 0 tracks\n",
        "  1 fader(s) parked at unity",
        "  tempo map with 2 changes\n",
        "  1 clip pitch-shifted\n",
        "  0 clips stretched",
        "  1 track(s) carried a color onto REAPER track colors\n",
        "  no meter map in this session",
        "  1 memory location(s) written as REAPER markers\n",
        "  1 clip(s) carried a color, 0 distinct Pro Tools palette\n",
        "  WARNING: this session has 2 MASTER FADERS.",
        "  1 track(s) are SOLOED in the session and arrive soloed:\n",
        "  1 folder track(s): 1 Routing folder(s)",
        "  1 Avid plug-in(s) arrive as REAPER's own equivalents",
        "  Timecode: 25 fps, Session Start 00:00:00:00 (0.0000 s) written as REAPER's\n",
        "  1 aux(es) taking a surround bus",
        "  1 video track(s), 0 video item(s) written.",
        "        Vox                      HW 1-2\n",
        "  0 tick-based tracks, 0 sample-based\n",
        "  1 Pro Tools stereo track(s) merged from split mono\n",
        "  1 fade(s) use a shape setting not yet measured",
        "  1 deleted clip placement(s) are still in this session",
        "  1 plug-in instances found, 0 written with their settings\n",
        "    WHAT REAPER NEEDS INSTALLED",
        "  WARNING: 1 unlinked MULTI-MONO instance(s).",
    };
    size_t at = 0;
    for (const char* line : order) {
        const size_t found = text.find(line, at);
        // Must be an ASSERT. After a failed search found is npos, and npos + 1 wraps to 0, so the
        // next search would start again from the top and could accept a line that is out of order.
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << text;
        // Starting one character past the last match makes each entry come after the one before
        // it, even if two entries were to share their text.
        at = found + 1;
    }
    // The multi-mono warning is the last line.
    const std::string last = "      X on Vox (2 channels)\n";
    // The subtraction cannot wrap here, because the loop above has already found far more text
    // than this one line holds.
    EXPECT_EQ(text.substr(text.size() - last.size()), last) << text;
}

// Clips whose Melodyne edits reached the project are not listed again as unedited ARA clips.
TEST(ConsoleSummary, MelodyneClipsCarriedLeaveTheUneditedList) {
    const std::string text = summary_of([](::Run& r, ConvertOptions&, ConsoleSummaryFacts& facts) {
        AraEditSet melodyne;
        melodyne.slot_name = "Melodyne";
        // Sets 0 and 2 share a name and set 1 has none. The expected heading says Melodyne once
        // and calls the unnamed one "an ARA plug-in".
        facts.ara_edit_sets = {melodyne, AraEditSet{}, melodyne};
        // One flag for each edit set, by position. Only the first is merged, which leaves the "2
        // edit set(s)" of the closing line.
        facts.ara_merged = {1, 0, 0};
        // Vox_01 and Vox_03 carry the number 0, as does the Melodyne record below, and both leave
        // the unedited list. Vox_02 carries 1 and stays, so that heading counts 1 clip.
        r.stats.ara_clips = {{"Vox_01", 0}, {"Vox_02", 1}, {"Vox_03", 0}};
        r.stats.melodyne_clips = {MelodyneClipRecord{0, "{GUID}", "Vox.wav"}};
        r.stats.melodyne_notes = {"Gtr.mdd: not a Melodyne archive this converter reads"};
    });
    EXPECT_TRUE(has_lines(text,
                          "  1 clip(s) carry their Melodyne (ARA) edits into REAPER: Melodyne sits on\n"))
        << text;
    EXPECT_TRUE(has_lines(text,
                          "      Melodyne: Gtr.mdd: not a Melodyne archive this converter reads\n"
                          "  1 clip(s) have Melodyne, an ARA plug-in (ARA) attached. What was edited "
                          "there is NOT\n"))
        << text;
    EXPECT_TRUE(has_lines(text,
                          "      REAPER as the unedited audio.\n"
                          "      Vox_02\n"
                          "      (2 edit set(s) the session declares were not found on a clip.)\n"))
        << text;
}

TEST(ConsoleSummaryFacts, LiveGroupsAreThoseListedTwice) {
    auto group = [](const char* name, std::vector<uint32_t> indexes) {
        NamedIndexList g;
        g.name = name;
        g.indexes = std::move(indexes);
        return g;
    };
    // <ALL> is listed twice and still must not come back. Drums with members 0 and 1 is listed
    // twice and comes back once. Solo and the Drums record with member 0 alone each appear once
    // and drop out, so a repeat has to match in its members as well as in its name.
    const std::vector<NamedIndexList> records = {
        group("<ALL>", {0, 1, 2}), group("Drums", {0, 1}), group("Solo", {2}),
        group("<ALL>", {0, 1, 2}), group("Drums", {0, 1}), group("Drums", {0})};
    const std::vector<NamedIndexList> live = live_group_records(records);
    // An ASSERT, since the checks below index element 0 and an empty result would make that
    // undefined.
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].name, "Drums");
    EXPECT_EQ(live[0].indexes, (std::vector<uint32_t>{0, 1}));
}

TEST(ConsoleSummaryFacts, StripCountsTakeOnlyStripsThatWereRead) {
    std::vector<MixerStripRecord> strips(4);
    // Read, but with no dual pan points: it counts toward the strips read and not toward the dual
    // pan strips.
    strips[0].fader_found = 1;
    strips[1].fader_found = 1;
    strips[1].dual_pan = 6;
    strips[2].fader_found = 1;
    strips[2].dual_pan = 2;
    strips[3].dual_pan = 9;  // not read: counts nowhere
    ConsoleSummaryFacts facts;
    count_summary_strips(strips, facts);
    EXPECT_EQ(facts.strips_read, 3);
    // 6 + 2 from the two read strips; the 9 of the unread one would make it 17.
    EXPECT_EQ(facts.dual_pan_points, 8);
    EXPECT_EQ(facts.dual_pan_strips, 2);
}

// A --check run prints the same console text as the real run, except for the Wrote line and
// the closing text of a check.
TEST(ConsoleSummaryRun, CheckRunPrintsWhatTheRealRunPrints) {
    // The directory is made inside the loop, so the second session does not find the project
    // written for the first.
    for (const char* session : {"TestPTX.ptx", "RegionTest.ptx"}) {
        testsupport::TempDir dir;
        const std::string output = dir.file("song.rpp");
        // Both runs use the same session and output path and differ in check_only alone, so any
        // other difference in the text comes from the check itself. Options and result are new for
        // each call.
        auto run = [&](bool check) {
            ConvertOptions options;
            options.session_path = testsupport::corpus_file(session);
            options.output_path = output;
            options.check_only = check;
            ApiResult result;
            // Keeps the conversion's printing out of the test output. The text to compare is taken
            // from the result and not from this capture.
            testsupport::ConsoleCapture quiet;
            // An EXPECT, because ASSERT macros return without a value and cannot be used in a
            // lambda that returns a string.
            EXPECT_EQ(convert_session(options, &result, nullptr), 0) << session;
            return result.console_text;
        };
        // The check goes first, before the real run has put a project at the output path.
        std::string checked = run(true);
        std::string real = run(false);

        const std::string wrote = "  Wrote: " + output + "\n";
        const size_t at = real.find(wrote);
        // Stops the test if the line is not there, since replace at npos would throw.
        ASSERT_NE(at, std::string::npos) << real;
        real.replace(at, wrote.size(), "  Not written (--check).\n");
        const std::string end =
            "\n  --check: nothing was written. The lines above are what a real\n"
            "      conversion of this session would produce.\n";
        // Guards the subtraction in the next check: with unsigned sizes, a text shorter than the
        // ending would wrap to a huge position.
        ASSERT_GE(checked.size(), end.size());
        EXPECT_EQ(checked.substr(checked.size() - end.size()), end);
        checked.erase(checked.size() - end.size());
        // A check also opens with the damage verdict of the session.
        const std::string verdict = "damage none\n";
        // Asserted before the erase, which would otherwise cut as many characters off whatever
        // stands there and blur the comparison below.
        ASSERT_EQ(checked.compare(0, verdict.size(), verdict), 0) << checked;
        checked.erase(0, verdict.size());
        EXPECT_EQ(checked, real) << session;
        // Equal texts alone could both lack the summary's later part, so this makes sure that a
        // line from further down was printed.
        EXPECT_NE(real.find("  0 tick-based tracks"), std::string::npos) << real;
    }
}

}  // namespace
