// The session's memory locations (content type 0x2077): markers and named ranges with their
// positions and colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "readers/marker_entry.h"

class SessionMemo;

// Appends one entry per acceptable 0x2077 block, in byte order, dropping an entry whose name,
// start, end and kind repeat an earlier accepted one.
void read_named_ranges_2077(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                            std::vector<MarkerEntry>& out);
