// What the FX chain writer keeps while one project is written: the counts by display name it
// fills across every chain, the channel count of the track whose chain is written, the texts a track's chain ends with, the one-sided polarity flips the
// track writer decides, and whether --dump-corpus has said that its folder cannot be written.
// The project writer makes one per project and passes it to every chain it writes.
#pragma once

#include <map>
#include <string>

#include "model/plugin_rows.h"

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
};
