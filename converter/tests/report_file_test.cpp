// The report beside the project: its path, its sections as the desktop application reads them
// (the plug-in list with its track headings, the needs-a-look groups and their count in the
// summary line), the --check form, and a report that cannot be written whole.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/api_result.h"
#include "model/options.h"
#include "cli/convert_session.h"
#include "report/report_file.h"
#include "model/run.h"
#include "phases/text_file_output.h"
#include "support/console_capture.h"
#include "support/conversion.h"
#include "support/project_checker.h"
#include "support/mixer_blocks.h"
#include "support/session_builder.h"
#include "support/test_paths.h"

using testsupport::TempDir;

namespace {

using testsupport::read_text;

using testsupport::write_kick_session;

// rc starts at -1, which is neither success nor a value convert_session returned, so a Conversion
// that was never filled in can't pass a check for 0.
struct Conversion {
    int rc = -1;
    ApiResult result;
    std::string summary_line;
};

Conversion convert(const ConvertOptions& options) {
    testsupport::ConsoleCapture quiet;
    Conversion out;
    ::Run run;
    out.rc = convert_session(options, &out.result, nullptr, &run);
    out.summary_line = run.summary_line;
    return out;
}

// The text of one report section: from its heading line up to the next blank line that is
// followed by a heading in capitals, or the end.
std::string section(const std::string& report, const std::string& heading) {
    // The heading has to be a whole line with a newline before it, so a plug-in or track name that
    // merely contains the words doesn't match. A heading that isn't there gives "", which tests
    // also use to show that a section is absent.
    const size_t at = report.find("\n" + heading + "\n");
    if (at == std::string::npos) return "";
    // The first blank line ends the section, whatever follows it. A block with blank lines inside
    // it, such as the list of every plug-in, comes back cut short and has to be searched for in
    // the whole report instead.
    const size_t end = report.find("\n\n", at + 1);
    // The text starts at at + 1, but the length is end - at, so the newline that closes the last
    // line is kept. In "\nPLUG-INS\n  x\n\n", at is 0 and end is 13, which gives the 13 bytes
    // "PLUG-INS\n  x\n".
    return report.substr(at + 1, end == std::string::npos ? std::string::npos : end - at);
}

// The number after `key` in a summary line; -1 when the key is missing.
int count_after(const std::string& line, const std::string& key) {
    // atoi stops at the first byte that isn't a digit, so the key has to include its "=" and the
    // rest of the line does no harm. The -1 keeps a missing key apart from a count of 0.
    const size_t at = line.find(key);
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + key.size());
}

// Fills in the four fields every outcome needs. Automation points, the reason and the
// not-installed mark keep their defaults until a test sets them.
PluginOutcome outcome(const std::string& track, uint32_t slot, const std::string& plugin,
                      uint32_t code) {
    PluginOutcome o;
    o.track = track;
    o.slot = slot;
    o.plugin = plugin;
    o.result = code;
    return o;
}

}  // namespace

TEST(ReportFile, ReportPathTable) {
    struct Case {
        const char* project;
        const char* report;
    };
    // Only the last extension of the last path component goes: "Song.v2.rpp" keeps ".v2", and a
    // dot in a folder name is not an extension. Both "/" and "\\" separate folders, on whichever
    // system the test runs. A bare trailing dot goes too, so "Song." and "Song" share one report
    // name.
    const Case cases[] = {
        {"/music/Song.rpp", "/music/Song-vantrel-report.txt"},
        {"/music/Song.v2.rpp", "/music/Song.v2-vantrel-report.txt"},
        {"/music/take.2/Song", "/music/take.2/Song-vantrel-report.txt"},  // dot in a folder
        {"C:\\mix.final\\Song", "C:\\mix.final\\Song-vantrel-report.txt"},
        {"C:\\mix.final\\Song.rpp", "C:\\mix.final\\Song-vantrel-report.txt"},
        {"Song", "Song-vantrel-report.txt"},
        {"Song.", "Song-vantrel-report.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(report_path_for(c.project), c.report) << c.project;
}

// Common file systems allow 255 bytes in one file name. The suffix takes 19, which leaves 255 - 19
// = 236 for the stem; a longer stem is cut and the suffix stays whole.
TEST(ReportFile, ALongProjectNameGivesAReportNameOfAtMost255Bytes) {
    const std::string suffix = "-vantrel-report.txt";  // 19 bytes
    struct Case {
        const char* what;
        std::string stem;      // the project's file name without ".rpp"
        std::string reported;  // the report's file name
    };
    // One character of two bytes in UTF-8, used to make the cut fall in the middle of a character.
    const std::string e_acute = "\xc3\xa9";
    // 251 is the longest stem that still fits with ".rpp" (251 + 4 = 255). In the last row the
    // stem is 1 + 120 * 2 = 241 bytes. A cut at 236 would keep half of the 118th pair, so it moves
    // back to 1 + 117 * 2 = 235 and the report name comes to 254 bytes.
    const Case cases[] = {
        {"fits exactly", std::string(236, 'a'), std::string(236, 'a') + suffix},
        {"one byte over", std::string(237, 'a'), std::string(236, 'a') + suffix},
        {"the longest project name", std::string(251, 'b'), std::string(236, 'b') + suffix},
        {"never inside a character", "x" + [&] { std::string s; for (int i = 0; i < 120; ++i) s += e_acute; return s; }(),
         "x" + [&] { std::string s; for (int i = 0; i < 117; ++i) s += e_acute; return s; }() + suffix},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string report = report_path_for("/music/" + c.stem + ".rpp");
        EXPECT_EQ(report, "/music/" + c.reported);
        // The limit is on the file name alone, so the 7 bytes of "/music/" are taken off the path
        // first.
        EXPECT_LE(report.size() - 7, 255u);
    }
}

TEST(ReportFile, CheckRunWritesOnlyTheReportBesideTheProjectItWouldHaveWritten) {
    TempDir dir;
    const std::string session = write_kick_session(dir, /*mixer_strip=*/true);
    // Without -o the project would have been Song.rpp beside the session.
    ConvertOptions options;
    options.session_path = session;
    options.check_only = true;
    options.write_report = true;
    const Conversion run = convert(options);
    ASSERT_EQ(run.rc, 0) << run.result.console_text;

    // The report is named after the project, and the project after the session, so both take the
    // stem "Song" in the session's folder.
    const std::string report_path = dir.file("Song-vantrel-report.txt");
    EXPECT_EQ(run.result.report_path, report_path);
    EXPECT_FALSE(std::filesystem::exists(dir.file("Song.rpp")));
    const std::string on_disk = read_text(report_path);
    // The text handed back to the caller and the text on disk have to be the same bytes, since a
    // caller may show one and the user open the other.
    EXPECT_EQ(on_disk, run.result.report_text);
    EXPECT_NE(on_disk.find("\nsource   " + session + "\noutput   (not written: this was a check)\n"),
              std::string::npos)
        << on_disk;
    EXPECT_NE(run.result.console_text.find("  report written: " + report_path + "\n"),
              std::string::npos);
}

// Where a project of the name is already there, a check's report goes beside the numbered name
// a conversion would take, so the earlier project keeps its own report; with --overwrite the
// conversion would replace both, and so the check's report takes the report's place.
TEST(ReportFile, CheckRunLeavesTheReportOfAProjectAlreadyThere) {
    struct Case {
        std::vector<std::string> there;  // project names written before the check
        bool overwrite;
        const char* report;              // the report the check writes
    };
    // Without --overwrite the first free number is taken: with "Song" and "Song (1)" there, the
    // report goes beside "Song (2)". The last row has the same project there as the second, and
    // only the switch changes the name.
    const Case cases[] = {
        {{}, false, "Song-vantrel-report.txt"},
        {{"Song"}, false, "Song (1)-vantrel-report.txt"},
        {{"Song", "Song (1)"}, false, "Song (2)-vantrel-report.txt"},
        {{"Song"}, true, "Song-vantrel-report.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        TempDir dir;
        const std::string session = write_kick_session(dir, /*mixer_strip=*/true);
        const std::string earlier = "an earlier conversion's report\n";
        // Each earlier project gets a report with text of its own, so a report that was written
        // over shows up as a changed file.
        for (const std::string& name : c.there) {
            std::ofstream(dir.file(name + ".rpp")) << "<REAPER_PROJECT\n>\n";
            std::ofstream(dir.file(name + "-vantrel-report.txt")) << earlier;
        }
        ConvertOptions options;
        options.session_path = session;
        options.check_only = true;
        options.write_report = true;
        options.overwrite = c.overwrite;
        const Conversion run = convert(options);
        ASSERT_EQ(run.rc, 0) << run.result.console_text;

        const std::string report_path = dir.file(c.report);
        EXPECT_EQ(run.result.report_path, report_path);
        EXPECT_EQ(read_text(report_path), run.result.report_text);
        EXPECT_NE(run.result.console_text.find("  report written: " + report_path + "\n"),
                  std::string::npos)
            << run.result.console_text;
        // All that was there before has to be byte for byte the same. The one exception is the
        // report the check itself wrote, which in the --overwrite case takes the earlier one's
        // place.
        for (const std::string& name : c.there) {
            EXPECT_EQ(read_text(dir.file(name + ".rpp")), "<REAPER_PROJECT\n>\n") << name;
            if (dir.file(name + "-vantrel-report.txt") != report_path)
                EXPECT_EQ(read_text(dir.file(name + "-vantrel-report.txt")), earlier) << name;
        }
        // A check makes no project under any name.
        size_t projects = 0;
        // Counting the .rpp files catches a project written under an unexpected name, which a look
        // for one particular path would miss. Each comparison adds 0 or 1.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            projects += entry.path().extension() == ".rpp";
        EXPECT_EQ(projects, c.there.size());
    }
}

// Converts the same session twice, with and without its audio file, and compares the two runs.
// Only the difference in the count is tested, so the test holds even if the sample session has
// other groups to look at.
TEST(ReportFile, MissingAudioCountsAsNeedingALook) {
    TempDir dir;
    const std::string session = write_kick_session(dir, /*mixer_strip=*/true);
    ConvertOptions options;
    options.session_path = session;
    options.output_path = dir.file("p.rpp");
    options.write_report = true;

    // Everything present.
    Conversion present = convert(options);
    ASSERT_EQ(present.rc, 0) << present.result.console_text;
    const std::string present_look = section(present.result.report_text, "NEEDS A LOOK");
    EXPECT_EQ(present_look.find("referenced audio file"), std::string::npos) << present_look;
    EXPECT_TRUE(testsupport::check_project(read_text(dir.file("p.rpp"))).empty());
    // Track list row and the empty PLUG-INS section without the installation text.
    EXPECT_NE(present.result.report_text.find("\n  1   Kick                                   1"
                                              "     0   0\n"),
              std::string::npos)
        << present.result.report_text;
    // "NEEDS" directly after the count and one blank line shows that neither a plug-in list nor
    // the installation text was put in between.
    EXPECT_NE(present.result.report_text.find(
                  "\nPLUG-INS\n  0 instance(s) found, 0 written with their settings\n\nNEEDS"),
              std::string::npos);
    EXPECT_EQ(present.result.report_text.find("EVERY PLUG-IN"), std::string::npos);
    // rfind with position 0 tests only the start of the line, and 0 is the one match it can
    // return. The space after "written=0" ends the number there.
    EXPECT_EQ(present.summary_line.rfind("summary tracks=1 clips=1 notes=0 fx=0 written=0 ", 0),
              0u);

    // The audio file gone: one group more, listed last and counted in the summary line.
    std::filesystem::remove(dir.file("Audio Files/Kick.wav"));
    // A second output name keeps the first project out of the way; with p.rpp already there, the
    // run could take a numbered name and the report would follow it.
    options.output_path = dir.file("q.rpp");
    const Conversion missing = convert(options);
    ASSERT_EQ(missing.rc, 0);
    const std::string missing_look = section(missing.result.report_text, "NEEDS A LOOK");
    const std::string lines =
        "  1 referenced audio file(s) not in \"Audio Files\" or beside it:\n    Kick.wav\n";
    // This has to stop the test when the section is too short: the subtraction below is unsigned
    // and would wrap round to a huge position, where substr throws.
    ASSERT_GE(missing_look.size(), lines.size());
    EXPECT_EQ(missing_look.substr(missing_look.size() - lines.size()), lines);
    EXPECT_EQ(missing_look.find("  nothing - "), std::string::npos);
    const int before = count_after(present.summary_line, "needs_look=");
    // If the key were missing from both lines, both counts would be -1 and the expected value 0,
    // so the test fails then too.
    EXPECT_EQ(count_after(missing.summary_line, "needs_look="), before + 1)
        << present.summary_line << "\n" << missing.summary_line;
    EXPECT_EQ(read_text(dir.file("q-vantrel-report.txt")), missing.result.report_text);
}

// The type is written ::Run because inside a TEST body a plain Run finds the member function of
// that name in testing::Test, the base class of each test. The ReportFacts and the Run are left at
// their defaults here, so no group has a reason to appear.
TEST(ReportFile, NothingToLookAtIsOneLineThatDoesNotCount) {
    ::Run run;
    ReportTotals totals;
    const std::string report = build_report_text(run, ReportFacts{}, totals);
    EXPECT_EQ(section(report, "NEEDS A LOOK"),
              "NEEDS A LOOK\n  nothing - everything in this session was carried across\n");
    EXPECT_EQ(totals.needs_look, 0);
    EXPECT_EQ(section(report, "PICTURE AND WIDE TRACKS"), "");
}

TEST(ReportFile, NoReportAndNoSummaryLineWithoutAReader) {
    ::Run run;
    TempDir dir;
    ConvertOptions options;
    options.session_path = write_kick_session(dir, /*mixer_strip=*/true);
    options.output_path = dir.file("p.rpp");
    testsupport::ConsoleCapture console;
    // Calls convert_session directly, since convert() always passes a place for the result. The
    // null second argument is the case under test: nobody reads the result, so no summary line is
    // made. write_report stays at its default, and no report or word of one appears.
    ASSERT_EQ(convert_session(options, nullptr, nullptr, &run), 0);
    EXPECT_EQ(run.summary_line, "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("p-vantrel-report.txt")));
    EXPECT_EQ(console.text().find("report"), std::string::npos);
}

TEST(ReportFile, EveryPluginAndNeedsALookFromTheRunsOutcomes) {
    ::Run run;
    RunStats& stats = run.stats;
    // Two outcomes on one track share its heading; an outcome on a track without a name gets a
    // heading of two spaces.
    PluginOutcome pro_q = outcome("Vox", 1, "Pro-Q 3 with a name longer than twenty-six", 0);
    pro_q.automation_points = 12;
    PluginOutcome missing = outcome("Vox", 2, "Decapitator", 1);
    missing.not_installed = true;
    missing.reason = "no settings stored";
    PluginOutcome aax = outcome("", 3, "Pro Multiband", 2);
    aax.reason = "AAX only";
    PluginOutcome left_out = outcome("Bass", 1, "Missing One", 6);
    left_out.not_installed = true;
    // The result codes set the tags: 0 gives [settings], 1 gives [defaults], and 2 and 6 both give
    // [dropped ]. That makes 1 arrived, 1 at defaults and 2 not inserted out of 4 rows. Both
    // not-installed marks are reported, but the inserted one (code 1) and the left-out one (code
    // 6) are counted in separate sentences.
    stats.plugin_report_rows = {pro_q, missing, aax, left_out};
    // Three names with one instance each, against four rows above, so the 4 of the plug-in list
    // and the 3 of the PLUG-INS section can't be mixed up unnoticed.
    stats.plugin_instances = {{"FabFilter Pro-Q 3", 1}, {"Decapitator", 1}, {"Pro Multiband", 1}};
    // The report counts instances, not names: of these two plug-ins only Pro Multiband is among
    // those processing, and its 2 instances give "2 of these processed audio". Here and in the
    // PLUG-INS section the names come out in alphabetical order, not in the order given.
    stats.aax_only_counts = {{"Pro Multiband", 2}, {"Pro Compressor", 1}};
    stats.plugins_processing = {"Pro Multiband"};
    stats.missing_fx_inserted = {{"Decapitator", "VST3: Decapitator (Soundtoys)"}};
    stats.fades_not_understood = 2;

    ReportFacts facts;
    facts.session_path = "/s/Song.ptx";
    facts.output_path = "/s/Song.rpp";
    // A version byte of 12 with a saved-by year of 12 reads "Pro Tools 12"; the header test pairs
    // the same byte with 2023 and gets "12 or later". Sample rate and tempo are left unset, which
    // gives the 48000 Hz and 120 BPM expected below.
    facts.version_byte = 12;
    facts.saved_by_year = 12;
    ReportTotals totals;
    const std::string report = build_report_text(run, facts, totals);
    // The pointer outlives this call, so it has to be null once the text has been handed back.
    EXPECT_EQ(report_buffer, nullptr);

    EXPECT_NE(report.find("\nsession  Pro Tools 12, 48000 Hz, 120 BPM\n"), std::string::npos)
        << report;
    // One literal for the whole stretch, so the order, the blank lines and the column widths are
    // tested together. It holds blank lines, at the first of which section() would stop, so it is
    // looked for in the full report.
    const std::string every =
        "\nEVERY PLUG-IN, AND WHAT HAPPENED TO IT\n"
        "  4 instance(s): 1 arrived with Pro Tools settings, 1 inserted at\n"
        "  the plug-in's own defaults, 2 could not be inserted.\n"
        "  1 is marked (not installed): its settings WERE written, and it\n"
        "  loads as soon as that plug-in is installed for REAPER.\n"
        "  1 is not installed for REAPER here and was left out, as asked.\n"
        "\n  key:  [settings]  arrived with its Pro Tools settings\n"
        "        [defaults]  inserted, but Pro Tools stored nothing to carry\n"
        "        [dropped ]  not inserted; the line says why\n\n"
        "  Vox\n"
        "     1 [settings] Pro-Q 3 with a name longer  12 automation point(s)\n"
        "     2 [defaults] Decapitator                 (not installed for REAPER here)  - no "
        "settings stored\n"
        "  \n"
        "     3 [dropped ] Pro Multiband               - AAX only\n"
        "  Bass\n"
        "     1 [dropped ] Missing One               \n"
        "\nPLUG-INS\n"
        "  3 instance(s) found, 1 written with their settings\n"
        "    Decapitator              x1\n"
        "    FabFilter Pro-Q 3        x1\n"
        "    Pro Multiband            x1\n"
        "\n  WHAT REAPER NEEDS INSTALLED, AND WHAT IT DOES NOT\n";
    EXPECT_NE(report.find(every), std::string::npos) << report;
    // No REAPER plug-in list was loaded in this run.
    EXPECT_NE(report.find("    This run could not check which of them you have: REAPER's\n"),
              std::string::npos);

    EXPECT_EQ(section(report, "NEEDS A LOOK"),
              "NEEDS A LOOK\n"
              "  AAX ONLY - no VST/VST3 version of these exists, so no converter\n"
              "  can move them. Print or commit these tracks in Pro Tools:\n"
              "    Pro Compressor           x1\n"
              "    Pro Multiband            x2\n"
              "    2 of these processed audio, so that much of the mix\n"
              "    is not carried. The rest did not touch the sound.\n"
              "  installed in Pro Tools but NOT for REAPER on this machine\n"
              "  (settings were written; install these and they load):\n"
              "    Decapitator              needs VST3: Decapitator (Soundtoys)\n"
              "  2 fade record(s) not understood\n");
    // Groups are counted, not entries: AAX only, not installed for REAPER, and fades make 3,
    // although the fade group alone stands for 2 records.
    EXPECT_EQ(totals.needs_look, 3);
    EXPECT_EQ(totals.instances_found, 3);
    EXPECT_EQ(count_settings_carried(run.stats), 1);
    run = ::Run{};
}

TEST(ReportFile, HeaderCarriesProblemDepthTimecodeAndTempoMap) {
    ::Run run;
    run.problem.note("unmatched-tracks", "2 track(s)");
    run.stats.report_bit_depth = 32;
    run.stats.report_float = true;
    run.stats.audio_format_code = 4;
    run.stats.timecode_long_label = "30 fps drop frame";
    run.stats.timecode_nondrop_name = "30";
    run.stats.timecode_fps = 30;
    // 30 frames * 3600 seconds = 108000 frames, one hour, which the report shows as 01:00:00:00.
    run.stats.timecode_start_frames = 30 * 3600;
    ReportFacts facts;
    facts.session_path = "/s/Song.ptx";
    facts.check_run = true;
    facts.version_byte = 12;
    facts.saved_by_year = 2023;
    facts.sample_rate = 96000;
    facts.tempo = 98.5;
    facts.tempo_map = true;
    ReportTotals totals;
    const std::string report = build_report_text(run, facts, totals);
    // Everything up to the track count is compared, and an empty run's count line starts with "0
    // tracks". If that line were not found, the whole report would be compared and the test would
    // fail. The version and build number are part of this text, so raising either means changing
    // it here too.
    EXPECT_EQ(report.substr(0, report.find("\n\n0 tracks")),
              "vantrel conversion report\n=========================\n\n"
              "made with   vantrel 1.0.2\n"
              "conversion  Pro Tools session (.ptx) to REAPER project (.rpp)\n"
              "converter   build 308\n"
              "problem     unmatched-tracks: 2 track(s)\n\n"
              "source   /s/Song.ptx\n"
              "output   (not written: this was a check)\n"
              "session  Pro Tools 12 or later, 96000 Hz, 32-bit float, 30 fps drop frame, "
              "98.5 BPM (tempo map)\n"
              "audio    AIFF files\n"
              "start    01:00:00:00\n"
              "         (REAPER has no 30 drop-frame ruler: the project's ruler\n"
              "         runs at 30 non-drop)");
    run = ::Run{};
}

TEST(ReportFile, ReportThatCannotBeOpenedIsNamedAndNotHandedBack) {
    TempDir dir;
    ConvertOptions options;
    options.session_path = write_kick_session(dir, /*mixer_strip=*/true);
    options.output_path = dir.file("p.rpp");
    options.write_report = true;
    // A folder where the report should go: the file cannot be opened.
    std::filesystem::create_directories(dir.file("p-vantrel-report.txt"));
    const Conversion run = convert(options);
    // The project was written, so a report that fails doesn't fail the conversion: it costs a
    // console line and leaves report_path empty. The text is still handed back for a caller to
    // show.
    EXPECT_EQ(run.rc, 0);
    EXPECT_EQ(run.result.report_path, "");
    EXPECT_FALSE(run.result.report_text.empty());
    const std::string path = dir.file("p-vantrel-report.txt");
    EXPECT_NE(run.result.console_text.find("  could not write report: " + path +
                                           " (it is a folder)\n"),
              std::string::npos)
        << run.result.console_text;
    EXPECT_EQ(run.result.console_text.find("report written"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(ReportFile, ReportCutShortByAFullDiskKeepsTheEarlierReport) {
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "earlier report" : "no earlier report");
        TempDir dir;
        ConvertOptions options;
        options.session_path = write_kick_session(dir, /*mixer_strip=*/true);
        options.output_path = dir.file("p.rpp");
        options.check_only = true;  // the project text goes to the null device
        options.write_report = true;
        const std::string path = dir.file("p-vantrel-report.txt");
        const std::string earlier_text = "the report of an earlier run\n";
        // The stream is a temporary and closes at the end of this statement, so the earlier report
        // is completely on disk before the size limit is lowered.
        if (earlier) std::ofstream(path, std::ios::binary) << earlier_text;

        // A file size limit stands in for a full disk: the report's write fails part-way.
        struct rlimit saved;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default SIGXFSZ ends the process when a write passes the limit. With the signal
        // ignored, the write returns the error "file too large" instead, and the conversion can
        // deal with it.
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // 200 bytes is less than any report here but more than the 29 bytes of the earlier one.
        // Only the soft limit is lowered; with the hard limit untouched, an ordinary user may
        // raise it again.
        small.rlim_cur = 200;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const Conversion run = convert(options);
        // The limit and the signal handler belong to the whole process, so both are put back right
        // after the run and before the checks; otherwise later writes and tests would run under
        // them.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);

        EXPECT_EQ(run.rc, 0);
        if (earlier)
            EXPECT_EQ(read_text(path), earlier_text);
        else
            EXPECT_FALSE(std::filesystem::exists(path));
        // The unfinished text must not stay behind under its temporary name either, whether or not
        // there was an earlier report.
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
        EXPECT_EQ(run.result.report_path, "");
        const std::string cause =
            earlier ? " (file too large; the earlier file is kept unchanged)\n" : " (file too large)\n";
        EXPECT_NE(run.result.console_text.find("  could not write report: " + path + cause),
                  std::string::npos)
            << run.result.console_text;
        EXPECT_EQ(run.result.console_text.find("report written"), std::string::npos);
    }
}

TEST(TextFileOutput, WholeFileOrNothing) {
    TempDir dir;
    EXPECT_EQ(write_text_file(dir.file("a.txt"), "line\n"), TextFileWrite::written);
    EXPECT_EQ(read_text(dir.file("a.txt")), "line\n");
    // Empty text is a valid write and not a failure: the earlier line goes, and the file stays
    // with 0 bytes.
    EXPECT_EQ(write_text_file(dir.file("a.txt"), ""), TextFileWrite::written);
    EXPECT_TRUE(std::filesystem::exists(dir.file("a.txt")));
    EXPECT_EQ(read_text(dir.file("a.txt")), "");
    // The two kinds of failure are told apart: here nothing could be opened, while the device
    // below opens and then refuses the data.
    EXPECT_EQ(write_text_file(dir.file("no such folder/a.txt"), "x"), TextFileWrite::not_opened);
    // A device that is always full: the write fails and the device itself is left alone.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(write_text_file("/dev/full", std::string(10000, 'x')), TextFileWrite::failed);
        // A writer that removed or replaced its target after a failure would take the device node
        // away, given the rights to do so.
        EXPECT_TRUE(std::filesystem::exists("/dev/full"));
    }
}

// The track list counts what each track holds: a MIDI track its MIDI clips, as an audio track
// its audio clips (the sample's three MIDI tracks hold one clip each); the count line above it
// tells its two audio tracks from its three instrument tracks.
TEST(ReportFile, TheCountsTellMidiTracksAndTheirClips) {
    // Runs the built program in place of the in-process convert(), so the --report switch and the
    // reading of a real session are covered as well.
    testsupport::TempDir dir;
    const testsupport::RunResult run = testsupport::run_program(
        SESQUIN_EXE, {testsupport::corpus_file("TestPTX.ptx"), "-o", dir.file("T.rpp"), "--report"});
    ASSERT_EQ(run.exit_code, 0) << run.out;
    const std::string report = testsupport::read_text(dir.file("T-vantrel-report.txt"));
    // The notes add up: 9 + 16 + 4 = 29 in the count line. Each row is looked for by itself, so a
    // change in one track names that row in the failure and leaves the others to be tested.
    for (const char* row : {"  1   monoTone                               1     0   0\n",
                            "  3   MIDI 1                                 1     9   0\n",
                            "  4   MIDI 2                                 1    16   0\n",
                            "  5   MIDI 3                                 1     4   0\n",
                            "\n5 tracks (2 audio/aux, 3 instrument), 3 clips, 29 MIDI notes\n"})
        EXPECT_NE(report.find(row), std::string::npos) << row << "in:\n" << report;
}

// Every group of NEEDS A LOOK counts once in the summary line and rules out the line that says
// nothing needs a look: one run per group, with only that group's reason set.
TEST(ReportFile, EveryNeedsALookGroupIsCountedAndRulesOutNothingLost) {
    // The lambdas capture nothing, so they convert to plain function pointers. A new group needs a
    // row of its own here, or nothing tests that it is counted.
    struct Case {
        const char* what;
        void (*set)(::Run&);
        const char* line;  // the start of the group's first line
    };
    const Case cases[] = {
        {"incomplete", [](::Run& r) { r.session_incomplete = true; },
         "  *** THIS SESSION FILE LOOKS INCOMPLETE ***"},
        {"damaged",
         [](::Run& r) {
             r.session_damaged = true;
             r.session_damaged_at = 100;
             r.session_length = 1000;
         },
         "  *** THIS SESSION FILE IS DAMAGED ***"},
        {"AAX only", [](::Run& r) { r.stats.aax_only_counts = {{"Pro Multiband", 1}}; },
         "  AAX ONLY - "},
        {"not recognized", [](::Run& r) { r.stats.plugins_unrecognized = {{"Odd One", 1}}; },
         "  not recognized."},
        {"offline", [](::Run& r) { r.stats.plugins_offline_named = {{"Odd One", 1}}; },
         "  placed OFFLINE - "},
        {"no state", [](::Run& r) { r.stats.plugins_no_state = {{"Odd One", 1}}; },
         "  no transferable state"},
        {"not for REAPER, inserted",
         [](::Run& r) { r.stats.missing_fx_inserted = {{"Decapitator", "VST3: Decapitator"}}; },
         "  installed in Pro Tools but NOT for REAPER"},
        {"not for REAPER, left out",
         [](::Run& r) { r.stats.missing_fx_left_out = {{"Decapitator", "VST3: Decapitator"}}; },
         "  NOT installed for REAPER on this machine, and LEFT OUT"},
        {"strip width", [](::Run& r) { r.stats.strips_read_as_mono = {"Odd Strip"}; },
         "  1 mixer strip(s) of an unrecognized width"},
        {"multi-mono", [](::Run& r) { r.stats.multimono_names = {"Pro-Q 3 on Gtr"}; },
         "  1 unlinked multi-mono instance(s)"},
        {"key inputs", [](::Run& r) { r.stats.keys_unresolved = 1; },
         "  1 sidechain key input(s) could not be resolved"},
        {"fades", [](::Run& r) { r.stats.fades_not_understood = 1; },
         "  1 fade record(s) not understood"},
        {"lengths held", [](::Run& r) { r.stats.lengths_held = 1; },
         "  1 note or clip length(s) held"},
        {"placements", [](::Run& r) { r.stats.placements_lost = 1; },
         "  1 clip placement(s) left out"},
        {"track order", [](::Run& r) { r.stats.tracks_unmatched = 1; },
         "  1 track(s) whose place in the Pro Tools track order was not found"},
        {"missing audio", [](::Run& r) { r.stats.missing_media = {"Kick.wav"}; },
         "  1 referenced audio file(s) not in \"Audio Files\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::Run run;
        c.set(run);
        ReportTotals totals;
        const std::string look = section(build_report_text(run, ReportFacts{}, totals), "NEEDS A LOOK");
        // The group's line has to follow the heading directly. With the exact count of 1 below,
        // this shows that the reason set brought in its own group and no other.
        EXPECT_EQ(look.rfind(std::string("NEEDS A LOOK\n") + c.line, 0), 0u) << look;
        EXPECT_EQ(look.find("nothing - "), std::string::npos) << look;
        EXPECT_EQ(totals.needs_look, 1) << look;
        run = ::Run{};
    }
}

// Every track a leave-out switch left out, and every one it kept, is named in the report (the
// project holds nothing of the first), and no such line is read as the track count: the count
// line stays the only one that begins with a number and " tracks (", whatever a name holds.
TEST(ReportFile, TracksTheSwitchesLeftOutOrKeptAreNamed) {
    struct Case {
        const char* what;
        void (*set)(::Run&);
        const char* line;
    };
    // Two names, "2 tracks (old)" and "3 tracks (x)", look just like the start of the count line.
    // A list broken so that such a name began a line would give a reader of the report a second
    // track count.
    const Case cases[] = {
        {"Click",
         [](::Run& r) {
             r.stats.click_tracks_left_out = 2;
             r.stats.click_track_names = {"Click", "2 tracks (old)"};
         },
         "\"Leave out Click tracks\" is on: 2 Click track(s) left out: \"Click\", \"2 tracks (old)\"\n"},
        {"Click with other",
         [](::Run& r) { r.stats.click_with_other = {"Click + Cue"}; },
         "\"Leave out Click tracks\" is on: \"Click + Cue\" holds a Click II and also\n"
         "something else, so it is kept whole\n"},
        {"hidden", [](::Run& r) { r.stats.hidden_left_out = {"Gtr", "3 tracks (x)"}; },
         "\"Leave out hidden tracks\" is on: 2 hidden track(s) left out: \"Gtr\", \"3 tracks (x)\"\n"},
        {"inactive", [](::Run& r) { r.stats.inactive_left_out = {"Old Take"}; },
         "\"Leave out inactive tracks\" is on: 1 inactive track(s) left out: \"Old Take\"\n"},
        {"kept", [](::Run& r) { r.stats.hidden_inactive_kept = {"Bus (Vox needs it)"}; },
         "hidden or inactive track(s) KEPT, because a written track needs them (1): "
         "\"Bus (Vox needs it)\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::Run run;
        c.set(run);
        ReportTotals totals;
        const std::string text = build_report_text(run, ReportFacts{}, totals);
        EXPECT_NE(text.find("\n" + std::string(c.line)), std::string::npos) << text;
        int count_lines = 0;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) &&
                line.find(" tracks (") != std::string::npos)
                ++count_lines;
        EXPECT_EQ(count_lines, 1) << text;
        // Leaving tracks out as asked is nothing to look at.
        EXPECT_EQ(totals.needs_look, 0) << text;
    }
}

// The track list: one row per output track in fixed columns (a name cut at 34 bytes or at a
// NUL, counts right-aligned, "(empty)" for a track with nothing), the names made readable, and a list of
// thousands of rows (numbers past the column's width) whole and in order.
TEST(ReportFile, TrackListRowsInFixedColumns) {
    ::Run run;
    std::vector<TrackRecord> tracks(4);
    tracks[0].name = tracks[0].strip_name = "Kick";
    tracks[0].items.resize(1);
    // Plug-ins are found under the track's name, and the two listed here give Kick its 2 in the fx
    // column.
    run.stats.track_plugins["Kick"] = {"EQ", "Comp"};
    // The length is passed because the literal holds a NUL, at which the plain constructor would
    // stop. 5 + 1 + 11 = 17 bytes go in, and the report shows only "Empty".
    tracks[1].name = std::string("Empty\0 past a NUL", 17);
    tracks[2].name = "A name that runs well past thirty-four bytes";
    tracks[2].items.resize(2);
    // The tab stays as it is and counts as one byte of the column; the escape byte becomes a
    // space, so two spaces stand before "escape".
    tracks[3].name = "Tab\tand\x1b escape";
    tracks[3].items.resize(1);
    // A two-byte sequence that the cut at 34 bytes splits.
    TrackRecord split;
    // 33 + 2 = 35 bytes, one too many. The cut leaves a lone \xC3, which comes out as the
    // replacement character \xEF\xBF\xBD. The padding is the same as for 34 bytes, so this row is
    // two bytes longer than the others.
    split.name = std::string(33, 'x') + "\xC3\xA9";
    split.items.resize(1);
    tracks.push_back(split);
    // Starts at 6 because five tracks are already in, so k is also the row number. k % 3 gives 0,
    // 1 or 2 clips, and each multiple of 3 is an "(empty)" row.
    for (int k = 6; k <= 2500; ++k) {
        TrackRecord t;
        t.name = "T" + std::to_string(k);
        t.items.resize(static_cast<size_t>(k % 3));
        tracks.push_back(t);
    }
    ReportFacts facts;
    // The facts hold a pointer to the list, not a copy, so the vector has to live until the report
    // is built.
    facts.tracks = &tracks;
    ReportTotals totals;
    const std::string report = build_report_text(run, facts, totals);

    std::string expected =
        "TRACK LIST (Pro Tools edit-window order)\n"
        "  #   name                               clips notes  fx\n"
        "  1   Kick                                   1     0   2\n"
        "  2   Empty                                  0     0   0   (empty)\n"
        "  3   A name that runs well past thirty-     2     0   0\n"
        "  4   Tab\tand  escape                        1     0   0\n"
        "  5   " + std::string(33, 'x') + "\xEF\xBF\xBD     1     0   0\n";
    for (int k = 6; k <= 2500; ++k) {
        char row[128];
        // The number has a width of at least 3, so from row 1000 on the rest of the row moves one
        // byte to the right and no digit is lost.
        std::snprintf(row, sizeof row, "  %-3d %-34s %5d %5d %3d%s\n", k,
                      ("T" + std::to_string(k)).c_str(), k % 3, 0, 0, k % 3 == 0 ? "   (empty)" : "");
        expected += row;
    }
    const std::string list = section(report, "TRACK LIST (Pro Tools edit-window order)");
    // The sizes are compared first, and the text below with == inside EXPECT_TRUE, so a failure
    // prints two numbers or 600 bytes and not both lists of 2500 rows.
    ASSERT_EQ(list.size(), expected.size());
    EXPECT_TRUE(list == expected) << list.substr(0, 600);
}
