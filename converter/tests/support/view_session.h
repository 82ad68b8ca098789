// A built session with the edit window's view state on its tracks: a comment, a hidden track
// and an inactive track, for the skip options.
//
//   const testsupport::TempDir dir;
//   ConvertOptions o;
//   o.session_path = testsupport::write_view_session(dir);
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/session_builder.h"
#include "support/test_paths.h"

namespace testsupport {

// A track's view record (0x2015): a small first block, then the shown flag at +1, the height
// at +6 and the comment (u32 length, text) from +8 after it.
BlockNode view_record_node(bool shown, uint16_t height, const std::string& comment);

// The tracks in edit window order: "Vox" (commented "Lead vocal, comp pending"), "Gtr"
// (hidden), "Old Take" (inactive) and "Bass"; one clip each.
const std::vector<std::string>& view_session_tracks();

// Writes "Views.ptx" into `dir`; returns its path (empty when it cannot be written).
std::string write_view_session(const TempDir& dir);

}  // namespace testsupport
