/*
 * Takes the tick count out of the stored value before the tempo map.
 */
#include "phases/clips_work.h"

double stored_ticks_to_seconds(uint64_t raw, const TimeBase& time_base) {
    const StoredTick tick = stored_tick_position(raw);
    return ticks_to_seconds(time_base.map, static_cast<double>(tick.ticks), time_base.default_bpm);
}
