/*
 * Prints the closing console report of a conversion: what was read, what was written, and what
 * differs from Pro Tools. Facts that the run's counters do not hold are read again from the
 * session bytes into one ConsoleSummaryFacts, and the block printers then turn counters, facts and
 * options into text through say. Most lines depend on a counter or list, so an ordinary session
 * gives a short report. Blocks and lines rely on their order, because phrases such as "of them"
 * refer to a line printed earlier.
 */
#include "report/console_summary.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "util/console.h"
#include "model/options.h"
#include "model/run.h"
#include "model/session_model.h"
#include "readers/clip_attributes.h"
#include "readers/midi_readers.h"
#include "readers/playlists.h"
#include "util/text_util.h"

namespace {

// Converts counts and sizes to int for the %d conversions in the messages. A size_t handed
// straight to a printf-style argument list would not match %d, so container sizes go through here
// first.
template <class T>
int as_int(T value) {
    return static_cast<int>(value);
}

// The strip name at a group's index, or "<out of range>" when the index is not in the list.
const char* strip_name_at(const std::vector<std::string>& names, long long index) {
    // The negative test comes before the cast to size_t, which would turn -1 into a huge index.
    // The size is cast to long long so that both sides of the comparison are signed. With 3 names,
    // 0 to 2 pass, while -1 and 3 give the placeholder.
    if (index < 0 || index >= static_cast<long long>(names.size())) return "<out of range>";
    // The pointer belongs to the string inside names, so it stays valid only while that vector and
    // its element are left unchanged.
    return names[static_cast<size_t>(index)].c_str();
}

// The names of Pro Tools' track colour codings; the clip codings add 5 to 7.
const char* colour_coding_name(int32_t coding, bool clip_coding) {
    // Codes 0 to 4 mean the same for tracks and clips, so they are settled before the clip-only
    // codes are looked at.
    switch (coding) {
        case 0: return "None";
        case 1: return "Tracks and MIDI Channels";
        case 2: return "Tracks and MIDI Devices";
        case 3: return "Groups";
        case 4: return "Track Type";
        default: break;
    }
    // The same number can be valid for clips and unknown for tracks: code 5 gives "Track Color"
    // with clip_coding set and "?" without it. Negative codes also end at "?".
    if (clip_coding) {
        switch (coding) {
            case 5: return "Track Color";
            case 6: return "Marker Locations";
            case 7: return "Clip List Color";
            default: break;
        }
    }
    return "?";
}

// Copies the set into a vector so that say_comma_list can print it. Names therefore come out
// sorted and without duplicates, whatever order they were found in. No newline is written; the
// caller ends the line.
void say_comma_names(const std::set<std::string>& names) {
    say_comma_list(std::vector<std::string>(names.begin(), names.end()));
}

// Puts one quoted name on each line, indented two spaces deeper than the six-space continuation
// text it is printed between. An empty set prints nothing.
void say_quoted_name_lines(const std::set<std::string>& names) {
    for (const std::string& name : names) say("        \"%s\"\n", name.c_str());
}

// Adds up the values of the map, not its entries: {"A": 2, "B": 3} gives 5, while size() would
// give 2. The callers print this total in the heading and the separate counts in the list after
// it, so the two agree.
int sum_counts(const std::map<std::string, int>& counts) {
    long long total = 0;
    for (const auto& entry : counts) total += entry.second;
    return static_cast<int>(total);
}

// Opening block: what was read, where the project went, the version note, the main counts.
void print_opening(const Run& run, const ConsoleSummaryFacts& facts, const ConvertOptions& options) {
    const RunStats& stats = run.stats;
    const SavedBy& saved_by = facts.saved_by;
    // A missing or negative session rate is shown as 48000 Hz; print_tempo uses the same fallback,
    // so both blocks speak of one rate.
    const long long rate = run.session_rate > 0 ? static_cast<long long>(run.session_rate) : 48000;
    // Three forms of the "Read" line, from weakest to strongest source. Without a version text the
    // format byte names the version; without either, the line says that the session does not
    // record it; with a version text, product and version are printed as found.
    if (saved_by.version.empty() && facts.version_byte > 0) {
        // The format version, named as the report names it: version 12 is written by Pro
        // Tools 12 and every later release.
        const bool or_later = facts.version_byte == 12 && saved_by.year != 12;
        say("\n  Read:  Pro Tools %d%s, %lld Hz, %g BPM\n", facts.version_byte,
            or_later ? " or later" : "", rate, run.session_tempo);
    } else if (saved_by.version.empty())
        say("\n  Read:  Pro Tools (this session does not record which version saved it), %lld Hz, "
            "%g BPM\n",
            rate, run.session_tempo);
    else
        say("\n  Read:  %s %s, %lld Hz, %g BPM\n", saved_by.product.c_str(),
            saved_by.version.c_str(), rate, run.session_tempo);

    // With check_only set no path is shown, and the line names the switch as the reason. Otherwise
    // the path comes from the run's statistics, so it is the path in use rather than one taken
    // from the options.
    if (options.check_only)
        say("  Not written (%s).\n", "--check");
    else
        say("  Wrote: %s\n", stats.output_path_in_use.c_str());

    // Compares the first four characters of the version text, so "12.5" and "12.5.1" stay quiet
    // while "12.4" and "2021.3" get the note. A text shorter than four characters, such as "12",
    // compares unequal and gets it too. An empty version is excluded first, since there would be
    // nothing to name.
    if (!saved_by.version.empty() && saved_by.year > 0 &&
        saved_by.version.compare(0, 4, "12.5") != 0) {
        say("  NOTE: the sessions this tool is tested against were all saved\n");
        say("      by Pro Tools 12.5. %s is outside that.\n", saved_by.version.c_str());
        say("      Anything it could not read is named above rather than\n");
        say("      skipped silently, but please check the result against Pro\n");
        // The sentence ends differently in the two branches, so its last lines are written whole
        // in both. The request to send the session is left out when the run marked it incomplete
        // or damaged.
        if (may_ask_for_the_session(run)) {
            say("      Tools before relying on it -- and send the session in\n");
            say("      either way.\n");
        } else {
            say("      Tools before relying on it.\n");
        }
    }

    say("\n");
    // counted returns a temporary string, which lives until the end of the full say call. The
    // pointers from c_str() are therefore good here, but must not be stored for a later line.
    say("  %s, %s, %s\n", counted(stats.output_tracks, "track").c_str(),
        counted(stats.items_written, "clip").c_str(),
        counted(stats.midi_notes_written, "MIDI note").c_str());
}

// Reports MIDI data other than notes, whose count print_opening has just printed. A session with
// notes alone passes through without output.
void print_midi(const RunStats& stats) {
    if (stats.midi_controller_events != 0)
        say("  %s (pitch bend, CC, aftertouch)\n",
            counted(stats.midi_controller_events, "MIDI controller event").c_str());
    // Inside and outside events are counted apart and summed for the first line. With 3 inside and
    // 2 outside it prints 5, and the next line then says 2 of them lie outside their clip.
    if (stats.sysex_inside + stats.sysex_outside != 0) {
        say("  %d SysEx event(s)\n", stats.sysex_inside + stats.sysex_outside);
        if (stats.sysex_outside != 0)
            say("      %d of them lie OUTSIDE their clip in Pro Tools and would not play\n"
                "      there. REAPER cannot store a muted SysEx event, so they are written\n"
                "      live rather than lost; delete them in the MIDI editor if unwanted.\n",
                stats.sysex_outside);
    }
    if (stats.midi_regions_cc_mismatch != 0)
        say("  note: %d MIDI region(s) had controller data that did not\n"
            "        match their note chunk; it was left out\n",
            stats.midi_regions_cc_mismatch);
}

// Covers strips, sends, buses, plug-ins, side-chain keys and the master fader in that sequence.
// The strip line and the sends line print even at zero; nearly everything else waits for its own
// counter, list or option. The options matter in two places: the wording about the master's
// plug-in order and the --no-sidechain line.
void print_mixer_and_routing(const Run& run, const ConsoleSummaryFacts& facts, const ConvertOptions& options) {
    const RunStats& stats = run.stats;

    say("  %s (faders, pans, mute)\n", counted(facts.strips_read, "mixer strip").c_str());
    // Zero is a real result here, "found 0 of N", so the test is >= 0 and not != 0. A negative
    // value means there is no such result to report.
    if (stats.strip_row_name_hits >= 0)
        say("  track list taken from the strip rows (name scan found %d of %d)\n",
            stats.strip_row_name_hits, as_int(stats.strip_names.size()));
    say("  %s into %s\n", counted(stats.sends_written, "send").c_str(),
        counted(stats.return_tracks, "return track").c_str());
    // An entry with a list member has a text with %d followed by %s, and the list's text lands at
    // the %s. The first two entries need this; the MIDI track entries print a number alone.
    say_count_lines(stats, {
        {&RunStats::muted_prefader_unmuted,
         "  %d muted track(s) feed a pre-fader send, and are written UNMUTED with\n"
         "      the fader all the way down:%s\n"
         "      Pro Tools keeps a muted track's pre-fader sends playing; REAPER's\n"
         "      mute would silence them too. With the fader down the send plays\n"
         "      and the track itself is silent, as in Pro Tools.\n",
         &RunStats::muted_prefader_unmuted_list},
        {&RunStats::muted_prefader_automated,
         "  WARNING: %d muted track(s) feed a pre-fader send but have volume or mute\n"
         "      automation, so they stay muted and the send goes quiet in REAPER:%s\n"
         "      Pro Tools keeps a muted track's pre-fader sends playing.\n",
         &RunStats::muted_prefader_automated_list},
        {&RunStats::midi_tracks_muted, "  %d MIDI track(s) muted in Pro Tools arrive muted\n"},
        {&RunStats::midi_tracks_mute_automation,
         "  %d MIDI track(s) arrive with their mute automation\n"},
        {&RunStats::midi_lanes_dropped,
         "  %d MIDI track automation lane(s) other than mute are NOT carried\n"},
    });
    // The number comes from the whole list, while the names are capped. With 20 such tracks the
    // line says 20, shows the first 12 names and ends in ", ...".
    if (!stats.no_output_tracks.empty())
        say("  %d track(s) have NO OUTPUT in Pro Tools, so they reach the mix only through\n"
            "      their sends (or not at all); REAPER's master send is off on them:%s\n",
            as_int(stats.no_output_tracks.size()),
            summary_quoted_list(stats.no_output_tracks, true).c_str());
    if (!stats.click_track_name.empty())
        say("  Pro Tools' click is on and \"%s\" plays it. REAPER's metronome is left OFF;\n"
            "      Click II stays on the track as a named slot. To hear a click, turn on\n"
            "      REAPER's metronome (its sound and level are REAPER's own).\n",
            stats.click_track_name.c_str());
    // These lines are indented under the sends line printed above, and count the sends among them
    // that are panned or switched off.
    say_count_lines(stats, {
        {&RunStats::sends_panned, "      %d send(s) panned off center, carried\n"},
        {&RunStats::sends_written_muted,
         "      %d send(s) switched off in Pro Tools, written muted\n"},
    });
    // The line is built from three pieces because the name list can have any length: the heading
    // ends in a colon, say_comma_names adds the names, and the last call ends the line. The count
    // is the size of a set, so a track with several such sends counts once.
    if (!stats.stereo_send_pan_tracks.empty()) {
        say("  %d stereo track(s) have a send whose two pan knobs are moved off\n"
            "      their defaults; REAPER gives a send one pan knob, so these\n"
            "      arrive centered -- check them:",
            as_int(stats.stereo_send_pan_tracks.size()));
        say_comma_names(stats.stereo_send_pan_tracks);
        say("\n");
    }
    if (stats.send_pan_lanes_dropped != 0)
        say("  %d send pan automation lane(s) NOT carried: the send keeps its\n"
            "      static pan\n",
            stats.send_pan_lanes_dropped);
    // This caveat depends on sends existing at all, not on one that was found to use Follow Main
    // Pan, because that setting is not read.
    if (stats.sends_written != 0)
        say("      Follow Main Pan on a send is not read yet: such a send keeps\n"
            "      its own pan setting\n");
    // The order of the entries carries meaning. Outputs routed by the aux's input are "of them",
    // meaning the outputs counted in the entry before, and the mono-leg entry says "of those"
    // about its predecessor. An entry inserted between them would change what these words refer
    // to. Both texts for split_bus_sends hold exactly one %d, so either one fits the same counter.
    say_count_lines(stats, {
        {&RunStats::outputs_into_aux,
         "  %d track output(s) routed into the aux that takes their bus\n"},
        {&RunStats::outputs_into_aux_by_input,
         "  %d of them routed bus -> aux by the aux's input\n"},
        {&RunStats::mono_legs_paired, "  %d of those matched a mono leg to its stereo pair\n"},
        {&RunStats::split_bus_sends,
         may_ask_for_the_session(run)
             ? "  NOTE: %d send(s) target a stereo bus whose two legs are taken by\n"
               "    DIFFERENT aux tracks. Pro Tools feeds both, one leg each; this\n"
               "    converts to the first. Please send the session in.\n"
             : "  NOTE: %d send(s) target a stereo bus whose two legs are taken by\n"
               "    DIFFERENT aux tracks. Pro Tools feeds both, one leg each; this\n"
               "    converts to the first.\n"},
        {&RunStats::bypassed_fx_count, "  %d plug-in(s) carried across bypassed\n"},
        {&RunStats::master_inserts_written, "  %d insert(s) on the Master Fader carried\n"},
    });

    // The order of fader and plug-ins matters only if the master has plug-ins and its fader
    // changes the level. Automation counts as a change whatever the static gain is; otherwise the
    // gain must be at least 0.05 dB from zero. So 0.04 dB counts as unity, while -3.0 dB does not.
    const bool master_off_unity =
        stats.master_inserts_written > 0 && !stats.master_fader_name.empty() &&
        (stats.master_volume_automated || std::fabs(stats.master_gain_db) >= 0.05);
    // At most one of three messages appears. Tracks playing through the extra master track mean
    // that Pro Tools' order was kept, so that case goes first. Next comes the order given up
    // because plain_master asks for it, and last the order lost because the extra track could not
    // be written. A master at unity, or one without plug-ins, gives none of them.
    if (stats.master_track_senders != 0)
        say("  The Pro Tools master fader is written as a track of its own, \"%s\n"
            "      (Pro Tools master fader)\": %d track(s) play through that track to\n"
            "      REAPER's master, which holds the master's plug-ins and stands at\n"
            "      0 dB. Pro Tools runs a master fader's plug-ins after the fader and\n"
            "      REAPER runs the master's before; this keeps Pro Tools' order.\n",
            stats.master_fader_name.c_str(), stats.master_track_senders);
    else if (master_off_unity && options.plain_master)
        say("  NOTE: the master fader %s, and Pro Tools runs its\n"
            "      %d plug-in(s) after the fader. With \"Keep the master fader on\n"
            "      REAPER's master\" on, REAPER runs those plug-ins before the fader:\n"
            "      a plug-in that reacts to level is fed a different level than in\n"
            "      Pro Tools.\n",
            stats.master_volume_automated ? "is automated" : "is away from 0 dB",
            stats.master_inserts_written);
    else if (master_off_unity && stats.master_track_not_written)
        say("  WARNING: the master fader %s, and Pro Tools runs its\n"
            "      %d plug-in(s) after the fader. The project could not be rewritten\n"
            "      with the track that keeps that order, so REAPER runs those\n"
            "      plug-ins before the fader: a plug-in that reacts to level is fed\n"
            "      a different level than in Pro Tools. Check the drive's free room\n"
            "      and the project's folder, then convert again.\n",
            stats.master_volume_automated ? "is automated" : "is away from 0 dB",
            stats.master_inserts_written);

    // "Of them" in the offline entry refers to the inactive plug-ins in the entry before, and
    // "more" in the 5/6 entry refers to the keys on channels 3/4. These entries have to stay in
    // this sequence.
    say_count_lines(stats, {
        {&RunStats::inactive_fx_count,
         "  %d plug-in(s) were INACTIVE in Pro Tools, written offline\n"
         "    (not instantiated, exactly as Pro Tools had them)\n"},
        {&RunStats::offline_fx_count,
         "  %d of them written OFFLINE - no DSP, no RAM, one click to restore\n"},
        {&RunStats::keys_wired_34, "  %d sidechain key inputs wired to channels 3/4\n"},
        {&RunStats::keys_wired_56,
         "  %d more key input(s) wired to channels 5/6 and up, for a second\n"
         "      plug-in on the same track keyed off another source (v256)\n"},
        {&RunStats::keyed_tracks_unpassed,
         "      %d keyed track(s) pass only channels 1/2 on to their parent, so\n"
         "      no key reaches the mix even with the last plug-in offline\n"},
    });
    // The heading gives the number, the notes collected during the run follow one to a line, and
    // the fixed explanation comes last. The explanation also names the switch that turns this
    // behaviour off.
    if (stats.midi_trigger_switched_off != 0) {
        say("  %d plug-in(s) on MIDI tracks had MIDI triggering switched off:\n",
            stats.midi_trigger_switched_off);
        say_indented_lines(stats.midi_trigger_switched_off_notes);
        say("      Pro Tools leaves this on but routes nothing to it, so it does\n"
            "      nothing there. REAPER feeds a track's MIDI to every plug-in in\n"
            "      the chain, where a held note reads as a 0 dBFS side-chain signal\n"
            "      and pins the compressor at full gain reduction. Switching it off\n"
            "      reproduces what the session sounds like in Pro Tools. Plug-ins on\n"
            "      audio tracks are left exactly as saved; --keep-plugin-midi keeps\n"
            "      the literal value everywhere.\n");
    }
    if (options.no_sidechain) say("  --no-sidechain: key inputs left unwired\n");
    if (stats.keys_unresolved != 0)
        say("  %d sidechain key inputs could not be resolved\n", stats.keys_unresolved);
    // This is apart from the unresolved keys above: the plug-in does hear a key, but the one wired
    // on its track instead of its own. The heading count comes from its own counter, not from
    // adding up the list that follows.
    if (stats.keys_foreign != 0) {
        say("  %d sidechained plug-in(s) key off a different source than the key\n"
            "      wired on their track, one that could not be wired itself (or the\n"
            "      second leg of a multi-mono pair), so they hear that key (3/4)\n"
            "      instead of their own:",
            stats.keys_foreign);
        say_counted_comma_list(stats.keys_foreign_list);
        say("\n");
    }
    if (stats.send_points != 0)
        say("  %s\n", counted(stats.send_points, "send automation point").c_str());
    // Tests the same counter as the master message further up, so both lines agree on whether the
    // fader went to a track of its own or to REAPER's master. An empty written name means there is
    // no master fader line at all.
    if (!stats.master_fader_written_name.empty()) {
        if (stats.master_track_senders != 0)
            say("  master fader \"%s\" carried as the track \"%s (Pro Tools master fader)\"\n",
                stats.master_fader_written_name.c_str(), stats.master_fader_name.c_str());
        else
            say("  master fader \"%s\" carried onto the REAPER master\n",
                stats.master_fader_written_name.c_str());
    }
    if (stats.automation_points != 0)
        say("  %s across %s\n", counted(stats.automation_points, "automation point").c_str(),
            counted(stats.automated_tracks, "track").c_str());
}

// Explains where notes and clips end up when REAPER would sound them differently from Pro Tools.
// What the counters mean depends on keep_inaudible_midi and truncate_midi_to_clip, so the options
// choose the wording and not just whether a line is shown.
void print_midi_placement(const RunStats& stats, const ConsoleSummaryFacts& facts, const ConvertOptions& options) {
    // One counter serves two explanations. With keep_inaudible_midi on, events outside a clip
    // boundary are written unmuted, so what is still muted are notes too short for REAPER's
    // resolution. With it off, the text gives the clip boundary as the reason.
    if (stats.midi_events_muted != 0) {
        if (options.keep_inaudible_midi)
            say("  %d MIDI note event(s) kept but muted: notes too short to exist at\n"
                "      REAPER's resolution, which would retrigger the note beside them.\n",
                stats.midi_events_muted);
        else
            say("  %d MIDI event(s) kept but muted -- outside a Pro Tools clip\n"
                "      boundary, so silent, exactly as Pro Tools plays them.\n"
                "      Nothing was deleted: drag a clip edge back in REAPER to see them.\n",
                stats.midi_events_muted);
    }
    // Printed whenever the switch is on, even with a count of 0, so that the user sees it took
    // effect.
    if (options.keep_inaudible_midi)
        say("  --keep-inaudible-midi: %d MIDI event(s) outside a Pro Tools clip\n"
            "      boundary were written UNMUTED. Pro Tools does not play them;\n"
            "      REAPER sounds any note that starts before an item and runs into it.\n",
            stats.midi_events_unmuted);
    // Four cases come from one count and one switch. No such notes with the switch on confirms
    // that nothing is cut; no such notes with it off prints nothing. Notes past an edge are
    // reported as cut with the switch on, and as the reason for lengthened items with it off.
    if (stats.notes_past_edge == 0) {
        if (options.truncate_midi_to_clip)
            say("  --truncate-midi-to-clip: no note runs past a clip edge, so nothing is cut.\n");
    } else if (options.truncate_midi_to_clip) {
        say("  --truncate-midi-to-clip: %d note(s) run past a clip edge and are CUT\n"
            "      there. Pro Tools plays them in full. Each note keeps its whole\n"
            "      length in the item: drag the item edge out to hear it ring.\n",
            stats.notes_past_edge);
    } else {
        say("  %d note(s) run past a clip edge; those items were lengthened so\n"
            "      the notes ring in full, as Pro Tools plays them.\n",
            stats.notes_past_edge);
    }
    say_count_lines(stats, {
        {&RunStats::lengths_held,
         "  %d note or clip length(s) HELD: longer than any Pro Tools session,\n"
         "      so read from damaged bytes. Each note ends at its clip's end at\n"
         "      the latest, as Pro Tools plays it.\n"},
        {&RunStats::midi_clips_cut,
         "  %d MIDI clip(s) cut where a later clip on the same track takes over,\n"
         "      as Pro Tools plays them. The notes past the cut are kept, muted:\n"
         "      drag the clip edge in REAPER to see them.\n"},
        {&RunStats::midi_clips_late,
         "  %d MIDI clip(s) start later, where the clip Pro Tools draws on top of\n"
         "      them ends. Their covered start is kept, muted.\n"},
    });
    // Gated on the strip count although the points are printed first. Two strips with 2 and 3
    // points give "5 dual-pan point(s) on 2 stereo track(s)".
    if (facts.dual_pan_strips != 0)
        say("  %d dual-pan point(s) on %d stereo track(s) (REAPER dual pan)\n",
            facts.dual_pan_points, facts.dual_pan_strips);
}

// Lists first the automation that was carried, then the lanes written switched off, then the lanes
// left out, and last the changes made to track modes and faders. The three groups of lanes that
// were not simply carried are kept apart because the user has to do something different about
// each.
void print_automation(const RunStats& stats) {
    if (stats.lane_points_carried != 0)
        say("  %d plug-in parameter automation points\n", stats.lane_points_carried);
    // This line and the next break down how controls were matched to parameters: by the number the
    // plug-in gave, or by name. They count controls, while the line above counts points, so the
    // figures are not meant to add up to it.
    if (stats.lanes_by_number != 0)
        say("      %d automated control(s) placed by the parameter number the\n"
            "      plug-in itself gave Pro Tools\n",
            stats.lanes_by_number);
    if (stats.lanes_by_table != 0)
        say("      %d automated control(s) placed by matching their name in the\n"
            "      plug-in's own parameter list\n",
            stats.lanes_by_table);
    // The map goes from a name to its number of lanes. The heading shows the sum from sum_counts
    // and the list shows the single counts, so {"A": 2, "B": 1} reads as 3 lanes, then "A (2), B
    // (1)".
    if (!stats.assign_lane_counts.empty()) {
        say("  %d automation lane(s) written SWITCHED OFF, titled \"ASSIGN\": which\n"
            "      knob each one drives is not verified for these plug-ins. Each sits\n"
            "      on its most likely knob and moves nothing until you check it: open\n"
            "      the lane, and if the knob it shows is the one Pro Tools automated\n"
            "      (the lane title names it), switch the lane on; if not, move its\n"
            "      points to the right knob. Until then each control stays at the\n"
            "      value the session saved:",
            sum_counts(stats.assign_lane_counts));
        say_counted_comma_list(stats.assign_lane_counts);
        say("\n");
    }
    // Same layout as the switched-off lanes, but these were not written. The automation is left
    // out along with the settings it would have moved.
    if (!stats.defaulted_automation_drops.empty()) {
        say("  %d automation lane(s) NOT carried on plug-ins that arrive at their\n"
            "      defaults (their settings did not transfer, so neither did the\n"
            "      automation moving them):",
            sum_counts(stats.defaulted_automation_drops));
        say_counted_comma_list(stats.defaulted_automation_drops);
        say("\n");
    }
    if (!stats.standin_automation_drops.empty()) {
        say("  %d automation lane(s) NOT carried on Avid plug-ins written as REAPER's\n"
            "      own stand-ins: each stand-in holds the value the session saved:",
            sum_counts(stats.standin_automation_drops));
        say_counted_comma_list(stats.standin_automation_drops);
        say("\n");
    }
    if (stats.bypass_lanes_skipped != 0)
        say("  %d plug-in bypass automation lane(s) NOT carried -- the plug-in stays\n"
            "      in the bypass state the session saved\n",
            stats.bypass_lanes_skipped);
    say_count_lines(stats, {
        {&RunStats::tracks_set_to_read,
         "  %d automated track(s) set to Read (Trim/Read would\n"
         "      apply the fader on top of its own automation)\n"},
        {&RunStats::faders_parked,
         "  %d fader(s) parked at unity so the volume envelope alone\n"
         "      carries the level, not the fader times the envelope\n"},
    });
}

// Reports the tempo map, and the ramps as well if tempo_ramps is on. A session without tempo
// changes returns at once, so the switch is then not mentioned either.
void print_tempo(const Run& run, const ConvertOptions& options) {
    const RunStats& stats = run.stats;
    if (stats.tempo_changes == 0) return;
    say("  tempo map with %d changes\n", stats.tempo_changes);
    if (!options.tempo_ramps) return;
    // Kept as a double, unlike the whole-number rate in print_opening, because it multiplies an
    // error in seconds to give a fraction of samples.
    const double rate = run.session_rate > 0 ? run.session_rate : 48000.0;
    // Both error figures are held in seconds. Times 1000 they become milliseconds, and times the
    // rate they become samples: an error of 0.0001 s at 48000 Hz prints as 0.1000 ms and 4.80
    // samples. The argument order has to follow the text, which names count, milliseconds,
    // samples, rate and then the error inside a ramp.
    if (stats.tempo_ramps_written != 0)
        say("      --tempo-ramps: %d drawn ramp(s) written as a REAPER ramp you can grab\n"
            "      and reshape, instead of the run of fixed steps Pro Tools stores.\n"
            "      PAST EACH RAMP NOTHING MOVES: each point's tempo is solved so the ramp\n"
            "      comes out on Pro Tools' own beat count -- %.4f ms here, %.2f sample(s)\n"
            "      at %g Hz -- so every bar line, tick-based item and MIDI note after it\n"
            "      lands where Pro Tools puts it, and sample-based audio never moves at all.\n"
            "      INSIDE a ramp the two differ by up to %.2f ms: Pro Tools holds each tempo\n"
            "      for a step and jumps, REAPER glides between points, and no line reproduces\n"
            "      a staircase. That difference returns to zero at every point. If you want\n"
            "      the steps themselves, leave this switch off -- the default is exact.\n",
            stats.tempo_ramps_written, stats.tempo_ramp_point_error * 1000.0,
            stats.tempo_ramp_point_error * rate, rate, stats.tempo_ramp_inside_error * 1000.0);
    // Tested apart from the written ramps, since one session can have both: some ramps solved and
    // others left as steps.
    if (stats.tempo_ramps_left_as_steps != 0)
        say("      %d ramp(s) left as Pro Tools' steps: the tempos needed to come out on\n"
            "      Pro Tools' beat count were not tempos, so the run was left alone rather\n"
            "      than approximated\n",
            stats.tempo_ramps_left_as_steps);
    // With the switch on, one of the three ramp messages appears in any case, so the user can tell
    // a session without ramps from a switch that had no effect.
    if (stats.tempo_ramps_written == 0 && stats.tempo_ramps_left_as_steps == 0)
        say("      --tempo-ramps: no drawn ramp here; every tempo event is a plain step\n");
}

// Covers what was done to the clips themselves: pitch, warp, stretch, fades, gain and loops. The
// lines for stretch, fades and clip gain have no condition and print zeros too; the others need a
// nonzero counter.
void print_clips(const RunStats& stats) {
    // The third value in an entry is the optional list, so nullptr stands there to reach the
    // fourth, the text for a count of exactly one. It is needed where the verb or noun changes
    // with the number, as in "clips carry" and "clip carries".
    say_count_lines(stats, {
        {&RunStats::clips_pitch_shifted, "  %d clips pitch-shifted\n", nullptr,
         "  %d clip pitch-shifted\n"},
        {&RunStats::clips_warp_markers, "  %d clips carry elastic warp markers\n", nullptr,
         "  %d clip carries elastic warp markers\n"},
        {&RunStats::clips_take_trims, "  %d of them are trims of a take, warped from the slice\n"},
        {&RunStats::clips_warp_unsliced, "  %d clips carry a warp map that could not be sliced\n",
         nullptr, "  %d clip carries a warp map that could not be sliced\n"},
    });
    // The total is the sum of two separate counters, and only the second is repeated: 3 from other
    // sources and 5 read from the session give a total of 8, "5 of them read from the session".
    say("  %s stretched, %d of them read from the session\n",
        counted(stats.clips_stretch_other + stats.clips_stretch_read, "clip").c_str(),
        stats.clips_stretch_read);
    // The doubled percent sign prints as one, because this text goes through printf-style
    // formatting.
    if (stats.clips_stretch_tiny != 0)
        say("      %d of those are stretched by less than 0.1%%: each is written at the\n"
            "      length Pro Tools gives the clip, so its end stays in place\n",
            stats.clips_stretch_tiny);
    say("  %s, %s, %s\n", counted(stats.fade_ins, "fade-in").c_str(),
        counted(stats.fade_outs, "fade-out").c_str(), counted(stats.crossfades, "crossfade").c_str());
    say("  %s given clip gain\n", counted(stats.clips_gain, "clip").c_str());
    if (stats.clips_group_gain != 0)
        say("  %d clip(s) inside a clip group given the group's own clip gain as well,\n"
            "      as Pro Tools plays it.\n",
            stats.clips_group_gain);
    // Every name brings its own newline in front, so the list starts on the line after the colon
    // and the format string closes the last one. A fixed group gain is reported by the line above;
    // this one covers a gain drawn as a line, which is not carried.
    if (stats.clips_group_gain_line != 0) {
        std::string names;
        for (const std::string& name : stats.group_gain_line_names)
            names += "\n      \"" + name + "\"";
        say("  WARNING: %d clip(s) sit in a clip group whose own clip gain is a drawn\n"
            "      line, which is NOT carried (a fixed group gain is):%s\n",
            stats.clips_group_gain_line, names.c_str());
    }
    // Two different numbers: how many clips loop, and how many passes they became in total. Two
    // clips with 4 and 3 passes read as 2 looped clips and 7 passes.
    if (stats.loops_written != 0)
        say("  %d looped clip(s) (Clip > Loop) written as their %d passes, end to end,\n"
            "      as Pro Tools plays them.\n",
            stats.loops_written, stats.loop_passes);
    say_count_lines(stats, {
        {&RunStats::loops_by_length,
         "  %d looped clip(s) set by Loop Length end where Pro Tools ends them (the\n"
         "      loop is shorter than the clip).\n"},
        {&RunStats::loops_with_fades,
         "      %d of them have fades, kept on every pass: how Pro Tools fades a\n"
         "      looped clip is not measured yet.\n"},
        {&RunStats::loops_not_written,
         "  WARNING: %d looped clip(s) (Clip > Loop) NOT written as loops:%s\n"
         "      Each arrives as the clip is stored, not as Pro Tools loops it.\n"
         "      Check those clips' length in REAPER against Pro Tools.\n",
         &RunStats::loops_not_written_list},
    });
}

// Joins formatted entries "%s%s x%d"-style: each entry is formatted into at most `limit` bytes.
template <class Format>
std::string bounded_join(size_t limit, size_t count, Format format_entry) {
    std::string text;
    // One buffer serves all entries. format_entry gets its size and has to leave a terminated
    // string in it, since the result is appended as a C string. With a limit of 160 an entry adds
    // at most 159 characters; the joined text itself has no limit.
    std::vector<char> buffer(limit);
    for (size_t i = 0; i < count; ++i) {
        // The separator goes to the formatter in front of the entry, so it counts towards that
        // entry's limit. The first entry gets an empty one, which keeps a comma from starting the
        // list.
        format_entry(buffer.data(), limit, i == 0 ? "" : ", ", i);
        text += buffer.data();
    }
    return text;
}

// Reports the effect of the switches the user set, then the plug-in formats and Kontakt, then
// track colors. Several switches are confirmed even when they changed nothing in this session.
void print_switches(const Run& run, const ConvertOptions& options) {
    const RunStats& stats = run.stats;
    if (options.no_stand_ins) {
        const int trim_one_side_tracks = stats.one_side_polarity_tracks;
        // Either count is enough to show that the switch mattered. A Trim that flips one side is
        // counted apart from the declined plug-ins, because what is lost there is the polarity
        // flip and the user hears both sides upright.
        if (stats.standins_declined_count != 0 || trim_one_side_tracks != 0) {
            say("  --no-stand-ins: %d Avid plug-in(s) left in their slot under their Pro\n"
                "      Tools name, switched off, instead of REAPER's own equivalent.\n",
                stats.standins_declined_count);
            if (trim_one_side_tracks != 0)
                say("      %d track(s) where a Trim flips one side only play both sides\n"
                    "      upright: that flip is a REAPER plug-in, and the switch leaves it out.\n",
                    trim_one_side_tracks);
        } else {
            say("  --no-stand-ins: on; no Avid plug-in in this session had a REAPER stand-in.\n");
        }
    }
    if (options.no_track_colors)
        say("  --no-track-colors: every track is in REAPER's default color; the\n"
            "      session's track colors were left out.\n");
    // Prints with a count of 0 as well, so the switch is confirmed in sessions without colored
    // clips.
    if (options.no_clip_colors)
        say("  --no-clip-colors: %d clip(s) that would carry a color are drawn\n"
            "      in their track's color instead.\n",
            stats.clip_colors_suppressed);
    if (!run.plugins.kept_on_vst3.empty()) {
        // The map's values, a name and a count, are copied into a vector because bounded_join asks
        // for entries by index, which a map cannot give. The total is added up in the same pass.
        std::vector<std::pair<std::string, int>> entries;
        long long total = 0;
        for (const auto& entry : run.plugins.kept_on_vst3) {
            entries.emplace_back(entry.second.first, entry.second.second);
            total += entry.second.second;
        }
        // The lambda writes one entry into the shared buffer. Entries ("A", 2) and ("B", 1) join
        // to "A x2, B x1", and the total printed with them is 3. snprintf cuts an entry that is
        // too long and still terminates it.
        const std::string text = bounded_join(
            160, entries.size(), [&](char* out, size_t size, const char* separator, size_t i) {
                std::snprintf(out, size, "%s%s x%d", separator, entries[i].first.c_str(),
                              entries[i].second);
            });
        say("  --prefer-vst2: %d plug-in(s) kept on their VST3 build so their settings\n"
            "      carry: %s.\n"
            "      Their VST2 builds keep settings in a form this version cannot\n"
            "      write yet.\n",
            static_cast<int>(total), text.c_str());
    }
    if (run.plugins.kontakt_instances != 0) {
        // The suffixes in parentheses are taken off the build name because the name is used twice
        // inside running sentences.
        const std::string name = strip_paren_suffixes(run.plugins.kontakt_build_name);
        // Predicted means that the installed Kontakt gets the form Kontakt 7 takes without having
        // been tested with it, so that text asks for a check. The other branch states that the
        // settings play unchanged.
        if (run.plugins.kontakt_predicted)
            say("  Kontakt: %d instance(s) written for %s, the Kontakt installed here.\n"
                "      Pro Tools saved them with Kontakt 6, and they are written the way\n"
                "      Kontakt 7 takes them. %s itself is untested, so check that\n"
                "      each instrument loads.\n",
                run.plugins.kontakt_instances, name.c_str(), name.c_str());
        else
            say("  Kontakt: %d instance(s) written for %s, the Kontakt installed here.\n"
                "      Pro Tools saved them with Kontakt 6; %s plays those settings\n"
                "      unchanged.\n",
                run.plugins.kontakt_instances, name.c_str(), name.c_str());
    }
    say_count_lines(stats, {
        {&RunStats::tracks_colored, "  %d track(s) carried a color onto REAPER track colors\n"},
        {&RunStats::tracks_no_color,
         "  %d track(s) have no color set. Pro Tools does not STORE a color\n"
         "      for those -- it draws them from a display setting, so the same\n"
         "      session shows different colors on a machine set up\n"
         "      differently. There is nothing to carry, so they keep REAPER's\n"
         "      own default rather than a color this tool guessed.\n"},
    });
    // Suppressed together with the track colors: under that switch the tracks are in REAPER's
    // default color anyway, and a remark about an odd color value would mislead.
    if (stats.track_color_off_palette != 0 && !options.no_track_colors)
        say("  NOTE: %d track record(s) held a value where the color belongs\n"
            "      that is not on Pro Tools' track palette. Those tracks keep\n"
            "      REAPER's default rather than being given a color the\n"
            "      session may not contain.%s\n",
            stats.track_color_off_palette,
            may_ask_for_the_session(run) ? " Please send the session in." : "");
}

// Reports the time signatures and then the memory locations. The meters come from the facts, while
// the number of changes written comes from the run's counters, so the two can be compared in the
// output.
void print_meter_and_markers(const RunStats& stats, const ConsoleSummaryFacts& facts) {
    const std::vector<MeterEvent>& meters = facts.meters;
    // The first event is taken as the opening meter. Without events 4/4 is assumed, and the same
    // fallback starts the comparison below.
    if (meters.empty())
        say("  no meter map in this session: 4/4 throughout\n");
    else
        say("  meter %d/%d, read from the session\n", as_int(meters[0].numerator),
            as_int(meters[0].denominator));

    // The events after the first: a change moves the meter in force, a repeat restates it.
    std::vector<const MeterEvent*> changes;
    // Both lists hold pointers into facts.meters. They stay valid because the facts are const here
    // and the lists do not outlive this function.
    std::vector<const MeterEvent*> repeats;
    uint32_t numerator = meters.empty() ? 4 : meters[0].numerator;
    uint32_t denominator = meters.empty() ? 4 : meters[0].denominator;
    // Starts at the second event, as the first was printed above; with an empty or one-element
    // list the loop does not run.
    for (size_t i = 1; i < meters.size(); ++i) {
        const MeterEvent& event = meters[i];
        // Compares with the meter in force, not with the opening one. For 4/4, 4/4, 3/4, 3/4, 4/4
        // the second and fourth events are repeats, and the third and fifth are changes. The
        // return to 4/4 is a change because 3/4 was in force by then.
        if (event.numerator == numerator && event.denominator == denominator) {
            repeats.push_back(&event);
        } else {
            changes.push_back(&event);
            numerator = event.numerator;
            denominator = event.denominator;
        }
    }
    if (!changes.empty()) {
        say("  NOTE: this session has %d meter change(s) after the first,\n",
            as_int(changes.size()));
        // Shows at most eight changes and counts the rest: 10 changes give eight lines and "...
        // and 2 more". Exactly eight give no such line.
        for (size_t i = 0; i < changes.size() && i < 8; ++i)
            say("      %u/%u at bar %u\n", changes[i]->numerator, changes[i]->denominator,
                changes[i]->bar);
        if (changes.size() > 8) say("      ... and %d more\n", as_int(changes.size() - 8));
        if (stats.meter_changes_written != 0)
            say("      All %d are written as REAPER time signature changes, at\n"
                "      the same bars. Worth one look at the ruler after opening.\n",
                stats.meter_changes_written);
    }
    // Repeats share the cap of eight but are printed on one line, so the first has no comma before
    // it and the newline follows after the loop.
    if (!repeats.empty()) {
        say("  %d meter event(s) repeat the meter already in force -- no bar line\n"
            "      moves, so there is nothing to carry:",
            as_int(repeats.size()));
        for (size_t i = 0; i < repeats.size() && i < 8; ++i)
            say("%s %u/%u at bar %u", i == 0 ? "" : ",", repeats[i]->numerator,
                repeats[i]->denominator, repeats[i]->bar);
        if (repeats.size() > 8) say(", ... and %d more", as_int(repeats.size() - 8));
        say("\n");
    }

    // Skipped events count too, so a session whose memory locations all lack a position still gets
    // its explanation. With nothing in any of the three counters the whole part is left out.
    if (stats.markers_written != 0 || stats.regions_written != 0 || stats.markers_skipped != 0) {
        say_count_lines(stats, {
            {&RunStats::markers_written, "  %d memory location(s) written as REAPER markers\n"},
            {&RunStats::regions_written,
             "  %d written as REAPER REGIONS -- those are Pro Tools\n"
             "      Selection memory locations, which store a time RANGE\n"
             "      rather than a point\n"},
            {&RunStats::markers_coloured,
             "      %d of them carried a marker color. A marker Pro Tools\n"
             "      left unset keeps REAPER's default -- the color it shows\n"
             "      for those is generated for display and not stored.\n"},
        });
        if (!stats.unmapped_marker_colours.empty()) {
            say("      %d marker(s) carry a Pro Tools color this build cannot\n"
                "      map yet, and arrive in REAPER's default color:",
                as_int(stats.unmapped_marker_colours.size()));
            // say_comma_list takes plain strings, so the names are lifted out of the marker
            // records first.
            std::vector<std::string> names;
            for (const UnmappedMarkerColour& marker : stats.unmapped_marker_colours)
                names.push_back(marker.name);
            say_comma_list(names);
            say("\n");
        }
        if (stats.markers_skipped != 0)
            say("  %d memory location(s) have time property NONE and were NOT\n"
                "      written. Those store no timeline position at all -- Pro\n"
                "      Tools does not draw them either, so there is nothing to\n"
                "      place. Their zoom, height and group settings are Pro\n"
                "      Tools view state and have no REAPER equivalent.\n",
                stats.markers_skipped);
        // Needs at least one marker or region written, because "None" refers to those. If
        // locations were only skipped, there is nothing whose color could be explained.
        if (stats.markers_coloured == 0 &&
            (stats.markers_written != 0 || stats.regions_written != 0))
            say("      None carried a stored marker color, so REAPER shows them\n"
                "      in its default color. Pro Tools may still draw them in\n"
                "      colors it generates for display; those are not stored\n"
                "      in the session.\n");
    }
}

// Explains where colors came from and which were left to REAPER, then the pan law, the clip
// palette and theme, and last the clip gain. Track colors and clip colors have separate switches,
// so the tests for them are repeated through the function instead of enclosing it.
void print_colours(const Run& run, const ConsoleSummaryFacts& facts, const ConvertOptions& options) {
    const RunStats& stats = run.stats;
    if (stats.tracks_scheme_colored != 0) {
        say("  %d track(s) had NO color of their own and were given the one\n",
            stats.tracks_scheme_colored);
        say("      Pro Tools DISPLAYS for them, under this session's\n");
        // The false argument limits the names to the track codings 0 to 4, so a clip-only code
        // could not appear here under a clip coding's name.
        say("      \"%s\" color coding.\n", colour_coding_name(facts.track_color_coding, false));
        say("      That scheme is stored IN THE SESSION, so the color is the\n");
        say("      same everywhere and is not this machine's preference.\n");
    }
    const int32_t clip_coding = facts.clip_color_coding;
    // A negative code means there is no clip coding to name. Code 0 is a valid one, "None", and
    // still gets the heading line.
    if (clip_coding >= 0 && !options.no_clip_colors) {
        say("  Clip color coding in this session: \"%s\".\n", colour_coding_name(clip_coding, true));
        say("      Clips that carry their OWN color are converted with it.\n");
        if (stats.alt_clips_colored != 0)
            say("      %d clip(s) on alternate playlist lanes with no color of their own\n"
                "      were given the color Pro Tools shows on the other clips from the\n"
                "      same recording (or, failing that, on their lane).\n",
                stats.alt_clips_colored);
        // The end of the sentence follows the coding: 5 tints by track, 6 by the marker before the
        // clip, and any other code uses the row wording. The marker and row texts carry their own
        // line break to keep the paragraph's width.
        if (stats.clips_tinted != 0)
            say("      %d clip(s) with no color of their own were given the tint Pro\n"
                "      Tools DISPLAYS for them under this coding: the tint of %s.\n",
                stats.clips_tinted,
                clip_coding == 5   ? "their track's color"
                : clip_coding == 6 ? "the marker\n      before each clip's start"
                                   : "the color\n      of the row their track sits in");
        if (stats.clips_row_unmeasured != 0)
            say("      %d clip(s) sit in a row whose tint under this coding has not\n"
                "      been measured yet, and are left for REAPER to draw rather than\n"
                "      given a guessed shade.\n",
                stats.clips_row_unmeasured);
        // The last branch applies only if no clip was left in the track color, none was tinted and
        // the coding is not "None". It then says that the display rule is not measured, so that
        // the absence of tints is explained.
        if (stats.clips_left_track_color != 0)
            say("      %d clip(s) with no color of their own are left for REAPER to\n"
                "      draw in the track color: MIDI clips (Pro Tools tints their notes,\n"
                "      not their body) and clips on hand-colored tracks, which are not\n"
                "      measured under this coding.\n",
                stats.clips_left_track_color);
        else if (stats.clips_tinted == 0 && clip_coding != 0)
            say("      What Pro Tools displays for a clip with no color of its\n"
                "      own under this scheme is not measured, so those clips are\n"
                "      left for REAPER to draw rather than given a guess.\n");
    }
    if (!options.no_track_colors) {
        say_count_lines(stats, {
            {&RunStats::instrument_feed_default,
             "  %d track(s) feeding a plug-in instrument keep REAPER's default color.\n"
             "      Under \"Tracks and MIDI Devices\" Pro Tools colors them by output\n"
             "      DEVICE; for hardware MIDI ports that rule is measured and written,\n"
             "      for plug-in nodes it is not, so those keep the default rather\n"
             "      than a guess.\n"},
            {&RunStats::midi_no_output_default,
             "  %d MIDI/instrument track(s) have no MIDI output assigned. Pro Tools\n"
             "      draws no scheme color for those either, so they keep REAPER's\n"
             "      default.\n"},
            {&RunStats::tracks_no_display_row,
             "  %d track(s) had no stored display row, so their position in the\n"
             "      color sequence was taken from track order. That is right unless\n"
             "      a track above them shows its playlist lanes, which count as rows.\n"},
            {&RunStats::tracks_past_26,
             "  %d track(s) sit past position 26. Their color follows the 16-row\n"
             "      cycle measured on clip colors that far down; the track colors\n"
             "      themselves are not yet checked there against Pro Tools.\n"},
            {&RunStats::groups_no_slot,
             "  %d group(s) had no readable slot number, so their tracks\n"
             "      keep REAPER's default rather than take a color picked\n"
             "      from a guess at which slot the group occupies.\n"},
        });
    }

    // Pan law by the session's Pan Depth code; 2 is Pro Tools' default and needs no line.
    const int32_t pan_code = stats.pan_law_code;
    // The figures stay out of the two shared texts: one takes the law itself, the other the
    // largest deviation for a track panned part of the way.
    const char* pan_second =
        "      Centered and hard-panned tracks play as in Pro Tools. REAPER has\n"
        "      no pan law that follows Pro Tools' curve at this depth, so a\n"
        "      track panned part of the way plays up to %.1f dB from Pro Tools.\n";
    const char* pan_first =
        "  Pan law: %.1f dB, read from the session's Pan Depth\n"
        "      setting (Pro Tools' own default is -3.0 dB).\n";
    // Codes 1, 3 and 4 print -2.5, -4.5 and -6.0 dB. The deviation text follows for the first two,
    // with 0.9 and 0.6 dB, and is not printed for code 4. A negative code prints nothing, and
    // other codes warn only if the run did not recognize the law.
    if (pan_code == 1) {
        say(pan_first, -2.5);
        say(pan_second, 0.9);
    } else if (pan_code == 3) {
        say(pan_first, -4.5);
        say(pan_second, 0.6);
    } else if (pan_code == 4) {
        say(pan_first, -6.0);
    } else if (pan_code >= 0 && pan_code != 2 && !stats.pan_law_known) {
        say("  *** Pan Depth enum %d is not one this build knows.\n"
            "      PANLAW was written as -3.0 dB, Pro Tools' default.\n"
            "      Check Setup > Pan Depth against REAPER's pan law.\n",
            pan_code);
    }

    if (!options.no_clip_colors) {
        if (stats.midi_clips_light_blue != 0)
            say("  %d MIDI clip(s) drawn in Pro Tools' MIDI clip color under this\n"
                "      coding (light blue).\n",
                stats.midi_clips_light_blue);
        // The sentence stays open after "palette index" while the indexes are added one by one,
        // each with a space in front; the following call closes the bracket and ends it.
        if (stats.clips_auto_color != 0) {
            say("  %d clip(s) carry a Pro Tools auto-assigned color (palette index",
                stats.clips_auto_color);
            for (int index : stats.auto_color_indexes) say(" %d", index);
            say(")\n      whose clip shade has not been measured from Pro Tools. They are\n"
                "      left in their track's color rather than given a guessed one.\n");
        }
        // The number of distinct indexes is the size of the collection of those used, so 10
        // colored clips can show, say, 3 indexes. The lines below break down these same clips and
        // are therefore nested under this count.
        if (stats.clips_colored != 0) {
            say("  %d clip(s) carried a color, %d distinct Pro Tools palette\n",
                stats.clips_colored, as_int(stats.palette_indexes_used.size()));
            say("      index(es). Clips sharing an index share a REAPER color, so\n");
            say("      the GROUPING is exact; the shade is as close as the palette\n");
            say("      allows.\n");
            say_count_lines(stats, {
                {&RunStats::clips_lower_rows,
                 "      %d of them carry a hand-picked palette color from the lower rows,\n"
                 "      written as the palette swatch; Pro Tools draws a clip body paler\n"
                 "      than its swatch, so these read stronger in REAPER than there.\n"},
                {&RunStats::clips_off_grid,
                 may_ask_for_the_session(run)
                     ? "      WARNING: %d clip(s) carry a palette index off the known\n"
                       "      grid. They are given a distinct color so the grouping still\n"
                       "      transfers, but the shade is invented. Please send the\n"
                       "      session in.\n"
                     : "      WARNING: %d clip(s) carry a palette index off the known\n"
                       "      grid. They are given a distinct color so the grouping still\n"
                       "      transfers, but the shade is invented.\n"},
            });
            // The difference is the number of stored placements without a converted clip: 12
            // placements and 10 colored clips leave 2. The comparison also keeps the printed
            // number positive.
            if (stats.colored_placements > stats.clips_colored)
                say("      NOTE: %d further colored placement(s) in the session matched\n"
                    "      no converted clip and were not written. Those clips take their\n"
                    "      track's color. Nothing is missing from the audio%s\n",
                    stats.colored_placements - stats.clips_colored,
                    may_ask_for_the_session(run) ? "; if a clip\n      you colored comes out "
                                                   "the wrong color, send the session in."
                                                 : ".");
        }
        // The Dark theme is mentioned only if a clip color came from it, measured or derived.
        // Theme value 2 means the user chose it, which also allows a session from before that
        // theme, and the text then says so. Without that choice the theme is described as the
        // default. Theme value 1 gets a line only where Dark would have been available.
        if (run.dark_colours && (stats.dark_measured != 0 || stats.dark_derived != 0)) {
            if (options.pt_theme == 2)
                say("  Clip colors follow Pro Tools' Dark theme, as chosen (%d measured,\n"
                    "      %d derived).%s\n",
                    stats.dark_measured, stats.dark_derived,
                    run.session_has_dark_theme
                        ? ""
                        : " This session predates the Dark theme (2020.11).");
            else
                say("  Clip colors follow Pro Tools' Dark theme (%d measured, %d derived),\n"
                    "      the default for sessions from Pro Tools 2020.11 on. The theme\n"
                    "      is not saved in the session; --pt-theme classic gives the pastels.\n",
                    stats.dark_measured, stats.dark_derived);
        } else if (run.session_has_dark_theme && options.pt_theme == 1) {
            say("  Clip colors follow Pro Tools' Classic theme, as chosen.\n");
        }
    }

    if (stats.clip_gain_envelopes != 0)
        say("  %d of them carried a clip gain ENVELOPE, written as REAPER\n"
            "      take volume envelopes. Points outside the clip are kept by\n"
            "      interpolating to its edge, as Pro Tools plays them.\n",
            stats.clip_gain_envelopes);
    // Nested under the envelopes reported above: the points counted here are extra ones, placed
    // between the stored points to follow the fader's curve.
    if (stats.clip_gain_ramps != 0)
        say("      %d clip gain ramp(s) follow Pro Tools' fader between their points:\n"
            "      %s added along the way.\n",
            stats.clip_gain_ramps, counted(stats.clip_gain_ramp_points, "point").c_str());
    if (stats.clip_gain_count_mismatch != 0) {
        say("  WARNING: %d clip gain entr(ies) state a point count that disagrees\n",
            as_int(stats.clip_gain_count_mismatch));
        say("      with their own length. The length was used, because the walk to\n");
        say("      the next entry depends on it, but this session holds a variant of\n");
        say("      the clip gain table nobody has seen. The gain on those clips may\n");
        say("      be wrong.%s\n", may_ask_for_the_session(run) ? " Please send the session in." : "");
    }
}

// Lists the groups as found in the session, then what became of them in REAPER, then the cases
// that could not be carried. The list comes from the facts and the results from the run's
// counters, so a group can be listed and also appear in a warning below.
void print_groups(const Run& run, const ConsoleSummaryFacts& facts) {
    const RunStats& stats = run.stats;
    const std::vector<std::string>& names = stats.strip_names;
    if (!facts.groups.empty()) {
        say("  %d mix/VCA group(s) decoded from the session:\n", as_int(facts.groups.size()));
        for (const NamedIndexList& group : facts.groups) {
            say("      \"%s\"", group.name.c_str());
            // value is the index of the VCA master in the strip names, and a negative one marks a
            // group without a VCA. Members are looked up through the same function, so a bad index
            // shows as "<out of range>" in the output and does not read past the list.
            if (group.value >= 0) say("  [VCA: %s]", strip_name_at(names, group.value));
            say("  ->  ");
            for (size_t i = 0; i < group.indexes.size(); ++i)
                say("%s%s", i == 0 ? "" : ", ", strip_name_at(names, group.indexes[i]));
            say("\n");
        }
    }
    if (stats.fader_link_groups != 0) {
        say("      %d written as REAPER fader-link group(s).\n", stats.fader_link_groups);
        say("      Volume, Mute, Solo and Automation Mode are linked where\n");
        say("      the Pro Tools group links them.\n");
    }
    if (stats.vca_groups != 0) {
        say("      %d VCA group(s) written as REAPER VCA links. The master is\n", stats.vca_groups);
        say("      an empty track carrying its Pro Tools fader; members follow\n");
        say("      it without their own faders moving, as in Pro Tools.\n");
        // The format prints the sign in either direction, so a master reads as +2.0 or -6.5 dB and
        // a boost cannot be mistaken for a cut.
        for (const auto& level : facts.vca_levels)
            say("        VCA master \"%s\" at %+.1f dB\n", level.first.c_str(), level.second);
    }
    // These groups are named one to a line because the user has to find them in the session. The
    // members keep their own fader levels, and the VCA's offset is missing from the result.
    if (!stats.vca_unresolved.empty()) {
        say("      WARNING: %d VCA group(s) name a master this decoder could\n",
            as_int(stats.vca_unresolved.size()));
        say("      not resolve, so nothing was written for them:\n");
        say_quoted_name_lines(stats.vca_unresolved);
        say("      Their members keep their own faders, which is what Pro Tools\n");
        if (may_ask_for_the_session(run)) {
            say("      shows, but the VCA's offset is NOT applied. Send this session\n");
            say("      in -- the group points at a strip type not recognized here.\n");
        } else {
            say("      shows, but the VCA's offset is NOT applied.\n");
        }
    }
    if (stats.groups_past_32 != 0)
        say("      WARNING: %d group(s) past the first 32 were not written (REAPER\n"
            "      takes 64; groups 33 and up are not written yet).\n",
            stats.groups_past_32);
    // These records failed the rule that live_group_records applies to the list above: a group in
    // use appears at least twice.
    if (stats.groups_ignored_count != 0) {
        say("  WARNING: %d group record(s) ignored -- they appeared only once,\n",
            stats.groups_ignored_count);
        say("      and a live group is listed in BOTH the Mix and the Edit list:\n");
        say_quoted_name_lines(stats.groups_ignored);
        say("      Named rather than dropped silently, in case the assumption is wrong.\n");
    }
    if (!stats.groups_with_master.empty()) {
        say("  WARNING: %d group(s) include the MASTER FADER as a member:\n",
            as_int(stats.groups_with_master.size()));
        say_quoted_name_lines(stats.groups_with_master);
        say("      REAPER's master is not an ordinary track and cannot join a\n");
        say("      track group, so the master is NOT linked. The other members\n");
        say("      of those groups still are. If you move them in REAPER the\n");
        say("      master will stay put, which Pro Tools would not do.\n");
    }
    // One master fader is the normal case and needs no remark here; the routing block has already
    // described it. From two on, the warning says that the first was carried.
    if (stats.master_faders > 1) {
        say("  WARNING: this session has %d MASTER FADERS. REAPER has exactly\n",
            stats.master_faders);
        say("      one master, so only the first was carried. The others are\n");
        say("      NOT in the .rpp -- neither their gain nor their inserts.\n");
        say("      Pro Tools also allows them at any width (mono, stereo, LCR,\n");
        say("      5.1); anything past stereo is untested here.\n");
        say("      If a second master was doing real work, print through it\n");
        say("      before converting.\n");
    }
}

}  // namespace

// Builds the text with a leading space, so a caller can put it right after a colon: two names give
// ' "A", "B"'. An empty list gives an empty string.
std::string summary_quoted_list(const std::vector<std::string>& names, bool capped) {
    std::string text;
    // The cap takes effect from the thirteenth name. Exactly 12 names are shown in full, while 14
    // show 12 and then ", ..." because shown is then smaller than the size.
    const size_t shown = capped && names.size() > 12 ? 12 : names.size();
    for (size_t i = 0; i < shown; ++i) text += (i == 0 ? " \"" : ", \"") + names[i] + "\"";
    if (shown < names.size()) text += ", ...";
    return text;
}

// Lets a block describe its lines as a table: a pointer to the counter, the text, and optionally a
// pointer to a text list and a wording for one. Lines print in table order. Text and entry must
// match, since the format string decides which arguments are read.
void say_count_lines(const RunStats& stats, std::initializer_list<SummaryCountLine> lines) {
    for (const SummaryCountLine& line : lines) {
        const int count = stats.*line.counter;
        // A zero counter drops the line, so an entry whose zero is worth telling has to be printed
        // by other means.
        if (count == 0) continue;
        // The singular text is used only for a count of exactly one and only where the entry has
        // it. It receives the same arguments as the normal text and needs the same conversions.
        const char* text = count == 1 && line.text_for_one ? line.text_for_one : line.text;
        // With a list the text needs %d and then %s; without one it may hold only the %d. A %s in
        // an entry that has no list would read an argument that was not passed.
        if (line.list)
            say(text, count, (stats.*line.list).c_str());
        else
            say(text, count);
    }
}

// Each entry has a space in front and the later ones a comma before it, so {"a", "b"} prints " a,
// b" after the caller's colon. The caller writes the newline.
void say_comma_list(const std::vector<std::string>& entries) {
    for (size_t i = 0; i < entries.size(); ++i)
        say("%s %s", i == 0 ? "" : ",", entries[i].c_str());
}

// Follows the map's order, which is sorted by name, and adds the count in brackets: " A (2), B
// (1)". A flag marks the first entry because a map has no index to test. The caller writes the
// newline here too.
void say_counted_comma_list(const std::map<std::string, int>& entries) {
    bool first = true;
    for (const auto& entry : entries) {
        say("%s %s (%d)", first ? "" : ",", entry.first.c_str(), entry.second);
        first = false;
    }
}

void say_indented_lines(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) say("      %s\n", entry.c_str());
}

// Counts strips whose fader was found; others are left out of the dual-pan figures as well. The
// three totals are set to zero first, so a repeated call on the same facts does not add to the
// earlier result. Strips with 2 and 3 dual-pan points give 5 points on 2 strips.
void count_summary_strips(const std::vector<MixerStripRecord>& strips, ConsoleSummaryFacts& facts) {
    facts.strips_read = 0;
    facts.dual_pan_points = 0;
    facts.dual_pan_strips = 0;
    for (const MixerStripRecord& strip : strips) {
        if (!strip.fader_found) continue;
        ++facts.strips_read;
        if (strip.dual_pan != 0) {
            facts.dual_pan_points += strip.dual_pan;
            ++facts.dual_pan_strips;
        }
    }
}

// Keeps the groups that are listed at least twice with the same name and the same members, once
// each and in order of first appearance. For records A, B, A the result is A alone: B occurs once,
// and the second A is recognized as a repeat. The comparison of every pair is quadratic in the
// number of records.
std::vector<NamedIndexList> live_group_records(const std::vector<NamedIndexList>& records) {
    std::vector<NamedIndexList> live;
    for (size_t i = 0; i < records.size(); ++i) {
        const NamedIndexList& record = records[i];
        // The built-in "<ALL>" entry is dropped before counting, so it does not reach the list
        // even if it occurs twice.
        if (record.name == "<ALL>") continue;
        size_t occurrences = 0;
        size_t first = i;
        for (size_t j = 0; j < records.size(); ++j) {
            // Name and member list must both match, in the same member order. The value, used as
            // the VCA master, is not compared, and the kept record brings the value of its first
            // occurrence.
            if (records[j].name != record.name || records[j].indexes != record.indexes) continue;
            if (occurrences == 0) first = j;
            ++occurrences;
        }
        // first equals i only at the earliest matching record, which is what stops the second copy
        // from being added again.
        if (occurrences >= 2 && first == i) live.push_back(record);
    }
    return live;
}

// Collects what the printers need beyond the run's counters, partly by reading the session bytes
// again and partly from the model already built. version_byte is not filled here;
// print_console_summary sets it afterwards.
ConsoleSummaryFacts gather_console_summary_facts(const RunStats& stats, const uint8_t* bytes,
                                                 uint64_t length, SessionMemo* memo,
                                                 const SessionModel& model) {
    ConsoleSummaryFacts facts;
    find_pro_tools_version_text(bytes, length, facts.saved_by);
    count_summary_strips(model.strips, facts);
    read_meter_events(bytes, length, memo, facts.meters);

    std::vector<NamedIndexList> records;
    read_named_index_lists_202a(bytes, length, memo, records);
    facts.groups = live_group_records(records);
    facts.hardware_inserts = model.hardware_inserts;

    // The clip lists are read again only if the run counted unpaired timebase records. In other
    // cases the flag keeps its initial value, so a reader of it should look at that counter first.
    if (stats.timebase_unpaired_mixed != 0) {
        std::vector<TimebaseRecord> timebase_records;
        read_clip_lists(bytes, length, memo, timebase_records);
        facts.timebase_records_none = timebase_records.empty();
    }
    // The offsets matter only if the model says the clip lists are out of step. One nonzero offset
    // is enough to set the flag; a list of zeros leaves it as it was.
    if (!model.clip_lists_in_step) {
        std::vector<uint64_t> offsets;
        read_sync_offsets(bytes, length, memo, offsets);
        for (uint64_t offset : offsets)
            if (offset != 0) facts.sync_offsets_present = true;
    }
    read_console_midi_info(bytes, length, memo, facts.midi_clip_groups);
    facts.ara_edit_sets = model.ara.sets;
    facts.ara_merged = model.ara.merged;
    facts.trims_per_strip = model.trim_inverts.single;
    facts.track_color_coding = model.mixer.track_color_coding;
    facts.clip_color_coding = model.mixer.clip_color_coding;
    facts.vca_levels = model.mixer.vca_levels;
    return facts;
}

// Prints the blocks in the order in which they read as one text. Some openings depend on it: the
// MIDI lines follow the note count in the opening block, and the placement of MIDI notes follows
// routing. run is const here, so this half cannot change the counters.
void print_summary_reading(const Run& run, const ConsoleSummaryFacts& facts, const ConvertOptions& options) {
    const RunStats& stats = run.stats;
    print_opening(run, facts, options);
    print_midi(stats);
    print_mixer_and_routing(run, facts, options);
    print_midi_placement(run.stats, facts, options);
    print_automation(run.stats);
    print_tempo(run, options);
    print_clips(run.stats);
    print_switches(run, options);
    print_meter_and_markers(run.stats, facts);
    print_colours(run, facts, options);
    print_groups(run, facts);
}

// The text written from the facts comes first and the per-track part second. The facts must be
// complete before this call, version_byte included, because the first block already prints from
// it.
void print_console_summary_text(Run& run, const ConsoleSummaryFacts& facts, const ConvertOptions& options) {
    print_summary_reading(run, facts, options);
    print_summary_tracks(run, facts, options);
}

// Gathers, completes and prints, in that order. version_byte is stored between the two steps
// because the opening falls back on it if the session holds no version text.
void print_console_summary(Run& run, const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                           const ConvertOptions& options,
                           const SessionModel& model, int version_byte) {
    ConsoleSummaryFacts facts = gather_console_summary_facts(run.stats, bytes, length, memo, model);
    facts.version_byte = version_byte;
    print_console_summary_text(run, facts, options);
}

// Decides whether a message may invite the user to send the session in. Either flag, incomplete or
// damaged, is enough to withhold the request, and the messages then use a wording that stands
// without it.
bool may_ask_for_the_session(const Run& run) {
    return !run.session_incomplete && !run.session_damaged;
}
