// The FX chain block of a track without inserts of its own: only the substitute processors it
// needs (the one-sided polarity flip of a Trim, the surround panner), or no block at all.
#include <cstring>
#include <string>

#include "model/run.h"
#include "plugins/fx_chain.h"

void open_fx_chain(Run& run, const ChainContext& chain, FILE* out, const std::string& key,
                   const char* block_word) {
    if (!block_word || std::strcmp(block_word, "FXCHAIN") != 0) return;
    const auto panner = chain.surround_panner_texts.find(key);
    const bool has_panner = panner != chain.surround_panner_texts.end();
    const bool flips = chain.one_sided_polarity.count(key) && !run.settings.no_stand_ins;
    if (!flips && !has_panner) return;

    std::fprintf(out, "    <%s\n      WNDRECT 0 0 0 0\n      SHOW 0\n      LASTSEL 0\n      DOCKED 0\n",
                 block_word);
    if (flips) write_trim_polarity(run, chain, out, key);
    if (has_panner) std::fputs(panner->second.c_str(), out);
    std::fprintf(out, "    >\n");
}
