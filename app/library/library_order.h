// The order of the library view: flat by name or newest first, or grouped by folder with the
// folders that share headers kept together.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "library/library_view.h"
#include "session_scan.h"

struct LibraryOrder {
    int sort = 0;          // 1 newest first, anything else by name
    bool grouped = false;  // grouped by folder
    LibraryPlaces* places = nullptr;                             // for folder places (grouped)
    const std::map<std::string, long long>* headerNewest = nullptr;  // lowered header -> time
    const std::map<std::string, long long>* modTimes = nullptr;      // lowered path -> time
    const std::map<std::string, long long>* folderNewest = nullptr;  // lowered group -> time

    // What the order reads of one session, worked out once per session rather than at every
    // comparison: lowered names, its folder's place and the times.
    struct Key {
        std::string path, stem, dir;          // lowered
        std::string group;                    // the project folder, lowered
        std::vector<std::string> ancestors;   // the group's headers, lowered (grouped only)
        std::vector<long long> ancestorTimes; // their newest times (grouped, newest first only)
        std::string label;                    // the group's label, lowered (grouped only)
        long long time = 0;                   // the session's time (flat, newest first only)
        long long groupTime = 0;              // the group's newest time (grouped, newest first)
    };
    Key key(const vadodo::SessionEntry& e) const;
    bool less(const vadodo::SessionEntry& a, const Key& ka, const vadodo::SessionEntry& b, const Key& kb) const;

    // Strict: true when a comes before b.
    bool operator()(const vadodo::SessionEntry& a, const vadodo::SessionEntry& b) const;
    // Stable sort of the rows, each row's key made once.
    void sort_rows(std::vector<vadodo::SessionEntry>& rows) const;
};
