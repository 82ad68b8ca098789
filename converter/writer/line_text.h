// Lines of a block made in a buffer of the writer's own: known texts and names are copied in
// where they are written, so a line costs a few stores where a string append per piece cost a
// call each.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

// Copies the known text `text` (a literal) at `at`; returns its end.
template <size_t N>
inline char* put(char* at, const char (&text)[N]) {
    std::memcpy(at, text, N - 1);
    return at + (N - 1);
}

// Copies `text` at `at`; returns its end.
inline char* put_text(char* at, std::string_view text) {
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    return at + text.size();
}
