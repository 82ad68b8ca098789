// The caps on the data files and the pure helpers for the lines a loader cannot use.
#pragma once

#include <QStringList>

#include <string>
#include <string_view>

namespace data_files {

inline constexpr unsigned long long kConfigMaxBytes = 4ULL * 1048576ULL;
inline constexpr unsigned long long kQueueMaxBytes = 64ULL * 1048576ULL;
inline constexpr unsigned long long kPresetsMaxBytes = 256ULL * 1048576ULL;
inline constexpr unsigned long long kConversionsMaxBytes = 256ULL * 1048576ULL;
// The journal of ended conversions, folded away after every run it records.
inline constexpr unsigned long long kJournalMaxBytes = 16ULL * 1048576ULL;

// The cap a start reads `name` under (vantrel.cfg, queue.tsv, presets.tsv, conversions.tsv);
// 0 for a file without one. A save never writes a file larger than its cap: the next start
// would set it aside unread.
unsigned long long read_cap(std::string_view name);

// Presets beyond this many are kept in the file but not loaded.
inline constexpr int kMaxPresets = 5000;

// Whether the bytes are valid UTF-8 without NUL bytes.
bool clean_utf8(std::string_view bytes);

// The tab-separated fields of one line of a data file; none when the line is not clean UTF-8.
QStringList tab_fields(const std::string& bytes);

// The name a file that cannot be read is set aside under: "<name>.unreadable-<stamp>".
std::string set_aside_name(const std::string& name, const std::string& stamp);

}  // namespace data_files
