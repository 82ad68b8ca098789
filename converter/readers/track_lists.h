// The session's tracks as the mixer shows them: the channel strips in order with their kinds
// and names, the track list with its folders and child lists, the master fader's name,
// hardware inserts, MIDI patch numbers, groups, identifier names, and per-MIDI-track placement
// details. Every reader is a linear scan over the decrypted session bytes (offsets relative to
// a block's marker position P), fills one output and never fails: a candidate block that does
// not pass its tests is skipped.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "readers/strip_patch.h"

class SessionMemo;

// Strip kinds (the strip block's content type).
constexpr uint32_t kStripTrack = 0x261b;       // any other track
constexpr uint32_t kStripMaster = 0x261d;      // master fader
constexpr uint32_t kStripVca = 0x261f;         // VCA master
constexpr uint32_t kStripMidi = 0x2620;        // MIDI track
constexpr uint32_t kStripInstrument = 0x2621;  // instrument track
constexpr uint32_t kStripVideo = 0x2623;       // the video track row

// One channel strip.
struct StripListEntry {
    uint64_t start = 0;       // the strip block's position P
    uint64_t end = 0;         // P+7+size
    uint32_t kind = 0;        // one of the kStrip* content types
    std::string name;         // from the first 0x2619 block inside the strip
    std::string list_name;    // from the 0x251a name list, when that list fits the strips
    uint8_t strip_flag = 1;   // 0 marks an inactive track
};

struct HardwareInsert {
    std::string track_name;
    std::string insert_name;
};

// One entry of the 0x2519 track list.
struct TrackListEntry {
    std::string name;
    uint32_t type = 0;         // a stored u16; 11 is a folder
    uint32_t width = 0;        // one stored byte
    uint8_t folder_flag = 0;   // 0 or 1
    uint64_t identifier = 0;   // 0 when absent
};

// Identifier -> child identifiers (keys ascending, values in file order).
using ChildLists = std::map<uint64_t, std::vector<uint64_t>>;

// One group of the session.
struct NamedIndexList {
    std::string name;                // "<ALL>" for the list of all strips
    std::vector<uint32_t> indexes;   // member strips' indexes (stored u16)
    uint32_t attribute_a = 0;        // one byte
    int32_t value = -1;              // strip index of the group's VCA master; -1 when none
    uint32_t attribute_b = 0;        // one byte
    uint32_t flag = 0;               // 0 or 1
    uint8_t raw[32] = {};            // link switches: 0 volume, 1 mute, 7 solo, 8 automation mode
    uint32_t raw_present = 0;        // 0 or 1
};

// Identifier (a stored u16) -> name.
using IdNames = std::map<int, std::string>;

// One MIDI track's placement details; the vectors have one element per placement, file order.
struct TrackInfo {
    std::string track_name;
    std::vector<uint32_t> region_indexes;
    std::vector<uint32_t> flags;      // 1 marks a locked clip
    std::vector<uint32_t> values;     // stored i16 sign-extended: colour index, -2 for none
    std::vector<uint32_t> bytes;      // overlap mode of the placement
    std::vector<uint64_t> positions;  // ticks from the session's tick 0
};

struct MidiGroupStart {
    std::string track_name;
    uint32_t region_index = 0;
    uint64_t position = 0;  // the raw stored value, full width (samples, or 10^12 + ticks)
};

// The channel strips in byte order, appended to `strips`. `names_fitted` (when given) is set to
// 1 when the 0x251a name list fitted the strips (and gave their list names), else 0.
void decode_track_lists(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                        std::vector<StripListEntry>& strips, int* names_fitted = nullptr);
// The same strips without a copy: the list the memo keeps for the session (valid while it
// lives), else `scratch`, cleared and filled.
const std::vector<StripListEntry>& track_list_strips(const uint8_t* bytes, uint64_t length,
                                                     SessionMemo* memo,
                                                     std::vector<StripListEntry>& scratch);

// One entry per 0x2612 block, appended to `out`.
void read_hardware_inserts(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                           const std::vector<StripListEntry>& strips,
                           std::vector<HardwareInsert>& out);

// The first 0x2519 track list (cleared first).
void read_track_records(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                        std::vector<TrackListEntry>& out);

// The 0x210c child lists (cleared first). True only when the block was read completely.
bool read_child_lists(const uint8_t* bytes, uint64_t length, SessionMemo* memo, ChildLists& out);

// The master strip's name; empty when none.
std::string read_master_name(const uint8_t* bytes, uint64_t length, SessionMemo* memo);

// One StripPatch per strip (resized to the number of strips, all -1 first).
void read_strip_patches(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                        const std::vector<StripListEntry>& strips, std::vector<StripPatch>& out);

// One entry per accepted 0x202a block, appended to `out`.
void read_named_index_lists_202a(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                                 std::vector<NamedIndexList>& out);

// Identifier names from the 0x260e blocks; a later block overwrites an earlier name.
void read_id_names_260e(const uint8_t* bytes, uint64_t length, SessionMemo* memo, IdNames& out);

// One TrackInfo per MIDI track with placements, appended to `out`. A placement stored before
// the session's tick 0 is put at tick 0; `before_zero` (when given) counts them.
void read_track_infos(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                      std::vector<TrackInfo>& out, int* before_zero = nullptr);

// The first placement of every MIDI clip group, appended to `out`.
void read_midi_group_starts(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                            std::vector<MidiGroupStart>& out);
