// The folders a run writes into, opened by handle one level at a time below the folder the user
// chose (which is taken as it is named): a level that is a symbolic link (a reparse point on
// Windows) or not a folder, or a folder of another user's inside a folder others can write, is
// never entered. Missing levels are made by handle too. One implementation per system
// (run_folders_<system>.cpp).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace run_folders {

enum class Refusal {
    none,
    link,        // the level is a symbolic link or another reparse point
    foreign,     // another user's folder inside a folder others can write
    not_folder,  // a file, a device or a FIFO under the folder's name
    unopened,    // could not be opened or made (`error` says why)
};

struct Opened {
    Refusal refusal = Refusal::none;
    std::string at;                 // the path of the level refused, empty when none
    int level = -1;                 // its index in the levels; -1 for the chosen folder itself
    std::string error;              // the system's words when unopened
    std::vector<std::string> made;  // the levels this call made, outermost first (full paths)
    bool missing = false;           // a level was not there and none was to be made
    std::shared_ptr<void> held;     // the innermost level, open while this lives; none when refused or missing
    std::uint64_t device = 0;       // its identity
    std::uint64_t node = 0;

    bool ok() const { return refusal == Refusal::none; }
};

// Opens `chosen` (following links, as the user named it), then each of `levels` (single names)
// below it by handle, never following a link; with `make` a missing level is made (mode 0777
// less the umask). Without `make` a missing level (the chosen folder included) ends the walk
// with `missing` set: nothing there to be entered.
Opened open_below(const std::string& chosen, const std::vector<std::string>& levels, bool make);

// Whether chosen/levels, walked again the same way, is still the very folder `opened` holds.
bool still_there(const Opened& opened, const std::string& chosen, const std::vector<std::string>& levels);

// Removes the plain file `name` (never a link or a folder) in the folder `opened` holds, by
// handle. True when it is gone.
bool remove_in(const Opened& opened, const std::string& name);

// Creates the plain file `name` new in the folder `opened` holds, by handle (never through a
// link at the name, never over anything there), with the permission bits `mode` where the system
// has them, for binary writing. Null when it cannot be made: `exists` then tells whether
// something was at the name, `error` the system's words.
std::FILE* create_in(const Opened& opened, const std::string& name, unsigned mode, bool& exists, std::string& error);

// Moves the plain file `name` (never a link, a folder or a device) from the folder `from` holds
// into the folder `to` holds as `new_name`, by their handles: never over anything at the new name
// (`taken` then tells so), never through a link at either name. Across file systems the file is
// copied new by handle, flushed, and only then removed from `from`. True when moved; `error` holds
// the system's words otherwise.
bool move_between(const Opened& from, const std::string& name, const Opened& to, const std::string& new_name,
                  bool& taken, std::string& error);

// Renames the plain file `name` to `new_name` inside the folder `opened` holds, by handle, in one
// step: a file or a link at the new name is replaced (the entry itself, never what a link names);
// a folder there is not. True when done.
bool replace_in(const Opened& opened, const std::string& name, const std::string& new_name, std::string& error);

// Whether anything (a link included, never followed) is at `name` in the folder `opened` holds.
bool there_in(const Opened& opened, const std::string& name);

// Tests: the user id taken as this user's in the owner check (the process's own when 0 is
// given); there is no second user to own a folder in a test.
void set_user_for_test(unsigned id);

}  // namespace run_folders
