// One marker or range of the session, as read.
#pragma once

#include <cstdint>
#include <string>

// One memory location.
struct MarkerEntry {
    std::string name;          // up to 128 bytes
    uint8_t flags = 0;         // as stored; bit 1 allows positions in samples
    int32_t kind = 0;          // 0 none (not written), 1 marker, 2 range (selection)
    double start = 0.0;        // ticks from the session start, or samples when sample_based
    double end = 0.0;
    int32_t palette_index = -2;  // signed 16-bit palette value; -2 when absent
    int32_t colour_slot = -1;    // unsigned 16-bit slot number; -1 when absent
    int32_t rgb = -1;            // 0xRRGGBB; -1 when absent
    uint8_t sample_based = 0;    // 1 when start and end are samples
};
