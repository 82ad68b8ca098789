// The session's media by name: which folder the session lists each audio file under, the path
// the project uses for an audio file, the video files and their placements, the length of a
// WAVE file, and the session's table of track names in edit-window order.
//
// Every file test goes through the OS layer (platform/platform.h); the run's lookup of an audio
// file's path is model/media_lookup.h.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SessionMemo;

// One placement of a video file on the video track.
struct VideoPlacement {
    uint32_t file_index = 0;   // position of the file's name in the names list of the same call
    uint32_t stored_value = 0; // the u32 at the placement block's +11
    double position = 0.0;     // the 40-bit number at the placement block's +16
    int32_t colour_index = -2; // signed 16-bit at +25; -2 means none
    int32_t lock_flag = 0;     // 0 or 1
};

// Records the folder each audio file is listed under (MediaLookup::listed_folders).
void read_audio_file_list(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                          std::map<std::string, std::string>& folders);


// A file or folder name from the session that stays inside the folder it is joined to: not
// empty, no "/" or "\", no "..", no drive letter.
bool ara_name_stays_inside(const std::string& name);

// Appends the video file names the session lists (no duplicates).
void is_video_file(const uint8_t* bytes, uint64_t length, std::vector<std::string>& names);

// Adds video name -> full path rebuilt from the session's folder entries.
void collect_video_files(const uint8_t* bytes, uint64_t length,
                         std::map<std::string, std::string>& paths);

// The video files' placements; appends their names to `names` (one per 0x1053 block).
void read_writing_records(const uint8_t* bytes, uint64_t length,
                          std::vector<VideoPlacement>& out, std::vector<std::string>& names);

// The length of a WAVE file in seconds; 0 when it cannot be measured.
double wav_seconds(const std::string& path);

// True when the path names a readable regular file.
bool file_exists(const std::string& path);

// The session's track names in edit-window order, anchored at the first known name found;
// `out` stays untouched when no known name occurs. The known names are views: they are only
// looked up.
void choose_names(const uint8_t* bytes, uint64_t length, const std::vector<std::string_view>& known,
                  std::vector<std::string>& out);

// True for texts that are paths, file names or the standard folder names, not track names.
bool looks_like_path_or_file(std::string_view text);
