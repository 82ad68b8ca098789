// Melodyne documents from the session's "ARA Data" folder. This build does not read or merge
// them: unwrapping and parsing refuse every file and the merge gives no bytes.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct WriteRecord;  // one Melodyne source of the project's ARA block (the project writer's)

struct MelodyneFieldEntry {
    unsigned char bytes[64] = {};
};

struct MelodyneArchive {
    std::vector<std::string> names;
    std::vector<MelodyneFieldEntry> types;
    std::vector<uint32_t> element_types;
    std::vector<std::pair<std::string, std::string>> strings;
    std::map<uint32_t, std::string> elements;
};

// Checks the "GNBKVAi\0" container and inflates its stream into `out`; false on any failure,
// `out` unchanged.
bool unwrap_gnbk_container(const std::string& file_bytes, std::string& out);
// Reads the archive's chunk table; true only when the whole table was read.
bool parse_chunk_table(MelodyneArchive& archive, const std::string& payload);
// The merged document bytes, empty when the merge fails (error text in `error`).
std::string merge_melodyne_archives(std::string& out, const MelodyneArchive& document,
                                    const std::vector<WriteRecord>& records, std::string& error);
