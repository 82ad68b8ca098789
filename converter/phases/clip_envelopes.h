// Small envelope helpers that clips and their items share: fader taper B (the taper clip gain
// moves along) with the subdivision of a gain move into points at most 1.5 dB apart, the front
// cut and the tail cut of a point list, and the warp-map mapping of a span past a clip's edge.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "readers/clip_warp_gain.h"
#include "readers/tempo_map.h"

struct ClipItem;

// Fader taper B: dB to fader position (0 at +36 dB, 6.5 at -144 dB) and back.
double db_to_fader_pos_b(double db);
double fader_pos_to_db_b(double position);

// The taper-B subdivision of a move from `from_db` to `to_db`: (fraction of the move, dB)
// pairs of the points REAPER needs between the two ends; empty for a move of 1.5 dB or less.
void convert_fader_points(double from_db, double to_db,
                          std::vector<std::pair<double, double>>& out);

// Cuts a (time, value) list at t: returns the value at t and makes the list start at 0 with it,
// the later points moved back by t. Returns -1.0 and leaves the list alone when there are
// fewer than two points, t <= 0, or t lies at or after the last point.
double cut_envelope_at(std::vector<std::pair<double, double>>& points, double t);

// Ends a (time, value) list at t with the value there; no change under the same conditions
// as cut_envelope_at.
void trim_envelope_before(std::vector<std::pair<double, double>>& points, double t);

// A timeline span past the clip's end (span >= 0) or before its start (span < 0) as the
// source span (seconds) the clip's warp map plays there; |span| when the clip has no usable
// warp map.
double envelope_value_at(const ClipItem& clip, double span,
                         const std::map<std::string, std::vector<WarpPoint>>& warp_maps,
                         const std::map<std::string, double>& warp_origins,
                         const std::set<std::string>& sample_maps, double seconds_per_tick,
                         double rate, const TimeBase& time_base);

// A warp map as the time mapper's (timeline, source) pairs.
std::vector<PointPair> warp_point_pairs(const std::vector<WarpPoint>& points);
