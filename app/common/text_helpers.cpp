/*
 * Works on copies and treats only ASCII specially, so UTF-8 text passes through whole.
 */
#include "common/text_helpers.h"

#include <QLocale>

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string tidy_path(const std::string& path) {
    // Most paths have no doubled separator past the start and come back as they are.
    bool doubled = false;
    // Starting at 2 leaves the first two bytes uncompared, so "//srv/a" is returned as it is.
    for (std::size_t i = 2; i < path.size() && !doubled; ++i)
        doubled = is_separator(path[i]) && is_separator(path[i - 1]);
    if (!doubled) return path;
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        // Compares with the last byte kept, so a run of any length shrinks to its first separator:
        // "a/\b" gives "a/b" and "///srv" gives "//srv".
        if (i >= 2 && is_separator(c) && !out.empty() && is_separator(out.back())) continue;
        out.push_back(c);
    }
    return out;
}

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool ends_with_ci(const std::string& text, const char* suffix) {
    const std::string t = lower(text);
    const std::string s = lower(suffix ? std::string(suffix) : std::string());
    // Keeps the unsigned subtraction below from wrapping. A null suffix has become an empty one
    // and matches.
    if (s.size() > t.size()) return false;
    return t.compare(t.size() - s.size(), s.size(), s) == 0;
}

QString tsvSafe(const QString& text) {
    QString out = text;
    out.replace(QChar(u'\t'), QChar(u' '));
    out.replace(QChar(u'\n'), QChar(u' '));
    out.replace(QChar(u'\r'), QChar(u' '));
    return out;
}

QString bytes_text(long long bytes) {
    if (bytes <= 0) return {};
    const QLocale c = QLocale::c();
    // The unit is chosen from the raw bytes before rounding, so 1 byte reads "0 KB" and 1048575
    // bytes read "1024 KB".
    if (bytes < 1048576LL) return c.toString(double(bytes) / 1024.0, 'f', 0) + QStringLiteral(" KB");
    if (bytes < 1073741824LL)
        return c.toString(double(bytes) / 1048576.0, 'f', 0) + QStringLiteral(" MB");
    return c.toString(double(bytes) / 1073741824.0, 'f', 1) + QStringLiteral(" GB");
}
