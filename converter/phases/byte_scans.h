// Reads of the session's bytes alone, whose results the later phases take: made on a thread of
// their own from the moment the session is open, while the reading phase does its own work.
#pragma once

#include <cstdint>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "readers/playlists.h"

struct ByteScans {
    std::vector<std::string> bus_names;          // read_bus_names
    std::vector<PlaylistPlacements> placements;  // read_clip_records
    std::map<std::string, double> pitch;         // read_clip_pitch, by clip name
    std::vector<PlacementTag> loop_records;      // read_clip_records_104f
};

// Starts the scans of `bytes`, which must stay as they are while it lives; its end waits for
// them. Where no thread can be had they are made on the first call of results().
class ByteScansAhead {
public:
    ByteScansAhead(const uint8_t* bytes, uint64_t length);
    ~ByteScansAhead();
    ByteScansAhead(const ByteScansAhead&) = delete;
    ByteScansAhead& operator=(const ByteScansAhead&) = delete;

    // The scans' results, waited for the first time (what failed inside them is thrown here).
    // The phases move out what they take.
    ByteScans& results();

private:
    std::future<ByteScans> pending_;
    ByteScans results_;
    bool taken_ = false;
};
