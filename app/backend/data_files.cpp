/*
 * Checks that bytes are plain text before they are split into fields, and builds names for files
 * set aside.
 */
#include "backend/data_files.h"

#include <QString>

namespace data_files {

bool clean_utf8(const std::string& bytes) {
    if (bytes.find('\0') != std::string::npos) return false;
    // Invalid bytes decode to replacement characters, so the round trip no longer matches.
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).toStdString() == bytes;
}

QStringList tab_fields(const std::string& bytes) {
    if (!clean_utf8(bytes)) return {};
    return QString::fromStdString(bytes).split(QLatin1Char('\t'));
}

std::string set_aside_name(const std::string& name, const std::string& stamp) {
    return name + ".unreadable-" + stamp;
}

}  // namespace data_files
