// The routing pre-pass: before the first track block is written, the session's routing
// becomes facts the track blocks write as lines: which track receives which send, which
// tracks play into another track instead of the master, which side-chain keys feed which
// track on which channels, how wide an aux input or a surround bus is, and which number each
// track that exists only as a send destination will get. Nothing is written to the project;
// the counts go into the run's statistics and the keyed inserts into the facts' side-chain keys.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "plugins/fx_chain.h"
#include "loader/block_container.h"
#include "readers/channel_records.h"
#include "readers/lane_blocks.h"
#include "readers/mixer_strips.h"
#include "readers/session_values.h"
#include "readers/track_lists.h"
#include "phases/fader_strips.h"
#include "phases/reading_phase.h"
#include "model/name_table.h"
#include "model/plugin_rows.h"

struct Run;

struct TrackRecord;
class SessionMemo;

// One send as a receive on its destination.
struct ReceiveEntry {
    int32_t source = 0;           // the source track's index in the written list
    double gain_db = 0.0;
    uint8_t post_fader = 0;
    AutomationLane volume_lane;
    AutomationLane mute_lane;
    double pan = 0.0;             // REAPER's -1 to 1
};

// The key inputs of one keyed strip.
struct StripKeys {
    int32_t first_source = -1;               // the track feeding channels 3/4
    std::vector<int32_t> further_sources;    // channels 5/6, 7/8, ...
    std::string first_key_name;
    int32_t first_keyed_insert = -1;         // position of the first keyed insert in the strip
    std::vector<std::string> key_names;      // in order of first use
};

// What the track blocks need to know about the session's routing; all by name.
struct RoutingFacts {
    std::map<std::string, std::vector<ReceiveEntry>> receives;   // destination -> receives
    std::set<std::string> no_main_send;                          // channels off the master
    std::map<std::string, std::vector<int32_t>> routed_outputs;  // destination -> sources
    std::map<std::string, StripKeys> keys;                       // keyed strip -> its keys
    std::set<std::string> key_buses;                             // tracks carrying a key
    std::map<std::string, std::vector<std::pair<int32_t, int32_t>>> alt_take_feeds;
    std::map<std::string, int32_t> alt_take_channels;            // channel-value maximum
    std::map<std::string, int32_t> aux_input_widths;             // more than 2
    std::map<std::string, SurroundRoute> surround_routes;
    std::map<std::string, int32_t> receive_only_numbers;         // destination -> track index
    SidechainKeys sidechain;                                     // the keyed inserts' keys
};

// What the pre-pass reads.
struct RoutingInputs {
    const std::vector<ChannelRecord>* channels = nullptr;
    const std::vector<MixerStripRecord>* strips = nullptr;
    const InsertNameTable* names = nullptr;
    const std::vector<IndexListEntry>* index_lists = nullptr;
    const std::vector<InsertLink>* links = nullptr;
    const IdNames* key_names = nullptr;
    const InsertsByStrip* inserts = nullptr;
    const std::vector<TrackRecord>* tracks = nullptr;
    const std::map<std::string, int>* pair_sides = nullptr;  // legs of stereo buses; may be null
    const NameTable<int>* track_channels = nullptr;  // by track name; may be null
    int32_t video_tracks = 0;
    bool no_sidechain = false;
    const uint8_t* bytes = nullptr;  // the session, for the surround panner blocks
    uint64_t length = 0;
    // The strips' index and the channel names made from it, when the caller has them; made
    // from the strips and the channels otherwise.
    const FaderStrips* fader_strips = nullptr;
    const std::vector<std::string>* channel_names = nullptr;
};

// The channel names: per channel record, the first strip (with a fader) whose fader lies
// inside the record's block, else the record's own name.
std::vector<std::string> routing_channel_names(const std::vector<ChannelRecord>& channels,
                                               const std::vector<MixerStripRecord>& strips);
std::vector<std::string> routing_channel_names(const std::vector<ChannelRecord>& channels,
                                               const FaderStrips& strips);

// Runs the pre-pass over `in`; prints the multi-mono note where it finds one.
RoutingFacts run_routing_prepass(Run& run, const RoutingInputs& in);

// Reads what the pre-pass needs from the session (name table, index lists, link records, key
// names) and runs it.
RoutingFacts prepare_routing(Run& run, const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                             const std::vector<ChannelRecord>& channels,
                             const std::vector<MixerStripRecord>& strips,
                             const InsertsByStrip& inserts, const std::vector<TrackRecord>& tracks,
                             const std::map<std::string, int>& pair_sides,
                             const NameTable<int>& track_channels, int32_t video_tracks,
                             bool no_sidechain);
