// Everything of the project that comes before the first track: the project line, the project
// settings, the recording format, and the master section with its FX chain.
#pragma once

#include <cstdint>
#include <cstdio>

#include "writer/writer_context.h"

// Writes the header and the master section. The master strip's level, mute and automation,
// the timecode start, markers, the pan law and the edit grid are written at their defaults
// here: 0 dB, unmuted, 30 fps from 0, no markers, Pro Tools' -3 dB pan law, no grid.
void write_project_header(std::FILE* out, const uint8_t* bytes, uint64_t length,
                          WriterContext& context);
