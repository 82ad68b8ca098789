// The project header: timecode start and rate, the recording format, pan law, markers and
// regions with their colours, the master strip's level, mute and envelopes, numbers in the C
// locale, and the sample sessions' headers through the project checker.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/api_result.h"
#include "model/options.h"
#include "cli/convert_session.h"
#include "model/run.h"
#include "model/session_model.h"
#include "support/console_capture.h"
#include "support/conversion.h"
#include "support/project_checker.h"
#include "support/session_builder.h"
#include "support/test_paths.h"
#include "util/colours.h"
#include "util/ids.h"
#include "util/c_numeric_locale.h"
#include "writer/project_header.h"

using testsupport::Bytes;
using testsupport::block;

namespace {

using testsupport::file_text;
using testsupport::read_text;

// The match includes the indentation, so it also selects the nesting depth. A space at the end of
// `start` matters too: "  PANLAW " leaves out the PANLAWFLAGS line. The lines come back without
// their line ends.
std::vector<std::string> lines_starting(const std::string& text, const std::string& start) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, start.size(), start) == 0) out.push_back(line);
    return out;
}

TEST(Timecode, RatesStartsAndWhenTheLinesAreWritten) {
    struct Case {
        const char* what;
        int32_t code;
        uint32_t start;
        bool found;
        int32_t second_code;
        uint32_t second_frames;
        int whole_fps, drop_mode;
        double seconds;
        const char* label;
        const char* long_label;
        bool written;
    };
    // Drop frame skips two frame numbers in 54 of an hour's 60 minutes, so 01:00:00;00 is frame
    // 108000 - 108 = 107892, or 3599.9964 seconds at 30000/1001 frames a second. At twice the rate
    // the same moment is frame 215784. The second record therefore decides the rate only when it
    // names the same start: 215784 gives 60 frames, while 1000 leaves the first record's 30.
    const Case cases[] = {
        // 01:00:00;00 at 29.97 drop frame is frame 107892.
        {"29.97 drop from one hour", 5, 107892, true, 5, 107892, 30, 1, 107892 * 1001.0 / 30000,
         "29.97 drop", "29.97 fps drop frame", true},
        {"30 fps from frame 0", 4, 0, false, -1, 0, 30, 0, 0, "30", "", false},
        {"no rate record", -1, 0, false, -1, 0, 30, 0, 0, "30", "", false},
        {"29.97 non-drop from 0", 3, 0, true, 3, 0, 30, 2, 0, "29.97", "29.97 fps", true},
        {"25 fps from 10 s", 2, 250, false, -1, 0, 25, 0, 10.0, "25", "25 fps", true},
        {"59.94 drop: twice the base rate", 5, 107892, true, 12, 215784, 60, 2,
         215784 / (2 * 30000.0 / 1001), "59.94 drop", "59.94 fps drop frame", true},
        {"second record for another start", 5, 107892, true, 12, 1000, 30, 1,
         107892 * 1001.0 / 30000, "29.97 drop", "", true},
    };
    for (const Case& c : cases) {
        // The order is first rate code and start frame, then whether a second record was found,
        // with its own code and frame. A code of -1 stands for no rate and gives 30 frames a
        // second.
        const TimecodeSettings tc =
            decide_timecode(c.code, c.start, c.found, c.second_code, c.second_frames);
        EXPECT_EQ(tc.whole_fps, c.whole_fps) << c.what;
        EXPECT_EQ(tc.drop_mode, c.drop_mode) << c.what;
        // The tolerance allows for rounding, as the expected seconds may be computed in another
        // order of operations than the result.
        EXPECT_NEAR(tc.start_seconds, c.seconds, 1e-9) << c.what;
        EXPECT_EQ(tc.label, c.label) << c.what;
        EXPECT_EQ(tc.long_label, c.long_label) << c.what;
        EXPECT_EQ(tc.written, c.written) << c.what;
    }
    // Code 8 sets both drop flags, yet the timecode lines stay out when the start is frame 0.
    const TimecodeSettings thirty_drop = decide_timecode(8, 0, true, 8, 0);
    EXPECT_TRUE(thirty_drop.thirty_drop);
    EXPECT_TRUE(thirty_drop.drop);
    EXPECT_EQ(thirty_drop.nondrop_name, "30");
    EXPECT_FALSE(thirty_drop.written);  // 30 whole frames, no drop mode, frame 0
}

// The block itself is there for every format, and only its content line depends on the arguments.
// Format codes 3 and 0 get content at 16 and 32 bits, while 24 bits, 8 bits and a depth of -1 give
// an empty block even with those codes.
TEST(RecordConfig, FilledOnlyFor16And32BitWav) {
    EXPECT_EQ(record_cfg_block(16, 3), "  <RECORD_CFG\n    ZXZhdxAAAQ==\n  >\n");
    EXPECT_EQ(record_cfg_block(32, 0), "  <RECORD_CFG\n    ZXZhdyAAAQ==\n  >\n");
    EXPECT_EQ(record_cfg_block(24, 3), "  <RECORD_CFG\n  >\n");
    EXPECT_EQ(record_cfg_block(32, 4), "  <RECORD_CFG\n  >\n");  // AIFF
    EXPECT_EQ(record_cfg_block(16, 4), "  <RECORD_CFG\n  >\n");
    EXPECT_EQ(record_cfg_block(-1, 0), "  <RECORD_CFG\n  >\n");
    EXPECT_EQ(record_cfg_block(8, 3), "  <RECORD_CFG\n  >\n");
}

// The values are linear gains: codes 1 to 4 come to about -2.5, -3, -4.5 and -6 dB. Code -1 gives
// 10^(-3/20) = 0.7079457844, the default that a header without a pan depth carries. The flags line
// is an empty string where it is not needed, so a caller can write the result as it is.
TEST(PanLaw, DepthCodes) {
    EXPECT_DOUBLE_EQ(pan_law_value(1), 0.7499805490638615);
    EXPECT_STREQ(pan_law_flags_line(1), "  PANLAWFLAGS 3\n");
    EXPECT_DOUBLE_EQ(pan_law_value(2), 0.7071312006813011);
    EXPECT_STREQ(pan_law_flags_line(2), "");
    EXPECT_DOUBLE_EQ(pan_law_value(3), 0.5956621435290105);
    EXPECT_DOUBLE_EQ(pan_law_value(4), 0.49997696968745553);
    EXPECT_STREQ(pan_law_flags_line(4), "  PANLAWFLAGS 2\n");
    EXPECT_DOUBLE_EQ(pan_law_value(-1), 0.7079457843841379);
    EXPECT_STREQ(pan_law_flags_line(7), "");
}

// Positions are in samples because sample_based is set: at 48000 samples a second, 96000 is
// written as 2.0 seconds. Kind 1 is a marker, kind 2 a range that uses `end`, and kind 0 is not
// written. The colour fields keep their defaults until a test sets them.
MarkerEntry marker(const char* name, int kind, double start, double end = 0) {
    MarkerEntry m;
    m.name = name;
    m.kind = kind;
    m.start = start;
    m.end = end;
    m.sample_based = 1;
    return m;
}

TEST(Markers, KindsNumbersColoursAndPositions) {
    ::Run run;
    // The sample positions below are divided by this rate, so it has to be set before the markers
    // are written.
    run.session_rate = 48000;
    std::vector<MarkerEntry> entries;
    entries.push_back(marker("Intro", 1, 0));
    entries.push_back(marker("hidden", 0, 48000));  // not written; its number is not used
    entries.push_back(marker("Verse", 2, 96000, 192000));
    entries.push_back(marker("Flat range", 2, 240000, 240000));  // written as a marker
    MarkerEntry palette = marker("Palette", 1, 48000);
    palette.palette_index = 30;
    entries.push_back(palette);
    MarkerEntry rgb = marker("Rgb", 1, 0);
    // An entry with its own RGB value takes that colour rather than the one of its slot.
    rgb.colour_slot = 4;
    rgb.rgb = 0x123456;
    entries.push_back(rgb);
    MarkerEntry slot = marker("Slot", 1, 0);
    slot.colour_slot = 2;
    entries.push_back(slot);
    MarkerEntry unknown = marker("Unknown slot", 1, 0);
    unknown.colour_slot = 7;
    entries.push_back(unknown);

    std::FILE* f = std::tmpfile();
    write_markers(run, f, entries);
    const std::string text = file_text(f);
    // The seed is a fixed base plus the marker's written number, so the same session gives the
    // same GUIDs on each conversion.
    const std::string g = guid_from_seed(0x4D41524B + 1);
    const std::vector<std::string> lines = lines_starting(text, "  MARKER");
    // Eight entries give eight lines: the hidden one gives none and the range "Verse" gives two,
    // both with number 2. The lines follow the order of the entries, not their positions, so
    // "Palette" at 1 second comes after "Flat range" at 5 seconds.
    ASSERT_EQ(lines.size(), 8u) << text;
    EXPECT_EQ(lines[0], "  MARKER 1 0.0000000000 \"Intro\" 0 0 1 R " + g + " 0");
    EXPECT_EQ(lines[1], "  MARKER 2 2.0000000000 \"Verse\" 1 0 1 R " + guid_from_seed(0x4D41524B + 2) +
                            " 0");
    EXPECT_EQ(lines[2], "  MARKER 2 4.0000000000 \"\" 1");
    EXPECT_EQ(lines[3].substr(0, 44), "  MARKER 3 5.0000000000 \"Flat range\" 0 0 1 R");
    EXPECT_NE(lines[4].find(" \"Palette\" 0 " + std::to_string(pt_color(30)) + " "), std::string::npos);
    // REAPER's number holds blue, green and red from high to low under a flag bit that says a
    // colour is set. 0x123456 thus becomes 0x563412, and with the flag 0x1563412. A colour of 0
    // means none.
    EXPECT_NE(lines[5].find(" \"Rgb\" 0 " + std::to_string(0x1563412) + " "), std::string::npos);
    EXPECT_NE(lines[6].find(" \"Slot\" 0 " + std::to_string(0x1FE0066) + " "), std::string::npos);
    EXPECT_NE(lines[7].find(" \"Unknown slot\" 0 0 "), std::string::npos);

    const RunStats& stats = run.stats;
    // The flat range counts as a marker here, which makes six with the five true markers. Only the
    // palette, RGB and known slot entries count as coloured.
    EXPECT_EQ(stats.markers_written, 6);
    EXPECT_EQ(stats.regions_written, 1);
    EXPECT_EQ(stats.markers_skipped, 1);
    EXPECT_EQ(stats.markers_coloured, 3);
    ASSERT_EQ(stats.unmapped_marker_colours.size(), 1u);
    EXPECT_EQ(stats.unmapped_marker_colours[0].name, "Unknown slot");
    // Colour points of the markers (not of ranges): slot + 24, or 35.
    ASSERT_EQ(stats.marker_colour_points.size(), 5u);
    // A marker without a colour slot gets 35, and a palette colour does not change that. The slots
    // 4, 2 and 7 give 28, 26 and 31; slot 7 adds its point even though it has no known colour. The
    // flat range adds none, which is why there are five points for six written markers.
    EXPECT_EQ(stats.marker_colour_points[0], std::make_pair(0.0, 35));
    EXPECT_EQ(stats.marker_colour_points[1], std::make_pair(1.0, 35));
    EXPECT_EQ(stats.marker_colour_points[2].second, 28);
    EXPECT_EQ(stats.marker_colour_points[3].second, 26);
    EXPECT_EQ(stats.marker_colour_points[4].second, 31);
    EXPECT_TRUE(stats.marker_colour_unknown);
    run = ::Run{};
}

// A palette colour marks a marker from the palette's first colour (25) to its last (95); the
// index between two rows (48, 72) and those outside are no palette colour.
TEST(Markers, PaletteColoursFromTheFirstToTheLast) {
    // The rows start 24 apart, at 25, 49 and 73, and hold 23 colours each, so the cases sit on
    // both sides of the edges.
    const struct {
        int32_t index;
        bool coloured;
    } cases[] = {{24, false}, {25, true}, {47, true}, {48, false}, {49, true},
                 {72, false}, {95, true}, {96, false}, {0, false}};
    for (const auto& c : cases) {
        ::Run run;
        // The Run is new for each case because markers_coloured goes on counting within one Run.
        MarkerEntry entry = marker("M", 1, 0);
        entry.palette_index = c.index;
        EXPECT_EQ(marker_colour(entry, run.stats), c.coloured ? pt_color(c.index) : 0u) << c.index;
        EXPECT_EQ(run.stats.markers_coloured, c.coloured ? 1 : 0) << c.index;
    }
    ::Run run;
}

// A session buffer whose master strip is named `name`.
Bytes master_strip_bytes(const std::string& name) {
    // The name sits in a 0x2619 block inside a 0x261D block. Three zero bytes come first, so the
    // outer block has to be found at offset 3 and not at the start of the buffer.
    Bytes text;
    testsupport::put_text(text, name);
    Bytes out(3, 0);
    testsupport::append_block(out, block(0x261D, {}, {block(0x2619, text)}, Bytes(4, 0)));
    testsupport::put_zeros(out, 4);
    return out;
}

// fader_found marks the gain as one that was read from the session.
MixerStripRecord strip_named(const std::string& name, double gain_db, bool muted) {
    MixerStripRecord s;
    s.name = name;
    s.fader_found = 1;
    s.gain_db = gain_db;
    s.muted = muted ? 1 : 0;
    return s;
}

// The context only points to the model, which must stay alive until the header is written. The
// text ends inside the open project block, so a caller that wants to check it as a project has to
// add the closing ">" line.
std::string header_with(::Run& run, const Bytes& bytes, const SessionModel& model) {
    WriterContext context;
    context.model = &model;
    std::FILE* f = std::tmpfile();
    write_project_header(run, f, bytes.data(), bytes.size(), context);
    return file_text(f);
}

TEST(MasterStrip, LevelMuteAndEnvelopes) {
    ::Run run;
    const Bytes bytes = master_strip_bytes("Master 1");
    SessionModel model;
    // The first strip is a decoy: the master is found by the name in the bytes, not by its place
    // in the list. Taking "Audio 1" would give the level of -10 dB instead of -6 dB.
    model.strips.push_back(strip_named("Audio 1", -10, true));
    model.strips.push_back(strip_named("Master 1", -6, true));

    std::string text = header_with(run, bytes, model);
    EXPECT_NE(text.find("  MASTERMUTESOLO 1\n  MASTERHWOUT 0 0 1 0 0 0 0 -1\n  MASTER_NCH 2 2\n"),
              std::string::npos)
        << text;
    // -6 dB is 10^(-6/20) = 0.501187234 as a linear gain.
    EXPECT_NE(text.find("  MASTER_VOLUME 0.501187234 0.000000 -1 -1.000000 1.000000\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("MASTERAUTOMODE"), std::string::npos);
    EXPECT_EQ(run.stats.master_fader_name, "Master 1");
    EXPECT_DOUBLE_EQ(run.stats.master_gain_db, -6);

    // Volume automation: the envelope carries the level, the fader stays at unity.
    run = ::Run{};
    // The Run was replaced first, so faders_parked counts this header alone. With points in the
    // volume lane the level of -6 dB must no longer appear on the fader, or it would be applied on
    // top of the envelope.
    model.strips[1].volume_lane.points = {{48000, -30}};
    model.strips[1].volume_lane.initial = -60;
    model.strips[1].mute_lane.points = {{96000, 1}};
    text = header_with(run, bytes, model);
    EXPECT_NE(text.find("  MASTER_VOLUME 1.000000000 "), std::string::npos) << text;
    EXPECT_NE(text.find("  MASTERAUTOMODE 1\n  <MASTERVOLENV2\n    ACT 1 -1\n"), std::string::npos)
        << text;
    const size_t mute = text.find("  <MASTERMUTEENV\n");
    ASSERT_NE(mute, std::string::npos);
    // The mute envelope has to follow the volume envelope in the header.
    EXPECT_GT(mute, text.find("  <MASTERVOLENV2"));
    EXPECT_EQ(run.stats.faders_parked, 1);
    EXPECT_TRUE(run.stats.master_volume_automated);
    const std::vector<std::string> problems = testsupport::check_project(text + ">\n");
    EXPECT_TRUE(problems.empty()) << testsupport::join_problems(problems) << text;

    // Without a master strip: unity, unmuted, no envelopes; the default pan law and no grid.
    // A strip without a name is not taken for the master of a session that names none.
    run = ::Run{};
    // No bytes are passed below, so the master's name is empty. If that matched this nameless
    // strip, the header would show a mute, a volume of 0.1 (-20 dB) and a volume envelope, and the
    // checks below rule out each of them.
    model.strips.push_back(strip_named("", -20, true));
    model.strips.back().volume_lane.points = {{48000, -30}};
    text = header_with(run, {}, model);
    EXPECT_NE(text.find("  MASTERMUTESOLO 0\n"), std::string::npos);
    EXPECT_NE(text.find("  PANLAW 0.7079457844\n"), std::string::npos);
    EXPECT_NE(text.find("  MASTER_VOLUME 1.000000000 "), std::string::npos);
    EXPECT_EQ(text.find("MASTERVOLENV2"), std::string::npos);
    EXPECT_EQ(text.find("GRID"), std::string::npos);
    EXPECT_EQ(text.find("TEMPOENVEX"), std::string::npos);
    EXPECT_EQ(text.find("PROJOFFS"), std::string::npos);
    run = ::Run{};
}

// A locale whose numbers use a decimal comma: an installed one, else one compiled into `dir`
// with localedef (found through LOCPATH). Null when neither is possible.
const char* comma_locale(const testsupport::TempDir& dir) {
    // A successful setlocale has already switched the process to that locale, so the comma locale
    // is in force on return and the caller must put the old one back.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) return name;
    const testsupport::RunResult made = testsupport::run_program(
        "/usr/bin/localedef", {"-i", "de_DE", "-f", "UTF-8", dir.file("de_DE.UTF-8")});
    // Only a negative exit code ends the attempt here. For any other, the setlocale call below
    // decides whether a usable locale was built.
    if (made.exit_code < 0) return nullptr;
    // On success LOCPATH stays set for the whole process until the caller removes it, and the
    // directory must live as long as the locale is in use. On failure it is removed again here.
    setenv("LOCPATH", dir.path().c_str(), 1);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) return "de_DE.UTF-8";
    unsetenv("LOCPATH");
    return nullptr;
}

using testsupport::convert_corpus;

TEST(ProjectNumbers, WrittenWithADecimalPointWhateverTheLocale) {
    // A null name only asks for the current locale. The result is copied because a later setlocale
    // call may overwrite the text it points to.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const testsupport::TempDir locales;
    const char* comma = comma_locale(locales);
    if (!comma) std::setlocale(LC_NUMERIC, before.c_str());
    ASSERT_TRUE(comma) << "no locale with a decimal comma can be had";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", 0.5);
    // Without this check the rest would prove nothing, since under a locale with a decimal point
    // every number below would come out right anyway.
    ASSERT_STREQ(buf, "0,5");
    {
        // The guard switches to the C locale for its own scope. Its end must bring back the locale
        // that was in force before, which the comma after the scope shows.
        const CNumericLocale guard;
        std::snprintf(buf, sizeof buf, "%.1f", 0.5);
        EXPECT_STREQ(buf, "0.5");
    }
    std::snprintf(buf, sizeof buf, "%.1f", 0.5);
    EXPECT_STREQ(buf, "0,5");

    // A whole conversion under the comma locale writes REAPER's numbers.
    const testsupport::TempDir dir;
    const std::string text = convert_corpus("TempoTimeKeySig.ptx", dir);
    std::snprintf(buf, sizeof buf, "%.1f", 0.5);
    EXPECT_STREQ(buf, "0,5");  // the caller's locale is back
    // The old locale comes back before the checks, so a failed one cannot leave the comma locale
    // to later tests.
    std::setlocale(LC_NUMERIC, before.c_str());
    unsetenv("LOCPATH");
    const std::vector<std::string> problems = testsupport::check_project(text);
    EXPECT_TRUE(problems.empty()) << testsupport::join_problems(problems);
    // This is the gain of pan depth code 2, rounded to ten decimals. The tempo point at 0.3
    // seconds is a quarter of a beat at 50 beats a minute: 0.25 * 60 / 50.
    EXPECT_NE(text.find("  PANLAW 0.7071312007\n"), std::string::npos);
    EXPECT_NE(text.find("    PT 0.3000000000 51.000000 1\n"), std::string::npos);
}

TEST(ProjectHeader, SampleSessionsPassTheChecker) {
    for (const char* name :
         {"TempoTimeKeySig.ptx", "RegionTest.ptx", "TestPTX.ptx", "MetadataFields.ptx"}) {
        // Each session is converted with and without ramps, both times into a new directory, so no
        // output meets an earlier one.
        for (bool ramps : {false, true}) {
            const testsupport::TempDir dir;
            const std::string text = convert_corpus(name, dir, ramps);
            const std::vector<std::string> problems = testsupport::check_project(text);
            EXPECT_TRUE(problems.empty()) << name << "\n" << testsupport::join_problems(problems);
            const std::string head = "<REAPER_PROJECT 0.1 \"7.0\" 0\n  RIPPLE 0\n";
            EXPECT_EQ(text.compare(0, head.size(), head), 0) << name;
            EXPECT_EQ(lines_starting(text, "  <RECORD_CFG").size(), 1u) << name;
            EXPECT_EQ(lines_starting(text, "  PANLAW ").size(), 1u) << name;
            // The master plays to the first hardware outputs: one line, after its mute.
            EXPECT_EQ(lines_starting(text, "  MASTERHWOUT ").size(), 1u) << name;
            EXPECT_NE(text.find("\n  MASTERHWOUT 0 0 1 0 0 0 0 -1\n  MASTER_NCH 2 2\n"),
                      std::string::npos)
                << name;
        }
    }
    ::Run run;
}

TEST(ProjectHeader, TempoTimeKeySigCarriesItsTempoMapMarkersAndGrid) {
    const testsupport::TempDir dir;
    const std::string text = convert_corpus("TempoTimeKeySig.ptx", dir);
    EXPECT_NE(text.find("  TEMPO 50 4 4\n"), std::string::npos);
    const size_t tempo_block = text.find("  <TEMPOENVEX\n");
    ASSERT_NE(tempo_block, std::string::npos);
    // The envelope head, then the points from the first one on.
    const std::string head =
        "  <TEMPOENVEX\n    EGUID {8CA3492F-D0CB-1AD9-E986-E3B5D7AEF53B}\n    ACT 1 -1\n"
        "    VIS 1 0 1\n    LANEHEIGHT 0 0\n    ARM 0\n    DEFSHAPE 1 -1 -1\n";
    EXPECT_EQ(text.compare(tempo_block, head.size(), head), 0) << text.substr(tempo_block, 400);
    // The position must equal the end of the head, which shows that no line comes between the head
    // and the first point.
    EXPECT_EQ(text.find("    PT 0.0000000000 50.000000 1 262148 0 1\n"), tempo_block + head.size());
    // 23 tempo events and five meter changes between them, and nothing else after the head.
    const size_t block_end = text.find("\n  >\n", tempo_block);
    // The slice keeps the line end of the last point but leaves out the closing ">" line. Counting
    // line ends then gives the seven head lines plus one for each point, so a stray line of
    // another kind would show.
    const std::string block = text.substr(tempo_block, block_end + 1 - tempo_block);
    const std::vector<std::string> tempo_points = lines_starting(block, "    PT ");
    EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 7 + 28);
    EXPECT_EQ(tempo_points.size(), 28u);

    // The markers with their names at their positions: 3839994 ticks lies six ticks before the
    // tempo change at 3840000 (the 16 steps of 0.25 beats from 50 to 67 quarter notes a minute).
    double before = 0;
    // Sixteen steps of a quarter of a beat make four beats, and at 960000 ticks a beat that is the
    // tempo change at 3840000.
    const double steps[] = {50, 51, 52, 53, 54, 55, 56, 57, 60, 61, 62, 63, 64, 65, 66, 67};
    for (double bpm : steps) before += 0.25 * 60.0 / bpm;
    // Six ticks at 67 beats a minute are about 0.0000056 seconds, which ten decimals can still
    // show. A marker rounded to the tempo change would fail.
    const double location2 = before - 6 / 960000.0 * 60.0 / 67;
    // The range starts two beats after that change, at 99.9998 beats a minute, which adds about
    // 1.2000024 seconds. It lasts three beats at 110 and three at 101, about 3.4185 seconds.
    const double range_start = before + 2 * 60.0 / 99.9998;
    const double range_end = range_start + 3 * 60.0 / 110 + 3 * 60.0 / 101;
    const std::vector<std::string> markers = lines_starting(text, "  MARKER ");
    // Two markers take one line each, and the range takes two with the same number.
    ASSERT_EQ(markers.size(), 4u) << text.substr(0, 4000);
    EXPECT_EQ(markers[0].substr(0, 42), "  MARKER 1 0.0000000000 \"Location 1\" 0 0 1");
    char want[128];
    std::snprintf(want, sizeof want, "  MARKER 2 %.10f \"Location 2\" 0 0 1", location2);
    // Only the start of the line is compared, as the GUID and the fields around it follow. The end
    // line of the range has nothing after its last field, so it is compared whole.
    EXPECT_EQ(markers[1].substr(0, std::string(want).size()), want);
    std::snprintf(want, sizeof want, "  MARKER 3 %.10f \"    3| 1| 000\" 1 0 1", range_start);
    EXPECT_EQ(markers[2].substr(0, std::string(want).size()), want);
    std::snprintf(want, sizeof want, "  MARKER 3 %.10f \"\" 1", range_end);
    EXPECT_EQ(markers[3], want);
    // Its edit grid, a sixteenth note (240 ticks of 960), is a quarter of a quarter note in
    // REAPER's grid line.
    EXPECT_EQ(lines_starting(text, "  GRID "),
              std::vector<std::string>{"  GRID 3199 8 0.25 8 1 0 0 0"});
    ::Run run;
}

}  // namespace
