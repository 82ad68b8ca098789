// Choosing and opening the project file, and closing it with its write errors checked.
//
// Without --overwrite an existing file is never opened: the project takes the first free name
// with " (n)" added to the stem, and a name counts as free only when the file could be created
// new (so an existing file, readable or not, is never written over, and two runs cannot both
// take one name). Under --check the project text goes to the null device.
//
// The project text goes into a temporary file beside the project and takes the project's name
// only once it is complete and its flush and close went through: a project that cannot be
// written whole (a full drive, the file-size limit) leaves an earlier project of the name
// exactly as it was, and no partial file behind.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

struct RunStats;

// Splits a path at the "." that starts its extension: the last "." with no "/" or "\" after
// it. Without one, the extension is empty.
void split_extension(const std::string& path, std::string& stem, std::string& extension);

// The project path for a session when -o is not given: the session path with its extension
// replaced by ".rpp" (or ".rpp" appended when it has none).
std::string default_project_path(const std::string& session_path);

// The n-th free-name candidate: stem + " (n)" + extension.
std::string numbered_path(const std::string& path, int n);

// The path a conversion that is no check would write the project at `path` to, found without
// making anything: `path` itself with `overwrite` or when nothing stands there, else the first
// numbered name with nothing there (`path` when every one is taken).
std::string path_a_conversion_would_take(const std::string& path, bool overwrite);

// The open project file.
struct ProjectFile {
    ProjectFile() = default;
    ProjectFile(const ProjectFile&) = delete;
    ProjectFile& operator=(const ProjectFile&) = delete;
    // A stream still open (a run stopped between the open and close_project_file) is closed
    // here, before the buffer it may write from goes.
    ~ProjectFile();

    std::FILE* stream = nullptr;
    std::string path;           // the path in use (the null device under --check)
    bool null_device = false;
    std::string temp_path;      // where the text goes until it is complete
    bool reserved = false;      // `path` was created new (empty) to take the name
    std::unique_ptr<char[]> buffer;  // the stream's own buffer, from give_project_buffer
};

// Why a project name cannot be written at all, or empty when it can: a name with a session's
// extension (".ptx", ".ptf", ".pts", any case), or an existing folder, device or pipe.
std::string unwritable_project_name(const std::string& path);

// Decides the path and opens its temporary file: -o, else the default path; with `overwrite`
// the path itself (but never the session file itself); without it (and not under `check`) it
// or the first free " (n)" name is created new, with the message that says so. A name that
// unwritable_project_name refuses is refused, also under `check`. Returns false after printing
// "\nCould not write %s" and the cause when nothing could be opened.
bool open_project_file(const std::string& output_option, const std::string& session_path,
                       bool overwrite, bool check, ProjectFile& out);

// Gives the stream just opened a buffer of a quarter megabyte: the file then takes writes of
// that size, not of the system's default block (4 KiB), however small the texts written to it.
// Must come before anything is written to the stream. Without room for it the stream keeps the
// buffer it has.
void give_project_buffer(ProjectFile& file);

// Flushes and closes the file and moves the complete text onto the project's name. When
// anything could not be written (a full disk, the file-size limit, a failed close, a freeze
// block whose temporary file failed), prints "\nCould not write %s" with the cause and what
// was kept, removes the temporary file (and a name this run created), and returns false.
bool close_project_file(RunStats& stats, ProjectFile& file);
