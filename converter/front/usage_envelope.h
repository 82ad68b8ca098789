// The usage-summary file that --usage-json names: one line of JSON, the envelope around the
// body the conversion built.
#pragma once
#include <string>

// The default body of a run that stopped before its finish.
extern const char* const kEmptyUsageBody;

// The whole file text for a run that returned `code`, ending in exactly one line end.
std::string usage_envelope(int code, const std::string& body);

// Writes the file ("wb", one write); false when it cannot be opened or written completely (a
// file cut short is removed).
bool write_usage_file(const std::string& path, int code, const std::string& body);
