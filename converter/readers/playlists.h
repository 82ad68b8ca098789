// Playlists and what they place: per-playlist timebase, the placements' flags and raw
// positions, loop records, clip groups and the region name list.
//
// A playlist is a content-type 0x1052 block: a name, a count of child groups, the groups
// (one block each, normally 0x1050, holding 0x104f placements) and one closing byte, 1 for a
// playlist counting in samples and 2 for one counting in ticks. Offsets below are relative to
// a block's marker P. A placement (0x104f) holds the region index as a u32 at P+11 and the
// position at P+16 (in tick playlists stored plus 10^12).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "readers/small_list.h"

class SessionMemo;

// The timebase of one playlist.
struct TimebaseRecord {
    std::string name;
    uint8_t ticks = 0;  // 1 when the closing byte is 2, 0 when it is 1
};

// The placements of one playlist: one element per child group whose first child is a 0x104f
// placement, in order, in each of the nine lists.
// The bytes and flags take a byte each: a long track's playlist holds tens of thousands. A
// playlist of one placement (a session of many one-clip tracks holds thousands) keeps it in
// its lists themselves, with no block of the heap for each list: each list holds eight bytes
// of values in place, and takes as much room in the record as a vector does.
template <typename T>
using PlacementList = SmallList<T, 8 / sizeof(T)>;
static_assert(sizeof(PlacementList<uint8_t>) == sizeof(std::vector<uint8_t>) &&
              sizeof(PlacementList<uint64_t>) == sizeof(std::vector<uint64_t>));
struct PlaylistPlacements {
    std::string name;
    uint8_t ticks = 0;
    PlacementList<uint32_t> region_index;  // u32 at +11
    PlacementList<uint32_t> value;         // i16 at +25 sign-extended: colour index, -2 none
    PlacementList<uint8_t> end_byte_zero;  // 1: a clip entry (end byte 0 or unreadable)
    PlacementList<uint8_t> end_byte_set;   // 1: a fade reference (region index names a fade)
    PlacementList<uint8_t> byte_24;        // layering: 1 over the next clip, 2 over the previous
    PlacementList<uint8_t> flag_27;        // 1: the region index names a clip-group entry
    PlacementList<uint8_t> byte_9;         // the muted byte
    PlacementList<uint8_t> locked;         // 1: the clip is locked
    PlacementList<uint64_t> raw_position;  // the stored position, as stored
};

// A placement's loop record (the first 0x242b block inside a 0x104f placement).
struct PlacementTag {
    uint64_t key = 0;      // u16 region index at +11 in the low half, u32 at +16 in the high half
    uint32_t first = 0;    // loop mode: 1 by length, 2 by count
    uint32_t second = 0;   // loop count
    uint64_t third = 0;    // loop length in samples
    uint64_t fourth = 0;
    uint16_t enclosing_type = 0;  // 0x1050 audio, 0x1056 MIDI, 0 when not known
    uint8_t long_form = 0;        // 1 when the loop record has size 59 (the only one with values)
};

// One clip group (0x262b entry of the 0x262c list).
struct ClipGroupEntry {
    std::string name;
    uint32_t nested = 0;
    uint32_t second_flag = 0;
    uint32_t byte = 0;
    uint64_t start = 0;
    uint64_t length = 0;
    uint64_t third = 0;
    uint8_t ticks = 0;
    int32_t content_index = -1;  // index into the contents, -1 until matched
};

// One member of a clip group's content.
struct ClipGroupMember {
    uint32_t region_index = 0;
    uint32_t by_entry = 0;       // 1: the index names a ClipGroupEntry (a nested group)
    uint32_t flag_9 = 0;         // 1: the member is muted
    uint32_t end_byte_set = 0;   // 1: a fade reference
    uint32_t end_byte_zero = 0;  // 1: a clip
    uint32_t byte_24 = 0;
    uint64_t raw_position = 0;
};

// The content of one clip group (a 0x1052 playlist inside the 0x2428 block).
struct ClipGroupContent {
    std::vector<ClipGroupMember> members;
    uint32_t closing = 0;
};

// One entry of the region name list (0x2632).
struct RegionNameEntry {
    std::string name;
    uint32_t value = 0;  // the index of the audio file the region plays
};

// Appends {name, ticks flag} per accepted playlist; `child_counts` (when not null) gets each
// accepted playlist's group count.
void read_clip_lists(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                     std::vector<TimebaseRecord>& out,
                     std::vector<uint32_t>* child_counts = nullptr);
// Appends one record per accepted playlist (the same playlists as read_clip_lists).
void read_clip_records(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                       std::vector<PlaylistPlacements>& out);
// Clears `out`, then one tag per 0x104f placement that holds a 0x242b loop record.
void read_clip_records_104f(const uint8_t* bytes, uint64_t length, std::vector<PlacementTag>& out);
// Clears both outputs, then reads the clip groups and their contents and matches them
// (content_index). `region_lengths` (audio region index to length), when given, lets the
// matching go by length instead of by order.
void read_clip_groups(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                      std::vector<ClipGroupEntry>& entries, std::vector<ClipGroupContent>& contents,
                      const std::map<int, int64_t>* region_lengths = nullptr);
// As above, with the region lengths asked of `region_lengths` only when there is a group to
// match.
void read_clip_groups(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                      std::vector<ClipGroupEntry>& entries, std::vector<ClipGroupContent>& contents,
                      const std::function<std::map<int, int64_t>()>& region_lengths);
// Clears `out`, then one entry per region of the session's first 0x2632 list.
void read_region_name_list(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                           std::vector<RegionNameEntry>& out);
