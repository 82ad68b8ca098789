// Finding things in a converted project's text by name: a track's lines, its FX chain, the
// track names in order, and how often a piece of text occurs.
//
//   const std::string vox = testsupport::track_block(project, "Vox");
//   EXPECT_NE(vox.find("    NCHAN 4\n"), std::string::npos) << vox;
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace testsupport {

// The lines of the track named `name`, from its NAME line up to the next track's opening line
// (to the end of the text for the last track); empty when no track has that name.
std::string track_block(const std::string& project, const std::string& name);

// The whole block of the track named `name`, from its "<TRACK" line to its closing ">" line;
// empty when no track has that name.
std::string whole_track_block(const std::string& project, const std::string& name);

// The FX chain block of the track named `track`, from "<FXCHAIN" to its closing line; empty
// when the track has none or no track has that name.
std::string chain_of(const std::string& project, const std::string& track);

// The names of the project's tracks, in project order.
std::vector<std::string> track_names(const std::string& project);

// How many times `what` occurs in `text` (overlapping occurrences counted).
size_t count_of(const std::string& text, const std::string& what);

}  // namespace testsupport
