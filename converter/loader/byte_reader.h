// Bounded reads of numbers and texts from the decrypted session bytes.
//
// Every reader of the session takes (bytes, length) and must never touch a byte at or past
// `length`. These helpers do the bounds test once, in 64 bits and without overflow, so a
// hostile size or offset read from the file can never wrap around and pass the test.
//
//   fits(length, pos, width)      true when the `width` bytes from `pos` lie inside the buffer
//   le16/le32/le64/le_n(p)        raw little-endian loads from a pointer the caller has checked
//   u16_at/u32_at/u64_at(...)     bounded little-endian loads; 0 when the field does not fit
//   read_u16/read_u32/...(...)    bounded loads in either byte order, reporting whether they fit
//
// Sessions saved by Pro Tools 10 and later are little-endian; only older sessions (byte 0x11 of
// the header not 0) are big-endian, and only the tree parse and the session loader care.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class ByteOrder : uint8_t { little, big };

// True when [pos, pos + width) lies inside a buffer of `length` bytes.
inline bool fits(uint64_t length, uint64_t pos, uint64_t width) {
    return pos <= length && width <= length - pos;
}

// True when `count` blocks, each at least its 7-byte header (marker, type, size), can lie
// between `pos` and `end`: a stored count of child blocks beyond that cannot be right, however
// long a list a session holds.
inline bool blocks_can_fit(uint64_t count, uint64_t pos, uint64_t end) {
    return pos <= end && count <= (end - pos) / 7;
}

inline uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t le64(const uint8_t* p) {
    return static_cast<uint64_t>(le32(p)) | (static_cast<uint64_t>(le32(p + 4)) << 32);
}
// A little-endian number of `width` bytes (0 to 8).
inline uint64_t le_n(const uint8_t* p, unsigned width) {
    uint64_t v = 0;
    for (unsigned k = width; k > 0; --k) v = (v << 8) | p[k - 1];
    return v;
}
inline uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t be32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
inline uint64_t be_n(const uint8_t* p, unsigned width) {
    uint64_t v = 0;
    for (unsigned k = 0; k < width; ++k) v = (v << 8) | p[k];
    return v;
}

// Bounded little-endian loads: 0 when the field does not lie inside the buffer.
inline uint8_t u8_at(const uint8_t* bytes, uint64_t length, uint64_t pos) {
    return pos < length ? bytes[pos] : 0;
}
inline uint16_t u16_at(const uint8_t* bytes, uint64_t length, uint64_t pos) {
    return fits(length, pos, 2) ? le16(bytes + pos) : 0;
}
inline uint32_t u32_at(const uint8_t* bytes, uint64_t length, uint64_t pos) {
    return fits(length, pos, 4) ? le32(bytes + pos) : 0;
}
inline uint64_t u64_at(const uint8_t* bytes, uint64_t length, uint64_t pos) {
    return fits(length, pos, 8) ? le64(bytes + pos) : 0;
}
// A five-byte little-endian number (tick positions, note positions and lengths).
inline uint64_t n5_at(const uint8_t* bytes, uint64_t length, uint64_t pos) {
    return fits(length, pos, 5) ? le_n(bytes + pos, 5) : 0;
}

// Bounded loads in the session's byte order. They return false, and leave `out` at 0, when
// the field does not fit.
inline bool read_uint(const uint8_t* bytes, uint64_t length, uint64_t pos, unsigned width,
                      ByteOrder order, uint64_t& out) {
    out = 0;
    if (!fits(length, pos, width)) return false;
    out = order == ByteOrder::little ? le_n(bytes + pos, width) : be_n(bytes + pos, width);
    return true;
}
inline uint16_t ord16(const uint8_t* bytes, uint64_t length, uint64_t pos, ByteOrder order) {
    uint64_t v;
    read_uint(bytes, length, pos, 2, order, v);
    return static_cast<uint16_t>(v);
}
inline uint32_t ord32(const uint8_t* bytes, uint64_t length, uint64_t pos, ByteOrder order) {
    uint64_t v;
    read_uint(bytes, length, pos, 4, order, v);
    return static_cast<uint32_t>(v);
}
inline uint64_t ord64(const uint8_t* bytes, uint64_t length, uint64_t pos, ByteOrder order) {
    uint64_t v;
    read_uint(bytes, length, pos, 8, order, v);
    return v;
}

// A length-prefixed text: a u32 length n at `pos` (in `order`) followed by n bytes, which must
// all lie before `limit` (at most `length`). Returns false, with `out` empty, when the length
// field or the text does not fit. `end` receives the position after the text.
inline bool read_text(const uint8_t* bytes, uint64_t length, uint64_t pos, uint64_t limit,
                      ByteOrder order, std::string& out, uint64_t& end) {
    out.clear();
    if (limit > length) limit = length;
    if (!fits(limit, pos, 4)) return false;
    uint64_t n = order == ByteOrder::little ? le32(bytes + pos) : be32(bytes + pos);
    if (!fits(limit, pos + 4, n)) return false;
    out.assign(reinterpret_cast<const char*>(bytes + pos + 4), static_cast<size_t>(n));
    end = pos + 4 + n;
    return true;
}
