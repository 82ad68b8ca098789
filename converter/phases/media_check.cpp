/*
 * Looks up the session's audio files, gathers the names not found in the run's stats, then prints
 * up to two console reports: files in sibling folders, and missing files.
 */
#include "phases/media_check.h"

#include <string>

#include "util/console.h"
#include "loader/ptf_format.h"
#include "model/run.h"
#include "readers/media_files.h"

void check_media(Run& run, const PTFFormat& ptf) {
    RunStats& stats = run.stats;

    for (const auto& file : ptf.audio_files()) {
        if (file.name.empty()) continue;
        // Names are appended without dropping repeats, so a missing name listed twice counts
        // twice.
        if (!file_exists(find_media_file(run.media, file.name))) stats.missing_media.push_back(file.name);
    }

    if (run.media.sibling_folder_files != 0) {
        say("  %d audio file(s) the session lists are in its own sibling folder(s)\n"
            "      rather than the media folder:",
            run.media.sibling_folder_files);
        // The folders continue the heading's line, so both messages below begin with the line
        // break that ends it.
        for (const auto& [folder, count] : run.media.sibling_folder_counts)
            say(" %s (%d)", folder.c_str(), count);
        if (stats.clips_outside_audio_dir != 0)
            say("\n      %d clip(s) use them; their FILE lines point there.\n",
                stats.clips_outside_audio_dir);
        else
            say("\n      No clip uses them (freeze renders are not needed: the frozen\n"
                "      track converts from its source with the plug-in live).\n");
    }

    // Set before the early return, so the count is written even when nothing is missing.
    stats.missing_media_count = static_cast<int>(stats.missing_media.size());
    if (stats.missing_media.empty()) return;
    say("  WARNING: %d referenced audio file(s) are not in \"Audio Files\" or beside it:\n",
        stats.missing_media_count);
    for (size_t i = 0; i < stats.missing_media.size() && i < 6; ++i)
        say("      %s\n", stats.missing_media[i].substr(0, 64).c_str());
    // With 9 missing, six names are printed and this says 3 more; with exactly 6 it is skipped.
    if (stats.missing_media.size() > 6)
        say("      ... and %d more\n", stats.missing_media_count - 6);
    say("      REAPER will search for these on load and may look frozen while\n"
        "      it does. Answering \"ignore missing files\" opens the rest fine.\n");
}
