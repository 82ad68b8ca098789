// Fast forward searches of the session bytes: for one byte value, and for short u32 lengths.
//
// Readers that look for blocks by a marker or content-type byte test every position in turn;
// searching for the rarest byte of the pattern with memchr first skips the positions that
// cannot match without looking at them one by one.
#pragma once

#include <cstdint>
#include <cstring>

#include "loader/byte_reader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The first position in [from, end) holding `value`, or `end` when there is none.
inline uint64_t next_byte_at(const uint8_t* bytes, uint64_t from, uint64_t end, uint8_t value) {
    if (from >= end) return end;
    const void* hit = std::memchr(bytes + from, value, static_cast<size_t>(end - from));
    return hit ? static_cast<uint64_t>(static_cast<const uint8_t*>(hit) - bytes) : end;
}

// Calls fn(p), in ascending order, for every position p in [from, end) holding `value`, until fn
// returns false. Where the byte is common (the block marker, a frequent content type: one in a
// few dozen bytes), sixty-four bytes are compared at once and the hits taken from their mask,
// instead of one search per hit; past sixty-four bytes without one, a search goes on to the
// next, so a rare byte costs about what searching for each hit costs.
template <class Fn>
inline void for_each_byte_at(const uint8_t* bytes, uint64_t from, uint64_t end, uint8_t value,
                             Fn&& fn) {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(value));
    auto mask = [&](const uint8_t* p) {
        return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), wanted))));
    };
    while (from < end && end - from >= 64) {
        const uint8_t* p = bytes + from;
        uint64_t hits = mask(p) | (mask(p + 16) << 16) | (mask(p + 32) << 32) | (mask(p + 48) << 48);
        if (!hits) {
            from = next_byte_at(bytes, from + 64, end, value);
            continue;
        }
        do {
            if (!fn(from + static_cast<uint64_t>(__builtin_ctzll(hits)))) return;
            hits &= hits - 1;
        } while (hits);
        from += 64;
    }
#endif
    for (uint64_t p = next_byte_at(bytes, from, end, value); p < end;
         p = next_byte_at(bytes, p + 1, end, value))
        if (!fn(p)) return;
}

// The first position p in [from, scan_end) whose byte at p + `at` is `value`, or scan_end; the
// caller keeps scan_end + at within the buffer. Most blocks share a few content types, so one
// byte of the wanted type (at p + 7 or p + 8) is far rarer than the block marker, and a scan
// tests only the positions holding it.
inline uint64_t next_type_byte(const uint8_t* bytes, uint64_t from, uint64_t scan_end,
                               uint64_t at, uint8_t value) {
    return next_byte_at(bytes, from + at, scan_end + at, value) - at;
}

// next_type_byte for the low byte of the content type (at p + 7).
inline uint64_t next_type_low(const uint8_t* bytes, uint64_t from, uint64_t scan_end,
                              uint8_t low) {
    return next_type_byte(bytes, from, scan_end, 7, low);
}

// Calls take(p), in ascending order, for every position p with four bytes inside the buffer
// whose byte lies in [lo, hi] (1 <= lo <= hi) and is followed by three zero bytes: the u32
// lengths from lo to hi. Sixty-four bytes are looked at together: masks of their zero bytes and
// of their bytes in the range give the positions among the first 61 that have that shape, and
// only those are handed on.
template <class Take>
inline void for_each_short_length_between(const uint8_t* bytes, uint64_t length, uint8_t lo,
                                          uint8_t hi, Take&& take) {
    uint64_t from = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi8(static_cast<char>(lo));
    const __m128i span = _mm_set1_epi8(static_cast<char>(hi - lo));
    // Bit k: byte k is zero; and bit k: byte k lies in [lo, hi] (minus lo, it is at most hi - lo).
    auto masks = [&](const uint8_t* p, uint64_t& z, uint64_t& in) {
        z = 0;
        in = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            const __m128i over = _mm_subs_epu8(_mm_sub_epi8(v, low), span);
            z |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))))
                 << (16 * k);
            in |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(over, zero))))
                  << (16 * k);
        }
    };
    constexpr uint64_t kFirst61 = (uint64_t{1} << 61) - 1;
    for (; length >= 64 && from <= length - 64; from += 61) {
        uint64_t z = 0, in = 0;
        masks(bytes + from, z, in);
        uint64_t shape = in & (z >> 1) & (z >> 2) & (z >> 3) & kFirst61;
        while (shape) {
            take(from + static_cast<uint64_t>(__builtin_ctzll(shape)));
            shape &= shape - 1;
        }
    }
#else
    // Eight bytes at a time: 0x80 in each zero byte, the positions among the first five.
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    for (; length >= 8 && from <= length - 8; from += 5) {
        const uint64_t w = le64(bytes + from);
        const uint64_t z = ~(((w & kLow7) + kLow7) | w | kLow7);
        uint64_t shape = ~z & (z >> 8) & (z >> 16) & (z >> 24) & 0x8080808080ULL;
        while (shape) {
            const uint64_t p = from + static_cast<uint64_t>(__builtin_ctzll(shape) >> 3);
            if (bytes[p] >= lo && bytes[p] <= hi) take(p);
            shape &= shape - 1;
        }
    }
#endif
    for (; length >= 4 && from <= length - 4; ++from)
        if (bytes[from] >= lo && bytes[from] <= hi && bytes[from + 1] == 0 && bytes[from + 2] == 0 &&
            bytes[from + 3] == 0)
            take(from);
}

// for_each_short_length_between for every length from 1 to 255.
template <class Take>
inline void for_each_short_length(const uint8_t* bytes, uint64_t length, Take&& take) {
    for_each_short_length_between(bytes, length, 1, 255, take);
}
