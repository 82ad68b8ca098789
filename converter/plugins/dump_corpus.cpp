/*
 * Writes a plugin insert's raw session block and its converted state as a pair of files, and adds
 * a row about them to index.tsv. The file name carries a hash of both contents, so the same pair
 * under the same code leads to the same path. An existing block file therefore means the insert
 * was dumped before, and dump_corpus_files returns without touching the index. The caller owns the
 * error flag that limits the complaint about the folder to one.
 */
#include "plugins/dump_corpus.h"

#include <cstdio>

#include "platform/platform.h"

namespace {

// Takes the running hash as an argument so that calls can be chained: the result for the block
// seeds the one for the chunk. Null bytes leave the hash as it was.
uint64_t fnv1a(uint64_t hash, const uint8_t* bytes, uint64_t length) {
    for (uint64_t i = 0; bytes && i < length; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001B3ull;
    }
    return hash;
}

bool write_all(std::FILE* f, const uint8_t* bytes, uint64_t length) {
    if (!f) return false;
    const bool ok = length == 0 || std::fwrite(bytes, 1, length, f) == length;
    // The close comes first in the condition so that the file is closed even after a short write.
    // Its result counts too, because buffered bytes may fail to reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

void say_cannot_write(bool& said, const std::string& folder) {
    if (said) return;
    said = true;
    std::fprintf(stderr, "--dump-corpus: cannot write in %s (does the directory exist?)\n",
                 folder.c_str());
}

}  // namespace

std::string dump_corpus_file_code(const std::string& code) {
    std::string safe;
    for (char c : code) safe += (c == '/' || c == '\\' || c == ':') ? '_' : c;
    // Runs of dots are replaced in pairs from the left, so "a...b" becomes "a__.b".
    for (size_t at = safe.find(".."); at != std::string::npos; at = safe.find("..", at))
        safe.replace(at, 2, "__");
    return safe;
}

std::string dump_corpus_path(const std::string& folder, const std::string& code,
                             const uint8_t* block, uint64_t block_length, const uint8_t* chunk,
                             uint64_t chunk_length, const char* kind) {
    const uint64_t hash = fnv1a(fnv1a(0xCBF29CE484222325ull, block, block_length), chunk,
                                chunk_length);
    // Sixteen hex digits and the terminating null. Printing two 32-bit halves avoids a 64-bit
    // format specifier.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%08x%08x", static_cast<unsigned>(hash >> 32),
                  static_cast<unsigned>(hash & 0xFFFFFFFFu));
    std::string path = folder + "/" + dump_corpus_file_code(code) + "." + digits + "." +
                       (kind ? kind : "");
    if (path.size() > kDumpCorpusPathMax) path.resize(kDumpCorpusPathMax);
    return path;
}

void dump_corpus_files(bool& error_said, const std::string& folder, const PluginRecord& insert,
                       const CatalogRecord* row, const uint8_t* data, uint64_t length,
                       const std::string& state, const std::string& session_path) {
    const uint64_t begin = insert.block_offset;
    const uint64_t end = insert.state_end < length ? insert.state_end : length;
    // With block_offset 100, state_end 500 and length 300, the end is cut to 300 and the block is
    // 200 bytes. An offset at or past the end gives a null block of length 0.
    const uint8_t* block = data && begin < end ? data + begin : nullptr;
    const uint64_t block_length = block ? end - begin : 0;
    const uint8_t* chunk = reinterpret_cast<const uint8_t*>(state.data());

    const std::string block_path =
        dump_corpus_path(folder, insert.code, block, block_length, chunk, state.size(), "block");
    if (std::FILE* existing = open_for_reading(block_path)) {
        std::fclose(existing);
        return;
    }
    CreateResult created = CreateResult::failed;
    std::FILE* f = create_new_file(block_path, created);
    // Covers a file that came into being after the check above; it is treated as already dumped.
    if (created == CreateResult::exists) {
        if (f) std::fclose(f);
        return;
    }
    if (!f) {
        say_cannot_write(error_said, folder);
        return;
    }
    write_all(f, block, block_length);
    const std::string chunk_path =
        dump_corpus_path(folder, insert.code, block, block_length, chunk, state.size(), "chunk");
    // A failed open passes null, which write_all accepts.
    write_all(std::fopen(chunk_path.c_str(), "wb"), chunk, state.size());

    const std::string index_path = folder + "/index.tsv";
    std::FILE* index = std::fopen(index_path.c_str(), "ab");
    if (!index) {
        say_cannot_write(error_said, folder);
        return;
    }
    // The initial position of a stream opened for appending depends on the C library, so it is
    // moved to the end before ftell. Zero then means an empty file, which needs the heading row.
    std::fseek(index, 0, SEEK_END);
    if (std::ftell(index) <= 0)
        std::fputs("name\tsig\tproduct\tident\tkind\tblocklen\tdocoff\tdoclen\tchunklen\tsession\n",
                   index);
    // The name is the block file's name without its folder and kind.
    std::string name =
        block_path.size() > folder.size() + 1 ? block_path.substr(folder.size() + 1) : std::string();
    if (name.size() >= 5) name.resize(name.size() - 5);
    // Made relative to the block file: state_offset 340 in a block that begins at 300 is written
    // as 40. An unset offset, or one before the block, is written as 0.
    const uint64_t state_at =
        insert.state_offset != 0 && insert.state_offset >= begin ? insert.state_offset - begin : 0;
    // The columns follow the heading's order. A missing catalog row leaves its two columns empty,
    // which keeps the later ones in place.
    std::fprintf(index, "%s\t%s\t%s\t%s\t%d\t%llu\t%llu\t%u\t%u\t%s\n", name.c_str(),
                 insert.code.c_str(), row && row->display_name ? row->display_name : "",
                 row && row->ident ? row->ident : "", static_cast<int>(insert.state_kind),
                 static_cast<unsigned long long>(block_length),
                 static_cast<unsigned long long>(state_at), static_cast<unsigned>(insert.state_size),
                 static_cast<unsigned>(state.size()), session_path.c_str());
    std::fclose(index);
}
