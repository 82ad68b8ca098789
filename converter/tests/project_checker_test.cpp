// The project checker that the conversion tests rely on: a well-formed project passes, and
// each kind of fault it exists to catch is reported on its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/project_checker.h"

using testsupport::check_project;
using testsupport::join_problems;

namespace {

const char* const kGood =
    "<REAPER_PROJECT 0.1 \"7.0\" 0\n"
    "  SAMPLERATE 48000 0 0\n"
    "  TEMPO 120 4 4\n"
    "  <TRACK {3C6EF36A-27F2-CA46-3B01-C6AE80CD33F2}\n"
    "    NAME 'Say \"hi\"'\n"
    "    TRACKID {8ABD2A12-B9A6-C25E-F634-34660E2740BA}\n"
    "    <ITEM\n"
    "      POSITION 1.5000000000\n"
    "      SNAPOFFS 0\n"
    "      LENGTH 2.0000000000\n"
    "      FADEIN 0 0.0000000000 0 0 0 0 0\n"
    "      MUTE 1 0\n"
    "      SOFFS 0.2500000000\n"
    "      NAME \"Kick 01\"\n"
    "      <SOURCE WAVE\n"
    "        FILE \"/music/Audio Files/Kick.wav\"\n"
    "      >\n"
    "    >\n"
    "  >\n"
    ">\n";

// A master section, a tempo envelope and a MIDI item, as the converter writes them.
const char* const kGoodMusic =
    "<REAPER_PROJECT 0.1 \"7.0\" 0\n"
    "  <TEMPOENVEX\n"
    "    EGUID {8CA3492F-D0CB-1AD9-E986-E3B5D7AEF53B}\n"
    "    ACT 1 -1\n"
    "    VIS 1 0 1\n"
    "    LANEHEIGHT 0 0\n"
    "    ARM 0\n"
    "    DEFSHAPE 1 -1 -1\n"
    "    PT 0.0000000000 120.000000 1\n"
    "  >\n"
    "  MASTERMUTESOLO 0\n"
    "  MASTERHWOUT 0 0 1 0 0 0 0 -1\n"
    "  MASTER_NCH 2 2\n"
    "  <TRACK {3C6EF36A-27F2-CA46-3B01-C6AE80CD33F2}\n"
    "    <ITEM\n"
    "      <SOURCE MIDI\n"
    "        HASDATA 1 960 QN\n"
    "        E 0 90 3c 64\n"
    "        <X 10 0\n"
    "          8H5/CQH3\n"
    "        >\n"
    "        Em 470 80 3c 00\n"
    "        E 3360 b0 7b 00\n"
    "      >\n"
    "    >\n"
    "  >\n"
    ">\n";

// `text` with one line replaced.
std::string with_line(const std::string& base, int line, const std::string& replacement) {
    std::string text = base;
    size_t pos = 0;
    for (int k = 1; k < line; ++k) pos = text.find('\n', pos) + 1;
    const size_t end = text.find('\n', pos);
    // The tail begins with the old line end, so the replacement is given without one and the later
    // lines keep their numbers.
    return text.substr(0, pos) + replacement + text.substr(end);
}

// kGood with one line replaced.
std::string with_line(int line, const std::string& replacement) {
    return with_line(kGood, line, replacement);
}

// `text` without the given line.
std::string without_line(const std::string& base, int line) {
    size_t pos = 0;
    for (int k = 1; k < line; ++k) pos = base.find('\n', pos) + 1;
    return base.substr(0, pos) + base.substr(base.find('\n', pos) + 1);
}

}  // namespace

TEST(ProjectChecker, AWellFormedProjectPasses) {
    const auto problems = check_project(kGood);
    EXPECT_TRUE(problems.empty()) << join_problems(problems);
}

// Every case breaks the good project in one place, so the wanted problem can be traced to that
// change and its line.
TEST(ProjectChecker, EachFaultIsReportedOnItsLine) {
    struct Case {
        std::string text;
        std::string want;  // the start of the first problem
    };
    const std::string good = kGood;
    const std::vector<Case> cases = {
        {with_line(8, "     POSITION 1.5000000000"), "line 8: indented 5 spaces, expected 6"},
        {with_line(19, "    >"), "line 19: indented 4 spaces, expected 2"},
        {good.substr(0, good.size() - 2), "line 19: 1 block(s) left open"},
        {good + ">\n", "line 21: text after the project's closing line"},
        {with_line(1, "<PROJECT 0.1"), "line 1: the project does not begin"},
        {with_line(5, "    NAME \"My \"Track\"\""), "line 5: text right after the closing \" quote"},
        {with_line(5, "    NAME \"open"), "line 5: unclosed \" quote"},
        {with_line(5, "    NAME My\"Track"), "line 5: a quote character inside an unquoted token"},
        {with_line(3, "  TEMPO  120 4 4"), "line 3: two spaces in a row"},
        {with_line(3, "  TEMPO 120 4 4 "), "line 3: a space at the end of the line"},
        {with_line(3, "  TEMPO nan 4 4"), "line 3: a number that is not finite: nan"},
        {with_line(3, "  TEMPO -inf 4 4"), "line 3: a number that is not finite: -inf"},
        {with_line(3, "  TEMPO 1.#INF 4 4"), "line 3: a number that is not finite"},
        {with_line(8, "      POSITION 1.5"), "line 8: POSITION time not written with ten decimals"},
        {with_line(11, "      FADEIN 0 0.01 0 0 0 0 0"), "line 11: FADEIN time not written"},
        {with_line(13, "      SOFFS 0.25000000000"), "line 13: SOFFS time not written"},
        {with_line(6, "    TRACKID {8abd2a12-b9a6-c25e-f634-34660e2740ba}"), "line 6: a malformed GUID"},
        {with_line(6, "    TRACKID {8ABD2A12-B9A6-C25E-F634-34660E2740B}"), "line 6: a malformed GUID"},
        {with_line(6, "    TRACKID {3C6EF36A-27F2-CA46-3B01-C6AE80CD33F2}"), "line 6: a GUID used twice"},
        {with_line(5, "    NAME \"Tab\there\""), "line 5: control character"},
        {with_line(2, "  SAMPLERATE 48000 0 0\r"), "line 2: carriage return"},
        {with_line(3, ""), "line 3: empty line"},
        {good.substr(0, good.size() - 1), "line 0: the text does not end with a line end"},
    };
    for (const auto& c : cases) {
        const auto problems = check_project(c.text);
        ASSERT_FALSE(problems.empty()) << c.want;
        bool found = false;
        // rfind with position 0 matches only at the start of the problem, so a wanted text may
        // stop before the details. A single fault can lead to further problems, therefore one
        // match anywhere in the list is enough.
        for (const auto& p : problems) found = found || p.rfind(c.want, 0) == 0;
        EXPECT_TRUE(found) << "wanted: " << c.want << "\ngot:\n" << join_problems(problems);
    }
}

TEST(ProjectChecker, MasterOutputTempoHeadAndMidiSourceEnd) {
    const auto problems = check_project(kGoodMusic);
    EXPECT_TRUE(problems.empty()) << join_problems(problems);
    struct Case {
        std::string text;
        std::string want;  // the start of a problem
    };
    const std::string good = kGoodMusic;
    const size_t master = good.find("  MASTER_NCH");
    const std::vector<Case> cases = {
        {without_line(good, 12), "line 11: a master section without its MASTERHWOUT line"},
        {good.substr(0, master) + "  MASTERHWOUT 0 0 1 0 0 0 0 -1\n" + good.substr(master),
         "line 13: a second MASTERHWOUT line"},
        {with_line(good, 12, "  MASTERHWOUT 0 0 1"), "line 12: MASTERHWOUT without its eight"},
        {without_line(good, 3), "line 3: the tempo envelope's head needs EGUID here, not ACT"},
        {with_line(good, 6, "    ARM 0"), "line 6: the tempo envelope's head needs LANEHEIGHT"},
        {good.substr(0, good.find("    VIS")) + "  >\n" + good.substr(good.find("  MASTERMUTE")),
         "line 5: the tempo envelope ends without its head"},
        {with_line(good, 23, "        E 3360 b0 7b 01"),
         "line 24: the MIDI source does not end with an All Notes Off"},
        {without_line(good, 23), "line 23: the MIDI source does not end with an All Notes Off"},
        {with_line(good, 22, "        Em -470 80 3c 00"), "line 22: a MIDI event without a whole"},
        {with_line(good, 18, "        E 0 90 3c"), "line 18: a MIDI event without a whole"},
    };
    for (const auto& c : cases) {
        const auto found_problems = check_project(c.text);
        bool found = false;
        for (const auto& p : found_problems) found = found || p.rfind(c.want, 0) == 0;
        EXPECT_TRUE(found) << "wanted: " << c.want << "\ngot:\n" << join_problems(found_problems);
    }
}

TEST(ProjectChecker, ParsedViewOfTracksItemsAndFiles) {
    const testsupport::ProjectView view = testsupport::parse_project(kGood);
    EXPECT_EQ(view.sample_rate, 48000);
    EXPECT_EQ(view.tempo, 120);
    ASSERT_EQ(view.tracks.size(), 1u);
    EXPECT_EQ(view.tracks[0].name, "Say \"hi\"");
    ASSERT_EQ(view.tracks[0].items.size(), 1u);
    const testsupport::ProjectItem& item = view.tracks[0].items[0];
    EXPECT_EQ(item.position, 1.5);
    EXPECT_EQ(item.length, 2.0);
    EXPECT_EQ(item.source_offset, 0.25);
    EXPECT_TRUE(item.muted);
    EXPECT_EQ(item.name, "Kick 01");
    EXPECT_EQ(item.file, "/music/Audio Files/Kick.wav");
    EXPECT_EQ(item.line, 7);
    EXPECT_EQ(view.files, std::vector<std::string>{"/music/Audio Files/Kick.wav"});
}
