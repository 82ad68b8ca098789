// The application's settings store (vantrel.cfg), the data folder's name,
// version ordering, and the conversion history records.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vadodo {

// Ordered key -> value store with the plain-text form of vantrel.cfg:
// two header lines, then "key = value" lines in byte order of the keys.
// Destructive keys (stickiness 2) may be held in memory but never go to or
// come from the file.
class Config {
public:
    // Builds a store from the file's text; unreadable lines are skipped.
    static Config parse(const std::string& text);
    // The file's text.
    std::string serialize() const;

    // Stored value (also when empty), else the default; exact key match.
    std::string get(const std::string& key, const std::string& def = std::string()) const;
    // 1/true/yes/on and 0/false/no/off (trimmed, any case); anything else and
    // a missing key give the default.
    bool get_bool(const std::string& key, bool def = false) const;
    bool has(const std::string& key) const;

    // Every value goes to the file on one line and comes back as it went, so a setting can
    // never write another one: the control characters of a value are left out (a tab stays;
    // it ends no line), and a key that would not read back as itself (empty, holding "=" or a
    // control character, with white space at either end, or starting with "#" or ";") is
    // refused. False when the key was refused and nothing changed.
    bool set(const std::string& key, const std::string& value);
    bool set_bool(const std::string& key, bool value);
    void erase(const std::string& key);

    // The flagged keys, in key order, whose setting is switched on.
    std::vector<std::string> active_flagged() const;

    // Writes serialize() to path through a temporary file renamed into
    // place, so the previous settings survive a crash mid-write.
    bool save(const std::string& path) const;

    const std::map<std::string, std::string>& values() const { return values_; }

private:
    std::map<std::string, std::string> values_;
};

// 0 ordinary key, 1 flagged key, 2 never stored; the key is lower-cased first.
int stickiness_of(const std::string& key);

// The application's data folder: base/name on Windows,
// base/Library/Application Support/name on macOS, base/.config/name
// elsewhere; an empty base becomes ".". Pure text work.
std::string app_data_dir(const std::string& base, bool on_windows, bool on_macos,
                         const std::string& name);

// -1 when a is older than b, 0 when equal, 1 when newer. Pre-releases
// (alpha < beta < rc < other words) sort before their release.
int compare_versions(const std::string& a, const std::string& b);

// ---- Conversion history records ------------------------------------------

// One past conversion. Sizes and times are -1 when absent.
struct ConversionRecord {
    std::string source;        // session path that was converted
    std::string output;        // project path that was written
    long long size = -1;       // project size after the conversion
    long long mtime = -1;      // project modification time after the conversion (seconds)
    std::string when;          // time of the conversion, as text
    long long srcsize = -1;    // session size at conversion
    long long srcmtime = -1;   // session modification time at conversion
    std::string settings;      // stands for the settings used; compared as bytes
    std::string version;       // version of the program that converted; compared as bytes
};

// What a new conversion would use now.
struct CurrentInputs {
    long long srcsize = -1;
    long long srcmtime = -1;
    std::string settings;
    std::string version;
};

// What replacing an existing output would mean; stored as a number.
enum class OutState : std::int32_t {
    none = 0,          // no project at the path
    up_to_date = 1,    // ours, unchanged, and nothing that went into it changed
    ours_stale = 2,    // ours and unchanged, but its inputs changed or cannot be compared
    edited = 3,        // ours, but changed after the conversion
    foreign = 4,       // a project this application did not record
};

// Past conversions, oldest first, with a tab-separated text form: two
// header lines, then when, source, output, size, mtime, srcsize, srcmtime,
// settings and version per line.
class History {
public:
    static History parse(const std::string& text);
    std::string serialize() const;

    void add(const ConversionRecord& record);
    // The newest record for the output path (ASCII case-insensitive); null
    // when none.
    const ConversionRecord* find_by_output(const std::string& path) const;
    // Keeps only the newest count records.
    void trim(unsigned long long count);

    const std::vector<ConversionRecord>& records() const { return records_; }

private:
    std::vector<ConversionRecord> records_;
};

// Judges an output path against the record of the conversion that wrote it
// (null when none) and what a new conversion would use (null when unknown).
OutState classify_output(bool output_exists, long long output_size, long long output_mtime,
                         const ConversionRecord* record, const CurrentInputs* current);

// The user text for a state; "" for none.
std::string out_state_text(OutState state);

// "first second.txt" made safe as a file name; "report.txt" when nothing is
// left.
std::string report_filename(const std::string& first, const std::string& second);

// The saved report names to delete so that only keep remain: the smallest
// names in byte order.
std::vector<std::string> reports_to_prune(std::vector<std::string> names,
                                          unsigned long long keep);

}  // namespace vadodo
