// JSON text helpers for the usage-summary file.
#pragma once
#include <string>

// A JSON string: quotes and backslashes escaped, bytes below 0x20 as \u00xx (lower-case hex),
// every other byte copied unchanged.
std::string json_quote(const std::string& text);
