// The tracks phase: the decoded tracks (one per Pro Tools playlist channel) become the output
// tracks in Pro Tools' edit-window order. Split stereo pairs are merged, surround legs folded,
// alternate playlists put on their track's fixed lanes, MIDI tracks built, the mixer facts
// gathered, every strip row given its tracks (or an empty track), leftovers appended, folders
// inserted, inactive and voice-off tracks marked, and hidden or inactive tracks left out on
// request unless a written track needs them.
//
// The steps are separate functions over plain records so each can be checked on its own;
// run_tracks_phase reads the session and runs them in order.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/session_model.h"
#include "model/track_record.h"
#include "plugins/fx_chain.h"
#include "readers/channel_records.h"
#include "readers/playlists.h"
#include "readers/region_lists.h"
#include "readers/track_lists.h"
#include "model/plugin_rows.h"

struct Run;
struct RunStats;

class PTFFormat;
class SessionMemo;
struct ConvertOptions;

// Runs the whole phase and leaves the output list in model.output_tracks; the clip lists of
// model.clips_by_track move into it.
void run_tracks_phase(Run& run, const PTFFormat& ptf, SessionMemo* memo,
                      const ConvertOptions& options, SessionModel& model);

// One decoded track with what the clips phase found out about it.
struct DecodedTrack {
    DecodedTrack() = default;
    // Made around its record (moved in, or copied for a track listed again later).
    explicit DecodedTrack(TrackRecord&& from) : record(std::move(from)) {}
    explicit DecodedTrack(const TrackRecord& from) : record(from) {}

    TrackRecord record;            // its name is the name of the playlist it plays
    std::vector<ClipItem> clips;
    bool lane = false;             // it plays an alternate playlist
    bool freeze = false;           // an internal freeze record (playlist "?")
    std::string owner;             // a lane's owning track; empty when unknown
    int tick_flag = -1;            // 1 tick-based, 0 sample-based, -1 undecided
};

// Merges split stereo pairs, folds surround legs (3 to 7 channels with alike clips) and names
// lanes, unowned playlists and the sides of pairs that cannot be merged. Lanes are dropped
// when `keep_alt_takes` is off. Enters each track's timebase (2 ticks, 0 samples) by track name
// in `strip_timebase` and its channel count in `track_channels`.
std::vector<TrackRecord> merge_decoded_tracks(RunStats& stats, const std::vector<DecodedTrack>& decoded,
                                              bool keep_alt_takes,
                                              NameTable<int>& strip_timebase,
                                              NameTable<int>& track_channels);
std::vector<TrackRecord> merge_decoded_tracks(RunStats& stats, std::vector<DecodedTrack>&& decoded,
                                              bool keep_alt_takes,
                                              NameTable<int>& strip_timebase,
                                              NameTable<int>& track_channels);

// Puts every lane on its parent track (the first record whose strip name is the lane's
// parent) as a fixed lane; lanes whose parent is not there follow at the end.
std::vector<TrackRecord> fold_lanes_into_parents(RunStats& stats, const std::vector<TrackRecord>& records);
std::vector<TrackRecord> fold_lanes_into_parents(RunStats& stats, std::vector<TrackRecord>&& records);

// What the strip-row walk consults beside the rows.
struct StripRowContext {
    const std::vector<StripListEntry>* rows = nullptr;
    const InsertsByStrip* inserts = nullptr;           // by strip name
    const std::vector<ChannelRecord>* channels = nullptr;
    const std::vector<HardwareInsert>* hardware = nullptr;
    bool no_click = false;
    const std::map<std::string, uint32_t>* vca_leads = nullptr;  // VCA name -> group mask
};

// True when the strip row at `row` is a click track that holds nothing else: its inserts are
// Click II only (or, by its name "Click", "Click ..." or "Click.", it has none at all), no
// other row shares its name, its channel has no send and no hardware insert is on it.
bool is_pure_click_track(const StripRowContext& context, size_t row);

// Walks the strip rows in order and emits, per row, the matching records of `pool` (audio) or
// `midi` (MIDI and instrument rows), or an empty track; marks what it takes in the used lists
// and collects the inactive rows' names.
std::vector<TrackRecord> place_by_strip_rows(Run& run, const StripRowContext& context,
                                             const std::vector<TrackRecord>& pool,
                                             std::vector<bool>& pool_used,
                                             const std::vector<TrackRecord>& midi,
                                             std::vector<bool>& midi_used,
                                             std::set<std::string>& inactive_names);
// As place_by_strip_rows, and the placed records move out of `pool` with their clip lists
// once the walk is over; what stays of a used record in `pool` is unspecified (the later
// passes skip it).
std::vector<TrackRecord> take_by_strip_rows(Run& run, const StripRowContext& context,
                                            std::vector<TrackRecord>& pool,
                                            std::vector<bool>& pool_used,
                                            const std::vector<TrackRecord>& midi,
                                            std::vector<bool>& midi_used,
                                            std::set<std::string>& inactive_names);

// Folds the pool's lanes that are still unplaced into the output track of their parent;
// returns the number folded. `vca_leads`: the VCA names that lead a group.
int fold_remaining_lanes(RunStats& stats, std::vector<TrackRecord>& out, const std::vector<TrackRecord>& pool,
                         std::vector<bool>& pool_used,
                         const std::map<std::string, uint32_t>& vca_leads);

// Appends what no strip row took: freeze records become freeze renders of their frozen track
// (not written, entered in `renders`), other records and the unplaced MIDI tracks are appended
// and counted.
void append_leftovers(Run& run, std::vector<TrackRecord>& out, const std::vector<TrackRecord>& pool,
                      const std::vector<bool>& pool_used, const std::vector<TrackRecord>& midi,
                      const std::vector<bool>& midi_used,
                      const std::vector<RegionNameEntry>& region_names,
                      const std::vector<AudioFileEntry>& audio_files, FreezeRenders& renders);

// Inserts an empty folder track for every folder of the track list that has no output track,
// before the track of the next listed entry that has one, entered as two channels in
// `track_channels`.
void insert_folder_tracks(std::vector<TrackRecord>& out,
                          const std::vector<TrackListEntry>& track_list,
                          NameTable<int>& track_channels);

// Marks tracks whose strip is inactive, or whose voice is off.
void mark_inactive_and_voice_off(RunStats& stats, std::vector<TrackRecord>& out,
                                 const std::set<std::string>& inactive_names,
                                 const std::set<std::string>& voice_off_names);

// Hidden mark 1, inactive mark 2 per output track (0: written). `needs` maps a track name to
// the names it needs; a needed track is kept (and listed), folders are never left out. Leaves
// out the marked tracks and lists them.
void leave_out_marked_tracks(RunStats& stats, std::vector<TrackRecord>& out, std::vector<int> marks,
                             const std::map<std::string, std::set<std::string>>& needs,
                             const std::set<std::string>& folder_names);
