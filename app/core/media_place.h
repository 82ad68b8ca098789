// Media placement: naming a project's own media folder, planning what to do
// with every source file against what the media folder already holds, and
// carrying a plan out through the file-operations layer with a space check,
// per-file progress and a full rollback when a copy fails.
//
// The grouping of queued rows that share one audio copy
// (Queue::media_sharing, MediaShare) is declared with the queue in queue.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform.h"
#include "queue.h"

namespace vadodo {

// One source file to place.
struct MediaItem {
    std::string source;     // full path of the source file
    std::string name;       // name to use in the media folder; empty = file part of source
    std::int64_t size = -1; // bytes; negative when unknown
    bool exists = false;    // the source file is present
};

// One file already in the media folder.
struct ExistingFile {
    std::string name;
    std::int64_t size = -1;  // negative when unknown
};

// How files are to be placed; passed as a number.
enum class PlacementMode : std::int32_t {
    in_place = 0,  // nothing is copied; the plan only reports missing files
    copy = 1,
    move = 2,
};

// The decision for one item; stored in PlannedItem::action as a number.
enum class PlanAction : std::int32_t {
    none = 0,      // in-place mode, or a source already planned earlier
    copy = 1,      // copy under its own name
    move = 2,      // move under its own name
    keep = 3,      // same name and size already in the media folder
    conflict = 4,  // same name, different or unknown size already there
    missing = 5,   // source absent or without a path
    renamed = 6,   // copy (or move) under a new name " (n)"
};

struct PlannedItem {
    std::string source;
    std::string name;                 // as given (possibly empty)
    std::int64_t size = -1;
    bool exists = false;
    std::string dest;                 // full destination path; empty for none and missing
    std::int32_t action = 0;          // PlanAction
    std::int64_t existing_size = -1;  // size of the file of that name already there; -1 none
};

struct MediaPlan {
    std::vector<PlannedItem> items;   // one per input item, in input order
    std::int64_t bytes_to_copy = 0;   // known sizes of copy, move and renamed items
    std::int64_t bytes_kept = 0;      // sizes of keep items
    std::uint32_t n_copy = 0;         // copy and renamed in a copy plan
    std::uint32_t n_move = 0;         // move and renamed in a move plan
    std::uint32_t n_keep = 0;
    std::uint32_t n_conflicts = 0;
    std::uint32_t n_missing = 0;
    std::uint32_t n_renamed = 0;
    bool has_conflicts = false;
    bool size_unknown = false;        // some item to copy or move has no known size
};

struct PlaceResult {
    bool ok = false;
    std::string error;                // why not; empty when ok
    std::uint32_t files_copied = 0;
    std::int64_t bytes_copied = 0;    // sum of the copied files' positive sizes
    std::vector<std::string> written; // destination paths written, in order
};

// destination/name/name-Media: the media folder beside destination/name/name.rpp.
std::string media_dir_for(const std::string& dest_dir, const std::string& project_name);

// Decides, for every item in order, whether it is copied (or moved), renamed,
// kept, in conflict with a file already there, missing or a repeat. Names
// compare ASCII case-insensitively; existing files are never renamed.
MediaPlan plan_media(const std::vector<MediaItem>& items, const std::string& media_dir,
                     PlacementMode mode, const std::vector<ExistingFile>& existing);

// Settles one conflict: overwrite turns it into a copy over the existing
// file, otherwise the existing file is kept. Anything but a conflict at the
// index (or an index past the end) is left alone.
void resolve_conflict(MediaPlan& plan, std::uint64_t index, bool overwrite);

// Copies the plan's copy and renamed items into the media folder. Refuses a
// plan with conflicts or moves before touching anything, checks the free
// space, creates the folder, and reports every finished file to the sink.
// A failed copy removes every file this call wrote and puts back any file it
// replaced, so only what was there before remains.
PlaceResult place_media(const MediaPlan& plan, FileOps& ops, CopySink* sink);

}  // namespace vadodo
