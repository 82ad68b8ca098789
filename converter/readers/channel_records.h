// Channel records: one record per channel container (content types 0x261b and 0x2621) with
// its name, the bus its main output plays into, the bus feeding its input and its sends, each
// send with its level, pan and automation. Also the bus-to-channel name table that resolves a
// send's or an output's bus to the channel the bus feeds, and the record the routing pass
// builds for a channel whose output is a surround bus.
//
// Inside a channel container, every output block (0x260d) starts with a fader block (0x1029);
// the first output block is the channel's main output, every later one a send. An output's
// destination is named by the name block (0x260e) inside it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "readers/lane_blocks.h"
#include "readers/mixer_strips.h"

class SessionMemo;

struct ChannelRecord {
    std::string name;              // from the container's first 0x2619 block
    std::string input_bus;         // the index list the channel refers to outside its outputs
    std::vector<SendRecord> sends; // in session order
    std::string output_bus;        // empty when none
    uint8_t no_output = 0;         // the main output has no name block: the output is off
    uint64_t start = 0;
    uint64_t end = 0;
    uint32_t input_id_low = 0;     // the two halves of that index list's value
    uint32_t input_id_high = 0;
    int32_t input_kind = -1;       // the index list's kind (2 for a bus); -1 when none
    uint64_t input_position = 0;   // position of that name's length field; 0 when none
};

// The routing facts of one channel whose output is a surround bus.
struct SurroundRoute {
    int32_t width = 0;                 // the bus's number of channels
    std::vector<std::string> legs;     // leg names in index order
    uint8_t stereo = 0;
    int32_t positions[14] = {};        // seven panner values of the first side, then the second
    double divergence = 1.0;           // 0 to 1
    uint8_t panner_found = 0;
    uint8_t has_level_lane = 0;
    double level_db = -144.0;          // the level lane's value before its first point / 10
    std::vector<AutomationLane> position_lanes;
    AutomationLane level_lane;
};

// The bus-to-channel name table.
struct InsertNameTable {
    std::map<std::string, std::vector<uint32_t>> indexes_by_key;  // bus index list -> indexes
    std::map<int, std::string> name_by_index;                      // channel index -> name
    std::map<std::string, std::string> direct_name_by_key;         // bus -> channel it feeds
};

// Appends one record per named channel container, in session order.
void read_plugin_inserts(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                         std::vector<ChannelRecord>& out);

// Builds the table from the session's bus index lists and the channel records. `display_names`
// holds one name per record (same order); an empty or missing entry falls back to the
// record's own name.
void build_insert_name_table(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                             const std::vector<ChannelRecord>& channels,
                             const std::vector<std::string>& display_names,
                             InsertNameTable& out);

// The channel name a key resolves to: its direct name, else the first name found for its
// indexes. `count` (when given) receives the number of distinct names found (1 for a direct
// name, 0 when none).
std::string lookup_name(const InsertNameTable& table, const std::string& key,
                        int* count = nullptr);
