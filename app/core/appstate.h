// The application's settings store (vantrel.cfg), the data folder's name and
// version ordering.
#pragma once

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

    void set(const std::string& key, const std::string& value);
    void set_bool(const std::string& key, bool value);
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

}  // namespace vadodo
