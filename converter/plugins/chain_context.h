// What the FX chain writer keeps while one project is written: the counts by display name it
// fills across every chain, the channel count of the track whose chain is written, the texts a track's chain ends with, the one-sided polarity flips the
// track writer decides, whether --dump-corpus has said that its folder cannot be written, and
// the track tables and side-chain keys the chains read.
// The project writer makes one per project and passes it to every chain it writes.
#pragma once

#include <map>
#include <string>

#include "model/plugin_rows.h"
#include "model/track_tables.h"

struct ChainContext {
    CountByKey plugin_instances;      // every insert met
    CountByKey plugins_no_state;      // left out because their state cannot be carried
    CountByKey plugins_unrecognized;  // not recognised
    CountByKey plugins_offline_named; // written at their defaults
    int current_nchan = -1;           // channels of the track whose chain is written; -1 outside
    std::map<std::string, int> one_sided_polarity;             // strip name -> side to flip
    std::map<std::string, std::string> surround_panner_texts;  // track key -> panner text
    std::map<std::string, std::string> extra_chain_text;       // track name -> end of its FXCHAIN
    bool dump_corpus_error_said = false;
    // The tracks phase's tables and the routing pre-pass's side-chain keys; null: none.
    const TrackTables* tracks = nullptr;
    const SidechainKeys* keys = nullptr;
};

// The chain's track tables and side-chain keys; empty ones when the context has none (a chain
// written on its own, under test).
inline const TrackTables& track_tables_of(const ChainContext& chain) {
    static const TrackTables none;
    return chain.tracks ? *chain.tracks : none;
}
inline const SidechainKeys& sidechain_keys_of(const ChainContext& chain) {
    static const SidechainKeys none;
    return chain.keys ? *chain.keys : none;
}
