// The tables the tracks phase hands to the writer and its FX chains, and the side-chain keys the
// routing pre-pass wires for the chains.
#pragma once

#include <map>
#include <set>
#include <string>

#include "model/name_table.h"

struct PluginRecord;

// By track name: the MIDI tracks, the channel count of each output track (a missing track
// counts as 2) and the MIDI tracks placed in samples.
struct TrackTables {
    std::set<std::string> midi_track_names;
    NameTable<int> track_channels;
    std::set<std::string> sample_based_midi_tracks;
};

// The inserts side-chained from a key input, and per insert the n of its key's channels 3+2n
// and 4+2n.
struct SidechainKeys {
    std::set<const PluginRecord*> keyed_inserts;
    std::map<const PluginRecord*, int> key_input_pair;

    // The n of a keyed insert's key pair; 0 for an insert that is not keyed.
    int pair_of(const PluginRecord* insert) const {
        if (!keyed_inserts.count(insert)) return 0;
        const auto pair = key_input_pair.find(insert);
        return pair != key_input_pair.end() ? pair->second : 0;
    }
};
