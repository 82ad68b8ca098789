#include "runs/wrote_line.h"

#include <string>

#include "converter_args.h"

void WroteLine::feed(int channel, const QByteArray& bytes, bool final) {
    QByteArray& buf = lines_[channel];
    qsizetype from = 0;
    for (;;) {
        const qsizetype nl = bytes.indexOf('\n', from);
        if (nl < 0) break;
        line(buf + bytes.mid(from, nl - from));
        buf.clear();
        from = nl + 1;
    }
    if (buf.size() <= kMaxWroteLine) buf += bytes.mid(from, kMaxWroteLine + 1 - buf.size());
    if (final) {
        if (!buf.isEmpty()) line(buf);
        buf.clear();
    }
}

void WroteLine::clear() {
    wrote_.clear();
    lines_[0].clear();
    lines_[1].clear();
}

void WroteLine::line(const QByteArray& text) {
    if (text.size() > kMaxWroteLine || !text.contains("Wrote: ")) return;
    const std::string written = vadodo::read_converter_output(text.toStdString()).written;
    if (!written.empty()) wrote_ = QString::fromStdString(written);
}
