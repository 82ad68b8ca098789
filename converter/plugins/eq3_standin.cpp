/*
 * Finds ReaEQ bands whose combined response follows the target curve of an EQ3 filter, and writes
 * ReaEQ blocks. fit_reaeq_response drives the search: it looks the design up in a memo, has
 * build_eq_fit_work sample the target on a frequency grid, and runs simplex_search, adding bands
 * while the error stays above the goal. Each search vertex passes through apply_fit_params, which
 * holds it within limits, and then through the error scan. The Q and bandwidth conversions stand
 * apart from the search, as does write_reaeq_header, which packs finished bands into plug-in
 * state.
 */
#include "plugins/eq3_standin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "plugins/byte_append.h"
#include "plugins/fx_blocks.h"
#include "util/text_util.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
// 1/sqrt(1.2): the bandwidth of a shelf at its steepest slope.
constexpr double kSteepestShelf = 0.9128709291752769;
// 1/1.2 - 1 as double arithmetic gives it.
constexpr double kShelfSlopeTerm = -0.16666666666666663;
// A fit is good enough once no grid point is further off than this.
constexpr double kFitGoal = 0.05;

// Measured Q correction factors of a ReaEQ bell against an EQ3 bell: rows by Q, columns by
// |gain| 1 to 18 dB. Only the rows for Q 0.1, 0.15, 1, 6 and 10 are measured; every other row
// is interpolated linearly in ln Q between the two measured rows around it (rounded to five
// decimals), which keeps the shape: near 1 up to 6 dB, dropping from 7 dB on.
constexpr int kCorrRows = 21;
// Column i holds the gain of i + 1 dB. There is no column for 0 dB; eq3_q_correction blends
// towards a factor of 1 there.
constexpr int kCorrCols = 18;
// Must stay in ascending order and in step with the rows of kCorr, since the lookup takes the last
// entry that is not above the wanted Q.
constexpr double kCorrQ[kCorrRows] = {0.1, 0.15, 0.2, 0.25, 0.3, 0.5, 1,   2,   4,   4.5, 5,
                                      5.5, 6,    6.5, 7,    7.5, 8,   8.5, 9,   9.5, 10};
constexpr double kCorr[kCorrRows][kCorrCols] = {
    {0.98847, 0.99869, 0.98800, 0.99875, 0.99217, 0.99883, 0.99404, 0.99877, 0.99506,
     0.99879, 0.99554, 0.99877, 0.99582, 0.99872, 0.99601, 0.99873, 0.99617, 0.99870},  // 0.1
    {0.98224, 0.98619, 0.97793, 0.98579, 0.98051, 0.98533, 0.81478, 0.66613, 0.66337,
     0.66586, 0.66369, 0.66585, 0.66388, 0.66581, 0.66400, 0.66582, 0.66411, 0.66580},  // 0.15
    {0.98709, 0.98837, 0.98091, 0.98793, 0.98314, 0.98754, 0.81425, 0.66434, 0.65586,
     0.65284, 0.64497, 0.64045, 0.63277, 0.62946, 0.62427, 0.62275, 0.61824, 0.61611},  // 0.2
    {0.99086, 0.99006, 0.98322, 0.98960, 0.98519, 0.98926, 0.81384, 0.66296, 0.65004,
     0.64274, 0.63044, 0.62075, 0.60863, 0.60127, 0.59346, 0.58934, 0.58266, 0.57756},  // 0.25
    {0.99393, 0.99144, 0.98511, 0.99096, 0.98686, 0.99066, 0.81351, 0.66183, 0.64528,
     0.63449, 0.61858, 0.60465, 0.58891, 0.57824, 0.56828, 0.56205, 0.55359, 0.54607},  // 0.3
    {1.00255, 0.99532, 0.99041, 0.99476, 0.99153, 0.99458, 0.81257, 0.65865, 0.63195,
     0.61138, 0.58533, 0.55954, 0.53367, 0.51370, 0.49774, 0.48557, 0.47214, 0.45782},  // 0.5
    {1.01424, 1.00057, 0.99759, 0.99993, 0.99788, 0.99991, 0.81130, 0.65435, 0.61386,
     0.58001, 0.54022, 0.49834, 0.45870, 0.42613, 0.40202, 0.38180, 0.36162, 0.33809},  // 1
    {1.00651, 0.99048, 0.98797, 0.99049, 0.98812, 0.99000, 0.83210, 0.67777, 0.64188,
     0.61216, 0.57612, 0.53615, 0.49928, 0.46860, 0.44548, 0.42602, 0.40783, 0.38869},  // 2
    {0.99878, 0.98039, 0.97835, 0.98105, 0.97835, 0.98010, 0.85290, 0.70120, 0.66990,
     0.64430, 0.61202, 0.57396, 0.53987, 0.51108, 0.48893, 0.47023, 0.45405, 0.43928},  // 4
    {0.99747, 0.97868, 0.97671, 0.97945, 0.97669, 0.97841, 0.85644, 0.70518, 0.67466,
     0.64977, 0.61812, 0.58039, 0.54677, 0.51829, 0.49631, 0.47775, 0.46190, 0.44788},  // 4.5
    {0.99629, 0.97714, 0.97525, 0.97801, 0.97521, 0.97691, 0.85960, 0.70874, 0.67892,
     0.65465, 0.62358, 0.58613, 0.55293, 0.52475, 0.50292, 0.48447, 0.46892, 0.45557},  // 5
    {0.99523, 0.97576, 0.97393, 0.97671, 0.97387, 0.97554, 0.86246, 0.71196, 0.68277,
     0.65907, 0.62851, 0.59133, 0.55852, 0.53059, 0.50890, 0.49055, 0.47528, 0.46253},  // 5.5
    {0.99426, 0.97449, 0.97272, 0.97553, 0.97264, 0.97430, 0.86507, 0.71490, 0.68629,
     0.66311, 0.63302, 0.59608, 0.56361, 0.53592, 0.51435, 0.49610, 0.48108, 0.46888},  // 6
    {0.99828, 0.97848, 0.97671, 0.97964, 0.97666, 0.97832, 0.88608, 0.75957, 0.73530,
     0.71589, 0.69026, 0.65950, 0.63186, 0.60873, 0.59017, 0.57518, 0.56212, 0.55209},  // 6.5
    {1.00201, 0.98218, 0.98041, 0.98344, 0.98037, 0.98204, 0.90553, 0.80092, 0.78067,
     0.76476, 0.74325, 0.71821, 0.69505, 0.67614, 0.66038, 0.64840, 0.63716, 0.62913},  // 7
    {1.00547, 0.98562, 0.98385, 0.98698, 0.98384, 0.98551, 0.92364, 0.83943, 0.82292,
     0.81026, 0.79258, 0.77287, 0.75388, 0.73890, 0.72573, 0.71657, 0.70701, 0.70085},  // 7.5
    {1.00872, 0.98885, 0.98707, 0.99030, 0.98707, 0.98875, 0.94057, 0.87544, 0.86243,
     0.85282, 0.83874, 0.82401, 0.80892, 0.79760, 0.78687, 0.78033, 0.77236, 0.76795},  // 8
    {1.01176, 0.99187, 0.99009, 0.99341, 0.99012, 0.99180, 0.95649, 0.90928, 0.89955,
     0.89280, 0.88209, 0.87204, 0.86061, 0.85275, 0.84430, 0.84023, 0.83374, 0.83097},  // 8.5
    {1.01464, 0.99472, 0.99294, 0.99634, 0.99298, 0.99467, 0.97149, 0.94117, 0.93455,
     0.93049, 0.92296, 0.91732, 0.90935, 0.90474, 0.89844, 0.89670, 0.89161, 0.89039},  // 9
    {1.01735, 0.99742, 0.99564, 0.99912, 0.99570, 0.99738, 0.98568, 0.97135, 0.96765,
     0.96615, 0.96162, 0.96016, 0.95545, 0.95392, 0.94966, 0.95012, 0.94636, 0.94660},  // 9.5
    {1.01993, 0.99998, 0.99820, 1.00175, 0.99827, 0.99996, 0.99914, 0.99997, 0.99906,
     0.99997, 0.99830, 1.00080, 0.99919, 1.00058, 0.99825, 1.00080, 0.99829, 0.99992},  // 10
};

using Cplx = std::complex<double>;

// If the bounds ever cross, `lo` wins, because it is applied last.
double clamp_to(double v, double lo, double hi) { return std::max(std::min(v, hi), lo); }

// A biquad's squared magnitude on the unit circle, as n0 + n1 cos w + n2 cos 2w over
// d0 + d1 cos w + d2 cos 2w: |b0 + b1 z + b2 z^2|^2 = b0^2 + b1^2 + b2^2
// + 2 b1 (b0 + b2) cos w + 2 b0 b2 cos 2w for z = e^(-jw).
struct BandMagnitude {
    double n0, n1, n2, d0, d1, d2;
};

// Computes the digital filter ReaEQ is modelled with, in the well-known audio EQ cookbook forms: 8
// bell, 0 low shelf, 1 high shelf, 3 low-pass, 4 high-pass. The coefficients are not divided by
// a0, as that factor cancels between numerator and denominator. `q` must be above 0, which
// apply_fit_params ensures during a search.
BandMagnitude band_magnitude(const EqBand& band, double sample_rate) {
    const double w0 = kTwoPi * band.freq / sample_rate;
    const double c = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * band.q);
    // The square root of the amplitude gain, hence 40 and not 20. For 12 dB it is 1.995, and a
    // bell's peak is its square, 3.98.
    const double a = std::pow(10.0, band.gain / 40.0);
    double b0, b1, b2, a0, a1, a2;
    switch (band.type) {
        // At the centre frequency the ratio of the two alpha terms is a * a, the full gain; at 0
        // dB numerator and denominator are equal and the band is flat.
        case 8:
            b0 = 1 + alpha * a; b1 = -2 * c; b2 = 1 - alpha * a;
            a0 = 1 + alpha / a; a1 = -2 * c; a2 = 1 - alpha / a;
            break;
        // The full gain a * a applies at 0 Hz and falls to 1 at half the sample rate. The high
        // shelf below is its mirror, with the sign of each cosine term turned.
        case 0: {
            const double sa = 2 * std::sqrt(a) * alpha;
            b0 = a * ((a + 1) - (a - 1) * c + sa);
            b1 = 2 * a * ((a - 1) - (a + 1) * c);
            b2 = a * ((a + 1) - (a - 1) * c - sa);
            a0 = (a + 1) + (a - 1) * c + sa;
            a1 = -2 * ((a - 1) + (a + 1) * c);
            a2 = (a + 1) + (a - 1) * c - sa;
            break;
        }
        case 1: {
            const double sa = 2 * std::sqrt(a) * alpha;
            b0 = a * ((a + 1) + (a - 1) * c + sa);
            b1 = -2 * a * ((a - 1) + (a + 1) * c);
            b2 = a * ((a + 1) + (a - 1) * c - sa);
            a0 = (a + 1) - (a - 1) * c + sa;
            a1 = 2 * ((a - 1) - (a + 1) * c);
            a2 = (a + 1) - (a - 1) * c - sa;
            break;
        }
        // The pass and notch forms do not read the gain, which is why apply_fit_params leaves it
        // alone for them.
        case 3:
            b0 = (1 - c) / 2; b1 = 1 - c; b2 = (1 - c) / 2;
            a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha;
            break;
        case 4:
            b0 = (1 + c) / 2; b1 = -(1 + c); b2 = (1 + c) / 2;
            a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha;
            break;
        default:  // notch, and any type the evaluation does not know
            b0 = 1; b1 = -2 * c; b2 = 1;
            a0 = 1 + alpha; a1 = -2 * c; a2 = 1 - alpha;
            break;
    }
    return {b0 * b0 + b1 * b1 + b2 * b2, 2 * b1 * (b0 + b2), 2 * b0 * b2,
            a0 * a0 + a1 * a1 + a2 * a2, 2 * a1 * (a0 + a2), 2 * a0 * a2};
}

// The curve to imitate, as an analogue response at `f` Hz: kind 0 bell, 1 shelf, 2 low-pass or
// high-pass, anything else a notch applied twice. No sample rate enters, so it lacks the bending
// near half the sample rate that the digital bands show; that difference is what the fit works
// against.
Cplx target_response(const EqDesign& d, double f) {
    const Cplx j(0.0, 1.0);
    switch (d.kind) {
        case 0: {
            const double w = f / d.freq;
            const double a = std::pow(10.0, d.gain / 40.0);
            // At the centre w is 1, the real parts vanish and a * a remains: 3.98 for a gain of 12
            // dB.
            return (1 - w * w + j * (w * a / d.q)) / (1 - w * w + j * (w / (a * d.q)));
        }
        case 1: {
            const double w = f / d.freq;
            const double a = std::pow(10.0, d.gain / 40.0);
            const double beta = std::sqrt(a) / d.q;
            // The low shelf gives a * a at 0 Hz and tends to 1 far above; the high shelf in the
            // next line does the reverse.
            if (!d.high) return a * (a - w * w + j * (beta * w)) / (1 - a * w * w + j * (beta * w));
            return a * (1 - a * w * w + j * (beta * w)) / (a - w * w + j * (beta * w));
        }
        case 2: {
            // Inverting the ratio turns the low-pass into a high-pass, so one set of sections
            // serves both: 500 Hz against a 1 kHz high-pass gives w = 2. For a high-pass `f` must
            // not be 0; the fit grid starts at 20 Hz.
            const double w = d.high ? d.freq / f : f / d.freq;
            Cplx t(1.0, 0.0);
            // Odd orders begin with a one-pole stage. With the second-order sections below, orders
            // 1 to 4 give Butterworth slopes, order 3 being the one-pole and a section of Q 1.
            if (d.order % 2 != 0) t *= 1.0 / (1.0 + j * w);
            auto section = [&](double qk) { t *= 1.0 / (1 - w * w + j * (w / qk)); };
            if (d.order == 2) section(0.70710678);
            if (d.order == 3) section(1.0);
            if (d.order == 4) {
                section(0.5411961);
                section(1.30656296);
            }
            return t;
        }
        default: {
            const double w = f / d.freq;
            const Cplx n = (1 - w * w) / (1 - w * w + j * (w / d.q));
            // Squared, so the notch counts as two identical ones in series, and its centre is
            // exactly 0.
            return n * n;
        }
    }
}

// Three numbers for each band, in the order apply_fit_params reads back. Frequency and Q go in as
// logarithms, so a step means the same proportion anywhere: +0.1 is about 10.5 % at 100 Hz and at
// 10 kHz alike. Both must be above 0.
std::vector<double> design_vector(const EqDesign& d) {
    std::vector<double> x;
    x.reserve(d.bands.size() * 3);
    for (const EqBand& b : d.bands) {
        x.push_back(std::log(b.freq));
        x.push_back(b.gain);
        x.push_back(std::log(b.q));
    }
    return x;
}

}  // namespace

// The map is created on first use and lives as long as the process. The reference gives callers
// the map itself, so clearing it makes later fits run afresh.
std::map<std::string, EqDesign>& eq_fit_memo() {
    static std::map<std::string, EqDesign> memo;
    return memo;
}

// Turns a shelf's Q into its slope s by the cookbook relation 1/Q^2 = (a + 1/a)(1/s - 1) + 2, and
// returns 1/sqrt(s), held at the steepest slope of 1.2. Q 0.7071 gives s = 1 and a bandwidth of 1
// at any gain; Q 1 at 12 dB gives s of about 1.67, beyond the limit, so 0.9129 comes back.
double shelf_bandwidth(double gain_db, double q) {
    const double a = std::pow(10.0, gain_db / 40.0);
    const double x = (1.0 / (q * q) - 2.0) / (a + 1.0 / a) + 1.0;
    // Written as a negation so that a NaN also takes the steepest slope; it keeps zero and
    // negative values away from the division below.
    if (!(x > 1e-9)) return kSteepestShelf;
    const double s = 1.0 / x;
    if (s > 1.2) return kSteepestShelf;
    return 1.0 / std::sqrt(s);
}

// The factor 2.885 is 2 / ln 2 and the logarithm is the inverse hyperbolic sine of 1/(2Q), so Q 1
// at a low frequency gives about 1.39 octaves. The warp then narrows the band towards the top.
double q_to_octaves(double freq, double q, double sample_rate) {
    // Held at a quarter of the sample rate (12 kHz at 48 kHz), so the warp does not fall below
    // 2/pi, about 0.637.
    const double w = std::min(kTwoPi * freq / sample_rate, kHalfPi);
    const double t = 1.0 / (2.0 * q);
    // sin w / w tends to 1 at 0 Hz; a frequency of 0 must not divide by zero.
    const double warp = w > 0 ? std::sin(w) / w : 1.0;
    return 2.8853900817779268 * std::log(t + std::sqrt(1.0 + t * t)) * warp;
}

// Returns the corrected Q itself, not the factor. The factor is interpolated between table rows in
// ln Q and between columns in dB; cuts use the same entries as boosts.
double eq3_q_correction(double gain_db, double q) {
    const double qc = q >= 0.1 ? std::min(q, 10.0) : 0.1;  // a NaN Q counts as the lowest
    double g = std::fabs(gain_db);
    // The negated test sends a NaN gain to 18 dB along with anything larger.
    if (!(g <= 18.0)) g = 18.0;
    // The row stops one short of the last, so row j + 1 exists. Q 10 therefore uses rows 9.5 and
    // 10 with t = 1.
    int j = 0;
    for (int r = 0; r < kCorrRows - 1; ++r)
        if (kCorrQ[r] <= qc) j = r;
    const double t = (std::log(qc) - std::log(kCorrQ[j])) /
                     (std::log(kCorrQ[j + 1]) - std::log(kCorrQ[j]));
    double c;
    if (g <= 1.0) {
        // Below the first column the factor runs in a straight line from 1 at 0 dB. For 0.5 dB at
        // Q 1 it is 1 + 0.5 * (1.01424 - 1) = 1.00712.
        c = 1.0 + g * ((1 - t) * kCorr[j][0] + t * kCorr[j + 1][0] - 1.0);
    } else {
        int i = 0;
        for (int col = 0; col < kCorrCols - 1; ++col)
            if (col + 1 <= g) i = col;
        // The remainder between two columns: 6.5 dB gives i = 5 and u = 0.5, so at Q 1 the factor
        // is midway between 0.99991 and 0.81130, about 0.9056. At 18 dB i is 16 and u is 1.
        const double u = g - (i + 1);
        c = (1 - t) * (1 - u) * kCorr[j][i] + (1 - t) * u * kCorr[j][i + 1] +
            t * (1 - u) * kCorr[j + 1][i] + t * u * kCorr[j + 1][i + 1];
    }
    return std::max(0.1, qc * c);
}

std::string first_order_standin_name(const std::string& source_name, bool high, int32_t order) {
    std::string text = source_name + (high ? " high-pass " : " low-pass ");
    // A one-pole filter supplies 6 dB per octave, so for a third-order source the name says that
    // this is a part of the slope.
    text += order == 3 ? "6 of 18 dB/oct" : "6 dB/oct";
    return join_with(text, "Simple 1-Pole Filter");
}

// The bands enter by their number alone, so their starting values must follow from the other
// fields; designs that agree in those fields share one result. Take the key before fitting, since
// the fit can append bands.
std::string eq_fit_key(const EqDesign& d, double sample_rate) {
    char key[200];
    std::snprintf(key, sizeof key, "%d %.9g %.9g %.9g %d %d %.9g %.9g %u %d%d", d.kind, d.freq,
                  d.gain, d.q, static_cast<int>(d.high), d.order, d.cutoff, sample_rate,
                  static_cast<unsigned>(d.bands.size()), 0, 0);
    return key;
}

double eq3_target_db(const EqDesign& design, double freq) {
    // The floor of 1e-12 turns the exact zero at a notch's centre into -240 dB instead of minus
    // infinity.
    return 20.0 * std::log10(std::max(std::abs(target_response(design, freq)), 1e-12));
}

// Fills the frequency grid, the target and the response of the fixed one-pole stage. None of these
// depend on the bands being tried, so one work object serves the whole search.
void build_eq_fit_work(const EqDesign& design, double sample_rate, EqFitWork& work) {
    work = EqFitWork();
    // At 48 kHz the top is 20000 Hz; at 32 kHz it is 0.46 * 32000 = 14720 Hz.
    work.top = std::min(0.46 * sample_rate, 20000.0);
    work.stride = 2;
    for (int k = 0;; ++k) {
        // 24 points per octave from 20 Hz, which makes 240 points up to 20 kHz.
        const double f = 20.0 * std::pow(2.0, k / 24.0);
        if (f > work.top) break;
        work.freqs.push_back(f);
    }
    // Eight more points reach up to 0.48 of the sample rate, 380 Hz apart at 48 kHz. They catch
    // bands that shoot up above the scored range. The test drops points that would fall within 1
    // Hz of the top.
    for (int i = 1; i <= 8; ++i) {
        const double f = work.top + i * (0.48 * sample_rate - work.top) * 0.125;
        if (f > work.top + 1) work.freqs.push_back(f);
    }
    const size_t n = work.freqs.size();
    work.target_db.resize(n);
    work.z1.resize(n);
    work.z2.resize(n);
    work.fixed.resize(n);
    double g = 0, p = 0;
    if (design.cutoff > 0) {
        const double wc = kTwoPi * design.cutoff;
        // g and p add up to 1, so the one-pole low-pass passes 0 Hz at exactly full level. The
        // high-pass is formed below as 1 minus it and is therefore 0 there. A cutoff of 0 leaves
        // the stage at 1, without effect.
        g = 2 * wc / (3 * sample_rate + wc);
        p = (3 * sample_rate - wc) / (3 * sample_rate + wc);
    }
    for (size_t k = 0; k < n; ++k) {
        const double w = kTwoPi * work.freqs[k] / sample_rate;
        work.target_db[k] = eq3_target_db(design, work.freqs[k]);
        // The delay terms e^(-jw) and e^(-2jw); their real parts later serve as cos w and cos 2w.
        work.z1[k] = Cplx(std::cos(w), -std::sin(w));
        work.z2[k] = Cplx(std::cos(2 * w), -std::sin(2 * w));
        Cplx fixed(1.0, 0.0);
        if (design.cutoff > 0) {
            const Cplx h1 = g / (1.0 - p * work.z1[k]);
            fixed = design.high ? 1.0 - h1 : h1;
        }
        work.fixed[k] = fixed;
    }
    // Has to come last, as it reads the finished arrays together with `top` and `stride`.
    prepare_eq_fit_points(work);
}

// Packs the grid into two flat point lists, one for the worst error and one for the mean error.
// The scan reads just these lists, so after a change to the target, fixed response, top or stride
// this must run again. The shortest array sets the number of points.
void prepare_eq_fit_points(EqFitWork& work) {
    const size_t n = std::min({work.freqs.size(), work.target_db.size(), work.z1.size(),
                               work.z2.size(), work.fixed.size()});
    // A stride of 0 or below would keep the loop from advancing, so it counts as 1.
    const size_t stride = work.stride > 0 ? static_cast<size_t>(work.stride) : 1;
    for (int mean = 0; mean < 2; ++mean) {
        EqFitWork::Points& p = mean ? work.scored_mean : work.scored_max;
        p = EqFitWork::Points();
        for (size_t k = 0; k < n;) {
            const double t = work.target_db[k];
            // Points above the top get rule 2 whatever their level. The others are compared in
            // decibels down to -20 dB (rule 0) and by amplitude from there to -50 dB (rule 1).
            const bool above = work.freqs[k] > work.top;
            // Deep stop bands (below -50 dB) are not scored.
            if (t >= -50) {
                p.cos1.push_back(work.z1[k].real());
                p.cos2.push_back(work.z2[k].real());
                p.fixed_mag2.push_back(std::norm(work.fixed[k]));
                p.target_pow.push_back(std::pow(10.0, t / 10.0));
                p.target_amp.push_back(std::pow(10.0, t / 20.0));
                p.rule.push_back(above ? 2 : (t >= -20 ? 0 : 1));
            }
            // The mean list thins the range below the top by the stride but keeps each point above
            // it; the worst-error list skips none.
            k += (mean && !above) ? stride : 1;
        }
        // The top of the range, where ReaEQ's bands bend away, is where errors are largest:
        // scanning from there lets a bounded evaluation stop soonest. Neither the worst point
        // nor (but for rounding) the mean depends on the order.
        std::reverse(p.cos1.begin(), p.cos1.end());
        std::reverse(p.cos2.begin(), p.cos2.end());
        std::reverse(p.fixed_mag2.begin(), p.fixed_mag2.end());
        std::reverse(p.target_pow.begin(), p.target_pow.end());
        std::reverse(p.target_amp.begin(), p.target_amp.end());
        std::reverse(p.rule.begin(), p.rule.end());
    }
}

namespace {

// The scan of eq_fit_error over the scored points, for NB bands (0 for any number, read from
// nb), with a limit: once the error is known to reach `limit` the scan stops and returns a
// value of at least `limit`; below the limit the result is the full error.
template <size_t NB>
double scan_points(const BandMagnitude* coef, size_t nb, const EqFitWork::Points& p,
                   int mean_mode, double limit) {
    // With a fixed band count the loop bounds are compile-time constants; for NB = 0 the count
    // passed in stands.
    if (NB) nb = NB;
    const size_t n = p.rule.size();
    // In the mean mode the sum of eighth powers only grows, so a partial sum beyond what the
    // limit allows over every scored point settles the comparison (with a margin for rounding).
    const bool bounded = std::isfinite(limit) && limit > 0;
    // The mean error is (sum / n)^(1/8), so it reaches the limit when the sum reaches limit^8 * n.
    // With a limit of 0.5 and 128 points that is 0.00390625 * 128 = 0.5.
    const double sum_limit =
        bounded && mean_mode ? std::pow(limit, 8.0) * static_cast<double>(n) * (1.0 + 1e-9) : 0.0;
    double worst = 0, sum = 0;
    // Points go in chunks: the bands' products over a chunk form plain loops the compiler
    // turns into vector code; the errors follow point by point.
    constexpr size_t kChunk = 32;
    double num[kChunk], den[kChunk];
    for (size_t k0 = 0; k0 < n; k0 += kChunk) {
        const size_t m = std::min(kChunk, n - k0);
        const double* c1 = p.cos1.data() + k0;
        const double* c2 = p.cos2.data() + k0;
        for (size_t i = 0; i < m; ++i) {
            // Starts from the fixed stage's squared magnitude, so the bands multiply onto it.
            // Numerator and denominator stay apart until the end, which saves a division for each
            // band.
            num[i] = p.fixed_mag2[k0 + i];
            den[i] = 1.0;
        }
        for (size_t b = 0; b < nb; ++b) {
            const BandMagnitude bm = coef[b];
            for (size_t i = 0; i < m; ++i) {
                num[i] *= bm.n0 + bm.n1 * c1[i] + bm.n2 * c2[i];
                den[i] *= bm.d0 + bm.d1 * c1[i] + bm.d2 * c2[i];
            }
        }
        // Decibel differences from the atanh series of the logarithm,
        // ln r = 2 atanh((r - 1) / (r + 1)), for the whole chunk at once (plain loops the
        // compiler vectorises); within about 1.1 dB (|u| < 0.125) the series is accurate to
        // 1e-10 dB, points further off use the library's logarithm, one by one below.
        double u[kChunk], db[kChunk];
        const double* tp = p.target_pow.data() + k0;
        for (size_t i = 0; i < m; ++i) {
            num[i] = num[i] >= 1e-24 * den[i] ? num[i] : 1e-24 * den[i];  // |H| >= 1e-12
            // The target is multiplied into the denominator, so u is (r - 1) / (r + 1) for r =
            // model power over target power. A model 1 dB too loud has r = 1.259 and u = 0.115,
            // within the series' range.
            const double dt = den[i] * tp[i];
            u[i] = (num[i] - dt) / (num[i] + dt);
        }
        for (size_t i = 0; i < m; ++i) {
            // 2 atanh u = 2 u (1 + x/3 + x^2/5 + x^3/7 + x^4/9), x = u^2, times 10 / ln 10.
            const double x = u[i] * u[i], x2 = x * x;
            db[i] = 8.685889638065036 * u[i] *
                    ((1.0 + x * (1.0 / 3)) + x2 * ((1.0 / 5 + x * (1.0 / 7)) + x2 * (1.0 / 9)));
        }
        for (size_t i = 0; i < m; ++i) {
            const size_t k = k0 + i;
            double e;
            if (p.rule[k] == 1) {
                // An amplitude difference makes quiet points weigh less: being 1 dB too loud costs
                // about 0.31 at a target of -20 dB but about 0.03 at -40 dB.
                e = 25.0 * std::fabs(p.target_amp[k] - std::sqrt(num[i] / den[i]));
            } else {
                const double d = (u[i] > -0.125 && u[i] < 0.125)
                                     ? db[i]
                                     : 10.0 * std::log10(num[i] / (den[i] * tp[i]));
                // Above the top only an overshoot of more than 3 dB counts.
                e = p.rule[k] == 0 ? std::fabs(d) : std::max(0.0, d - 3.0);
            }
            worst = std::max(worst, e);
            if (mean_mode) {
                const double e2 = e * e, e4 = e2 * e2;
                sum += e4 * e4;
            }
        }
        // Checked once per chunk, so a scan can run a little past the deciding point. The value
        // returned early is at least the limit but is not the true error, and must not be stored
        // as one.
        if (bounded) {
            if (mean_mode && sum > sum_limit) return limit;
            if (!mean_mode && worst >= limit) return worst;
        }
    }
    if (!mean_mode) return worst;
    // An empty point list counts as error 0. The eighth power lets the largest errors dominate
    // while the result still changes smoothly, which suits the first search pass.
    return n ? std::pow(sum / static_cast<double>(n), 0.125) : 0.0;
}

// eq_fit_error with a limit (see scan_points). The search only asks whether a vertex beats a
// limit, so stopping early changes none of its decisions.
double fit_error_below(const EqDesign& design, const EqFitWork& work, double sample_rate,
                       int mean_mode, double limit) {
    // Up to 16 bands use the stack, which spares the search a heap allocation at each evaluation.
    BandMagnitude small[16];
    std::vector<BandMagnitude> large;
    const size_t nb = design.bands.size();
    BandMagnitude* coef = small;
    if (nb > 16) {
        large.resize(nb);
        coef = large.data();
    }
    // Coefficients depend on the band and not on the grid point, so they are worked out once
    // before the scan.
    for (size_t b = 0; b < nb; ++b) coef[b] = band_magnitude(design.bands[b], sample_rate);
    const EqFitWork::Points& p = mean_mode ? work.scored_mean : work.scored_max;
    // The common band counts get a loop the compiler can unroll.
    switch (nb) {
        case 1: return scan_points<1>(coef, nb, p, mean_mode, limit);
        case 2: return scan_points<2>(coef, nb, p, mean_mode, limit);
        case 3: return scan_points<3>(coef, nb, p, mean_mode, limit);
        case 4: return scan_points<4>(coef, nb, p, mean_mode, limit);
        case 5: return scan_points<5>(coef, nb, p, mean_mode, limit);
        case 6: return scan_points<6>(coef, nb, p, mean_mode, limit);
        default: return scan_points<0>(coef, nb, p, mean_mode, limit);
    }
}

}  // namespace

// The model's magnitude is that of fixed x the product of the bands' biquads; it is computed
// from squared magnitudes in real arithmetic, which gives the same values as the complex
// product up to rounding and keeps the search fast.
double eq_fit_error(const EqDesign& design, const EqFitWork& work, double sample_rate,
                    int mean_mode) {
    // An infinite limit switches early stopping off, so the result is the full error.
    return fit_error_below(design, work, sample_rate, mean_mode,
                           std::numeric_limits<double>::infinity());
}

// Turns a free search vector into bands within their limits. The simplex moves without bounds and
// the limits act here, so a point outside scores the same as the bound it is held at. `params`
// must hold three values for each band, in design_vector's order.
void apply_fit_params(EqDesign& design, const double* params, double sample_rate) {
    for (size_t i = 0; i < design.bands.size(); ++i) {
        EqBand& band = design.bands[i];
        const double* p = params + 3 * i;
        double f = std::min(std::max(std::exp(p[0]), 10.0), 0.48 * sample_rate);
        // A band is held near its starting values when it has a reference whose `free` is 0. Bands
        // appended by the fit lie past the end of ref_bands, so they move within the general
        // limits alone.
        const bool held = i < design.ref_bands.size() && design.ref_bands[i].free == 0;
        const EqBand* ref = held ? &design.ref_bands[i] : nullptr;
        const bool pass = band.type == 3 || band.type == 4;
        const bool wide = held && pass && ref->freq > 0.2 * sample_rate;
        // A held band at 1 kHz stays between 800 and 1250 Hz. A pass filter set above a fifth of
        // the sample rate (9600 Hz at 48 kHz) may rise to 1.8 times its frequency.
        if (held) f = std::max(std::min(f, (wide ? 1.8 : 1.25) * ref->freq), 0.8 * ref->freq);
        band.freq = f;
        const bool takes_gain = band.type == 8 || band.type == 0 || band.type == 1;
        // Held bands keep within 3 dB of their starting gain, free ones within 12 dB of zero. This
        // has to precede the shelf limit below, which reads the new gain.
        if (takes_gain)
            band.gain = held ? clamp_to(p[1], ref->gain - 3, ref->gain + 3) : clamp_to(p[1], -12, 12);
        double q = std::max(std::exp(p[2]), 0.02);
        q = std::min(q, pass ? 2.0 : 30.0);
        if (held) {
            if (wide)
                q = std::max(std::min(q, 3 * ref->q), 0.3 * ref->q);
            else
                q = std::max(std::min(q, 2 * ref->q), 0.5 * ref->q);
        }
        // Keeps a shelf's slope below the 1.2 at which shelf_bandwidth holds it, so the fitted Q
        // can be expressed as a bandwidth. At 0 dB the room is 2 - 2/6 = 1.667 and Q is held at
        // about 0.7745. It comes last and so overrides the held range.
        if (band.type == 0 || band.type == 1) {
            const double a = std::pow(10.0, band.gain / 40.0);
            const double room = 2 + (a + 1 / a) * kShelfSlopeTerm;
            if (room > 0) q = std::min(q, 0.9999 / std::sqrt(room));
        }
        band.q = q;
    }
}

// A Nelder-Mead search over the bands' logarithmic frequency, gain and logarithmic Q, minimising
// the error chosen by `mean_mode`. It leaves the best vertex in `design` and returns the
// worst-point error in either mode, so results of different passes can be compared.
double simplex_search(EqDesign& design, const EqFitWork& work, double sample_rate,
                      int mean_mode, int32_t iterations, double step) {
    const std::vector<double> x0 = design_vector(design);
    const size_t n = x0.size();
    // A full copy, because apply_fit_params also needs the reference bands and the band types.
    EqDesign trial = design;
    // A vertex's value; with a limit, only exact below it (see fit_error_below).
    const double unlimited = std::numeric_limits<double>::infinity();
    auto value_of = [&](const std::vector<double>& x, double limit) {
        apply_fit_params(trial, x.data(), sample_rate);
        return fit_error_below(trial, work, sample_rate, mean_mode, limit);
    };

    std::vector<std::vector<double>> v(n + 1, x0);
    // Each further vertex moves one parameter: gain by `step` dB, the logarithms by a tenth of it.
    // A step of 1 means 1 dB, or about 10.5 % in frequency or Q.
    for (size_t j = 0; j < n; ++j) v[j + 1][j] += (j % 3 == 1) ? step : 0.1 * step;
    std::vector<double> val(n + 1);
    // Stored values must be exact, as later comparisons and the sort rely on them; hence no limit
    // here.
    for (size_t i = 0; i <= n; ++i) val[i] = value_of(v[i], unlimited);

    std::vector<double> c(n), r(n), e(n), k(n);
    for (int32_t it = 0; it < iterations && n > 0; ++it) {
        // Stable insertion sort by value.
        for (size_t i = 1; i <= n; ++i) {
            for (size_t m = i; m > 0 && val[m] < val[m - 1]; --m) {
                std::swap(val[m], val[m - 1]);
                std::swap(v[m], v[m - 1]);
            }
        }
        // The centre of the vertices except the worst, v[n], which is the one to be replaced.
        std::fill(c.begin(), c.end(), 0.0);
        for (size_t i = 0; i < n; ++i)
            for (size_t d = 0; d < n; ++d) c[d] += v[i][d];
        for (size_t d = 0; d < n; ++d) c[d] /= static_cast<double>(n);
        const std::vector<double>& w = v[n];
        for (size_t d = 0; d < n; ++d) r[d] = c[d] + (c[d] - w[d]);
        // The reflected value matters just when it beats the second-worst vertex. At or above that
        // limit the search contracts and does not use `fr` again, so an inexact value does no
        // harm.
        const double fr = value_of(r, val[n - 1]);
        if (fr < val[0]) {
            for (size_t d = 0; d < n; ++d) e[d] = c[d] + 2 * (c[d] - w[d]);
            // The expansion is kept when it beats the reflection, so `fr` suffices as the limit.
            const double fe = value_of(e, fr);
            if (fe < fr) {
                v[n] = e;
                val[n] = fe;
            } else {
                v[n] = r;
                val[n] = fr;
            }
        } else if (fr < val[n - 1]) {
            v[n] = r;
            val[n] = fr;
        } else {
            // Halfway between the centre and the worst vertex; it must beat the worst one to be
            // kept.
            for (size_t d = 0; d < n; ++d) k[d] = c[d] + 0.5 * (w[d] - c[d]);
            const double fk = value_of(k, val[n]);
            if (fk < val[n]) {
                v[n] = k;
                val[n] = fk;
            } else {
                // Shrinks the other vertices halfway towards the best. Vertex 0 stays put, so the
                // best value found is not lost, and the new values are computed in full because
                // they are stored.
                for (size_t i = 1; i <= n; ++i) {
                    for (size_t d = 0; d < n; ++d) v[i][d] = v[0][d] + 0.5 * (v[i][d] - v[0][d]);
                    val[i] = value_of(v[i], unlimited);
                }
            }
        }
    }
    // The last step may have put a better vertex at the end after the final sort, so the best is
    // looked up again.
    size_t best = 0;
    for (size_t i = 1; i <= n; ++i)
        if (val[i] < val[best]) best = i;
    if (n > 0) apply_fit_params(design, v[best].data(), sample_rate);
    return eq_fit_error(design, work, sample_rate, 0);
}

// Replaces the design by its fitted form, including the error reached and any bands added. Results
// are remembered by key, so a repeated filter costs a lookup instead of a search.
void fit_reaeq_response(EqDesign& design, double sample_rate) {
    // Zero, negative and NaN rates become 48 kHz before the key is made, so they share results
    // with a real 48 kHz design.
    if (!(sample_rate > 0)) sample_rate = 48000.0;
    const std::string key = eq_fit_key(design, sample_rate);
    std::map<std::string, EqDesign>& memo = eq_fit_memo();
    const auto hit = memo.find(key);
    if (hit != memo.end()) {
        design = hit->second;
        return;
    }
    EqFitWork work;
    build_eq_fit_work(design, sample_rate, work);
    // Fixes the starting bands as the reference for the limits in apply_fit_params; it must happen
    // before the search moves them.
    design.ref_bands = design.bands;
    design.fit_error = eq_fit_error(design, work, sample_rate, 0);
    // When the starting bands already meet the goal they are kept as they are and `fitted` is not
    // set.
    if (design.fit_error <= kFitGoal) {
        memo[key] = design;
        return;
    }
    design.fitted = 1;
    EqDesign best = design;
    // Fractions of the sample rate where each level's trial band starts, per trial.
    static const double kAddedAt[3][3] = {{0.45, 0.4, 0.33}, {0.42, 0.38, 0.3}, {0.36, 0.3, 0.25}};
    static const double kAddedGain[3] = {0.0, 3.0, -3.0};
    // Level 0 refits the given bands; levels 1 to 3 each try one more band from three starting
    // points. Each trial grows from the best design so far, so a level that brought no gain leaves
    // nothing behind for the next.
    for (int level = 0; level <= 3; ++level) {
        const int trials = level == 0 ? 1 : 3;
        EqDesign level_best;
        bool have = false;
        for (int c = 0; c < trials; ++c) {
            EqDesign trial = best;
            if (level > 0) {
                EqBand band;
                // The first band added is a high shelf, later ones are bells. At 48 kHz the shelf
                // starts at 21600, 19200 or 15840 Hz, near the top where the digital bands bend
                // away.
                band.type = level == 1 ? 1 : 8;
                band.q = level == 1 ? 0.7 : 1.0;
                band.freq = kAddedAt[level - 1][c] * sample_rate;
                band.gain = kAddedGain[c];
                band.enabled = 1;
                band.free = 0;
                trial.bands.push_back(band);
                trial.added += 1;
            }
            const int32_t nb = static_cast<int32_t>(trial.bands.size());
            // The first pass takes coarse steps on the smooth mean error, the second finer steps
            // on the worst point, which is the value compared. Three bands get 850 and then 350
            // iterations.
            simplex_search(trial, work, sample_rate, 8, 150 * nb + 400, 1.0);
            trial.fit_error = simplex_search(trial, work, sample_rate, 0, 50 * nb + 200, 0.1);
            if (!have || trial.fit_error < level_best.fit_error) {
                level_best = trial;
                have = true;
            }
        }
        // The margin keeps a band from being added for a gain that is mere rounding.
        if (level_best.fit_error < best.fit_error - 1e-9) best = level_best;
        if (best.fit_error <= kFitGoal) break;
    }
    design = best;
    memo[key] = design;
}

// Packs the bands in the order given, then the output gain, as ReaEQ's binary state. Unlike the
// Dyn3 pair, the pin header lists two inputs and two outputs, with no side chain.
std::string write_reaeq_header(const BlockPlace& place, const std::vector<ReaEqBand>& bands,
                               bool bypass, uint32_t fx_index, const std::string& custom_name,
                               const std::string& preset_name, double output_gain_db) {
    std::string state;
    append_u32le(state, 33);
    append_u32le(state, static_cast<uint32_t>(bands.size()));
    for (const ReaEqBand& b : bands) {
        append_u32le(state, static_cast<uint32_t>(b.type));
        append_u32le(state, b.enabled ? 1 : 0);
        append_double_bytes(state, b.freq);
        // Gains are stored as amplitudes, not decibels: 6 dB becomes 1.995 and 0 dB becomes 1.
        append_double_bytes(state, std::pow(10.0, b.gain / 20.0));
        append_double_bytes(state, b.bandwidth);
        state.push_back('\x01');
    }
    append_u32le(state, 1);
    append_u32le(state, 1);
    append_double_bytes(state, std::pow(10.0, output_gain_db / 20.0));
    state.append(12, '\0');
    // The length is given explicitly because the text contains zero bytes, at which a plain append
    // would stop.
    state.append("\x02\x00\x01\x00", 4);

    std::string header;
    // The same number as the decimal one at the start of the id text below, 0x72656571 being
    // 1919247729, so both must change together.
    append_u32le(header, 0x72656571u);
    append_u32le(header, 0xFEED5EEEu);
    append_u32le(header, 2);
    append_pin_mask(header, 0);
    append_pin_mask(header, 1);
    append_u32le(header, 2);
    append_pin_mask(header, 0);
    append_pin_mask(header, 1);
    // Taken after the state is complete, since its length grows with the number of bands.
    append_u32le(header, static_cast<uint32_t>(state.size()));
    append_u32le(header, 1);
    append_u32le(header, 0x00100000u);
    return write_vst_block(place, "VST: ReaEQ (Cockos)", "reaeq.dll",
                           "1919247729<56535472656571726561657100000000>", header, state, bypass,
                           fx_index, custom_name, preset_name);
}
