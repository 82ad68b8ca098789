// The second half of the console summary: track states, folders, Clip Effects, Melodyne and
// stand-ins, clock notes, plug-in builds and surround, video, groups not linked, clip
// placement, fades, alternate playlists and the plug-in section.
#include <cstdio>
#include "util/contact.h"
#include <set>

#include "util/console.h"
#include "util/text_util.h"
#include "model/options.h"
#include "model/run.h"
#include "readers/timecode.h"
#include "report/console_summary.h"
#include "loader/block_container.h"

namespace {

// Where the summary asks people to send a session or a report.

template <class T>
int as_int(T value) {
    // Sizes reach `say` through a printf-style %d, which reads an int from the argument list. A
    // size_t passed there would not match, so container sizes go through this cast first.
    return static_cast<int>(value);
}

// The sum runs in a long long so that adding many int counts cannot overflow on the way; only the
// final result is narrowed to the int that the callers print with %d. An empty map gives 0, which
// print_plugins uses as its sign that there is nothing to report.
int sum_counts(const std::map<std::string, int>& counts) {
    long long total = 0;
    for (const auto& entry : counts) total += entry.second;
    return static_cast<int>(total);
}

// Each entry formatted into at most `limit` bytes, ", " between entries.
std::string bounded_counted_join(const std::map<std::string, int>& entries, size_t limit,
                                 const char* format) {
    // The limit holds for one entry, not for the joined text, and it covers the separator, the
    // name, the count and the closing zero. With limit 64 an entry adds at most 63 characters, and
    // a very long name loses its tail and then its count. `limit` must be at least 1 so that the
    // buffer has room for the terminator.
    std::string text;
    std::vector<char> buffer(limit);
    bool first = true;
    for (const auto& entry : entries) {
        // The format must take exactly a separator, a name and a count, in that order. With "%s%s
        // on %d" the entries {"A", 3} and {"B", 1} become "A on 3, B on 1". The separator is empty
        // for the first entry, so the result starts with a name and can be set inside parentheses.
        std::snprintf(buffer.data(), limit, format, first ? "" : ", ", entry.first.c_str(),
                      entry.second);
        text += buffer.data();
        first = false;
    }
    return text;
}

// The first `cap` entries as indented lines, then "... and %d more" for the rest.
void say_capped_lines(const std::vector<std::string>& entries, size_t cap) {
    // Both conditions stand in the loop head, so a list shorter than the cap ends at its own size.
    // With 14 entries and a cap of 12 this prints 12 lines, and the line after the loop adds "...
    // and 2 more".
    for (size_t i = 0; i < entries.size() && i < cap; ++i)
        say("      %s\n", entries[i].c_str());
    // The comparison comes before the subtraction because both values are unsigned: with 3 entries
    // and a cap of 12 the difference would wrap to a huge number. A list exactly as long as the
    // cap gets no closing line.
    if (entries.size() > cap) say("      ... and %d more\n", as_int(entries.size() - cap));
}

// The names come from a std::set, so they print sorted and without repeats, not in session order.
void say_quoted_name_lines(const std::set<std::string>& names) {
    for (const std::string& name : names) say("        \"%s\"\n", name.c_str());
}

// Takes RunStats by non-const reference because it counts the even Trims into it; the other
// helpers here read the run state through const references. It prints what the user sees on a
// track strip: visibility, height, solo, automation mode, patches, comments, Trim polarity and
// surround folding.
void print_track_states(RunStats& stats, const ConsoleSummaryFacts& facts,
                        const ConvertOptions& options) {
    // Each row names a counter by member pointer, so a new line needs only a row, not another if.
    // The order of the rows is the order on the console. A text with %s needs the matching list
    // pointer, and a text without one must leave it out, or the format and its arguments no longer
    // agree.
    say_count_lines(stats, {
        {&RunStats::tracks_hidden,
         "  %d track(s) are HIDDEN in Pro Tools and arrive hidden in both REAPER's\n"
         "      track panel and its mixer:%s\n",
         &RunStats::tracks_hidden_list},
        {&RunStats::tracks_height,
         "  %d track(s) carry their Pro Tools track HEIGHT, in pixels as Pro Tools\n"
         "      stores it. REAPER raises anything below its own minimum.\n"},
        {&RunStats::tracks_soloed,
         "  %d track(s) are SOLOED in the session and arrive soloed:%s\n",
         &RunStats::tracks_soloed_list},
        {&RunStats::tracks_solo_safe,
         "  %d track(s) are SOLO SAFE and arrive solo-defeated:%s\n",
         &RunStats::tracks_solo_safe_list},
        {&RunStats::midi_fader_pan_cc,
         "  %d MIDI/instrument track(s) carry their MIDI fader and pan as a CC 7\n"
         "      and a CC 10 event at the start of each clip -- what Pro Tools\n"
         "      sends when playback starts. A clip that already streams one of\n"
         "      those controllers keeps its stream instead.\n"},
        {&RunStats::midi_realtime_props,
         "  WARNING: %d MIDI/instrument track(s) carry REAL-TIME PROPERTIES:%s\n"
         "      Pro Tools applies these on playback, not to the stored notes.\n"
         "      Which of them are applied here is said below.\n",
         &RunStats::midi_realtime_props_list},
        {&RunStats::midi_foreign_instrument,
         "  WARNING: %d MIDI track(s) play an instrument on another track:%s\n"
         "      Not carried yet. In REAPER those notes stay on the MIDI track,\n"
         "      which has no instrument, so they are silent. To hear them, add a\n"
         "      send from the MIDI track to the instrument's track in REAPER,\n"
         "      MIDI only (Audio: None).\n",
         &RunStats::midi_foreign_instrument_list},
        {&RunStats::automation_off,
         "  %d track(s) have automation mode OFF in Pro Tools:%s\n"
         "      Pro Tools ignores their automation. They arrive in Trim/Read with\n"
         "      every envelope written INACTIVE, so the moves are kept but not\n"
         "      played -- the same thing Pro Tools does.\n",
         &RunStats::automation_off_list},
    });
    // Compares two counters, which a table row cannot do, so it stands apart from the tables.
    // Tracks in Off have their own line above: with 3 tracks not in Read and 3 of them Off nothing
    // more is said, while with 5 and 3 this line appears and gives the full 5.
    if (stats.automation_not_read > stats.automation_off)
        say("  %d track(s) use an automation mode other than Read and arrive in it:%s\n"
            "      (Touch/Latch has no REAPER equivalent and lands on Latch.)\n",
            stats.automation_not_read, stats.automation_not_read_list.c_str());
    // A second table rather than more rows in the first, because the comparison above has to print
    // between them.
    say_count_lines(stats, {
        {&RunStats::midi_patches,
         "  %d track(s) have a PATCH selected and send it as a program change\n"
         "      at the start of each clip:%s\n",
         &RunStats::midi_patches_list},
        {&RunStats::alt_playlists_unmatched,
         "  %d alternate playlist(s) could not be matched to a parent track by\n"
         "      name and arrive as their own tracks, MUTED -- Pro Tools plays one\n"
         "      playlist per track, so these never sounded there either. Unmute\n"
         "      one in REAPER to audition it.\n"},
    });
    // The mode decides only the second sentence: 0 means an item on the track, 1 a line in the
    // project notes, and any other value that nothing was written. The count and the track list
    // print in all three cases, so comments that were not written are still reported.
    if (stats.track_comments != 0) {
        say("  %d track(s) carry a COMMENT in Pro Tools:%s\n", stats.track_comments,
            stats.track_comments_list.c_str());
        // A new comments mode needs its own branch here, because every value other than 0 and 1
        // falls through to the "NOT WRITTEN" text.
        if (options.comments_mode == 0)
            say("      Each arrives as the notes of a small empty item at the start of\n"
                "      its track, named \"Pro Tools comment\". It plays nothing.\n");
        else if (options.comments_mode == 1)
            say("      Each is a \"Track: comment\" line in the project notes window\n"
                "      (View > Project Notes). --comments item puts them on the tracks.\n");
        else
            say("      NOT WRITTEN (--comments none).\n");
    }

    // Two or four inverting Trims on one strip cancel each other.
    for (const auto& entry : facts.trims_per_strip)
        if (entry.second > 1 && entry.second % 2 == 0) stats.even_trims += 1;
    // The loop above adds to even_trims instead of setting it, so the printed number is right when
    // this function runs once per RunStats. Strips with 2 or 4 inverting Trims are counted; those
    // with 1 or 3 are not, and print_builds_and_surround checks them for a missing phase switch.
    if (stats.even_trims != 0)
        say("  %d track(s) carry an EVEN number of inverting Trims, which cancel:\n"
            "      Pro Tools plays them in phase and so does the conversion.\n",
            stats.even_trims);

    // Gates the whole Trim block. The lines in the table below say "of them" and need this line's
    // total above them, so they are nested and stay silent when no instance was counted.
    if (stats.trim_instances != 0) {
        say("  %d Avid Trim instance(s). Trim is AAX only and cannot load in REAPER,\n"
            "      but POLARITY is a track control REAPER has, so an inverted track\n"
            "      arrives inverted (IPHASE) rather than silently back in phase.\n",
            stats.trim_instances);
        // The four rows are independent of each other and need not add up to the number of
        // instances. Each qualifies how the gain was handled; the polarity is covered by the
        // sentence above.
        say_count_lines(stats, {
            {&RunStats::trim_standin_count,
             "      %d of them sit in their slot as REAPER's Volume Adjustment with\n"
             "      Trim's gain (the slot's name says the value).\n"},
            {&RunStats::trims_below_12db,
             "      %d Trim gain(s) are below -12 dB, beyond the measured range:\n"
             "      the value is extended from the curve above it. Check by ear.\n"},
            {&RunStats::trim_wide_track_count,
             "      %d Trim(s) on a track wider than stereo keep the Pro Tools-only\n"
             "      slot: their gain is not carried. Set it by hand.\n"},
            {&RunStats::trims_unlinked_gain,
             "      %d unlinked Trim(s) have a different gain per channel; the\n"
             "      first channel's is used for both.\n"},
        });
    }
    if (stats.surround_folded != 0)
        say("  %d surround track(s) folded from their Pro Tools legs into one\n"
            "      multichannel track each, the way a stereo pair is folded: one\n"
            "      track, one item, one insert chain, channels in the file's order.\n"
            "      A wide strip's own panner is not carried; a mono or stereo\n"
            "      source panned into a surround bus gets ReaSurroundPan (below).\n",
            stats.surround_folded);
    // A track that is both soloed and muted is silent in Pro Tools but audible in REAPER, where
    // solo wins over mute. Dropping the solo keeps the track silent, but it can also leave the
    // project with no solo at all, and the nested note about the added track covers that case.
    if (stats.solo_muted != 0) {
        say("  %d track(s) were soloed AND muted in Pro Tools, which keeps them silent.\n"
            "      REAPER would play them (a solo overrides a mute there), so they arrive\n"
            "      muted with their solo off.\n",
            stats.solo_muted);
        // Without any soloed track REAPER would play all the tracks that the Pro Tools solo had
        // kept silent. The user finds an extra, empty track in the project, so it is explained
        // right after the count that caused it.
        if (stats.solo_track_added)
            say("      Every soloed track was muted, so the track \"Pro Tools solo (the\n"
                "      soloed tracks were muted)\" was added, soloed and empty: it keeps the\n"
                "      other tracks silent the way Pro Tools' solo does. Unsolo it to hear\n"
                "      everything; delete it when you like.\n");
    }
    // These tracks are the exception to the rule above: they keep their solo, so REAPER may play
    // them where Pro Tools is silent. The check is independent, and the line can print even when
    // no track lost its solo.
    if (stats.solo_muted_automation != 0)
        say("  %d soloed, muted track(s) with mute automation keep their solo: REAPER\n"
            "      plays a soloed track through its mute, Pro Tools does not.\n",
            stats.solo_muted_automation);
}

void print_folders(const RunStats& stats) {
    // The five counters are added up as separate kinds of folder. Nested and unplaced folders are
    // left out of the sum because they describe where a folder sits, not a further folder. With 3
    // Routing, 2 Basic and 1 empty folder the line says 6 folders, 3 and 2, and the "empty" line
    // accounts for the sixth.
    const int folders = stats.folders_routing + stats.folders_basic + stats.folders_empty +
                        stats.folders_unwritable + stats.folders_routing_plain;
    const bool any = stats.folders_routing != 0 || stats.folders_basic != 0 ||
                     stats.folders_empty != 0 || stats.folders_unwritable != 0 ||
                     stats.folders_routing_plain != 0;
    // A session without folders says nothing here, not even that its folder table could not be
    // read. The name lists further down are skipped as well, so they rely on at least one of the
    // five counters being set.
    if (!any) return;
    say("  %d folder track(s): %d Routing folder(s) written as REAPER folders whose\n"
        "      members sum through the folder's fader and inserts, as in Pro Tools;\n"
        "      %d Basic folder(s) as REAPER folders with nothing in the path.\n",
        folders, stats.folders_routing, stats.folders_basic);
    // These rows explain the folders that the opening line includes in its total but not in its
    // Routing and Basic numbers. The nested row is different: it describes folders that are
    // already counted above.
    say_count_lines(stats, {
        {&RunStats::folders_empty, "      %d empty folder(s) arrive as plain tracks.\n"},
        {&RunStats::folders_routing_plain,
         "      %d Routing folder(s) arrive as plain tracks: nothing is routed into\n"
         "      them (every member plays to the main output, listed below).\n"},
        {&RunStats::folders_nested,
         "      %d folder(s) sit inside another folder, nested the same way in REAPER\n"
         "      (read from the session's folder table, v206).\n"},
    });
    // The sentence is built from three calls: the text up to the colon, the names with their own
    // leading spaces and commas, then the full stop with the line break. The count is the size of
    // the same list, so number and names cannot disagree.
    if (!stats.basic_in_routing.empty()) {
        say("      %d Basic folder(s) sat inside a Routing folder in Pro Tools, where their\n"
            "      tracks skip that folder's fader and inserts. REAPER would send them\n"
            "      through it, so they follow it here instead of sitting inside it:",
            as_int(stats.basic_in_routing.size()));
        say_comma_list(stats.basic_in_routing);
        say(".\n");
    }
    // These are tracks, not folders, and the reason differs: their output does not lead to the
    // folder they sat in. Inside a REAPER folder they would pass through its fader, so the text
    // tells the user why they now stand after it.
    if (!stats.tracks_out_of_routing.empty()) {
        say("      %d track(s) sat inside a Routing folder in Pro Tools but play to the\n"
            "      main output, not through the folder (their output is not the folder),\n"
            "      so they follow the folder here instead of sitting inside it:",
            as_int(stats.tracks_out_of_routing.size()));
        say_comma_list(stats.tracks_out_of_routing);
        say(".\n");
    }
    // The opposite of the two lists above: these stayed inside the folder, so their sound passes
    // through a fader that Pro Tools would skip. The text therefore asks for work by hand instead
    // of only explaining a changed position.
    if (!stats.unmovable_in_routing.empty()) {
        say("      %d track(s) or Basic folder(s) inside a Routing folder could not be\n"
            "      moved out (tracks routed into that folder follow them), so in REAPER\n"
            "      they play through that folder's fader, which Pro Tools does not do.\n"
            "      Move them out by hand:",
            as_int(stats.unmovable_in_routing.size()));
        say_comma_list(stats.unmovable_in_routing);
        say(".\n");
    }
    // State 0 is the only value that gives a message. Folder membership was then inferred from
    // track order, so the folder contents reported above carry that uncertainty.
    if (stats.folder_table_state == 0)
        say("      The session's folder table could not be read, so folder members are\n"
            "      inferred from track order: a track right after a folder's members may\n"
            "      land inside it. Check folder contents against Pro Tools.\n");
    if (stats.folders_unplaced != 0)
        say("      A folder inside a folder could not be placed: %d folder(s) that may\n"
            "      have been nested arrive beside the other folder, not inside it.\n",
            stats.folders_unplaced);
    // The number comes from folders_unwritable and the names from unwritable_folder_names, two
    // separate fields. Code that raises the counter must also add the name, or the sentence and
    // its list will not match.
    if (stats.folders_unwritable != 0) {
        say("      %d folder(s) could not be written as folders because their members\n"
            "      are not written next to them (a MIDI or instrument member, or an\n"
            "      unmatched track):",
            stats.folders_unwritable);
        say_comma_list(stats.unwritable_folder_names);
        say("\n");
    }
}

// Prints the group links beyond volume, mute and solo, and then the polarity cases that REAPER's
// single track switch cannot express or that belong to a clip instead of a track.
void print_links_and_polarity(const RunStats& stats) {
    // Each entry pairs a group name with the text of its attribute numbers. Those numbers are
    // shown as they are, so the user can see that something was linked even though the tool has no
    // name for it.
    if (!stats.group_other_links.empty()) {
        say("  %d group(s) link controls beyond volume, mute and solo that are not\n"
            "      carried yet (Pro Tools attribute numbers shown):",
            as_int(stats.group_other_links.size()));
        bool first = true;
        for (const auto& link : stats.group_other_links) {
            // The format itself holds the space before the name, and the first %s adds a comma
            // from the second entry on. Groups "A" with "4" and "B" with "5, 7" print as " A (4),
            // B (5, 7)", directly after the colon of the opening text.
            say("%s %s (%s)", first ? "" : ",", link.first.c_str(), link.second.c_str());
            first = false;
        }
        say("\n");
    }
    // One-sided polarity has two outcomes: a two-channel track gets a plug-in that flips one side,
    // while a surround track carries only its first two channels. Clip polarity is a property of
    // the take and does not touch the track's switch.
    say_count_lines(stats, {
        {&RunStats::trim_polarity_standins,
         "  %d track(s) have Avid Trim polarity on ONE channel only (an unlinked\n"
         "      multi-mono Trim): REAPER's track polarity flips both, so the track is\n"
         "      left upright and REAPER's stock \"Channel Polarity Control\" flips\n"
         "      just that side, first in the chain.\n"},
        {&RunStats::trim_polarity_one_side,
         "  %d surround Trim(s) flip polarity on some channels but not others:\n"
         "      only the first two channels are carried. Check those by hand.\n"},
        {&RunStats::clip_effects_polarity,
         "  %d clip(s) had Clip Effects POLARITY switched on: carried as REAPER take\n"
         "      polarity (Item properties > Invert phase).\n"},
    });
}

void print_clip_effects_and_standins(const RunStats& stats, const ConsoleSummaryFacts& facts) {
    if (stats.clip_effect_clips != 0) {
        // The separator, effect name and count of each kind share 64 bytes, so one overlong name
        // is cut short without affecting the kinds that follow it.
        const std::string kinds = bounded_counted_join(stats.clip_effect_parts, 64, "%s%s on %d");
        say("  %d clip(s) carry Pro Tools Clip Effects, written as take FX on the item\n"
            "      with REAPER's own plug-ins (%s).\n"
            "      The EQ and filters are the same filters; high/low pass filters are\n"
            "      Butterworth. The dynamics are close, not identical: REAPER's\n"
            "      detectors are not Pro Tools'. A section switched off in Pro Tools\n"
            "      is written bypassed, with its settings.\n",
            stats.clip_effect_clips, kinds.c_str());
        // clip_effects_notes and the clip_effect_notes used below are different fields with nearly
        // the same name. This one holds plain strings, is copied into a vector because
        // say_capped_lines takes one, and prints at most 12 lines. The other pairs each note with
        // a clip count and prints in full.
        say_capped_lines(std::vector<std::string>(stats.clip_effects_notes.begin(),
                                                  stats.clip_effects_notes.end()),
                         12);
    }
    // Stands outside the block above, so a note about an effect that was left out still appears
    // when no clip carries any written effect.
    if (!stats.clip_effect_notes.empty()) {
        say("  Clip Effects approximated or left out:\n");
        for (const auto& note : stats.clip_effect_notes)
            say("      %s (%d clip(s))\n", note.first.c_str(), note.second);
    }

    // Melodyne: the clips whose edits reached the project leave the list of ARA clips that
    // arrive unedited.
    std::map<std::string, int> ara_clips = stats.ara_clips;
    // Both conditions are needed: after a failed merge no clip may be announced as edited, even if
    // the list of Melodyne clips is filled. The copy of ara_clips then stays whole, and its clips
    // are all reported as unedited further down.
    if (!stats.melodyne_clips.empty() && stats.melodyne_error.empty()) {
        say("  %d clip(s) carry their Melodyne (ARA) edits into REAPER: Melodyne sits on\n"
            "      each item as take FX, and Pro Tools' Melodyne data (the session's\n"
            "      \"ARA Data\" folder) is written into the project, so REAPER's Melodyne\n"
            "      opens with the same notes. Melodyne must be installed and authorized\n"
            "      for REAPER.\n",
            as_int(stats.melodyne_clips.size()));
        // The loop head has no increment because the body chooses the next position itself: erase
        // returns the entry after the removed one, and std::next steps past an entry that is kept.
        // Incrementing an erased iterator would be undefined.
        for (auto it = ara_clips.begin(); it != ara_clips.end();) {
            // The slot is an index into ara_merged, which has one flag per edit set. A negative
            // slot, or one past the end, counts as not merged, so the clip stays in the warning.
            // With flags {1, 0}, a clip on slot 0 leaves the list, while clips on slot 1 or -1
            // remain.
            const int slot = it->second;
            const bool merged = slot >= 0 && static_cast<size_t>(slot) < facts.ara_merged.size() &&
                                facts.ara_merged[static_cast<size_t>(slot)] != 0;
            it = merged ? ara_clips.erase(it) : std::next(it);
        }
    }
    if (!stats.melodyne_error.empty())
        say("  The Melodyne (ARA) data could not be merged (%s): those clips arrive\n"
            "      with Melodyne on them but without the edits.\n",
            stats.melodyne_error.c_str());
    // Printed whether or not the merge succeeded, so the notes can add detail to either message
    // above.
    for (const std::string& note : stats.melodyne_notes) say("      Melodyne: %s\n", note.c_str());

    // Taken after the merged clips were removed, so it counts the clips that arrive unedited. The
    // map holds each key once, and the keys are what the list below prints.
    const int ara_clips_count = as_int(ara_clips.size());
    if (!facts.ara_edit_sets.empty() && ara_clips_count != 0) {
        std::set<std::string> seen;
        std::string plugins;
        for (const AraEditSet& set : facts.ara_edit_sets) {
            // Edit sets without a slot name share one fallback text, so the `seen` set folds them
            // into a single mention. Slot names "X", "", "X" and "" give "X, an ARA plug-in", in
            // the order of first appearance.
            const std::string name = set.slot_name.empty() ? "an ARA plug-in" : set.slot_name;
            if (!seen.insert(name).second) continue;
            if (!plugins.empty()) plugins += ", ";
            plugins += name;
        }
        say("  %d clip(s) have %s (ARA) attached. What was edited there is NOT\n"
            "      carried: Pro Tools keeps it in the session's \"ARA Data\" folder\n"
            "      beside the .ptx, not in the session file, so these clips arrive in\n"
            "      REAPER as the unedited audio.\n",
            ara_clips_count, plugins.c_str());
        std::vector<std::string> names;
        for (const auto& clip : ara_clips) names.push_back(clip.first);
        // Cuts the list at 12 clips and says how many more there are; the sentence above already
        // gave the full number.
        say_capped_lines(names, 12);
        if (static_cast<size_t>(ara_clips_count) < facts.ara_edit_sets.size())
            say("      (%d edit set(s) the session declares were not found on a clip.)\n",
                as_int(facts.ara_edit_sets.size()) - ara_clips_count);
    }

    if (stats.standins != 0) {
        // Same join as for the Clip Effects, with 96 bytes per entry and no "on" before the count:
        // two instances of "A" and one of "B" read "A 2, B 1".
        const std::string kinds = bounded_counted_join(stats.standin_names, 96, "%s%s %d");
        say("  %d Avid plug-in(s) arrive as REAPER's own equivalents, in the same\n"
            "      slot with the same settings (%s). No VST of these exists;\n"
            "      --no-stand-ins leaves them as named, switched-off slots instead.\n"
            "      The EQ is the same filter design; the dynamics are close, not\n"
            "      identical: REAPER's detectors are not Pro Tools'.\n",
            stats.standins, kinds.c_str());
        // The extra bands and the worst deviation are printed only together with the number of
        // fitted bands, since they mean nothing without a fit. The worst deviation is one figure
        // over all the fitted bands, not one per band.
        if (stats.eq_bands_fitted != 0)
            say("      EQ3: %d band(s) fitted onto ReaEQ to follow Pro Tools' own curve to\n"
                "      20 kHz (%d extra ReaEQ band(s) for the top octave); the worst is\n"
                "      %.2f dB from it.\n",
                stats.eq_bands_fitted, stats.eq_bands_added, stats.eq_worst_db);
        // An 18 dB/oct filter is split: 12 dB/oct stay in ReaEQ and the missing 6 dB/oct come from
        // the one-pole filter in the next slot. A 6 dB/oct filter uses the one-pole filter for its
        // whole slope.
        if (stats.first_order_parts != 0)
            say("      EQ3: %d high-pass or low-pass filter(s) set to 6 or 18 dB/oct use\n"
                "      REAPER's Simple 1-Pole Filter for 6 dB/oct of the slope, in the slot\n"
                "      after the ReaEQ and named for the EQ3 filter: ReaEQ has no 6 dB/oct\n"
                "      filter.\n",
                stats.first_order_parts);
    }
    if (!stats.standin_notes.empty()) {
        say("  Avid stand-ins approximated or left out:\n");
        for (const auto& note : stats.standin_notes)
            say("      %s (%d plug-in(s))\n", note.first.c_str(), note.second);
    }
}

// Collects the notes about time: item timebase, MIDI Real-Time Properties, recording format and
// timecode. The warning in print_track_states that real-time properties exist points down to this
// function, which says which of them were applied.
void print_clock_notes(const RunStats& stats) {
    // One nonzero counter is enough, and then all three numbers print, zeros included, so the user
    // sees the complete split between the three timebases.
    if (stats.timebase_time != 0 || stats.timebase_beats != 0 ||
        stats.timebase_beats_position != 0)
        say("  Item timebase written per track: %d Time (sample-based), %d Beats\n"
            "      (tick-based MIDI), %d Beats-position (tick-based audio), so a tempo\n"
            "      edit in REAPER moves what Pro Tools would move.\n",
            stats.timebase_time, stats.timebase_beats, stats.timebase_beats_position);
    // MIDI note numbers run from 0 to 127, so a transpose can push a note out of range: 120 raised
    // by 12 would be 132. The nested line reports such notes, and it appears only when properties
    // were applied to at least one track.
    if (stats.midi_rt_applied != 0) {
        say("  MIDI Real-Time Properties APPLIED to the notes on %d track(s): transpose,\n"
            "      velocity and delay, so the track plays as Pro Tools played it.\n",
            stats.midi_rt_applied);
        if (stats.midi_rt_muted != 0)
            say("      %d note(s) transposed past the MIDI range are written MUTED, not lost.\n",
                stats.midi_rt_muted);
    }
    // Checked separately from the applied properties, so one run can print both: transpose,
    // velocity and delay as applied, quantize and duration as not applied.
    if (stats.midi_rt_unapplied != 0)
        say("  %d track(s) carry Real-Time quantize or duration, which are NOT applied:\n"
            "      their grid and amount are not decoded yet.\n",
            stats.midi_rt_unapplied);
    // The AIFF note is an else branch, so it appears only when no recording format was written. A
    // 16-bit AIFF session gets it; a 24-bit one is passed over in silence, and so is a session
    // that is not AIFF.
    if (stats.record_cfg_written)
        say("  Bit depth: %d-bit%s written as REAPER's recording format, so new\n"
            "      recordings in this project match the session's files.\n",
            stats.bit_depth, stats.bit_depth_float ? " float" : "");
    else if (stats.session_aiff && stats.bit_depth != 24)
        say("  Bit depth: %d-bit AIFF session; REAPER's recording format is left at\n"
            "      its default, since only the WAV config is measured.\n",
            stats.bit_depth);
    // Everything about the frame rate is nested here, because the notes on drop-frame and on 24
    // against 23.976 explain the ruler setting that was written. Without a written timecode there
    // is no setting to explain.
    if (stats.timecode_written) {
        // The start is shown twice in the message, as timecode and as seconds, so both can be
        // compared with REAPER's project start. The drop flag goes into the formatting, because
        // drop-frame counting skips frame numbers and the same frame count reads differently with
        // it.
        const std::string start = format_timecode(stats.timecode_start_frames,
                                                  stats.timecode_fps, stats.timecode_drop);
        say("  Timecode: %s fps, Session Start %s (%.4f s) written as REAPER's\n"
            "      frame rate and project start, so the ruler reads the same timecode.\n",
            stats.timecode_label.c_str(), start.c_str(), stats.timecode_start_seconds);
        // The named rate is tried first and the 30 drop-frame flag only when no name is set, so at
        // most one substitution note prints. The name appears twice in the sentence: as the drop
        // rate that is missing and as the non-drop rate used in its place.
        if (!stats.timecode_nondrop_name.empty())
            say("      REAPER has no %s drop-frame setting; the ruler runs at %s non-drop.\n",
                stats.timecode_nondrop_name.c_str(), stats.timecode_nondrop_name.c_str());
        else if (stats.timecode_30drop)
            say("      REAPER has no 30 drop-frame setting; the ruler runs at 30 non-drop.\n");
        // Not part of the choice above, so it can follow either drop-frame note or stand alone.
        if (stats.rate_24_ambiguous)
            say("      Pro Tools stores 24 and 23.976 the same way, and with no video in\n"
                "      the session nothing says which. If it was 23.976, set REAPER's\n"
                "      frame rate (Project Settings) -- nothing else moves.\n");
    }
}

// Takes the whole Run because the CLAP counts live in run.plugins, while the surround, lock and
// grid numbers come from run.stats.
void print_builds_and_surround(const Run& run, const ConsoleSummaryFacts& facts) {
    const RunStats& stats = run.stats;
    if (run.plugins.clap_moved_count != 0)
        say("  %d plug-in(s) written as their CLAP build (--prefer-clap), settings carried\n",
            run.plugins.clap_moved_count);
    // Plug-ins that stayed on VST are listed by name, unlike the moved ones, because the text asks
    // the user for an export of each.
    if (run.plugins.clap_stayed_count != 0) {
        say("  %d plug-in(s) kept on their VST build under --prefer-clap: how the CLAP\n"
            "      build stores their settings is not measured yet, and the VST build\n"
            "      carries them. One .RfxChain export of each from REAPER would\n"
            "      measure it:",
            run.plugins.clap_stayed_count);
        say_comma_list(run.plugins.clap_stayed_names);
        say("\n");
    }
    // The texts are printf formats, so a literal percent sign is written twice: "center %%" prints
    // as "center %". A single one would be read as the start of a conversion and upset the
    // arguments after it.
    say_count_lines(stats, {
        {&RunStats::surround_aux_wide,
         "  %d aux(es) taking a surround bus written as wide as that bus, and\n"
         "      the tracks feeding it send every channel, not just the first two.\n"},
        {&RunStats::surround_mono_panned,
         "  %d mono track(s) panned into a surround bus arrive with\n"
         "      ReaSurroundPan set from Pro Tools' panner: position, divergence,\n"
         "      center %% and the LFE level (sessions from Pro Tools 2026 and\n"
         "      later; an older session's LFE level is not read).\n"},
        {&RunStats::surround_stereo_panned,
         "  %d stereo track(s) panned into a surround bus arrive with\n"
         "      ReaSurroundPan set from Pro Tools' left and right panners:\n"
         "      each channel's position and divergence, center %%, side %% and\n"
         "      the LFE level (Pro Tools 2026 sessions). Panner automation on a\n"
         "      stereo source is not carried yet.\n"},
    });
    // `counted` returns a temporary string that lives until the whole `say` call has finished, so
    // its c_str() may be passed directly. Kept in a pointer variable for later use, it would
    // dangle.
    if (stats.surround_envelopes != 0)
        say("  %d surround panner automation envelope(s) written on ReaSurroundPan\n"
            "      (%s): position, divergence, center %% and LFE move as they\n"
            "      do in Pro Tools.\n",
            stats.surround_envelopes, counted(stats.surround_points, "point").c_str());
    // Reports what was not written, so it follows the surround lines that say what was. The Trim
    // row belongs to another subject: a bypassed or inactive Trim inverted nothing in Pro Tools,
    // so leaving the track upright is the matching result.
    say_count_lines(stats, {
        {&RunStats::surround_lanes_dropped,
         "  %d surround panner automation lane(s) not written: a stereo source's\n"
         "      panner, or a session older than Pro Tools 2026.\n"},
        {&RunStats::surround_unplaceable,
         "  %d track(s) feed a surround bus whose layout this build cannot\n"
         "      place; they arrive without a surround panner.\n"},
        {&RunStats::trim_polarity_bypassed,
         "  %d Avid Trim(s) had polarity switched on but were BYPASSED or\n"
         "      INACTIVE, so Pro Tools did not invert anything and neither does\n"
         "      this project.\n"},
    });
    // An odd number of inversions leaves the signal flipped: 1 or 3 Trims invert, 2 cancel and
    // were counted in print_track_states. A strip is counted here when its name is also absent
    // from polarity_switch_strips, so its inversion has no switch to land on. The names must be
    // spelled alike in both containers.
    int odd_without_switch = 0;
    for (const auto& entry : facts.trims_per_strip)
        if (entry.second % 2 != 0 && run.stats.polarity_switch_strips.count(entry.first) == 0)
            ++odd_without_switch;
    if (odd_without_switch != 0)
        say("  %d strip(s) inverted by Avid Trim have no phase switch in REAPER\n"
            "      (the master is the usual one), so that inversion is NOT carried.\n"
            "      Insert a polarity flip there by hand.\n",
            odd_without_switch);
    if (stats.clips_locked != 0)
        say("  %d clip(s) were locked in Pro Tools and are LOCKED in REAPER. REAPER\n"
            "      has one item lock, so a clip that was only Time-locked (kept in\n"
            "      place but still editable) is locked for edits as well.\n",
            stats.clips_locked);
    // The nudge note is nested, so it appears only when the grid is known.
    if (stats.grid_known) {
        // The unit is the quarter note, so a value of 0.25 stands for a sixteenth and 1 for a
        // quarter. %g drops trailing zeros and keeps such values short.
        say("  Edit grid written as REAPER's grid (%g of a quarter note).\n", stats.grid_quarters);
        // A nudge of zero bars, beats and ticks prints nothing. Otherwise the ticks are padded to
        // three digits: 0 bars, 1 beat and 0 ticks read "0| 1| 000". The casts to long make the
        // arguments match %ld whatever integer type the fields have.
        const NudgeValue& nudge = stats.nudge_bbt;
        if (nudge.bars != 0 || nudge.beats != 0 || nudge.ticks != 0)
            say("      Nudge (%ld| %ld| %03ld) is not carried: REAPER keeps its nudge\n"
                "      amount outside the project file.\n",
                static_cast<long>(nudge.bars), static_cast<long>(nudge.beats),
                static_cast<long>(nudge.ticks));
    }
    // The second row says "of them" and is indented under the first, so the two must stay together
    // and in this order.
    say_count_lines(stats, {
        {&RunStats::midi_clips_sample_based,
         "  %d MIDI clip(s) sit on a SAMPLE-BASED track, so their position and\n"
         "      length are read in samples rather than ticks. Read as ticks they\n"
         "      land days into the project once the session has a tempo change.\n"},
        {&RunStats::midi_clips_sample_overlap,
         "      %d of them overlap another clip. Pro Tools resolves an overlap by\n"
         "      comparing clip positions, and that comparison is not reliable in\n"
         "      this unit yet, so the clip keeps its full length and the overlap\n"
         "      SUMS rather than trimming. Trim the item edge in REAPER to match.\n"},
    });
}

// Prints the whole video section, with the fixed explanations in between the counted lines.
void print_video(const RunStats& stats, const ConvertOptions& options) {
    // The track count gates everything below, including the lines about missing and unrecognized
    // files.
    if (stats.video_tracks == 0) return;
    say("  %d video track(s), %d video item(s) written. REAPER carries video on\n"
        "      an ordinary track as a video item, which is what these are; it\n"
        "      reads the frame rate and size from the file itself.\n",
        stats.video_tracks, stats.video_items);
    say("      Lengths and source offsets are the session's own, in frames, so a\n"
        "      split picture arrives as the same two pieces on the same track,\n"
        "      the second one starting where it was cut rather than at the top.\n");
    // Printed for every session with video, because the switched-off master send would otherwise
    // look like a mistake to someone who expects the movie's own sound.
    say("      The video track is not sent to the master: Pro Tools plays no sound\n"
        "      from a video track, and the movie's own sound would play over the\n"
        "      audio track Pro Tools keeps separately. Turn on the master send of\n"
        "      the video track in REAPER to hear the movie's own sound.\n");
    // With clip colours switched off the counts would describe colours the user asked not to have,
    // so both lines are skipped.
    if (!options.no_clip_colors) {
        say_count_lines(stats, {
            {&RunStats::video_clips_colored, "      %d video clip(s) carried a clip color.\n"},
            {&RunStats::video_clips_scheme,
             "      %d video clip(s) with no color of their own take the color the\n"
             "      session's clip color coding gives them in Pro Tools.\n"},
        });
    }
    // Zero or less means there is no rate to show. The drift in the text follows from the ratio:
    // 23.976 and 24 differ by one part in a thousand, which makes one second in about 17 minutes.
    if (stats.video_frame_rate > 0)
        say("      Frame rate %.3f fps, read from the session rather than assumed:\n"
            "      a 23.976 reel read as 24 drifts about a second over a reel.\n",
            stats.video_frame_rate);
    // Value 3 is named Draft; any other value above 1 is described only as reduced. Values of 1
    // and below print nothing.
    if (stats.video_quality > 1)
        say("      The video track was set to %s, not Full Quality. REAPER's\n"
            "      video decode quality is a global preference, so set it in\n"
            "      REAPER's own preferences if picture plays rough.\n",
            stats.video_quality == 3 ? "Draft" : "a reduced quality");
    // Three different outcomes for the movie file: no item at all, an item pointing outside the
    // session folder, and an item that stays offline until the user locates the file.
    say_count_lines(stats, {
        {&RunStats::video_unrecognized,
         "      %d video track(s) hold a file this build does not recognize as\n"
         "      video, so no item was written for them. Their movie is still in\n"
         "      the session folder; drag it onto the track in REAPER.\n"},
        {&RunStats::video_found_outside,
         "      %d video file(s) were found where the session says they are,\n"
         "      outside the session folder; the item points there.\n"},
        {&RunStats::video_missing,
         "      %d video file(s) were not found next to the session, so the\n"
         "      item carries the bare name and REAPER will show it OFFLINE\n"
         "      until you point at the file.\n"},
    });
}

// Explains the groups that were not applied or not linked and lists the hardware inserts. It needs
// the Run because some sentences ask for the session, which depends on may_ask_for_the_session.
void print_groups_not_linked(const Run& run, const ConsoleSummaryFacts& facts) {
    const RunStats& stats = run.stats;
    // Members are stored as positions, so one missed strip shifts all those after it. If the
    // session states 10 strips and 9 were found because the third was missed, position 4 of the
    // session is the third strip found, and using 4 unchanged would pick its neighbour. That is
    // why no membership is written at all.
    if (stats.group_strip_mismatch) {
        say("  WARNING: group membership NOT written. Pro Tools says this session\n");
        say("      has %s; this decoder found %d. Group members are stored\n",
            counted(stats.group_strips_stated, "strip").c_str(), as_int(stats.strip_names.size()));
        say("      as POSITIONS in that list, so a mismatch means every member ID\n");
        say("      past the missing strip points at the WRONG TRACK.\n");
        // The request to send the session appears only where the damage scan does not already
        // explain the gap. Both branches still say that the groups were not applied.
        if (may_ask_for_the_session(run)) {
            say("      Groups are named above but not applied. Send this session in --\n");
            say("      it contains a strip type the decoder does not yet recognize.\n");
        } else {
            say("      Groups are named above but not applied.\n");
        }
    }
    // The count is the number of distinct names, since edit_groups is a set. These groups are left
    // out on purpose, so the text carries no WARNING, unlike the unknown types below.
    if (!stats.edit_groups.empty()) {
        say("  %d group(s) are EDIT groups and were deliberately not linked:\n",
            as_int(stats.edit_groups.size()));
        say_quoted_name_lines(stats.edit_groups);
        say("      A Pro Tools Edit group links EDITING, not faders. Linking\n");
        say("      its faders in REAPER would make tracks move together that\n");
        say("      Pro Tools keeps independent -- a wrong mix rather than a\n");
        say("      missing feature. Mix groups on this session still transfer.\n");
    }
    // An unknown type is not treated as a Mix group: linking faders that were independent would
    // change the mix, while an unlinked group can be linked again by hand.
    if (!stats.unknown_group_types.empty()) {
        say("  WARNING: %d group(s) have a type this decoder has not seen and\n",
            as_int(stats.unknown_group_types.size()));
        say("      were NOT linked:\n");
        say_quoted_name_lines(stats.unknown_group_types);
        say("      Pro Tools groups are Mix, Edit, or both -- 01, 00 and 02.\n");
        say("      This session holds another value, so whether it links\n");
        // The optional request brings its own leading space and an inner line break, while the
        // final break belongs to the format. With an empty suffix the sentence therefore still
        // ends its line correctly.
        say("      faders is unknown and it was left alone.%s\n",
            may_ask_for_the_session(run) ? " Please send the\n      session in -- this is a gap in the tool." : "");
    }
    // The list comes from the facts, not from RunStats. Each row pads the track name to 24 columns
    // so the insert names line up; a longer name is not cut, it only pushes its insert name to the
    // right.
    if (!facts.hardware_inserts.empty()) {
        say("  %d hardware I/O insert(s) found. These route through a physical\n",
            as_int(facts.hardware_inserts.size()));
        say("      interface path on your rig, so no converter can carry them:\n");
        for (const HardwareInsert& insert : facts.hardware_inserts)
            say("        %-24s %s\n", insert.track_name.c_str(), insert.insert_name.c_str());
        say("      Whatever outboard sat on those inserts is NOT in the .rpp.\n");
        say("      If it mattered to the sound, print those tracks before converting.\n");
    }
}

// The longest section: timebase, sync points, clip groups, playlists, odd strips, tracks left out,
// frozen and inactive tracks, and the clips and fades that were changed or dropped. Indented lines
// refer to the line above them, so rows cannot be moved singly.
void print_placement(const Run& run, const ConsoleSummaryFacts& facts) {
    const RunStats& stats = run.stats;
    // Printed in every run, even with zeros, so the "of them" lines that follow always have their
    // total above them.
    say("  %d tick-based tracks, %d sample-based\n", stats.tick_tracks, stats.sample_tracks);
    // An unpaired track can still be read with confidence when all records agree, because
    // whichever record is its own says the same. The text names the shared value and does not ask
    // for a check.
    if (stats.timebase_unpaired_uniform != 0)
        say("      %d of them could not be paired with their own timebase record;\n"
            "      every record in the session says %s, so they were read that way\n",
            stats.timebase_unpaired_uniform,
            stats.timebase_uniform_sample ? "sample-based" : "tick-based");
    // Here nothing in the records settles the question, so the size of the positions decided and
    // the user is told to check the timing. The two texts separate a session without any records
    // from one whose records disagree.
    if (stats.timebase_unpaired_mixed != 0) {
        if (facts.timebase_records_none)
            say("      %d of them: this session holds no timebase records at all, so\n"
                "      they were judged by the size of their positions -- check their timing\n",
                stats.timebase_unpaired_mixed);
        else
            say("      %d of them could not be paired with their own timebase record, and\n"
                "      the records disagree, so they were judged by the size of their\n"
                "      positions -- check their timing\n",
                stats.timebase_unpaired_mixed);
    }
    // Placed by the sync point means that the stored position marks that point, not the clip's
    // start. With a stored position of 10 s and a sync point 2 s into the clip, the clip starts at
    // 8 s.
    if (stats.clips_sync_point != 0)
        say("  %d clip(s) carry a sync point and are placed by it, as Pro Tools\n"
            "      places them: the clip starts that far before its stored position\n",
            stats.clips_sync_point);
    // Covers the case where that shift could not be made: such a clip starts at its stored
    // position, late by the distance to its sync point. Both messages can appear in one run.
    if (facts.sync_offsets_present)
        say("  WARNING: this session has clips with sync points that could not be\n"
            "      matched to their placements; those clips may sit late by the\n"
            "      distance to their sync point.%s\n",
            may_ask_for_the_session(run) ? " Please send the session in." : "");
    if (!facts.midi_clip_groups.empty()) {
        // The facts hold int32_t counts, while sum_counts and say_counted_comma_list take a map of
        // int. The two map types do not convert, so the entries are copied. {"A": 2, "B": 3} gives
        // a total of 5 and the list " A (2), B (3)".
        std::map<std::string, int> groups(facts.midi_clip_groups.begin(),
                                          facts.midi_clip_groups.end());
        say("  WARNING: %d MIDI clip group(s) sit on MIDI tracks, and MIDI clip groups\n"
            "      are not read yet -- the MIDI written at those places may be the\n"
            "      wrong clip. Check these tracks against Pro Tools:",
            sum_counts(groups));
        say_counted_comma_list(groups);
        say("\n");
    }
    if (stats.clip_groups_flat != 0)
        say("  %d clip group(s) laid out as the %d clip(s) they play -- REAPER has\n"
            "      no clip groups, so each one is written flat, same places, same audio\n",
            stats.clip_groups_flat, stats.clip_group_clips);
    // Indented and worded as "those groups" because it continues the clip group line above. Fades
    // without an edge to sit on are named as left off, so the missing ones are not a surprise.
    if (stats.group_fades != 0)
        say("      %d fade(s) inside those groups: %d fade-in(s) and %d fade-out(s) carried\n"
            "      on the pieces (v202); %d could not be bound to an edge and were left off\n",
            as_int(stats.group_fades), stats.group_fade_ins, stats.group_fade_outs,
            as_int(stats.group_fades_lost));
    // Unlike the flat layout above, this is lost audio, so the line is a WARNING and names the
    // places. The names follow the colon, and the request for the session comes on its own line
    // after them.
    if (stats.group_pieces_unread != 0) {
        say("  WARNING: %d clip group piece(s) could not be read, so that audio is\n"
            "      NOT in the project. On:",
            as_int(stats.group_pieces_unread));
        say_comma_list(stats.group_pieces_unread_names);
        say("\n");
        if (may_ask_for_the_session(run)) say("      Please send the session in.\n");
    }
    for (const auto& note : stats.stretch_notes)
        say("      stretch %.4f on %s\n", note.second, note.first.c_str());
    // The first row has a separate text for a count of 1. The nullptr before it fills the list
    // field, which must be given for the fourth field to be reached.
    say_count_lines(stats, {
        {&RunStats::alt_playlists_matched,
         "  %d alternate playlists matched to their parent track\n", nullptr,
         "  %d alternate playlist matched to its parent track\n"},
        {&RunStats::stereo_from_split_mono,
         "  %d Pro Tools stereo track(s) merged from split mono\n"},
    });
    // The sign of the second value carries the side: below zero is left, anything else is right.
    // The list is not capped, because each of these tracks has its pan knobs set in an unusual
    // way.
    if (!stats.one_side_outputs.empty()) {
        say("  %d track(s) output to ONE channel of a stereo output, so Pro Tools\n"
            "      plays the whole track from that side; written with both pan\n"
            "      knobs hard to that side:\n",
            as_int(stats.one_side_outputs.size()));
        for (const auto& entry : stats.one_side_outputs)
            say("      %s (%s)\n", entry.first.c_str(), entry.second < 0 ? "left" : "right");
    }
    // The last two %s belong together: either the request and the address are both filled in or
    // both are empty. Both therefore have to test the same condition.
    if (stats.surround_pan_automation_dropped != 0)
        say("  %d surround/multichannel strip(s) carry PAN automation that is NOT\n"
            "      written: a surround strip has no single pan, and its panner lanes\n"
            "      are not named in the session. Volume, trim and mute automation ARE\n"
            "      carried.%s%s\n",
            stats.surround_pan_automation_dropped,
            may_ask_for_the_session(run) ? " Please send the session: " : "",
            may_ask_for_the_session(run) ? kSupportAddress : "");
    // The list of strips follows in either case, so both endings close with a colon. At most 8
    // names print, then the number of the rest.
    if (!stats.strips_read_as_mono.empty()) {
        say("  WARNING: %d mixer strip(s) are neither mono nor stereo and were\n"
            "      read as mono. Level and mute are right; PAN IS NOT. This is\n"
            "      what a surround or multichannel strip looks like, which this\n"
            "      tool does not convert.%s\n",
            as_int(stats.strips_read_as_mono.size()),
            may_ask_for_the_session(run) ? " Please send the session:" : " The strips:");
        say_capped_lines(stats.strips_read_as_mono, 8);
    }
    say_count_lines(stats, {
        {&RunStats::fixed_lane_tracks, "  %d written as REAPER fixed lanes\n"},
        {&RunStats::tracks_empty,
         "  %d track(s) had no clips and were written empty, mixer state intact\n"},
    });
    // The click list is capped at the first 12 names, while the three lists after it print every
    // name.
    if (stats.click_tracks_left_out != 0)
        say("  %d Click track(s) left out (--no-click):%s\n", stats.click_tracks_left_out,
            summary_quoted_list(stats.click_track_names, true).c_str());
    // Pairs each list with its wording so that one loop prints all three. The entries are pointers
    // into `stats`, so no list is copied. The third label reports the opposite of the other two:
    // tracks that the skip options would remove but that were kept.
    const std::pair<const std::vector<std::string>*, const char*> left_out[] = {
        {&stats.hidden_left_out, "hidden track(s) left out (--skip-hidden-tracks):"},
        {&stats.inactive_left_out, "inactive track(s) left out (--skip-inactive-tracks):"},
        {&stats.hidden_inactive_kept,
         "hidden or inactive track(s) KEPT, because a written track needs them:"},
    };
    // The quoted list starts with its own space, so the format joins label and names without one.
    // Empty lists print nothing.
    for (const auto& list : left_out)
        if (!list.first->empty())
            say("  %d %s%s\n", as_int(list.first->size()), list.second,
                summary_quoted_list(*list.first, false).c_str());
    // One message per track, because each such track stays in the project although the click
    // option was given, and the user has to decide about it.
    for (const std::string& name : stats.click_with_other)
        say("  \"%s\" holds a Click II but also something else (inserts, sends, clips or\n"
            "      a name another track shares), so the click toggle leaves it in, whole.\n",
            name.c_str());
    // The suffix opens with " --" and runs onto a second line, so it must follow the sentence
    // directly, with no full stop in between.
    if (stats.tracks_unmatched != 0)
        say("  %d track(s) matched no strip row and were appended at the end%s\n",
            stats.tracks_unmatched,
            may_ask_for_the_session(run)
                ? " --\n      please send this session file, that should not happen"
                : "");
    // The two texts contradict each other, so at most one prints: delivered frozen, or freeze
    // records left out and the track unfrozen. As soon as one track was kept frozen, the general
    // sentence about unfrozen tracks is suppressed.
    if (stats.frozen_kept != 0)
        say("  %d frozen track(s) delivered FROZEN (Keep frozen tracks frozen is on): Pro Tools' "
            "own\n"
            "      freeze render plays, locked, so it sounds as it did even where a\n"
            "      plug-in cannot load. Track > Unfreeze in REAPER brings back the\n"
            "      source clips with the plug-ins live.\n",
            stats.frozen_kept);
    else if (stats.freeze_records != 0)
        say("  %d internal freeze record(s) left out (Pro Tools writes these when a\n"
            "      track is frozen). The track itself converts UNFROZEN: original\n"
            "      audio with its plug-ins live and editable.\n",
            stats.freeze_records);
    // With the option on, single tracks can still come out unfrozen. They are listed with their
    // reason, independently of the choice above.
    if (!stats.frozen_unfrozen.empty()) {
        say("  %d frozen track(s) converted UNFROZEN although Keep frozen tracks frozen is on:\n",
            as_int(stats.frozen_unfrozen.size()));
        for (const auto& entry : stats.frozen_unfrozen)
            say("      %s: %s\n", entry.first.c_str(), entry.second.c_str());
    }
    // Two reasons for the same result, a muted track, kept on separate lines because the cause in
    // Pro Tools differs.
    say_count_lines(stats, {
        {&RunStats::tracks_inactive_muted,
         "  %d track(s) were INACTIVE in Pro Tools and are written MUTED --\n"
         "      silent, as they were, with clips and plug-ins intact. Unmute\n"
         "      in REAPER to bring one back.\n"},
        {&RunStats::tracks_voice_off,
         "  %d track(s) had VOICE set to OFF in Pro Tools and are\n"
         "      written MUTED -- silent, as they were, with clips and\n"
         "      plug-ins intact. REAPER has no voice limit, so unmute\n"
         "      to bring one back.\n"},
    });
    // The flag is true in the good case, so the warning hangs on its negation. It puts every track
    // name in this summary in doubt, and playlist matching as well, since that works by name.
    if (!stats.track_names_bound)
        say("  WARNING: this session holds a track type this build does not\n"
            "      recognize, so CURRENT track names could not be bound and the\n"
            "      ORIGINAL names were kept instead. Track names and playlist\n"
            "      matching in this conversion may be wrong.%s\n",
            may_ask_for_the_session(run)
                ? " Please send the\n      session in -- this is a gap in the tool, not in your session."
                : "");
    // The first three rows describe clips changed to match what Pro Tools plays where clips
    // overlap; the last three count fades that were not carried. Those three have a singular text,
    // again after a nullptr for the unused list.
    say_count_lines(stats, {
        {&RunStats::clip_heads_late,
         "  %d clip head(s) start later, under the clip Pro Tools draws over them\n"},
        {&RunStats::clips_covered_muted,
         "  %d clip(s) muted, covered end to end by the clip drawn over them\n"},
        {&RunStats::clip_tails_silenced,
         "  %d clip tail(s) silenced under a MUTED covering clip\n"
         "    (Pro Tools renders silence there; the mute does not reveal the tail)\n"},
        {&RunStats::fades_dropped_as_clips, "  %d fade references dropped as clips\n", nullptr,
         "  %d fade reference dropped as a clip\n"},
        {&RunStats::fades_no_edge, "  %d fades sat on no kept clip edge\n", nullptr,
         "  %d fade sat on no kept clip edge\n"},
        {&RunStats::fades_not_understood, "  %d fade records not understood\n", nullptr,
         "  %d fade record not understood\n"},
    });
}

void print_fades_and_ramps(const RunStats& stats, const ConvertOptions& options) {
    // These fades keep their curve through a volume envelope and are counted apart from the
    // inexact ones below, which had to take the nearest REAPER shape.
    if (stats.fades_as_envelopes != 0)
        say("  %d fade(s) have a shape REAPER's fade cannot make. Each is written\n"
            "      as a volume envelope on the item, following Pro Tools' curve; the\n"
            "      item's own fade is left empty there.\n",
            stats.fades_as_envelopes);
    const int inexact = stats.fades_inexact;
    const int steps = stats.fades_step_presets;
    // Kept as one format because two branches below use it. It takes a single %d.
    const char* step_line =
        "      %d of them are step presets: Pro Tools jumps at one end of the fade\n"
        "      where a REAPER fade slopes.\n";
    // The option decides the reason given for the same counter. With plain fades on, the nearest
    // shape was the user's choice, so the deviation and the step presets are described. With it
    // off, the fades counted here are those that could not take an envelope.
    if (inexact != 0 && options.plain_fades) {
        // The deviation is quoted only when one was recorded, so the text never claims "up to 0.0
        // dB". With 4 inexact fades, a worst of 2.5 dB and 1 step preset, the output says 4 fades,
        // up to 2.5 dB, then "1 of them".
        if (stats.fades_worst_db > 0)
            say("  %d fade(s) have a shape REAPER's fade cannot make exactly. With\n"
                "      \"Use REAPER fades only\" on, each is written as the\n"
                "      nearest REAPER shape, up to %.1f dB from Pro Tools inside the fade.\n",
                inexact, stats.fades_worst_db);
        else
            say("  %d fade(s) have a shape REAPER's fade cannot make exactly. With\n"
                "      \"Use REAPER fades only\" on, each is written as the\n"
                "      nearest REAPER shape.\n",
                inexact);
        if (steps != 0) say(step_line, steps);
    } else if (inexact != 0) {
        say("  %d fade(s) have a shape REAPER's fade cannot make exactly and could\n"
            "      not take an envelope (shortened by an edit, or cut by the edge of\n"
            "      a clip group). Each is written as the nearest REAPER shape.\n",
            inexact);
    } else if (steps != 0 && options.plain_fades) {
        say(step_line, steps);
    }
    // Separate from the inexact fades: there the difference is known, here the shape setting has
    // not been measured, so no figure can be given.
    if (stats.fades_unmeasured != 0)
        say("  %d fade(s) use a shape setting not yet measured against Pro Tools.\n"
            "      Each is written as the plain fade of its slope.\n",
            stats.fades_unmeasured);
    // The number of ramps and the number of added points are separate counters; `counted` supplies
    // the second with its noun.
    if (stats.volume_ramps_subdivided != 0)
        say("  %d volume automation ramp(s) follow Pro Tools' fader between their\n"
            "      two breakpoints: %s added along the way.\n",
            stats.volume_ramps_subdivided, counted(stats.volume_ramp_points_added, "point").c_str());
    say_count_lines(stats, {
        {&RunStats::stretch_cross_tempo,
         "  %d stretched clip(s) cross a tempo change and follow the tempo on\n"
         "      both sides of the change, as in Pro Tools\n"},
        {&RunStats::scurve_neutral,
         "  %d S-curve fade(s) at the neutral setting written as straight lines,\n"
         "      as Pro Tools plays them\n"},
    });
}

void print_alternate_playlists(const RunStats& stats, const ConvertOptions& options) {
    say_count_lines(stats, {
        {&RunStats::placements_lost,
         "  %d clip placement(s) LEFT OUT: the clip they name has no length or\n"
         "      no audio file in this session, so there is nothing to play.\n"},
        {&RunStats::deleted_placements,
         "  %d deleted clip placement(s) are still in this session: edits or takes\n"
         "      removed from a track that Pro Tools keeps in the file for its undo\n"
         "      queue and cannot show after a reopen. Left out, as the author removed\n"
         "      them.\n"},
    });
    // Playlists flagged as alternates and not flagged as freeze records.
    int set_aside = 0;
    // The two flag vectors run in parallel, but the second may be shorter, and a missing entry
    // counts as 0. The bounds test has to come before the element is read.
    for (size_t i = 0; i < stats.alt_playlist_flags.size(); ++i) {
        const bool second = i < stats.alt_playlist_second_flags.size() &&
                            stats.alt_playlist_second_flags[i] != 0;
        // A freeze record also carries the alternate flag, so it is taken out here. Flags {1, 1,
        // 0} with second flags {0, 1} give 1: index 0 counts, index 1 is a freeze record and index
        // 2 is no alternate.
        if (stats.alt_playlist_flags[i] != 0 && !second) ++set_aside;
    }
    if (set_aside != 0) {
        // The count is the same either way; the option decides only whether the playlists became
        // lanes or were left out.
        if (options.keep_alt_takes)
            say("  %s kept as lanes (--drop-alt-takes to leave them out)\n",
                counted(set_aside, "alternate playlist").c_str());
        else
            say("  %s set aside (--drop-alt-takes was given)\n",
                counted(set_aside, "alternate playlist").c_str());
    }
    // The blank line separates the plug-in section from everything before it and prints even when
    // that section turns out empty.
    say("\n");
}

// Starts with the totals, then gives one block per reason why a plug-in did not come across fully,
// and ends with the advice on installing and troubleshooting. Blocks with nothing to list are
// skipped.
void print_plugins(const Run& run) {
    const RunStats& stats = run.stats;
    const int instances = sum_counts(stats.plugin_instances);
    // Without any instance the whole section is left out, including the long advice at its end.
    if (instances <= 0) return;
    // The two totals have different sources: the instances are summed from counts per plug-in,
    // while the carried ones are report rows whose result is 0. Both must cover the same slots for
    // the sentence to add up.
    int carried = 0;
    for (const FxSlotText& row : stats.plugin_report_rows)
        if (row.result == 0) ++carried;
    say("  %d plug-in instances found, %d written with their settings\n", instances, carried);

    if (!stats.aax_only_counts.empty()) {
        say("    %d cannot transfer - AAX only, no VST/VST3 version exists:\n",
            sum_counts(stats.aax_only_counts));
        long long processing = 0;
        for (const auto& entry : stats.aax_only_counts) {
            // The counts are keyed by plug-in id. The display name is used where one is known,
            // otherwise the id itself is printed. Both choices are existing strings, so the
            // reference needs no copy.
            const auto named = run.plugins.plugin_id_names.find(entry.first);
            const std::string& name =
                named != run.plugins.plugin_id_names.end() ? named->second : entry.first;
            say("      %-24s x%d\n", name.c_str(), entry.second);
            // Looked up by the id, not by the display name, and adds instances rather than
            // plug-ins. With A used 3 times and processing audio, and B used twice without, the
            // block says 5 cannot transfer and 3 of these processed audio.
            if (stats.plugins_processing.count(entry.first) != 0) processing += entry.second;
        }
        // Separates losses that can be heard from those that cannot. Only when no listed plug-in
        // processed audio does the text say that the mix is unaffected.
        if (processing != 0)
            say("      %d of these processed audio, so that much of the mix is\n"
                "      not carried. The rest did not touch the sound.\n",
                static_cast<int>(processing));
        else
            say("      None of these processed audio: the mix is unaffected.\n");
        say("      Avid ships these with Pro Tools in AAX form only. No converter\n"
            "      can move them. If you still have Pro Tools, print or commit\n"
            "      those tracks to audio before converting.\n");
        // The empty slots stand for the plug-ins listed above, so this is nested in their block
        // and absent when no slot was written.
        if (stats.placeholder_count != 0)
            say("      %d empty slot(s) were left in place, named and BYPASSED, so\n"
                "      the chain order survives and you can see exactly where each\n"
                "      one sat. REAPER shows them red because there is no such\n"
                "      plug-in to load; drop a replacement on the slot, or delete\n"
                "      it. --no-aax-slots leaves them out.\n",
                stats.placeholder_count);
    }
    // Here the id leads the row and the known name, if any, follows it, the reverse of the AAX
    // list. The text asks the user to report these plug-ins, and the id is what identifies them.
    if (!stats.plugins_unrecognized.empty()) {
        say("    %d not recognized:\n", sum_counts(stats.plugins_unrecognized));
        for (const auto& entry : stats.plugins_unrecognized) {
            const auto named = run.plugins.plugin_id_names.find(entry.first);
            if (named != run.plugins.plugin_id_names.end())
                say("      %-24s x%d   %s\n", entry.first.c_str(), entry.second,
                    named->second.c_str());
            else
                say("      %-24s x%d\n", entry.first.c_str(), entry.second);
        }
        say("      Avid's own stock processors exist only as AAX and no tool can\n"
            "      move them. The AIR instruments bundled with Pro Tools are also\n"
            "      sold as VST: if one of these is installed for REAPER, or it is\n"
            "      anything else, send this report to %s\n"
            "      and say which one.\n",
            kSupportAddress);
    }
    if (!stats.plugins_no_state.empty()) {
        say("    %d skipped - Pro Tools stored no transferable state:\n",
            sum_counts(stats.plugins_no_state));
        for (const auto& entry : stats.plugins_no_state)
            say("      %-24s x%d\n", entry.first.c_str(), entry.second);
    }
    // These slots exist in the project but without their settings, which sets them apart from the
    // skipped ones above. The .vst3 remark inside counts a part of the same list, so it stays
    // nested.
    if (!stats.plugins_offline_named.empty()) {
        say("    %d placed OFFLINE - the plug-in is named but its\n"
            "      Pro Tools settings were not carried (the report\n"
            "      says why for each). Switch one online in REAPER\n"
            "      and it loads at its own defaults:\n",
            sum_counts(stats.plugins_offline_named));
        for (const auto& entry : stats.plugins_offline_named)
            say("      %-24s x%d\n", entry.first.c_str(), entry.second);
        if (stats.vst3_named_offline != 0)
            say("      (%d of these were named from a .vst3 entry, whose class\n"
                "       id the cache does not store - they may not resolve)\n",
                stats.vst3_named_offline);
    }
    if (stats.skipped_fx_count != 0)
        say("    %d left out - bypassed or inactive in Pro Tools (--skip-bypassed-fx)\n",
            stats.skipped_fx_count);
    // Counts entries, not instances, because each row pairs a plug-in with what it needs and holds
    // no number. The settings are in the project in this case, so installing the plug-in is
    // enough.
    if (!stats.missing_fx_inserted.empty()) {
        say("    %d written but NOT INSTALLED for REAPER on this machine:\n",
            as_int(stats.missing_fx_inserted.size()));
        for (const auto& entry : stats.missing_fx_inserted)
            say("      %-24s needs %s\n", entry.first.c_str(), entry.second.c_str());
        say("      Their settings ARE in the project. Install the VST3 (or VST)\n"
            "      build of each and REAPER will pick them up on next load.\n"
            "      This is almost always the SAME PRODUCT YOU ALREADY OWN --\n"
            "      most Pro Tools users installed the AAX and nothing else.\n"
            "      Re-run the maker's installer and select VST3.\n");
    }
    // The counterpart for slots left out on request: nothing of them is in the project, so the
    // text gives no advice about installing and reloading.
    if (!stats.missing_fx_left_out.empty()) {
        say("    %d NOT INSTALLED for REAPER on this machine and LEFT OUT (as asked):\n",
            as_int(stats.missing_fx_left_out.size()));
        for (const auto& entry : stats.missing_fx_left_out)
            say("      %-24s needs %s\n", entry.first.c_str(), entry.second.c_str());
    }
    // One format string with a single %s, filled by the address at the end. Any percent sign added
    // to this text must be doubled, and another conversion would need another argument. It prints
    // whenever at least one instance was found, even if all were carried.
    say("    WHAT REAPER NEEDS INSTALLED, AND WHAT IT DOES NOT:\n"
        "      Nothing about Pro Tools has to be installed for this to work,\n"
        "      and neither do the AAX plug-ins. This read the session file.\n"
        "      REAPER is different: it cannot load an AAX, so every plug-in\n"
        "      above also has to exist on this machine as a VST, VST2 or VST3.\n"
        "      Most makers ship that in the same installer, under the same\n"
        "      license, with the VST or VST3 option selected.\n\n"
        "      IF A PLUG-IN IS MISSING and you think it should be there,\n"
        "      check it in REAPER before assuming the conversion failed:\n"
        "        1. Click any insert slot in the project and search for that\n"
        "           plug-in by name.\n"
        "        2. NOT in the list? REAPER does not have it. Either install\n"
        "           the VST or VST3 build from the maker, or -- if you know\n"
        "           it IS installed -- have REAPER look again:\n"
        "           Options > Preferences > Plug-ins > VST > Re-scan\n"
        "           (\"Clear cache and re-scan\" if a plain one finds nothing).\n"
        "           The settings are already in this project either way, and\n"
        "           appear the moment REAPER can see the plug-in.\n"
        "        3. IS in the list, and it still did not come across? Then the\n"
        "           fault is in the conversion. Send the report .txt written\n"
        "           beside the .rpp -- add --report if it was not used --\n"
        "           to %s and name the plug-in. Nothing\n"
        "           else is needed.\n\n"
        "      IF REAPER CRASHES OR HANGS opening the project, a plug-in is the\n"
        "      usual cause. Open it again with File > Open project and select\n"
        "      \"Open with FX offline (recovery mode)\" (or say Yes when REAPER\n"
        "      offers to load it with all FX offline), then bring the plug-ins\n"
        "      back online one at a time to find the one that fails.\n",
        kSupportAddress);
}

// Only the first channel's settings are written for these instances, so the right channel may
// sound different. The names are capped at 8, but the count in the warning is the full number.
void print_multimono(const RunStats& stats) {
    if (stats.multimono_names.empty()) return;
    say("  WARNING: %d unlinked MULTI-MONO instance(s). Pro Tools stores a\n"
        "      separate set of settings per channel and this tool writes the\n"
        "      FIRST only, so the second channel's settings are lost. Check\n"
        "      these by hand:\n",
        as_int(stats.multimono_names.size()));
    say_capped_lines(stats.multimono_names, 8);
}

}  // namespace

// The order of the calls is part of the text. print_track_states refers to real-time properties
// and ReaSurroundPan "below", which print_clock_notes and print_builds_and_surround then explain,
// and print_groups_not_linked speaks of groups named above. Moving a section means checking such
// references.
void print_summary_tracks(Run& run, const ConsoleSummaryFacts& facts, const ConvertOptions& options) {
    // The one call that changes the run: it fills even_trims, so code that needs that counter has
    // to run after this.
    print_track_states(run.stats, facts, options);
    print_folders(run.stats);
    print_links_and_polarity(run.stats);
    print_clip_effects_and_standins(run.stats, facts);
    print_clock_notes(run.stats);
    print_builds_and_surround(run, facts);
    print_video(run.stats, options);
    print_groups_not_linked(run, facts);
    print_placement(run, facts);
    print_fades_and_ramps(run.stats, options);
    print_alternate_playlists(run.stats, options);
    print_plugins(run);
    // Stays last so that the multi-mono warning is the final thing on the console, as the header
    // promises.
    print_multimono(run.stats);
}
