/*
 * Appends integers to a byte string by shifting out one byte at a time, so the result is
 * little-endian whatever the host's byte order.
 */
#include "plugins/byte_append.h"

void append_le32(std::string& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void append_u32le(std::string& bytes, uint32_t value) { append_le32(bytes, value); }

void append_pin_mask(std::string& bytes, uint32_t pin) {
    uint32_t low = 0, high = 0;
    if (pin < 32) low = 1u << pin;
    else if (pin < 64) high = 1u << (pin - 32);
    append_le32(bytes, low);
    append_le32(bytes, high);
}
