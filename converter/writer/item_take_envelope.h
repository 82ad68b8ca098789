// The parts of an audio item that carry a clip's fades and clip gain: the FADEIN and FADEOUT
// lines (a fade REAPER cannot draw is left to the envelope), the take volume envelope with the
// clip gain line and the drawn fades, and the take FX block with the Clip Effects and the
// Melodyne entry.
#pragma once

#include <cstdio>
#include <string>

#include "util/number_text.h"

struct Run;
struct RunStats;

struct ClipItem;

// Which fade sides of an item are drawn into its take volume envelope.
struct ItemFades {
    bool in_drawn = false;
    bool out_drawn = false;
};

// Decides the drawn sides (a side asked to be drawn must have a length, match the length
// recorded for it and fit the clip) and writes the FADEIN and FADEOUT lines; counts the drawn
// fades and the ones that fall back to REAPER's shapes.
ItemFades write_item_fade_lines(RunStats& stats, std::FILE* out, const ClipItem& clip);
// The same lines appended to `text`.
ItemFades append_item_fade_lines(RunStats& stats, std::string& text, const ClipItem& clip);
// The most characters the two lines take: eight numbers and their words.
constexpr size_t kItemFadeLinesRoom = 8 * kNumberRoom + 96;
// The same lines written at `at` (room for kItemFadeLinesRoom characters); sets `fades` and
// returns the end of the lines.
char* put_item_fade_lines(RunStats& stats, char* at, const ClipItem& clip, ItemFades& fades);

// Writes the take VOLENV block when the clip has a gain line of two or more points or a drawn
// fade; nothing otherwise.
void write_take_volume_envelope(Run& run, std::FILE* out, const ClipItem& clip, const ItemFades& fades);
// The same block appended to `text`.
void append_take_volume_envelope(Run& run, std::string& text, const ClipItem& clip, const ItemFades& fades);

// The take FX text of the clip: its Clip Effects chain with `melodyne_entry` (the Melodyne
// plug-in text, may be empty) right after the chain's four header lines, or the Melodyne entry
// framed alone; empty when there is neither.
std::string item_take_fx_text(Run& run, const ClipItem& clip, const std::string& melodyne_entry,
                              unsigned long item_number);
