// Learn mode: teaches the converter a plug-in from a REAPER .RfxChain export and appends it to
// sesquin-plugins.txt beside the program. Returns the exit code (0 appended, 1 otherwise).
#pragma once
#include <cstdint>
#include <string>

int run_learn_mode(const std::string& chain_path, const std::string& aax_sign,
                   const std::string& program_path);

// The little-endian u32 at `offset` of the first `size` bytes; 0 when fewer than 4 remain.
uint32_t read_u32le_checked(uint64_t size, const std::string& bytes, uint64_t offset);
// The next token of a chain line from `pos` (spaces skipped; a double-quoted token without its
// quotes, empty when unclosed); `pos` moves past it.
std::string next_rpp_token(const std::string& line, size_t& pos);
