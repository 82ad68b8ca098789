// One audio clip as a project item: placement, fades, mute and lock, source offset, play rate,
// name, stretch markers, clip gain and polarity, and its audio source.
#pragma once

#include <cstdio>

struct ClipItem;

// Writes the ITEM block of `clip` (at the item indentation of a track block) and counts it.
void write_audio_item(std::FILE* out, const ClipItem& clip);
