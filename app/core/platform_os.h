// The seam between the portable file-system logic (platform.cpp) and the
// system calls of one operating system (platform_posix.cpp, platform_win.cpp).
// Internal to the library; callers use platform.h.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

namespace vadodo::os {

enum class EntryKind { File, Folder, Link, Other };

struct DirEntry {
    std::string name;  // UTF-8, as the system reports it
    EntryKind kind;    // Link: symbolic link, junction or other reparse point; Other: a FIFO,
                       // a socket or a device
};

// How reading a file whole ended (read_regular).
enum class ReadEnd { Read, Missing, NotAFile, TooBig, Failed };

// Reads a regular file whole without ever waiting on it: the file is opened
// without blocking and checked through its handle, so a FIFO, a device or a
// folder is refused; more than max_bytes is refused before anything is read.
// On failure reason holds the system's text.
// With follow_links false a link at the name itself is refused (NotAFile).
ReadEnd read_regular(const std::string& path, unsigned long long max_bytes, std::string& out,
                     std::string& reason, bool follow_links = true);
// The same rules, the file handed to `each` in blocks of kReadBlockBytes at most as it is read;
// only one block is held. On a failure after some blocks (an error, or the file grew past
// max_bytes while it was read) what `each` was given is not the whole file.
inline constexpr std::size_t kReadBlockBytes = 1048576;
ReadEnd read_regular_blocks(const std::string& path, unsigned long long max_bytes, std::string& reason,
                            bool follow_links, const std::function<void(const char*, std::size_t)>& each);
// "it is larger than <max_bytes in MB> MB"
inline std::string too_big_text(unsigned long long max_bytes) {
    return "it is larger than " + std::to_string(max_bytes / 1048576ULL) + " MB";
}
// The system's text for the last failed call of this thread.
std::string last_error_text();
// Sleeps this thread.
void pause_ms(int ms);
// See vadodo::widen_heap_growth (platform.h).
void widen_heap_growth();
// See vadodo::narrow_heap_growth (platform.h).
void narrow_heap_growth();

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
// the target lies on another volume. A link is moved as itself, never what it
// names; where the system cannot do that, nothing is moved.
bool move_file(const std::string& source, const std::string& target);
// Renames over an existing target (used for the final step of a safe write).
bool replace_file(const std::string& source, const std::string& target);

// What a name is, asked without following a link at the name itself.
enum class NameKind { Missing, File, Link, Folder, Other, Unknown };
struct NameFacts {
    NameKind kind = NameKind::Unknown;
    unsigned mode = 0;  // permission bits of a file (0 where the system has none)
};
NameFacts name_facts(const std::string& path);

// How making a new file ended.
enum class NewFileEnd { Written, Exists, Failed };
// Makes a file that did not exist, never through a link and never into a file someone else
// made: created exclusively, readable and writable by this user only, filled with the bytes,
// flushed to the disk, then given `mode` (where the system has permission bits) and closed.
// Exists when anything at all is at the name; a failure removes what it made.
NewFileEnd write_new_file(const std::string& path, const std::string& bytes, unsigned mode,
                          std::string& reason);
// Opens a new file for writing the same way (exclusive, never through a link), with `mode`;
// null when anything is at the name or it cannot be made.
std::FILE* open_new_file(const std::string& path, unsigned mode);

// How a rename that must not replace anything ended.
enum class RenameEnd { Renamed, Exists, Failed };
// Gives the file a name nothing holds yet; never replaces what is there.
RenameEnd rename_no_replace(const std::string& source, const std::string& target);
// The permission bits a file the user makes gets by default (0666 less the umask); 0 where
// the system has none.
unsigned default_file_mode();
// A fresh unpredictable token for a temporary name: 16 lowercase hexadecimal digits.
std::string random_token();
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
