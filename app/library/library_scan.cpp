// One walk of the library root, made on a worker thread, and the extension of a session.
#include "library/library_state.h"

#include "common/text_helpers.h"
#include "platform.h"

std::string session_extension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : lower(path.substr(dot + 1));
}

std::vector<std::string> session_files_below(const std::string& root, bool* capped) {
    std::vector<std::string> sessions;
    bool stopped = false;
    // The listing's own result is not looked at: a root that cannot be read lists nothing.
    // Only session files count against the limit, never the media beside them.
    vadodo::RealDirLister(vadodo::LIST_MAX_FILES, vadodo::LIST_DEPTH_LIBRARY)
        .list_files_ending(root, ".ptx", sessions, stopped);
    if (capped) *capped = stopped;
    return sessions;
}

std::vector<std::string> sessions_in_folder(const std::string& folder) {
    std::vector<std::string> out;
    for (const vadodo::SessionEntry& e : vadodo::build_library(session_files_below(folder), {}))
        out.push_back(e.path);
    return out;
}

LibraryScan scan_library_root(const std::string& root, const LibraryViewSettings& settings) {
    LibraryScan scan;
    scan.files.sessionPaths = session_files_below(root, &scan.capped);
    for (const std::string& p : scan.files.sessionPaths) {
        long long size = 0;
        long long mtime = 0;
        if (vadodo::file_stat(p, size, mtime)) scan.files.modTimes[lower(p)] = mtime;
    }
    classify_and_view(scan, settings);
    return scan;
}

void classify_and_view(LibraryScan& scan, const LibraryViewSettings& settings) {
    LibraryFiles& f = scan.files;
    f.entries.clear();
    f.entries.reserve(f.sessionPaths.size());
    for (const std::string& p : f.sessionPaths) f.entries.push_back(vadodo::classify(p));
    scan.view = build_library_view(settings, f);
}
