// Checks of a converted project's mix structure, beyond the project checker's line rules: every
// receive names a track of the project, other than the track itself, and the folder lines
// (ISBUS) open and close in balance.
//
//   const std::vector<std::string> problems = testsupport::check_mix_structure(text);
//   EXPECT_TRUE(problems.empty()) << testsupport::join_problems(problems);
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// One track's routing lines, in project order.
struct TrackRouting {
    std::string name;
    std::vector<int> receives_from;  // the source index of every AUXRECV line
    int folder_change = 0;           // ISBUS: 1 opens a folder, a negative value closes levels
    bool main_send = true;           // MAINSEND's first field
};

// The tracks' routing lines.
std::vector<TrackRouting> read_track_routing(const std::string& text);

// The problems found, each as "track N (name): what"; empty when the structure holds.
std::vector<std::string> check_mix_structure(const std::string& text);

// The name of every track with its folder depth, "  " per level, one a line.
std::string folder_outline(const std::string& text);

}  // namespace testsupport
