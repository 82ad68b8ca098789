// Deterministic project identifiers: the same seed always gives the same GUID text, so
// converting a session twice writes the same project.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (38 characters, upper-case hex) from a 32-bit seed.
std::string guid_from_seed(uint32_t seed);

// The characters of a GUID text.
constexpr size_t kGuidLength = 38;

// The same text written at `at`, which has kGuidLength characters of room; returns its end. A
// track's rows are made in one buffer: the GUID goes there without a string of its own.
char* put_guid(char* at, uint32_t seed);
