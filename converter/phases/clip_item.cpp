#include "model/clip_item.h"

bool ends_with_dash_digits(const std::string& text) {
    // Every clip's name is asked: walked back from its end, one test a byte.
    const char* const first = text.data();
    const char* p = first + text.size();
    const auto digit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
    if (p == first || !digit(p[-1])) return false;  // no digit at the end
    do --p;
    while (p != first && digit(p[-1]));
    return p != first && p[-1] == '-';
}
