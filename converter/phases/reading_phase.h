// The reading phase: the block readers over the decrypted session in a fixed order, the
// session-wide facts (rate, saved-by text and colour theme, tempo, track-name table, bus
// names), the --list listing, and the first tracks with their clips from the audio placements.
//
// It is split around the damage scan of the opening: read_session_facts runs before it,
// read_session_tracks after it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/session_model.h"
#include "readers/region_lists.h"

struct Run;
class ByteScansAhead;

class PTFFormat;
class SessionMemo;
struct ChannelRecord;
struct IndexListEntry;
struct MixerStripRecord;
struct ConvertOptions;
struct SavedBy;

// Session rate, region lists, audio-file folders, saved-by text and colour theme.
void read_session_facts(Run& run, const PTFFormat& ptf, SessionMemo* memo,
                        const ConvertOptions& options, SessionModel& model);

// Tempo and tempo map, track-name table, bus names (from `scans`), the --list listing, sync
// offsets and the first tracks and clips. Returns false when the run ends here (--list printed
// its table).
bool read_session_tracks(Run& run, const PTFFormat& ptf, SessionMemo* memo,
                         const ConvertOptions& options,
                         ByteScansAhead& scans, SessionModel& model);

// The track-name table: the name scan's table (from the placements' track names), replaced by
// the strip rows' names when those are all present, all different and differ from it.
// `name_scan_hits` is the name scan's table size when the strip rows replaced it, else -1.
std::vector<std::string> choose_track_name_table(const uint8_t* bytes, uint64_t length,
                                                 SessionMemo* memo, const RegionTrackLists& regions,
                                                 int& name_scan_hits);

// An Avid Trim gain word in dB: +6 dB above 2147483645, else the straight line through the two
// neighbouring points of Trim's gain curve (-12, -6, -3, 0, +3, +6 dB). A word below the -12 dB
// point extends the first segment and sets `below_range`.
double trim_gain_db_from_word(int32_t word, bool& below_range);

// Binds every decoded insert to the first strip (with a fader) whose fader lies strictly
// inside the insert's enclosing block, reads the Trims' gain and polarity into the run's
// tables, and lists the unlinked multi-mono inserts.
void bind_inserts_to_strips(Run& run, const uint8_t* bytes, uint64_t length, SessionModel& model);

// The side (-1 left, +1 right) of every channel whose output is one leg of a stereo bus
// ("Out 1-2 / 1"), by the name of the strip whose fader lies inside the channel's block (else
// by the channel's own name).
void find_pair_sides(const std::vector<ChannelRecord>& channels,
                     const std::vector<IndexListEntry>& index_lists,
                     const std::vector<MixerStripRecord>& strips, std::map<std::string, int>& out);
