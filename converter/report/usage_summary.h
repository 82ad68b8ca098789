// The body of the anonymous usage summary (--usage-json): counts about the session, one entry
// per kind of plug-in outcome and two short flag lists. It holds no track, clip or file names
// and no paths; plug-in and maker names are reduced to a safe character set. main wraps the
// body in its envelope (cli/usage_envelope.h) and writes the file.
#pragma once

#include <string>
#include <vector>

#include "model/track_record.h"

struct Run;
struct RunStats;

// The safe form of a plug-in or maker name: ASCII letters, digits and " .,&+()'!_#-" kept, any
// other ASCII byte as "-", bytes from 0x80 up dropped, at most 64 bytes, without leading and
// trailing spaces; "(unnamed)" when nothing is left.
std::string usage_safe_name(const std::string& text);

// The saved-by version text as a short lower-case slug, or "unstated" when it is empty, longer
// than 40 bytes, does not begin with a letter or digit, or holds anything but letters, digits
// and ". + -".
std::string app_slug(const std::string& version_text);

// A JSON array of the names whose flag is set, in order.
std::string json_string_list(const char* const names[5], const bool flags[5]);

// The plug-in array over the run's plug-in outcomes: one entry per distinct product, maker,
// result word and written-as text with its count, in byte order of those four joined by 0x1F;
// at most 400 entries (`truncated` is set when more existed).
void write_usage_json(const RunStats& stats, std::string& out, bool& truncated);

// Session facts the body carries beside the run-wide counters.
struct UsageFacts {
    std::string saved_by_version;  // the saved-by version text
    double sample_rate = 48000.0;  // 0 or less counts as 48000
    int bit_depth = 0;             // the session's recording depth; 0 or less leaves it out
    bool float_audio = false;
    const std::vector<TrackRecord>* tracks = nullptr;
};

// The whole body: the session object, the plug-in array and the two flag lists.
std::string build_usage_body(const Run& run, const UsageFacts& facts);
