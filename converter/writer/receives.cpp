#include "writer/receives.h"

#include <cmath>

#include "phases/run_state.h"
#include "writer/envelopes.h"

int write_aux_receive(std::FILE* out, int source_index, double level_db, uint8_t post_fader,
                      const AutomationLane* volume_lane, const AutomationLane* mute_lane,
                      double pan) {
    // A send switched off in Pro Tools without mute automation: written muted.
    const bool muted = mute_lane && mute_lane->points.empty() && mute_lane->initial != 0;
    if (muted) ++run_state().stats.sends_written_muted;
    std::fprintf(out, "    AUXRECV %d %d %.10f %g %d 0 0 0 0 31:U 4177951 -1 ''\n", source_index,
                 post_fader ? 0 : 3, std::pow(10.0, level_db / 20.0), pan, muted ? 1 : 0);
    int points = 0;
    char word[32];
    if (volume_lane && !volume_lane->points.empty()) {
        std::snprintf(word, sizeof word, "AUXVOLENV %d", source_index);
        points += write_envelope(out, word, *volume_lane, kEnvelopeVolume, "    ", false);
    }
    if (mute_lane && !mute_lane->points.empty()) {
        std::snprintf(word, sizeof word, "AUXMUTEENV %d", source_index);
        points += write_envelope(out, word, *mute_lane, kEnvelopeMute, "    ", false);
    }
    return points;
}
