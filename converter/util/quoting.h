// Quoting of names, paths and texts as one project token.
#pragma once
#include <string>

// The text between the first of ", ', ` that it does not contain (" when it holds all three);
// that quote character inside becomes "_", tabs and line ends become spaces.
std::string rpp_quote(const std::string& text);
