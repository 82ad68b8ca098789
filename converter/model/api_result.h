// The result record an in-process caller hands to convert_session. Only the console text, the
// report text and the report path are filled; every other member keeps its default.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ApiTextValue {        // a text and 16 further bytes
    std::string text;
    int64_t a = 0;
    int64_t b = 0;
};
struct ApiTripleText {       // three texts with numbers between and after them
    std::string first;
    int64_t n1 = 0;
    std::string second;
    int64_t n2 = 0;
    std::string third;
    int64_t n3 = 0;
};
struct ApiPairValue16 {      // two texts and 16 further bytes
    std::string first;
    std::string second;
    int64_t a = 0;
    int64_t b = 0;
};
struct ApiPairValue8 {       // two texts and 8 further bytes
    std::string first;
    std::string second;
    int64_t a = 0;
};

struct ApiResult {
    bool ok = false;
    std::string text_1, text_2, text_3;
    int64_t count_1 = 0;
    double value_1 = 0;
    std::vector<ApiTextValue> list_1;
    int64_t count_2 = 0;
    std::vector<ApiTripleText> list_2;
    int64_t value_2 = 0;
    int64_t value_3 = 0;
    std::vector<ApiPairValue16> list_3;
    int64_t count_3 = 0;
    int32_t value_4 = 0;
    std::vector<ApiPairValue8> list_4;
    std::string text_4;
    std::string report_path;
    std::string text_5, text_6;
    std::string console_text;
    std::string report_text;
};
