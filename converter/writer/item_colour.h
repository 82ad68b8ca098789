// The COLOR line of an audio item: the clip's own palette colour, the colour an alternate
// playlist clip borrows from the other clips of its recording, and the tint Pro Tools shows
// for a clip without a colour under the session's clip colour coding.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

struct Run;
struct RunStats;

struct ClipItem;
struct MixerTables;
struct TrackRecord;

// The palette code of the marker in effect at `position` (seconds): the marker colour point
// with the largest position at most position + 0.000001 (the last listed among equal
// positions); 35 when there is none.
int32_t marker_colour_at(RunStats& stats, double position);

// The facts of one track that its items' colours depend on.
struct ItemColourTrack {
    std::string name;        // the written track name
    std::string strip_name;  // the Pro Tools track name; empty for a lane
    bool strip_only = false;
    // Per audio file name, how many of the track's clips (all lanes) carry each colour index;
    // counted only for a track with alternate playlists, whose clips are the ones that ask.
    std::map<std::string, std::map<int32_t, int>> counts;
    // Whether PTX_DUMP_CLIPCOL was set when the run began (1) or not (0), so no item asks the
    // environment; -1 asks it for every item.
    int8_t dump_clip_colours = -1;
    // The session's mixer facts (colour records, default colours, colour coding, view states);
    // null: none.
    const MixerTables* mixer = nullptr;
};

// The colour facts of a track, its colour statistic counted over the clip list and the lanes
// (when it has lanes), the mixer facts and `dump_clip_colours`: whether the PTX_DUMP_CLIPCOL
// diagnostic is on, asked of the environment once for the run (clip_colour_dump_wanted).
ItemColourTrack item_colour_track(const TrackRecord& track, const MixerTables* mixer,
                                  bool dump_clip_colours);

// Whether the PTX_DUMP_CLIPCOL environment variable is set: asked once for a project.
bool clip_colour_dump_wanted();

// The colour word of a clip on lane `lane` (0 the clip list), 0 when the item gets no COLOR
// line; counts the colour in the run's statistics. Without track facts only the clip's own
// colour index is used.
uint32_t audio_item_colour(Run& run, const ClipItem& clip, int lane, const ItemColourTrack* track);

// Appends the clip's COLOR line to `text` when it has one (under --no-clip-colors only counts
// it), after the PTX_DUMP_CLIPCOL line to standard error when that environment variable is set.
void append_audio_item_colour(Run& run, std::string& text, const ClipItem& clip, int lane,
                              const ItemColourTrack* track);
// The same line written at `at` (room for 32 characters); returns its end (`at` when the item
// gets no line).
char* put_audio_item_colour(Run& run, char* at, const ClipItem& clip, int lane,
                            const ItemColourTrack* track);

// The last COLOR line written, kept by whoever writes many items: the items of a track mostly
// share a colour, and the line of a word is the same each time.
struct ItemColourLine {
    uint32_t word = 0;
    uint8_t size = 0;  // 0: none kept yet
    char text[32] = {};
    // The last clip colour index looked up on the light palette and what it gave (the lookup
    // counts nothing and its index is already among the palette indexes used); -2: none.
    int32_t own_index = -2;
    uint32_t own_word = 0;
    int32_t own_rule = 0;
};
// As above, with the line taken from `last` when it holds the same colour word (and kept there
// when it does not), and a clip's own colour index looked up once for a run of clips of that
// index on the light palette.
char* put_audio_item_colour(Run& run, char* at, const ClipItem& clip, int lane,
                            const ItemColourTrack* track, ItemColourLine& last);
