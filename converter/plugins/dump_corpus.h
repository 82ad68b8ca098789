// --dump-corpus: every converted plug-in state is kept beside the stored Pro Tools block it came
// from, as a pair of files in a folder, with one line per pair in the folder's index.tsv, so
// new state layouts can be studied from real sessions.
#pragma once
#include <cstdint>
#include <string>

#include "plugins/catalog.h"
#include "model/plugin_record.h"

// Longest path the dump writes (the text is cut to this many bytes).
constexpr size_t kDumpCorpusPathMax = 1199;

// "folder/code.HHHHHHHHLLLLLLLL.kind": the 64-bit FNV-1a hash over the block bytes, then on over
// the chunk bytes. The code comes from the session, so "/", "\", ":" and ".." in it are replaced
// by "_" and the file stays inside the folder.
std::string dump_corpus_path(const std::string& folder, const std::string& code,
                             const uint8_t* block, uint64_t block_length, const uint8_t* chunk,
                             uint64_t chunk_length, const char* kind);

// The code as it may stand in a file name.
std::string dump_corpus_file_code(const std::string& code);

// Writes the insert's block (block_offset to state_end of the session bytes) and its converted
// state into the folder and adds the index line; does nothing when the block file exists. When
// the folder cannot be written, says so on the error stream unless `error_said` (which it then
// sets) tells that it has already been said in this project.
void dump_corpus_files(bool& error_said, const std::string& folder, const PluginRecord& insert,
                       const CatalogRecord* row, const uint8_t* data, uint64_t length,
                       const std::string& state, const std::string& session_path);
