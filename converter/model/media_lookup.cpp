#include "model/media_lookup.h"

#include <functional>
#include <vector>

#include "platform/platform.h"
#include "readers/media_files.h"

const std::string& find_media_file(MediaLookup& media, const std::string& name) {
    // Every item asks: a slot picked by the name's hash holds the last answer of that slot,
    // tried before the map.
    if (!media.recent) media.recent = std::make_unique<MediaLookup::RecentSlots>();
    MediaLookup::RecentSlots& slots = *media.recent;
    const std::pair<const std::string, std::string>*& recent =
        slots[std::hash<std::string>{}(name) % slots.size()];
    if (recent && recent->first == name) return recent->second;
    auto cached = media.found.find(name);
    if (cached != media.found.end()) {
        recent = &*cached;
        return cached->second;
    }

    const std::string first = media.audio_dir + "/" + name;
    std::string result = find_readable_file(first);
    if (result.empty() && !media.media_root.empty()) {
        std::vector<std::string> candidates;
        // A folder name from the session is searched only when it stays inside the media root
        // (no separators, no "..", no drive): "../elsewhere" is not a folder of this session.
        auto listed = media.listed_folders.find(name);
        if (listed != media.listed_folders.end() && ara_name_stays_inside(listed->second))
            candidates.push_back(listed->second);
        candidates.push_back("Rendered Files");
        candidates.push_back("Bounced Files");
        candidates.push_back("Audio Files");
        for (const std::string& folder : candidates) {
            result = find_readable_file(media.media_root + "/" + folder + "/" + name);
            if (!result.empty()) {
                media.sibling_folder_files += 1;
                media.sibling_folder_counts[folder] += 1;
                break;
            }
        }
    }
    if (result.empty()) result = first;  // offline: the project shows it as missing
    auto& entry = *media.found.emplace(name, std::move(result)).first;
    recent = &entry;
    return entry.second;
}
