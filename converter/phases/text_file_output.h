// Writing a whole text file that the run hands to someone else (the report, the usage summary,
// the --want-params list): a file is either complete or not there at all.
#pragma once
#include <string>

// What write_text_file managed.
enum class TextFileWrite { written, not_opened, failed };

// Opens `path` for binary writing ("wb"), writes `text` in one write and closes it, checking the
// write and the close. When the write or the close fails after the open, the partial file is
// removed (only a regular file: never a device such as the null device) and `failed` returned.
TextFileWrite write_text_file(const std::string& path, const std::string& text);
