// The session's video tracks: one REAPER track per Pro Tools video track, after the output
// tracks, holding one "<SOURCE VIDEO" item per placement of its video file. Placements and
// clip entries count in video frames.
#pragma once

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "readers/clip_attributes.h"
#include "readers/media_files.h"
#include "phases/track_records.h"

struct Run;

struct SessionModel;

// Frames per second for the video items: rate code 2 is 25, codes 3, 5, 7 and 8 are 30, any
// other code (absent included) 24; a stored video rate above 0 wins over the code.
double video_frames_per_second(int32_t rate_code, double stored_rate);

// One video item's placement in seconds and its name.
struct VideoItemPlace {
    double position = 0;
    double length = 0;
    double offset = 0;
    std::string name;
};

// The items of one video track from its placements (sorted by position here), its clip
// entries, the frame rate, the file name and the latest end of any clip of the output tracks.
// An item takes its length and offset from the clip entry its stored value indexes; otherwise
// it runs to the next placement, to the end of the first entry, or at least 60 seconds and to
// the latest clip end.
std::vector<VideoItemPlace> place_video_items(std::vector<VideoPlacement> placements,
                                              const std::vector<ClipEntry>& entries, double fps,
                                              const std::string& file_name, double latest_end);

// The latest end (position + length) of any audio clip of the output tracks, lanes included;
// 0 when there is none.
double latest_clip_end(const SessionModel& model);

// Writes one TRACK block per name of video_track_names, with its items; nothing when the
// session has no video track. `showinmix_done` holds the view states whose SHOWINMIX line the
// project already has; `envelope_active` is the ACT of the next envelopes.
void write_video_tracks(Run& run, std::FILE* out, const uint8_t* bytes, uint64_t length,
                        SessionMemo* memo, const SessionModel& model,
                        ViewStatesDone& showinmix_done, int& envelope_active);
