// Little-endian words appended to byte strings (plug-in states, Melodyne containers).
#pragma once
#include <cstdint>
#include <string>

// Four bytes, least significant first.
void append_le32(std::string& bytes, uint32_t value);
void append_u32le(std::string& bytes, uint32_t value);
// A 64-bit pin mask as two u32, low half first: pins 0-31 in the first, 32-63 in the second,
// any larger pin gives two zeros.
void append_pin_mask(std::string& bytes, uint32_t pin);
