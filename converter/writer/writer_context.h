// What the project writer keeps while it writes one project: the FX chain writer's context,
// the session facts the blocks share, the automation arming of the track being written, the
// track keys counted once per project and what the item and envelope writers keep from block to
// block. write_project makes one on its frame and passes it to the blocks that use it.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "plugins/chain_context.h"
#include "model/plugin_rows.h"
#include "writer/audio_item.h"
#include "writer/envelope_scratch.h"
#include "phases/track_records.h"

class FaderStrips;
struct TrackNameTables;
class SessionMemo;
struct FolderLayout;
struct RoutingFacts;
struct SessionModel;

// What the writers of items and envelopes keep from one block to the next, only to save work:
// buffers whose room carries over and what they found or worked out once for the project.
struct WriterScratch {
    AudioItemScratch items;      // the audio items' sources and the buffer of their lines
    EnvelopeScratch envelopes;   // the envelopes' buffer and volume factors
    // Where the next track's strip, view state, timebase and channel count are looked for
    // first in the track name tables (NameTable::entry_from): the tracks come mostly in the order the tables were
    // filled in.
    size_t next_strip = 0;
    size_t next_view_state = 0;
    size_t next_timebase = 0;
    size_t next_channels = 0;  // the PANMODE line's
    size_t next_width = 0;     // the NCHAN line's
};

struct WriterContext {
    InsertsByStrip inserts;            // inserts by strip name (none decoded yet: empty)
    ChainContext chain;                // what the FX chain writer keeps across chains
    std::string master_name;           // the master strip's name, the master FX chain's key
    int master_inserts_written = 0;
    // The session model the blocks read (mixer strips, output tracks); null in a bare writer.
    const SessionModel* model = nullptr;
    // The memo of the session's bytes the readers are handed; null: they decode as always.
    SessionMemo* memo = nullptr;
    // The model's strips with a fader by name, made once for the project; null: walk them.
    const FaderStrips* fader_strips = nullptr;
    // The model's tables a track block asks by name, indexed once for the project; null: the
    // model's maps are asked.
    const TrackNameTables* track_names = nullptr;
    // Routing and folders, prepared before the first track block; null: no routing, no folders.
    const RoutingFacts* routing = nullptr;
    const FolderLayout* folders = nullptr;
    std::set<std::string> receives_written;  // destinations whose receives a track block wrote
    // ARM of the next envelopes: set from the automation mode of the track being written,
    // cleared when its block ends.
    int envelope_arm = 0;
    // ACT of the next envelopes: set from the automation mode of the track's view state, set
    // again when its block ends.
    int envelope_active = 1;
    ViewStatesDone showinmix_done;       // view states whose SHOWINMIX line is written
    // MIDI items: the track keys each counted once.
    std::set<std::string> midi_fader_pan_keys;
    std::set<std::string> midi_rt_applied_keys;
    std::set<std::string> midi_rt_unapplied_keys;
    WriterScratch scratch;
    // The tracks (by index) that make a pre-fader send, ascending, made once from the routing
    // (index_prefader_send_sources); while not made, each track's facts walk the receives.
    std::vector<int32_t> prefader_send_sources;
    bool prefader_send_sources_made = false;
    // Whether the items' PTX_DUMP_CLIPCOL lines are written, asked of the environment once.
    bool dump_clip_colours = false;
};
