// Clip attributes that the region records do not carry: each audio region's sync offset, the
// clip entries that belong to one clip name, the session's fades, the clip gain point lists and
// the ARA edit sets (plug-in data of clips edited with an ARA plug-in such as Melodyne) with the
// clips that use them.
//
// Every reader takes the decrypted session bytes and their length, scans them linearly, and
// fills its output. None reports an error: a block that fails its tests is skipped, so a
// damaged session gives shorter lists. Offsets below are relative to a block's marker P.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "readers/ara_edit_set.h"

class SessionMemo;
struct RegionRecord;

// One breakpoint of a clip gain line.
struct GainPoint {
    uint32_t position = 0;  // samples from the clip's start, as the session stores it
    double gain = 0.0;      // dB
};

// One clip entry found by name (0x2628 block).
struct ClipEntry {
    std::string name;
    double offset = 0.0;
    double length = 0.0;
    double start = 0.0;
};

// One fade of the session (0x262f block). Fields a record does not carry are 0.
struct FadeRecord {
    uint32_t kind = 0;      // 1 crossfade, 2 fade-out, 3 fade-in; 0 unknown or malformed
    double start = 0.0;     // the part of the fade before the cut, in samples
    double end = 0.0;       // the fade's length, in samples
    uint32_t byte = 0;      // the fade's style
    uint8_t flag = 0;
    int32_t first_i16 = 0;
    int32_t second_i16 = 0;
    uint8_t long_form = 0;
    uint32_t shape_byte_a = 0;   // fade-in side
    int32_t shape_value_a = 0;
    uint32_t shape_byte_b = 0;   // fade-out side
    int32_t shape_value_b = 0;
    uint8_t shapes_present = 0;
};

// One value per audio region entry (0x2629/0x1008 children of 0x262a/0x100b lists), in block
// order; 0 for an entry without a sync offset. `names`, when given, receives each entry's name
// (empty when it has none). Both outputs are cleared first. `memo` is the memo of these bytes
// (else null), which reads the list once for the session; this and the readers below are
// handed it.
void read_sync_offsets(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                       std::vector<uint64_t>& out, std::vector<std::string>* names = nullptr);

// The same values as read_sync_offsets gives, as the session's memo holds them for these bytes
// (valid while the memo lives), so a caller that only reads them need not copy them; null
// without a memo.
const std::vector<uint64_t>* kept_sync_offset_values(const uint8_t* bytes, uint64_t length,
                                                    SessionMemo* memo);
// Starts reading that list from the memo's buffer on a thread of its own, for the memo to keep.
void start_sync_offsets_read(SessionMemo& memo);

// Lets the session's memo give up the entries' names, which only the check below needs, once it
// has been made: a later ask for the names reads them from the bytes again.
void release_sync_offset_names(const uint8_t* bytes, uint64_t length, SessionMemo* memo);

// True when that list holds one entry per audio region, in the regions' order (region i has
// index i), each under its region's name.
bool sync_offsets_in_step(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                          const std::vector<RegionRecord>& regions);

// Appends every 0x2628 clip entry named `name` or `name` followed by "-" and digits only.
void find_clip_entries_by_name(const uint8_t* bytes, uint64_t length, const std::string& name,
                               std::vector<ClipEntry>& out);

// Appends one record per 0x262f block (also those that become kind 0).
void read_fades_262f(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                     std::vector<FadeRecord>& out);

// Appends the gain point lists of the session's first 0x2637 table; every list appended has at
// least one point. `count_mismatch`, when given, counts lists whose stored point count
// disagrees with their size (the size wins).
void read_point_lists_2637(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                           std::vector<std::vector<GainPoint>>& out,
                           uint32_t* count_mismatch = nullptr);

// Reads the ARA edit sets of the 0x480c containers and maps each clip (by the name of its
// 0x2629 entry) to the first edit set whose effect identifier its entry holds. Both outputs are
// cleared first.
void decode_clip_blocks(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                        std::vector<AraEditSet>& sets, std::map<std::string, uint32_t>& clip_sets);
