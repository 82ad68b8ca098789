// The one file the program appends to instead of replacing: a journal of finished work that must
// be on the disk before anything else happens. One implementation per system
// (journal_file_<system>.cpp).
#pragma once

#include <string>

namespace journal_file {

enum class Sync { none, file };

// Appends `bytes` to the file at `path` in one write, creating it readable by this user only
// when it is missing (the folder's entry is then made durable too). A link, anything but a plain
// file, a file of another user or one with a second name is refused and left as it is. A last
// line cut short by an earlier end is closed with a line feed first; an empty file gets `header`
// before the bytes. The file never grows past `max_bytes`. With Sync::file the bytes are on the disk on return. False with the system's
// reason when nothing was appended.
bool append(const std::string& path, const std::string& header, const std::string& bytes, Sync sync, unsigned long long max_bytes,
            std::string& reason);

// Removes the file (a link there is removed, never followed) and makes the removal durable.
// True when no file is left under the name.
bool remove(const std::string& path, std::string& reason);

}  // namespace journal_file
