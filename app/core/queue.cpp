/*
 * Keeps an ordered list of sessions and works out the project path that each row would write. Rows
 * enter through add, which skips paths already queued, or through the insert and copy methods,
 * which may repeat a path. Output naming is a chain: resolve_out joins resolve_dir and
 * project_name, and output_taken and collisions both compare its results without regard to ASCII
 * case. Nothing derived is cached, so names, folders and collisions follow the current rows and
 * settings on each call. Rows are addressed by position, so an index taken before an insert, move
 * or removal may afterwards mean another row.
 */
#include "queue.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_map>

#include "parallel_parts.h"

namespace vadodo {

namespace {

const char* const DEV[] = {"con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4",
                           "com5", "com6", "com7", "com8", "com9", "lpt1", "lpt2", "lpt3",
                           "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};

std::string lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        // Only A to Z change; the bytes of UTF-8 letters pass through untouched, so two paths
        // differing in the case of an accented letter count as different.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool is_reserved_device(const std::string& name) {
    // Every device name has three or four letters.
    if (name.size() != 3 && name.size() != 4) return false;
    const std::string low = lower(name);
    for (const char* dev : DEV) {
        if (low == dev) return true;
    }
    return false;
}

// A byte no file name may hold: a control character or one of "*/:<>?\| and the quote.
bool is_forbidden_in_name(unsigned char u) {
    // The parameter is unsigned so that bytes from 0x80 up compare as large values, not negative
    // ones, and UTF-8 text is not taken for control characters.
    return u < 0x20 || u == '"' || u == '*' || u == '/' || u == ':' || u == '<' || u == '>' || u == '?' ||
           u == '\\' || u == '|';
}

// destination/name/name.rpp
std::string project_path(const std::string& dir, const std::string& name) {
    return path_join(path_join(dir, name), name + ".rpp");
}

// A copy has not been run yet, so the run state and note of the source are dropped, while its
// path, overrides and setting pins stay.
QueueRow fresh_copy(const QueueRow& source) {
    QueueRow copy = source;
    copy.checked = true;
    copy.state = static_cast<std::int32_t>(RowState::pending);
    copy.note.clear();
    return copy;
}

}  // namespace

std::string sanitize_filename(const std::string& name) {
    std::string out = name;
    // Replacement is byte for byte, so the length stays the same until the trimming below: "a/b:
    // c." becomes "a-b- c." and then "a-b- c".
    for (char& c : out) {
        if (is_forbidden_in_name(static_cast<unsigned char>(c))) c = '-';
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
    // This test has to follow the trailing trim: a name of only spaces and dots is empty by now.
    // Whatever passes it ends in a character that is no space, so the leading trim cannot empty
    // it.
    if (out.empty()) return "untitled";
    std::size_t lead = 0;
    while (lead < out.size() && out[lead] == ' ') ++lead;
    out.erase(0, lead);
    // Tested last, on the trimmed name, so that " con " is caught too and becomes "con_".
    if (is_reserved_device(out)) out += '_';
    return out;
}

bool needs_sanitizing(const std::string& name) {
    return sanitize_filename(name) != name;
}

bool Queue::contains(const std::string& path) const {
    const std::string key = lower(path);
    for (const QueueRow& r : rows) {
        if (lower(r.path) == key) return true;
    }
    return false;
}

// The result can be above 1, because insert_copy repeats the path of its source row.
std::int32_t Queue::count_of(const std::string& path) const {
    const std::string key = lower(path);
    std::int32_t n = 0;
    for (const QueueRow& r : rows) {
        if (lower(r.path) == key) ++n;
    }
    return n;
}

std::set<std::string> Queue::queued_paths() const {
    std::set<std::string> out;
    for (const QueueRow& r : rows) out.insert(lower(r.path));
    return out;
}

std::int32_t Queue::checked_count() const {
    std::int32_t n = 0;
    for (const QueueRow& r : rows) {
        // A provisional row is left out even when ticked, which set_checked_all can bring about
        // since it ticks every row.
        if (r.checked && !r.provisional) ++n;
    }
    return n;
}

std::int32_t Queue::live_count() const {
    std::int32_t n = 0;
    for (const QueueRow& r : rows) {
        if (!r.provisional) ++n;
    }
    return n;
}

void Queue::set_checked(std::uint64_t index, bool checked) {
    if (index < rows.size()) rows[index].checked = checked;
}

void Queue::set_checked_all(bool checked) {
    for (QueueRow& r : rows) r.checked = checked;
}

void Queue::clear() { rows.clear(); }

void Queue::set_dest_override(std::uint64_t index, const std::string& folder) {
    if (index < rows.size()) rows[index].dest_override = folder;
}

void Queue::reset_all_overrides() {
    // Only the destination goes back to the queue-wide settings; a typed name and the setting pins
    // of a row stay.
    for (QueueRow& r : rows) r.dest_override.clear();
}

void Queue::insert_row(std::uint64_t index, const QueueRow& row) {
    // An index past the end appends. The row goes in as given, with its state and note, unlike in
    // insert_copy.
    if (index > rows.size()) index = rows.size();
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(index), row);
}

std::uint64_t Queue::insert_copy(std::uint64_t source, std::uint64_t target) {
    if (source >= rows.size()) return rows.size();
    // The copy is made before the insert, which may reallocate the list and shift the source row.
    QueueRow copy = fresh_copy(rows[source]);
    if (target > rows.size()) target = rows.size();
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(target), std::move(copy));
    return target;
}

std::uint64_t Queue::duplicate_row(std::uint64_t index) {
    if (index >= rows.size()) return rows.size();
    return insert_copy(index, index + 1);
}

void Queue::remove_at(std::uint64_t index) {
    if (index < rows.size()) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
}

void Queue::move_row(std::uint64_t from, std::uint64_t to) {
    if (from >= rows.size() || to >= rows.size() || from == to) return;
    QueueRow row = std::move(rows[from]);
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(from));
    // After the erase, rows behind `from` have moved up by one, so `to` needs no correction in
    // either direction. With A B C D, moving 0 to 2 leaves B C D and then gives B C A D.
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(to), std::move(row));
}

AddReport Queue::add(const std::vector<std::string>& paths, const std::vector<SniffResult>& sniffs) {
    AddReport report;
    // The set is built once, so each path costs one lookup instead of a walk over all rows. It
    // also takes in the paths accepted below, so a path given twice in one call is added once and
    // counted once as already queued.
    std::set<std::string> queued = queued_paths();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        // Only other_format refuses a path; too_short, unknown and a missing result at the end of
        // a shorter `sniffs` let it in. The check comes before the set, so a refused path is never
        // counted as queued.
        if (i < sniffs.size() && sniffs[i] == SniffResult::other_format) {
            report.refused.push_back(path);
            report.reasons.push_back("not a Pro Tools session");
            continue;
        }
        if (!queued.insert(lower(path)).second) {
            ++report.already_queued;
            continue;
        }
        QueueRow row;
        row.path = path;
        row.stem = path_stem(path);
        row.checked = true;
        row.provisional = false;
        row.state = static_cast<std::int32_t>(RowState::pending);
        rows.push_back(std::move(row));
        ++report.added;
    }
    return report;
}

AddReport Queue::add_sessions(const std::vector<std::string>& paths) {
    // Marks each path as a session, so nothing is refused and only the duplicate check applies.
    return add(paths, std::vector<SniffResult>(paths.size(), SniffResult::session));
}

std::string Queue::project_name(std::uint64_t index) const {
    if (index >= rows.size()) return std::string();
    const QueueRow& r = rows[index];
    const std::string& base = r.name_override.empty() ? r.stem : r.name_override;
    const auto pin = r.overrides.find("output.suffix");
    // A pin wins by being present, even with an empty value, so a row can drop the queue-wide
    // suffix.
    const std::string& suffix = pin != r.overrides.end() ? pin->second : settings.suffix;
    // The suffix is typed text too: the joined name is cleaned once more so a
    // separator, ".." or a trailing dot in the suffix can never lead the
    // project out of its own folder or give a folder name the system alters.
    return sanitize_filename(sanitize_filename(base) + suffix);
}

std::string Queue::resolve_dir(std::uint64_t index) const {
    if (index >= rows.size()) return std::string();
    const QueueRow& r = rows[index];
    // The row's own folder beats every mode. After it, mode 0 without a known REAPER folder, and
    // any mode other than 0 and 2, end up beside the session.
    if (!r.dest_override.empty()) return r.dest_override;
    if (settings.dest_mode == 0) {
        return settings.reaper_dir.empty() ? path_dir(r.path) : settings.reaper_dir;
    }
    if (settings.dest_mode == 2) return settings.dest_path;
    return path_dir(r.path);
}

std::string Queue::resolve_out(std::uint64_t index) const {
    if (index >= rows.size()) return std::string();
    return project_path(resolve_dir(index), project_name(index));
}

bool Queue::output_taken(std::uint64_t source, const std::string& name) const {
    if (source >= rows.size()) return false;
    const std::string target = lower(project_path(resolve_dir(source), name));
    for (std::uint64_t i = 0; i < rows.size(); ++i) {
        // Every row counts here, ticked or not, and the source row too, so asking for the name it
        // already has gives true. collisions looks at ticked, non-provisional rows only.
        if (lower(resolve_out(i)) == target) return true;
    }
    return false;
}

namespace {

// Output paths compare ASCII case-insensitively.
struct LowerHash {
    std::size_t operator()(std::string_view s) const {
        std::size_t h = 14695981039346656037ull;
        // Each byte is lowered before it is mixed in, because strings that LowerEqual calls equal
        // must have the same hash or the map would miss them.
        for (const char c : s) h = (h ^ static_cast<unsigned char>(ascii_lower(c))) * 1099511628211ull;
        return h;
    }
    static char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
};
struct LowerEqual {
    bool operator()(std::string_view a, std::string_view b) const {
        // The sizes are compared first because std::equal reads as many characters of b as a has.
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return LowerHash::ascii_lower(x) == LowerHash::ascii_lower(y);
               });
    }
};

}  // namespace

std::vector<Collision> Queue::collisions() const {
    // Each row's output is worked out in parts at once (the costly bit of a long queue) and only
    // its hash kept, so a long queue's outputs are never all held; a counted row's hash has its
    // lowest bit set and 0 marks a row not counted, so the later walks read that list alone, not
    // the rows. Then each part takes the rows whose hash falls to it (the rows of one output
    // always meet in one part) and works out an output again only for a row whose hash an
    // earlier row has; the repeats come together in row order.
    std::vector<std::size_t> hashes(rows.size(), 0);
    const unsigned parts = parts_for(rows.size(), 8192);
    run_in_parts(parts, [this, &hashes, parts](unsigned part) {
        // Neighbouring slices share their bounds, so each row falls in exactly one: 10 rows in 3
        // parts give 0-3, 3-6 and 6-10. Each part writes only its own entries of `hashes`, so no
        // lock is needed.
        const std::size_t from = rows.size() * part / parts, to = rows.size() * (part + 1) / parts;
        for (std::size_t i = from; i < to; ++i)
            if (rows[i].checked && !rows[i].provisional) hashes[i] = LowerHash{}(resolve_out(i)) | 1;
    });
    std::vector<std::vector<Collision>> found(parts);
    run_in_parts(parts, [this, &hashes, &found, parts](unsigned part) {
        std::unordered_map<std::size_t, std::uint64_t> first;  // by hash: the first row of it
        first.reserve(rows.size() / parts + 1);
        std::unordered_map<std::uint64_t, std::string> first_output;
        // Outputs whose hash an earlier, different output has: by output, the first row of it.
        std::unordered_map<std::string, std::uint64_t, LowerHash, LowerEqual> clashing;
        for (std::uint64_t i = 0; i < rows.size(); ++i) {
            // The shift drops the lowest bit, which is set in every counted hash. Without it, two
            // parts would send all rows to part 1 and leave part 0 idle.
            if (hashes[i] == 0 || (hashes[i] >> 1) % parts != part) continue;
            const auto [it, inserted] = first.emplace(hashes[i], i);
            if (inserted) continue;
            std::string output = resolve_out(i);
            // The first row's output is worked out when its hash first repeats and then kept, so
            // rows with a hash of their own cost no second resolve_out.
            auto seen = first_output.find(it->second);
            if (seen == first_output.end()) seen = first_output.emplace(it->second, resolve_out(it->second)).first;
            if (LowerEqual{}(output, seen->second)) {
                found[part].push_back(Collision{it->second, i, std::move(output)});
                continue;
            }
            // Same hash but another output than the first row's. If row 0 writes X and rows 4 and
            // 7 write Y with the same hash, row 4 is stored here and row 7 is reported against 4,
            // not 0.
            const auto [other, first_of_it] = clashing.emplace(output, i);
            if (!first_of_it) found[part].push_back(Collision{other->second, i, std::move(output)});
        }
    });
    std::vector<Collision> out;
    // A single part has walked the rows in order, so its list needs no merging or sorting.
    if (parts == 1) return std::move(found[0]);
    std::size_t total = 0;
    for (const std::vector<Collision>& f : found) total += f.size();
    out.reserve(total);
    for (std::vector<Collision>& f : found) std::move(f.begin(), f.end(), std::back_inserter(out));
    // A row is the later one of at most one collision, so `row` is a unique key and the order does
    // not depend on the number of parts.
    std::sort(out.begin(), out.end(), [](const Collision& a, const Collision& b) { return a.row < b.row; });
    return out;
}

CollisionIndex Queue::collision_index() const {
    CollisionIndex index;
    index.list = collisions();
    index.colliding.assign(rows.size(), false);
    for (const Collision& c : index.list) {
        index.colliding[c.first_row] = true;
        index.colliding[c.row] = true;
    }
    // Going through the flags lists each row once and in order: collisions 0-3 and 0-5 give 0, 3,
    // 5.
    for (std::uint64_t i = 0; i < rows.size(); ++i)
        if (index.colliding[i]) index.rows.push_back(i);
    return index;
}

}  // namespace vadodo
