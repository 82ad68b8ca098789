#include "util/quoting.h"

std::string rpp_quote(const std::string& text) {
    char q = '"';
    if (text.find('"') == std::string::npos) q = '"';
    else if (text.find('\'') == std::string::npos) q = '\'';
    else if (text.find('`') == std::string::npos) q = '`';
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back(q);
    for (char c : text) {
        if (c == q) out.push_back('_');
        else if (c == '\t' || c == '\n' || c == '\r' || c == '\0') out.push_back(' ');
        else out.push_back(c);
    }
    out.push_back(q);
    return out;
}
