// Clip Effects written as take FX: the stored values' reading, what a clip at its defaults
// writes (nothing), single changed values, the ratio curves, and the run's counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "model/run.h"
#include "plugins/clip_effects.h"
#include "readers/session_values.h"
#include "support/fx_block_reader.h"
#include "support/project_checker.h"
#include "util/ids.h"

namespace {

using testsupport::FxEntry;
using testsupport::read_fx_entries;
using testsupport::reacomp_words;
using testsupport::reaeq_bands;

constexpr double kPi = 3.14159265358979323846;
// The block's four opening lines come to exactly 64 characters (14 + 15 + 18 + 17, newlines
// included), which is why the tests compare substr(0, 64) with it. A changed indent or key moves
// that number too.
const char kOpening[] = "      <TAKEFX\n        SHOW 0\n        LASTSEL 0\n        DOCKED 0\n";
// Notes are keys in the run's clip_effect_notes map, so the expected text has to match character
// for character; rewording a note in the converter means rewording it here.
const char kEqNote[] =
    "EQ written as Channel Strip plays it (measured 26 Sep); checked on a Clip Effects bell, "
    "which matches Pro Tools to -109 dB";
const char kRangeNote[] =
    "EQ/Dynamics Range other than the default: gains read at the default range (unmeasured)";

// The double goes into the record bit for bit with memcpy, not through a numeric conversion, so a
// test can also store infinities and NaN. The value field must be at least as wide as a double for
// the copy to stay inside it.
PxRecord px(const std::string& name, double value) {
    PxRecord r;
    r.name = name;
    std::memcpy(&r.value, &value, sizeof value);
    return r;
}

// Turns a Q into a bandwidth in octaves: 2/ln 2 (the 2.885... factor) times asinh(1/(2Q)), scaled
// by sin(w)/w for the digital frequency. The angle w stops at a quarter of the sample rate, so at
// 48000 every frequency from 12000 Hz up uses the same factor, 2/pi or about 0.637. Neither freq
// nor q may be zero, as both end up as divisors.
double octaves(double freq, double q, double rate) {
    const double w = std::min(2 * kPi * freq / rate, kPi / 2);
    const double t = 1 / (2 * q);
    return 2.8853900817779268 * std::asinh(t) * std::sin(w) / w;
}

using testsupport::expect_valid_project;
using testsupport::project_with_track_block;

// Holds one run whose counters build up over every write() in a test, so a test that wants the
// counts of a single clip assigns a fresh run first. The type is spelled ::Run because
// testing::Test has a member function named Run, which would hide it inside this class and the
// test bodies.
class ClipEffects : public ::testing::Test {
protected:
    ::Run run;
    void SetUp() override { run = ::Run{}; }
    void TearDown() override { run = ::Run{}; }
    // The output string starts as "stale" so that the comparison also proves it is overwritten
    // when there is nothing to write; a call that returned an empty text and left the string alone
    // would fail here. The seed is where the entries' ids start, and the shared default lets two
    // writes be compared as whole texts.
    std::string write(const std::vector<PxRecord>& list, int side = 0, uint32_t seed = 0x43460000) {
        std::string out = "stale";
        const std::string text = write_clip_effects(run, out, list, side, seed);
        EXPECT_EQ(text, out);
        return text;
    }
    const RunStats& stats() { return run.stats; }
};

// Covers the two lookups under the writer: a value is the first record of that exact name, else
// the table's default, else 0; a change is a value of a known name that differs from its default
// by more than a small tolerance.
TEST_F(ClipEffects, ValuesDefaultsAndChanges) {
    const std::vector<PxRecord> list = {px("Cmp Ratio", 0.25), px("Cmp Ratio", 0.9),
                                        px("Bogus", 0.7), px("cmp ratio", 0.5)};
    EXPECT_DOUBLE_EQ(clip_effect_value(list, "Cmp Ratio"), 0.25);  // the first record wins
    EXPECT_DOUBLE_EQ(clip_effect_value(list, "Fader Volume"), 0.888889);
    EXPECT_DOUBLE_EQ(clip_effect_value(list, "Bogus"), 0.7);
    EXPECT_DOUBLE_EQ(clip_effect_value({}, "Bogus"), 0.0);
    EXPECT_DOUBLE_EQ(clip_effect_value({}, "cmp ratio"), 0.0);  // names match exactly
    EXPECT_TRUE(clip_effect_changed(list, "Cmp Ratio"));
    // "Bogus" is stored as 0.7 yet is no change, because the table has no default to hold it
    // against.
    EXPECT_FALSE(clip_effect_changed(list, "Bogus"));
    EXPECT_FALSE(clip_effect_changed(list, "Process Order"));
    // These two lines bracket the tolerance around the default 0.6: a difference of 0.00009 is
    // still the default, 0.0002 is a change.
    EXPECT_FALSE(clip_effect_changed({px("Cmp Threshold", 0.60009)}, "Cmp Threshold"));
    EXPECT_TRUE(clip_effect_changed({px("Cmp Threshold", 0.6002)}, "Cmp Threshold"));
    EXPECT_FALSE(clip_effect_changed({px("Filter 2 Type", 0.333333)}, "Filter 2 Type"));
}

// What Pro Tools stores for a clip whose Clip Effects are all at their defaults: the 60
// parameters, the decimals as the session holds them (0.333333 and 0.666667, not thirds).
std::vector<PxRecord> untouched_clip() {
    // The numbers are written out here and not taken from kClipEffectDefaults, so a wrong default
    // in that table shows up as a difference. Building this list from the table would make the
    // tests below agree with any mistake in it.
    const std::pair<const char*, double> stored[] = {
        {"Phase Switch In/Out", 0.0}, {"EQ On/Off", 1.0}, {"Filters On/Off", 1.0},
        {"Dynamics On/Off", 1.0}, {"Input Trim", 0.5}, {"Dynamics Range", 0.0}, {"EQ Range", 0.0},
        {"EQ Low In/Out", 1.0}, {"EQ Low Type", 0.0}, {"EQ Low Gain", 0.5},
        {"EQ Low Frequency", 0.103889}, {"EQ Low Q", 0.147441}, {"EQ Low-Mid In/Out", 1.0},
        {"EQ Low-Mid Gain", 0.5}, {"EQ Low-Mid Frequency", 0.402545}, {"EQ Low-Mid Q", 0.147441},
        {"EQ High-Mid In/Out", 1.0}, {"EQ High-Mid Gain", 0.5}, {"EQ High-Mid Frequency", 0.701355},
        {"EQ High-Mid Q", 0.147441}, {"EQ High In/Out", 1.0}, {"EQ High Type", 0.0},
        {"EQ High Gain", 0.5}, {"EQ High Frequency", 0.90036}, {"EQ High Q", 0.147441},
        {"Filter 1 In/Out", 0.0}, {"Filter 1 Type", 0.0}, {"Filter 1 Frequency", 0.0042},
        {"Filter 1 Q", 0.147441}, {"Filter 1 Slope 12/24dB", 0.0}, {"Filter 2 In/Out", 0.0},
        {"Filter 2 Type", 0.333333}, {"Filter 2 Frequency", 1.0}, {"Filter 2 Q", 0.147441},
        {"Filter 2 Slope 12/24dB", 0.0}, {"Cmp In/Out", 1.0}, {"Cmp Ratio", 0.0}, {"Cmp Knee", 0.0},
        {"Cmp Attack Time", 0.0}, {"Cmp Release Time", 0.575257}, {"Cmp Gain Makeup", 0.0},
        {"Cmp Threshold", 0.6}, {"Cmp Depth", 0.666667}, {"Exp In/Out", 1.0}, {"Exp Ratio", 0.0},
        {"Exp Knee", 0.0}, {"Exp Attack Time", 0.0}, {"Exp Release Time", 0.575257},
        {"Exp Threshold", 0.314286}, {"Exp Depth", 0.666667}, {"Exp Hold Time", 0.0},
        {"Exp Hysteresis", 0.0}, {"Sc Filter In/Out", 1.0}, {"Sc Filter Type", 0.0},
        {"Sc Filter Frequency", 0.0}, {"Sc Source", 0.0}, {"Sc Detector Type Avg/Pk", 1.0},
        {"Fader Volume", 0.888889}, {"Fader Volume Pre/Post", 0.0}, {"Fader Volume On/Off", 1.0},
    };
    std::vector<PxRecord> out;
    for (const auto& [name, value] : stored) out.push_back(px(name, value));
    return out;
}

// The defaults decide what a clip writes: a clip that stores every parameter at its default
// writes no take FX and notes nothing, and a clip that stores one changed value writes the same
// blocks and notes whether the rest are stored at their defaults or not stored at all.
TEST_F(ClipEffects, DefaultsAreWhatAnUntouchedClipStores) {
    EXPECT_EQ(write(untouched_clip()), "");
    EXPECT_EQ(stats().clip_effect_clips, 0);
    EXPECT_TRUE(stats().clip_effect_notes.empty());

    // Each entry must hold exactly one record, since the loop below looks only at change[0].
    const std::vector<PxRecord> changes[] = {
        {px("Input Trim", 0.75)},      {px("EQ Low Gain", 0.75)},    {px("EQ High-Mid Gain", 0.3)},
        {px("Filter 1 In/Out", 1.0)},  {px("Filter 2 In/Out", 1.0)}, {px("Cmp Ratio", 0.4)},
        {px("Exp Ratio", 0.5)},        {px("Exp Ratio", 0.95)},      {px("Cmp Gain Makeup", 0.5)},
    };
    for (const std::vector<PxRecord>& change : changes) {
        SCOPED_TRACE(change[0].name);
        run = ::Run{};
        const std::string alone = write(change);
        // Without this check, a change that wrote nothing would pass the comparison below as two
        // equal empty texts.
        ASSERT_NE(alone, "");
        // A copy, not a reference: stats() refers to the live run, which is reset before the
        // second write, so a reference would end up comparing the new notes with themselves.
        const std::map<std::string, int> notes = stats().clip_effect_notes;
        std::vector<PxRecord> full = untouched_clip();
        // The default is replaced in place because the first record of a name wins; a changed
        // record appended at the end would be ignored.
        for (PxRecord& r : full)
            if (r.name == change[0].name) r = change[0];
        run = ::Run{};
        EXPECT_EQ(write(full), alone);
        EXPECT_EQ(stats().clip_effect_notes, notes);  // nothing else read as changed
    }
}

// Takes its values from the converter's own table, so it follows any edit to the defaults, while
// the test above pins what the session stores. The three writes share one run, so the zero counts
// at the end speak for all of them.
TEST_F(ClipEffects, DefaultsWriteNothingAndCountNothing) {
    std::vector<PxRecord> all;
    for (const ClipEffectDefault& d : kClipEffectDefaults) all.push_back(px(d.name, d.value));
    all.push_back(px("Unknown Knob", 0.9));  // outside the table: never a change
    EXPECT_EQ(write(all), "");
    EXPECT_EQ(write({}), "");
    // Polarity is carried by the item, not here: alone it writes nothing either.
    EXPECT_EQ(write({px("Phase Switch In/Out", 1.0)}), "");
    EXPECT_EQ(stats().clip_effect_clips, 0);
    EXPECT_TRUE(stats().clip_effect_parts.empty());
    EXPECT_TRUE(stats().clip_effect_notes.empty());
}

// Notes and clip counts are independent: something that cannot be carried is noted even when the
// clip gets no block and is not counted as a clip with Clip Effects.
TEST_F(ClipEffects, FaderAloneIsANoteWithoutABlock) {
    EXPECT_EQ(write({px("Fader Volume", 0.5)}), "");
    EXPECT_EQ(stats().clip_effect_clips, 0);
    EXPECT_TRUE(stats().clip_effect_parts.empty());
    EXPECT_EQ(stats().clip_effect_notes,
              (std::map<std::string, int>{{"clip fader not carried (its scale is unmeasured)", 1}}));
}

TEST_F(ClipEffects, OneEqGainGivesTheWholeEqBlock) {
    const std::string text = write({px("EQ Low Gain", 0.75)}, 0, 0x43460020);
    // Stops the test on a short text, for which the substr counted back from the end would start
    // out of range and throw.
    ASSERT_GT(text.size(), 64u);
    EXPECT_EQ(text.substr(0, 64), kOpening);
    EXPECT_EQ(text.substr(text.size() - 8), "      >\n");
    const std::vector<FxEntry> fx = read_fx_entries(text);
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_EQ(fx[0].open.at(3), "Clip Effects EQ (ReaEQ)");
    EXPECT_EQ(fx[0].preset, "Clip Effects EQ");
    // The first entry's id comes from the seed itself; later entries add their index.
    EXPECT_EQ(fx[0].fxid, guid_from_seed(0x43460020));
    EXPECT_NE(text.find("\n        BYPASS 0 0 0\n        <VST "), std::string::npos);

    // One changed gain still writes all four bands, with the other three at their defaults. A
    // stored gain of 0.5 is 0 dB and 0.75 is +12 dB, a ratio of about 3.98. Frequencies run as 20
    // * 1050^value, from 20 Hz at 0 to 21000 Hz at 1, so the low band's 0.103889 is about 41.2 Hz.
    const auto bands = reaeq_bands(fx[0].state);
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_EQ(bands[0].type, 8u);  // EQ Low Type at its default: a bell
    EXPECT_NEAR(bands[0].gain_ratio, std::pow(10.0, 12 / 20.0), 1e-12);
    EXPECT_NEAR(bands[0].freq, 20 * std::pow(1050.0, 0.103889), 1e-9);
    // The untouched bands at their defaults: EQ Low-Mid about 329 Hz with Q about 0.5.
    const double f = 20 * std::pow(1050.0, 0.402545);
    // Q runs as 0.2 * 500^value, from 0.2 at 0 to 100 at 1; the default 0.147441 gives 0.5.
    const double q = 0.2 * std::pow(500.0, 0.147441);
    EXPECT_NEAR(f, 329, 1);
    EXPECT_NEAR(q, 0.5, 0.01);
    EXPECT_NEAR(bands[1].freq, f, 1e-9);
    EXPECT_DOUBLE_EQ(bands[1].gain_ratio, 1.0);
    // The Q correction is interpolated over log10 of the frequency, from 1.0225 at 2.4771 (about
    // 300 Hz) to 1.0 at 3.0 (1000 Hz). For 329 Hz the log is about 2.517, the factor about 1.0208,
    // and the Q passed on about 0.5 * 0.4044 * 1.0208 = 0.206.
    const double l = std::log10(f);
    const double factor = 1.0225 + (1.0 - 1.0225) * (l - 2.4771) / (3.0 - 2.4771);
    EXPECT_NEAR(bands[1].bandwidth, octaves(f, q * 0.4044 * factor, 48000), 1e-12);
    for (const auto& b : bands) EXPECT_EQ(b.enabled, 1u);

    EXPECT_EQ(stats().clip_effect_clips, 1);
    EXPECT_EQ(stats().clip_effect_parts, (std::map<std::string, int>{{"EQ", 1}}));
    EXPECT_EQ(stats().clip_effect_notes, (std::map<std::string, int>{{kEqNote, 1}}));
    expect_valid_project(project_with_track_block("ITEM", text));
}

// One stored change and the single FX entry it must produce: its kind, display name and preset
// name.
struct Conversion {
    std::vector<PxRecord> list;
    const char* kind;
    const char* display;
    const char* preset;
};

TEST_F(ClipEffects, SingleChangedValues) {
    // The presets show the scales: trim 0.75 is +18 dB, with 0.5 as 0 dB. The expander ratio also
    // picks the plug-in, as 1:3 goes to the Downward Expander script and 1:10 to ReaGate. Make-up
    // gain alone is enough to bring in the compressor, at 1:1.
    const Conversion cases[] = {
        {{px("Input Trim", 0.75)}, "JS", "Clip Effects input trim (Volume Adjustment)",
         "Clip Effects input trim +18.0 dB"},
        {{px("Cmp Ratio", 0.171875)}, "VST", "Clip Effects Comp/Lim (ReaComp)",
         "Clip Effects Comp/Lim 2:1"},
        {{px("Cmp Gain Makeup", 0.1)}, "VST", "Clip Effects Comp/Lim (ReaComp)",
         "Clip Effects Comp/Lim 1:1"},
        {{px("Exp Ratio", 0.614583)}, "JS", "Clip Effects Exp/Gate (Downward Expander)",
         "Clip Effects Expander 1:3"},
        {{px("Exp Ratio", 0.909404)}, "VST", "Clip Effects Exp/Gate (ReaGate)",
         "Clip Effects Exp/Gate 1:10"},
        {{px("Filter 1 In/Out", 1.0)}, "VST", "Clip Effects Filters (ReaEQ)", "Clip Effects Filters"},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.preset);
        const std::string text = write(c.list);
        const std::vector<FxEntry> fx = read_fx_entries(text);
        ASSERT_EQ(fx.size(), 1u);
        EXPECT_EQ(fx[0].kind, c.kind);
        // The display name is token 1 of a JS opening line but token 3 of a VST one.
        EXPECT_EQ(fx[0].kind == "JS" ? fx[0].open.at(1) : fx[0].open.at(3), c.display);
        EXPECT_EQ(fx[0].preset, c.preset);
        expect_valid_project(project_with_track_block("ITEM", text));
    }
    // The run is not reset inside the loop, so the six cases add up as six clips; the compressor
    // counts two because both the ratio and the make-up case write one.
    EXPECT_EQ(stats().clip_effect_clips, 6);
    EXPECT_EQ(stats().clip_effect_parts,
              (std::map<std::string, int>{
                  {"input trim", 1}, {"compressor", 2}, {"expander", 1}, {"gate", 1}, {"filters", 1}}));
}

TEST_F(ClipEffects, UnitsOfTheCompressorAndFilters) {
    // Threshold 0.5 -> -30 dB, attack 0.25 -> 1 ms, release 0.5 -> 100 ms, knee 0.5 -> 15 dB.
    const std::string text = write({px("Cmp Ratio", 0.253906), px("Cmp Threshold", 0.5),
                                    px("Cmp Attack Time", 0.25), px("Cmp Release Time", 0.5),
                                    px("Cmp Knee", 0.5), px("Sc Detector Type Avg/Pk", 0.0),
                                    px("Filter 2 In/Out", 1.0), px("Filter 2 Slope 12/24dB", 1.0)});
    // The filters' ReaEQ comes before the compressor, whatever the order of the stored records.
    const std::vector<FxEntry> fx = read_fx_entries(text);
    ASSERT_EQ(fx.size(), 2u);
    const auto filters = reaeq_bands(fx[0].state);
    ASSERT_EQ(filters.size(), 3u);  // Filter 1 (out) and Filter 2 twice at 24 dB/oct
    EXPECT_EQ(filters[0].type, 4u);
    // A filter that is switched out still gets its band, marked disabled, so Filter 2 starts at
    // index 1 here.
    EXPECT_EQ(filters[0].enabled, 0u);
    EXPECT_NEAR(filters[0].freq, 20 * std::pow(1050.0, 0.0042), 1e-9);
    EXPECT_EQ(filters[1].type, 3u);  // Type 0.333333 reads as 1: low-pass
    EXPECT_EQ(filters[1].enabled, 1u);
    EXPECT_NEAR(filters[1].freq, 21000, 1e-6);
    EXPECT_EQ(filters[2].type, 3u);
    EXPECT_EQ(fx[1].preset, "Clip Effects Comp/Lim 3:1");
    const std::vector<float> w = reacomp_words(fx[1].state);
    ASSERT_EQ(w.size(), 21u);
    // The words hold scaled values, not the units themselves: the threshold as a linear gain (-30
    // dB is about 0.0316), the ratio as (3 - 1)/99, the attack as ms/500, the release as ms/5000
    // and the knee as dB/24. The ratio gets a tolerance because the stored 0.253906 is a rounded
    // number.
    EXPECT_FLOAT_EQ(w[0], static_cast<float>(std::pow(10.0, -30 / 20.0)));
    EXPECT_NEAR(w[1], 2.0 / 99, 1e-5);
    EXPECT_FLOAT_EQ(w[2], 1.0f / 500);
    EXPECT_FLOAT_EQ(w[3], 100.0f / 5000);
    EXPECT_FLOAT_EQ(w[14], 15.0f / 24);
    EXPECT_EQ(w[13], 0.0f);  // average detection
    // The side-chain filter's default is in, high-pass at 20 Hz: high word 0.001.
    EXPECT_FLOAT_EQ(w[7], 0.001f);
}

TEST_F(ClipEffects, RatioCurvesExtrapolatePastTheirEnds) {
    const std::string text = write({px("Cmp Ratio", 0.8)});
    const std::vector<FxEntry> fx = read_fx_entries(text);
    ASSERT_EQ(fx.size(), 1u);
    // Past the last sampled point the curve continues the line, straight in the log of the ratio,
    // through 4:1 at 0.3359375 and 10:1 at 0.593715. For 0.8 that is about 20.8:1, and the preset
    // name shows three significant digits.
    const double ratio = std::exp(std::log(4.0) + (0.8 - 0.3359375) * (std::log(10.0) - std::log(4.0)) /
                                                      (0.593715 - 0.3359375));
    char preset[64];
    std::snprintf(preset, sizeof preset, "Clip Effects Comp/Lim %.3g:1", ratio);
    EXPECT_EQ(fx[0].preset, preset);
    EXPECT_GT(ratio, 10);
    EXPECT_EQ(stats().clip_effect_notes.count("compressor ratio past 10:1 extrapolated (unsampled)"), 1u);

    write({px("Exp Ratio", 0.95)});
    EXPECT_EQ(stats().clip_effect_notes.count("expander ratio past 1:10 extrapolated (unsampled)"), 1u);
    // Inside the curve: no such note.
    run = ::Run{};
    // Just below the last point at 0.593715. The run has to be fresh, or the note left by the 0.8
    // write above would still be counted.
    write({px("Cmp Ratio", 0.5937)});
    EXPECT_EQ(stats().clip_effect_notes.count("compressor ratio past 10:1 extrapolated (unsampled)"), 0u);
}

TEST_F(ClipEffects, AllLinkedNeedsASplitStereoSide) {
    const char kLinked[] =
        "side chain All-Linked not carried: each side of the stereo pair detects on its own";
    // The ratio change is there to get a compressor written; the side chain source alone writes no
    // dynamics block, as the end of this test shows.
    const std::vector<PxRecord> list = {px("Sc Source", 0.6), px("Cmp Ratio", 0.3)};
    write(list, 0);
    EXPECT_EQ(stats().clip_effect_notes.count(kLinked), 0u);
    const std::string side = write(list, 1);
    // The same list is written for both side values, so the side alone makes the difference: 0
    // gives no note, 1 gives it once.
    EXPECT_EQ(stats().clip_effect_notes.at(kLinked), 1);
    // A clip never listens to a key input.
    const std::vector<float> w = reacomp_words(read_fx_entries(side).at(0).state);
    ASSERT_EQ(w.size(), 21u);
    EXPECT_EQ(w[8], 0.0f);
    // Without a dynamics block the linked side chain is no matter.
    run = ::Run{};
    write({px("Sc Source", 0.6)}, 1);
    EXPECT_TRUE(stats().clip_effect_notes.empty());
}

// A note counts clips, not the settings that caused it. Clip a gives both notes; clip b changes
// only the range, so it adds to the range note but writes no block.
TEST_F(ClipEffects, NotesCountOncePerClip) {
    const std::vector<PxRecord> a = {px("EQ Range", 0.5), px("EQ Low Gain", 0.6),
                                     px("EQ High Gain", 0.4)};
    const std::vector<PxRecord> b = {px("EQ Range", 0.2)};
    write(a, 0, 0x43460000);
    write(b, 0, 0x43460010);
    EXPECT_EQ(stats().clip_effect_notes.at(kRangeNote), 2);
    EXPECT_EQ(stats().clip_effect_notes.at(kEqNote), 1);  // two bands, one clip
    EXPECT_EQ(stats().clip_effect_clips, 1);              // the second clip wrote no block
    // Process Order is read although it is not one of the table's names.
    run = ::Run{};
    EXPECT_EQ(write({px("Process Order", 0.5)}), "");
    EXPECT_EQ(stats().clip_effect_notes.count(
                  "processing order other than EQ, filters, dynamics not carried (written in that order)"),
              1u);
}

// Fills the chain with all six entries to fix their order, the ids counting up from the seed, and
// which switch bypasses what. EQ On/Off bypasses only the EQ and leaves the filters playing;
// Dynamics On/Off covers the expander, the compressor and the make-up gain that follows them.
TEST_F(ClipEffects, EverythingMovedPassesTheChecker) {
    const std::vector<PxRecord> list = {
        px("Input Trim", 0.3),      px("EQ Low Type", 1.0),  px("EQ Low Gain", 0.7),
        px("EQ High Type", 1.0),    px("EQ High Gain", 0.2), px("EQ On/Off", 0.0),
        px("Filter 1 In/Out", 1.0), px("Filter 2 Type", 0.7), px("Filter 2 In/Out", 1.0),
        px("Exp Ratio", 0.5),       px("Exp Hold Time", 0.3), px("Cmp Ratio", 0.4),
        px("Cmp Gain Makeup", 0.5), px("Cmp Depth", 0.2),    px("Dynamics On/Off", 0.0),
    };
    const std::string text = write(list, 1, 0x43460030);
    const std::vector<FxEntry> fx = read_fx_entries(text);
    ASSERT_EQ(fx.size(), 6u);  // trim, EQ, filters, expander, compressor, make-up
    // Six entries use seeds 0x43460030 to 0x43460035, so clips whose ids must not meet need their
    // seeds at least that far apart.
    for (size_t i = 0; i < fx.size(); ++i)
        EXPECT_EQ(fx[i].fxid, guid_from_seed(0x43460030 + static_cast<uint32_t>(i))) << i;
    EXPECT_TRUE(fx[1].bypassed);   // EQ switched out
    EXPECT_FALSE(fx[2].bypassed);
    EXPECT_TRUE(fx[3].bypassed);   // dynamics switched out
    EXPECT_TRUE(fx[4].bypassed);
    EXPECT_TRUE(fx[5].bypassed);
    EXPECT_EQ(fx[5].preset, "Clip Effects makeup +15.0 dB");
    expect_valid_project(project_with_track_block("ITEM", text));
}

// Mixes the ways a stored double can go bad: infinities, NaN, and 1e308, which is finite but
// overflows as soon as it is scaled up. NaN needs its own care because every ordered comparison
// with it is false, so a plain range check may let it through.
TEST_F(ClipEffects, DamagedStoredValuesWriteFiniteBlocks) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::string text = write({px("Exp Ratio", 0.3), px("Exp Threshold", 1e308),
                                    px("Exp Release Time", inf), px("Input Trim", -inf),
                                    px("Cmp Gain Makeup", 1e308), px("EQ Low Gain", NAN),
                                    px("EQ Low Frequency", inf)});
    // Formatted output spells such numbers "nan" and "inf", so the search finds one that reached
    // the printed text.
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(text.find("inf"), std::string::npos);
    // An empty text would pass both searches, so the blocks must be shown to exist.
    EXPECT_FALSE(read_fx_entries(text).empty());
    expect_valid_project(project_with_track_block("ITEM", text));
}

}  // namespace
