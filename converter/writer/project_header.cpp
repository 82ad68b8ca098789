/*
 * Writes the project text that precedes the first track, reading the settings from the session
 * bytes and recording in RunStats what was found and written. write_project_header runs the steps
 * in an order that matters: the first meter is needed for the edit grid, and the pan law code and
 * the grid must be in the stats before the master section prints them. The small deciding
 * functions (timecode, recording format, pan law, marker colour) return values or text, and the
 * writers around them print. The master's name, read near the end, picks both the master strip and
 * the inserts of its FX chain.
 */
#include "writer/project_header.h"

#include <cmath>
#include <vector>

#include "model/run.h"
#include "plugins/fx_chain.h"
#include "model/session_model.h"
#include "readers/session_values.h"
#include "readers/tempo_readers.h"
#include "readers/timecode.h"
#include "readers/track_lists.h"
#include "util/base64.h"
#include "util/colours.h"
#include "util/ids.h"
#include "util/quoting.h"
#include "writer/envelopes.h"
#include "writer/tempo_envelope.h"
#include "writer/track_comments.h"

namespace {

// Pro Tools' default pan depth, -3 dB, as REAPER's pan law factor.
constexpr double kDefaultPanLaw = 0.7079457843841379;
// Added to the marker's number to seed its GUID, so markers of one project get different seeds and
// the same number gets the same seed in another run.
constexpr uint32_t kMarkerSeed = 0x4D41524B;

// One timecode rate as the two rate records state it: `base_code` is compared with the first
// record and `second_code` with the second. `multiplier` is the rate over its base, so 59.94 drop
// (12) is twice 29.97 drop (5). A row with multiplier 1 has the same code in both fields and
// serves when there is no second record.
struct RateRow {
    int32_t second_code;
    int32_t base_code;
    int multiplier;
    const char* label;
    const char* long_label;
    const char* nondrop_name;  // null when none
};

// The rates of the second rate record: high rates are multiples of a base rate.
constexpr RateRow kRateRows[] = {
    {9, 9, 1, "23.976", "23.976 fps", nullptr},
    {1, 1, 1, "24", "24 fps", nullptr},
    {2, 2, 1, "25", "25 fps", nullptr},
    {3, 3, 1, "29.97", "29.97 fps", nullptr},
    {5, 5, 1, "29.97 drop", "29.97 fps drop frame", nullptr},
    {7, 7, 1, "30", "30 fps", nullptr},
    {8, 8, 1, "30 drop", "30 fps drop frame", "30"},
    {15, 9, 2, "47.952", "47.952 fps", nullptr},
    {16, 1, 2, "48", "48 fps", nullptr},
    {10, 2, 2, "50", "50 fps", nullptr},
    {11, 3, 2, "59.94", "59.94 fps", nullptr},
    {12, 5, 2, "59.94 drop", "59.94 fps drop frame", "59.94"},
    {13, 7, 2, "60", "60 fps", nullptr},
    {14, 8, 2, "60 drop", "60 fps drop frame", "60"},
    {17, 2, 4, "100", "100 fps", nullptr},
    {18, 3, 4, "119.88", "119.88 fps", nullptr},
    {19, 5, 4, "119.88 drop", "119.88 fps drop frame", "119.88"},
    {20, 7, 4, "120", "120 fps", nullptr},
    {21, 8, 4, "120 drop", "120 fps drop frame", "120"},
};

// A 0xRRGGBB colour as REAPER's colour word (0x01BBGGRR).
uint32_t colour_word_from_rgb(uint32_t rgb) {
    // 0xFF8000 becomes 0x010080FF. The flag keeps black apart from 0, which stands for no colour.
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return kColorFlag | (b << 16) | (g << 8) | r;
}

// Marker colour slots whose colour is not stored with the marker.
bool slot_colour(int32_t slot, uint32_t& rgb) {
    // For any other slot `rgb` is left alone and false is returned, which makes marker_colour list
    // the marker as unmapped.
    switch (slot) {
        case 2: rgb = 0x6600FE; return true;
        case 3: rgb = 0x9202DD; return true;
        case 5: rgb = 0xFE7CD5; return true;
        case 12: rgb = 0xDFDF00; return true;
        case 13: rgb = 0x8DE702; return true;
        case 17: rgb = 0x00DA32; return true;
        default: return false;
    }
}

// The edit grid in quarter notes, when the session states a usable one.
void read_grid(const uint8_t* bytes, uint64_t length, SessionMemo* memo, int numerator,
               int denominator, RunStats& stats) {
    BbtValue nudge, grid;
    uint8_t found = 0;
    read_session_start(bytes, length, memo, nudge, grid, found);
    if (!found) return;
    stats.nudge_bbt = {nudge.bars, nudge.beats, nudge.ticks};
    // A denominator of 0 or less would break the divisions below, so quarters are assumed.
    const double num = numerator, den = denominator > 0 ? denominator : 4;
    // Bars and beats are scaled by the meter, ticks are 960 to the quarter note. In 6/8 one bar is
    // 6 * 4 / 8 = 3 quarters and one beat 0.5; 240 ticks are 0.25 in any meter.
    const double q = grid.bars * num * 4.0 / den + grid.beats * 4.0 / den + grid.ticks / 960.0;
    // A grid of zero, a negative one or one of 1000 quarters and more is dropped, and so is NaN,
    // which fails both comparisons. The GRID line is then left out.
    if (q > 0 && q < 1000) {
        stats.grid_known = true;
        stats.grid_quarters = q;
    }
}

// The strip whose active Digiclik insert plays the click, when the session's click is on and
// its track plays.
void find_click_track(const uint8_t* bytes, uint64_t length, const WriterContext& context,
                      RunStats& stats) {
    if (read_value_2055(bytes, length, context.memo) != 1 || !context.model) return;
    const SessionModel& model = *context.model;
    for (const auto& [strip_name, inserts] : context.inserts) {
        bool qualifies = false;
        // Eight characters are compared, so a longer code that starts with Digiclik counts too.
        // One insert that is neither bypassed nor inactive is enough.
        for (const PluginRecord* insert : inserts)
            if (insert && insert->code.compare(0, 8, "Digiclik") == 0 && !insert->bypassed &&
                !insert->inactive)
                qualifies = true;
        if (!qualifies) continue;
        int mute = 0;
        // The first strip of the name with a fader decides; when there is none the strip counts as
        // unmuted.
        for (const MixerStripRecord& strip : model.strips)
            if (strip.fader_found && strip.name == strip_name) {
                mute = strip.muted;
                break;
            }
        for (const TrackRecord& track : model.output_tracks) {
            if (track.strip_name != strip_name ||
                track.name.find("[alt takes]") != std::string::npos)
                continue;
            if (!track.inactive && !track.voice_off && mute == 0) {
                stats.click_track_name = strip_name;
                return;
            }
            // Only the first track of the strip that is not an alternate-takes track is asked. If
            // it does not play, the search goes on with the next strip in `inserts`.
            break;
        }
    }
}

void write_timecode(std::FILE* out, const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                    RunStats& stats) {
    // -1 stands for an absent record and falls to the default rate in decide_timecode.
    int32_t rate_code = -1;
    const uint32_t start = read_timecode_rate(bytes, length, memo, &rate_code);
    int32_t second_code = -1;
    uint32_t second_frames = 0;
    const bool found = read_value_204d(bytes, length, memo, &second_code, &second_frames) == 1;
    const TimecodeSettings tc =
        decide_timecode(rate_code, start, found, second_code, second_frames);
    if (tc.written)
        std::fprintf(out, "  PROJOFFS %.10f 0 0\n  TIMEMODE 1 5 -1 %d %d 0 -1 0\n",
                     tc.start_seconds, tc.whole_fps, tc.drop_mode);
    // The stats are filled even when the two lines were left out, with `timecode_written` telling
    // the cases apart.
    stats.timecode_start_frames = tc.start_frames;
    stats.timecode_fps = tc.whole_fps;
    stats.timecode_label = tc.label;
    stats.timecode_long_label = tc.long_label;
    stats.timecode_nondrop_name = tc.nondrop_name;
    stats.timecode_start_seconds = tc.start_seconds;
    stats.timecode_drop = tc.drop;
    stats.timecode_30drop = tc.thirty_drop;
    stats.timecode_written = tc.written;
}

void write_record_cfg(std::FILE* out, const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                      RunStats& stats) {
    uint8_t is_float = 0;
    const int32_t depth = read_value_1028(bytes, length, memo, is_float);
    const int32_t format = read_flag_1028_b(bytes, length);
    stats.bit_depth = depth;
    stats.bit_depth_float = is_float != 0;
    stats.session_aiff = format == 4;
    // Any other format code leaves the stats' earlier value in place.
    if (format == 3 || format == 4) stats.audio_format_code = format;
    // The reported depth changes only for these three depths, while `bit_depth` above keeps
    // whatever was read. Float is reported for 32 bits alone.
    if (depth == 16 || depth == 24 || depth == 32) {
        stats.report_bit_depth = depth;
        stats.report_float = depth == 32 && is_float != 0;
    }
    const std::string block = record_cfg_block(depth, format);
    // Only the filled form has a line indented by four spaces, so finding them tells it from the
    // empty form.
    stats.record_cfg_written = block.find("    ") != std::string::npos;
    std::fputs(block.c_str(), out);
}

// The master section's level, mute, automation and envelopes.
void write_master_strip(Run& run, EnvelopeScratch& envelopes, std::FILE* out,
                        const std::string& master_name,
                        const std::vector<MixerStripRecord>& strips, RunStats& stats) {
    double factor = 1.0;
    int mute = 0;
    const MixerStripRecord* last = nullptr;
    // A session without a master name has no master strip (an unnamed strip is not one).
    const bool has_master = !master_name.empty();
    for (const MixerStripRecord& strip : strips) {
        // The last strip with the master's name and a fader sets level and mute.
        if (!has_master || !strip.fader_found || strip.name != master_name) continue;
        // Decibels to a linear factor: -6 dB gives 10^(-0.3), about 0.501.
        factor = std::pow(10.0, strip.gain_db / 20.0);
        mute = strip.muted;
        last = &strip;
    }
    bool automation = false;
    if (last) {
        // Points on the volume lane park the fader below; points on either lane switch the master
        // to MASTERAUTOMODE 1.
        stats.master_volume_automated = !last->volume_lane.points.empty();
        automation = !last->volume_lane.points.empty() || !last->mute_lane.points.empty();
        stats.master_gain_db = last->gain_db;
        stats.master_fader_name = last->name;
    }
    // Comes after `master_gain_db` was stored, so the stats still hold the fader's real level.
    if (stats.master_volume_automated) {
        factor = 1.0;  // the envelope alone carries the level
        ++stats.faders_parked;
    }
    // An infinite or NaN level would print as text that is no number. A gain of minus infinity dB
    // is not caught here: its factor is 0, which is finite and stays silent.
    if (!std::isfinite(factor)) factor = 1.0;

    // The master plays to the first pair of hardware outputs at unity, as REAPER saves it;
    // without the line a project may open with a master that plays nowhere.
    std::fprintf(out, "  MASTERMUTESOLO %d\n  MASTERHWOUT 0 0 1 0 0 0 0 -1\n  MASTER_NCH 2 2\n",
                 mute);
    // Taken from the stats, so write_project_header must have read the code before this runs.
    const int32_t code = stats.pan_law_code;
    std::fprintf(out, "  PANLAW %.10f\n", pan_law_value(code));
    std::fputs(pan_law_flags_line(code), out);
    if (stats.grid_known)
        std::fprintf(out, "  GRID 3199 8 %.14g 8 1 0 0 0\n", stats.grid_quarters);
    std::fprintf(out, "  MASTER_VOLUME %.9f %.6f -1 -1.000000 1.000000\n  MASTER_PANMODE 3\n",
                 factor, 0.0);
    if (automation) std::fprintf(out, "  MASTERAUTOMODE 1\n");
    for (const MixerStripRecord& strip : strips) {
        if (!has_master || !strip.fader_found || strip.name != master_name) continue;
        // Written before any track block: active, never armed.
        write_envelope(run, envelopes, out, 1, 0, "MASTERVOLENV2", strip.volume_lane,
                       kEnvelopeVolume, "  ", false);
        write_envelope(run, envelopes, out, 1, 0, "MASTERMUTEENV", strip.mute_lane,
                       kEnvelopeMute, "  ", false);
    }
}

}  // namespace

// Works in two steps: the first record's code sets the base rate, then the table row that agrees
// with both records supplies the long label and, for a high rate, the multiplier and the start.
// `fps` stays the base rate even at a high rate, while `whole_fps` is multiplied.
TimecodeSettings decide_timecode(int32_t rate_code, uint32_t start_frames, bool found,
                                 int32_t second_code, uint32_t second_frames) {
    TimecodeSettings tc;
    switch (rate_code) {
        case 1: tc.fps = 24.0; tc.whole_fps = 24; tc.label = "24"; break;
        case 2: tc.fps = 25.0; tc.whole_fps = 25; tc.label = "25"; break;
        // About 29.97 frames per second; `whole_fps` keeps its default of 30, the number the ruler
        // counts to.
        case 3: tc.fps = 30000.0 / 1001; tc.drop_mode = 2; tc.label = "29.97"; break;
        case 5: tc.fps = 30000.0 / 1001; tc.drop_mode = 1; tc.label = "29.97 drop"; break;
        // The rate stays 30 with drop mode 0; the drop numbering is carried by the flags and the
        // labels alone.
        case 8: tc.label = "30 drop"; tc.thirty_drop = true; break;
        case 9: tc.fps = 24000.0 / 1001; tc.whole_fps = 24; tc.drop_mode = 2;
                tc.label = "23.976"; break;
        default: tc.label = "30"; break;  // 4, unknown codes and no rate record: 30 fps
    }
    tc.drop = rate_code == 5 || rate_code == 8;

    const RateRow* match = nullptr;
    for (const RateRow& row : kRateRows) {
        if (row.base_code != rate_code) continue;
        // A second record is accepted only if its start is the same moment: 172800 frames at 48
        // fps halve to 86400, which must be the first record's start at 24 fps. The division drops
        // a remainder, so 172801 passes as well. When the records disagree no row matches, the
        // long label stays empty and the first record alone sets the start.
        if (found ? row.second_code == second_code &&
                        second_frames / static_cast<uint32_t>(row.multiplier) == start_frames
                  : row.multiplier == 1) {
            match = &row;
            break;
        }
    }
    if (match) {
        tc.long_label = match->long_label;
        // A std::string must not be made from a null pointer, so a row without this name gives an
        // empty one.
        tc.nondrop_name = match->nondrop_name ? match->nondrop_name : "";
    }
    if (match && match->multiplier > 1) {
        tc.whole_fps *= match->multiplier;
        // Drop mode 1 is not carried over to a high rate: 59.94 drop is written as 60 whole frames
        // with mode 2, while `drop` stays true.
        if (tc.drop_mode == 1) tc.drop_mode = 2;
        tc.start_frames = second_frames;
        tc.label = match->label;
        // The second record counts frames of the high rate, hence the multiplied divisor: 172800 /
        // (24 * 2) = 3600 seconds.
        tc.start_seconds = second_frames / (tc.fps * match->multiplier);
        tc.written = true;
    } else {
        tc.start_frames = start_frames;
        tc.start_seconds = start_frames / tc.fps;
        // The lines are left out only for a start of 0 at 30 whole frames with drop mode 0, which
        // takes in 30 drop starting at 0.
        tc.written = !(start_frames == 0 && tc.drop_mode == 0 && tc.whole_fps == 30);
    }
    return tc;
}

std::string record_cfg_block(int32_t bit_depth, int32_t format_code) {
    // 24 bits and unknown depths fall through to the empty form, as AIFF does at any depth.
    if ((bit_depth == 16 || bit_depth == 32) && format_code != 4) {
        // The fifth byte carries the bit depth, the one difference between the 16-bit and the
        // 32-bit block.
        const uint8_t config[7] = {0x65, 0x76, 0x61, 0x77, static_cast<uint8_t>(bit_depth), 0x00,
                                   0x01};
        return "  <RECORD_CFG\n    " + base64_encode(config, sizeof config) + "\n  >\n";
    }
    return "  <RECORD_CFG\n  >\n";
}

double pan_law_value(int32_t code) {
    switch (code) {
        case 1: return 0.7499805490638615;   // -2.5 dB
        case 2: return 0.7071312006813011;   // -3.0 dB
        case 3: return 0.5956621435290105;   // -4.5 dB
        case 4: return 0.49997696968745553;  // -6.0 dB
        // Codes outside 1 to 4 get 10^(-3/20), about 0.7079, close to but not the same as code 2's
        // 0.7071; `pan_law_known` in the stats tells an assumed value from a read one.
        default: return kDefaultPanLaw;
    }
}

const char* pan_law_flags_line(int32_t code) {
    if (code == 1) return "  PANLAWFLAGS 3\n";
    if (code == 4) return "  PANLAWFLAGS 2\n";
    // An empty string rather than null, because the caller passes the result straight to fputs.
    return "";
}

// Two sources are tried in turn, the palette index and then the colour slot, and a colour found
// through the slot replaces the palette's.
uint32_t marker_colour(const MarkerEntry& entry, RunStats& stats) {
    uint32_t colour = 0;
    const int32_t index = entry.palette_index;
    // Multiples of 24 are left out, so 48 and 72 give no colour although they lie in the range.
    if (index >= 25 && index <= 95 && index % 24 != 0) {
        colour = pt_color(index);
        ++stats.markers_coloured;
    }
    if (entry.colour_slot >= 0) {
        uint32_t rgb = 0;
        // A stored colour goes before the slot's table colour. A stored 0xFFB300, or slot 11
        // without a stored colour, changes nothing here, so the marker keeps the palette's colour
        // or stays at 0.
        if (entry.rgb >= 0 && entry.rgb != 0xFFB300) {
            colour = colour_word_from_rgb(static_cast<uint32_t>(entry.rgb));
            ++stats.markers_coloured;
        } else if (entry.rgb < 0 && entry.colour_slot != 11) {
            if (slot_colour(entry.colour_slot, rgb)) {
                colour = colour_word_from_rgb(rgb);
                ++stats.markers_coloured;
            } else {
                // The marker is still written; its name is collected so that the missing colour
                // can be reported.
                stats.unmapped_marker_colours.push_back({entry.name});
            }
        }
    }
    return colour;
}

void write_markers(Run& run, std::FILE* out, const std::vector<MarkerEntry>& entries) {
    RunStats& stats = run.stats;
    // Keeps the divisions below from dividing by zero when the session's rate is not known.
    const double rate = run.session_rate > 0 ? run.session_rate : 48000.0;
    // Markers and regions share one count, which moves on only after an entry is written, so
    // skipped entries leave no gap.
    int number = 1;
    for (const MarkerEntry& entry : entries) {
        if (entry.kind == 0) {
            ++stats.markers_skipped;
            continue;
        }
        const unsigned long colour = marker_colour(entry, stats);
        double start, end;
        // Sample positions need just the rate (96000 at 48000 Hz is 2 seconds); tick positions go
        // through the tempo map, because the length of a tick changes with the tempo.
        if (entry.sample_based) {
            start = entry.start / rate;
            end = entry.end / rate;
        } else {
            start = ticks_to_seconds(run.tempo_map, entry.start, run.session_tempo);
            end = ticks_to_seconds(run.tempo_map, entry.end, run.session_tempo);
        }
        // The start is put right first, since a bad end falls back to it. Such an entry has no
        // length and is written as a plain marker.
        if (!std::isfinite(start)) start = 0;
        if (!std::isfinite(end)) end = start;
        if (entry.kind == 1) {
            const int32_t slot = entry.colour_slot;
            // Slots 1 to 23 become 25 to 47, and any other slot gets 35, the value of slot 11.
            // Only a negative slot also marks the colour as unknown.
            stats.marker_colour_points.emplace_back(start, slot >= 1 && slot <= 23 ? slot + 24 : 35);
            if (slot < 0) stats.marker_colour_unknown = true;
        }
        const std::string name = rpp_quote(entry.name);
        const std::string guid = guid_from_seed(kMarkerSeed + static_cast<uint32_t>(number));
        // A region takes two lines with the same number, the second giving its end. One whose end
        // is not after its start is written and counted as a marker.
        if (entry.kind == 2 && end > start) {
            std::fprintf(out, "  MARKER %d %.10f %s 1 %lu 1 R %s 0\n", number, start,
                         name.c_str(), colour, guid.c_str());
            std::fprintf(out, "  MARKER %d %.10f \"\" 1\n", number, end);
            ++stats.regions_written;
        } else {
            std::fprintf(out, "  MARKER %d %.10f %s 0 %lu 1 R %s 0\n", number, start,
                         name.c_str(), colour, guid.c_str());
            ++stats.markers_written;
        }
        ++number;
    }
}

void write_project_header(Run& run, std::FILE* out, const uint8_t* bytes, uint64_t length,
                          WriterContext& context) {
    RunStats& stats = run.stats;

    std::fprintf(out, "<REAPER_PROJECT 0.1 \"7.0\" 0\n");
    write_project_notes(run, mixer_tables_of(context.model), out);
    std::fprintf(out, "  RIPPLE 0\n  GROUPOVERRIDE 0 0 0\n  AUTOXFADE 1\n");

    std::vector<MeterEvent> meters;
    read_meter_events(bytes, length, context.memo, meters);
    int numerator = 4, denominator = 4;
    // The TEMPO line takes the first meter event, or 4/4 when there is none; the full list goes to
    // write_tempo_envelope.
    if (!meters.empty()) {
        numerator = static_cast<int>(meters.front().numerator);
        denominator = static_cast<int>(meters.front().denominator);
    }
    // Must stay ahead of write_master_strip, which picks the PANLAW value and flags by this code.
    stats.pan_law_code = read_flag_1028(bytes, length, context.memo);
    stats.pan_law_known = stats.pan_law_code >= 1 && stats.pan_law_code <= 4;
    read_grid(bytes, length, context.memo, numerator, denominator, stats);

    std::fprintf(out, "  SAMPLERATE %lld 0 0\n", static_cast<long long>(run.session_rate));
    find_click_track(bytes, length, context, stats);
    std::fprintf(out, "  TEMPO %g %d %d\n  PLAYRATE 1 0 0.25 4\n", run.session_tempo, numerator,
                 denominator);
    write_timecode(out, bytes, length, context.memo, stats);
    write_record_cfg(out, bytes, length, context.memo, stats);
    std::fprintf(out, "  <APPLYFX_CFG\n  >\n  RENDER_FILE \"\"\n");
    // Passes on the same meter list the TEMPO line was taken from, so the envelope and the
    // project's first meter agree in their source.
    write_tempo_envelope(out, run.tempo_map, meters, run.session_tempo, run.session_rate,
                         run.settings.tempo_ramps, stats);

    std::vector<MarkerEntry> markers;
    read_named_ranges_2077(bytes, length, context.memo, markers);
    // Needs the tempo map in `run` to be complete, as tick-based entries are placed with it.
    write_markers(run, out, markers);

    // Master section.
    context.master_name = read_master_name(bytes, length, context.memo);
    // Stands in for the strips when there is no model. Being a named object, it lets the choice
    // below bind by reference without copying the strip list.
    static const std::vector<MixerStripRecord> no_strips;
    write_master_strip(run, context.scratch.envelopes, out, context.master_name,
                       context.model ? context.model->strips : no_strips, stats);
    // Follows the master's envelopes and looks its inserts up under the name just read. The result
    // is kept in the context and repeated in the stats.
    context.master_inserts_written = write_fx_chain(run, context.chain, out, context.inserts,
                                                    context.master_name, bytes, length,
                                                    "MASTERFXLIST", false);
    stats.master_inserts_written = context.master_inserts_written;
}
