#include "util/quoting.h"

#include <cstring>

#include "util/project_text.h"

namespace {

// True when a byte of `text` is a control character or not ASCII: the text then goes through
// the project-text rule first.
bool needs_project_text_rule(const std::string& text) {
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7F) return true;
    }
    return false;
}

std::string quote(const std::string& text) {
    const char* const from = text.data();
    const size_t size = text.size();
    const auto holds = [from, size](char c) { return std::memchr(from, c, size) != nullptr; };
    char q = '"';
    if (holds('"')) {
        if (!holds('\'')) q = '\'';
        else if (!holds('`')) q = '`';
    }
    // Copied whole into a buffer of its final size, then the few characters that cannot stay
    // are replaced: names and paths are quoted once per item.
    std::string out(size + 2, q);
    char* const to = out.data() + 1;
    if (size != 0) std::memcpy(to, from, size);
    for (size_t k = 0; k < size; ++k) {
        const char c = to[k];
        if (c == q) to[k] = '_';
        else if (static_cast<unsigned char>(c) <= '\r' &&
                 (c == '\t' || c == '\n' || c == '\r' || c == '\0'))
            to[k] = ' ';
    }
    return out;
}

}  // namespace

std::string rpp_quote(const std::string& text, size_t max_bytes) {
    if (!needs_project_text_rule(text))
        return text.size() <= max_bytes ? quote(text) : quote(std::string(utf8_prefix(text, max_bytes)));
    const std::string clean = to_project_text(text);
    return clean.size() <= max_bytes ? quote(clean) : quote(std::string(utf8_prefix(clean, max_bytes)));
}
