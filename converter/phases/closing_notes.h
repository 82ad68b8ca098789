// The audio placements the closing notes read: the reading phase sets aside, as it frees the
// placement list, those that can change the notes (the clips over ten minutes and one longest
// clip); the finish (report/finish.h) reads them.
#pragma once

#include <cstddef>
#include <vector>

struct SessionModel;
struct TrackRegionRecord;

// Of the audio placements the closing notes read, keeps only those that can change them (the
// clips over ten minutes and one longest clip) and frees the rest: on a large session the
// list holds tens of megabytes that nothing reads between the reading phase and the end. The
// clips are measured at `rate`, the run's session rate.
void keep_placements_for_closing_notes(double rate, SessionModel& model);

// For a list read and freed a part at a time: moves to the end of `kept`, in order, those of
// the first `count` placements that keep_placements_for_closing_notes could keep (the clips
// over ten minutes at `rate` and the first longest of them). Kept so for every part, then in
// place of the list, they leave the closing notes what the whole list would.
void set_aside_placements_for_closing_notes(double rate, std::vector<TrackRegionRecord>& placements,
                                            size_t count, std::vector<TrackRegionRecord>& kept);
