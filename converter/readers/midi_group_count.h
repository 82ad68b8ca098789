// One MIDI clip group counted for the console summary, by the MIDI track it lies on.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// For read_console_midi_info and the marker walk: counts into `counts` the MIDI clip group whose
// block starts at the marker at p (p + 13 < length), and returns where the next group may
// start: past that block, or p + 1 when no group starts at p.
uint64_t count_console_midi_group(const uint8_t* bytes, uint64_t length, uint64_t p,
                                  std::map<std::string, int32_t>& counts);
