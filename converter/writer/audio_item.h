// One audio clip as a project item: placement, fades, mute and lock, source offset, play rate,
// name, stretch markers, clip gain and polarity, and its audio source.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct Run;

struct ClipItem;
struct AraEdits;
struct ItemColourTrack;
struct ItemSources;

// What the audio items of a project keep from list to list while it is written: the sources
// they play (each file's path and source block), found once and made at the first item, and
// the buffer a list's lines are gathered in, its room kept. It only saves work; the items come
// out the same from a new one.
class AudioItemScratch {
public:
    AudioItemScratch();
    ~AudioItemScratch();
    AudioItemScratch(AudioItemScratch&&) noexcept;
    AudioItemScratch& operator=(AudioItemScratch&&) noexcept;
    ItemSources& sources() { return sources_ ? *sources_ : made_sources(); }
    std::string& text() { return text_; }

private:
    ItemSources& made_sources();

    std::unique_ptr<ItemSources> sources_;
    std::string text_;
};

// Writes the ITEM block of `clip` (at the item indentation of a track block) and counts it.
// On a track with fixed lanes, `lane_count` is the number of lanes (the clip list and the
// alternate playlists) and `lane` the clip's lane from 0; the item then gets its YPOS line.
// `colours` holds the track facts the item colour depends on (null: the clip's own colour only);
// `ara` the session's ARA edit sets (null: no Melodyne on the item).
void write_audio_item(Run& run, std::FILE* out, const ClipItem& clip, int lane = 0, int lane_count = 0,
                      const ItemColourTrack* colours = nullptr, const AraEdits* ara = nullptr);
// The ITEM blocks of `clips`, in order, as write_audio_item writes each, gathered into few
// writes. `scratch`, when given, keeps the sources found and the buffer's room for the
// project's next lists (it must not outlive the run).
void write_audio_items(Run& run, std::FILE* out, const std::vector<ClipItem>& clips, int lane = 0,
                       int lane_count = 0, const ItemColourTrack* colours = nullptr,
                       const AraEdits* ara = nullptr, AudioItemScratch* scratch = nullptr);
