// What the reading, clips and tracks phases hand on to the next: the decoded regions and
// placements, the session's track-name table and bus names, the first tracks with their clips,
// and the output track list. One lives on convert_session's frame for the run.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/clip_item.h"
#include "model/melodyne_values.h"
#include "model/name_table.h"
#include "model/track_map.h"
#include "model/track_record.h"
#include "model/track_tables.h"
#include "model/plugin_rows.h"
#include "model/plugin_record.h"
#include "readers/ara_edit_set.h"
#include "readers/channel_records.h"
#include "readers/midi_readers.h"
#include "readers/mixer_values.h"
#include "readers/strip_patch.h"
#include "readers/strip_records.h"
#include "readers/mixer_strips.h"
#include "readers/playlists.h"
#include "readers/region_lists.h"
#include "readers/track_lists.h"

// The session's ARA edit sets, which of them reached the project (1) and the Melodyne
// documents read for them (document path -> archive).
struct AraEdits {
    std::vector<AraEditSet> sets;
    std::vector<uint8_t> merged;
    std::map<std::string, MelodyneArchive> archives;
};

// The inverting Avid Trims counted by strip name while the inserts are bound: active one-channel
// Trims with polarity on, and wider Trims flipping the first or the second channel.
struct TrimInverts {
    std::map<std::string, int> single;
    std::map<std::string, int> left;
    std::map<std::string, int> right;
};

// The mixer tables by Pro Tools track name: the 0x2104 colour records (the first record of a name
// winning; read with the mixer), and from the tracks phase the colour codings, the view states,
// mix and VCA groups as REAPER group masks, VCA levels, comments, MIDI patches, Real-Time
// Properties and the default colours of the track colour coding.
struct MixerTables {
    std::map<std::string, int32_t> track_colour_records;
    int32_t track_color_coding = -1;
    int32_t clip_color_coding = -1;
    NameTable<ViewState> view_state_table;
    std::map<std::string, uint32_t> group_volume_masks;
    std::map<std::string, uint32_t> group_mute_masks;
    std::map<std::string, uint32_t> group_solo_masks;
    std::map<std::string, uint32_t> group_automode_masks;
    std::map<std::string, uint32_t> vca_lead_masks;
    std::map<std::string, uint32_t> vca_follow_masks;
    std::map<std::string, double> vca_levels;
    std::vector<std::pair<std::string, std::string>> comment_pairs;  // track name, comment
    std::map<std::string, StripPatch> midi_patch_table;
    std::map<std::string, RealtimeProps> realtime_props_table;
    std::map<std::string, int32_t> track_colour_index;  // default colour by colour coding
};

// One freeze-render file of a frozen track: the file name, its position in seconds and two
// values kept at 0.
struct FreezeRender {
    std::string file_name;
    double position = 0.0;
    double first = 0.0;
    double second = 0.0;
};
// The renders of frozen tracks, by the frozen track's playlist name.
using FreezeRenders = std::map<std::string, std::vector<FreezeRender>>;

struct SessionModel {
    RegionTrackLists regions;
    std::vector<std::string> track_names;  // the session's track-name table
    std::vector<std::string> bus_names;

    // The first tracks and their clips, keyed by the session's 16-bit track index, and the
    // track indexes in ascending order.
    TrackMap<TrackRecord> tracks_by_index;
    TrackMap<std::vector<ClipItem>> clips_by_track;
    std::vector<uint16_t> track_order;

    // Clips phase, handed to the tracks phase: per decoded track index its timebase (1 ticks,
    // 0 samples); per position of track_order the name of the playlist the track plays (empty
    // for a freeze record) and the mixer strip assigned to an alternate playlist (empty when
    // none).
    TrackMap<int> timebase_by_track;
    std::vector<std::string> playlist_names;
    std::vector<std::string> playlist_strips;

    // Clips phase, handed to the writer and the console summary: the ARA edit sets with the
    // Melodyne documents, and whether the sync offsets matched the regions one by one.
    AraEdits ara;
    bool clip_lists_in_step = false;

    // Reading phase, handed to the clips phase: the clip groups, read while the audio regions
    // were at hand (`clip_groups_read`), and whether the sync offsets matched the regions. The
    // regions serve only to lay the groups out flat: without a group they are freed then.
    bool clip_groups_read = false;
    std::vector<ClipGroupEntry> clip_group_entries;
    std::vector<ClipGroupContent> clip_group_contents;

    // Reading phase, mixer and plug-ins: the MIDI note lists' controller and SysEx data, the
    // mixer strips (one per track-name table entry) with their automation, the channel
    // records, the inserts with their decoded states and, by strip name, the inserts bound to
    // each strip (pointing into `inserts`, which does not change after the binding), the
    // named items' strip assignments, the strip-name index, the pair sides of split stereo
    // strips and the strips of an unrecognised width.
    std::vector<MidiControllerChunk> midi_chunks;
    std::vector<MixerStripRecord> strips;
    std::vector<ChannelRecord> channels;
    std::vector<PluginRecord> inserts;
    InsertsByStrip inserts_by_strip;
    std::map<std::string, int32_t> reading_list;
    NameTable<size_t> strip_index;
    std::map<std::string, int> pair_sides;         // strip name -> -1 left, +1 right
    std::set<std::string> unrecognised_width_strips;
    // The MIDI tracks' mute states (by track name) and the inverting Trims.
    std::map<std::string, MixerValues> mixer_values;
    TrimInverts trim_inverts;

    // Tracks phase: the hardware inserts of the strip rows, per track name the timebase (2
    // ticks, 0 samples) and the renders of frozen tracks.
    std::vector<HardwareInsert> hardware_inserts;
    NameTable<int> strip_timebase;
    FreezeRenders freeze_renders;

    // The mixer tables by track name, handed to the writer and the console summary.
    MixerTables mixer;

    // Tracks phase, handed to the writer and its FX chains: the MIDI tracks, the channel counts
    // and the MIDI tracks placed in samples, by track name.
    TrackTables track_tables;

    // The output tracks in the order they are written.
    std::vector<TrackRecord> output_tracks;
};

// The model's mixer tables; empty ones without a model (a writer on its own, under test).
inline const MixerTables& mixer_tables_of(const SessionModel* model) {
    static const MixerTables none;
    return model ? model->mixer : none;
}
