#include "model/clip_item.h"

bool ends_with_dash_digits(const std::string& text) {
    size_t i = text.size();
    while (i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9') --i;
    if (i == text.size()) return false;  // no digit at the end
    return i > 0 && text[i - 1] == '-';
}
