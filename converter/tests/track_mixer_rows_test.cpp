// The mixer rows of track blocks as tables of built tracks and strips: volume, pan, mute and
// solo, automation modes and ARM, pan modes, colours, timebase, group flags, envelopes, the solo
// track, and the FX chain of a track without inserts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/run.h"
#include "model/session_model.h"
#include "model/track_record.h"
#include "plugins/fx_chain.h"
#include "support/project_checker.h"
#include "support/test_paths.h"
#include "util/colours.h"
#include "util/ids.h"
#include "util/quoting.h"
#include "writer/group_flags.h"
#include "writer/track_mixer.h"
#include "writer/track_rows_text.h"
#include "writer/writer_context.h"

namespace {

using testsupport::file_text;

// The value after `key ` on the first line that starts with four spaces and `key`.
std::string row(const std::string& text, const std::string& key) {
    // The key must be followed by a space, so asking for PAN cannot hit PANMODE. Exactly four
    // spaces of indent are matched: the track's head line with two and the envelope lines with six
    // are passed over. A missing row gives "(none)", which a test can tell from a row with an
    // empty value.
    std::istringstream in(text);
    std::string line;
    // compare clips its range to the line's length, so a line shorter than the key just fails to
    // match and nothing throws.
    while (std::getline(in, line))
        if (line.compare(0, 4 + key.size() + 1, "    " + key + " ") == 0)
            return line.substr(4 + key.size() + 1);
    return "(none)";
}

// A strip with its fader found and no lanes, mono unless asked otherwise. Pans keep the defaults
// of MixerStripRecord until a test sets them.
MixerStripRecord strip(const std::string& name, double gain_db = 0, bool stereo = false) {
    MixerStripRecord s;
    s.name = name;
    s.fader_found = 1;
    s.gain_db = gain_db;
    s.stereo = stereo ? 1 : 0;
    return s;
}

// Track and strip share one name here. Tests of split sides, or of lookups by strip name, set
// strip_name afterwards so that the two differ.
TrackRecord track(const std::string& name) {
    TrackRecord t;
    t.name = name;
    t.strip_name = name;
    return t;
}

// Each point is a position and a value; initial is the value in force before the first point, so a
// mute lane with initial 1 starts muted.
AutomationLane lane(std::vector<LanePoint> points, double initial = 0) {
    AutomationLane l;
    l.points = std::move(points);
    l.initial = initial;
    return l;
}

// gtest builds a new fixture for each test, but inside one test the counters in run.stats add up
// over calls of rows() and envelopes() until fresh() is called.
class TrackMixerRows : public ::testing::Test {
protected:
    ::Run run;
    WriterContext context;
    void SetUp() override { run.session_rate = 48000; }
    // A new run and writer context, as for the next project.
    void fresh() {
        // Clears the counters, the envelope arm and the record of which SHOWINMIX lines were
        // written. The model is left as it is, so cases that need an empty one assign
        // SessionModel{} themselves.
        run = ::Run{};
        context = WriterContext{};
    }

    void add(const MixerStripRecord& s) {
        // The size before the push is the index the new strip will get, so this line has to come
        // before push_back. A second strip with the same name would take over the entry.
        model.strip_index[s.name] = model.strips.size();
        model.strips.push_back(s);
    }
    // Writes the rows to a temporary file and returns its text. The index sets the track's id: the
    // seed is index + 1, so index 4 gives guid_from_seed(5).
    std::string rows(const TrackRecord& t, unsigned long index = 0,
                     const TrackRoutingFacts& routing = {}) {
        std::FILE* f = std::tmpfile();
        // Set on every call because fresh() replaces the whole context and loses both pointers.
        // Assigning a new SessionModel to model keeps its address, so they hold across that.
        context.model = &model;
        context.chain.tracks = &model.track_tables;
        write_track_mixer_rows(run, context, f, t, index, routing);
        return file_text(f);
    }
    // Shares context with rows(), which leaves envelope_arm there. A test that expects armed
    // envelopes therefore calls rows() for the track first.
    std::string envelopes(const TrackRecord& t, const TrackRoutingFacts& routing = {}) {
        std::FILE* f = std::tmpfile();
        context.model = &model;
        context.chain.tracks = &model.track_tables;
        write_track_envelopes(run, context, f, t, routing);
        return file_text(f);
    }
    SessionModel model;
};

TEST_F(TrackMixerRows, MonoTrackAtUnity) {
    add(strip("Kick"));
    model.track_tables.track_channels["Kick"] = 1;
    const std::string text = rows(track("Kick"), 4);
    // The head line is indented by two spaces, which row() does not match, so the first line is
    // compared whole.
    EXPECT_EQ(text.substr(0, text.find('\n')), "  <TRACK " + guid_from_seed(5));
    EXPECT_EQ(row(text, "NAME"), "\"Kick\"");
    // The value written for a track without a colour; the same one comes out when no_track_colors
    // is set.
    EXPECT_EQ(row(text, "PEAKCOL"), "16576");
    EXPECT_EQ(row(text, "BEAT"), "-1");
    EXPECT_EQ(row(text, "AUTOMODE"), "0");
    // The first field is the gain as a factor, the second the track's pan, and the last two the
    // left and right ends of a stereo pan.
    EXPECT_EQ(row(text, "VOLPAN"), "1.000000 0 -1 -1.000000 1.000000");
    EXPECT_EQ(row(text, "MUTESOLO"), "0 0 0");
    EXPECT_EQ(row(text, "IPHASE"), "0");
    EXPECT_EQ(row(text, "ISBUS"), "0 0");
    // The channel entry of 1 set above brings this row out. Mono strips without such an entry get
    // no PANMODE at all, as the cases of the next test show.
    EXPECT_EQ(row(text, "PANMODE"), "3");
    EXPECT_EQ(row(text, "FREEMODE"), "0");
    EXPECT_EQ(row(text, "TRACKHEIGHT"), "0 0 0 0 0 0 0");
    EXPECT_EQ(row(text, "GROUP_FLAGS"), "(none)");
    EXPECT_EQ(run.stats.tracks_no_color, 1);
    EXPECT_EQ(context.envelope_arm, 0);
}

TEST_F(TrackMixerRows, VolumePanAndMuteCases) {
    struct Case {
        const char* what;
        MixerStripRecord strip;
        TrackRoutingFacts routing;
        bool inactive;
        const char* volpan;
        const char* mutesolo;
        const char* panmode;
    };
    // -6 dB is 10^(-6/20) = 0.501187, and pans are divided by 100. A stereo strip puts -50 and 50
    // in the last two VOLPAN fields as -0.5 and 0.5, while a mono strip's pan of 30 goes in the
    // second field as 0.3.
    MixerStripRecord stereo = strip("T", -6, true);
    stereo.pan_left = -50;
    stereo.pan_right = 50;
    MixerStripRecord panned = strip("T", 0);
    panned.pan_left = 30;
    // The fader alone would give 10^(-10/20) = 0.316228 and the pan 0.4. With lanes present the
    // envelopes carry both, so the row holds unity and centre instead.
    MixerStripRecord automated = strip("T", -10);
    automated.volume_lane = lane({{48000, -100}});
    automated.pan_lane = lane({{48000, 20}});
    automated.pan_left = 40;
    MixerStripRecord muted = strip("T", -3);
    muted.muted = 1;
    // The lane starts muted and opens at its first point, so the mute state cannot be swapped for
    // a fader at zero as it is for the plain muted strip.
    MixerStripRecord muted_automated = muted;
    muted_automated.mute_lane = lane({{100, 0}}, 1);
    TrackRoutingFacts surround;
    surround.surround_source = true;
    // Muting the track would silence its pre-fader send too. Volume 0 with the mute off keeps the
    // track itself silent while the send, taken before the fader, still plays.
    TrackRoutingFacts prefader;
    prefader.prefader_send_source = true;
    // Both ends of the stereo pan go to -1, which puts the signal wholly on the left; the strip's
    // own mono pan of 30 is not written.
    TrackRoutingFacts left_only;
    left_only.one_side = -1;
    TrackRoutingFacts folder;
    folder.folder_text = "1 1";

    const Case cases[] = {
        {"stereo strip", stereo, {}, false, "0.501187 0 -1 -0.500000 0.500000", "0 0 0", "6"},
        {"stereo into a surround panner", stereo, surround, false,
         "0.501187 0 -1 -0.500000 0.500000", "0 0 0", "(none)"},
        {"mono strip panned right", panned, {}, false, "1.000000 0.3 -1 -1.000000 1.000000",
         "0 0 0", "(none)"},
        {"volume and pan lanes park the fader and centre the pan", automated, {}, false,
         "1.000000 0 -1 -1.000000 1.000000", "0 0 0", "(none)"},
        {"muted", muted, {}, false, "0.707946 0 -1 -1.000000 1.000000", "1 0 0", "(none)"},
        {"inactive track is muted", strip("T"), {}, true, "1.000000 0 -1 -1.000000 1.000000",
         "1 0 0", "(none)"},
        {"muted source of a pre-fader send plays its send", muted, prefader, false,
         "0.000000 0 -1 -1.000000 1.000000", "0 0 0", "(none)"},
        {"with mute automation it stays muted", muted_automated, prefader, false,
         "0.707946 0 -1 -1.000000 1.000000", "1 0 0", "(none)"},
        {"output to the left side only", panned, left_only, false,
         "1.000000 0 -1 -1.000000 -1.000000", "0 0 0", "6"},
        {"folder text", strip("T"), folder, false, "1.000000 0 -1 -1.000000 1.000000", "0 0 0",
         "(none)"},
    };
    for (const Case& c : cases) {
        // The cases share the name T, so the model is emptied as well as the run, or strips and
        // counters of earlier cases would still be there.
        fresh();
        model = SessionModel{};
        add(c.strip);
        TrackRecord t = track("T");
        t.inactive = c.inactive;
        const std::string text = rows(t, 0, c.routing);
        EXPECT_EQ(row(text, "VOLPAN"), c.volpan) << c.what;
        EXPECT_EQ(row(text, "MUTESOLO"), c.mutesolo) << c.what;
        EXPECT_EQ(row(text, "PANMODE"), c.panmode) << c.what;
        // The folder text is copied into ISBUS as given; cases that leave it alone expect the
        // default of TrackRoutingFacts.
        EXPECT_EQ(row(text, "ISBUS"), c.routing.folder_text) << c.what;
    }
    const RunStats& stats = run.stats;
    EXPECT_EQ(stats.muted_prefader_unmuted, 0);  // reset between cases; the last case is plain
}

// Two muted sources of pre-fader sends take the two branches. A has no lanes, so its mute becomes
// a fader at zero. B has a volume lane whose envelope would override such a fader, so B keeps its
// mute and is counted apart.
TEST_F(TrackMixerRows, CountsOfTheMuteRules) {
    MixerStripRecord muted = strip("A", -3);
    muted.muted = 1;
    add(muted);
    MixerStripRecord muted_b = muted;
    muted_b.name = "B";
    muted_b.volume_lane = lane({{10, 0}});
    add(muted_b);
    TrackRoutingFacts prefader;
    prefader.prefader_send_source = true;
    rows(track("A"), 0, prefader);
    rows(track("B"), 1, prefader);
    const RunStats& stats = run.stats;
    EXPECT_EQ(stats.muted_prefader_unmuted, 1);
    // Each name brings its own line break and indent, so the list can follow directly after a line
    // of a report.
    EXPECT_EQ(stats.muted_prefader_unmuted_list, "\n      A");
    EXPECT_EQ(stats.muted_prefader_automated, 1);
    EXPECT_EQ(stats.muted_prefader_automated_list, "\n      B");
    // This and the Read count come from B alone, the one strip here with a lane.
    EXPECT_EQ(stats.faders_parked, 1);
    EXPECT_EQ(stats.tracks_set_to_read, 1);
}

// The strip's pan of 80 would give 0.8. The pan held by the track itself wins, and it is already
// in the range -1 to 1, not in hundredths.
TEST_F(TrackMixerRows, SplitSideKeepsItsPan) {
    MixerStripRecord s = strip("Gtr", 0, false);
    s.pan_left = 80;
    add(s);
    TrackRecord left = track("Gtr [L]");
    left.strip_name = "Gtr";
    left.pan = -1;
    EXPECT_EQ(row(rows(left), "VOLPAN"), "1.000000 -1 -1 -1.000000 1.000000");
}

// The head rows are made in a buffer with known texts for the common values: every other value
// must still come out as printf writes it, and every name as the quoting gives it.
TEST_F(TrackMixerRows, HeadRowsKeepPrintfTextAndQuoting) {
    struct Case {
        const char* what;
        double track_pan;  // kept: the track is a split side
        double gain_db;
        bool stereo;
        double pan_left, pan_right;
        const char* volpan;
    };
    // Values next to the common ones, where a shortcut could go wrong. -0.0 equals 0.0 in a
    // comparison, yet printf writes "-0". A gain of -1e-7 dB is about 0.99999999 and rounds to
    // 1.000000; -120 dB is 0.000001, the last digit printed.
    const Case cases[] = {
        {"negative zero pan", -0.0, 0, false, 0, 0, "1.000000 -0 -1 -1.000000 1.000000"},
        {"unity, stereo at its ends", 0.0, 0, true, -100, 100, "1.000000 0 -1 -1.000000 1.000000"},
        {"unity, right side in", 0.0, 0, true, -100, 99, "1.000000 0 -1 -1.000000 0.990000"},
        {"left side in", 0.0, 0, true, -99, 100, "1.000000 0 -1 -0.990000 1.000000"},
        {"just under unity", 0.25, -1e-7, false, 0, 0, "1.000000 0.25 -1 -1.000000 1.000000"},
        {"far down", 1.0, -120, false, 0, 0, "0.000001 1 -1 -1.000000 1.000000"},
    };
    for (const Case& c : cases) {
        fresh();
        model = SessionModel{};
        MixerStripRecord s = strip("Gtr", c.gain_db, c.stereo);
        s.pan_left = c.pan_left;
        s.pan_right = c.pan_right;
        add(s);
        TrackRecord side = track("Gtr [L]");
        side.strip_name = "Gtr";
        side.pan = c.track_pan;
        EXPECT_EQ(row(rows(side), "VOLPAN"), c.volpan) << c.what;
    }

    // Quote characters, a control character, valid and invalid UTF-8, and long names, one with its
    // quotes after 1000 plain bytes. The space after \xFF ends the hex escape; a letter b there
    // would be read as part of it. Names with a line break cannot be checked here, as row() reads
    // one line.
    const std::string names[] = {"Kick", "Lead Vocal Double", "Say \"hi\"", "Tab\there",
                                 "Caf\xC3\xA9", "Bad \xFF byte", "all \"'` three",
                                 std::string(2000, 'n'),
                                 std::string(1000, 'x') + "\"'`" + std::string(500, 'y')};
    for (const std::string& name : names) {
        fresh();
        model = SessionModel{};
        const std::string text = rows(track(name), 2);
        EXPECT_EQ(row(text, "NAME"), rpp_quote(name)) << name.substr(0, 40);
        EXPECT_EQ(text.substr(0, text.find('\n')), "  <TRACK " + guid_from_seed(3));
        // A row after NAME, to show that the text goes on correctly behind a long or quoted name.
        EXPECT_EQ(row(text, "AUTOMODE"), "0") << name.substr(0, 40);
    }
}

// IPHASE from the session's inverting Trims, by strip name, else by track name; one side alone
// leaves the track in phase and is handed to the FX chain.
TEST_F(TrackMixerRows, PolarityFromTrims) {
    struct Case {
        const char* what;
        // How many inverting Trims were found for a name, on the whole signal or on one side.
        std::map<std::string, int> single, left, right;
        const char* iphase;
        size_t one_sided;
    };
    // One inversion flips the phase and a second restores it. Left and right together equal a flip
    // of the whole track, so IPHASE takes them and nothing is left for the FX chain.
    const Case cases[] = {
        {"no trims", {}, {}, {}, "0", 0},
        {"one trim on the strip", {{"Bass", 1}}, {}, {}, "1", 0},
        {"two trims cancel", {{"Bass", 2}}, {}, {}, "0", 0},
        {"one on the track name", {{"Bass 2", 1}}, {}, {}, "1", 0},
        {"another track's trim", {{"Keys", 1}}, {}, {}, "0", 0},
        {"left side only", {}, {{"Bass", 1}}, {}, "0", 1},
        {"both sides", {}, {{"Bass", 1}}, {{"Bass", 1}}, "1", 0},
    };
    for (const Case& c : cases) {
        fresh();
        model = SessionModel{};
        add(strip("Bass"));
        model.trim_inverts.single = c.single;
        model.trim_inverts.left = c.left;
        model.trim_inverts.right = c.right;
        // Track and strip names differ so that a case shows which of the two found the Trim.
        TrackRecord t = track("Bass 2");
        t.strip_name = "Bass";
        EXPECT_EQ(row(rows(t), "IPHASE"), c.iphase) << c.what;
        EXPECT_EQ(context.chain.one_sided_polarity.size(), c.one_sided) << c.what;
    }
}

// MUTESOLO holds mute, solo and solo safe, and a solo is written as 2. A muted track loses its
// solo but keeps solo safe; with mute automation the solo stays, as the lane may unmute the track.
TEST_F(TrackMixerRows, SoloRules) {
    ViewState soloed;
    soloed.solo = 1;
    soloed.solo_safe = 1;
    model.mixer.view_state_table["Lead"] = soloed;
    model.mixer.view_state_table["Muted"] = soloed;
    model.mixer.view_state_table["Muted auto"] = soloed;
    add(strip("Lead"));
    MixerStripRecord m = strip("Muted");
    m.muted = 1;
    add(m);
    MixerStripRecord ma = m;
    ma.name = "Muted auto";
    ma.mute_lane = lane({{10, 0}}, 1);
    add(ma);

    EXPECT_EQ(row(rows(track("Muted")), "MUTESOLO"), "1 0 1");
    EXPECT_EQ(row(rows(track("Muted auto"), 1), "MUTESOLO"), "1 2 1");
    EXPECT_EQ(run.stats.solo_muted, 1);
    EXPECT_EQ(run.stats.solo_muted_automation, 1);
    // The solo of "Muted auto". Lead is not written until the end of the test, since its solo
    // would be counted here too.
    EXPECT_EQ(run.stats.solos_written, 1);

    // The solo track is added only when no track kept a solo.
    std::FILE* f = std::tmpfile();
    write_solo_track(run.stats, f);
    EXPECT_EQ(file_text(f), "");
    // Set by hand to reach the other branch: solos were asked for, but none was written.
    run.stats.solos_written = 0;
    f = std::tmpfile();
    write_solo_track(run.stats, f);
    // A solo on an empty track silences the others, which is how a session sounds when its soloed
    // tracks are all muted.
    EXPECT_EQ(file_text(f),
              "  <TRACK " + guid_from_seed(0x1116F) +
                  "\n    NAME \"Pro Tools solo (the soloed tracks were muted)\"\n"
                  "    VOLPAN 1 0 -1 -1 1\n    MUTESOLO 0 2 0\n    IPHASE 0\n    ISBUS 0 0\n"
                  "    NCHAN 2\n    MAINSEND 1 0\n  >\n");
    EXPECT_TRUE(run.stats.solo_track_added);
    EXPECT_EQ(row(rows(track("Lead"), 2), "MUTESOLO"), "0 2 1");
}

TEST_F(TrackMixerRows, AutomationModesAndArm) {
    struct Case {
        int pro_tools_mode;
        const char* automode;
        int arm;
    };
    // The numbers do not run in parallel: 3 and 5 both become 4, and 4 becomes 3. Values outside 0
    // to 5 fall back to 0 with the envelopes unarmed.
    const Case cases[] = {{0, "0", 0}, {1, "1", 1}, {2, "2", 1}, {3, "4", 1},
                          {4, "3", 0}, {5, "4", 1}, {-1, "0", 0}, {6, "0", 0}};
    for (const Case& c : cases) {
        fresh();
        ViewState v;
        v.automation_mode = c.pro_tools_mode;
        // The model is not reset between cases; this overwrites the one entry. No strip is added,
        // so the rows also have to come out for a track without one.
        model.mixer.view_state_table["T"] = v;
        const std::string text = rows(track("T"));
        EXPECT_EQ(row(text, "AUTOMODE"), c.automode) << c.pro_tools_mode;
        EXPECT_EQ(context.envelope_arm, c.arm) << c.pro_tools_mode;
    }
    // Without a view state, automation sets Read.
    fresh();
    MixerStripRecord s = strip("Auto");
    s.trim_lane = lane({{10, -20}});
    add(s);
    EXPECT_EQ(row(rows(track("Auto")), "AUTOMODE"), "1");
}

TEST_F(TrackMixerRows, ColoursTimebaseHeightAndHidden) {
    model.mixer.track_colour_records["Own"] = 30;
    model.mixer.track_colour_index["Scheme"] = 60;
    model.strip_timebase["Own"] = 0;
    model.strip_timebase["Scheme"] = 2;
    ViewState hidden;
    hidden.shown = 0;
    hidden.height = 120;
    model.mixer.view_state_table["Own"] = hidden;
    TrackRecord midi = track("Midi");
    midi.strip_only = true;
    // Without this entry a MIDI track would get BEAT 1, as in MidiTrackMuteEnvelope.
    model.track_tables.sample_based_midi_tracks.insert("Midi");

    const std::string own = rows(track("Own"));
    EXPECT_EQ(row(own, "PEAKCOL"), std::to_string(pt_color(30)));
    EXPECT_EQ(row(own, "BEAT"), "0");
    EXPECT_EQ(row(own, "SHOWINMIX"), "0 0.6667 0.5 0 0.5 0 0 0 0");
    EXPECT_EQ(row(own, "TRACKHEIGHT"), "120 0 0 0 0 0 0");
    const std::string scheme = rows(track("Scheme"), 1);
    EXPECT_EQ(row(scheme, "PEAKCOL"), std::to_string(pt_color(60)));
    EXPECT_EQ(row(scheme, "BEAT"), "2");
    EXPECT_EQ(row(rows(midi, 2), "BEAT"), "0");
    EXPECT_EQ(run.stats.tracks_colored, 1);
    EXPECT_EQ(run.stats.tracks_scheme_colored, 1);
    EXPECT_EQ(run.stats.tracks_no_color, 1);
    // Own, by its timebase of 0, and Midi, by the sample-based set. Scheme, with 2, is the one
    // counted as beats for position.
    EXPECT_EQ(run.stats.timebase_time, 2);
    EXPECT_EQ(run.stats.timebase_beats_position, 1);

    run.settings.no_track_colors = true;
    EXPECT_EQ(row(rows(track("Own"), 3), "PEAKCOL"), "16576");
    EXPECT_EQ(row(rows(track("Own"), 3), "SHOWINMIX"), "(none)");  // once per name

    TrackRecord lanes = track("Lanes");
    // One playlist on the track is enough to turn on its lanes, which FREEMODE 2 stands for.
    lanes.playlists.push_back(Playlist{});
    EXPECT_EQ(row(rows(lanes, 4), "FREEMODE"), "2");
}

// The first word of each line, in order.
std::string line_keys(const std::string& text) {
    std::istringstream in(text);
    std::string line, keys;
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos) continue;
        if (!keys.empty()) keys += ' ';
        // For a line of one word find gives npos, and npos - start is still larger than what is
        // left, so substr takes the rest of the line.
        keys += line.substr(start, line.find(' ', start) - start);
    }
    return keys;
}

// The rows keep their order whether or not the track's view state puts a SHOWINMIX line among
// them (a hidden track's, once per view state).
TEST_F(TrackMixerRows, RowOrderAroundTheShowInMixLine) {
    ViewState hidden;
    hidden.shown = 0;
    ViewState shown;
    shown.shown = 1;
    model.mixer.view_state_table["Hidden"] = hidden;
    model.mixer.view_state_table["Shown"] = shown;
    for (const char* name : {"Hidden", "Shown", "Plain"}) {
        // GROUP_FLAGS and PANMODE are left out when there is nothing to say. The mask, the strip
        // and the channel count bring both out, so the order is checked over the full set of rows.
        model.mixer.group_volume_masks[name] = 1;
        add(strip(name));
        model.track_tables.track_channels[name] = 1;
    }
    const char* const head = "<TRACK NAME PEAKCOL BEAT AUTOMODE VOLPAN MUTESOLO IPHASE ISBUS";
    const char* const tail = "GROUP_FLAGS PANMODE FREEMODE TRACKHEIGHT INQ";
    struct Case {
        const char* name;
        bool showinmix;
    };
    // Hidden comes twice: the second time its SHOWINMIX line has already been written in this run
    // and must not come again.
    const Case cases[] = {{"Hidden", true}, {"Hidden", false}, {"Shown", false}, {"Plain", false}};
    unsigned long index = 0;
    for (const Case& c : cases) {
        const std::string expected =
            std::string(head) + (c.showinmix ? " SHOWINMIX " : " ") + tail;
        EXPECT_EQ(line_keys(rows(track(c.name), index++)), expected) << c.name;
    }
}

// Rows gathered for several tracks in one buffer come out as each track's rows written alone,
// in order, however often the buffer's room runs out on the way.
TEST_F(TrackMixerRows, GatheredRowsMatchRowsWrittenAlone) {
    ViewState hidden;
    hidden.shown = 0;
    std::vector<TrackRecord> tracks;
    for (int k = 0; k < 20; ++k) {
        // Long and short names take turns, so the buffer fills at different places in a track's
        // rows. The number in front keeps the names apart.
        const std::string name = std::to_string(k) + std::string(k % 2 == 0 ? 1000 : 20, 'n');
        if (k % 4 == 1) model.mixer.view_state_table[name] = hidden;
        tracks.push_back(track(name));
    }
    std::string alone;
    for (size_t k = 0; k < tracks.size(); ++k) alone += rows(tracks[k], k);

    fresh();  // the SHOWINMIX lines are written once per view state: again for the gathering
    std::FILE* f = std::tmpfile();
    // rows() is not used for the gathering, so the pointers that fresh() cleared are set here.
    context.model = &model;
    context.chain.tracks = &model.track_tables;
    TrackRowsText gathered;
    for (size_t k = 0; k < tracks.size(); ++k)
        put_track_mixer_rows(run, context, gathered, f, tracks[k], k, TrackRoutingFacts{});
    // The file passed to put_track_mixer_rows takes what no longer fits; this writes what is still
    // in the buffer, without which the last rows would be missing.
    gathered.write_to(f);
    EXPECT_EQ(file_text(f), alone);
}

// No strip is added for the VCA, so its level comes from vca_levels: -6 dB is 0.501187. A volume
// mask fills a pair of neighbouring fields, while the VCA lead mask has a single field far behind,
// with zeros up to it.
TEST_F(TrackMixerRows, VcaLevelAndGroupFlags) {
    model.mixer.vca_levels["VCA 1"] = -6;
    model.mixer.group_volume_masks["VCA 1"] = 1;
    model.mixer.vca_lead_masks["VCA 1"] = 2;
    model.mixer.group_solo_masks["Bass"] = 4;  // found by strip name
    TrackRecord vca = track("VCA 1");
    vca.strip_only = true;
    const std::string text = rows(vca);
    EXPECT_EQ(row(text, "VOLPAN").substr(0, 8), "0.501187");
    EXPECT_EQ(row(text, "GROUP_FLAGS"),
              "1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 2");
    TrackRecord bass = track("Bass 2");
    bass.strip_name = "Bass";
    EXPECT_EQ(row(rows(bass, 1), "GROUP_FLAGS"), "0 0 0 0 0 0 4 4");
}

std::string group_flags(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f) {
    std::FILE* out = std::tmpfile();
    write_group_flags(out, a, b, c, d, e, f);
    return file_text(out);
}

// With all masks zero there is no line. Otherwise fields are placed by position, so zeros fill the
// gaps before a mask, and the line stops after the last field in use.
TEST(GroupFlags, Masks) {
    EXPECT_EQ(group_flags(0, 0, 0, 0, 0, 0), "");
    EXPECT_EQ(group_flags(1, 0, 0, 0, 0, 0), "    GROUP_FLAGS 1 1\n");
    EXPECT_EQ(group_flags(0, 0, 4, 0, 0, 0),
              "    GROUP_FLAGS 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 4\n");
    EXPECT_EQ(group_flags(0, 0, 0, 8, 0, 0), "    GROUP_FLAGS 0 0 0 0 8 8\n");
    // The highest bit must be printed as unsigned; a signed format would give -2147483648.
    EXPECT_EQ(group_flags(0, 0, 0, 0, 0, 0x80000000u),
              "    GROUP_FLAGS 0 0 0 0 0 0 0 0 0 0 0 0 2147483648 2147483648\n");
}

TEST_F(TrackMixerRows, TrackEnvelopes) {
    MixerStripRecord s = strip("Vox", 0, true);
    s.volume_lane = lane({{48000, -60}});
    s.mute_lane = lane({{96000, 1}});
    s.pan_lane = lane({{48000, 50}});
    s.trim_lane = lane({{48000, 30}});
    s.dual_pan = 2;
    s.second_pan_lane = lane({{48000, -50}});
    add(s);
    ViewState v;
    v.automation_mode = 2;  // Touch
    model.mixer.view_state_table["Vox"] = v;
    // Touch mode arms the envelopes through this call, so it has to come before envelopes().
    rows(track("Vox"));
    const std::string text = envelopes(track("Vox"));
    // The line break in the last word keeps it from matching <DUALPANENVL. Each search starts
    // where the previous word was found, so the order is checked as well; after a miss the later
    // searches fail too.
    const char* words[] = {"<VOLENV2", "<MUTEENV", "<PANENV2", "<VOLENV3", "<DUALPANENVL",
                           "<DUALPANENV\n"};
    size_t at = 0;
    for (const char* w : words) {
        const size_t found = text.find(w, at);
        EXPECT_NE(found, std::string::npos) << w;
        at = found;
    }
    EXPECT_NE(text.find("    <VOLENV2\n      ACT 1 -1\n      VIS 1 1 1\n      LANEHEIGHT 0 0\n"
                        "      ARM 1\n"),
              std::string::npos)
        << text;
    // The trim envelope stays unarmed even though Touch armed the volume envelope.
    EXPECT_NE(text.find("    <VOLENV3\n      ACT 1 -1\n      VIS 1 1 1\n      LANEHEIGHT 0 0\n"
                        "      ARM 0\n"),
              std::string::npos);
    // Five lanes with one point each, although six envelopes are opened.
    EXPECT_EQ(run.stats.automation_points, 5);
    EXPECT_EQ(run.stats.automated_tracks, 1);

    testsupport::expect_valid_project(testsupport::project_with_track(text));

    // Into a surround panner: the pan lane is dropped and counted.
    TrackRoutingFacts surround;
    surround.surround_source = true;
    const std::string panner = envelopes(track("Vox"), surround);
    EXPECT_EQ(panner.find("PANENV2"), std::string::npos);
    // This text is also the start of <DUALPANENVL, so both dual pan envelopes are ruled out.
    EXPECT_EQ(panner.find("DUALPANENV"), std::string::npos);
    EXPECT_EQ(run.stats.surround_pan_automation_dropped, 1);

    // A strip without automation writes none.
    add(strip("Dry"));
    EXPECT_EQ(envelopes(track("Dry")), "");
}

TEST_F(TrackMixerRows, SurroundPannerLanesDroppedWithThePan) {
    struct Case {
        const char* what;
        bool pan_points;
        bool stereo_source;
        int position_lanes;
        int pan_dropped;
        int lanes_dropped;
    };
    // Lanes count as dropped unless a mono source has all seven position lanes. Both counts depend
    // on pan points being there: the last case has a stereo source and no lanes, yet counts
    // nothing.
    const Case cases[] = {
        {"mono source, all seven lanes", true, false, 7, 1, 0},
        {"mono source, five lanes", true, false, 5, 1, 1},
        {"mono source, no lanes", true, false, 0, 1, 1},
        {"stereo source, seven lanes", true, true, 7, 1, 1},
        {"no pan points", false, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        model = SessionModel{};
        MixerStripRecord s = strip("Vox");
        // Keeps the strip automated in the case without pan points, so that case still goes
        // through the writing of envelopes.
        s.volume_lane = lane({{48000, -60}});
        if (c.pan_points) s.pan_lane = lane({{48000, 50}});
        add(s);
        TrackRoutingFacts routing;
        routing.surround_source = true;
        routing.surround_stereo = c.stereo_source;
        routing.surround_position_lanes = c.position_lanes;
        const std::string text = envelopes(track("Vox"), routing);
        EXPECT_EQ(text.find("PANENV2"), std::string::npos);
        EXPECT_EQ(run.stats.surround_pan_automation_dropped, c.pan_dropped);
        EXPECT_EQ(run.stats.surround_lanes_dropped, c.lanes_dropped);
    }
}

TEST_F(TrackMixerRows, PanEnvelopeOnlyForMonoAndStereoStrips) {
    struct Case {
        const char* what;
        int channels;  // 0: no channel entry
        bool pan_envelope;
        int pan_dropped;
    };
    // The pan envelope is left out from three channels up, and the loss goes into the same counter
    // as for surround panners. A track without a channel entry is treated like mono or stereo.
    const Case cases[] = {
        {"no channel entry", 0, true, 0},
        {"mono", 1, true, 0},
        {"stereo", 2, true, 0},
        {"three channels", 3, false, 1},
        {"six channels", 6, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        model = SessionModel{};
        MixerStripRecord s = strip("Wide");
        s.volume_lane = lane({{48000, -60}});
        s.pan_lane = lane({{48000, 50}});
        add(s);
        // Writing a 0 here would make an entry with zero channels, which is not the same case as
        // having no entry.
        if (c.channels) model.track_tables.track_channels["Wide"] = c.channels;
        const std::string text = envelopes(track("Wide"));
        EXPECT_EQ(text.find("<PANENV2") != std::string::npos, c.pan_envelope) << text;
        EXPECT_NE(text.find("<VOLENV2"), std::string::npos);
        EXPECT_EQ(run.stats.surround_pan_automation_dropped, c.pan_dropped);
        EXPECT_EQ(run.stats.surround_lanes_dropped, 0);
    }
}

TEST_F(TrackMixerRows, AlternateTakesAndPlaylistsStartMuted) {
    struct Case {
        const char* name;
        const char* text;
        int unmatched;
    };
    // The mark in the name decides. An alternate playlist by itself counts as unmatched; with the
    // alternate takes mark as well it does not. Lane tracks and plain tracks get no row.
    const Case cases[] = {
        {"Vox [alt takes]", "    MUTESOLO 1 0 0\n", 0},
        {"Take 2 [alt playlist]", "    MUTESOLO 1 0 0\n", 1},
        {"Vox [alt takes] [alt playlist]", "    MUTESOLO 1 0 0\n", 0},
        {"Vox", "", 0},
        {"Vox [lane: Take 2]", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        std::FILE* f = std::tmpfile();
        write_alternate_track_mute(run.stats, f, track(c.name));
        EXPECT_EQ(file_text(f), c.text);
        EXPECT_EQ(run.stats.alt_playlists_unmatched, c.unmatched);
    }
}

TEST_F(TrackMixerRows, MidiTrackMuteEnvelope) {
    MixerValues values;
    values.muted = 1;
    values.has_mute_lane = 1;
    // The position is in ticks. 960000 ticks come out as 0.5 seconds below; read as samples at
    // 48000 they would be 20 seconds. The value 0, not muted, is written as 1 in the envelope.
    values.mute_lane = lane({{960000, 0}}, 1);
    values.mute_lane.ticks = 1;
    values.mute_lane_other_values = 1;
    // A MIDI track has no strip here; its mute state and lane are found in mixer_values by name.
    model.mixer_values["Synth"] = values;
    TrackRecord synth = track("Synth");
    synth.strip_only = true;
    const std::string text = rows(synth);
    EXPECT_EQ(row(text, "MUTESOLO"), "1 0 0");
    EXPECT_EQ(row(text, "BEAT"), "1");
    const std::string env = envelopes(synth);
    EXPECT_NE(env.find("    <MUTEENV\n"), std::string::npos);
    EXPECT_NE(env.find("      PT 0.5000000000 1.000000000 1\n"), std::string::npos) << env;
    const RunStats& stats = run.stats;
    EXPECT_EQ(stats.midi_tracks_muted, 1);
    // From mute_lane_other_values: the mute lane itself is written and not counted as dropped.
    EXPECT_EQ(stats.midi_lanes_dropped, 1);
    EXPECT_EQ(stats.midi_tracks_mute_automation, 1);
    EXPECT_EQ(stats.automation_points, 1);
}

std::string fx_chain_of(::Run& run, const ChainContext& chain, const std::string& key,
                        const char* word = "FXCHAIN") {
    std::FILE* f = std::tmpfile();
    open_fx_chain(run, chain, f, key, word);
    return file_text(f);
}

TEST(OpenFxChain, OnlyWhatATrackWithoutInsertsNeeds) {
    ::Run run;
    ChainContext chain;
    EXPECT_EQ(fx_chain_of(run, chain, "Plain"), "");

    // The panner text goes into the chain as it stands, so it has to bring its own indent and
    // final line break.
    chain.surround_panner_texts["Surround"] = "      <PANNER\n      >\n";
    const std::string head =
        "    <FXCHAIN\n      WNDRECT 0 0 0 0\n      SHOW 0\n      LASTSEL 0\n      DOCKED 0\n";
    EXPECT_EQ(fx_chain_of(run, chain, "Surround"), head + "      <PANNER\n      >\n    >\n");
    // The same key under the master's word gives nothing: the panner belongs to the chain of a
    // track.
    EXPECT_EQ(fx_chain_of(run, chain, "Surround", "MASTERFXLIST"), "");

    // IPHASE would turn both sides, so a flip of one side needs an effect in the chain. With
    // no_stand_ins set that effect is not written, and no empty chain is left behind.
    chain.one_sided_polarity["Flip"] = 1;
    EXPECT_EQ(fx_chain_of(run, chain, "Flip").substr(0, head.size()), head);
    run.settings.no_stand_ins = true;
    EXPECT_EQ(fx_chain_of(run, chain, "Flip"), "");
}

}  // namespace
