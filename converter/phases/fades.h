// Pro Tools fades as REAPER fades: a Pro Tools fade side (style, shape byte and shape value)
// becomes the nearest of REAPER's eight fade shapes with a curvature, with the level error of
// that choice; a side REAPER cannot make closely enough is drawn exactly instead, as a take
// volume envelope sampled from the Pro Tools curve (pt_fade_gain) by the item writer.
#pragma once

#include <cstdint>

#include "readers/clip_attributes.h"  // FadeRecord

struct Run;
struct RunStats;

struct ClipItem;

// One row of the shape table: for an absolute slope `key`, the closest REAPER shape and
// curvature and the largest level difference between the two curves in dB.
struct FadeShapeRow {
    int32_t key;
    double shape;
    double curvature;
    double deviation;
};

constexpr int kFadeShapeFamilies = 16;
constexpr int kFadeShapeRows = 37;

// The table row `row` of family `family` (8 x style 1 + 4 x shape 1 + 2 x slope below 0 +
// 1 for the fade-out side).
const FadeShapeRow& fade_shape_row(int family, int row);

// Decodes one side of a fade into its shape (0 or 1 a curve, 2 a special curve, 3 a step) and
// slope. False when the side's settings are not understood.
bool decode_pt_fade(const FadeRecord& record, bool in_side, bool& has_style1, int32_t& shape,
                    int32_t& slope);

// The REAPER shape (0 to 7) for one side of a fade, with its curvature and its deviation (0
// when the shape matches, else the level error in dB, 99 for a step).
double map_fade_shape(RunStats& stats, const FadeRecord& record, bool in_side, double& curvature,
                      double& deviation);

// One side of a fade as map_fade_shape maps it: REAPER shape, curvature and deviation.
struct MappedFadeSide {
    double shape = 0, curvature = 0, deviation = 0;
};
MappedFadeSide map_fade_side(RunStats& stats, const FadeRecord& record, bool in_side);

// Whether a side mapped with `deviation` is drawn exactly: when REAPER's shapes miss it, unless
// --plain-fades, under which it is counted (count_inexact_fade) and written with the shape.
bool side_drawn_exactly(Run& run, double deviation);

// With the deviation map_fade_shape gave for the same side: marks the side to be drawn exactly
// (with the record's Pro Tools fields and the length), or, under --plain-fades, counts it.
void set_item_fade(Run& run, ClipItem& clip, bool in_side, const FadeRecord& record, double length,
                   double deviation);

// Counts a fade REAPER's shapes cannot make exactly; 99 dB or more counts as a step preset,
// otherwise the largest deviation of the run is remembered.
void count_inexact_fade(RunStats& stats, double deviation_db);

// The Pro Tools fade curve: the gain (0 to 1) at position t (0 to 1, clamped) of a fade side.
double pt_fade_gain(int32_t style, int32_t shape_byte, int32_t shape_value, bool in_side,
                    double t);

// sin(theta)^(1/p), or with the cosine branch sqrt(1 - cos(theta)^(2/p)), theta = x * pi / 2
// with x clamped to 0..1.
double fade_power_curve(double x, bool cosine_branch, double p);
