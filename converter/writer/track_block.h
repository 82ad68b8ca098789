// One TRACK block of the project: the track's lines with its mixer values, its FX chain and
// its items.
#pragma once

#include <cstdio>

#include "writer/writer_context.h"

struct Run;

struct TrackRecord;

// Writes the block of the output track at position `index` (from 0) of the list. The mixer
// values are REAPER's defaults here (0 dB, centre or the split side's pan, unmuted unless the
// track was inactive or its voice off), as for a track without a mixer strip.
void write_track_block(Run& run, std::FILE* out, const TrackRecord& track, unsigned long index,
                       const uint8_t* bytes, uint64_t length, WriterContext& context);
