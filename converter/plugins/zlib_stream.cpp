#include "plugins/zlib_stream.h"

#include <cstdint>

void zlib_compress(std::string& out, const void* data, size_t length) {
    const auto* in = static_cast<const unsigned char*>(data);
    out.clear();
    out.push_back(static_cast<char>(0x78));  // deflate, 32 KiB window
    out.push_back(static_cast<char>(0x01));  // no preset dictionary, check bits
    size_t pos = 0;
    do {
        size_t n = length - pos;
        if (n > 65535) n = 65535;
        bool last = pos + n == length;
        out.push_back(static_cast<char>(last ? 1 : 0));  // stored block header
        out.push_back(static_cast<char>(n & 0xFF));
        out.push_back(static_cast<char>((n >> 8) & 0xFF));
        out.push_back(static_cast<char>(~n & 0xFF));
        out.push_back(static_cast<char>((~n >> 8) & 0xFF));
        if (n) out.append(reinterpret_cast<const char*>(in + pos), n);
        pos += n;
    } while (pos < length);
    uint32_t a = 1, b = 0;  // Adler-32 of the data, big-endian at the end
    for (size_t i = 0; i < length; ++i) {
        a = (a + in[i]) % 65521u;
        b = (b + a) % 65521u;
    }
    uint32_t adler = (b << 16) | a;
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((adler >> shift) & 0xFF));
}
