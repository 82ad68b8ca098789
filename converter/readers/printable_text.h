// Tests of the texts stored in session blocks.
//
// A name is printable when every byte is 0x20 to 0x7E, 0x80 to 0xBF or 0xC2 to 0xF4 (ASCII and
// the bytes of UTF-8 sequences, without the overlong lead bytes); ASCII-printable when every
// byte is 0x20 to 0x7E.
#pragma once

#include <cstdint>
#include <string>

inline bool is_printable_byte(uint8_t c) {
    return (c >= 0x20 && c <= 0x7E) || (c >= 0x80 && c <= 0xBF) || (c >= 0xC2 && c <= 0xF4);
}
inline bool is_ascii_printable_byte(uint8_t c) { return c >= 0x20 && c <= 0x7E; }

// True when the n bytes at p are printable. The caller has checked that they lie in the buffer.
inline bool printable_run(const uint8_t* p, uint64_t n) {
    for (uint64_t k = 0; k < n; ++k)
        if (!is_printable_byte(p[k])) return false;
    return true;
}
inline bool ascii_printable_run(const uint8_t* p, uint64_t n) {
    for (uint64_t k = 0; k < n; ++k)
        if (!is_ascii_printable_byte(p[k])) return false;
    return true;
}

inline std::string text_of(const uint8_t* p, uint64_t n) {
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}
