// The hash of a track, strip or playlist name for the tables that find values by name. Names
// are short (a dozen bytes most often), and the library's string hash costs some fifty
// instructions on one of them; this one reads a name eight bytes at a time, the last under
// eight bytes in two overlapping reads, and mixes the result so its low bits, which place an
// entry, depend on every byte. The tables compare names on a match, so a collision costs a
// probe and never an answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace name_hash_detail {

inline uint64_t load64(const unsigned char* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

inline uint64_t load32(const unsigned char* at) {
    uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

inline uint64_t mix(uint64_t value) {
    value ^= value >> 32;
    value *= 0xd6e8feb86659fd93ULL;
    value ^= value >> 32;
    value *= 0xd6e8feb86659fd93ULL;
    value ^= value >> 32;
    return value;
}

}  // namespace name_hash_detail

inline size_t name_hash(std::string_view name) {
    using namespace name_hash_detail;
    const unsigned char* at = reinterpret_cast<const unsigned char*>(name.data());
    size_t left = name.size();
    uint64_t hash = 0x9e3779b97f4a7c15ULL ^ (left * 0xff51afd7ed558ccdULL);
    for (; left >= 8; left -= 8, at += 8) hash = (hash ^ load64(at)) * 0xc4ceb9fe1a85ec53ULL;
    uint64_t tail = 0;
    if (left >= 4)
        tail = load32(at) | (load32(at + left - 4) << 32);
    else if (left > 0)
        tail = at[0] | (uint64_t{at[left / 2]} << 8) | (uint64_t{at[left - 1]} << 16);
    return static_cast<size_t>(mix(hash ^ tail));
}

// A name with its hash, worked out once for a name asked of several tables that hash alike
// (a track's name is asked of a dozen as its rows are written).
struct HashedName {
    explicit HashedName(std::string_view name) : text(name), hash(name_hash(name)) {}
    std::string_view text;
    size_t hash;
};
