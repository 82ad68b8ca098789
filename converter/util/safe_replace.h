// Replacing a written project by a rewritten text without ever losing it: the text goes into a
// temporary file beside the project, is read back and compared, the project moves to a backup
// name, the temporary file takes the project's name and the backup is deleted. Any failure
// before the last step leaves the project exactly as it was and removes what this created.
#pragma once

#include <cstdio>
#include <string>

// The name of a file beside `path`: path + `suffix`, with the end of the file name before the
// suffix cut off (before a UTF-8 sequence, never inside one) where the whole would pass 255
// bytes, the longest file name the file systems take. The same path and suffix always give
// the same name.
std::string name_beside(const std::string& path, const std::string& suffix);

// A new temporary file beside `path`, for binary writing: name_beside(path, ".tmp"), or with
// ".tmp1" to ".tmp99" when that name is taken by a folder or cannot be freed (an existing file
// or folder of the name is never opened). A file of the name that a stopped run of this
// converter left (remove_stale_temporary; beside a project, only one that holds nothing or the
// start of a project) is removed and its name used; so is the one left
// beside the unnumbered name when `path` is a numbered one ("Song (1).rpp": "Song.rpp.tmp").
// The new file is held while it is open, so that no other run takes it for a stale one.
// Sets `temp_path`; null, with errno saying why, when none could be created.
std::FILE* create_temp_beside(const std::string& path, std::string& temp_path);

// Flushes and closes `file` (always closed). False when anything written to it since it was
// opened was lost, the file was removed while it was written (`error` EIDRM), or the flush or
// the close failed; `error` is then the C library's error number of the failure (0 when it
// cannot be found).
bool close_checked(std::FILE* file, int& error);

// The file operations the replacement uses; the defaults are the platform's (through the held
// output folder's handle inside it, else the C library's calls). Tests swap one
// for a failing stand-in to show what each failure leaves behind.
struct ReplaceFileOps {
    // Moves `from` to `to`; false when it fails.
    bool (*rename_file)(const std::string& from, const std::string& to);
    // Deletes the file; false when it fails.
    bool (*remove_file)(const std::string& path);
};

// The platform's operations.
const ReplaceFileOps& default_replace_ops();

// Replaces the file at `path` by `text`, through path + `temp_suffix` and path + `old_suffix`
// (".mtmp" and ".mold", ...). Names already taken by another file or folder are never
// overwritten: the replacement then does not start. True when the project now holds `text`;
// false when it still holds what it held before. When the project cannot be put back after a
// failed final move (it then lives on under the backup name), one warning names that file.
bool replace_file_safely(const std::string& path, const std::string& text,
                         const char* temp_suffix, const char* old_suffix,
                         const ReplaceFileOps& ops = default_replace_ops());
