// Single settings and short lists of the session: the click, the recording format, the pan
// depth, the colour-coding modes, the video quality, the plug-in names behind stored plug-in
// identifiers, track colours, inactive tracks, links between named items and mixer strips,
// display positions, the insert pairs of kind-6 index lists and the "px" parameter records of
// Clip Effects. Each reader returns its default when the session has no such block.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "loader/block_container.h"
#include "readers/block_lists.h"
#include "readers/channel_records.h"
#include "readers/mixer_strips.h"
#include "readers/track_lists.h"

class SessionMemo;

// ---- Single values (-1 when absent unless stated) --------------------------------------------

// The click (0x2055): 1 on, 0 off, -1 unknown or absent.
int32_t read_value_2055(const uint8_t* bytes, uint64_t length, SessionMemo* memo);
// The recording bit depth (0x1028, after the settings-file path the block holds);
// `float_flag` is 1 for floating-point recording. With the memo of these bytes (else null) the
// block is searched once for both readers.
int32_t read_value_1028(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                        uint8_t& float_flag);
// The pan depth code, 1 to 4 (0x1028, after the settings-file path).
int32_t read_flag_1028(const uint8_t* bytes, uint64_t length, SessionMemo* memo);
// The audio file format code (0x1028; 4 is AIFF); 0 when absent.
int32_t read_flag_1028_b(const uint8_t* bytes, uint64_t length);
// Clip colour coding (0x20a2): 0 None, 1 Tracks and MIDI Channels, 2 Tracks and MIDI Devices,
// 3 Groups, 4 Track Type, 5 Track Color, 6 Marker Locations, 7 Clip List Color.
int32_t read_flag_20a2(const uint8_t* bytes, uint64_t length, SessionMemo* memo);
// Track colour coding (0x20a2): 0 None to 4 Track Type, as above.
int32_t read_flag_20a2_b(const uint8_t* bytes, uint64_t length, SessionMemo* memo);
// Video track quality (0x270a): 1 full quality; above 1 reduced, 3 Draft.
int32_t read_flag_small(const uint8_t* bytes, uint64_t length, SessionMemo* memo);

// ---- Lists -----------------------------------------------------------------------------------

// A link between a kind-6 index list and the channel records that carry and refer to it.
struct InsertLink {
    std::string name;
    uint32_t pair_index = 0;
    uint32_t pair_end = 0;             // 2 x pair_index + 1
    std::string referring_insert;      // the channel whose block holds the identifier
    std::string carrying_insert;       // the channel record that carries the identifier
    uint64_t referring_start = 0;
    uint64_t carrying_start = 0;
};

// One "px" parameter record of a Clip Effect.
struct PxRecord {
    std::string name;   // 1 to 63 bytes
    uint64_t value = 0;
};

// Adds, for every stored plug-in identifier (0x1017) not yet in the map, its eight-character
// identifier (two four-character codes in reading order) -> the plug-in name.
void read_value_block(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                      std::map<std::string, std::string>& plugin_id_names);
// Appends (track name, palette index) per strip whose colour is on Pro Tools' track palette;
// returns how many other colours are stored.
int read_records_2104(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                       std::vector<std::pair<std::string, int32_t>>& out);
// Appends the names of inactive tracks (0x251a entries whose state byte is 0).
void read_values_block(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                       std::vector<std::string>& out);
// Links named items (0x1014) to the mixer strip whose channel (0x261c) holds their identifier.
void read_reading_list(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                       const std::vector<MixerStripRecord>& strips,
                       std::map<std::string, int32_t>& out);
// One display position per strip row, from the view records.
void read_writing_indexes(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                          const std::vector<StripListEntry>& rows, std::vector<uint32_t>& out);
// One link per kind-6 index list whose first index is at least 1.
void read_writing_lists(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                        const std::vector<ChannelRecord>& channels, std::vector<InsertLink>& out);
// The same from the index lists the caller already read with read_block_list.
void read_writing_lists(const uint8_t* bytes, uint64_t length,
                        const std::vector<IndexListEntry>& lists,
                        const std::vector<ChannelRecord>& channels, std::vector<InsertLink>& out);
// The "px" records of a byte range (a clip's), in order; `out` is cleared first.
void read_px_records(const uint8_t* bytes, uint64_t length, std::vector<PxRecord>& out);

// ---- Small functions -------------------------------------------------------------------------

// The three numbers of a packed field at `pos` (never reading at or past `limit`): a width
// byte at pos+1 and pos+2 (with the gap in its low nibble) and pos+3, then the numbers from
// pos+5. Each is 0 when absent or when it does not fit.
void read_packed_triple(const uint8_t* bytes, uint64_t pos, uint64_t limit, double& a, double& b,
                        double& c);
