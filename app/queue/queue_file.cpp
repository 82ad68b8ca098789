#include "queue/queue_file.h"

#include <QDir>
#include <QString>

#include <algorithm>
#include <limits>
#include <string_view>
#include <iterator>

#include "common/data_files.h"
#include "settings/setting_keys.h"
#include "common/text_helpers.h"
#include "parallel_parts.h"
#include "session_scan.h"
#include "text_lines.h"

namespace queue_file {

namespace {

// Plain ASCII without a tab or a line break comes back as it is, which is what the round
// trip through QString gives it; anything else takes that trip.
std::string safe(const std::string& text) {
    bool plain = true;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 || c == '\t' || c == '\n' || c == '\r') {
            plain = false;
            break;
        }
    }
    if (plain) return text;
    return tsvSafe(QString::fromStdString(text)).toStdString();
}

// The session's path as its field holds it: a file name may hold a tab or a line break, which
// the field cannot; those (and the backslash that marks them) are written as "\t", "\n", "\r"
// and "\\", so the path comes back exactly. Bytes that are not UTF-8 become the replacement
// character, as in every other field.
std::string path_field(const std::string& path) {
    std::string text = path;
    for (const char ch : path)
        if (static_cast<unsigned char>(ch) >= 0x80) {
            text = QString::fromStdString(path).toStdString();
            break;
        }
    if (text.find_first_of("\t\n\r\\") == std::string::npos) return text;
    std::string out;
    out.reserve(text.size() + 8);
    for (const char c : text) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
    return out;
}

// The path a path field holds. A backslash before anything but "t", "n", "r" or another
// backslash stays as it is (no such field is ever written).
std::string path_of_field(std::string_view field) {
    if (field.find('\\') == std::string_view::npos) return std::string(field);
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c != '\\' || i + 1 >= field.size()) {
            out += c;
            continue;
        }
        const char next = field[i + 1];
        const char meant = next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next == '\\' ? '\\' : 0;
        if (!meant) {
            out += c;
            continue;
        }
        out += meant;
        ++i;
    }
    return out;
}

// Whether tidy_path could change the path (a doubled separator past its start); most paths
// have none and are not copied to be looked at.
bool doubled_separator(std::string_view path) {
    const auto separator = [](char c) { return c == '/' || c == '\\'; };
    for (std::size_t i = 2; i < path.size(); ++i)
        if (separator(path[i]) && separator(path[i - 1])) return true;
    return false;
}

std::string_view trimmed(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && vadodo::is_ascii_space(s[b])) ++b;
    while (e > b && vadodo::is_ascii_space(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool read_int64_of(std::string_view field, std::int64_t& out) {
    const std::string_view t = trimmed(field);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    if (i >= t.size()) return false;
    std::uint64_t v = 0;
    const std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                         : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        const unsigned d = unsigned(t[i] - '0');
        if (v > (limit - d) / 10) return false;
        v = v * 10 + d;
    }
    out = negative ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
    return true;
}

std::int64_t number_or_zero(std::string_view field) {
    std::int64_t v = 0;
    return read_int64_of(field, v) ? v : 0;
}

std::map<std::string, std::string> pins_of(std::string_view field) {
    std::map<std::string, std::string> pins;
    for (std::size_t from = 0; from <= field.size();) {
        std::size_t end = field.find(';', from);
        if (end == std::string_view::npos) end = field.size();
        const std::string_view piece = field.substr(from, end - from);
        const std::size_t eq = piece.find('=');
        if (eq != std::string_view::npos && eq != 0)
            pins.insert_or_assign(std::string(piece.substr(0, eq)), std::string(piece.substr(eq + 1)));
        from = end + 1;
    }
    if (pins.empty()) return pins;
    pins.erase("fx.no_predict");
    for (const std::string& key : setting_keys::kRemovedSettings) pins.erase(key);
    return pins;
}

// A saved line's fields, as views into the line: the first 12 (no later field is read) and
// how many there are in all.
struct LineFields {
    std::string_view f[12];
    std::size_t count = 0;
};

void fields_of(std::string_view line, LineFields& out) {
    out.count = 0;
    for (std::size_t from = 0;;) {
        const std::size_t tab = line.find('\t', from);
        const std::string_view field = line.substr(from, tab == std::string_view::npos ? line.size() - from : tab - from);
        if (out.count < 12) out.f[out.count] = field;
        ++out.count;
        if (tab == std::string_view::npos) return;
        from = tab + 1;
    }
}

// The row of a line's fields (at least 5): what restore_row gives for the same fields.
void restore_fields(const LineFields& l, std::int32_t converter_build, vadodo::QueueRow& row, char& verdict,
                    std::string& counts) {
    const std::size_t n = l.count;
    const std::string_view* f = l.f;
    row.path = path_of_field(f[0]);
    if (doubled_separator(row.path)) row.path = tidy_path(row.path);
    row.stem = vadodo::path_stem(row.path);
    row.checked = f[1] == "1";
    row.name_override = f[2];
    if (!f[3].empty()) row.dest_override = own_folder(std::string(f[3]));
    row.overrides = pins_of(f[4]);
    if (n > 5 && !f[5].empty()) row.report_dir_override = own_folder(std::string(f[5]));

    bool build_holds = true;
    if (converter_build > 0) {
        std::int64_t build = 0;
        build_holds = n >= 12 && read_int64_of(f[11], build) && build >= std::numeric_limits<std::int32_t>::min() &&
                      build <= std::numeric_limits<std::int32_t>::max() && build == converter_build;
    }
    const bool has_counts = n >= 11 && !trimmed(f[10]).empty();
    const std::int64_t state = n > 6 ? number_or_zero(f[6]) : 0;
    if (build_holds && has_counts && (state == 2 || state == 3)) {
        verdict = 1;
        row.state = static_cast<std::int32_t>(state);
        row.note = f[7];
        row.session_mtime = number_or_zero(f[8]);
        row.session_size = number_or_zero(f[9]);
        counts = trimmed(f[10]);
    }
}

// Plain ASCII without a NUL is UTF-8 as it is; anything else is asked of the full check.
bool line_is_utf8(std::string_view line) {
    for (const char ch : line)
        if (ch == 0 || static_cast<unsigned char>(ch) >= 0x80) return data_files::clean_utf8(line);
    return true;
}

// The lines of one piece of the file, restored in place: `rows`, `verdict` and `counts` hold a
// default slot for every line feed of the piece (and one for a last line without it); the rows
// come in file order at their start, and the count used is returned. The unusable lines go to
// `unusable`.
std::size_t restore_piece(std::string_view text, std::int32_t converter_build, vadodo::QueueRow* rows,
                          char* verdict, std::string* counts, std::string& unusable, int& unusable_count) {
    std::size_t used = 0;
    LineFields fields;
    for (std::size_t start = 0; start < text.size() || (start == 0 && text.empty());) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (std::all_of(line.begin(), line.end(), vadodo::is_ascii_space)) continue;
        const std::string_view bare = line.substr(0, line.size() - (line.back() == '\r' ? 1 : 0));
        fields.count = 0;
        if (line_is_utf8(bare)) fields_of(bare, fields);
        if (fields.count >= 5) {
            restore_fields(fields, converter_build, rows[used], verdict[used], counts[used]);
            ++used;
        } else {
            // Kept as it was instead.
            unusable.append(line);
            unusable += '\n';
            ++unusable_count;
        }
    }
    return used;
}

bool is_verdict(std::int32_t state) {
    return state == static_cast<std::int32_t>(vadodo::RowState::ready) ||
           state == static_cast<std::int32_t>(vadodo::RowState::attention);
}

}  // namespace

bool read_int64(const std::string& field, std::int64_t& out) { return read_int64_of(field, out); }

std::string queue_line(const vadodo::QueueRow& row, const std::string& counts,
                       std::int32_t converter_build) {
    std::string pins;
    for (const auto& [key, value] : row.overrides) {
        if (!pins.empty()) pins += ';';
        pins += key + '=' + value;
    }
    const bool verdict = is_verdict(row.state);
    const std::string fields[12] = {
        path_field(row.path),
        row.checked ? "1" : "0",
        safe(row.name_override),
        safe(row.dest_override),
        safe(pins),
        safe(row.report_dir_override),
        verdict ? std::to_string(row.state) : "0",
        safe(row.note),
        verdict ? std::to_string(row.session_mtime) : "0",
        verdict ? std::to_string(row.session_size) : "0",
        verdict ? safe(counts) : std::string(),
        verdict ? std::to_string(converter_build) : "0",
    };
    std::string line;
    for (int i = 0; i < 12; ++i) {
        if (i) line += '\t';
        line += fields[i];
    }
    line += '\n';
    return line;
}

QueueText split_queue_file(std::string_view text) {
    QueueText out;
    std::string bare;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (!std::all_of(line.begin(), line.end(), vadodo::is_ascii_space)) {
            bare.assign(line.substr(0, line.size() - (line.back() == '\r' ? 1 : 0)));
            std::vector<std::string> fields;
            if (data_files::clean_utf8(bare)) {
                fields.reserve(12);
                std::size_t from = 0;
                for (std::size_t tab; (tab = bare.find('\t', from)) != std::string::npos; from = tab + 1)
                    fields.emplace_back(bare, from, tab - from);
                fields.emplace_back(bare, from);
            }
            if (fields.size() >= 5) {
                out.lines.push_back(std::move(fields));
            } else {
                // Kept as it was instead.
                out.unusable.append(line);
                out.unusable += '\n';
                ++out.unusableCount;
            }
        }
        if (last) return out;
    }
}

std::vector<std::vector<std::string>> split_queue_text(const std::string& text) {
    return split_queue_file(text).lines;
}

std::map<std::string, std::string> parse_pins(const std::string& field) { return pins_of(field); }

std::string own_folder(std::string folder) {
    if (folder.empty() || QDir::isAbsolutePath(QString::fromStdString(folder))) return folder;
    return {};
}

RestoredRow restore_row(const std::vector<std::string>& f, std::int32_t converter_build) {
    (void)f.at(4);  // at least 5 fields, as for the lines of a file
    LineFields fields;
    fields.count = f.size();
    for (std::size_t i = 0; i < f.size() && i < 12; ++i) fields.f[i] = f[i];
    RestoredRow r;
    char verdict = 0;
    restore_fields(fields, converter_build, r.row, verdict, r.counts);
    r.verdict = verdict != 0;
    return r;
}

namespace {

// A list's room for `n` slots made resident in `parts` at once before the slots are made in it:
// otherwise the first touch of a long queue's pages (some 13,000 of them at 200,000 rows) is
// all the one thread's that makes the slots.
template <class T>
void make_room_in_parts(std::vector<T>& list, std::size_t n, unsigned parts) {
    list.reserve(n);
    if (parts < 2) return;
    vadodo::touch_pages_in_parts(list.data(), n * sizeof(T), parts);
}

}  // namespace

// The rows are made in place: every piece's line feeds are counted first, one slot a line is
// made for the whole file, and each piece fills its own run of slots, so no row is moved from
// a piece's list into the whole one; slots of blank and unusable lines are closed up after.
RestoredQueue restore_queue_file(std::string_view text, std::int32_t converter_build, unsigned parts) {
    parts = std::max(1u, parts);
    std::vector<std::string_view> pieces;
    for (std::size_t from = 0, k = 1; from < text.size(); ++k) {
        std::size_t to = text.size();
        if (k < parts) {
            const std::size_t lf = text.find('\n', std::max(from, text.size() * k / parts));
            if (lf != std::string_view::npos) to = lf + 1;
        }
        pieces.push_back(text.substr(from, to - from));
        from = to;
    }
    RestoredQueue all;
    if (pieces.empty()) return all;
    // Each piece's lines counted on its own thread.
    std::vector<std::size_t> first(pieces.size() + 1, 0);
    vadodo::run_in_parts(unsigned(pieces.size()), [&](unsigned i) {
        const std::string_view p = pieces[i];
        first[i + 1] = std::size_t(std::count(p.begin(), p.end(), '\n')) + (p.back() != '\n');
    });
    for (std::size_t i = 0; i < pieces.size(); ++i) first[i + 1] += first[i];
    make_room_in_parts(all.rows, first.back(), unsigned(pieces.size()));
    make_room_in_parts(all.counts, first.back(), unsigned(pieces.size()));
    all.rows.resize(first.back());
    all.verdict.assign(first.back(), 0);
    all.counts.resize(first.back());
    std::vector<std::size_t> used(pieces.size(), 0);
    std::vector<std::string> unusable(pieces.size());
    std::vector<int> unusable_count(pieces.size(), 0);
    vadodo::run_in_parts(unsigned(pieces.size()), [&](unsigned i) {
        used[i] = restore_piece(pieces[i], converter_build, all.rows.data() + first[i], all.verdict.data() + first[i],
                                all.counts.data() + first[i], unusable[i], unusable_count[i]);
    });

    // Each piece's run of slots moved up behind the one before it.
    auto close_up = [&](auto& list) {
        std::size_t to = used[0];
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            if (to != first[i])
                std::move(list.begin() + std::ptrdiff_t(first[i]), list.begin() + std::ptrdiff_t(first[i] + used[i]),
                          list.begin() + std::ptrdiff_t(to));
            to += used[i];
        }
        list.erase(list.begin() + std::ptrdiff_t(to), list.end());
    };
    close_up(all.rows);
    close_up(all.verdict);
    close_up(all.counts);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        all.unusable += unusable[i];
        all.unusableCount += unusable_count[i];
    }
    return all;
}

std::string rowKey(const vadodo::QueueRow& row) {
    return row.path + '\x1f' + row.name_override + '\x1f' + row.dest_override;
}

}  // namespace queue_file
