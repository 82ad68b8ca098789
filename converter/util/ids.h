// Deterministic project identifiers: the same seed always gives the same GUID text, so
// converting a session twice writes the same project.
#pragma once
#include <cstdint>
#include <string>

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (38 characters, upper-case hex) from a 32-bit seed.
std::string guid_from_seed(uint32_t seed);
