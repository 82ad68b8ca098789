// Quoting of names, paths and texts as one project token.
#pragma once
#include <string>

#include "util/project_text.h"

// The text between the first of ", ', ` that it does not contain (" when it holds all three);
// that quote character inside becomes "_", tabs, line ends and NUL bytes become spaces (a
// NUL would end the token early wherever it is written as C text). The text is first made
// valid UTF-8 without control characters (util/project_text.h): invalid bytes become U+FFFD,
// other control characters spaces. The quoted text is cut to `max_bytes` (utf8_prefix), so a
// name never makes its line longer than REAPER reads.
std::string rpp_quote(const std::string& text, size_t max_bytes = kMaxProjectName);
// The same token appended to `out`.
void append_rpp_quote(std::string& out, const std::string& text,
                      size_t max_bytes = kMaxProjectName);
// The same token written at `to` (room for text.size() + 2 characters) when the text is
// printable ASCII of at most `max_bytes`, the common case; returns its end. Null, writing
// nothing, for any other text, which append_rpp_quote then takes.
char* put_plain_rpp_quote(char* to, const std::string& text, size_t max_bytes = kMaxProjectName);
