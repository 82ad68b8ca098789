// Quoting of names, paths and texts as one project token.
#pragma once
#include <string>

// The text between the first of ", ', ` that it does not contain (" when it holds all three);
// that quote character inside becomes "_", tabs, line ends and NUL bytes become spaces (a
// NUL would end the token early wherever it is written as C text). The text is first made
// valid UTF-8 without control characters (util/project_text.h): invalid bytes become U+FFFD,
// other control characters spaces.
std::string rpp_quote(const std::string& text);
