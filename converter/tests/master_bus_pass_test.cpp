// The master bus pass on small project texts: the level and volume automation moving onto the
// new track, main sends switched off on top-level tracks only, the place before the track that
// follows the master with the receives renumbered, every stop that leaves the text alone, the
// file rewrite with its failures, when the pass runs at all, and what the summary and the
// report say when a due rewrite does not reach the drive.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "model/options.h"
#include "model/run.h"
#include "model/session_model.h"
#include "report/console_summary.h"
#include "report/report_file.h"
#include "support/console_capture.h"
#include "support/project_checker.h"
#include "support/project_text.h"
#include "support/session_builder.h"
#include "support/test_paths.h"
#include "util/ids.h"
#include "writer/master_bus_pass.h"

using testsupport::whole_track_block;

namespace {

// Leaves the project open: each caller adds its tracks and the closing ">" line itself. The volume
// 0.707945784 is 10^(-3/20), matching the -3.0 dB the tests pass along. Text in `master_extra`
// must be whole lines, as it lands between the master lines and the first track.
std::string head(const std::string& master_extra = {}) {
    return "<REAPER_PROJECT 0.1 \"7.0\" 1700000000\n"
           "  SAMPLERATE 48000 0 0\n"
           "  MASTER_NCH 2 2\n"
           "  MASTER_VOLUME 0.707945784 0.000000 -1 -1.000000 1.000000\n"
           "  MASTER_PANMODE 3\n" +
           master_extra;
}

// The two numbers in `isbus` are the folder fields: "1 1" opens a folder, "2 -1" closes one after
// this track, "0 0" does neither. `extra` must be whole lines ending in a newline, since the
// closing line follows directly.
std::string track(int index, const std::string& name, const std::string& isbus = "0 0",
                  const std::string& extra = {}) {
    // The two seeds keep the track's ids apart, index 0 giving 1 and 9001, and both stay far from
    // the 72000 and 72001 of the track that the rewrite adds.
    return "  <TRACK " + guid_from_seed(static_cast<uint32_t>(index + 1)) + "\n    NAME \"" + name +
           "\"\n    ISBUS " + isbus + "\n    NCHAN 2\n    TRACKID " +
           guid_from_seed(static_cast<uint32_t>(index + 0x2329)) + "\n    MAINSEND 1 0\n" + extra +
           "  >\n";
}

// Mode 3 in the second field differs from the 0 that the rewrite uses for its own receives, so the
// two kinds cannot be confused in a check. `source` is a zero-based track position, which is why
// inserting a track can force it to change.
std::string receive(int source) {
    return "    AUXRECV " + std::to_string(source) + " 3 1.0000000000 0 0 0 0 0 0 -1:U 4177951 -1 ''\n";
}

// Matches a complete line including its indent. The newline put in front lets the first line match
// too, and the one behind the pattern stops "MAINSEND 1 0" from matching a longer line.
bool has_line(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// Depth decides who is rerouted: Drums opens a folder at depth 0 and Bass stands at depth 0, while
// Kick lies inside the folder and reaches the new track through Drums. That gives two senders,
// tracks 0 and 2.
TEST(MasterBusText, MovesTheLevelOntoATrackThatTheTopLevelTracksPlayThrough) {
    // A folder with one child, then a plain track.
    const std::string project = head() + track(0, "Drums", "1 1") + track(1, "Kick", "2 -1") +
                                track(2, "Bass") + ">\n";
    // Starts at a value the rewrite cannot return as a count, so an output that was never set
    // would show.
    int senders = -1;
    const std::string out =
        master_bus_text(project, "Master 1 (Pro Tools master fader)", -3.0, 16576, "", senders);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(senders, 2);
    EXPECT_TRUE(testsupport::check_project(out).empty())
        << testsupport::join_problems(testsupport::check_project(out));
    // The master goes to unity because its level now sits in the new track's VOLPAN; leaving both
    // would apply the -3 dB twice.
    EXPECT_TRUE(has_line(out, "  MASTER_VOLUME 1.000000000 0.000000 -1 -1.000000 1.000000"));
    const std::string bus = whole_track_block(out, "Master 1 (Pro Tools master fader)");
    // The whole block is compared, so any change to its lines or their order fails here. Its
    // receives name tracks 0 and 2 by position, and the level is the same 0.707945784 that the
    // master line held.
    EXPECT_EQ(bus, "  <TRACK " + guid_from_seed(72000) +
                       "\n    NAME \"Master 1 (Pro Tools master fader)\"\n    PEAKCOL 16576\n"
                       "    BEAT -1\n    AUTOMODE 0\n    VOLPAN 0.707945784 0 -1 -1.000000 1.000000\n"
                       "    MUTESOLO 0 0 0\n    IPHASE 0\n    ISBUS 0 0\n    PANMODE 6\n    NCHAN 2\n"
                       "    FX 1\n    TRACKID " + guid_from_seed(72001) +
                       "\n    PERF 0\n    MIDIOUT -1 -1\n    MAINSEND 1 0\n"
                       "    AUXRECV 0 0 1.0000000000 0 0 0 0 0 0 -1:U 4177951 -1 ''\n"
                       "    AUXRECV 2 0 1.0000000000 0 0 0 0 0 0 -1:U 4177951 -1 ''\n  >\n");
    // The folder top and the plain track send to the new track; the child keeps its send.
    EXPECT_TRUE(has_line(whole_track_block(out, "Drums"), "    MAINSEND 0 0"));
    // Switching this send off as well would cut Kick out of its folder, as nothing else carries it
    // to Drums.
    EXPECT_TRUE(has_line(whole_track_block(out, "Kick"), "    MAINSEND 1 0"));
    EXPECT_TRUE(has_line(whole_track_block(out, "Bass"), "    MAINSEND 0 0"));
    // The new track comes last.
    EXPECT_LT(out.find("NAME \"Bass\""), out.find("NAME \"Master 1"));
}

// With automation the envelope carries the level, so the new track's own VOLPAN stays at unity
// even though -3.0 dB is passed in. The envelope is renamed, indented two spaces deeper and armed,
// its points are kept as they were, and the master's automation mode moves along with it.
TEST(MasterBusText, CarriesTheMasterAutomationAsTheTracksVolumeEnvelope) {
    const std::string envelope =
        "  MASTERAUTOMODE 1\n  <MASTERVOLENV2\n    ACT 1 -1\n    ARM 0\n    PT 0.0000000000 1 0\n"
        "    PT 1.0000000000 0.5 0\n  >\n";
    const std::string project = head(envelope) + track(0, "Bass") + ">\n";
    int senders = 0;
    const std::string out = master_bus_text(project, "M (Pro Tools master fader)", -3.0, 16576, "", senders);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(senders, 1);
    EXPECT_TRUE(testsupport::check_project(out).empty())
        << testsupport::join_problems(testsupport::check_project(out));
    // The envelope has to leave the master entirely, or the same volume moves would act on both
    // the master and the new track.
    EXPECT_EQ(out.find("MASTERVOLENV2"), std::string::npos);
    const std::string bus = whole_track_block(out, "M (Pro Tools master fader)");
    EXPECT_TRUE(has_line(bus, "    AUTOMODE 1"));
    EXPECT_TRUE(has_line(bus, "    VOLPAN 1.000000000 0 -1 -1.000000 1.000000"));
    // The two closing lines at the end of the pattern also pin the envelope as the last thing in
    // the track, behind the receives.
    EXPECT_NE(bus.find("    <VOLENV2\n      ACT 1 -1\n      ARM 1\n      PT 0.0000000000 1 0\n      PT 1.0000000000 0.5 0\n    >\n  >\n"),
              std::string::npos)
        << bus;
}

// Inserting at position 1 moves B from 1 to 2 and Aux from 2 to 3, and any receive that names a
// moved track has to follow it.
TEST(MasterBusText, GoesBeforeTheTrackThatFollowsTheMasterAndRenumbersTheReceives) {
    // Track 2 receives from tracks 0 and 1; the new track goes before track 1.
    const std::string project = head() + track(0, "A") + track(1, "B") +
                                track(2, "Aux", "0 0", receive(0) + receive(1)) + ">\n";
    int senders = 0;
    // The track to insert before is given as it stands in its NAME line, quotes included.
    const std::string out = master_bus_text(project, "M", -3.0, 123, "\"B\"", senders);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(senders, 3);
    EXPECT_TRUE(testsupport::check_project(out).empty())
        << testsupport::join_problems(testsupport::check_project(out));
    const size_t a = out.find("NAME \"A\""), m = out.find("NAME \"M\""), b = out.find("NAME \"B\"");
    EXPECT_LT(a, m);
    EXPECT_LT(m, b);
    const std::string aux = whole_track_block(out, "Aux");
    // Track 0 lies before the insertion point, so this receive keeps its number. The helper's
    // trailing newline is cut off because the line check adds its own.
    EXPECT_TRUE(has_line(aux, receive(0).substr(0, receive(0).size() - 1)));
    // This was receive(1): its source B now stands at position 2. Left at 1, Aux would receive
    // from the new master track instead.
    EXPECT_TRUE(has_line(aux, receive(2).substr(0, receive(2).size() - 1)));
    const std::string bus = whole_track_block(out, "M");
    EXPECT_TRUE(has_line(bus, "    PEAKCOL 123"));
    // The new track's own receives use the numbering after the insertion: A at 0, B at 2 and Aux
    // at 3. Position 1 is the new track itself.
    for (const int source : {0, 2, 3})
        EXPECT_TRUE(has_line(bus, "    AUXRECV " + std::to_string(source) +
                                      " 0 1.0000000000 0 0 0 0 0 0 -1:U 4177951 -1 ''"))
            << source;
}

// An empty result means "leave the project as it is". Each text breaks one thing the rewrite
// relies on, such as folder depths that return to 0 at the end, a closed envelope block or a final
// line that is exactly ">".
TEST(MasterBusText, StopsWithoutAChangeOnTextsItCannotRewrite) {
    const struct {
        const char* why;
        std::string project;
    } cases[] = {
        {"no top-level track sends to the master",
         head() + "  <TRACK {X}\n    NAME \"A\"\n    MAINSEND 0 0\n  >\n>\n"},
        {"a folder left open", head() + track(0, "A", "1 1") + track(1, "B") + ">\n"},
        {"folder depth below 0", head() + track(0, "A", "2 -1") + ">\n"},
        {"a master envelope never closed",
         head("  <MASTERVOLENV2\n    ACT 1 -1\n") + track(0, "A") + ">\n"},
        {"no MASTER_VOLUME line",
         "<REAPER_PROJECT 0.1 \"7.0\" 1700000000\n  SAMPLERATE 48000 0 0\n" + track(0, "A") + ">\n"},
        {"a receive source of seven digits",
         head() + track(0, "A") + track(1, "B", "0 0", "    AUXRECV 1234567 3 1 0 0\n") + ">\n"},
        {"no closing line", head() + track(0, "A") + ">>\n"},
        {"too short", ">\n"},
    };
    for (const auto& c : cases) {
        // Begins at 7 so the check below proves that a stop sets the count back to 0 and does not
        // merely leave it untouched.
        int senders = 7;
        EXPECT_EQ(master_bus_text(c.project, "M", -3.0, 16576, "\"A\"", senders), "") << c.why;
        EXPECT_EQ(senders, 0) << c.why;
    }
}

// Goes through raw bytes, so comparing the result with the project text is an exact comparison,
// line endings included.
std::string file_text(const std::string& path) {
    const testsupport::Bytes bytes = testsupport::read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

// A failed assertion here ends this helper alone; the calling test carries on and its later checks
// fail as well.
void write_text(const std::string& path, const std::string& text) {
    ASSERT_TRUE(testsupport::write_file(path, testsupport::Bytes(text.begin(), text.end())));
}

// The return value is the number of tracks now sent to the new one, and 0 stands for every case in
// which the file was not rewritten. Each block has a folder of its own so nothing left by one can
// affect the next.
TEST(MasterBusPass, RewritesTheFileOrLeavesItByteIdentical) {
    const std::string project = head() + track(0, "A") + track(1, "B") + ">\n";
    {
        testsupport::TempDir dir;
        const std::string path = dir.file("Song.rpp");
        write_text(path, project);
        EXPECT_EQ(master_bus_pass(path, "M", -3.0, 16576, ""), 2);
        const std::string out = file_text(path);
        EXPECT_TRUE(testsupport::check_project(out).empty());
        EXPECT_NE(out.find("NAME \"M\""), std::string::npos);
    }
    {
        // A folder in the temporary file's place: nothing changes.
        testsupport::TempDir dir;
        const std::string path = dir.file("Song.rpp");
        write_text(path, project);
        // A directory cannot be opened as a file for writing, so this makes the temporary file
        // fail without relying on permissions, which would not stop a test run as root.
        ASSERT_EQ(::mkdir((path + ".mtmp").c_str(), 0755), 0);
        EXPECT_EQ(master_bus_pass(path, "M", -3.0, 16576, ""), 0);
        EXPECT_EQ(file_text(path), project);
        struct stat st;
        // No ".mold" file may be left beside the project when the pass stops this early.
        EXPECT_NE(::stat((path + ".mold").c_str(), &st), 0);
    }
    {
        testsupport::TempDir dir;
        // A project that does not exist gives 0 like the other failures, so a caller cannot tell
        // the reasons apart by the return value.
        EXPECT_EQ(master_bus_pass(dir.file("none.rpp"), "M", -3.0, 16576, ""), 0);
    }
}

// The pass is due when the master has at least one plug-in written and its level is either
// automated or clearly away from 0 dB; -0.04 dB still counts as unity. Either option, the plain
// master or the check run, switches it off.
TEST(MasterBusPass, RunsOnlyForAMasterWithPluginsAwayFromUnity) {
    ::Run run;
    const struct {
        const char* why;
        double gain;
        bool automated;
        int inserts;
        bool plain_master;
        bool check;
        int senders;
    } cases[] = {
        {"-3 dB with a plug-in", -3.0, false, 1, false, false, 1},
        {"automated at 0 dB", 0.0, true, 1, false, false, 1},
        {"-0.04 dB", -0.04, false, 1, false, false, 0},
        {"no plug-in", -3.0, false, 0, false, false, 0},
        {"--plain-master", -3.0, false, 1, true, false, 0},
        {"--check", -3.0, false, 1, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ::Run run;
        testsupport::TempDir dir;
        const std::string path = dir.file("Song.rpp");
        const std::string project = head() + track(0, "A") + ">\n";
        write_text(path, project);
        // A reference, not a copy: the pass writes its sender count into the same object that the
        // check below reads.
        RunStats& stats = run.stats;
        stats.master_fader_name = "Master 1";
        stats.master_gain_db = c.gain;
        stats.master_volume_automated = c.automated;
        stats.master_inserts_written = c.inserts;
        ConvertOptions options;
        options.plain_master = c.plain_master;
        options.check_only = c.check;
        SessionModel model;
        run_master_bus_pass(run.stats, path, options, model);
        // With one top-level track in the project the count is 1 when the pass ran and 0 when it
        // did not.
        EXPECT_EQ(stats.master_track_senders, c.senders);
        const std::string out = file_text(path);
        // A pass that is not due must leave every byte of the file as it was. When it runs, the
        // new track is named after the fader with the suffix " (Pro Tools master fader)" added.
        if (c.senders == 0) EXPECT_EQ(out, project);
        else EXPECT_NE(out.find("NAME \"Master 1 (Pro Tools master fader)\""), std::string::npos);
    }
    run = ::Run{};
}

// Follows one due rewrite from the pass through to both texts the user reads. When it succeeds
// neither may warn; when it fails both must, because the plug-ins then run before the fader's
// level and the mix can sound different.
TEST(MasterBusPass, ADueRewriteThatDoesNotReachTheDriveIsToldAsTheOrderItLeaves) {
    const std::string project = head() + track(0, "A") + ">\n";
    const struct {
        const char* why;
        bool blocked;  // a folder in the temporary file's place
        bool warned;
    } cases[] = {
        {"rewritten", false, false},
        {"the temporary file cannot be made", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ::Run run;
        testsupport::TempDir dir;
        const std::string path = dir.file("Song.rpp");
        write_text(path, project);
        // Blocks the write in the same way as the byte-identical test above, while the rest of the
        // setup stays equal, so the warnings depend on this alone.
        if (c.blocked) ASSERT_EQ(::mkdir((path + ".mtmp").c_str(), 0755), 0);
        RunStats& stats = run.stats;
        stats.output_path_in_use = path;
        stats.master_fader_name = "Master 1";
        stats.master_fader_written_name = "Master 1";
        stats.master_gain_db = -3.0;
        // This count appears in the console warning as "2 plug-in(s)", so the searched text below
        // has to change with it.
        stats.master_inserts_written = 2;
        ConvertOptions options;
        SessionModel model;
        run_master_bus_pass(stats, path, options, model);
        EXPECT_EQ(stats.master_track_senders, c.blocked ? 0 : 1);
        // The file must equal the original exactly when the write was blocked, which checks both
        // directions in one line.
        EXPECT_EQ(file_text(path) == project, c.blocked);

        // Opened after the pass has run, so the searched text comes from the summary and not from
        // anything printed before it.
        testsupport::ConsoleCapture console;
        print_console_summary_text(run, ConsoleSummaryFacts{}, options);
        const bool console_warns =
            console.text().find(
                "  WARNING: the master fader is away from 0 dB, and Pro Tools runs its\n"
                "      2 plug-in(s) after the fader. The project could not be rewritten\n"
                "      with the track that keeps that order, so REAPER runs those\n") !=
            std::string::npos;
        EXPECT_EQ(console_warns, c.warned) << console.text();

        ReportTotals totals;
        // Built from the same `run` as the console summary, so both texts have to draw the same
        // conclusion from what the pass left in its stats.
        const std::string report = build_report_text(run, ReportFacts{}, totals);
        const bool report_warns =
            report.find("master fader \"Master 1\": its plug-ins run BEFORE its level in "
                        "REAPER, not\nafter as in Pro Tools;") != std::string::npos;
        EXPECT_EQ(report_warns, c.warned) << report;
    }
}

}  // namespace
