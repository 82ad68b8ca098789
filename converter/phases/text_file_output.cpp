/*
 * Puts a text into a file by one of two routes, chosen by what the path names. A device or pipe is
 * written directly; any other path except a folder gets a temporary file that replaces the target
 * after the write and the close have both succeeded. Both routes report a failure through one
 * helper that stores the error number and passes the outcome back.
 */
#include "phases/text_file_output.h"

#include <cerrno>
#include <cstdio>

#include "platform/platform.h"
#include "util/error_text.h"
#include "util/safe_replace.h"

namespace {

TextFileWrite fail(TextFileWrite how, int error, int* error_number) {
    if (error_number) *error_number = error;
    return how;
}

// A device or a pipe the caller named: written in place, never moved or removed.
TextFileWrite write_in_place(const std::string& path, const std::string& text, int* error_number) {
    errno = 0;
    std::FILE* f = open_for_writing_in_place(path);
    if (!f) return fail(TextFileWrite::not_opened, errno, error_number);
    // Cleared again so that a number left over from opening is not reported as the write's.
    errno = 0;
    const bool all = text.empty() || std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const int write_error = all ? 0 : errno;
    int close_error = 0;
    const bool closed = close_checked(f, close_error);
    if (all && closed) return TextFileWrite::written;
    // The write's error comes first, as the cause; the close's number is used when the write gave
    // none.
    return fail(TextFileWrite::failed, write_error ? write_error : close_error, error_number);
}

}  // namespace

TextFileWrite write_text_file(const std::string& path, const std::string& text,
                              int* error_number) {
    if (error_number) *error_number = 0;
    const PathKind kind = path_kind(path);
    // No library call has failed here to set errno, so the number is supplied by hand.
    if (kind == PathKind::folder) return fail(TextFileWrite::not_opened, EISDIR, error_number);
    if (kind == PathKind::other) return write_in_place(path, text, error_number);

    std::string temp;
    std::FILE* f = create_temp_beside(path, temp);
    if (!f) return fail(TextFileWrite::not_opened, errno, error_number);
    errno = 0;
    const bool all = text.empty() || std::fwrite(text.data(), 1, text.size(), f) == text.size();
    int error = all ? 0 : errno;
    int close_error = 0;
    const bool closed = close_checked(f, close_error);
    if (!error) error = close_error;
    if (all && closed) {
        errno = 0;
        if (replace_file(temp, path)) return TextFileWrite::written;
        error = errno;
    }
    // Reached after a failed write, close or replacement alike, always with the file already
    // closed.
    remove_file(temp);
    return fail(TextFileWrite::failed, error, error_number);
}

std::string text_file_failure(const std::string& path, int error_number) {
    return file_error_text(error_number) +
           (is_regular_file(path) ? "; the earlier file is kept unchanged" : "");
}
