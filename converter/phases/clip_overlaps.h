// The clips stage's stacked and overlapping clips: of clips stacked at one start the one Pro
// Tools plays kept, and overlaps resolved as Pro Tools plays them.
#pragma once

#include <vector>

#include "model/clip_item.h"

struct Run;
struct RunStats;

// Of clips starting in the same millisecond, keeps the one that fits before the next group
// (or the longest); every clip with a playlist entry index keeps its place instead. Returns
// true when the list went by entry indexes.
bool choose_stacked_clips(std::vector<ClipItem>& clips);

// Overlaps resolved as Pro Tools plays them: by playlist entry order (later entries over
// earlier ones) or, without entry indexes, by start order and the layering bytes.
void resolve_overlaps_entry_order(RunStats& stats, std::vector<ClipItem>& clips, double rate);
void resolve_overlaps_by_start(RunStats& stats, std::vector<ClipItem>& clips, double rate);

// Clip edits the overlap resolution makes.
void trim_clip_tail(ClipItem& clip, double n);
void cut_clip_tail(ClipItem& clip, double n);
void trim_clip_head(RunStats& stats, ClipItem& clip, double c, double rate);
