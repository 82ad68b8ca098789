/*
 * Reads the track routing out of a project's text and checks that it holds together.
 * read_track_routing turns the text into one record per track, in file order, and both other
 * functions work from those records. A track's position in that list is the number that receives
 * refer to. Folders are followed with a running depth, the sum of the tracks' folder changes.
 */
#include "support/mix_checks.h"

#include <sstream>

#include "support/project_checker.h"

namespace testsupport {

namespace {

// The heads include their leading spaces, so the same word nested deeper in a track does not
// match.
bool starts(const std::string& line, const char* head) { return line.rfind(head, 0) == 0; }

}  // namespace

std::vector<TrackRouting> read_track_routing(const std::string& text) {
    std::vector<TrackRouting> tracks;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (starts(line, "  <TRACK")) {
            tracks.emplace_back();
            continue;
        }
        if (tracks.empty()) continue;
        const std::vector<std::string> t = project_tokens(line);
        if (t.size() < 2) continue;
        TrackRouting& track = tracks.back();
        if (starts(line, "    NAME ")) {
            track.name = t[1];
        } else if (starts(line, "    AUXRECV ")) {
            track.receives_from.push_back(std::stoi(t[1]));
        } else if (starts(line, "    ISBUS ") && t.size() >= 3) {
            const int kind = std::stoi(t[1]), change = std::stoi(t[2]);
            // Kind 1 opens one folder whatever the second number says; kind 2 takes that number,
            // so "2 -2" closes two folders. Other kinds leave the depth alone.
            track.folder_change = kind == 1 ? 1 : kind == 2 ? change : 0;
        } else if (starts(line, "    MAINSEND ")) {
            track.main_send = t[1] != "0";
        }
    }
    return tracks;
}

std::vector<std::string> check_mix_structure(const std::string& text) {
    std::vector<std::string> problems;
    const std::vector<TrackRouting> tracks = read_track_routing(text);
    auto say = [&](size_t i, const std::string& what) {
        problems.push_back("track " + std::to_string(i) + " (" + tracks[i].name + "): " + what);
    };
    int depth = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        for (const int from : tracks[i].receives_from) {
            if (from < 0 || static_cast<size_t>(from) >= tracks.size())
                say(i, "receives from track " + std::to_string(from) + ", which does not exist");
            else if (static_cast<size_t>(from) == i)
                say(i, "receives from itself");
        }
        // The depth is not reset after an error: changes of 1, -2, 0 give 1, -1, -1, and the last
        // two tracks are both reported.
        depth += tracks[i].folder_change;
        if (depth < 0) say(i, "closes more folders than are open");
        if (tracks[i].folder_change > 1) say(i, "opens more than one folder");
    }
    if (depth > 0) problems.push_back(std::to_string(depth) + " folder(s) left open at the end");
    return problems;
}

std::string folder_outline(const std::string& text) {
    std::string out;
    int depth = 0;
    for (const TrackRouting& t : read_track_routing(text)) {
        // The name is printed before the track's own change counts, so a folder stands level with
        // its siblings and its contents sit two spaces deeper. A negative depth prints without
        // indent.
        out += std::string(2 * (depth > 0 ? depth : 0), ' ') + t.name + "\n";
        depth += t.folder_change;
    }
    return out;
}

}  // namespace testsupport
