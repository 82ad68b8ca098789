#include "history/conversions_file.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cstring>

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

}  // namespace

bool record_file_at(const QString& path) {
    return !path.isEmpty() && vadodo::is_regular_file(path.toStdString());
}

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

// The records' texts, kept in shared blocks of 64 KiB: each field's characters and a 0 after
// them, each field a string over its own part of a block holding a reference to the block. A
// history of a million records thus costs a few thousand allocations rather than one a field; a
// field changed later is copied out on its own, as any shared string is, and a block goes once
// no text in it is left.
class SharedTexts {
public:
    // Room for `chars` more characters (their 0s included), in this block or a new one.
    void make_room(qsizetype chars) {
        if (chars <= left_) return;
        const qsizetype size = std::max(kBlockChars, chars);
        block_ = QString(size, Qt::Uninitialized);
        at_ = reinterpret_cast<char16_t*>(block_.data());
        left_ = size;
    }
    // A text of `n` characters (room made for them and a 0); a path with its separators made "/".
    QString add(const char16_t* from, qsizetype n, bool path) {
        if (n == 0) return QString::fromLatin1("", 0);
        char16_t* start = at_;
        for (qsizetype k = 0; k < n; ++k) {
            char16_t c = from[k];
            if (kNativeBackslash && path && c == u'\\') c = u'/';
            *at_++ = c;
        }
        *at_++ = 0;
        left_ -= n + 1;
        QString::DataPointer& whole = block_.data_ptr();
        whole.d_ptr()->ref();
        return QString(QString::DataPointer(whole.d_ptr(), start, n));
    }

private:
    // Paths are kept with "/"; a file an older version wrote on Windows has backslashes.
#ifdef Q_OS_WIN
    static constexpr bool kNativeBackslash = true;
#else
    static constexpr bool kNativeBackslash = false;
#endif
    static constexpr qsizetype kBlockChars = 32760;

    QString block_;
    char16_t* at_ = nullptr;
    qsizetype left_ = 0;
};

// The fields of one line (UTF-16) between the tabs at `cuts`, put in the shared texts.
class RecordTexts {
public:
    RecordTexts(SharedTexts& texts, const QString& line, const std::vector<qsizetype>& cuts, std::size_t fields,
                bool skip_when)
        : texts_(texts), line_(reinterpret_cast<const char16_t*>(line.constData())), cuts_(cuts) {
        qsizetype total = 0;
        for (std::size_t i = 1; i < fields; ++i)
            if (kept(i, skip_when) && length(i) > 0) total += length(i) + 1;
        texts_.make_room(total);
    }
    // Field `i` of the line; a path with its separators made "/".
    QString field(std::size_t i, bool path = false) { return texts_.add(line_ + cuts_[i] + 1, length(i), path); }

private:
    // The text fields: every field but the run id (0) and the flags and numbers (8, 9, 10).
    static bool kept(std::size_t i, bool skip_when) {
        return i != 8 && i != 9 && i != 10 && !(i == 1 && skip_when);
    }
    qsizetype length(std::size_t i) const { return cuts_[i + 1] - cuts_[i] - 1; }

    SharedTexts& texts_;
    const char16_t* line_;
    const std::vector<qsizetype>& cuts_;
};

// A decimal field of the line, as int_field reads it.
int int_at(const QString& line, const std::vector<qsizetype>& cuts, std::size_t i) {
    return int_field(line.mid(cuts[i] + 1, cuts[i + 1] - cuts[i] - 1));
}

bool flag_at(const QString& line, const std::vector<qsizetype>& cuts, std::size_t i) {
    return cuts[i + 1] - cuts[i] == 2 && line[cuts[i] + 1] == u'1';
}

}  // namespace

// Makes the records of lines one at a time: lines of fewer than 11 fields, and lines that are not
// UTF-8, make no record; lines of 11 to 14 carry no problem fields. Records of one minute share
// its text.
class ConversionLines {
public:
    // The record of one line (no line feed); false when the line makes none.
    bool record(const std::string& bytes, Conversion& c) {
        if (!data_files::clean_utf8(bytes)) return false;
        line_ = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        // Where the fields start and end: -1, each tab, the end. Fields past the 15th are read
        // by no one.
        cuts_.assign(1, -1);
        for (qsizetype i = 0; i < line_.size() && cuts_.size() < 16; ++i)
            if (line_[i] == u'\t') cuts_.push_back(i);
        if (cuts_.size() < 16) cuts_.push_back(line_.size());
        const std::size_t fields = cuts_.size() - 1;
        if (fields < 11) return false;
        const QStringView when(line_.constData() + cuts_[1] + 1, cuts_[2] - cuts_[1] - 1);
        const bool same_when = !lastWhen_.isEmpty() && when == lastWhen_;
        RecordTexts texts(texts_, line_, cuts_, fields >= 15 ? 15 : 11, same_when);
        c.runId = int_at(line_, cuts_, 0);
        if (same_when) {
            c.when = lastWhen_;
        } else {
            c.when = texts.field(1);
            lastWhen_ = c.when;
        }
        c.name = texts.field(2);
        c.source = texts.field(3, true);
        c.output = texts.field(4, true);
        c.folder = texts.field(5, true);
        c.report = texts.field(6, true);
        c.summary = texts.field(7);
        c.ok = flag_at(line_, cuts_, 8);
        c.severity = int_at(line_, cuts_, 9);
        c.unread = flag_at(line_, cuts_, 10);
        if (fields >= 15) {
            c.problem = texts.field(11);
            c.detail = texts.field(12);
            c.problemSent = texts.field(13);
            c.problemId = texts.field(14);
        }
        c.exists = record_file_at(c.output);
        c.reportExists = record_file_at(c.report);
        return true;
    }

private:
    QString line_;
    std::vector<qsizetype> cuts_;
    QString lastWhen_;
    SharedTexts texts_;
};

namespace {

template <class Loaded>
void keep_unusable(Loaded& out, const std::string& bytes) {
    out.unusable += bytes;
    out.unusable += '\n';
    ++out.unusableCount;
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
    ConversionLines lines;
    vadodo::for_each_line(text, [&](const std::string& bytes) {
        if (bytes.empty()) return;
        Conversion c;
        if (!lines.record(bytes, c)) return keep_unusable(out, bytes);
        if (c.runId > out.maxRunId) out.maxRunId = c.runId;
        out.records.push_back(std::move(c));
    });
    return out;
}

ConversionsReader::ConversionsReader() : lines_(std::make_unique<ConversionLines>()) {}
ConversionsReader::~ConversionsReader() = default;

void ConversionsReader::take(const char* bytes, std::size_t n) {
    const char* end = bytes + n;
    while (bytes < end) {
        const char* nl = static_cast<const char*>(std::memchr(bytes, '\n', std::size_t(end - bytes)));
        if (!nl) {
            partial_.append(bytes, std::size_t(end - bytes));
            return;
        }
        partial_.append(bytes, std::size_t(nl - bytes));
        line(partial_);
        partial_.clear();
        bytes = nl + 1;
    }
}

void ConversionsReader::line(const std::string& bytes) {
    if (bytes.empty()) return;
    Conversion c;
    if (!lines_->record(bytes, c)) return keep_unusable(out_, bytes);
    if (c.runId > out_.maxRunId) out_.maxRunId = c.runId;
    out_.oldestFirst.push_back(std::move(c));
}

void ConversionsReader::restart() {
    partial_.clear();
    out_ = LoadedHistory();
    lines_ = std::make_unique<ConversionLines>();
}

LoadedHistory ConversionsReader::finish() {
    if (!partial_.empty()) line(partial_);
    std::string().swap(partial_);
    // Put in file order (the newest first), then turned round in place.
    std::reverse(out_.oldestFirst.begin(), out_.oldestFirst.end());
    LoadedHistory out = std::move(out_);
    restart();
    return out;
}

LoadedHistory parse_conversions_oldest_first(const std::string& text) {
    ConversionsReader reader;
    reader.take(text.data(), text.size());
    return reader.finish();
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
