/*
 * Builds the plain-text conversion report, writes it beside the project and derives the one-line
 * summary from the same numbers. run_report_phase gathers facts from the session, the options and
 * the model, then build_report_text calls the append_ functions in reading order. Those functions
 * write through report_append into whichever string report_buffer points at, a shared pointer that
 * ReportBufferScope sets for the duration of one build. Two sections also return totals, which
 * feed the summary line. Some sections refer to text "above", so their order is part of the
 * wording.
 */
#include "report/report_file.h"
#include "util/contact.h"

#include <cstdio>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <map>
#include <set>

#include "model/api_result.h"
#include "util/console.h"
#include "model/options.h"
#include "util/version.h"
#include "loader/ptf_format.h"
#include "model/run.h"
#include "model/session_model.h"
#include "report/console_summary.h"
#include "report/summary_line.h"
#include "phases/text_file_output.h"
#include "readers/saved_by.h"
#include "readers/tempo_map.h"
#include "readers/timecode.h"
#include "util/text_util.h"
#include "writer/project_file.h"
#include "util/safe_replace.h"

namespace {


// The first `n` bytes of a text.
std::string cut(const std::string& text, size_t n) { return text.substr(0, n); }

// One "    %-24s x%d\n" line per entry of a count map.
void append_counts(const std::map<std::string, int>& counts) {
    // The map is sorted by key, so the lines come out in byte order of the names. A name shorter
    // than 24 bytes is padded and a longer one is printed whole, which pushes its count to the
    // right.
    for (const auto& [key, count] : counts) report_append("    %-24s x%d\n", key.c_str(), count);
}

// Goes by the whole status byte: 0x90 is a MIDI note-on for the first channel. Note-offs,
// controllers and a note-on carrying another channel number, such as 0x91, are not counted.
int note_count(const TrackRecord& track) {
    int notes = 0;
    for (const auto& chunk : track.midi_chunks)
        for (const auto& event : chunk.events)
            if (event.status == 0x90) ++notes;
    return notes;
}

// The clips written for the track: its audio items and those of its playlists, and on a MIDI
// track its MIDI clips.
int clip_count(const TrackRecord& track) {
    // Example: 3 items, one playlist with 2 clips and two MIDI chunks of lengths 0 and 960 give 3
    // + 2 + 1 = 6. A chunk without a positive length adds nothing here, although note_count still
    // looks through its events.
    size_t clips = track.items.size();
    for (const auto& playlist : track.playlists) clips += playlist.clips.size();
    for (const auto& chunk : track.midi_chunks) clips += chunk.length > 0 ? 1 : 0;
    return static_cast<int>(clips);
}

// Writes the title block: what made the report, the source and output paths, and the session's
// basic format. Optional parts start as empty strings or are skipped by a test, so a value that
// was not found leaves no gap or stray comma.
void append_header(const Run& run, const ReportFacts& facts) {
    const RunStats& stats = run.stats;

    report_append("vantrel conversion report\n=========================\n\n");
    // An empty version text means the build carries no release number, and the line then says so
    // instead of ending in a blank.
    const std::string version = version_text();
    report_append("made with   vantrel %s\n", version.empty() ? "(unreleased)" : version.c_str());
    report_append("conversion  Pro Tools session (.ptx) to REAPER project (.rpp)\n");
    report_append("converter   build %s\n", std::to_string(kSesquinBuild).c_str());
    // An empty kind stands for "no problem". run_report_phase uses the same test for the summary
    // line, so the two agree.
    if (!run.problem.kind.empty())
        report_append("problem     %s: %s\n", run.problem.kind.c_str(), run.problem.detail.c_str());
    report_append("\n");
    report_append("source   %s\n", facts.session_path.c_str());
    // A check produces no project, so the header must not show a path that a reader would go and
    // look for. facts.output_path is filled in either way but printed only for a real conversion.
    if (facts.check_run)
        report_append("output   (not written: %s)\n", "this was a check");
    else
        report_append("output   %s\n", facts.output_path.c_str());

    // The separator is part of the text, so an unknown depth of 0 leaves the string empty and the
    // session line closes up. A depth of 24 gives ", 24-bit", and 32 with the float flag gives ",
    // 32-bit float".
    char depth[32] = "";
    if (stats.report_bit_depth != 0)
        std::snprintf(depth, sizeof depth, ", %d-bit%s", stats.report_bit_depth,
                      stats.report_float ? " float" : "");
    // Uses the same pattern as the depth. snprintf keeps the text within the 40-byte buffer, so
    // after the comma and space at most 37 bytes of the label are shown.
    char rate_text[40] = "";
    if (!stats.timecode_long_label.empty())
        std::snprintf(rate_text, sizeof rate_text, ", %s", stats.timecode_long_label.c_str());
    // Version byte 12 alone does not settle the release, so the saved-by year decides: byte 12
    // with year 12 prints "Pro Tools 12", and byte 12 with any other year prints "Pro Tools 12 or
    // later". Other version bytes are printed as they are.
    const bool or_later = facts.version_byte == 12 && facts.saved_by_year != 12;
    // %g drops trailing zeros, so a tempo of 120.0 reads "120 BPM" and 97.5 reads "97.5 BPM". The
    // tempo shown is a single value, and the "(tempo map)" suffix tells the reader that it is not
    // the only one.
    report_append("session  Pro Tools %d%s, %lld Hz%s%s, %g BPM%s\n", facts.version_byte,
                  or_later ? " or later" : "", facts.sample_rate, depth, rate_text, facts.tempo,
                  facts.tempo_map ? " (tempo map)" : "");

    // Codes 3 and 4 are the ones given a name here. With any other value the audio line is left
    // out.
    if (stats.audio_format_code == 3) report_append("audio    WAV files\n");
    if (stats.audio_format_code == 4) report_append("audio    AIFF files\n");
    // The timecode label also serves as the sign that timecode was found. Without it the start
    // frame would be formatted with a rate that means nothing, so both the start line and the
    // ruler note depend on it.
    if (!stats.timecode_long_label.empty()) {
        const std::string start = format_timecode(stats.timecode_start_frames, stats.timecode_fps,
                                                  stats.timecode_drop);
        report_append("start    %s\n", start.c_str());
        // A non-empty name means that the project's ruler runs at the non-drop rate of that name.
        // The start line above still shows the session's own timecode, and this note explains why
        // the two can differ.
        if (!stats.timecode_nondrop_name.empty())
            report_append("         (REAPER has no %s drop-frame ruler: the project's ruler\n"
                          "         runs at %s non-drop)\n",
                          stats.timecode_nondrop_name.c_str(), stats.timecode_nondrop_name.c_str());
    }
    report_append("\n");
}

// The tracks the leave-out switches left out, and the ones they kept, by name: the project
// holds none of the first, so the report is where a user finds what is not there.
void append_tracks_left_out(const RunStats& stats) {
    // These messages follow what happened, not the switches themselves. A switch that found no
    // track to leave out prints nothing here.
    if (stats.click_tracks_left_out != 0)
        report_append("\"Leave out Click tracks\" is on: %d Click track(s) left out:%s\n",
                      stats.click_tracks_left_out,
                      summary_quoted_list(stats.click_track_names, false).c_str());
    // Prints one message per track, separate from the count above, because these tracks are still
    // in the project. They can appear even when no Click track was left out.
    for (const std::string& name : stats.click_with_other)
        report_append("\"Leave out Click tracks\" is on: \"%s\" holds a Click II and also\n"
                      "something else, so it is kept whole\n",
                      name.c_str());
    if (!stats.hidden_left_out.empty())
        report_append("\"Leave out hidden tracks\" is on: %d hidden track(s) left out:%s\n",
                      static_cast<int>(stats.hidden_left_out.size()),
                      summary_quoted_list(stats.hidden_left_out, false).c_str());
    if (!stats.inactive_left_out.empty())
        report_append("\"Leave out inactive tracks\" is on: %d inactive track(s) left out:%s\n",
                      static_cast<int>(stats.inactive_left_out.size()),
                      summary_quoted_list(stats.inactive_left_out, false).c_str());
    // Lists the exceptions to the two switches above. A hidden or inactive track that a written
    // track depends on stays, and naming it here keeps the reader from taking it for a switch that
    // failed.
    if (!stats.hidden_inactive_kept.empty())
        report_append("hidden or inactive track(s) KEPT, because a written track needs them (%d):%s\n",
                      static_cast<int>(stats.hidden_inactive_kept.size()),
                      summary_quoted_list(stats.hidden_inactive_kept, false).c_str());
}

// Writes the totals line, then one statement for each switch or conversion result that applies.
// Apart from the totals line all of it is conditional, so a plain session gets a single line.
// facts.tracks must not be null; build_report_text sees to that.
void append_counts_and_switches(const Run& run, const ReportFacts& facts) {
    const RunStats& stats = run.stats;
    const RunSettings& settings = run.settings;
    const std::vector<TrackRecord>& tracks = *facts.tracks;

    // Audio and aux tracks are counted as the remainder, so the two parts always add up to the
    // total: 10 tracks with 3 MIDI tracks read "10 tracks (7 audio/aux, 3 instrument)".
    int midi = 0;
    for (const auto& track : tracks) midi += track.is_midi ? 1 : 0;
    // "<n> tracks (" stays as it is for every count: the application reads the track count
    // from it.
    report_append("%d tracks (%d audio/aux, %d instrument), %s, %s\n",
                  static_cast<int>(tracks.size()), static_cast<int>(tracks.size()) - midi, midi,
                  counted(stats.items_written, "clip").c_str(),
                  counted(stats.midi_notes_written, "MIDI note").c_str());
    if (stats.return_tracks != 0)
        report_append("plus %d send-return bus track(s)\n", stats.return_tracks);
    if (stats.frozen_kept != 0)
        report_append("%d frozen track(s) delivered FROZEN (Keep frozen tracks frozen is on); "
                      "Track > Unfreeze\nin REAPER restores the source and plug-ins\n",
                      stats.frozen_kept);
    // The added empty track is mentioned only if it was really written. With the real soloed
    // tracks arriving muted and unsoloed, nothing else would keep the other tracks silent.
    if (stats.solo_muted != 0)
        report_append("%d track(s) soloed AND muted in Pro Tools arrive muted with their solo off\n"
                      "(REAPER would play a soloed track through its mute)%s\n",
                      stats.solo_muted,
                      stats.solo_track_added
                          ? "; an empty soloed track,\n\"Pro Tools solo (the soloed tracks were "
                            "muted)\", keeps the rest silent"
                          : "");
    // Applies only when no track was delivered frozen. If at least one was, the message above has
    // already described the frozen tracks, and saying they were converted unfrozen would
    // contradict it.
    if (stats.freeze_records != 0 && stats.frozen_kept == 0)
        report_append("frozen track(s) converted UNFROZEN - original audio with the\nplug-ins live "
                      "and editable (%d internal freeze record(s) left out)\n",
                      stats.freeze_records);
    if (stats.clip_effect_clips != 0)
        report_append("Clip Effects on %d clip(s) written as take FX with REAPER's own\nplug-ins "
                      "(EQ and filters exact; dynamics close, not identical)\n",
                      stats.clip_effect_clips);
    // This message and the next one depend on the switch and not on the count, so a report with
    // the switch on says so even when 0 notes or events were affected.
    if (settings.keep_inaudible_midi)
        report_append("\"Play MIDI notes Pro Tools silences\" is on: %d MIDI event(s) Pro\nTools "
                      "does not play (outside a clip's boundary) written unmuted\n",
                      stats.midi_events_unmuted);
    if (settings.truncate_midi_to_clip)
        report_append("\"Cut MIDI notes at clip edge\" is on: %d note(s) Pro Tools plays past\na "
                      "clip edge are cut there\n",
                      stats.notes_past_edge);
    if (settings.no_stand_ins) {
        const int one_side = stats.one_side_polarity_tracks;
        if (stats.standins_declined_count != 0 || one_side != 0)
            report_append("\"Replace Avid plug-ins with REAPER's\" is off: %d Avid plug-in(s) left\n"
                          "as named, switched-off slots instead of REAPER's own%s\n",
                          stats.standins_declined_count,
                          one_side != 0 ? ";\none-sided Trim polarity not carried" : "");
        else
            report_append("\"Replace Avid plug-ins with REAPER's\" is off; no Avid plug-in in this\n"
                          "session had a REAPER stand-in\n");
    }
    if (stats.standins != 0) {
        report_append("%d Avid plug-in(s) written as REAPER's own equivalents (stand-ins;\nEQ exact "
                      "in design, dynamics close, not identical)\n",
                      stats.standins);
        if (stats.first_order_parts != 0)
            report_append("%d EQ3 high-pass or low-pass filter(s) set to 6 or 18 dB/oct use\n"
                          "REAPER's Simple 1-Pole Filter for 6 dB/oct of the slope, in the slot\n"
                          "after the ReaEQ and named for the EQ3 filter (ReaEQ has no 6 dB/oct\n"
                          "filter)\n",
                          stats.first_order_parts);
    }
    // The left-out tracks come before the color switches, which change only how the written tracks
    // and clips look.
    append_tracks_left_out(stats);
    if (settings.no_track_colors)
        report_append("\"Leave out track colors\" is on: tracks in REAPER's default color\n");
    if (settings.no_clip_colors)
        report_append("\"Leave out clip colors\" is on: %d clip(s) that would carry a color\nare "
                      "in their track's color instead\n",
                      stats.clip_colors_suppressed);
    // Joins the entries into one sentence and adds up their counts. Entries of (Comp, 2) and
    // (Verb, 1) give "Comp x2, Verb x1" with a total of 3. The name printed comes from the entry
    // and not from the map key.
    if (!run.plugins.kept_on_vst3.empty()) {
        std::string kept;
        int total = 0;
        bool first = true;
        for (const auto& [key, entry] : run.plugins.kept_on_vst3) {
            char piece[160];
            std::snprintf(piece, sizeof piece, "%s%s x%d", first ? "" : ", ",
                          entry.first.c_str(), entry.second);
            kept += piece;
            total += entry.second;
            first = false;
        }
        report_append("--prefer-vst2: %d plug-in(s) kept on their VST3 build so their\nsettings "
                      "carry: %s.\nTheir VST2 builds keep settings in a form this version "
                      "cannot\nwrite yet\n",
                      total, kept.c_str());
    }
    // kontakt_predicted separates a version whose handling is assumed from one known to play the
    // settings unchanged. The first text therefore asks the user to check that each instrument
    // loads, and the second does not.
    if (run.plugins.kontakt_instances != 0) {
        const std::string name = strip_paren_suffixes(run.plugins.kontakt_build_name);
        if (run.plugins.kontakt_predicted)
            report_append("Kontakt: %d instance(s) written for %s, the Kontakt installed\nhere. Pro "
                          "Tools saved them with Kontakt 6, and they are written\nthe way Kontakt "
                          "7 takes them. %s itself is untested, so check\nthat each instrument "
                          "loads\n",
                          run.plugins.kontakt_instances, name.c_str(), name.c_str());
        else
            report_append("Kontakt: %d instance(s) written for %s, the Kontakt installed\nhere. Pro "
                          "Tools saved them with Kontakt 6; %s plays those\nsettings unchanged\n",
                          run.plugins.kontakt_instances, name.c_str(), name.c_str());
    }
    // An empty written name means there is no carried master fader to report. If any track sends
    // to the master track, the fader was carried as a track of its own; otherwise it went onto the
    // REAPER master.
    if (!stats.master_fader_written_name.empty()) {
        if (stats.master_track_senders != 0)
            report_append("master fader \"%s\" carried as the track \"%s (Pro Tools master "
                          "fader)\"\n",
                          stats.master_fader_written_name.c_str(), stats.master_fader_name.c_str());
        else
            report_append("master fader \"%s\" carried onto the REAPER master\n",
                          stats.master_fader_written_name.c_str());
    }
    // Stands apart from the block above because it reports a failed rewrite. The project exists,
    // but the fader's plug-ins and its level run in the opposite order from Pro Tools, which can
    // change the sound.
    if (stats.master_track_not_written)
        report_append("master fader \"%s\": its plug-ins run BEFORE its level in REAPER, not\n"
                      "after as in Pro Tools; the project could not be rewritten with the\n"
                      "track that keeps that order. Check the drive's free room and the\n"
                      "project's folder, then convert again\n",
                      stats.master_fader_name.c_str());
}

// `text` in a field of `width` bytes, after it (`left`) or before it padded with spaces, as
// printf's %-Ns and %Ns put it.
void append_field(std::string& out, std::string_view text, size_t width, bool left) {
    // Pads but does not cut, so text longer than the field widens the row, just as printf would.
    // In a field of 3, "7" becomes "7" and two spaces when left is set, or two spaces and "7" when
    // it is not. Callers that need a fixed column have to cut the text first.
    if (!left && text.size() < width) out.append(width - text.size(), ' ');
    out.append(text);
    if (left && text.size() < width) out.append(width - text.size(), ' ');
}

// Sixteen bytes hold any 32-bit int, whose longest form, -2147483648, takes 11. to_chars writes no
// terminating NUL, so the length has to come from the end pointer it returns.
void append_number_field(std::string& out, int value, size_t width, bool left) {
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    append_field(out, std::string_view(digits, static_cast<size_t>(end - digits)), width, left);
}

// The first `n` bytes of `text`, as far as a C text goes (to its first NUL).
std::string_view c_text_cut(const std::string& text, size_t n) {
    // Returns a view into `text`, so the string must outlive the result. The limit counts bytes,
    // and a text shorter than n is used whole. When there is no NUL, find returns npos and the
    // second substr keeps all of head.
    const std::string_view head = std::string_view(text).substr(0, n);
    return head.substr(0, head.find('\0'));
}

// Writes one row for each output track, with its clips, notes and plug-ins. The widths used for
// the rows, 3, 34, 5, 5 and 3, must stay equal to those in the heading's format string, or the
// columns drift apart. With no tracks the heading still appears.
void append_track_list(const RunStats& stats, const ReportFacts& facts) {
    report_append("\nTRACK LIST (Pro Tools edit-window order)\n");
    report_append("  %-3s %-34s %5s %5s %3s\n", "#", "name", "clips", "notes", "fx");
    // The rows are laid out here and handed over a few dozen at a time, as they are: one printf
    // for each of thousands of tracks was most of what the report cost.
    constexpr size_t kHandOver = 2048;
    std::string rows;
    int number = 1;
    for (const auto& track : *facts.tracks) {
        const int clips = clip_count(track);
        const int notes = note_count(track);
        // Plug-ins are filed under the mixer strip's name, which can differ from the track's own
        // name. The track name is the key only when no strip name is set, while the row itself
        // always shows the track name.
        const std::string& key = track.strip_name.empty() ? track.name : track.strip_name;
        // Uses find rather than operator[], which would not compile on the const stats. A track
        // that is not in the map simply has 0 plug-ins.
        const auto found = stats.track_plugins.find(key);
        const int fx = found == stats.track_plugins.end() ? 0
                                                          : static_cast<int>(found->second.size());
        rows += "  ";
        append_number_field(rows, number++, 3, true);
        rows += ' ';
        // The name is cut to the column's 34 bytes first, because append_field would let a longer
        // one push the numbers out of line.
        append_field(rows, c_text_cut(track.name, 34), 34, true);
        rows += ' ';
        append_number_field(rows, clips, 5, false);
        rows += ' ';
        append_number_field(rows, notes, 5, false);
        rows += ' ';
        append_number_field(rows, fx, 3, false);
        // The mark comes after the last column, so it does not disturb the alignment. All three
        // counts must be zero: a track with plug-ins but no clips is not called empty.
        if (clips == 0 && notes == 0 && fx == 0) rows += "   (empty)";
        rows += '\n';
        // A row is normally 57 bytes with its line break, so 36 rows make 2052 bytes and trigger a
        // hand-over. The test comes after a complete row, so no row is split between two calls.
        if (rows.size() >= kHandOver) {
            report_append_text(rows);
            rows.clear();
        }
    }
    // Hands over the last rows, which did not reach the limit. Without this, a session of 20
    // ordinary tracks would show a heading and no rows.
    if (!rows.empty()) report_append_text(rows);
}

// Lists every recorded plug-in outcome, grouped under track names, after a tally. The section is
// left out entirely when there are no rows. The rows are walked twice, because the totals have to
// be printed before the list.
void append_every_plugin(const RunStats& stats) {
    const auto& outcomes = stats.plugin_report_rows;
    if (outcomes.empty()) return;

    int settings = 0, defaults = 0, dropped = 0, left_out = 0, marked = 0;
    // Each row falls into exactly one of three groups, so they add up to the instance count.
    // Results 0, 0, 1, 3 and 6 give 2 with settings, 1 at defaults and 2 not inserted.
    for (const PluginOutcome& o : outcomes) {
        if (o.result == 0)
            ++settings;
        else if (o.result == 1)
            ++defaults;
        else
            ++dropped;
        // Result 6 means left out because it is not installed. It is already counted among the
        // dropped rows, so this number is a part of that group and not a fourth one.
        if (o.result == 6) ++left_out;
        // A left-out plug-in is also missing from the machine, but it has no slot in the project
        // that would load later. It is therefore kept out of the "marked" count, whose message
        // promises exactly that.
        if (o.not_installed && o.result != 6) ++marked;
    }
    report_append("\nEVERY PLUG-IN, AND WHAT HAPPENED TO IT\n");
    report_append("  %d instance(s): %d arrived with Pro Tools settings, %d inserted at\n  the "
                  "plug-in's own defaults, %d could not be inserted.\n",
                  static_cast<int>(outcomes.size()), settings, defaults, dropped);
    // One and several get separate sentences so that the grammar fits. Zero matches neither branch
    // and prints nothing, and the left-out count below works the same way.
    if (marked == 1)
        report_append("  1 is marked (not installed): its settings WERE written, and it\n  loads as "
                      "soon as that plug-in is installed for REAPER.\n");
    else if (marked > 1)
        report_append("  %d are marked (not installed): the settings WERE written, and\n  they load "
                      "as soon as those plug-ins are installed for REAPER.\n",
                      marked);
    if (left_out == 1)
        report_append("  1 is not installed for REAPER here and was left out, as asked.\n");
    else if (left_out > 1)
        report_append("  %d are not installed for REAPER here and were left out, as asked.\n",
                      left_out);
    report_append("\n  key:  [settings]  arrived with its Pro Tools settings\n        [defaults]  "
                  "inserted, but Pro Tools stored nothing to carry\n        [dropped ]  not "
                  "inserted; the line says why\n\n");

    // A track heading is printed whenever the name differs from that of the row before. The rows
    // must therefore arrive grouped by track: the order A, A, B, A would print the heading for A
    // twice.
    std::string previous_track;
    for (const PluginOutcome& o : outcomes) {
        if (o.track != previous_track) report_append("  %s\n", o.track.c_str());
        previous_track = o.track;
        // All three markers are 10 characters wide, including the space inside "[dropped ]", so
        // the plug-in names start in the same column. Any result other than 0 or 1 is shown as
        // dropped.
        const char* marker = o.result == 0 ? "[settings]" : o.result == 1 ? "[defaults]"
                                                                          : "[dropped ]";
        // The line is put together in pieces, and the line break follows only after the optional
        // ones. The name is cut to 26 bytes and padded to 26, which keeps the notes after it
        // aligned.
        report_append("    %2d %s %-26s", static_cast<int>(o.slot), marker,
                      cut(o.plugin, 26).c_str());
        if (o.automation_points != 0)
            report_append("  %d automation point(s)", static_cast<int>(o.automation_points));
        // Uses the same condition as the "marked" tally, so the number of lines with this note
        // matches the count in the section's introduction.
        if (o.not_installed && o.result != 6) report_append("  (not installed for REAPER here)");
        // A row that arrived with its settings needs no explanation, so its reason is held back
        // even if one was recorded.
        if (!o.reason.empty() && o.result != 0) report_append("  - %s", o.reason.c_str());
        report_append("\n");
    }
}

// Returns T, the total of the instance counts.
int append_plugins(const Run& run) {
    // Lists the plug-ins by name with their counts and explains what REAPER needs installed. The
    // total goes back to the caller and becomes the plug-in count of the summary line.
    const RunStats& stats = run.stats;
    int total = 0;
    for (const auto& [key, count] : stats.plugin_instances) total += count;
    report_append("\nPLUG-INS\n");
    // The two numbers come from different records: the total adds up plugin_instances, while the
    // number with settings counts rows of plugin_report_rows. A change to how one is filled has to
    // keep the other in step.
    report_append("  %d instance(s) found, %d written with their settings\n", total,
                  count_settings_carried(run.stats));
    append_counts(stats.plugin_instances);
    // The installation advice speaks of the plug-ins "listed above", so without any the section
    // ends after its zero counts.
    if (total == 0) return total;
    // This is one format string with a single %s for the support address. Any percent sign added
    // to the text must be doubled, or it will be read as another argument.
    report_append(
        "\n  WHAT REAPER NEEDS INSTALLED, AND WHAT IT DOES NOT\n    Nothing about Pro Tools has to "
        "be installed for this to work,\n    and neither do the AAX plug-ins. This read the "
        "session file.\n    REAPER is different: it cannot load an AAX, so every plug-in\n    "
        "listed above also has to exist on this machine as a VST, VST2\n    or VST3. Most makers "
        "ship that in the same installer, under\n    the same license, with the VST or VST3 "
        "option selected.\n\n    IF A PLUG-IN IS MISSING and you think it should be there,\n    "
        "check it in REAPER before assuming the conversion failed:\n      1. Click any insert "
        "slot in the project and search for that\n         plug-in by name.\n      2. NOT in the "
        "list? REAPER does not have it. Either install\n         the VST or VST3 build from the "
        "maker, or - if you know it\n         IS installed - have REAPER look again:\n         "
        "Options > Preferences > Plug-ins > VST > Re-scan\n         (\"Clear cache and re-scan\" "
        "if a plain one finds nothing).\n         The settings are already in this project "
        "either way, and\n         appear the moment REAPER can see the plug-in.\n      3. IS in "
        "the list, and it still did not come across? Then the\n         fault is in the "
        "conversion. Send THIS FILE to\n         %s and name the plug-in. Nothing else\n         "
        "is needed.\n\n    IF REAPER CRASHES OR HANGS opening the project, a plug-in is the\n    "
        "usual cause. Open it again with File > Open project and select\n    \"Open with FX "
        "offline (recovery mode)\" (or say Yes when REAPER\n    offers to load it with all FX "
        "offline), then bring the plug-ins\n    back online one at a time to find the one that "
        "fails.\n",
        kSupportAddress);
    // An empty list means REAPER's plug-in list was not found, so this run could not tell what is
    // missing. The note keeps the reader from taking the absence of "not installed" marks as proof
    // that everything is there.
    if (run.plugins.reaper_plugin_list.empty())
        report_append("    This run could not check which of them you have: REAPER's\n    own "
                      "plug-in list was not found on this computer. REAPER\n    writes that list "
                      "when it scans plug-ins, so open REAPER\n    once, then check the session "
                      "again and the missing ones\n    are named exactly.\n");
    return total;
}

// Returns G, the number of groups listed.
int append_needs_a_look(Run& run) {
    // Collects what the user should check, with the most serious first. `groups` goes up once for
    // each kind of problem and not once for each item: five unrecognized plug-ins and one unread
    // fade make 2. The caller passes the number on to the summary line.
    const RunStats& stats = run.stats;
    int groups = 0;
    report_append("\nNEEDS A LOOK\n");

    // An incomplete file and a damaged one are tested separately, so both warnings can appear and
    // each counts as a group. They lead the section because they put everything below them in
    // doubt.
    if (run.session_incomplete) {
        ++groups;
        report_append("  *** THIS SESSION FILE LOOKS INCOMPLETE *** It was very likely\n    truncated "
                      "in a copy or a sync. Tracks, clips and automation\n    may be MISSING from "
                      "this conversion.\n    Re-copy the .ptx from the original and convert it "
                      "again.\n");
    }
    if (run.session_damaged) {
        ++groups;
        // Turns the byte position into a share of the file: a break at byte 250,000 of 1,000,000
        // reads 25%. The test for a zero length avoids a division by zero and gives 0%.
        const double percent = run.session_length ? 100.0 * static_cast<double>(run.session_damaged_at) /
                                                        static_cast<double>(run.session_length)
                                                  : 0.0;
        report_append("  *** THIS SESSION FILE IS DAMAGED *** Its structure breaks at\n    byte %llu, "
                      "%.0f%% of the way in, as a bad disk or a failed copy\n    leaves it. Tracks, "
                      "clips, mixer settings and automation after\n    that point may be MISSING or "
                      "wrong in this conversion.\n    Convert a backup instead if you have one -- the "
                      "newest .ptx in\n    the session's \"Session File Backups\" folder, or a copy "
                      "from\n    another drive.\n",
                      static_cast<unsigned long long>(run.session_damaged_at), percent);
    }
    if (!stats.aax_only_counts.empty()) {
        ++groups;
        report_append("  AAX ONLY - no VST/VST3 version of these exists, so no converter\n  can "
                      "move them. Print or commit these tracks in Pro Tools:\n");
        append_counts(stats.aax_only_counts);
        // Splits the AAX-only plug-ins into those that were changing the sound and the rest. If
        // the counts are A x2 and B x3 and only A is in plugins_processing, processing is 2 and
        // all is 5, so the text adds that the rest did not touch the sound.
        int processing = 0, all = 0;
        for (const auto& [key, count] : stats.aax_only_counts) {
            all += count;
            if (stats.plugins_processing.count(key) != 0) processing += count;
        }
        if (processing == 0)
            report_append("    None of these processed audio: the mix is unaffected.\n");
        else
            report_append("    %d of these processed audio, so that much of the mix\n    is not "
                          "carried.%s\n",
                          processing, processing < all ? " The rest did not touch the sound." : "");
    }
    // From here on, an empty container or a zero count means that its kind of problem did not
    // occur. A group that is added needs its own ++groups, or the summary line will not count it.
    if (!stats.plugins_unrecognized.empty()) {
        ++groups;
        report_append("  not recognized. An Avid stock plug-in is AAX only and cannot\n  be "
                      "transferred by any tool; anything else we can add - send\n  this report "
                      "to %s and say which one:\n",
                      kSupportAddress);
        append_counts(stats.plugins_unrecognized);
    }
    // "Reasons above" points to the plug-in list that append_every_plugin wrote earlier, so this
    // section has to stay behind that one.
    if (!stats.plugins_offline_named.empty()) {
        ++groups;
        report_append("  placed OFFLINE - named, settings not carried (reasons above):\n");
        append_counts(stats.plugins_offline_named);
    }
    if (!stats.plugins_no_state.empty()) {
        ++groups;
        report_append("  no transferable state stored by Pro Tools:\n");
        append_counts(stats.plugins_no_state);
    }
    // Here the settings are already in the project, and installing the plug-in is enough. The
    // left-out group after it is kept apart because those plug-ins have no slot, and the session
    // has to be converted again.
    if (!stats.missing_fx_inserted.empty()) {
        ++groups;
        report_append("  installed in Pro Tools but NOT for REAPER on this machine\n  (settings "
                      "were written; install these and they load):\n");
        for (const auto& [name, needs] : stats.missing_fx_inserted)
            report_append("    %-24s needs %s\n", name.c_str(), needs.c_str());
    }
    if (!stats.missing_fx_left_out.empty()) {
        ++groups;
        report_append("  NOT installed for REAPER on this machine, and LEFT OUT as asked\n  "
                      "(install these and convert again to keep them):\n");
        for (const auto& [name, needs] : stats.missing_fx_left_out)
            report_append("    %-24s needs %s\n", name.c_str(), needs.c_str());
    }
    // Names the strips one by one, because their pan has to be set by hand. The section on wide
    // tracks sends the reader back to this list.
    if (!stats.strips_read_as_mono.empty()) {
        ++groups;
        report_append("  %d mixer strip(s) of an unrecognized width (pan not converted):\n",
                      static_cast<int>(stats.strips_read_as_mono.size()));
        for (const auto& name : stats.strips_read_as_mono) report_append("    %s\n", name.c_str());
    }
    if (!stats.multimono_names.empty()) {
        ++groups;
        report_append("  %d unlinked multi-mono instance(s) - only channel 1's settings\n  were "
                      "written; check these by hand:\n",
                      static_cast<int>(stats.multimono_names.size()));
        for (const auto& name : stats.multimono_names) report_append("    %s\n", name.c_str());
    }
    // These problems are known only as counts, so there are no names to list. Each kind still
    // makes one group, however high its count is.
    if (stats.keys_unresolved != 0) {
        ++groups;
        report_append("  %d sidechain key input(s) could not be resolved\n", stats.keys_unresolved);
    }
    if (stats.fades_not_understood != 0) {
        ++groups;
        report_append("  %d fade record(s) not understood\n", stats.fades_not_understood);
    }
    // An overlong length is limited rather than dropped, so the note or clip is still in the
    // project and only its end may differ.
    if (stats.lengths_held != 0) {
        ++groups;
        report_append("  %d note or clip length(s) held: longer than any Pro Tools session,\n    so "
                      "read from damaged bytes; each note ends at its clip's end\n    at the latest\n",
                      stats.lengths_held);
    }
    if (stats.placements_lost != 0) {
        ++groups;
        report_append("  %d clip placement(s) left out: the clip they name has no length\n    or no "
                      "audio file in this session\n",
                      stats.placements_lost);
    }
    if (stats.tracks_unmatched != 0) {
        ++groups;
        report_append("  %d track(s) whose place in the Pro Tools track order was not found, put at the "
                      "end of the track list\n",
                      stats.tracks_unmatched);
    }
    // This test has to remain the last group. Its else branch prints "nothing" when no test above
    // it raised the count, so a group placed after it could appear directly below the statement
    // that everything was carried across.
    if (!stats.missing_media.empty()) {
        ++groups;
        report_append("  %d referenced audio file(s) not in \"Audio Files\" or beside it:\n",
                      static_cast<int>(stats.missing_media.size()));
        for (const auto& name : stats.missing_media) report_append("    %s\n", name.c_str());
    } else if (groups == 0) {
        report_append("  nothing - everything in this session was carried across\n");
    }
    return groups;
}

// Without a video track, a folded surround track or a strip of unrecognized width, the whole
// section is left out along with its heading.
void append_picture_and_wide_tracks(const RunStats& stats) {
    if (stats.video_tracks == 0 && stats.surround_folded == 0 && stats.strips_read_as_mono.empty())
        return;
    report_append("\nPICTURE AND WIDE TRACKS\n");
    if (stats.video_tracks != 0) {
        report_append("  %d video track(s), %d video item(s) written. Position, length,\n  source "
                      "offset, name and clip color are the session's own, in\n  frames, so a "
                      "split picture arrives as the same two pieces on\n  the same track, the "
                      "second starting where it was cut.\n",
                      stats.video_tracks, stats.video_items);
        // The rate is printed only when one was read; zero or less means that none is known.
        if (stats.video_frame_rate > 0)
            report_append("    Frame rate %.3f fps, read from the session rather than\n    "
                          "assumed: a 23.976 reel read as 24 drifts about a second\n    over the "
                          "length of a reel.\n",
                          stats.video_frame_rate);
        // Values above 1 mean less than full quality. 3 is named Draft, and any other value above
        // 1 gets the general wording.
        if (stats.video_quality > 1)
            report_append("    The video track was set to %s, not Full Quality. REAPER's\n    "
                          "video decode quality is a global preference with no place\n    in a "
                          "project file, so set it in REAPER if picture plays\n    rough. Nothing "
                          "else about the picture is affected.\n",
                          stats.video_quality == 3 ? "Draft" : "a reduced quality");
        // The next three notes cover separate outcomes for video files: not recognized, found
        // outside the session folder, and not found. Each has its own count, so one session can
        // show all of them.
        if (stats.video_unrecognized != 0)
            report_append("    %d video track(s) hold a file this build does not recognize\n    "
                          "as video, so no item was written. The movie is still in the\n    "
                          "session folder; drag it onto the track in REAPER.\n",
                          stats.video_unrecognized);
        if (stats.video_found_outside != 0)
            report_append("    %d video file(s) were found where the session says they are,\n  "
                          "  outside the session folder. The item points at that place.\n",
                          stats.video_found_outside);
        if (stats.video_missing != 0)
            report_append("    %d video file(s) were not found beside the session, so the\n    "
                          "item carries the bare name and REAPER shows it OFFLINE\n    until you "
                          "point at the file.\n",
                          stats.video_missing);
        // Printed for any session with video, because the offset is not stored in the session file
        // and its absence could otherwise look like a loss.
        report_append("    Pro Tools' Video Sync Offset (Setup > Video Sync Offset) is a\n    "
                      "preference, not part of the session file: it calibrates one\n    "
                      "monitoring rig's video delay and does not travel with the\n    session. "
                      "Nothing was lost; there was nothing there to carry.\n");
    }
    if (stats.surround_folded != 0)
        report_append("  %d surround track(s) folded from their Pro Tools legs into one\n  "
                      "multichannel track each, the way a stereo pair is folded: one\n  track, "
                      "one item, one insert chain, channels in the file's\n  order. Level, mute "
                      "and their automation are carried.\n",
                      stats.surround_folded);
    if (stats.surround_aux_wide != 0)
        report_append("  %d aux(es) taking a surround bus arrive as wide as that bus, and\n  every "
                      "track feeding it sends all of its channels.\n",
                      stats.surround_aux_wide);
    // The text passes through a printf-style format, so %% puts a single percent sign into the
    // report.
    if (stats.surround_mono_panned != 0)
        report_append("  %d mono track(s) panned into a surround bus arrive with REAPER's\n  "
                      "surround panner (ReaSurroundPan) set from Pro Tools' panner:\n  position, "
                      "divergence, center %% and the LFE level (sessions from\n  Pro Tools 2026 "
                      "and later; an older session's LFE level is not\n  read). Panner "
                      "automation is written for those sessions too.\n",
                      stats.surround_mono_panned);
    if (stats.surround_stereo_panned != 0)
        report_append("  %d stereo track(s) panned into a surround bus arrive with\n  "
                      "ReaSurroundPan set from Pro Tools' left and right panners: each\n  "
                      "channel's position and divergence, center %% and side %%.\n",
                      stats.surround_stereo_panned);
    if (stats.surround_unplaceable != 0)
        report_append("  %d track(s) feed a surround bus whose speaker layout this build\n  cannot "
                      "place, so they arrive without a surround panner.\n",
                      stats.surround_unplaceable);
    // Reads the same list as append_needs_a_look and points back to it with "above". For that
    // reason build_report_text has to call this section after that one.
    if (!stats.strips_read_as_mono.empty())
        report_append("  %d mixer strip(s) are wider than stereo. Level, mute and their\n  "
                      "automation are right. The panner of a WIDE strip itself is not\n  "
                      "converted (only a mono or stereo source panned into a surround\n  bus is, "
                      "above), so if one was positioned, set it by hand in\n  REAPER. They are "
                      "listed under NEEDS A LOOK above.\n",
                      static_cast<int>(stats.strips_read_as_mono.size()));
    if (stats.surround_pan_automation_dropped != 0)
        report_append("    %d of them %s PAN automation that is NOT written: which\n    panner "
                      "control each lane moves is not named in the session\n    yet. Volume, "
                      "trim and mute automation ARE.\n",
                      stats.surround_pan_automation_dropped,
                      stats.surround_pan_automation_dropped == 1 ? "carries" : "carry");
    if (!stats.strips_read_as_mono.empty() || stats.surround_folded != 0)
        report_append("    A surround session is the one thing this converter has had\n    least "
                      "of to test on. If yours matters, send this report to\n    %s and say what "
                      "is wrong with it.\n",
                      kSupportAddress);
}

// Chooses the statement by the same usage_shared setting that finish_conversion uses for its
// console note, so the report and the console tell the user the same thing. A change to one
// wording needs the matching change in the other. The closing paragraph about the report itself is
// added in both cases.
void append_privacy(Run& run) {
    if (run.settings.usage_shared)
        report_append("\nPRIVACY\n  The converter that wrote this report has no network code. It\n"
                      "  wrote an anonymous summary of this conversion (counts, and\n"
                      "  which plug-ins converted how) for vantrel to send, because\n"
                      "  usage summaries are on in Help > App settings\n"
                      "  (%s); \"Show the last summary sent\"\n"
                      "  there says whether it went. The summary holds no track,\n"
                      "  clip or file names, no paths and no audio. Nothing else\n"
                      "  about this session was transmitted from this computer.\n\n",
                      kPrivacyAddress);
    else
        report_append("\nPRIVACY\n  This conversion sent nothing from this computer: the "
                      "converter\n  that wrote this report has no network code, and there was "
                      "no\n  upload, telemetry or usage reporting.\n\n");
    report_append("  This report is your property. It names your tracks, your\n  plug-ins and "
                  "the paths to your files. No one receives it\n  unless you send it. Review its "
                  "contents before providing it\n  to any third party.\n");
}

// Holds report_buffer on a text while the report is built, and clears it on every way out.
struct ReportBufferScope {
    // Takes no copy and no ownership; the string must outlive the scope. The destructor sets the
    // pointer to null and does not restore an earlier value, so one build must not be started
    // inside another.
    explicit ReportBufferScope(std::string* text) { report_buffer = text; }
    ~ReportBufferScope() { report_buffer = nullptr; }
};

}  // namespace

// Only the stem is used and the project's extension is dropped, so Song.rpp leads to
// Song-vantrel-report.txt.
std::string report_path_for(const std::string& project_path) {
    std::string stem, extension;
    split_extension(project_path, stem, extension);
    // A long project name loses the end of its stem, as a file beside the project does, so
    // the report's own name never passes 255 bytes.
    return name_beside(stem, "-vantrel-report.txt");
}

// Gives the project path from which the report's name is derived. A real conversion uses the path
// it is writing to. A check has none, so it works out the path a conversion would take, starting
// from the default when the user named no output.
std::string report_project_path(RunStats& stats, const ConvertOptions& options) {
    if (!options.check_only) return stats.output_path_in_use;
    // A check's report goes beside the project a conversion would write, so it never takes the
    // place of the report of a project already there.
    return path_a_conversion_would_take(options.output_path.empty()
                                            ? default_project_path(options.session_path)
                                            : options.output_path,
                                        options.overwrite);
}

// Result 0 marks a plug-in that arrived with its settings. The report and the summary line both
// call this, so they show the same number.
int count_settings_carried(const RunStats& stats) {
    int carried = 0;
    for (const PluginOutcome& o : stats.plugin_report_rows)
        if (o.result == 0) ++carried;
    return carried;
}

// Produces the whole report as a string and writes no file. `totals` is an output: it receives the
// instance count and the number of groups that need a look.
std::string build_report_text(Run& run, const ReportFacts& facts, ReportTotals& totals) {
    static const std::vector<TrackRecord> kNoTracks;
    // Works on a copy so that a missing track list can be replaced without touching the caller's
    // facts. The empty list is static, so the pointer to it stays valid, and the sections can use
    // f.tracks without testing it.
    ReportFacts f = facts;
    if (!f.tracks) f.tracks = &kNoTracks;

    std::string text;
    // Declared after `text`, so it is destroyed first and report_buffer does not outlive the
    // string it points at. If a section throws, the pointer is cleared as well.
    ReportBufferScope scope(&text);
    append_header(run, f);
    append_counts_and_switches(run, f);
    append_track_list(run.stats, f);
    append_every_plugin(run.stats);
    totals.instances_found = append_plugins(run);
    totals.needs_look = append_needs_a_look(run);
    append_picture_and_wide_tracks(run.stats);
    append_privacy(run);
    return text;
}

// Runs the report step: gathers the facts, builds the text, fills the summary line and the
// optional API result, and last writes the file if asked. The text and the summary exist even when
// no file is wanted, so callers can rely on them with write_report off.
void run_report_phase(Run& run, const PTFFormat& ptf, const ConvertOptions& options,
                      const SessionModel& model, ApiResult* result) {
    notify_progress(5, "report");
    RunStats& stats = run.stats;

    SavedBy saved_by;
    find_pro_tools_version_text(ptf.bytes(), ptf.length(), saved_by);
    // This is the project's path and not yet the report's. In a check it can differ from
    // output_path_in_use, which is why the two are kept apart.
    const std::string project_path = report_project_path(run.stats, options);

    ReportFacts facts;
    facts.session_path = options.session_path;
    facts.output_path = stats.output_path_in_use;
    facts.check_run = options.check_only;
    facts.version_byte = ptf.version();
    facts.saved_by_year = saved_by.year;
    // The conversion drops any fraction, because the header prints the rate as a whole number of
    // Hz.
    facts.sample_rate = static_cast<long long>(run.session_rate);
    facts.tempo = run.session_tempo;
    // One entry is just the session's constant tempo. It takes a second one, meaning a change
    // somewhere, before the header speaks of a tempo map.
    facts.tempo_map = run.tempo_map.size() > 1;
    facts.tracks = &model.output_tracks;

    ReportTotals totals;
    const std::string text = build_report_text(run, facts, totals);

    // Takes its numbers from the same fields and totals as the report, so the summary line cannot
    // disagree with the text. This has to follow build_report_text, which fills `totals`.
    SummaryCounts counts;
    counts.tracks = static_cast<int>(model.output_tracks.size());
    counts.clips = stats.items_written;
    counts.notes = stats.midi_notes_written;
    counts.fx = totals.instances_found;
    counts.written = count_settings_carried(run.stats);
    counts.needs_look = totals.needs_look;
    counts.problem = !run.problem.kind.empty();
    run.summary_line = format_summary_line(counts);

    // `result` may be null when no caller wants the data. The path is cleared first and set again
    // only after a successful write, so an old path is not taken for this run's report.
    if (result) {
        result->report_text = text;
        result->report_path.clear();
    }
    if (!options.write_report) return;

    const std::string path = report_path_for(project_path);
    int error = 0;
    // A report that cannot be written does not stop the run. The reason is printed, and leaving
    // here keeps report_path empty and report_written untouched.
    if (write_text_file(path, text, &error) != TextFileWrite::written) {
        say("  could not write report: %s (%s)\n", path.c_str(),
            text_file_failure(path, error).c_str());
        return;
    }
    if (result) result->report_path = path;
    // Recorded only after the write has succeeded. finish_conversion tests it at the end of a
    // check to choose between "nothing was written" and "nothing but the report was written", so
    // this phase must come first.
    run.report_written = path;
    say("  report written: %s\n", path.c_str());
}
