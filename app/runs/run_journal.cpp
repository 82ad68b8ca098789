/*
 * Turns converter starts and ends into checked text lines, reads such text back into entries, and
 * keeps the journal file until nothing in it is needed. started() and ended() build a line, append
 * it and only then update the counters in memory, all under one mutex. parse() touches neither the
 * file nor the object; the lastSeq it yields is what resume() takes, so that new lines are
 * numbered above the old ones. ended() and saved() both lead to removeIfDone(), which weighs the
 * save marks against the last line worth keeping.
 */
#include "runs/run_journal.h"

#include <QDateTime>

#include <cstdio>

#include "common/data_files.h"
#include "platform/journal_file.h"

namespace run_journal {

namespace {

// '%' is escaped as well, or a name that really contains "%09" would come back with a tab. "50%"
// followed by a tab becomes "50%25%09". After this a raw tab can only be a separator and a raw
// line feed only a line's end.
std::string escaped(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        switch (c) {
        case '%': out += "%25"; break;
        case '\t': out += "%09"; break;
        case '\r': out += "%0D"; break;
        case '\n': out += "%0A"; break;
        default: out += c;
        }
    }
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool unescaped(const std::string& s, std::string& out) {
    out.clear();
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Both digits must lie inside the field: "%09" passes with i at 0 and size 3, "%0" is
        // refused.
        if (i + 2 >= s.size()) return false;
        const int hi = hex_digit(s[i + 1]);
        const int lo = hex_digit(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// FNV-1a of the line's text, as eight hexadecimal digits.
std::string check_of(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (const char c : text) {
        // The cast keeps a byte above 0x7F from being sign-extended where char is signed, which
        // would change the check between platforms.
        h ^= std::uint8_t(c);
        h *= 16777619u;
    }
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", unsigned(h));
    return buf;
}

std::string with_check(const std::string& text) { return text + '\t' + check_of(text) + '\n'; }

// The piece after the last tab is kept even when empty, so the end line of a run without a project
// still splits into its five fields.
std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

bool number(const std::string& s, std::uint64_t& out) {
    // Nineteen digits are at most 9999999999999999999, which fits 64 bits, so the sum below cannot
    // overflow.
    if (s.empty() || s.size() > 19) return false;
    out = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + std::uint64_t(c - '0');
    }
    return true;
}

}  // namespace

std::string start_line(std::uint64_t seq, const JournalRow& row, const std::string& when,
                       const std::string& project, const std::vector<std::string>& taken) {
    std::string names;
    for (const std::string& t : taken) {
        if (!names.empty()) names += '/';
        names += t;
    }
    std::string text = "S\t" + std::to_string(seq) + '\t' + std::to_string(row.runId) + '\t' + escaped(when);
    for (const std::string* f : std::initializer_list<const std::string*>{&row.session, &row.nameOverride, &row.destOverride, &row.name, &row.reportDir,
                                 &project, &names})
        text += '\t' + escaped(*f);
    return with_check(text);
}

std::string end_line(std::uint64_t seq, std::uint64_t started, const std::string& when, const std::string& written) {
    return with_check("E\t" + std::to_string(seq) + '\t' + std::to_string(started) + '\t' + escaped(when) + '\t' +
                      escaped(written));
}

JournalRead parse(const std::string& text) {
    JournalRead read;
    std::map<std::uint64_t, std::size_t> at;  // a start's entry by its sequence number
    const std::string header(kHeader);
    std::size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        const std::size_t nl = text.find('\n', pos);
        // A last line without its line feed was cut short while it was written: it never counted.
        if (nl == std::string::npos) break;
        const std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        if (first) {
            first = false;
            if (line + '\n' == header) continue;
            // A header cut short, with lines added after it was closed, still opens a journal.
            if (!line.empty() && header.compare(0, line.size(), line) == 0) {
                ++read.damaged;
                continue;
            }
            read.foreign = true;
            return read;
        }
        // The check is the last field and holds no tab, so the last tab divides it from the text
        // it covers. A line that fails is counted and skipped, and reading goes on with the next.
        const std::size_t tab = line.rfind('\t');
        if (tab == std::string::npos || line.substr(tab + 1) != check_of(line.substr(0, tab)) ||
            !data_files::clean_utf8(line)) {
            ++read.damaged;
            continue;
        }
        std::vector<std::string> f = split_tabs(line.substr(0, tab));
        std::vector<std::string> v(f.size());
        bool ok = true;
        // Fields are split before they are unescaped; the other way round a tab inside a name
        // would be taken for a separator.
        for (std::size_t i = 0; i < f.size() && ok; ++i) ok = unescaped(f[i], v[i]);
        std::uint64_t seq = 0;
        if (!ok || f.size() < 2 || !number(f[1], seq)) {
            ++read.damaged;
            continue;
        }
        if (v[0] == "S" && v.size() == 11) {
            std::uint64_t run = 0;
            // The bound keeps the conversion to int below from changing the value.
            if (!number(v[2], run) || run > 0x7fffffff) {
                ++read.damaged;
                continue;
            }
            JournalEntry e;
            e.seq = seq;
            e.row.runId = int(run);
            e.when = v[3];
            e.row.session = v[4];
            e.row.nameOverride = v[5];
            e.row.destOverride = v[6];
            e.row.name = v[7];
            e.row.reportDir = v[8];
            e.project = v[9];
            // Splits the joined names: for "a/b" s goes 0, 2, 4 and stops past the size of 3. An
            // empty field gives no names rather than one empty name.
            for (std::size_t s = 0; !v[10].empty() && s <= v[10].size();) {
                const std::size_t slash = v[10].find('/', s);
                const std::size_t end = slash == std::string::npos ? v[10].size() : slash;
                e.taken.push_back(v[10].substr(s, end - s));
                s = end + 1;
            }
            // The index is stored rather than a pointer, since the vector may move its entries as
            // it grows. Should a number repeat, later ends go to the newer entry.
            at[seq] = read.entries.size();
            read.entries.push_back(std::move(e));
        } else if (v[0] == "E" && v.size() == 5) {
            std::uint64_t started = 0;
            // An end whose start was damaged or never read has no entry to close, so it counts as
            // damaged too.
            const auto it = number(v[2], started) ? at.find(started) : at.end();
            if (it == at.end()) {
                ++read.damaged;
                continue;
            }
            JournalEntry& e = read.entries[it->second];
            e.ended = true;
            e.when = v[3];
            e.written = v[4];
        } else {
            ++read.damaged;
            continue;
        }
        // Reached only by lines that were taken in; damaged ones do not raise the number.
        if (seq > read.lastSeq) read.lastSeq = seq;
    }
    return read;
}

}  // namespace run_journal

namespace {

std::string now_text() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
}

}  // namespace

RunJournal::RunJournal(std::string path) : path_(std::move(path)) {}

std::uint64_t RunJournal::started(const JournalRow& row, const std::string& project,
                                  const std::vector<std::string>& taken) {
    std::lock_guard<std::mutex> lock(m_);
    // The number is used up only once the line is written: after a failed append lastSeq_ stands,
    // and the next line tries the same number.
    const std::uint64_t seq = lastSeq_ + 1;
    std::string why;
    if (!journal_file::append(path_, run_journal::kHeader, run_journal::start_line(seq, row, now_text(), project, taken),
                              journal_file::Sync::none, data_files::kJournalMaxBytes, why)) {
        std::fprintf(stderr, "journal: could not write %s (%s)\n", path_.c_str(), why.c_str());
        return 0;
    }
    lastSeq_ = seq;
    present_ = true;
    open_.insert(seq);
    return seq;
}

std::uint64_t RunJournal::ended(std::uint64_t started, const std::string& written, bool sync) {
    std::lock_guard<std::mutex> lock(m_);
    // Start number 0, from a start that could not be written, and a start already ended both stop
    // here, so a start gets at most one end line from this object.
    if (!started || !open_.count(started)) return 0;
    const std::uint64_t seq = lastSeq_ + 1;
    std::string why;
    if (!journal_file::append(path_, run_journal::kHeader, run_journal::end_line(seq, started, now_text(), written),
                              sync ? journal_file::Sync::file : journal_file::Sync::none, data_files::kJournalMaxBytes,
                              why)) {
        // The start stays open: the next start looks on the disk for what the converter made.
        std::fprintf(stderr, "journal: could not write %s (%s)\n", path_.c_str(), why.c_str());
        return 0;
    }
    lastSeq_ = seq;
    open_.erase(started);
    // Only an end with a project has to reach the history and the queue. One without leaves
    // lastMade_ alone and gives 0 although its line was written, and the file may go at once if
    // nothing else is waited for.
    if (!written.empty()) lastMade_ = seq;
    removeIfDone();
    return written.empty() ? 0 : seq;
}

bool RunJournal::flush() {
    std::lock_guard<std::mutex> lock(m_);
    if (!present_) return true;
    // Nothing appended: the file's written lines are made durable.
    std::string why;
    if (journal_file::append(path_, run_journal::kHeader, std::string(), journal_file::Sync::file,
                             data_files::kJournalMaxBytes, why))
        return true;
    std::fprintf(stderr, "journal: could not flush %s (%s)\n", path_.c_str(), why.c_str());
    return false;
}

void RunJournal::saved(Saved what, std::uint64_t upTo) {
    std::lock_guard<std::mutex> lock(m_);
    std::uint64_t& mark = what == Saved::history ? historySaved_ : queueSaved_;
    // Marks only rise, so a save reported late with a lower number cannot undo a newer one.
    if (upTo > mark) mark = upTo;
    removeIfDone();
}

void RunJournal::resume(std::uint64_t lastSeq) {
    std::lock_guard<std::mutex> lock(m_);
    present_ = true;
    if (lastSeq > lastSeq_) lastSeq_ = lastSeq;
    // Every line read at start now has to be covered by both saves before the file may go, whether
    // or not it made a project.
    lastMade_ = lastSeq_;
}

void RunJournal::forget() {
    std::lock_guard<std::mutex> lock(m_);
    present_ = false;
}

bool RunJournal::present() const {
    std::lock_guard<std::mutex> lock(m_);
    return present_;
}

void RunJournal::removeIfDone() {
    // A start still open keeps the file, since its line is the only trace of that run here.
    if (!present_ || !open_.empty()) return;
    // Both marks must reach the last line that matters: with lastMade_ at 4, history saved to 4
    // and queue to 3, the file stays. If the removal fails, present_ stays true and the next end
    // or save tries again.
    if (historySaved_ < lastMade_ || queueSaved_ < lastMade_) return;
    std::string why;
    if (journal_file::remove(path_, why))
        present_ = false;
    else
        std::fprintf(stderr, "journal: could not remove %s (%s)\n", path_.c_str(), why.c_str());
}
