// The conversion queue as a plain document: queue-wide output settings and
// the ordered list of queued sessions, with the output naming that turns a
// queued session into a project path (destination/name/name.rpp).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "session_scan.h"

namespace vadodo {

// Queue-wide output settings.
struct QueueSettings {
    std::int32_t dest_mode = 1;   // 0 REAPER's project folder, 1 beside the session, 2 chosen folder
    std::string reaper_dir;       // REAPER's default project folder; empty when unknown
    std::string dest_path;        // the chosen folder of mode 2
    std::int32_t media_mode = 0;  // 1 copies the sessions' media with the projects
    std::string suffix;           // appended to every output name
    bool share_audio = false;     // rows of one audio folder and destination share a copy

    bool operator==(const QueueSettings&) const = default;
};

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
    std::string shared_dir;            // destination + "/" + SHARED_AUDIO_DIRNAME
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

struct Queue {
    QueueSettings settings;
    std::vector<QueueRow> rows;

    // Path tests compare ASCII case-insensitively; '/' and '\' stay distinct.
    bool contains(const std::string& path) const;
    std::int32_t count_of(const std::string& path) const;
    std::set<std::string> queued_paths() const;  // lower-cased paths of every row
    std::int32_t checked_count() const;           // ticked, not provisional
    std::int32_t live_count() const;              // not provisional

    // Indexes past the end are ignored.
    void set_checked(std::uint64_t index, bool checked);
    void set_checked_all(bool checked);
    void clear();
    void set_dest_override(std::uint64_t index, const std::string& folder);
    void reset_all_overrides();  // clears every row's dest_override

    void insert_row(std::uint64_t index, const QueueRow& row);
    // A fresh copy (ticked, pending, no note) of the source row at the target
    // index (or the end); returns where it landed, or the row count when the
    // source is past the end.
    std::uint64_t insert_copy(std::uint64_t source, std::uint64_t target);
    // A fresh copy right after the row; returns index + 1, or the row count
    // when the index is past the end.
    std::uint64_t duplicate_row(std::uint64_t index);
    void remove_at(std::uint64_t index);
    // Moves the row so that it ends up at index `to`.
    void move_row(std::uint64_t from, std::uint64_t to);

    // Appends new rows for the paths; results of 2 (other_format) are refused,
    // paths already queued are counted and skipped.
    AddReport add(const std::vector<std::string>& paths, const std::vector<SniffResult>& sniffs);
    AddReport add_sessions(const std::vector<std::string>& paths);

    // Output naming; each gives "" for an index past the end.
    std::string project_name(std::uint64_t index) const;  // without extension
    std::string resolve_dir(std::uint64_t index) const;   // destination folder
    std::string resolve_out(std::uint64_t index) const;   // destination/name/name.rpp

    // Whether a project named `name` (as given) in the source row's
    // destination would hit any row's output.
    bool output_taken(std::uint64_t source, const std::string& name) const;
    std::vector<Collision> collisions() const;
    CollisionIndex collision_index() const;

    // The media copy groups of a run (empty unless media_mode is 1): one
    // group per audio folder and destination when share_audio is set,
    // otherwise one group per row. Defined with the media placement.
    std::vector<MediaShare> media_sharing() const;
};

// The name with control bytes and  " * / : < > ? \ |  replaced by '-', trailing
// spaces and dots and leading spaces removed, "untitled" for nothing left,
// and "_" appended to a reserved device name (con, nul, com1, ...).
std::string sanitize_filename(const std::string& name);
// True when sanitize_filename would change the name (also for "").
bool needs_sanitizing(const std::string& name);

}  // namespace vadodo
