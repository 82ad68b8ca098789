// The reports known of sessions: each session's own report with the size and time its file had
// when the report was taken, the counts a restored queue row kept, and the seed reports found
// by a session's file stem.
#pragma once

#include <QString>

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/seeded_report.h"
#include "common/session_look.h"

class ReportCache {
public:
    // The session's (UTF-8 path) own report, else a seed report of its stem, else an empty
    // record. Valid while the record stays in the cache.
    const SeededReport& seeded(const std::string& sessionPath) const;
    // Stores the session's report and stamps the session file's size and time.
    void remember(const std::string& sessionPath, const SeededReport& report);
    // The same, stamped with what a look at the session file found.
    void remember(const std::string& sessionPath, const SeededReport& report, const SessionLook& look);
    // Whether the cached report still describes the session file on disk: true for a report
    // without a stamp or a file that cannot be read, false without a report.
    bool fresh(const std::string& sessionPath) const;
    // The same, for the file as a look at it found it.
    bool fresh(const std::string& sessionPath, const SessionLook& look) const;
    // The counts text of a session: its report's, else the counts its restored row kept, else "".
    QString counts(const std::string& sessionPath) const;
    // The counts text queue.tsv kept for a restored row.
    void keepRestoredCounts(const std::string& sessionPath, const QString& counts);
    // Restored counts by report_key, made ready to be kept whole.
    using RestoredCounts = std::unordered_map<std::string, QString>;
    // The table of many rows' counts, each by its report_key, in row order, part after part (a
    // later row's counts win). It touches no cache: it may be made on any thread.
    static RestoredCounts restoredCountsOf(std::vector<std::vector<std::pair<std::string, QString>>> parts);
    // A table kept whole: a cache that kept none takes it as it is; else its counts win.
    void keepRestoredCounts(RestoredCounts counts);
    // Drops the session's own report and stamp; with `counts` also its restored counts.
    void forget(const std::string& sessionPath, bool counts = false);
    // Stores every report of a folder of seed reports under its session's stem.
    int loadSeeds(const std::string& folder);

private:
    void keep(const std::string& sessionPath, const SeededReport& report, bool stamped, std::string stamp);
    // Whether the session's report holds for a file of that stamp (none read: it holds).
    bool holds(const std::string& sessionPath, bool stamped, const std::string& stamp) const;
    std::map<std::string, SeededReport> reports_;  // "p:"+lowered path, or a seed's stem
    std::map<std::string, std::string> stamps_;    // "p:"+lowered path -> "size|mtime"
    // "p:"+lowered path -> queue.tsv counts; a restored queue stores one a row.
    std::unordered_map<std::string, QString> restoredCounts_;
};
