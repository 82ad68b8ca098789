// One queued session and its run state: the fields a row of the queue holds. Only what reads
// or writes rows includes this, so a change to a row's fields recompiles those alone.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace vadodo {

// Run state of a queued session, stored in QueueRow::state as a number.
enum class RowState : std::int32_t {
    pending = 0,
    checking = 1,
    ready = 2,
    attention = 3,
    converted = 4,
    failed = 5,
    converting = 6,
};

// One queued session.
struct QueueRow {
    std::string path;
    std::string stem;                 // default output name
    bool checked = false;             // ticked for conversion
    bool provisional = false;         // unconfirmed copy of the Duplicate window; counts nowhere
    std::int32_t state = 0;           // RowState
    std::string note;                 // first problem or failure reason
    std::string dest_override;        // destination for this row only; empty = settings
    std::string report_dir_override;  // where the report is moved after a run; empty = beside the project
    std::string name_override;        // typed output name; empty = stem
    std::map<std::string, std::string> overrides;  // per-session setting pins by key
    std::int64_t session_mtime = 0;   // session file time when the verdict was stored
    std::int64_t session_size = 0;    // session file size at that time
    std::uint64_t serial = 0;         // identity while the program runs, never saved; 0 = none yet
};

}  // namespace vadodo
