// The library view made from a scan and the view's settings: the filtered, ordered rows and
// the tables the folder grouping reads. Pure and free of Backend, so the scan's worker can
// make it beside the walk and hand it over ready; the window thread makes it the same way
// after a change of the settings.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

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

// Where a folder (UTF-8 path, "/" or "\" separators) sits below the root.
LibraryFolderPlace folder_place(const std::string& root, const std::string& path);

// The places of folders below one root, each worked out once.
class LibraryPlaces {
public:
    explicit LibraryPlaces(std::string root = {}) : root_(std::move(root)) {}
    const std::string& root() const { return root_; }
    // The reference stays good until the places are cleared or replaced.
    const LibraryFolderPlace& at(const std::string& path);
    bool worked_out(const std::string& path) const { return places_.count(path) != 0; }
    void clear() { places_.clear(); }

private:
    std::string root_;
    std::unordered_map<std::string, LibraryFolderPlace> places_;
};

// What a walk of the root found: the session files, their times and classified entries.
struct LibraryFiles {
    std::vector<std::string> sessionPaths;       // ".ptx" files, in listing order
    std::map<std::string, long long> modTimes;   // lowered path -> modification time
    std::vector<vadodo::SessionEntry> entries;   // classify() of every session path
};

// Everything the view depends on beside the scan itself.
struct LibraryViewSettings {
    std::string root;            // the library root as set
    vadodo::ScanOptions options; // backups, hidden list, hidden shown
    int only = 0;                // 1: only backups and hidden sessions
    QString typeFilter;          // "" or session words joined by ";"
    QString filter;              // text the name or folder holds
    int sort = 0;                // 1 newest first, else by name
    bool grouped = false;        // grouped by folder

    bool operator==(const LibraryViewSettings& o) const;
    bool operator!=(const LibraryViewSettings& o) const { return !(*this == o); }
};

// The made view.
struct LibraryView {
    LibraryViewSettings settings;                 // what it was made with
    std::vector<vadodo::SessionEntry> rows;       // the rows in their order
    std::set<std::string> ambiguousStems;         // lowered stems with two or more extensions
    std::map<std::string, long long> folderNewest;  // lowered group folder -> newest time
    LibraryPlaces places;                         // the group folders of the rows, worked out
    QHash<QString, int> folderCounts;             // group folder -> rows in it
    QHash<QString, int> headerCounts;             // lowered header -> rows below it
    QSet<QString> knownHeaders;
    QHash<QString, QStringList> headerLines;      // group folder -> header rows before it
    int hiddenCount = 0;                          // live sessions of the scan that are hidden
};

// Builds the view of the scanned files.
LibraryView build_library_view(const LibraryViewSettings& settings, const LibraryFiles& files);
