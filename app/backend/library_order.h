// The order of the library view: flat by name or newest first, or grouped by folder with the
// folders that share headers kept together.
#pragma once

#include <map>
#include <string>

#include "session_scan.h"

class Backend;

struct LibraryOrder {
    int sort = 0;          // 1 newest first, anything else by name
    bool grouped = false;  // grouped by folder
    const Backend* backend = nullptr;                         // for folder places
    const std::map<std::string, long long>* headerNewest = nullptr;  // lowered header -> time
    const std::map<std::string, long long>* modTimes = nullptr;      // lowered path -> time
    const std::map<std::string, long long>* folderNewest = nullptr;  // lowered group -> time

    // Strict: true when a comes before b.
    bool operator()(const vadodo::SessionEntry& a, const vadodo::SessionEntry& b) const;
};
