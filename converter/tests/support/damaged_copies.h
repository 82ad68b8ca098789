// Damaged copies of session bytes for the readers' bounds tests. Every copy is a buffer of
// exactly its length, so a read past its end is caught by the address sanitizer.
//
//   testsupport::for_each_damaged_copy(bytes, 777, [](const uint8_t* p, uint64_t n) {
//       read_something(p, n, ...);
//   });
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "support/session_builder.h"

namespace testsupport {

using ByteReader = std::function<void(const uint8_t* data, uint64_t size)>;

// Runs `fn` on a fresh buffer holding exactly the `n` bytes at `p`.
void run_on_exact_copy(const uint8_t* p, size_t n, const ByteReader& fn);

// Runs `fn` on copies of `s` cut at many lengths (every length up to 256, then every 97th
// one), then on 300 copies with bytes changed at places drawn from `seed`; every third
// change is kept, so damage accumulates.
void for_each_damaged_copy(const Bytes& s, uint32_t seed, const ByteReader& fn);

// A reader that says how many records it found.
using CountingReader = std::function<size_t(const uint8_t* data, uint64_t size)>;

// for_each_damaged_copy with a promise checked on every copy: a cut copy never gives more
// records than the whole session `s`, and a copy with changed bytes never more than the whole
// session plus `changed_slack` (a changed byte can make one more text or block look valid).
// A broken promise is a test failure naming the copy.
void expect_damage_never_adds_records(const Bytes& s, uint32_t seed, const CountingReader& fn,
                                      size_t changed_slack = 0);

}  // namespace testsupport
