// A strict checker of REAPER project text, and a small parsed view of its tracks, items and
// FILE lines for assertions.
//
//   const std::vector<std::string> problems = testsupport::check_project(text);
//   EXPECT_TRUE(problems.empty()) << testsupport::join_problems(problems);
//   const testsupport::ProjectView view = testsupport::parse_project(text);
//   EXPECT_EQ(view.tracks[0].items[0].file, "/music/Audio Files/Kick.wav");
//
// What check_project holds the text to:
// - every line ends in "\n" (no "\r", no empty line, nothing after the last line), holds no
//   control character (a tab included: names carry spaces in its place), and is no longer
//   than REAPER reads (4,095 bytes before the line end);
// - the first line opens "<REAPER_PROJECT", blocks open with "<WORD" and close with a line ">",
//   they balance, and nothing follows the project's closing line;
// - each line is indented by exactly two spaces per open block (a closing ">" at its block's
//   own level); the content of a FREEZE block stays at the level of the block around it;
// - REAPER's quoting: tokens are separated by single spaces; a token that begins with ", ' or
//   ` runs to the next occurrence of that character, which must end the token (a space or the
//   line's end after it); an unquoted token never holds a quote character at its start;
// - every number is finite (no "nan", "inf" or the C runtime's "1.#INF" forms);
// - times are written with "%.10f": POSITION, LENGTH, SOFFS, PROJOFFS values and the length of
//   FADEIN and FADEOUT have exactly ten decimals;
// - every GUID token is "{8-4-4-4-12}" in upper-case hex, and no GUID occurs twice, except
//   in the ARASRC list, whose GUIDs name items written before it.
// - a master section (a project-level MASTERMUTESOLO line) has one MASTERHWOUT line of eight
//   fields; no project has two;
// - a TEMPOENVEX block opens with the envelope head EGUID, ACT, VIS, LANEHEIGHT, ARM, DEFSHAPE;
// - the events of a "<SOURCE MIDI" block have whole deltas, and its last event is the closing
//   All Notes Off ("E n b0 7b 00").
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The problems found, each as "line N: what"; empty when the text passes.
std::vector<std::string> check_project(const std::string& text);

// The problems joined one a line, for a test's failure message.
std::string join_problems(const std::vector<std::string>& problems);

// A minimal project around one track holding `content` (lines four spaces in), for checking a
// piece the writer wrote on its own.
std::string project_with_track(const std::string& content);
// The same with the track holding one `block` ("FXCHAIN", "ITEM", ...) around `content` (lines
// six spaces in).
std::string project_with_track_block(const std::string& block, const std::string& content);
// check_project on `project`; its problems, and the project, as a test failure.
void expect_valid_project(const std::string& project);

// The tokens of one project line by REAPER's quoting rules, with the quotes taken off.
std::vector<std::string> project_tokens(const std::string& line);

struct ProjectItem {
    double position = 0;
    double length = 0;
    double source_offset = 0;  // SOFFS
    bool muted = false;
    std::string name;
    std::string file;          // FILE of the item's SOURCE, unquoted; empty when none
    int line = 0;              // the line of "<ITEM"
};

struct ProjectTrack {
    std::string name;
    std::vector<ProjectItem> items;
};

struct ProjectView {
    double sample_rate = 0;  // SAMPLERATE
    double tempo = 0;        // TEMPO
    std::vector<ProjectTrack> tracks;
    std::vector<std::string> files;  // every FILE line's path, in file order
};

// Reads the tracks and their items from project text (which should pass check_project).
ProjectView parse_project(const std::string& text);

}  // namespace testsupport
