// One audio clip as a project item: placement, fades, mute and lock, source offset, play rate,
// name, stretch markers, clip gain and polarity, and its audio source.
#pragma once

#include <cstdio>
#include <memory>
#include <vector>

struct Run;

struct ClipItem;
struct AraEdits;
struct ItemColourTrack;
struct ItemSources;

// The audio sources the items of a project play (each file's path and source block), found once
// and kept from list to list while one project is written; made at the first item.
class ItemSourceCache {
public:
    ItemSourceCache();
    ~ItemSourceCache();
    ItemSourceCache(ItemSourceCache&&) noexcept;
    ItemSourceCache& operator=(ItemSourceCache&&) noexcept;
    ItemSources& sources();

private:
    std::unique_ptr<ItemSources> sources_;
};

// Writes the ITEM block of `clip` (at the item indentation of a track block) and counts it.
// On a track with fixed lanes, `lane_count` is the number of lanes (the clip list and the
// alternate playlists) and `lane` the clip's lane from 0; the item then gets its YPOS line.
// `colours` holds the track facts the item colour depends on (null: the clip's own colour only);
// `ara` the session's ARA edit sets (null: no Melodyne on the item).
void write_audio_item(Run& run, std::FILE* out, const ClipItem& clip, int lane = 0, int lane_count = 0,
                      const ItemColourTrack* colours = nullptr, const AraEdits* ara = nullptr);
// The ITEM blocks of `clips`, in order, as write_audio_item writes each, gathered into few
// writes. `cache`, when given, keeps the sources found for the project's next lists (it must
// not outlive the run).
void write_audio_items(Run& run, std::FILE* out, const std::vector<ClipItem>& clips, int lane = 0,
                       int lane_count = 0, const ItemColourTrack* colours = nullptr,
                       const AraEdits* ara = nullptr, ItemSourceCache* cache = nullptr);
