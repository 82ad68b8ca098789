/*
 * Turns automation positions into seconds, using the tempo map for ticks and the sample rate
 * otherwise.
 */
#include "plugins/plugin_time.h"

#include "model/run.h"
#include "readers/tempo_map.h"

double position_to_seconds(const Run& run, double position, bool in_ticks) {
    if (in_ticks) return ticks_to_seconds(run.tempo_map, position, run.session_tempo);
    const double rate = run.session_rate > 0 ? run.session_rate : 48000.0;
    return position / rate;
}
