// The clips stage's playlist entries: the placements that stand for clip groups and for fades
// inside them dropped, then fade clips and deleted placements dropped and the entry facts
// (entry index, lock, colour, layering) bound to the clips.
#pragma once

struct RunStats;
struct ClipsWork;
struct SessionModel;

// Step 7: the placements that stand for clip groups and for fades inside them.
void drop_group_placements(const ClipsWork& work, SessionModel& model);

// Step 8: fade clips (unless `keep_fade_clips`) and deleted placements dropped, the playlist
// entry facts bound to clips.
void apply_entry_facts(RunStats& stats, const ClipsWork& work, SessionModel& model,
                       bool keep_fade_clips);
