// A built session with the routing a user's mix has: sends pre and post fader with level, pan
// and mute automation into an aux, an insert keyed from another track, a track whose output
// feeds a Routing folder, a Basic folder, a VCA master with two members, and the session's
// track table and folder links.
//
//   const testsupport::TempDir dir;
//   ConvertOptions o;
//   o.session_path = testsupport::write_routing_session(dir);
#pragma once
#include <string>
#include <vector>

#include "support/test_paths.h"

namespace testsupport {

// The session's tracks in edit window order: "Band" (a Basic folder holding "Vox"), "Vox" (a
// mono track with a pre-fader and a post-fader send into "Verb Bus"), "Drums" (a Routing folder
// whose input is "Drums Bus") holding "Kick" (whose output is "Drums Bus"), "Verb" (an aux fed
// by "Verb Bus", with an insert keyed from "Kick"), and "VCA 1" (the VCA master of "Vox" and "Kick").
const std::vector<std::string>& routing_session_tracks();

// Writes "Routing.ptx" into `dir`; returns its path (empty when it cannot be written).
std::string write_routing_session(const TempDir& dir);

}  // namespace testsupport
