// The report phase: the conversion report (a plain-text account of the session, the tracks,
// every plug-in instance and what happened to it, what REAPER needs installed, and what needs a
// look), the run's summary line, and with --report the report file beside the project, which
// the desktop application reads and parses. Its wording and spacing are therefore fixed.
#pragma once

#include <string>
#include <vector>

#include "model/track_record.h"

struct Run;
struct RunStats;

class PTFFormat;
struct ApiResult;
struct ConvertOptions;
struct SessionModel;

// The report's path beside the project: the project path without its extension, followed by
// "-vantrel-report.txt". Only a "." after the last "/" or "\" starts an extension, so a dot in
// a folder name keeps the whole path. Where the report's file name would pass 255 bytes, the
// end of the stem is cut off (between UTF-8 sequences), as for every file beside the project.
std::string report_path_for(const std::string& project_path);

// The project path the report is named after: the path written, or under --check the path the
// project would have had (-o, else the session path with ".rpp").
std::string report_project_path(RunStats& stats, const ConvertOptions& options);

// The plug-in instances that arrived with their Pro Tools settings (outcome 0).
int count_settings_carried(const RunStats& stats);

// Session facts the report prints beside the run-wide counters.
struct ReportFacts {
    std::string session_path;   // as given
    std::string output_path;    // as finally written
    bool check_run = false;     // --check: nothing was written
    int version_byte = 0;       // the session format version as the loader reports it
    int saved_by_year = -1;     // the year of the saved-by version text; -1 unknown
    long long sample_rate = 48000;
    double tempo = 120.0;
    bool tempo_map = false;     // the session's tempo holds more than one event
    const std::vector<TrackRecord>* tracks = nullptr;  // the output tracks
};

// What the report text adds up to besides its lines.
struct ReportTotals {
    int instances_found = 0;  // the total of the plug-in instance counts
    int needs_look = 0;       // groups listed under NEEDS A LOOK
};

// Builds the whole report text from the facts and the run-wide state.
std::string build_report_text(Run& run, const ReportFacts& facts, ReportTotals& totals);

// The report phase of convert_session: announces stage 5, builds the report text and the
// summary line, hands both report fields to `result` when given, and under --report writes the
// file (a file that cannot be written completely is removed and named on the console).
void run_report_phase(Run& run, const PTFFormat& ptf, const ConvertOptions& options,
                      const SessionModel& model, ApiResult* result);
