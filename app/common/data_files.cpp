#include "common/data_files.h"

#include <QString>

namespace data_files {

namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// True when every byte is ASCII other than NUL or part of a well-formed two-byte sequence or a
// three-byte one below U+F000 (no surrogate, no byte-order mark, no noncharacter among them):
// the text of nearly every line, which the round trip would give back unchanged. False says
// only that the text needs the round trip to tell.
bool plainly_utf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c != 0 && c < 0x80) {
            ++i;
        } else if (c >= 0xC2 && c <= 0xDF && i + 1 < n && continuation(p[i + 1])) {
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEE && i + 2 < n && continuation(p[i + 1]) && continuation(p[i + 2]) &&
                   (c != 0xE0 || p[i + 1] >= 0xA0) && (c != 0xED || p[i + 1] < 0xA0)) {
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

bool clean_utf8(std::string_view bytes) {
    if (plainly_utf8(bytes)) return true;
    if (bytes.find('\0') != std::string_view::npos) return false;
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).toStdString() == bytes;
}

QStringList tab_fields(const std::string& bytes) {
    if (!clean_utf8(bytes)) return {};
    return QString::fromStdString(bytes).split(QLatin1Char('\t'));
}

unsigned long long read_cap(std::string_view name) {
    if (name == "vantrel.cfg") return kConfigMaxBytes;
    if (name == "queue.tsv") return kQueueMaxBytes;
    if (name == "presets.tsv") return kPresetsMaxBytes;
    if (name == "conversions.tsv") return kConversionsMaxBytes;
    return 0;
}

std::string set_aside_name(const std::string& name, const std::string& stamp) {
    return name + ".unreadable-" + stamp;
}

}  // namespace data_files
