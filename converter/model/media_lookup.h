// The run's media lookup: where it looks for its audio files, what it found, and the path of
// one audio file.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>

// Where one run looks for its audio files, and what it found.
struct MediaLookup {
    std::string audio_dir;   // without trailing separators
    std::string media_root;  // the folder above audio_dir
    std::map<std::string, std::string> listed_folders;  // audio file name -> listed folder
    std::map<std::string, std::string> found;           // audio file name -> path found
    // Recent answers of `found`, one per slot of the names' hashes; made at the first lookup,
    // so a run that looks nothing up does not pay for it.
    using RecentSlots = std::array<const std::pair<const std::string, std::string>*, 64>;
    std::unique_ptr<RecentSlots> recent;
    int sibling_folder_files = 0;                      // audio files found beside the audio folder
    std::map<std::string, int> sibling_folder_counts;  // folder name -> files found there
};

// The path the project uses for an audio file: the audio folder, else the folder the session
// lists it under (only a plain folder name inside the media root) or a sibling render folder,
// else the audio-folder path (offline). Cached per name in `media`; the text returned lives as
// long as `media` does.
const std::string& find_media_file(MediaLookup& media, const std::string& name);
