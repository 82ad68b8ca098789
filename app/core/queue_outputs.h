// What is worked out of a queue's rows: what an add did, the media copy groups and the
// collisions of the projects the rows would write. None of them holds a row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vadodo {

// What Queue::add did.
struct AddReport {
    std::int32_t added = 0;
    std::int32_t already_queued = 0;
    std::vector<std::string> refused;
    std::vector<std::string> reasons;  // one per refused path
};

// Name of the folder inside a destination that holds audio shared by
// several sessions converted there.
inline constexpr const char* SHARED_AUDIO_DIRNAME = "Converted Audio";

// Ticked rows that share one copy of their audio: same source audio folder
// and same destination (both compared ASCII case-insensitively).
struct MediaShare {
    std::string audio_dir;             // audio_dir_of the session, as the first row spells it
    std::string shared_dir;            // SHARED_AUDIO_DIRNAME inside the destination
    std::vector<std::uint64_t> rows;   // queue order
};

// Two ticked rows that would write the same project file.
struct Collision {
    std::uint64_t first_row = 0;  // earliest ticked row with that output
    std::uint64_t row = 0;        // a later ticked row with the same output
    std::string output;           // the later row's project path
};

// The collisions of a queue from one walk, with the rows they touch.
struct CollisionIndex {
    std::vector<Collision> list;        // as Queue::collisions gives them
    std::vector<std::uint64_t> rows;    // every row of a collision, ascending, once
    std::vector<bool> colliding;        // by row index, one entry per row
};

}  // namespace vadodo
