// The file operations a group's media copy runs through: the media folder held by handle, so
// what is made, moved aside or removed in it stays in the folder checked.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/run_folders.h"
#include "platform.h"

// The media folder a group's copy writes into, as it was made and checked by handle.
struct MediaFolder {
    std::string chosen;
    std::vector<std::string> levels;
    std::string path;  // the media folder itself (clean absolute path)
    run_folders::Opened opened;
};

// The real file operations, except that a plain copy is refused once the run is stopped, and
// every copy or move is refused once the media folder's path no longer leads to the folder
// checked. A copy into the media folder itself is made by its handle: created new there, never
// through a link, so a folder swapped after the check cannot take it elsewhere; so are a removal
// there, a move within it (a file set aside, and put back) and the look at what is at a name.
class MediaCopyOps final : public vadodo::RealFileOps {
public:
    MediaCopyOps(const std::atomic<bool>* abort, std::shared_ptr<const MediaFolder> folder)
        : abort_(abort), folder_(std::move(folder)) {}
    bool copy_file(const std::string& source, const std::string& target) override;
    bool copy_file_progress(const std::string& source, const std::string& target, vadodo::CopySink* sink,
                            long long done_before, long long total) override;
    bool move_file(const std::string& source, const std::string& target) override;
    bool remove_file(const std::string& path) override;
    bool exists(const std::string& path) override;
    std::string last_error() const override;

private:
    bool folderThere();
    // Whether `path` names a file right inside the media folder held.
    bool inFolder(const std::string& path) const;
    bool copyIn(const std::string& source, const std::string& target, vadodo::CopySink* sink, long long done,
                long long total);

    const std::atomic<bool>* abort_;
    std::shared_ptr<const MediaFolder> folder_;
    bool replaced_ = false;
    bool byHandle_ = false;  // the last copy was made by the folder's handle
    std::string error_;      // why it failed
};
