/*
 * Cuts pieces out of project text by searching for exact lines, indentation included, so it relies
 * on the two-spaces-per-level layout that check_project enforces; track_names goes through
 * parse_project instead.
 */
#include "support/project_text.h"

#include "support/project_checker.h"

namespace testsupport {

std::string track_block(const std::string& project, const std::string& name) {
    const size_t at = project.find("    NAME \"" + name + "\"\n");
    if (at == std::string::npos) return std::string();
    // For the last track find gives npos, and npos - at is still a huge count, so substr stops at
    // the end of the text.
    return project.substr(at, project.find("  <TRACK", at) - at);
}

std::string whole_track_block(const std::string& project, const std::string& name) {
    const size_t at = project.find("    NAME \"" + name + "\"\n");
    if (at == std::string::npos) return std::string();
    const size_t start = project.rfind("  <TRACK ", at);
    // Exactly two spaces before ">" passes over the closings of deeper blocks; 5 is the matched
    // text's length.
    return project.substr(start, project.find("\n  >\n", at) + 5 - start);
}

std::string chain_of(const std::string& project, const std::string& track) {
    const size_t named = project.find("    NAME \"" + track + "\"\n");
    if (named == std::string::npos) return std::string();
    const size_t open = project.find("    <FXCHAIN\n", named);
    const size_t next_track = project.find("  <TRACK", named);
    // A chain that opens after the next track line belongs to a later track.
    if (open == std::string::npos || (next_track != std::string::npos && open > next_track))
        return std::string();
    return project.substr(open, project.find("\n    >\n", open) + 7 - open);
}

std::vector<std::string> track_names(const std::string& project) {
    std::vector<std::string> names;
    for (const ProjectTrack& t : parse_project(project).tracks) names.push_back(t.name);
    return names;
}

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    // Stepping by one finds overlaps: "aa" counts 3 in "aaaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace testsupport
