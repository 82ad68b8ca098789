// A built session with alternate playlists: "Gtr" holds its main playlist and the alternate
// "Gtr.03" (its channel holds that playlist's identifier, so the playlist is Gtr's), "Keys"
// plays its empty main playlist and holds the alternate "Keys.02", and one more playlist,
// "Old Gtr.01", is held by no track.
//
//   const testsupport::TempDir dir;
//   ConvertOptions o;
//   o.session_path = testsupport::write_alt_playlist_session(dir);
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/session_builder.h"
#include "support/test_paths.h"

namespace testsupport {

// A playlist's entry of the audio track list (0x1014): its name, one channel index, then
// "*" 0 0 0 and the playlist's identifier.
BlockNode playlist_entry_node(const std::string& name, uint16_t channel, uint64_t id);

// The tracks in edit window order: "Gtr", "Keys" and "Bass".
const std::vector<std::string>& alt_playlist_session_tracks();

// Where Pro Tools plays the clips, in seconds: "Gtr" from 0.0 (its main playlist), "Gtr_03"
// from 0.5 (the alternate playlist "Gtr.03", not played), "Bass" from 0.0 and "Old Gtr_01"
// from 1.0 (the playlist no track holds) and "Keys_02" from 2.0 (the alternate "Keys.02"). Each
// clip is a second long.
extern const double kAltTakeStart;
extern const double kStrayTakeStart;
extern const double kKeysTakeStart;

// Writes "AltPlaylists.ptx" into `dir`; returns its path (empty when it cannot be written).
std::string write_alt_playlist_session(const TempDir& dir);

}  // namespace testsupport
