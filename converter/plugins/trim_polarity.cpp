/*
 * Builds the text of one polarity effect for a stereo track, with the selector slider taken from
 * the map value found under the track's key, and writes it into an FX chain the caller has already
 * opened. An empty text means there is nothing to write.
 */
#include "plugins/trim_polarity.h"

#include <cstdint>

#include "model/run.h"
#include "plugins/chain_context.h"
#include "util/ids.h"
#include "util/text_util.h"

std::string trim_polarity_text(Run& run, const ChainContext& chain, const std::string& key) {
    const auto found = chain.one_sided_polarity.find(key);
    if (found == chain.one_sided_polarity.end() || run.settings.no_stand_ins) return std::string();
    // Any stored value other than 1 selects the right channel.
    const bool left = found->second == 1;

    // The channel selector (1 left, 2 right), then the 63 sliders the effect does not use.
    std::string sliders = left ? "1" : "2";
    for (int i = 0; i < 63; ++i) sliders += " -";
    // An empty key contributes its terminating zero as the first byte.
    const uint32_t first = key.empty() ? 0u : static_cast<unsigned char>(key[0]);
    // For the key "ab" this gives 0x610000 ^ 2 ^ 0x504F4C00 = 0x502E4C02.
    const uint32_t seed = (first << 16) ^ static_cast<uint32_t>(key.size()) ^ 0x504F4C00u;
    const std::string name =
        join_with(left ? "Trim polarity, left channel" : "Trim polarity, right channel",
                  "Channel Polarity Control");

    std::string out = "      BYPASS 0 0 0\n      <JS IX/StereoPhaseInvert \"" + name + "\"\n        " +
                      sliders + "\n      >\n      FLOATPOS 0 0 0 0\n      FXID " +
                      guid_from_seed(seed) + "\n      WAK 0 0\n";
    // Counted when the text is built, so a direct caller raises it too.
    ++run.stats.trim_polarity_standins;
    return out;
}

void write_trim_polarity(Run& run, const ChainContext& chain, FILE* out, const std::string& key) {
    const std::string text = trim_polarity_text(run, chain, key);
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), out);
}
