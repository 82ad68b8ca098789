// The video track move: the project writer puts the video tracks after all other tracks; when
// the session shows its video tracks above every other track, this pass moves their blocks to
// the top of the written project and renumbers every receive, whose source is named by its
// position in the track list.
#pragma once

#include <string>

// The project text with the `count` video track blocks (found by their track identifiers)
// moved in front of the first track and the receive sources renumbered. False, with `out`
// empty, when the blocks are not found exactly once each and in one run, when they are already
// on top, or when a receive line cannot be read; the text then stays as it is.
bool move_video_tracks_to_top(const std::string& text, int count, std::string& out);

// Rewrites the written project with the video tracks on top (the file is replaced through
// path + ".vtmp" and path + ".vold"). Returns 1 when the project was rewritten, else 0; every
// failure leaves the project as the writer produced it.
int add_receives_pass(const std::string& project_path, int video_track_count);

