/*
 * Turns one side of a fade record into a REAPER shape, and computes the gain of the original curve
 * for sides no shape fits. Both paths start from decode_pt_fade, so the mapping and the drawn
 * curve agree on what a record means. Sloped curves are looked up in a table built once from
 * measured rows, while neutral, special and step shapes have fixed answers. The deviation found
 * there drives the rest: above zero, set_item_fade stores the raw record fields for exact drawing,
 * or only counts the side when plain fades are set.
 */
#include "phases/fades.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/clip_item.h"
#include "model/run.h"

namespace {

// Must stay in ascending order, since the search in map_fade_shape stops at the first key that
// reaches the slope. The rows of kFamily0 pair with these keys by index.
constexpr int32_t kKeys[kFadeShapeRows] = {
    250,  500,  750,  1000, 1250, 1500, 1750, 2000,  2250,  2500,  2750,  3000,  3250,
    3500, 3750, 4000, 4500, 5000, 5500, 6000, 6500,  7000,  7500,  8000,  9000,  10000,
    11000, 12000, 13000, 14000, 15000, 16000, 18000, 20000, 24000, 28000, 32767};

// Measured rows of the fade-in curve without style 1, shape 0, rising slope: shape,
// curvature, deviation for each key in order.
constexpr double kFamily0[kFadeShapeRows][3] = {
    {2, 0.43, 1.2}, {2, 0.64, 1.4}, {2, 0.79, 1.3}, {2, 0.90, 1.0}, {2, 0.97, 0.4},
    {5, 0.74, 1.2}, {5, 0.89, 1.0}, {5, 1.00, 0.9}, {5, 1.00, 2.1}, {0, 0.93, 3.6},
    {4, 0.94, 3.1}, {7, 0.97, 2.5}, {1, 0.98, 2.0}, {0, 0.98, 1.5}, {0, 0.99, 0.9},
    {7, 1.00, 0.7}, {4, 1.00, 2.7}, {4, 1.00, 5.6}, {6, 0.96, 5.7}, {6, 1.00, 5.9},
    {6, 1.00, 6.5}, {6, 1.00, 7.1}, {6, 1.00, 7.7}, {6, 1.00, 8.5}, {6, 1.00, 9.9},
    {6, 1.00, 12.1}, {6, 1.00, 14.8}, {6, 1.00, 17.7}, {6, 1.00, 19.7}, {6, 1.00, 21.3},
    {6, 1.00, 22.5}, {6, 1.00, 24.8}, {6, 1.00, 27.5}, {7, 1.00, 29.1}, {3, 1.00, 28.3},
    {3, 1.00, 29.3}, {3, 1.00, 29.6}};

// Rows measured for the other families: family, key, shape, curvature, deviation.
struct MeasuredRow {
    int family;
    int32_t key;
    double shape, curvature, deviation;
};
// A key here takes effect only if it also stands in kKeys; the constructor matches the two by
// equality.
constexpr MeasuredRow kMeasured[] = {
    {1, 250, 2, 0.21, 0.2},  {1, 500, 7, -0.14, 0.2}, {1, 750, 2, 0.59, 0.2},
    {8, 250, 7, 0.02, 0.1},  {8, 500, 7, 0.03, 0.1},  {8, 1000, 7, 0.06, 0.1},
    {9, 250, 2, 0.80, 0.3},  {9, 500, 2, 1.00, 0.8},  {9, 750, 1, 0.02, 0.6},
    {12, 250, 1, 0.32, 1.5}, {12, 1000, 1, 0.33, 1.2}, {13, 250, 5, -0.07, 0.5},
    {13, 1000, 5, -0.10, 1.0}};

// A row with no measurement keeps the nearest measured row's shape and curvature but carries
// a deviation well above the drawing threshold, so such a fade is drawn from its own curve
// (and counted as inexact under --plain-fades) rather than trusted to an unmeasured shape.
constexpr double kUnmeasuredDeviation = 9.9;

struct ShapeTable {
    FadeShapeRow rows[kFadeShapeFamilies][kFadeShapeRows];

    ShapeTable() {
        bool known[kFadeShapeFamilies][kFadeShapeRows] = {};
        for (int r = 0; r < kFadeShapeRows; ++r) {
            rows[0][r] = {kKeys[r], kFamily0[r][0], kFamily0[r][1], kFamily0[r][2]};
            known[0][r] = true;
        }
        for (const auto& m : kMeasured) {
            for (int r = 0; r < kFadeShapeRows; ++r) {
                if (kKeys[r] != m.key) continue;
                rows[m.family][r] = {m.key, m.shape, m.curvature, m.deviation};
                known[m.family][r] = true;
            }
        }
        // Families 0, 1, 8, 9, 12, 13 and 4, 6 (nothing measured) fill their gaps first; the
        // mirrored families follow from them.
        const int own[] = {0, 1, 4, 6, 8, 9, 12, 13, 14, 15};
        for (int f : own) {
            for (int r = 0; r < kFadeShapeRows; ++r) {
                if (known[f][r]) continue;
                int nearest = -1;
                // Only measured rows are candidates, because `known` is not updated while gaps are
                // filled. On a tie the lower key wins: in family 8, key 750 is 250 away from both
                // 500 and 1000 and takes the row of 500, curvature 0.03. A family with nothing
                // measured gets shape 0 and curvature 0.
                for (int k = 0; k < kFadeShapeRows; ++k) {
                    if (!known[f][k]) continue;
                    if (nearest < 0 || std::abs(kKeys[k] - kKeys[r]) <
                                           std::abs(kKeys[nearest] - kKeys[r]))
                        nearest = k;
                }
                const double shape = nearest >= 0 ? rows[f][nearest].shape : 0.0;
                const double curvature = nearest >= 0 ? rows[f][nearest].curvature : 0.0;
                rows[f][r] = {kKeys[r], shape, curvature, kUnmeasuredDeviation};
            }
        }
        // Mirrored pairs: the same rows with the curvature negated.
        const int pairs[][2] = {{0, 3}, {1, 2}, {4, 5}, {6, 7}, {8, 11}, {9, 10}};
        for (const auto& p : pairs) {
            for (int r = 0; r < kFadeShapeRows; ++r) {
                FadeShapeRow row = rows[p[0]][r];
                row.curvature = -row.curvature;
                rows[p[1]][r] = row;
            }
        }
    }
};

const ShapeTable& shape_table() {
    // Built on the first call and shared afterwards; the language makes this initialization safe
    // between threads.
    static const ShapeTable table;
    return table;
}

constexpr double kPi = 3.14159265358979323846;

}  // namespace

const FadeShapeRow& fade_shape_row(int family, int row) {
    return shape_table().rows[family][row];
}

bool decode_pt_fade(const FadeRecord& record, bool in_side, bool& has_style1, int32_t& shape,
                    int32_t& slope) {
    const uint32_t style = record.byte;
    has_style1 = style == 1;
    const uint32_t s = in_side ? record.shape_byte_a : record.shape_byte_b;
    const int32_t v = in_side ? record.shape_value_a : record.shape_value_b;
    // Small values count as no slope: -8 to 8 give slope 0, while 9 stays 9. Values under -8 skip
    // this branch and reach a later one that keeps them unchanged.
    if (s <= 1 && v >= -8) {
        shape = static_cast<int32_t>(s);
        slope = v <= 8 ? 0 : v;
        return true;
    }
    // Style 3 accepts only the plain shapes, so shape byte 2 is refused before the special values
    // below are looked at.
    if (style == 3) {
        if (s <= 1) {
            shape = static_cast<int32_t>(s);
            slope = v;
            return true;
        }
        return false;
    }
    if (s == 2) {
        if (v < -3 || v > 3) return false;
        if (v == -3 || v == 3) {
            shape = 3;
            slope = v;
            return true;
        }
        if (has_style1) {
            if (v > 0) return false;
            shape = 0;
            // Style 1 has no special curves of its own here; its three values become ordinary
            // slopes of shape 0. The sign flips for a fade-out, so value 0 gives 8000 on the way
            // in (family 8) and -8000 on the way out (family 11), which are mirrored rows.
            slope = v == -2 ? -8000 : v == -1 ? 0 : 8000;
            if (!in_side) slope = -slope;
            return true;
        }
        shape = 2;
        slope = v;
        return true;
    }
    if (s <= 1) {
        shape = static_cast<int32_t>(s);
        slope = v;
        return true;
    }
    return false;
}

double map_fade_shape(RunStats& stats, const FadeRecord& record, bool in_side, double& curvature,
                      double& deviation) {
    deviation = 0.0;
    curvature = 0.0;
    const double fallback = record.byte == 1 ? 7.0 : 0.0;
    // The fallback shapes leave the deviation at 0, so a side without shape data or with unknown
    // settings is written with the shape and not drawn from a curve.
    if (!record.shapes_present) {
        if (record.flag) ++stats.fades_unmeasured;
        return fallback;
    }
    bool style1 = false;
    int32_t shape = 0, slope = 0;
    if (!decode_pt_fade(record, in_side, style1, shape, slope)) {
        ++stats.fades_unmeasured;
        return fallback;
    }
    if (shape == 3) {
        deviation = 99.0;
        // The curvature sign depends on slope and side together: a fade-in with slope -3 gets -1,
        // and a fade-out with the same slope gets 1.
        curvature = in_side == (slope < 0) ? -1.0 : 1.0;
        return 6.0;
    }
    if ((shape == 0 || shape == 1) && slope == 0) {
        if (!style1) {
            if (shape == 1) ++stats.scurve_neutral;
            return 0.0;
        }
        if (shape == 0) return 7.0;
        if (in_side) {
            curvature = 0.31;
            deviation = 1.52;
            return 1.0;
        }
        curvature = -0.06;
        deviation = 0.4;
        return 5.0;
    }
    if (shape == 2) {
        const double sign = in_side ? 1.0 : -1.0;
        switch (slope) {
            case 0: return 0.0;
            case -2:
                curvature = -0.79 * sign;
                deviation = 0.48;
                return 4.0;
            case -1: curvature = -0.8 * sign; return 2.0;
            case 1:
                curvature = 0.92 * sign;
                deviation = 0.94;
                return 2.0;
            default:
                curvature = 0.97 * sign;
                deviation = 2.42;
                return 7.0;
        }
    }
    // A curve with a slope: the nearest row of its family.
    const int family = 8 * (style1 ? 1 : 0) + 4 * (shape == 1 ? 1 : 0) + 2 * (slope < 0 ? 1 : 0) +
                       (in_side ? 0 : 1);
    // Widened to 64 bits first, because the lowest 32-bit value has no positive counterpart.
    const int64_t k = std::llabs(static_cast<int64_t>(slope));
    const ShapeTable& table = shape_table();
    const FadeShapeRow* rows = table.rows[family];
    // Starting at the last row makes a slope beyond the largest key use that row for both bounds.
    int lower = kFadeShapeRows - 1, upper = kFadeShapeRows - 1;
    for (int r = 0; r < kFadeShapeRows; ++r) {
        if (rows[r].key == k) {
            lower = upper = r;
            break;
        }
        if (rows[r].key > k) {
            upper = r;
            lower = r > 0 ? r - 1 : 0;
            break;
        }
    }
    const FadeShapeRow* taken;
    if (k < rows[0].key) {
        taken = &rows[0];
    } else {
        // The nearer row wins, and a tie goes to the lower one. In family 0, slope 1450 lies 200
        // above key 1250 and 50 below 1500, so it takes shape 5 with curvature 0.74.
        taken = (k - rows[lower].key) > (rows[upper].key - k) ? &rows[upper] : &rows[lower];
    }
    // The error reported is the worse of the two neighbours, not that of the row taken. Where they
    // differ in shape it is at least 0.6, which keeps such a slope above the limit below.
    double d = std::max(rows[lower].deviation, rows[upper].deviation);
    if (rows[lower].shape != rows[upper].shape) d = std::max(d, 0.6);
    if (k < rows[0].key) d = rows[0].deviation;
    // A deviation of 0.25 or less is reported as 0, which makes side_drawn_exactly accept the
    // shape. Family 1 at key 500, with 0.2, passes this way.
    if (d > 0.25) deviation = d;
    curvature = taken->curvature;
    return taken->shape;
}

MappedFadeSide map_fade_side(RunStats& stats, const FadeRecord& record, bool in_side) {
    MappedFadeSide side;
    side.shape = map_fade_shape(stats, record, in_side, side.curvature, side.deviation);
    return side;
}

// Under plain fades each call with a positive deviation adds to the statistics, so call it once
// per side.
bool side_drawn_exactly(Run& run, double deviation) {
    if (deviation <= 0.0) return false;
    if (!run.settings.plain_fades) return true;
    count_inexact_fade(run.stats, deviation);
    return false;
}

void set_item_fade(Run& run, ClipItem& clip, bool in_side, const FadeRecord& record, double length,
                   double deviation) {
    uint8_t& exact = in_side ? clip.fade_in_exact : clip.fade_out_exact;
    exact = side_drawn_exactly(run, deviation) ? 1 : 0;
    // The fields and the length stay as they were when the flag is 0, so they mean something only
    // after the flag has been checked.
    if (!exact) return;
    int32_t* pt = in_side ? clip.fade_in_pt : clip.fade_out_pt;
    // The raw values are kept, not the decoded ones, in the order in which pt_fade_gain takes
    // them; it decodes them again.
    pt[0] = static_cast<int32_t>(record.byte);
    pt[1] = static_cast<int32_t>(in_side ? record.shape_byte_a : record.shape_byte_b);
    pt[2] = in_side ? record.shape_value_a : record.shape_value_b;
    (in_side ? clip.fade_in_exact_len : clip.fade_out_exact_len) = length;
}

void count_inexact_fade(RunStats& stats, double deviation_db) {
    ++stats.fades_inexact;
    // Steps carry the marker 99, which is kept out of the worst deviation so that it does not hide
    // the real figures.
    if (deviation_db >= 99.0)
        ++stats.fades_step_presets;
    else
        stats.fades_worst_db = std::max(stats.fades_worst_db, deviation_db);
}

// With p = 1 both branches are the same sine curve, about 0.707 at x = 0.5. A larger p lifts the
// sine branch and lowers the cosine one: for p = 3.5 they give about 0.906 and 0.424 there.
double fade_power_curve(double x, bool cosine_branch, double p) {
    const double theta = x < 0 ? 0.0 : x > 1 ? kPi / 2 : x * kPi / 2;
    if (!cosine_branch) return std::pow(std::sin(theta), 1.0 / p);
    const double c = std::pow(std::cos(theta), 2.0 / p);
    // Keeps rounding from putting a negative number under the root near x = 0.
    return c >= 1.0 ? 0.0 : std::sqrt(1.0 - c);
}

double pt_fade_gain(int32_t style, int32_t shape_byte, int32_t shape_value, bool in_side,
                    double t) {
    const double u = t < 0 ? 0.0 : std::min(t, 1.0);
    FadeRecord record;
    record.byte = static_cast<uint32_t>(style);
    // Both sides get the same values, so the decoder reads them whichever side is asked for.
    record.shape_byte_a = record.shape_byte_b = static_cast<uint32_t>(shape_byte);
    record.shape_value_a = record.shape_value_b = shape_value;
    record.shapes_present = 1;
    bool style1 = false;
    int32_t shape = 0, slope = 0;
    const double linear = in_side ? u : 1.0 - u;
    if (!decode_pt_fade(record, in_side, style1, shape, slope)) return linear;
    const double a = std::fabs(static_cast<double>(slope));
    const double w = in_side ? u : 1.0 - u;

    if (shape == 3) {
        // A negative step is at full gain everywhere except the silent end of the fade; a positive
        // one is silent everywhere except the full end.
        if (slope < 0) return w > 0 ? 1.0 : 0.0;
        return w >= 1 ? 1.0 : 0.0;
    }
    if (!style1) {
        if (shape == 2) {
            if (slope == 0) return linear;
            const double e = a == 1 ? 1.7676 : 3.2069;
            return slope > 0 ? std::pow(w, e) : 1.0 - std::pow(1.0 - w, e);
        }
        // Slope 0 gives the exponent 1 and a straight line. Slope 4096 gives 4, so a fade-in of
        // shape 0 has the gain 0.0625 at its middle, and slope -4096 gives 0.9375.
        const double p = 1.0 + 3.0 * a / 4096.0;
        double r = u;
        if (shape == 1) {
            // The S-curve is two half-size power curves that meet at gain 0.5 in the middle, so it
            // has no jump there.
            if (slope > 0)
                r = u <= 0.5 ? 0.5 * std::pow(2 * u, p) : 1.0 - 0.5 * std::pow(2 * (1 - u), p);
            else if (slope < 0)
                r = u <= 0.5 ? 0.5 * (1.0 - std::pow(1 - 2 * u, p))
                             : 0.5 * (1.0 + std::pow(2 * u - 1, p));
        } else {
            if (slope > 0)
                r = std::pow(u, p);
            else if (slope < 0)
                r = 1.0 - std::pow(1 - u, p);
        }
        return in_side ? r : 1.0 - r;
    }
    const double p = 1.0 + 5.0 * a / 32768.0;
    if (shape == 1) {
        if (in_side) {
            const bool cosine = slope >= 0;
            return u <= 0.5 ? 0.5 * fade_power_curve(2 * u, cosine, p)
                            : 1.0 - 0.5 * fade_power_curve(2 * (1 - u), cosine, p);
        }
        // The branch choice is reversed against the fade-in, as in the mirrored families of the
        // table. The halves run from 1 to 0.5 and from 0.5 to 0.
        const bool cosine = slope < 0;
        return u <= 0.5 ? 0.5 * (fade_power_curve(1 - 2 * u, cosine, p) + 1.0)
                        : 0.5 * (1.0 - fade_power_curve(2 * u - 1, cosine, p));
    }
    const double theta = (in_side ? u : 1.0 - u) * kPi / 2;
    const bool cosine = in_side ? slope >= 0 : slope < 0;
    if (!cosine) return std::pow(std::sin(theta), 1.0 / p);
    const double c = std::pow(std::cos(theta), 2.0 / p);
    return c >= 1.0 ? 0.0 : std::sqrt(1.0 - c);
}
