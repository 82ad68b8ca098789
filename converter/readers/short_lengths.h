// A forward search of part of the session for a short u32 length: the text references the
// readers look for start with one, and inside a block most positions cannot hold one, so sixteen
// positions are tested together before any of them is looked at alone.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The first position q in [from, to) whose u32 (little-endian) lies in [lo, hi], with
// 1 <= lo <= hi <= 255: the byte at q in that range and the three after it zero; `to` when
// there is none. The caller keeps the bytes up to to + 3 inside the buffer.
inline uint64_t next_short_length(const uint8_t* bytes, uint64_t from, uint64_t to, uint8_t lo,
                                  uint8_t hi) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi8(static_cast<char>(lo));
    const __m128i span = _mm_set1_epi8(static_cast<char>(hi - lo));
    auto load = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    // Sixteen positions from `from` read the bytes up to from + 18, inside to + 3.
    while (from < to && to - from >= 16) {
        const uint8_t* p = bytes + from;
        // Byte k in [lo, hi]: minus lo (wrapping), it is at most hi - lo.
        const __m128i in = _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(load(p), low), span), zero);
        const __m128i rest = _mm_or_si128(_mm_or_si128(load(p + 1), load(p + 2)), load(p + 3));
        const uint32_t hits = static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_and_si128(in, _mm_cmpeq_epi8(rest, zero))));
        if (hits) return from + static_cast<uint64_t>(__builtin_ctz(hits));
        from += 16;
    }
#endif
    for (; from < to; ++from)
        if (bytes[from] >= lo && bytes[from] <= hi && bytes[from + 1] == 0 && bytes[from + 2] == 0 &&
            bytes[from + 3] == 0)
            return from;
    return to;
}
