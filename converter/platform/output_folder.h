// The folder a run writes its project and report into, held by handle below a folder the caller
// chose (--within): the chosen folder is opened as it is named, each level below it without
// following a link, and a level that is a link (a reparse point on Windows), no folder, or
// another user's folder inside a folder others can write is never entered. While a folder is
// held, every file operation of this layer on a path whose folder part is exactly the held
// folder's text goes through the held handle (Linux: openat, renameat, unlinkat on the held
// descriptor), so a level swapped for a link after the hold cannot redirect a write; on
// Windows each level is held open without delete sharing, so none of them can be renamed or
// replaced while the run writes. One implementation per system (output_folder_<system>.cpp).
#pragma once

#include <string>
#include <vector>

enum class FolderRefusal {
    none,
    link,        // a symbolic link (a reparse point on Windows)
    foreign,     // another user's folder inside a folder others can write
    not_folder,  // a file, a device or a pipe under the level's name
    unopened,    // could not be opened (`error` says why)
    moved,       // the path no longer leads to the folder held (it was renamed or removed)
};

struct FolderHold {
    FolderRefusal refusal = FolderRefusal::none;
    std::string at;  // the path of the level refused; empty when none
    int error = 0;   // the C library's error number when unopened
    bool ok() const { return refusal == FolderRefusal::none; }
};

// The folder part of `path` as the held folder is matched against: the text before its last
// separator ("/" for a path at the root; empty for a bare name, the current folder).
std::string folder_text(const std::string& path);

// Opens `chosen` and each of `levels` (single names) below it by handle and holds the innermost
// in place of any folder held before; its text is `chosen` + "/" + the levels (the separator
// already at the end of `chosen` is not doubled). A refusal holds nothing. Missing levels are
// not made.
FolderHold hold_output_folder(const std::string& chosen, const std::vector<std::string>& levels);

// Whether the held folder is still the one its path names, walked again the same way; `none`
// also when nothing is held. Otherwise why not: the level where the walk now fails, or `moved`.
FolderHold check_output_folder();

// True while a folder is held.
bool output_folder_held();

// True when a folder is held and `path` names an entry right inside it (its folder part is the
// held folder's text): the files this layer then reaches through the held handle.
bool in_output_folder(const std::string& path);

// Lets the held folder go.
void release_output_folder();

// Tests: the user id taken as this user's in the owner check (the process's own when 0 is
// given); there is no second user to own a folder in a test.
void set_output_folder_user_for_test(unsigned id);
