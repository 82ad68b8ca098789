/*
 * Holds text within bounds: raw bytes while they gather in a buffer, and a message for display.
 * append_lines and keep_head_and_tail edit the caller's buffer in place and remember nothing
 * between calls, so the caller keeps `cutting` beside that buffer from chunk to chunk.
 */
#include "runs/output_cap.h"

#include <QStringList>

namespace output_cap {

void append_lines(std::string& buf, const std::string& chunk, bool& cutting, std::size_t max_line) {
    // The last line may be unfinished from an earlier chunk, so its length counts: with `max_line`
    // 4, "ab" in `buf` and the chunk "cdef\ng" give "abcd\ng".
    const std::size_t last_nl = buf.rfind('\n');
    std::size_t line_len = last_nl == std::string::npos ? buf.size() : buf.size() - last_nl - 1;
    std::size_t pos = 0;
    while (pos < chunk.size()) {
        const std::size_t nl = chunk.find('\n', pos);
        const std::size_t end = nl == std::string::npos ? chunk.size() : nl;
        if (!cutting) {
            const std::size_t room = line_len < max_line ? max_line - line_len : 0;
            const std::size_t take = std::min(room, end - pos);
            buf.append(chunk, pos, take);
            line_len += take;
            if (take < end - pos) cutting = true;
        }
        if (nl == std::string::npos) break;
        buf += '\n';
        line_len = 0;
        cutting = false;
        pos = nl + 1;
    }
}

void keep_head_and_tail(std::string& buf, std::size_t head, std::size_t tail) {
    // The spare half tail spaces the cuts out: at the defaults nothing moves up to 2.5 MiB, then
    // about 2 MiB stay.
    if (buf.size() <= head + tail + tail / 2) return;
    std::size_t h = buf.rfind('\n', head);
    h = h == std::string::npos ? head : h + 1;
    std::size_t t = buf.size() - tail;
    const std::size_t nl = buf.find('\n', t);
    t = nl == std::string::npos ? t : nl + 1;
    if (t <= h) return;
    static const std::string marker = "[\xe2\x80\xa6]\n";
    // Only the marker itself would be dropped here, so the buffer stays as it is.
    if (buf.compare(h, marker.size(), marker) == 0 && t <= h + marker.size()) return;
    buf = buf.substr(0, h) + marker + buf.substr(t);
}

QString short_message(const QString& text, int lines, int chars) {
    const QStringList all = text.split(u'\n');
    QStringList out;
    for (int i = 0; i < all.size() && i < lines; ++i) {
        QString line = all[i];
        if (line.size() > chars) line = line.left(chars).trimmed() + QChar(0x2026);
        out << line;
    }
    QString result = out.join(u'\n');
    if (all.size() > lines) result += QChar(0x2026);
    return result;
}

}  // namespace output_cap
