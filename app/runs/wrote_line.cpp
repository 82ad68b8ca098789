/*
 * Joins each channel's chunks into whole lines and keeps what the converter output parser finds in
 * them, a later find replacing an earlier one.
 */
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
    // Keeps up to 65537 bytes, one past the limit, so line() can tell a cut-off line from one of
    // exactly 65536 and pass it over.
    if (buf.size() <= kMaxWroteLine) buf += bytes.mid(from, kMaxWroteLine + 1 - buf.size());
    if (final) {
        if (!buf.isEmpty()) line(buf);
        buf.clear();
    }
}

void WroteLine::clear() {
    wrote_.clear();
    refused_.clear();
    refusedForeign_ = false;
    // Unended text goes too, or it would be joined to the next output fed.
    lines_[0].clear();
    lines_[1].clear();
}

void WroteLine::line(const QByteArray& text) {
    if (text.size() > kMaxWroteLine || (!text.contains("Wrote: ") && !text.contains("Refused: the folder ")))
        return;
    const vadodo::ConverterOutput out = vadodo::read_converter_output(text.toStdString());
    if (!out.written.empty()) wrote_ = QString::fromStdString(out.written);
    if (!out.refused_folder.empty()) {
        refused_ = QString::fromStdString(out.refused_folder);
        refusedForeign_ = out.refused_foreign;
    }
}
