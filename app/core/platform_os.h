// The seam between the portable file-system logic (platform.cpp) and the
// system calls of one operating system (platform_posix.cpp, platform_win.cpp).
// Internal to the library; callers use platform.h.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace vadodo::os {

enum class EntryKind { File, Folder, Link };

struct DirEntry {
    std::string name;  // UTF-8, as the system reports it
    EntryKind kind;    // Link: symbolic link, junction or other reparse point
};

// How reading a file whole ended (read_regular).
enum class ReadEnd { Read, Missing, NotAFile, TooBig, Failed };

// Reads a regular file whole without ever waiting on it: the file is opened
// without blocking and checked through its handle, so a FIFO, a device or a
// folder is refused; more than max_bytes is refused before anything is read.
// On failure reason holds the system's text.
ReadEnd read_regular(const std::string& path, unsigned long long max_bytes, std::string& out,
                     std::string& reason);
// The system's text for the last failed call of this thread.
std::string last_error_text();
// Sleeps this thread.
void pause_ms(int ms);

// Opens a regular file for reading without ever waiting on the open: a FIFO,
// a device or a folder is refused (null, and nothing is read).
std::FILE* open_regular_for_reading(const std::string& path);
// True for a regular file (links followed).
bool regular_file(const std::string& path);

// Opens a file with a C mode ("rb", "wb"); null on failure.
std::FILE* open_file(const std::string& path, const char* mode);
// Size, modification time (seconds since 1970 UTC) and whether it is a folder.
bool stat_path(const std::string& path, long long& size, long long& mtime, bool& is_folder);
// Deletes a file; true on success.
bool delete_file(const std::string& path);
// Creates one folder level; true only when this call created it.
bool make_folder(const std::string& path);
// True when both paths name one existing file (also through hard links).
bool same_file(const std::string& a, const std::string& b);
// The system's whole-file copy; an existing target is replaced.
bool copy_file(const std::string& source, const std::string& target);
// Moves without ever replacing an existing target; copies and deletes when
// the target lies on another volume.
bool move_file(const std::string& source, const std::string& target);
// Renames over an existing target (used for the final step of a safe write).
bool replace_file(const std::string& source, const std::string& target);
// Pushes the stream's buffered bytes to the disk.
bool flush_to_disk(std::FILE* f);
// Bytes available to the calling user; -1 when unknown.
long long free_space(const std::string& path);
// Calls each for every entry of the folder except "." and ".."; stops when
// it returns false. False when the folder cannot be opened.
bool list_folder(const std::string& folder, const std::function<bool(const DirEntry&)>& each);

std::string env_appdata();
std::string env_home();

}  // namespace vadodo::os
