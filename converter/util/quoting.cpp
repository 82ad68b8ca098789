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

void append_quoted(std::string& out, const char* from, size_t size) {
    const auto holds = [from, size](char c) { return std::memchr(from, c, size) != nullptr; };
    char q = '"';
    if (holds('"')) {
        if (!holds('\'')) q = '\'';
        else if (!holds('`')) q = '`';
    }
    // Copied whole after the opening quote, then the few characters that cannot stay are
    // replaced: names and paths are quoted once per item.
    const size_t at = out.size();
    out.resize(at + size + 2, q);
    char* const to = out.data() + at + 1;
    if (size != 0) std::memcpy(to, from, size);
    for (size_t k = 0; k < size; ++k) {
        const char c = to[k];
        if (c == q) to[k] = '_';
        else if (static_cast<unsigned char>(c) <= '\r' &&
                 (c == '\t' || c == '\n' || c == '\r' || c == '\0'))
            to[k] = ' ';
    }
}

}  // namespace

void append_rpp_quote(std::string& out, const std::string& text, size_t max_bytes) {
    if (!needs_project_text_rule(text)) {
        const std::string_view kept =
            text.size() <= max_bytes ? std::string_view(text) : utf8_prefix(text, max_bytes);
        append_quoted(out, kept.data(), kept.size());
        return;
    }
    const std::string clean = to_project_text(text);
    const std::string_view kept =
        clean.size() <= max_bytes ? std::string_view(clean) : utf8_prefix(clean, max_bytes);
    append_quoted(out, kept.data(), kept.size());
}

std::string rpp_quote(const std::string& text, size_t max_bytes) {
    std::string out;
    append_rpp_quote(out, text, max_bytes);
    return out;
}
