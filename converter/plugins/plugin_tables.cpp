/*
 * Parses the user-editable plug-in tables and stores them in the run's PluginTables.
 * load_plugin_tables drives both halves: learned lines are split at bars, kept as rows and pins,
 * and turned into catalogue records that point into those rows; parameter lines are split at tabs
 * into two maps, one by build and one by build and variant. rebuild_param_maps has to run after
 * the last parameter file, because it replaces entries of the first map with what the variants in
 * the second agree on.
 */
#include "plugins/plugin_tables.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "util/console.h"
#include "model/options.h"
#include "model/run.h"
#include "platform/platform.h"
#include "util/text_util.h"

namespace {

void trim_line_end(char* line) {
    size_t n = std::strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
}

std::string trim_blanks(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    return text.substr(b, e - b);
}

// atoi without its undefined overflow: the leading number, clamped to the int range.
int32_t read_int(const std::string& text) {
    const char* s = text.c_str();
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    int64_t v = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        v = v * 10 + (*s - '0');
        // Holding the value at one past INT_MAX on each digit keeps the 64-bit sum from
        // overflowing and leaves room for INT_MIN: "-9999999999" stops at 2147483648 and negates
        // to -2147483648, while the same digits without the sign are cut to 2147483647 below.
        if (v > int64_t(INT_MAX) + 1) v = int64_t(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    return static_cast<int32_t>(v);
}

// A missing or empty field takes the caller's default, but a field whose text does not begin with
// a number reads as 0.
int32_t field_number(const std::vector<std::string>& fields, size_t i, int32_t absent) {
    if (i >= fields.size() || fields[i].empty()) return absent;
    return read_int(fields[i]);
}

// Empty fields are kept so that later fields hold their positions: "a||b" gives "a", "" and "b".
// An empty line still gives one field.
std::vector<std::string> split_bars(const std::string& line) {
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
        const size_t bar = line.find('|', from);
        fields.push_back(trim_blanks(line.substr(from, bar == std::string::npos ? bar : bar - from)));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    return fields;
}

// The record borrows c_str() pointers from the row, so the row must stay in place and unchanged
// for as long as the record is used. Build it from the stored row, not from a temporary copy.
CatalogRecord learned_record(const LearnedPluginRow& row, const LearnedPins& pins) {
    CatalogRecord r;
    r.key = row.code.c_str();
    r.display_name = row.display_name.c_str();
    r.fx_name = row.fx_name.empty() ? nullptr : row.fx_name.c_str();  // no build without a name
    r.file_name = row.file_name.c_str();
    r.ident = row.ident.c_str();
    r.pins_in = pins.pins_in;
    r.pins_out = pins.pins_out;
    r.tail_word = static_cast<uint32_t>(pins.tail_word);
    if (!row.preset_text.empty())
        r.preset_text = row.preset_text.c_str();
    else if (starts_with(row.code, "FabF"))
        r.preset_text = "Default Setting";
    return r;
}

// True for an empty text as well, so the caller tests for that separately.
bool all_digits(const std::string& text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

bool read_learned_lines(const std::string& path, std::vector<LearnedLine>& lines) {
    lines.clear();
    std::FILE* f = open_for_reading(path);
    if (!f) return false;
    int number = 1;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, f)) {
        // A line longer than the buffer comes in pieces, each read as a line of its own; the
        // pieces share the line's number.
        const size_t length = std::strlen(buffer);
        const int this_number = number;
        if (length > 0 && buffer[length - 1] == '\n') ++number;
        trim_line_end(buffer);
        if (buffer[0] == '\0' || buffer[0] == '#') continue;
        const std::vector<std::string> fields = split_bars(buffer);
        if (fields.size() < 4 || fields[0].size() < 8 || fields[3].empty()) continue;
        LearnedLine line;
        line.number = this_number;
        LearnedPluginRow& row = line.row;
        row.code = fields[0].substr(0, 8);
        // An unnamed row takes its code as display name, while fx_name below stays empty, which
        // learned_record turns into a null build name.
        row.display_name = fields[1].empty() ? row.code : fields[1];
        row.fx_name = fields[1];
        row.file_name = fields[2];
        row.ident = fields[3];
        if (fields.size() >= 8) row.preset_text = fields[7];
        // With these defaults a line of just four fields is complete: two pins in, two out and a
        // tail word of 0.
        line.pins.pins_in = field_number(fields, 4, 2);
        line.pins.pins_out = field_number(fields, 5, 2);
        line.pins.tail_word = field_number(fields, 6, 0);
        lines.push_back(std::move(line));
    }
    std::fclose(f);
    return true;
}

int load_learned_plugins(Run& run, const std::string& program_path) {
    std::vector<LearnedLine> lines;
    if (!read_learned_lines(plugins_txt_path(program_path), lines)) return 0;
    PluginTables& tables = run.plugins;
    // Rows of an earlier call stay in the tables, so records are made just for the rows from this
    // index on.
    const size_t first_new = tables.learned_rows.size();
    for (LearnedLine& line : lines) {
        tables.learned_rows.push_back(std::move(line.row));
        tables.learned_pins.push_back(line.pins);
    }
    // The rows live in a deque, so the texts the records point at stay where they are while
    // later rows are appended.
    for (size_t i = first_new; i < tables.learned_rows.size() && i < tables.learned_pins.size(); ++i)
        tables.catalog_learned_rows.push_back(
            learned_record(tables.learned_rows[i], tables.learned_pins[i]));
    // Moving the rows out did not change the vector's length, so it still counts the accepted
    // lines.
    return static_cast<int>(lines.size());
}

// A row is build, variant, number and name, and columns after the name are ignored. A repeated
// build, variant and number overwrites the earlier name but still adds to the count.
int load_param_table(Run& run, const std::string& path) {
    std::FILE* f = open_for_reading(path);
    if (!f) return 0;
    int count = 0;
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, f)) {
        trim_line_end(buffer);
        const std::string line = buffer;
        const size_t t1 = line.find('\t');
        if (t1 == std::string::npos) continue;
        const size_t t2 = line.find('\t', t1 + 1);
        if (t2 == std::string::npos) continue;
        const size_t t3 = line.find('\t', t2 + 1);
        if (t3 == std::string::npos) continue;
        const size_t t4 = line.find('\t', t3 + 1);
        const std::string build = line.substr(0, t1);
        const std::string variant = line.substr(t1 + 1, t2 - t1 - 1);
        const std::string number_text = line.substr(t2 + 1, t3 - t2 - 1);
        const std::string name =
            line.substr(t3 + 1, t4 == std::string::npos ? std::string::npos : t4 - t3 - 1);
        if (build == "plugin") continue;  // the header line
        // The limit of six digits keeps atoi within the int range.
        if (number_text.empty() || number_text.size() > 6 || !all_digits(number_text)) continue;
        const int number = std::atoi(number_text.c_str());
        // This map does not know the variant, so the last row read wins until rebuild_param_maps
        // settles the builds that have several.
        run.plugins.param_names[build][number] = name;
        run.plugins.param_names_by_variant[build][variant][number] = name;
        ++count;
    }
    std::fclose(f);
    return count;
}

void rebuild_param_maps(Run& run) {
    for (const auto& [build, variants] : run.plugins.param_names_by_variant) {
        // With a single variant there is nothing to compare, and the map filled while reading
        // already holds its names.
        if (variants.size() < 2) continue;
        std::map<int, std::string> common;
        const auto& first = variants.begin()->second;
        // Testing the first variant's numbers is enough, since a common number must be among them.
        // If one variant has 1 = Gain, 2 = Mix and another 1 = Gain, 2 = Wet, only 1 is kept.
        for (const auto& [number, name] : first) {
            bool everywhere = true;
            for (const auto& [variant, names] : variants) {
                const auto it = names.find(number);
                if (it == names.end() || it->second != name) {
                    everywhere = false;
                    break;
                }
            }
            if (everywhere) common.emplace(number, name);
        }
        // The entry is replaced even when nothing is common: an empty map then stands in place of
        // names that hold for one variant only.
        run.plugins.param_names[build] = std::move(common);
    }
}

void load_plugin_tables(Run& run, const std::string& program_path,
                        const std::vector<std::string>& param_files) {
    const int learned = load_learned_plugins(run, program_path);
    if (learned > 0) say("  %d plug-in(s) learned from sesquin-plugins.txt\n\n", learned);

    run.plugins.param_names.clear();
    run.plugins.param_names_by_variant.clear();
    const bool given = !param_files.empty();
    std::vector<std::string> paths = param_files;
    if (!given) {
        const std::string folder = program_folder(program_path);
        // The local table is read second, so its names replace those of the first for the same
        // build, variant and number.
        paths = {folder + "/sesquin-params.tsv", folder + "/sesquin-params-local.tsv"};
    }
    for (const std::string& path : paths) {
        // The difference counts builds new to the map, so a file that only adds names to known
        // builds reports 0.
        const size_t builds_before = run.plugins.param_names.size();
        if (load_param_table(run, path) > 0)
            say("  plug-in parameter names: %d plug-in build(s) from %s\n",
                static_cast<int>(run.plugins.param_names.size() - builds_before), path.c_str());
        else if (given)
            say("  --params %s: nothing read\n", path.c_str());
    }
    rebuild_param_maps(run);
}
