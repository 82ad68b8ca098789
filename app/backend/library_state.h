// The session library's state inside Backend: the settings that are not saved, the last
// scan's results, the view's derived tables, the folder and header open state, the row
// geometry and the current row. Backend holds one LibraryState.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "session_scan.h"

// Where one folder sits below the library root.
struct LibraryFolderPlace {
    std::string header;                  // nearest header folder above it; "" for none
    std::vector<std::string> ancestors;  // folders between the root and it, outermost first
    std::string label;                   // its own name as its folder row shows it
};

// What one walk of the library root found. Made on a worker thread from copies of the
// inputs; it reads the disk and nothing of Backend.
struct LibraryScan {
    std::vector<std::string> sessionPaths;       // ".ptx" files, in listing order
    std::map<std::string, long long> modTimes;   // lowered path -> modification time
    std::vector<vadodo::SessionEntry> entries;   // classify() of every session path
    vadodo::ScanOptions options;                 // the options `built` was made with
    std::vector<vadodo::SessionEntry> built;     // build_library(sessionPaths, options)
    bool capped = false;                         // the walk stopped at its limit of sessions
};

// The text after the last "." of a session path, ASCII-lowered; empty without a ".".
std::string session_extension(const std::string& path);

// The ".ptx" files below a folder (UTF-8, "/" separators), in listing order, with the
// library's listing limits (its depth and number of sessions; the media beside them never
// count); older formats are not listed. `capped`, where given, tells whether the walk
// stopped at its limit.
std::vector<std::string> session_files_below(const std::string& root, bool* capped = nullptr);

// The sessions a folder handed to the queue holds: the library's view of it with the
// library's default filters (automatic backups left out, nothing hidden), in its order.
std::vector<std::string> sessions_in_folder(const std::string& folder);

// Lists the root (UTF-8, "/" separators) with the library's listing limits, keeps the
// session files, reads their times and classifies them.
LibraryScan scan_library_root(const std::string& root, const vadodo::ScanOptions& options);

struct LibraryState {
    // Settings kept only for the run of the program.
    bool showHidden = false;
    QString filter;
    QString typeFilter;

    // The scan.
    bool scanning = false;
    bool scanned = false;
    bool capped = false;  // the last walk stopped at its limit of sessions
    std::uint64_t scanGeneration = 0;  // the scan whose result is awaited; older ones are dropped
    std::vector<std::string> sessionPaths;
    std::map<std::string, long long> modTimes;
    std::vector<vadodo::SessionEntry> scanEntries;
    // The view made by the walk's worker, valid for the options it was made with until the
    // first rebuild after the scan.
    bool builtFresh = false;
    vadodo::ScanOptions builtOptions;
    std::vector<vadodo::SessionEntry> built;

    // Derived by the rebuild.
    std::set<std::string> ambiguousStems;         // lowered stems with two or more extensions
    std::map<std::string, long long> folderNewest;  // lowered group folder -> newest time
    mutable std::unordered_map<std::string, LibraryFolderPlace> placeCache;  // filled by reads

    // Folder grouping tables, rebuilt from the sorted rows.
    QHash<QString, int> folderCounts;
    QHash<QString, int> headerCounts;  // lowered header -> rows below it
    QSet<QString> knownHeaders;
    QHash<QString, QStringList> headerLines;

    // Open and closed folders and headers; kept across rebuilds, never saved.
    bool allExpanded = false;
    QSet<QString> openFolders;    // used while allExpanded is false
    QSet<QString> closedFolders;  // used while allExpanded is true
    QSet<QString> closedHeaders;
    int folderRev = 0;

    // Row geometry.
    int oneLine = 24;
    int twoLine = 32;
    int folderRow = 26;
    int headerRow = 26;
    QString geometryKey;
    std::vector<double> tops;
    double exactHeight = 0.0;

    int current = -1;
};

// Process-wide counts of folder-place lookups and of places worked out, read by the
// PTX_PERF lines of the folder and header toggles.
extern long g_placeCalls;
extern long g_placeMisses;
