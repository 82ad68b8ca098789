// Text as the project may hold it: valid UTF-8 without control characters. Names, paths and
// notes come from the session's bytes, which may hold anything.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The longest project line REAPER's reader takes whole, without its line feed: it reads lines
// into a 4,096-byte buffer and splits a longer one.
constexpr size_t kMaxProjectLine = 4095;
// Names and texts from the session are cut to this many bytes where they reach a project line,
// so that a line holding three of them stays well within kMaxProjectLine.
constexpr size_t kMaxProjectName = 1024;
// Paths are cut to this many bytes, so a FILE line holding one stays within kMaxProjectLine.
constexpr size_t kMaxProjectPath = 4000;

// True when `text` is valid UTF-8 and holds no control character (C0, DEL or C1) other than
// those in `allowed` (ASCII control characters only, such as "\t\n").
bool is_project_text(std::string_view text, std::string_view allowed = {});

// `text` with every byte that does not belong to a valid UTF-8 sequence (a stray continuation
// byte, a cut-short or overlong sequence, a surrogate, a code point past U+10FFFF) replaced by
// U+FFFD, and every control character not in `allowed` replaced by a space. Valid text comes
// back unchanged.
std::string to_project_text(std::string_view text, std::string_view allowed = {});

// The first bytes of `text`, at most `max_bytes` of them, cut before a UTF-8 sequence rather
// than inside one. The whole text when it is no longer.
std::string_view utf8_prefix(std::string_view text, size_t max_bytes);
