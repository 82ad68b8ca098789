#include "plugins/melodyne_archive.h"

#include <cstring>

bool unwrap_gnbk_container(const std::string& file_bytes, std::string& out) {
    (void)out;
    if (file_bytes.size() < 22) return false;
    if (std::memcmp(file_bytes.data(), "GNBKVAi\0", 8) != 0) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(file_bytes.data()) + 16;
    uint64_t payload = uint64_t(p[0]) | (uint64_t(p[1]) << 8) | (uint64_t(p[2]) << 16) |
                       (uint64_t(p[3]) << 24);
    if (file_bytes.size() < 20 + payload) return false;
    return false;  // no inflater in this build: the stream counts as not inflated
}

bool parse_chunk_table(MelodyneArchive& archive, const std::string& payload) {
    (void)archive;
    (void)payload;
    return false;
}

std::string merge_melodyne_archives(std::string& out, const MelodyneArchive& document,
                                    const std::vector<WriteRecord>& records, std::string& error) {
    (void)document;
    (void)records;
    out.clear();
    error = "this build does not merge Melodyne edits";
    return out;
}
