// Project numbers are written with a "." before the decimals whatever locale the process runs
// in: an in-process caller (or a library it loaded) may have set a locale whose numbers use a
// comma, which REAPER would not read.
#pragma once

#include <clocale>
#include <string>

// Switches the C library's number formatting to the "C" locale for its lifetime and back to
// the previous setting afterwards.
class CNumericLocale {
public:
    CNumericLocale() {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        if (current) previous_ = current;
        std::setlocale(LC_NUMERIC, "C");
    }
    ~CNumericLocale() {
        if (!previous_.empty()) std::setlocale(LC_NUMERIC, previous_.c_str());
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    std::string previous_;
};
