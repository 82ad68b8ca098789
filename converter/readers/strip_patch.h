// A MIDI strip's patch: channel volume, pan and program.
#pragma once

#include <cstdint>

// MIDI patch values of one strip; each -1 when absent.
struct StripPatch {
    int32_t first = -1;    // channel volume, 0 to 127
    int32_t second = -1;   // pan, 0 to 127
    int32_t program = -1;  // program number, 0 to 127
};
