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
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "library/library_view.h"
#include "session_scan.h"

// What one walk of the library root found, and the view of it. Made on a worker thread from
// copies of the inputs; it reads the disk and nothing of Backend.
struct LibraryScan {
    LibraryFiles files;
    LibraryView view;                            // the view with the settings of the scan's start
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
// session files, reads their times, classifies them and makes their view with `settings`.
LibraryScan scan_library_root(const std::string& root, const LibraryViewSettings& settings);
// Classifies the scan's session paths and makes their view with `settings`.
void classify_and_view(LibraryScan& scan, const LibraryViewSettings& settings);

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
    // What the last scan found; shared with a view being made on a worker. Never null.
    std::shared_ptr<const LibraryFiles> files = std::make_shared<const LibraryFiles>();

    // The view in the model: the settings it was made with and what it derived. A view made
    // on a worker is taken only while it is the newest asked for and its settings still hold.
    std::uint64_t viewGeneration = 0;
    int viewsInFlight = 0;                 // views being made on workers
    int rebuildsDue = 0;                   // views asked for "soon" and not asked for yet
    // Scanned sessions from which a view after a change of the settings is made on a worker;
    // below it the window thread makes it in a few milliseconds.
    std::size_t viewOnWorkerFrom = 2000;
    LibraryViewSettings viewSettings;
    std::set<std::string> ambiguousStems;  // lowered stems with two or more extensions
    mutable LibraryPlaces places;          // made with the view, filled further by reads
    int hiddenCount = 0;                   // of the scan entries, while hiddenCountFresh
    bool hiddenCountFresh = false;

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
