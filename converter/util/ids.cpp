#include "util/ids.h"

#include <cstdio>

std::string guid_from_seed(uint32_t seed) {
    const uint32_t h = seed * 0x9E3779B1u + 0x9E3779B9u;
    const uint32_t a = h * 0x218A205Bu;
    const uint32_t b = h * 0x85EBCA77u;
    const uint32_t c = h * 0x9C6B79B5u;
    char buf[48];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%04X-%04X%08X}", static_cast<unsigned>(h),
                  static_cast<unsigned>(b >> 16), static_cast<unsigned>(b & 0xFFFF),
                  static_cast<unsigned>(a >> 16), static_cast<unsigned>(a & 0xFFFF),
                  static_cast<unsigned>(c));
    return buf;
}
