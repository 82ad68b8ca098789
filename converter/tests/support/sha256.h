// SHA-256 of a byte buffer, as a lower-case hex text (tests compare decrypted sessions with
// known digests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace testsupport {

std::string sha256_hex(const uint8_t* data, size_t size);

}  // namespace testsupport
