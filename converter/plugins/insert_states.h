// Decoding of the plug-in inserts stored in the session: every block of content type 0x1038
// becomes one PluginRecord with its plug-in code, where its stored state lies and in which
// container (the state kind, plugins/state_kinds.h), its control values, its bypass and
// inactive flags, its enclosing mixer-strip block and its parameters with their automation.
//
// Nothing here prints or fails: what is not recognised stays at the record's defaults. Every
// read is bounded by the buffer and, inside an insert, by its state end; offsets are 64-bit.
// The functions that take a block offset and a state end without a size expect the state end
// to lie inside the bytes (as every decoded record's does).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/plugin_record.h"

class SessionMemo;

// Appends one record per decodable 0x1038 block, in ascending block offset, then attaches the
// parameters (0x260f / 0x260b blocks) to the nearest record before them.
void decode_insert_states(const uint8_t* data, uint64_t length, SessionMemo* memo,
                          std::vector<PluginRecord>& out);

// Locates a stored state that no container marker placed; on success sets the kind to 13.
void classify_plugin_chunk(const uint8_t* data, uint64_t block_offset, uint64_t state_end,
                           PluginRecord& record);

// The first chunk after the leading "elck" chunk that holds binary data: its data offset and
// size, and in `count` (may be null) how many such chunks the insert holds.
bool find_elck(const uint8_t* data, uint64_t block_offset, uint64_t state_end, uint64_t& offset,
               uint32_t& size, uint32_t* count);

// One chunk of an insert's chunk list: where it begins and its size, header included (its data
// follows the 56-byte header).
struct PluginChunkSpan {
    uint64_t offset = 0;
    uint32_t size = 0;
};
// The insert's chunk list from B+17, every chunk checked (size of at least 56, inside the state
// end, the insert's code repeated); false at a malformed chunk or when more than 8 bytes remain
// after the last one.
bool walk_plugin_chunks(const uint8_t* data, uint64_t block_offset, uint64_t state_end,
                        std::vector<PluginChunkSpan>& chunks);

// The insert's "elck" named values: control name (without its "l_"/"d_" prefix) -> value.
bool read_elck_values(const uint8_t* data, uint64_t block_offset, uint64_t state_end,
                      std::map<std::string, double>& values);

// Reads "l_"/"d_" entries with a fixed distance from tag to value; true when any were read.
bool parse_control_values(const uint8_t* data, uint64_t start, uint64_t end, uint64_t gap,
                          std::vector<float>& values);

// The text between the first <tag> and the </tag> after it inside [from, to); empty when either
// is missing.
std::string xml_element_text(const uint8_t* data, uint64_t from, uint64_t to,
                             const char* tag_name);
