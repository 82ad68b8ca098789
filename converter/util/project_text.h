// Text as the project may hold it: valid UTF-8 without control characters. Names, paths and
// notes come from the session's bytes, which may hold anything.
#pragma once
#include <string>
#include <string_view>

// True when `text` is valid UTF-8 and holds no control character (C0, DEL or C1) other than
// those in `allowed` (ASCII control characters only, such as "\t\n").
bool is_project_text(std::string_view text, std::string_view allowed = {});

// `text` with every byte that does not belong to a valid UTF-8 sequence (a stray continuation
// byte, a cut-short or overlong sequence, a surrogate, a code point past U+10FFFF) replaced by
// U+FFFD, and every control character not in `allowed` replaced by a space. Valid text comes
// back unchanged.
std::string to_project_text(std::string_view text, std::string_view allowed = {});
