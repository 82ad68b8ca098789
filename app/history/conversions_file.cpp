#include "history/conversions_file.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <climits>

#include "common/data_files.h"
#include "common/seeded_report.h"
#include "platform.h"
#include "text_lines.h"

namespace {

// One cell of a tab-separated line: tab, line feed and carriage return become spaces.
QString cell(QString s) {
    for (QChar& c : s)
        if (c == u'\t' || c == u'\n' || c == u'\r') c = u' ';
    return s;
}

// A decimal int32, optionally signed; 0 for anything else, a number too big included.
int int_field(const QString& s) {
    const QByteArray b = s.toLatin1();
    int i = 0;
    bool negative = false;
    if (i < b.size() && (b[i] == '-' || b[i] == '+')) negative = b[i++] == '-';
    if (i >= b.size()) return 0;
    long long v = 0;
    for (; i < b.size(); ++i) {
        if (b[i] < '0' || b[i] > '9') return 0;
        v = v * 10 + (b[i] - '0');
        if (v > static_cast<long long>(INT_MAX) + 1) return 0;
    }
    if (negative) v = -v;
    if (v > INT_MAX || v < INT_MIN) return 0;
    return static_cast<int>(v);
}

bool exists_at(const QString& path) {
    return !path.isEmpty() && vadodo::file_exists(path.toStdString());
}

}  // namespace

QString conversionKey(const Conversion& c) {
    if (!c.output.isEmpty()) return c.output.toLower();
    const QChar sep(0x0001);
    return sep + c.problemId + sep + c.when + sep + c.name + sep + c.source + sep +
           QString::number(c.runId);
}

namespace {

template <class It>
std::string text_of(It first, It last) {
    QString text;
    for (; first != last; ++first) {
        const Conversion& c = *first;
        const QStringList fields = {
            QString::number(c.runId), cell(c.when), cell(c.name), cell(c.source),
            cell(c.output), cell(c.folder), cell(c.report), cell(c.summary),
            c.ok ? QStringLiteral("1") : QStringLiteral("0"), QString::number(c.severity),
            c.unread ? QStringLiteral("1") : QStringLiteral("0"), cell(c.problem),
            cell(c.detail), cell(c.problemSent), cell(c.problemId)};
        text += fields.join(u'\t');
        text += u'\n';
    }
    return text.toStdString();
}

}  // namespace

std::string conversions_text(const std::vector<Conversion>& records) {
    return text_of(records.begin(), records.end());
}
std::string conversions_text_oldest_first(const QList<Conversion>& records) {
    return text_of(records.crbegin(), records.crend());
}

bool write_conversions_file(const std::string& path, const std::vector<Conversion>& records) {
    vadodo::WriteOptions options;
    options.private_file = true;
    return vadodo::write_file_safely(path, conversions_text(records), options).ok();
}

namespace {

// The record of one line; false when the line makes none.
bool record_of(const std::string& bytes, Conversion& c) {
    const QStringList f = data_files::tab_fields(bytes);
    if (f.size() < 11) return false;
    c.runId = int_field(f[0]);
    c.when = f[1];
    c.name = f[2];
    // Paths are kept with "/"; a file an older version wrote on Windows has backslashes.
    c.source = QDir::fromNativeSeparators(f[3]);
    c.output = QDir::fromNativeSeparators(f[4]);
    c.folder = QDir::fromNativeSeparators(f[5]);
    c.report = QDir::fromNativeSeparators(f[6]);
    c.summary = f[7];
    c.ok = f[8] == QLatin1String("1");
    c.severity = int_field(f[9]);
    c.unread = f[10] == QLatin1String("1");
    if (f.size() >= 15) {
        c.problem = f[11];
        c.detail = f[12];
        c.problemSent = f[13];
        c.problemId = f[14];
    }
    c.exists = exists_at(c.output);
    c.reportExists = exists_at(c.report);
    return true;
}

template <class Loaded>
void keep_unusable(Loaded& out, const std::string& bytes) {
    out.unusable += bytes;
    out.unusable += '\n';
    ++out.unusableCount;
}

// A record never lacks a line, so the lines are room enough for them all.
std::size_t lines_in(const std::string& text) {
    std::size_t n = std::size_t(std::count(text.begin(), text.end(), '\n'));
    if (!text.empty() && text.back() != '\n') ++n;
    return n;
}

template <class It>
void complete_from(It first, It last, int max_reads) {
    int attempts = 0;
    for (auto it = first; it != last && attempts < max_reads; ++it) {
        Conversion& c = *it;
        if (c.severity != 1 || !c.ok || c.summary.contains(QChar(0x001F)) || !c.reportExists)
            continue;
        ++attempts;
        std::string text;
        if (!vadodo::read_text_file(c.report.toStdString(), text)) continue;
        const SeededReport r = parse_report_text(text);
        if (!r.look.isEmpty()) c.summary += QChar(0x001F) + r.look.first();
    }
}

}  // namespace

LoadedConversions parse_conversions_text(const std::string& text) {
    LoadedConversions out;
    out.records.reserve(lines_in(text));
    vadodo::for_each_line(text, [&](const std::string& bytes) {
        if (bytes.empty()) return;
        Conversion c;
        if (!record_of(bytes, c)) return keep_unusable(out, bytes);
        if (c.runId > out.maxRunId) out.maxRunId = c.runId;
        out.records.push_back(std::move(c));
    });
    return out;
}

LoadedHistory parse_conversions_oldest_first(const std::string& text) {
    LoadedHistory out;
    // Room for a record per line, made once: a page of it costs memory only once a record is
    // put there, so lines that make no record cost nothing. Put in file order (the newest
    // first), then turned round in place.
    out.oldestFirst.reserve(qsizetype(lines_in(text)));
    vadodo::for_each_line(text, [&](const std::string& bytes) {
        if (bytes.empty()) return;
        Conversion c;
        if (!record_of(bytes, c)) return keep_unusable(out, bytes);
        if (c.runId > out.maxRunId) out.maxRunId = c.runId;
        out.oldestFirst.push_back(std::move(c));
    });
    std::reverse(out.oldestFirst.begin(), out.oldestFirst.end());
    return out;
}

void complete_summaries_oldest_first(QList<Conversion>& records, int max_reads) {
    complete_from(records.begin(), records.end(), max_reads);
}

void complete_summaries(std::vector<Conversion>& records, int max_reads) {
    complete_from(records.rbegin(), records.rend(), max_reads);
}

bool read_conversions_file(const std::string& path, LoadedConversions& out) {
    std::string text;
    if (!vadodo::read_text_file(path, text)) return false;
    out = parse_conversions_text(text);
    complete_summaries(out.records);
    return true;
}
