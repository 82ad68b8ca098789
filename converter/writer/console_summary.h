// The console summary after the project is written: what was read, where the project went,
// and the counts of tracks, clips and notes.
#pragma once

#include <cstdint>

void print_console_summary(const uint8_t* bytes, uint64_t length);
