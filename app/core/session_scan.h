// Finding and classifying Pro Tools session files: the signature test on a
// file's first bytes, automatic backups, project and audio folders, the
// library entry of a session, the hidden list and the natural name order.
// Pure functions over UTF-8 paths that accept both '/' and '\' as separators;
// the caller reads the disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vadodo {

// Verdict on a file's first bytes. The values are stored and compared as
// numbers.
enum class SniffResult : std::int32_t {
    session = 0,       // the bytes carry the Pro Tools session signature
    too_short = 1,     // no buffer, or fewer than 2 bytes
    other_format = 2,  // the bytes begin with a known non-session magic
    unknown = 3,       // none of the above
};

// One session file as the library shows it.
struct SessionEntry {
    std::string path;          // as found
    std::string stem;          // file name without its last extension
    std::string dir;           // folder that holds the file
    std::string folder;        // name of that folder
    bool is_backup = false;    // a Pro Tools automatic backup
    bool stem_matches_folder = false;  // named like its folder (main session)
    bool hidden = false;       // hidden by the user's hidden list
};

// Filters of build_library.
struct ScanOptions {
    bool show_backups = false;
    std::vector<std::string> hidden;  // hidden session files or folders
    bool show_hidden = false;
};

// Everything before the last '/' or '\'; empty when there is none.
std::string path_dir(const std::string& path);
// Everything after the last '/' or '\'; the whole path when there is none.
std::string path_file(const std::string& path);
// The file part without its last extension (a leading dot is no extension).
std::string path_stem(const std::string& path);
// `name` inside `folder`: one '/' between them, none added after a folder that already ends
// with a separator (a drive's root, "D:/"); `name` alone when there is no folder.
std::string path_join(const std::string& folder, const std::string& name);

// Judges the first bytes of a file. A null buffer is allowed.
SniffResult sniff_session(const unsigned char* bytes, std::uint64_t count);

// True for Pro Tools' automatic session backups (".bak.<digits>." in the
// file name, or a "Session File Backups" folder anywhere in the path).
bool is_auto_backup(const std::string& path);

// The project folder of a folder: the parent of a "Session File Backups"
// folder, otherwise the folder itself.
std::string project_dir_of(const std::string& folder);
// The audio folder of a session: its project folder + "/Audio Files".
std::string audio_dir_of(const std::string& session_path);

// The library entry of a session path (hidden is left false).
SessionEntry classify(const std::string& path);

// Whether the path is one of the hidden paths or lies inside a hidden folder.
bool is_hidden(const std::string& path, const std::vector<std::string>& hidden);

// Number-aware, ASCII case-insensitive order: "Song 2" < "Song 10".
bool natural_less(const std::string& a, const std::string& b);

// The visible library: classified, filtered, sorted by folder and name, with
// duplicate paths removed.
std::vector<SessionEntry> build_library(const std::vector<std::string>& paths,
                                        const ScanOptions& options);

}  // namespace vadodo
