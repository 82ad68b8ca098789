#include "queue/queue_file.h"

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
std::string path_of_field(const std::string& field) {
    if (field.find('\\') == std::string::npos) return field;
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

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(sep, start);
        if (at == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::int64_t number_or_zero(const std::string& field) {
    std::int64_t v = 0;
    return read_int64(field, v) ? v : 0;
}

bool is_verdict(std::int32_t state) {
    return state == static_cast<std::int32_t>(vadodo::RowState::ready) ||
           state == static_cast<std::int32_t>(vadodo::RowState::attention);
}

}  // namespace

bool read_int64(const std::string& field, std::int64_t& out) {
    const std::string t = vadodo::trim_ascii(field);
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

std::map<std::string, std::string> parse_pins(const std::string& field) {
    std::map<std::string, std::string> pins;
    for (const std::string& piece : split(field, ';')) {
        const std::size_t eq = piece.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        pins[piece.substr(0, eq)] = piece.substr(eq + 1);
    }
    pins.erase("fx.no_predict");
    for (const std::string& key : setting_keys::kRemovedSettings) pins.erase(key);
    return pins;
}

RestoredRow restore_row(const std::vector<std::string>& f, std::int32_t converter_build) {
    RestoredRow r;
    vadodo::QueueRow& row = r.row;
    row.path = tidy_path(path_of_field(f.at(0)));
    row.stem = vadodo::path_stem(row.path);
    row.checked = f.at(1) == "1";
    row.name_override = f.at(2);
    row.dest_override = f.at(3);
    row.overrides = parse_pins(f.at(4));
    if (f.size() > 5) row.report_dir_override = f[5];

    bool build_holds = true;
    if (converter_build > 0) {
        std::int64_t build = 0;
        build_holds = f.size() >= 12 && read_int64(f[11], build) &&
                      build >= std::numeric_limits<std::int32_t>::min() &&
                      build <= std::numeric_limits<std::int32_t>::max() && build == converter_build;
    }
    const bool has_counts = f.size() >= 11 && !vadodo::trim_ascii(f[10]).empty();
    const std::int64_t state = f.size() > 6 ? number_or_zero(f[6]) : 0;
    if (build_holds && has_counts && (state == 2 || state == 3)) {
        r.verdict = true;
        row.state = static_cast<std::int32_t>(state);
        row.note = f[7];
        row.session_mtime = number_or_zero(f[8]);
        row.session_size = number_or_zero(f[9]);
        r.counts = vadodo::trim_ascii(f[10]);
    }
    return r;
}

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
    std::vector<RestoredQueue> got(pieces.size());
    vadodo::run_in_parts(unsigned(pieces.size()), [&pieces, &got, converter_build](unsigned i) {
        QueueText read = split_queue_file(pieces[i]);
        RestoredQueue& out = got[i];
        out.rows.reserve(read.lines.size());
        for (const std::vector<std::string>& fields : read.lines) out.rows.push_back(restore_row(fields, converter_build));
        out.unusable = std::move(read.unusable);
        out.unusableCount = read.unusableCount;
    });

    if (got.empty()) return {};
    RestoredQueue all = std::move(got[0]);
    std::size_t total = 0;
    for (const RestoredQueue& g : got) total += g.rows.size();
    all.rows.reserve(total);
    for (std::size_t i = 1; i < got.size(); ++i) {
        std::move(got[i].rows.begin(), got[i].rows.end(), std::back_inserter(all.rows));
        all.unusable += got[i].unusable;
        all.unusableCount += got[i].unusableCount;
    }
    return all;
}

std::string rowKey(const vadodo::QueueRow& row) {
    return row.path + '\x1f' + row.name_override + '\x1f' + row.dest_override;
}

}  // namespace queue_file
