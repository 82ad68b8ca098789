// The conversion queue as a plain document: queue-wide output settings and
// the ordered list of queued sessions, with the output naming that turns a
// queued session into a project path (destination/name/name.rpp). The
// settings, a row and what is worked out of the rows have headers of their
// own (queue_settings.h, queue_row.h, queue_outputs.h); queue_fwd.h names them.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "queue_outputs.h"
#include "queue_row.h"
#include "queue_settings.h"
#include "session_scan.h"

namespace vadodo {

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
