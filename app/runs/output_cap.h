// Bounds on what a converter prints: every line cut at a length, the whole kept as its head and
// its latest tail, and a message cut to a few short lines.
#pragma once

#include <QString>

#include <cstddef>
#include <string>

namespace output_cap {

inline constexpr std::size_t kMaxLine = 64 * 1024;
inline constexpr std::size_t kHead = 1024 * 1024;
inline constexpr std::size_t kTail = 1024 * 1024;

// Appends `chunk` to `buf`, cutting every line at `max_line` bytes: the rest of a longer line
// is dropped up to its line feed. `cutting` carries across calls (the line being appended is
// already over its length).
void append_lines(std::string& buf, const std::string& chunk, bool& cutting,
                  std::size_t max_line = kMaxLine);

// When `buf` has grown past head + tail (and a little), keeps its first `head` bytes and its
// last `tail` bytes, each ending or starting at a line feed, with a line "[…]" between.
void keep_head_and_tail(std::string& buf, std::size_t head = kHead, std::size_t tail = kTail);

// The message as the row shows it: at most `lines` lines of at most `chars` characters each,
// an ellipsis where something was cut.
QString short_message(const QString& text, int lines = 3, int chars = 300);

}  // namespace output_cap
