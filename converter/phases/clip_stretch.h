// Elastic Audio on clips: the stretch a clip's warp map gives (play rate and stretch markers),
// the pitch shift, and one common stretch for a track whose clips all play at the same rate.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "model/clip_item.h"
#include "phases/clips_work.h"
#include "model/session_model.h"

struct RunStats;

// Each warped clip gets its timeline length, play rate and stretch markers from its warp map.
void apply_warp_stretch(RunStats& stats, const ClipsWork& work,
                        TrackMap<std::vector<ClipItem>>& clips_by_track);

// Each clip takes its pitch shift in semitones by name, from read_clip_pitch's `pitch`.
void apply_clip_pitch(RunStats& stats, const std::map<std::string, double>& pitch,
                      TrackMap<std::vector<ClipItem>>& clips_by_track);

// A track whose clips follow each other at one common rate other than 1 gets that rate on its
// warped clips (not under --no-stretch).
void apply_common_stretch(RunStats& stats, const ClipsWork& work, SessionModel& model,
                          bool no_stretch);

// Step 11 of the clips stage: the timeline length of every warped clip.
void measure_warped_lengths(ClipsWork& work, SessionModel& model);
