// A converter report read into a small value: the track and plug-in counts, up to four
// one-line summaries of its "NEEDS A LOOK" section and the whole text. Also the counts
// wording that the queue and the history show, and which report file belongs to a project.
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <string>

struct SeededReport {
    bool hasReport = false;  // true in every parsed record
    int tracks = 0;          // from the "N tracks (" line
    int plugins = 0;         // instances found
    int withSettings = 0;    // written with their settings
    QStringList look;        // at most 4 summaries, in report order
    QString text;            // the whole report
};

// Parses one report (UTF-8). When `stem` is given it receives the lower-cased file stem of
// the report's "source   " line, or "" when there is none. Any text parses; a text that is
// not a report gives a record with zero counts.
SeededReport parse_report_text(const std::string& text, std::string* stem = nullptr);

// "1 track", "0 tracks", "12 tracks".
QString countTracks(int n);
// "1 plug-in, 0 with settings", "5 plug-ins, 3 with settings".
QString countPlugins(int fx, int written);
// The two joined by " · ".
QString countsText(int tracks, int fx, int written);

// Each byte of a UTF-8 text through the C locale's tolower (ASCII letters only).
std::string ascii_lower(const std::string& s);
// The verdict cache key of a session: "p:" + the lower-cased path.
std::string report_key(const std::string& session_path);

// The report of a project: the current name when that file exists, else the older name
// when that exists, else the current name.
std::string existing_report_for(const std::string& project_path);

// Reads every "*-report.txt" file of the folder and stores each report that names its
// session under the session's lower-cased stem (a later file replaces an earlier one).
// Returns how many were stored; a folder that cannot be listed adds nothing.
int load_seed_reports(const std::string& folder, std::map<std::string, SeededReport>& out);
