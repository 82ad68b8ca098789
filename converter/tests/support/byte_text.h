// Bytes held in a std::string, as the plug-in state code takes them: numbers in either byte
// order, and a readable form for failure messages.
#pragma once
#include <cstdint>
#include <string>

namespace testsupport {

std::string le32(uint32_t v);    // four bytes, low byte first
std::string be32(uint32_t v);    // four bytes, high byte first
std::string be64(uint64_t v);    // eight bytes, high byte first
std::string be_double(double d); // the double's bits as be64

// Two upper-case hex digits per byte, no separators ("4142" for "AB").
std::string hex(const std::string& bytes);

}  // namespace testsupport
