/*
 * Feeds a reader callback shortened and altered versions of a byte string, each in its own heap
 * buffer. Two sweeps share the cut steps and the number generator, so an equal seed gives them the
 * same copies. The second sweep also compares record counts with that of the undamaged bytes.
 */
#include "support/damaged_copies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace testsupport {

void run_on_exact_copy(const uint8_t* p, size_t n, const ByteReader& fn) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[n ? n : 1]);
    if (n) std::memcpy(copy.get(), p, n);
    fn(copy.get(), static_cast<uint64_t>(n));
}

void for_each_damaged_copy(const Bytes& s, uint32_t seed, const ByteReader& fn) {
    // Cuts run 0, 1, ... 256, then 353, 450 and so on. With 400 bytes the last cut is 353, so the
    // full length is tried only when a step lands on it.
    for (size_t cut = 0; cut <= s.size(); cut += (cut < 256 ? 1 : 97)) run_on_exact_copy(s.data(), cut, fn);
    if (s.empty()) return;  // nothing to change
    Bytes flipped = s;
    uint32_t rng = seed;
    for (int k = 0; k < 300; ++k) {
        rng = rng * 1103515245u + 12345u;
        size_t at = (rng >> 8) % s.size();
        uint8_t old = flipped[at];
        // The mask goes from 0xFF (k = 0) down to 0x01 (k = 7) and is never zero, so the byte
        // really changes.
        flipped[at] = static_cast<uint8_t>(old ^ (0xFF >> (k % 8)));
        run_on_exact_copy(flipped.data(), flipped.size(), fn);
        if (k % 3) flipped[at] = old;  // keep every third change
    }
}

void expect_damage_never_adds_records(const Bytes& s, uint32_t seed, const CountingReader& fn,
                                      size_t changed_slack) {
    size_t whole = 0;
    run_on_exact_copy(s.data(), s.size(), [&](const uint8_t* p, uint64_t n) { whole = fn(p, n); });
    size_t failures = 0;
    for (size_t cut = 0; cut <= s.size(); cut += (cut < 256 ? 1 : 97)) {
        run_on_exact_copy(s.data(), cut, [&](const uint8_t* p, uint64_t n) {
            const size_t found = fn(p, n);
            // `failures` rises only for a broken promise and is shared with the loop over changed
            // bytes, so one call prints at most five messages.
            if (found > whole && failures++ < 5)
                ADD_FAILURE() << "cut at " << cut << " gives " << found << " records, the whole "
                              << whole;
        });
    }
    // The position below is taken modulo the size, which must not be zero.
    if (s.empty()) return;
    Bytes flipped = s;
    uint32_t rng = seed;
    for (int k = 0; k < 300; ++k) {
        rng = rng * 1103515245u + 12345u;
        size_t at = (rng >> 8) % s.size();
        uint8_t old = flipped[at];
        flipped[at] = static_cast<uint8_t>(old ^ (0xFF >> (k % 8)));
        run_on_exact_copy(flipped.data(), flipped.size(), [&](const uint8_t* p, uint64_t n) {
            const size_t found = fn(p, n);
            if (found > whole + changed_slack && failures++ < 5)
                ADD_FAILURE() << "change " << k << " (byte " << at << ") gives " << found
                              << " records, the whole " << whole;
        });
        if (k % 3) flipped[at] = old;
    }
}

}  // namespace testsupport
