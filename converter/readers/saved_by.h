// The text near the start of a session that names the Pro Tools release that saved it, and
// the colour theme it implies.
#pragma once

#include <cstdint>
#include <string>

struct SavedBy {
    std::string product;  // a text beginning "Pro Tools"; empty when none was found
    std::string version;  // digits and dots only, for example "2023.12"; may be empty
    int32_t year = -1;    // the number before the first dot of the version; -1 when unknown
};

// Fills `out` from the first 1024 bytes: the first length-prefixed text longer than 9 bytes
// that begins "Pro Tools" is the product, the next text after it the version. A version that
// is not digits and dots clears the product and leaves the rest as it was.
void find_pro_tools_version_text(const uint8_t* bytes, uint64_t length, SavedBy& out);

// True when the session was saved by Pro Tools 2020.11 or later, the first release with the
// dark theme. The one place the theme is decided from the saved-by text: a session without a
// version (older releases store none) counts as classic.
bool saved_by_dark_theme(const SavedBy& saved_by);
