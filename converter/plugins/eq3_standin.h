// REAPER's ReaEQ standing in for Avid's EQ3: the conversions from EQ3's Q to ReaEQ's band
// values, the response fit that moves (and when needed adds) ReaEQ bands until their digital
// response follows EQ3's analog one, and the ReaEQ state block.
//
// Band type codes are ReaEQ's own: 0 low shelf, 1 high shelf, 3 low-pass, 4 high-pass,
// 6 notch, 8 band (bell). The response evaluation treats every other code as a notch.
#pragma once
#include <complex>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct BlockPlace;

// One ReaEQ band inside a design.
struct EqBand {
    uint32_t type = 8;
    uint8_t enabled = 1;
    double freq = 1000.0;  // centre or corner frequency, Hz
    double gain = 0.0;     // dB; only bells and shelves use it
    double q = 1.0;        // for shelves the shelf Q of the biquad formulas
    uint8_t free = 0;      // 1: the fit moves it without a window around its starting values
};

// One EQ3 filter section and its ReaEQ rendering.
struct EqDesign {
    int32_t kind = 0;      // 0 bell, 1 shelf, 2 high- or low-pass, 3 notch
    double freq = 1000.0;  // Hz
    double gain = 0.0;     // dB
    double q = 1.0;        // for a bell the Q after eq3_q_correction
    uint8_t high = 0;      // 1 high-pass or high shelf
    int32_t order = 0;     // kind 2: slope in steps of 6 dB per octave, 1 to 4
    std::vector<EqBand> bands;      // the ReaEQ bands; after the fit the fitted ones
    std::vector<EqBand> ref_bands;  // the bands as the fit found them (windows of held bands)
    double cutoff = 0.0;   // corner of the first-order stage in series, Hz; 0 for none
    double fit_error = 0.0;  // worst deviation of the final bands from the target, dB
    int32_t added = 0;     // bands the fit added
    uint8_t fitted = 0;    // 1 once the fit had to search
};

// A band as the ReaEQ state carries it.
struct ReaEqBand {
    int32_t type = 8;
    uint8_t enabled = 1;
    double freq = 1000.0;
    double gain = 0.0;       // dB
    double bandwidth = 1.0;  // shelves: shelf_bandwidth; others: q_to_octaves
};

// The grid of one fit, built once and read by every evaluation.
struct EqFitWork {
    std::vector<double> freqs;       // Hz, rising
    std::vector<double> target_db;   // the EQ3 section's response at each frequency
    std::vector<std::complex<double>> z1;     // e^(-jw)
    std::vector<std::complex<double>> z2;     // e^(-2jw)
    std::vector<std::complex<double>> fixed;  // the first-order stage's response, or 1
    double top = 0.0;                // top of the logarithmic part of the grid, Hz
    int32_t stride = 2;              // step through the logarithmic part in the mean mode
    // The points each mode scores, derived from the lists above by prepare_eq_fit_points so
    // that an evaluation walks them without tests and without complex arithmetic.
    struct Points {
        std::vector<double> cos1, cos2;    // cos w, cos 2w
        std::vector<double> fixed_mag2;    // |fixed|^2
        std::vector<double> target_pow;    // the target as a power ratio
        std::vector<double> target_amp;    // and as an amplitude ratio
        std::vector<uint8_t> rule;         // 0 dB difference, 1 amplitude difference, 2 above top
    };
    Points scored_max;   // every point at -50 dB or above
    Points scored_mean;  // the same, every stride-th point of the logarithmic part
};

// The fitted designs of the whole process by their key text; never cleared, so a section
// that recurs (same values, same sample rate) is fitted once per process.
std::map<std::string, EqDesign>& eq_fit_memo();

// The bandwidth value a ReaEQ shelf band carries for a gain and shelf Q (slope at most 1.2).
double shelf_bandwidth(double gain_db, double q);
// A bell, notch or pass band's Q as a bandwidth in octaves at its frequency.
double q_to_octaves(double freq, double q, double sample_rate);
// The Q a ReaEQ bell needs to match an EQ3 bell of this gain and Q; at least 0.1.
double eq3_q_correction(double gain_db, double q);
// The custom name of the JS one-pole filter block of a pass section of odd order.
std::string first_order_standin_name(const std::string& source_name, bool high, int32_t order);

// Fits the design's bands to its EQ3 section in place (not called for a notch). A design met
// before in this process is replaced by the memo's copy.
void fit_reaeq_response(EqDesign& design, double sample_rate);

// The whole ReaEQ "<VST" block (bypass line to "WAK") with the bands and the output gain.
std::string write_reaeq_header(const BlockPlace& place, const std::vector<ReaEqBand>& bands,
                               bool bypass, uint32_t fx_index, const std::string& custom_name,
                               const std::string& preset_name, double output_gain_db);

// The pieces of the fit, for the fit itself and its tests.
// The memo key of a design at a sample rate.
std::string eq_fit_key(const EqDesign& design, double sample_rate);
// The EQ3 section's analog response in dB at a frequency.
double eq3_target_db(const EqDesign& design, double freq);
// The grid of a design at a sample rate.
void build_eq_fit_work(const EqDesign& design, double sample_rate, EqFitWork& work);
// Derives the scored points of both modes from freqs, target_db, z1, z2, fixed, top and stride.
void prepare_eq_fit_points(EqFitWork& work);
// The design bands' deviation from the target: mean_mode 0 the worst point, otherwise the
// eighth-power mean of every second point of the logarithmic part and all points above it.
double eq_fit_error(const EqDesign& design, const EqFitWork& work, double sample_rate,
                    int mean_mode);
// Writes a search vector (ln freq, gain, ln Q per band) into the design's bands, clamped.
void apply_fit_params(EqDesign& design, const double* params, double sample_rate);
// A Nelder-Mead search of a fixed number of iterations from the design's bands; leaves the
// best vertex in the design and returns its worst-point error.
double simplex_search(EqDesign& design, const EqFitWork& work, double sample_rate,
                      int mean_mode, int32_t iterations, double step);
