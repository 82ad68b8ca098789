// Where one run looks for its audio files, and what it found.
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
