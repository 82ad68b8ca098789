// The mixer rows of a track block: colour, timebase, automation mode, volume, pan, mute, solo,
// polarity, the hidden state, group flags, pan mode and height; the track's volume, mute,
// pan, trim and dual-pan envelopes; and the solo track that keeps a dropped solo audible.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct Run;
struct RunStats;

struct SessionModel;
struct WriterContext;
struct TrackRecord;
struct TrackRowsText;

// What the routing and folder passes know about one track; the defaults are a track with no
// special routing.
struct TrackRoutingFacts {
    bool surround_source = false;        // plays into a surround bus through the surround panner
    bool surround_stereo = false;        // that surround route has a stereo source
    int surround_position_lanes = 0;     // the route's per-leg panner position lanes
    int one_side = 0;                    // output to one side only: negative left, positive right
    bool prefader_send_source = false;   // the source of at least one pre-fader send
    bool basic_folder = false;           // a folder track of its own (no strip of its own)
    std::string folder_text = "0 0";     // the ISBUS value
};

// The solo field of a track: 0 without a solo; a muted track without mute automation loses
// its solo (REAPER would play it) and is counted; one with mute automation keeps it and is
// counted apart. Every solo kept counts as a solo written.
int32_t track_solo_value(RunStats& stats, int32_t solo, int32_t muted, bool has_mute_automation);

// Rows from the track head to the INQ line: "<TRACK", NAME, PEAKCOL, BEAT, AUTOMODE, VOLPAN,
// MUTESOLO, IPHASE, ISBUS, SHOWINMIX, GROUP_FLAGS, PANMODE, FREEMODE, TRACKHEIGHT and INQ.
// Sets the context's envelope ARM flag for the track's envelopes. The context's model may be
// null (no strips).
void write_track_mixer_rows(Run& run, WriterContext& context, std::FILE* out,
                            const TrackRecord& track, unsigned long index,
                            const TrackRoutingFacts& routing);
// The same rows gathered in `rows` after what it holds, for the rows that follow them: `rows`
// goes to `out` first where the SHOWINMIX line falls among them and where its room runs out.
void put_track_mixer_rows(Run& run, WriterContext& context, TrackRowsText& rows, std::FILE* out,
                          const TrackRecord& track, unsigned long index,
                          const TrackRoutingFacts& routing);

// The track's automation envelopes (every strip of its name with automation), then the mute
// envelope of a MIDI track without a strip.
void write_track_envelopes(Run& run, WriterContext& context, std::FILE* out,
                           const TrackRecord& track, const TrackRoutingFacts& routing);

// After the receives: the second MUTESOLO line that mutes a track holding alternate takes or
// an alternate playlist that matched no track (the latter counted as unmatched).
void write_alternate_track_mute(RunStats& stats, std::FILE* out, const TrackRecord& track);

// After the last track: one more track that holds a solo when every soloed track had to be
// written muted with its solo off (REAPER would otherwise play all tracks).
void write_solo_track(RunStats& stats, std::FILE* out);
