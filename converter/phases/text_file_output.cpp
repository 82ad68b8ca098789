#include "phases/text_file_output.h"

#include <cstdio>

#include "platform/platform.h"

TextFileWrite write_text_file(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return TextFileWrite::not_opened;
    bool ok = text.empty() || std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) return TextFileWrite::written;
    if (is_regular_file(path)) std::remove(path.c_str());
    return TextFileWrite::failed;
}
