// Small pure functions on byte strings shared across the converter: case folding, comparison
// keys for plug-in and file names, cutting names at their parenthesised parts, hex and the byte
// image of a double. Character classes are the "C" locale's: only ASCII letters change case.
#pragma once
#include <cstdint>
#include <string>

// Every byte lower-cased (ASCII letters only).
std::string to_lower(const std::string& text);
// "1 track", "3 tracks": the count and the noun, with `plural` (default noun + "s") unless the
// count is 1.
std::string counted(long long count, const std::string& noun, const std::string& plural = "");
// Lower-cased, keeping only a-z and 0-9 in order.
std::string lower_alnum(const std::string& text);
// Removes trailing " (...)" groups one at a time while the text ends with ")" and holds " (".
std::string strip_paren_suffixes(const std::string& text);
// The text before its last " ("; the whole text when there is none.
std::string text_before_paren(const std::string& text);
// The text after its last ": "; the whole text when there is none.
std::string text_after_colon(const std::string& text);
// The text after the last "/" or "\"; the whole text when it holds neither.
std::string path_basename(const std::string& path);
// The text before the last "/" or "\"; "." when it holds neither.
std::string path_folder(const std::string& path);
// lower_alnum of the base name cut before its last ".".
std::string file_stem_lower(const std::string& path);
// True when `text` begins with the whole of `prefix` (an empty prefix always matches).
bool starts_with(const std::string& text, const char* prefix);
// lower_alnum of the bytes between the last "(" and the last ")" when the ")" does not come
// before the "("; otherwise empty.
std::string text_in_parens(const std::string& text);
// text + " (" + suffix + ")".
std::string join_with(const std::string& text, const char* suffix);
// Two characters per byte from the start, unchecked; a last odd character is dropped.
std::string hex_to_bytes(const std::string& text);
// Appends the eight bytes of the IEEE 754 image of `value`, least significant byte first.
void append_double_bytes(std::string& bytes, double value);
// A quick hash of a text from its length and last eight bytes, for the small caches of names
// that differ near their end (numbered takes and their files); equal texts hash alike.
uint64_t tail_hash(const std::string& text);
