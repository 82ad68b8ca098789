#include "util/quoting.h"

std::string rpp_quote(const std::string& text) {
    // One pass finds which quote characters the text holds.
    bool has_double = false, has_single = false, has_back = false;
    for (const char c : text) {
        has_double = has_double || c == '"';
        has_single = has_single || c == '\'';
        has_back = has_back || c == '`';
    }
    char q = '"';
    if (has_double) {
        if (!has_single) q = '\'';
        else if (!has_back) q = '`';
    }
    // Written into a buffer of its final size: names and paths are quoted once per item.
    std::string out(text.size() + 2, q);
    char* to = out.data() + 1;
    for (const char c : text) {
        char o = c;
        if (c == q) o = '_';
        else if (c == '\t' || c == '\n' || c == '\r' || c == '\0') o = ' ';
        *to++ = o;
    }
    return out;
}
