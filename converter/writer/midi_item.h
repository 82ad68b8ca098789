// The MIDI clips of a track as project items with in-line MIDI sources: the track's Pro Tools
// patch at the start of each item, its Real-Time Properties (transpose, velocity, delay)
// applied to the stored events, SysEx as Base64 blocks, and an All Notes Off at the end of the
// source, which is as long as the item.
#pragma once

#include <cstdio>

struct Run;
struct TrackRecord;
struct WriterContext;

// Writes one ITEM block per MIDI chunk of the track whose length is above 0, in order. The
// track keys counted once per project are kept in the context.
void write_midi_items(Run& run, WriterContext& context, std::FILE* out, const TrackRecord& track);
