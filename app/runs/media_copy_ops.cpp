#include "runs/media_copy_ops.h"

#include <QString>

#include <cstdio>

#include "runs/run_output.h"
#include "platform_os.h"
#include "session_scan.h"

bool MediaCopyOps::copy_file(const std::string& source, const std::string& target) {
    if (abort_->load() || !folderThere()) return false;
    if (inFolder(target)) return copyIn(source, target, nullptr, 0, 0);
    return vadodo::RealFileOps::copy_file(source, target);
}

bool MediaCopyOps::copy_file_progress(const std::string& source, const std::string& target, vadodo::CopySink* sink,
                                      long long done_before, long long total) {
    if (!folderThere()) return false;
    if (inFolder(target)) return copyIn(source, target, sink, done_before, total);
    return vadodo::RealFileOps::copy_file_progress(source, target, sink, done_before, total);
}

bool MediaCopyOps::remove_file(const std::string& path) {
    if (inFolder(path)) return run_folders::remove_in(folder_->opened, vadodo::path_file(path));
    return vadodo::RealFileOps::remove_file(path);
}

std::string MediaCopyOps::last_error() const {
    if (replaced_) return "the media folder was replaced";
    return byHandle_ ? error_ : vadodo::RealFileOps::last_error();
}

// A file set aside (and put back) within the held folder moves by its handle, never over what
// is at the new name and never a link, wherever the folder's path now leads; a move between it
// and another folder is refused, and one elsewhere is the real one.
bool MediaCopyOps::move_file(const std::string& source, const std::string& target) {
    if (inFolder(source) != inFolder(target)) return false;
    if (!inFolder(source)) return folderThere() && vadodo::RealFileOps::move_file(source, target);
    bool taken = false;
    return run_folders::move_between(folder_->opened, vadodo::path_file(source), folder_->opened,
                                     vadodo::path_file(target), taken, error_);
}

bool MediaCopyOps::exists(const std::string& path) {
    if (inFolder(path)) return run_folders::there_in(folder_->opened, vadodo::path_file(path));
    return vadodo::RealFileOps::exists(path);
}

bool MediaCopyOps::folderThere() {
    if (!folder_) return true;
    replaced_ = !run_folders::still_there(folder_->opened, folder_->chosen, folder_->levels);
    return !replaced_;
}

bool MediaCopyOps::inFolder(const std::string& path) const {
    return folder_ && folder_->opened.ok() && folder_->opened.held &&
           run_output::clean(QString::fromStdString(vadodo::path_dir(path))).toStdString() == folder_->path;
}

// The copy into the held media folder, as the real one makes it: only a regular file is read;
// a plain file at the target goes first (never truncated), anything else there is refused; a
// failed or stopped copy removes its target.
bool MediaCopyOps::copyIn(const std::string& source, const std::string& target, vadodo::CopySink* sink,
                          long long done, long long total) {
    byHandle_ = true;
    error_.clear();
    if (vadodo::os::same_file(source, target)) return false;
    std::FILE* in = vadodo::os::open_regular_for_reading(source);
    if (!in) {
        error_ = vadodo::os::regular_file(source) ? vadodo::os::last_error_text() : std::string("not a plain file");
        return false;
    }
    const std::string name = vadodo::path_file(target);
    run_folders::remove_in(folder_->opened, name);
    bool exists = false;
    std::FILE* out = run_folders::create_in(folder_->opened, name, vadodo::os::default_file_mode(), exists, error_);
    if (!out) {
        if (exists) error_ = "not a plain file";
        std::fclose(in);
        return false;
    }
    constexpr std::size_t kChunk = 1048576;
    std::unique_ptr<unsigned char[]> buf(new unsigned char[kChunk]);
    bool failed = false;
    for (;;) {
        const std::size_t n = std::fread(buf.get(), 1, kChunk, in);
        if (n == 0) break;
        if (std::fwrite(buf.get(), 1, n, out) != n) {
            error_ = vadodo::os::last_error_text();
            failed = true;
            break;
        }
        done += static_cast<long long>(n);
        if (sink) sink->copied(done, total);
        if ((sink && sink->aborted()) || (!sink && abort_->load())) {
            failed = true;
            break;
        }
    }
    const bool read_error = std::ferror(in) != 0;
    if (read_error) error_ = vadodo::os::last_error_text();
    std::fclose(in);
    const bool close_failed = std::fclose(out) != 0;
    if (close_failed && error_.empty()) error_ = vadodo::os::last_error_text();
    if (read_error || failed || close_failed) {
        run_folders::remove_in(folder_->opened, name);
        return false;
    }
    return true;
}
