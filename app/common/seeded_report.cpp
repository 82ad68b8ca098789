/*
 * Reads a report line by line in one pass, keeping whether the NEEDS A LOOK section is open, the
 * current heading and two item counters. Inside the section the indentation steers it: two blanks
 * start a group, four add an item, and an unindented or empty line closes the section. Each
 * finished group goes to lookFlush, which makes one short line of it. The lower-casing here also
 * spells the map keys, so storing and looking up must both go through it.
 */
#include "common/seeded_report.h"

#include <QDir>

#include <cctype>
#include <climits>

#include "converter_args.h"
#include "platform.h"
#include "session_scan.h"

namespace {

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
bool holds(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The decimal number that begins at `pos`: digits up to the first non-digit; 0 when there
// are none or when the number does not fit an int.
int number_at(const std::string& s, std::size_t pos) {
    long long v = 0;
    bool any = false;
    for (; pos < s.size() && is_digit(s[pos]); ++pos) {
        any = true;
        v = v * 10 + (s[pos] - '0');
        // Checked after each digit, so v is at most INT_MAX before the next multiplication and
        // cannot overflow: "2147483648" gives 0.
        if (v > INT_MAX) return 0;
    }
    return any ? static_cast<int>(v) : 0;
}

// An item line that names a plug-in ends, trailing blanks aside, in " x" and a count.
bool ends_with_instance_count(const std::string& line) {
    std::size_t end = line.size();
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r'))
        --end;
    // Walks back over the digits: in "Reverb x12" d stops just after the "x", and the two bytes
    // before d must then be " x".
    std::size_t d = end;
    while (d > 0 && is_digit(line[d - 1])) --d;
    if (d == end || d == 0) return false;  // no digits, or digits reaching the line's start
    return d >= 2 && line[d - 1] == 'x' && line[d - 2] == ' ';
}

QString cut_before(const QString& s, const QString& mark) {
    const int at = s.indexOf(mark);
    return at < 0 ? s : s.left(at);
}

// Adds the summary line of one NEEDS A LOOK group.
void lookFlush(SeededReport& r, const std::string& heading, int count) {
    // An empty heading means that no group was open yet, as at the first heading of a section.
    if (heading.empty() || r.look.size() >= 4 || starts_with(heading, "nothing")) return;
    if (holds(heading, "THIS SESSION FILE LOOKS INCOMPLETE")) {
        r.look << QStringLiteral("THIS SESSION FILE LOOKS INCOMPLETE. Re-copy the .ptx from the "
                                 "original and convert it again.");
        return;
    }
    if (holds(heading, "THIS SESSION FILE IS DAMAGED")) {
        r.look << QStringLiteral("THIS SESSION FILE IS DAMAGED. Convert a backup instead if you "
                                 "have one: the newest .ptx in the session's \"Session File "
                                 "Backups\" folder, or a copy from another drive.");
        return;
    }
    struct Ending {
        const char* match;
        bool anywhere;
        const char* one;
        const char* many;
    };
    // Tried from the top, and the first match wins. An entry matches at the heading's start unless
    // `anywhere` is set. A "placed OFFLINE" heading with a count of 3 gives "3 plug-ins offline,
    // settings not carried".
    static const Ending kEndings[] = {
        {"AAX ONLY", false, " AAX-only plug-in left out", " AAX-only plug-ins left out"},
        {"placed OFFLINE", false, " plug-in offline, settings not carried",
         " plug-ins offline, settings not carried"},
        {"referenced audio file", true, " audio file not found", " audio files not found"},
        {"not recogn", false, " plug-in not recognized", " plug-ins not recognized"},
        {"installed in Pro Tools bu", false, " plug-in not installed for REAPER",
         " plug-ins not installed for REAPER"},
    };
    for (const Ending& e : kEndings) {
        if (e.anywhere ? holds(heading, e.match) : starts_with(heading, e.match)) {
            r.look << QString::number(count) + QLatin1String(count == 1 ? e.one : e.many);
            return;
        }
    }
    // An unknown heading stands for itself without a count. The cuts work one after another on
    // what is left, so "Check fades - two. More" becomes "Check fades".
    QString own = QString::fromUtf8(heading);
    own = cut_before(own, QStringLiteral(" - "));
    own = cut_before(own, QStringLiteral(". "));
    own = cut_before(own, QStringLiteral("--"));
    r.look << own;
}

}  // namespace

SeededReport parse_report_text(const std::string& text, std::string* stem) {
    SeededReport r;
    r.hasReport = true;
    r.text = QString::fromUtf8(text);

    bool section = false;
    std::string heading;
    int items = 0;
    int counted = 0;
    std::string source_stem;
    // When at least one item line ends in an instance count, only such lines are counted, so
    // wrapped or explaining lines add nothing: three lines, two of them ending in " x4", give 2.
    // Without such lines every item counts.
    auto flush = [&] { lookFlush(r, heading, counted >= 1 ? counted : items); };

    std::size_t start = 0;
    for (;;) {
        const std::size_t lf = text.find('\n', start);
        const std::string line =
            text.substr(start, lf == std::string::npos ? std::string::npos : lf - start);

        if (starts_with(line, "source   ")) {
            // Nine is the length of the prefix. The stem is lower-cased because ReportCache looks
            // seeds up that way.
            source_stem = ascii_lower(vadodo::path_stem(line.substr(9)));
        } else if (!section && holds(line, " tracks (") && !line.empty() && is_digit(line[0])) {
            r.tracks = number_at(line, 0);
        } else if (holds(line, " instance(s) found, ")) {
            const std::size_t first_digit = line.find_first_of("0123456789");
            // Two numbers come from one line: "5 instance(s) found, 3 ..." gives 5 plug-ins, and 3
            // with settings from the text 7 bytes past the start of "found, ".
            r.plugins = first_digit == std::string::npos ? 0 : number_at(line, first_digit);
            const std::size_t found = line.find("found, ");
            if (found != std::string::npos) r.withSettings = number_at(line, found + 7);
        } else if (line == "NEEDS A LOOK") {
            section = true;
            heading.clear();
            items = counted = 0;
        } else if (!section) {
            // outside the section
        } else if (line.empty() || line[0] != ' ') {
            flush();
            heading.clear();
            // The last group was flushed just above; with the section closed, the flush after the
            // loop does not add it again.
            section = false;
        } else if (starts_with(line, "    ")) {
            // This test must stand before the one for two blanks, which a line with four blanks
            // would pass as well.
            if (!holds(line, "None of these")) ++items;
            if (ends_with_instance_count(line)) ++counted;
        } else if (starts_with(line, "  ")) {
            // A second line with two blanks, before any item was counted, continues a wrapped
            // heading and is skipped; the heading keeps its first line.
            if (!(!heading.empty() && items == 0)) {
                flush();
                heading = line.substr(2);
                items = counted = 0;
            }
        }

        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    // Needed when the text ends inside the section with no newline after the last line; a final
    // newline yields an empty line that has closed it already.
    if (section) flush();
    if (stem) *stem = source_stem;
    return r;
}

QString countTracks(int n) {
    return QStringLiteral("%1 track%2").arg(n).arg(n == 1 ? QString() : QStringLiteral("s"));
}

QString countPlugins(int fx, int written) {
    return QStringLiteral("%1 plug-in%2, %3 with settings")
        .arg(fx)
        .arg(fx == 1 ? QString() : QStringLiteral("s"))
        .arg(written);
}

QString countsText(int tracks, int fx, int written) {
    return countTracks(tracks) + QStringLiteral(" \u00B7 ") + countPlugins(fx, written);
}

std::string ascii_lower(const std::string& s) {
    std::string out = s;
    // Bytes outside A to Z stay, so UTF-8 sequences are never broken, but paths that differ in the
    // case of an accented letter get different keys.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string report_key(const std::string& session_path) { return "p:" + ascii_lower(session_path); }

// The returned path may name no existing file, so a caller still has to expect a failed read.
std::string existing_report_for(const std::string& project_path) {
    const std::string current = vadodo::report_path_for(project_path);
    if (vadodo::file_exists(current)) return current;
    const std::string legacy = vadodo::legacy_report_path_for(project_path);
    if (vadodo::file_exists(legacy)) return legacy;
    return current;
}

int load_seed_reports(const std::string& folder, std::map<std::string, SeededReport>& out) {
    const QDir dir(QString::fromStdString(folder));
    if (!dir.exists()) return 0;
    int stored = 0;
    const QStringList names =
        dir.entryList({QStringLiteral("*-report.txt")}, QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString& name : names) {
        std::string text;
        if (!vadodo::read_text_file(folder + "/" + name.toStdString(), text)) continue;
        std::string stem;
        SeededReport r = parse_report_text(text, &stem);
        // Without a source line there is no key to store the report under.
        if (stem.empty()) continue;
        out[stem] = std::move(r);
        // Counts files, not entries: two reports of one stem add 2 but leave one record, and the
        // unsorted listing decides which.
        ++stored;
    }
    return stored;
}
