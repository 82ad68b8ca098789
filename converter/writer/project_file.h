// Choosing and opening the project file, and closing it with its write errors checked.
//
// Without --overwrite an existing file is never opened: the project takes the first free name
// with " (n)" added to the stem, and a name counts as free only when the file could be created
// new (so an existing file, readable or not, is never written over, and two runs cannot both
// take one name). Under --check the project text goes to the null device.
#pragma once

#include <cstdio>
#include <string>

// Splits a path at the "." that starts its extension: the last "." with no "/" or "\" after
// it. Without one, the extension is empty.
void split_extension(const std::string& path, std::string& stem, std::string& extension);

// The project path for a session when -o is not given: the session path with its extension
// replaced by ".rpp" (or ".rpp" appended when it has none).
std::string default_project_path(const std::string& session_path);

// The n-th free-name candidate: stem + " (n)" + extension.
std::string numbered_path(const std::string& path, int n);

// The open project file.
struct ProjectFile {
    std::FILE* stream = nullptr;
    std::string path;           // the path in use (the null device under --check)
    bool null_device = false;
};

// Decides the path and opens it: -o, else the default path; with `overwrite` it is opened for
// writing (but never when it is the session file itself); without it (and not under `check`)
// it or the first free " (n)" name is created new, with the message that says so. Returns
// false after printing "\nCould not write %s\n" when no file could be opened.
bool open_project_file(const std::string& output_option, const std::string& session_path,
                       bool overwrite, bool check, ProjectFile& out);

// Flushes and closes the file. When anything could not be written (a full disk, a failed
// close, a freeze block whose temporary file failed), prints "\nCould not write %s\n", removes the partial file (never the null device nor
// anything that is not a regular file) and returns false.
bool close_project_file(ProjectFile& file);
