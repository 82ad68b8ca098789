// The folder pass: Pro Tools folder tracks (Basic and Routing folders, possibly nested) become
// REAPER folders through each track's ISBUS text: "1 1" opens a folder at a track, "2 -1"
// closes one level after a track, "2 -2" two levels, and so on. The session's folder links
// (parent and children) give the nesting; when they are missing or inconsistent, one level of
// folders is read from the order of the session's track records. Tracks and Basic folders
// inside a Routing folder move out of it where REAPER's folder routing would change what they
// play through.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "readers/track_lists.h"

struct Run;
struct RunStats;
class SessionMemo;

struct TrackRecord;

// What the track blocks write.
struct FolderLayout {
    std::map<int, std::string> texts;   // output track index -> "1 1", "2 -1", "2 -2", ...
    std::set<int> basic_folder_tracks;  // output tracks that are Basic folders (PANMODE 6)
};

// The session's folder tracks over the output track list. `links_read` is the result of
// read_child_lists; `no_main_send` names the tracks whose output the routing pre-pass routed
// elsewhere. Sets folder_table_state and the folder counts and name lists of the run.
FolderLayout run_folder_pass(RunStats& stats, const std::vector<TrackListEntry>& records, bool links_read,
                             const ChildLists& links, const std::vector<TrackRecord>& tracks,
                             const std::set<std::string>& no_main_send);

// Reads the session's track records and folder links and runs the pass.
FolderLayout prepare_folders(RunStats& stats, const uint8_t* bytes, uint64_t length,
                             SessionMemo* memo, const std::vector<TrackRecord>& tracks,
                             const std::set<std::string>& no_main_send);

// The ISBUS text of output track `index`: its folder text, else "0 0".
std::string folder_text(const FolderLayout& layout, int index);
