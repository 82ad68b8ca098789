// Relates a clip's warp or gain point list (timeline position, source position) to the
// clip's placement, so the points can be evaluated over the clip's own span.
#pragma once

#include <cstdint>
#include <vector>

#include "readers/tempo_map.h"

struct TimeMapper {
    uint8_t valid = 0;             // 1 when the mapping was accepted
    double start = 0.0;            // the clip's span of source positions (samples)
    double end = 0.0;
    double value_at_start = 0.0;   // timeline positions interpolated at start and end
    double value_at_end = 0.0;
    double seconds_per_unit = 0.0; // 1 / rate for sample timelines, else seconds per tick
    double span_seconds = 0.0;     // timeline span between the two positions, in seconds
    double origin = 0.0;           // the caller's origin in seconds, for tick conversions
    uint8_t ticks = 0;             // 1 when the timeline positions are ticks
};

// Builds the mapper for one clip. `points` are (timeline position, source position)
// pairs: source positions in samples, timeline positions in samples when `in_samples` is
// set, else in ticks. `source_offset` is in samples (negative: derive it from the first
// point); `clip_offset` and `clip_length` are seconds. A mapping that does not fit the
// clip, or that would play more than 20 times faster or slower, is left invalid.
void make_time_mapper(TimeMapper& out, const std::vector<PointPair>& points, bool in_samples,
                      double source_offset, double clip_offset, double clip_length,
                      double seconds_per_tick, double rate, double origin, const TimeBase& tb);
