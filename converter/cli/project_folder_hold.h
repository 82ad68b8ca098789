// The folder a run's project and report go into, held by handle below the folder --within names
// for as long as the run writes: a link or another user's folder on the way refuses the run
// before anything is written, and a folder replaced while it was written refuses it after, with
// what the run made there removed.
#pragma once

#include "model/options.h"

struct Run;

// Holds the project's folder below options.within_folder. True when it is held, or when there is
// nothing to hold (no --within; --check and --list write nothing); otherwise prints why the
// folder is refused and returns false.
bool hold_project_folder(const ConvertOptions& options);

// After the run's files are written: true when the held folder is still the one its path names
// (or none is held). Otherwise removes, by handle, the project and report this run made under
// new names there, prints why and returns false.
bool project_folder_kept(const Run& run, const ConvertOptions& options);

// Lets the held folder go when the run's frame ends, unless the frame ends by an exception: the
// unfinished files are then removed through the folder still held (remove_unfinished_files),
// and the one who catches lets it go.
struct ProjectFolderScope {
    ProjectFolderScope() = default;
    ProjectFolderScope(const ProjectFolderScope&) = delete;
    ProjectFolderScope& operator=(const ProjectFolderScope&) = delete;
    ~ProjectFolderScope();
};
