// The master fader on a bus track of its own. Pro Tools runs a master fader's plug-ins after
// the fader, REAPER runs the master's plug-ins before its volume; when the master fader has
// plug-ins and stands away from 0 dB or is automated, this post-pass rewrites the finished
// project: the master's level and volume automation move onto a new track named after the
// master fader, every top-level track's main send is switched off and replaced by a receive on
// that track, and REAPER's master keeps the plug-ins at unity.
#pragma once

#include <cstdint>
#include <string>

#include "util/safe_replace.h"

struct RunStats;

struct ConvertOptions;
struct SessionModel;

// The rewritten project text, or empty when the text cannot be rewritten (no top-level track,
// unbalanced folders or master envelope, no MASTER_VOLUME line, an unreadable receive). The new
// track `track_name` (unquoted) goes before the first top-level track whose quoted NAME text is
// `insert_before`, or after the last track when that is empty or not found; receive sources at
// or after that place move up by one. `senders` receives the number of tracks now playing
// through the new track (0 on failure).
std::string master_bus_text(const std::string& project, const std::string& track_name,
                            double level_db, uint32_t colour, const std::string& insert_before,
                            int& senders);

// Rewrites the project at `path` as master_bus_text does, replacing it through path + ".mtmp"
// and path + ".mold". Returns the number of senders, or 0 when the project stays as written.
// `not_written` (when given) is set when the project could be rewritten but could not be read
// or replaced on the drive, and cleared otherwise.
int master_bus_pass(const std::string& path, const std::string& track_name, double level_db,
                    uint32_t colour, const std::string& insert_before,
                    const ReplaceFileOps& ops = default_replace_ops(), bool* not_written = nullptr);

// After the project is closed (and after the video track pass): runs the pass when the master
// fader has plug-ins, stands away from unity or is automated, and neither --check nor
// --plain-master is given; stores the number of senders in master_track_senders, and in
// master_track_not_written whether the pass was due but its rewrite did not reach the drive.
void run_master_bus_pass(RunStats& stats, const std::string& path, const ConvertOptions& options,
                         const SessionModel& model);
