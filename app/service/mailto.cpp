/*
 * Builds mail links, encoding the subject and body so that a "&" or line break inside them cannot
 * end a field early.
 */
#include "service/mailto.h"

namespace vantrel {

QByteArray percent_encode(const QString& text) {
    static const char kHex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        // Unsigned, because a negative char would make the shift below index outside kHex.
        // Example: U+00E9 is the bytes C3 A9 and becomes "%C3%A9".
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

QUrl mailto_url(const QString& to, const QString& subject, const QString& body) {
    // The recipient goes in unencoded, so strict parsing is what checks it.
    QByteArray text = "mailto:" + to.toUtf8() + "?subject=" + percent_encode(subject);
    if (!body.isEmpty()) text += "&body=" + percent_encode(body);
    return QUrl(QString::fromUtf8(text), QUrl::StrictMode);
}

}  // namespace vantrel
