/*
 * Reports from the shared run state, so it has to be called once the counts and the output path
 * are final; only the saving version is looked up here, in the session's bytes.
 */
#include "writer/console_summary.h"

#include "front/console.h"
#include "phases/run_state.h"
#include "readers/saved_by.h"

void print_console_summary(const uint8_t* bytes, uint64_t length) {
    const RunState& run = run_state();
    const RunStats& stats = run.stats;

    SavedBy saved_by;
    find_pro_tools_version_text(bytes, length, saved_by);
    // The cast drops any fraction of the rate: 47952.05 would print as 47952.
    const long long rate = static_cast<long long>(run.session_rate);
    if (saved_by.version.empty())
        say("\n  Read:  Pro Tools (this session does not record which version saved it), %lld Hz, "
            "%g BPM\n",
            rate, run.session_tempo);
    else
        say("\n  Read:  %s %s, %lld Hz, %g BPM\n", saved_by.product.c_str(),
            saved_by.version.c_str(), rate, run.session_tempo);

    if (run.settings.dry_run)
        say("  Not written (%s).\n", "--check");
    else
        say("  Wrote: %s\n", stats.output_path_in_use.c_str());

    say("\n");
    // Printed after a dry run too; the clip figure grows by one with each ITEM block
    // append_audio_item makes.
    say("  %d tracks, %d clips, %d MIDI notes\n", stats.output_tracks, stats.items_written,
        stats.midi_notes_written);
}
