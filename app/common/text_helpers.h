// Small text helpers shared by the queue, library, presets, destinations and run code. None of
// them touches the file system or keeps state.
#pragma once

#include <QString>

#include <string>

// Runs of "/" or "\" collapsed to their first byte, from the third byte on (so the leading
// pair of a network path stays). Separators are not converted; nothing else changes.
std::string tidy_path(const std::string& path);

// ASCII letters lower-cased; every other byte (UTF-8 sequences included) unchanged.
std::string lower(std::string text);

// True when `text` ends with `suffix`, ignoring ASCII case; an empty suffix always matches.
bool ends_with_ci(const std::string& text, const char* suffix);

// A copy with every tab, line feed and carriage return turned into one space, so the text
// fits one cell of a tab-separated line.
QString tsvSafe(const QString& text);

// The size text of a byte count: "" below one byte, then KB, MB (no decimals) and GB (one
// decimal), 1024-based, in the C locale.
QString bytes_text(long long bytes);
