// The usage-summary file that --usage-json names: one line of JSON, the envelope around the
// body the conversion built.
#pragma once
#include <string>

// The default body of a run that stopped before its finish.
extern const char* const kEmptyUsageBody;

// The whole file text for a run that returned `code`, ending in exactly one line end.
std::string usage_envelope(int code, const std::string& body);

// Writes the file through a temporary file beside it; false when it cannot be written
// completely (nothing cut short is left, an earlier file stays as it was), with `failure` (when
// given) saying why.
bool write_usage_file(const std::string& path, int code, const std::string& body,
                      std::string* failure = nullptr);
