// Writing a whole text file that the run hands to someone else (the report, the usage summary,
// the --want-params list): a file is either complete or not there at all, and an earlier file
// of the name stays exactly as it was until the new one is complete.
#pragma once
#include <string>

// What write_text_file managed.
enum class TextFileWrite { written, not_opened, failed };

// Writes `text` to a temporary file beside `path`, checks the write, the flush and the close,
// and only then moves it onto `path`. On any failure the temporary file is removed and an
// earlier file at `path` is untouched; `error_number` (when given) is then the C library's
// error number of the cause (0 when unknown). A path naming a device or a pipe (such as the
// null device) is written directly, and is never replaced or removed; a folder is not written.
TextFileWrite write_text_file(const std::string& path, const std::string& text,
                              int* error_number = nullptr);

// The words after a text file's "could not write" line: the cause, and whether an earlier file
// of that name was kept: "no space left on the drive; the earlier file is kept unchanged".
std::string text_file_failure(const std::string& path, int error_number);
