// The reading phase: the block readers over the decrypted session in a fixed order, the
// session-wide facts (rate, saved-by text and colour theme, tempo, track-name table, bus
// names), the --list listing, and the first tracks with their clips from the audio placements.
//
// It is split around the damage scan of the opening: read_session_facts runs before it,
// read_session_tracks after it.
#pragma once

#include <string>
#include <vector>

#include "phases/session_model.h"

class PTFFormat;
struct ConvertOptions;
struct SavedBy;

// Session rate, region lists, audio-file folders, saved-by text and colour theme.
void read_session_facts(const PTFFormat& ptf, const ConvertOptions& options, SessionModel& model);

// Tempo and tempo map, track-name table, bus names, the --list listing, sync offsets and the
// first tracks and clips. Returns false when the run ends here (--list printed its table).
bool read_session_tracks(const PTFFormat& ptf, const ConvertOptions& options, SessionModel& model);

// The track-name table: the name scan's table (from the placements' track names), replaced by
// the strip rows' names when those are all present, all different and differ from it.
// `name_scan_hits` is the name scan's table size when the strip rows replaced it, else -1.
std::vector<std::string> choose_track_name_table(const uint8_t* bytes, uint64_t length,
                                                 const RegionTrackLists& regions,
                                                 int& name_scan_hits);
