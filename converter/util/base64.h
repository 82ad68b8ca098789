// Base64 (RFC 4648 alphabet, "=" padding, no line breaks) for plug-in and Melodyne states.
#pragma once
#include <cstddef>
#include <string>

// Three bytes to four characters; the last group padded with "=" or "==".
std::string base64_encode(const void* data, size_t length);
inline std::string base64_encode(const std::string& bytes) {
    return base64_encode(bytes.data(), bytes.size());
}
// Decodes, skipping every character outside the alphabet (padding and white space included);
// a byte comes out whenever eight bits have accumulated.
std::string base64_decode(const std::string& text);
