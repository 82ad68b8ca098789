// Settings store, data folder and version ordering.
#include "appstate.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform.h"
#include "text_lines.h"

namespace vadodo {

namespace {

// Keys that are never read from or written to the settings file.
const char* const NEVER[] = {"media.move", "output.overwrite"};

// Keys whose switched-on state is shown to the user and can be reset at once.
const char* const FLAGGED[] = {
    "midi.keep_inaudible", "midi.truncate_to_clip", "fx.skip_bypassed",
    "content.no_click",    "content.no_stretch",    "content.drop_alt_takes",
    "content.skip_hidden", "content.skip_inactive", "tracks.keep_frozen",
    "fades.plain",         "master.plain",          "fx.no_placeholders",
    "tempo.override",
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for a negative char, which
    // a byte of 0x80 or more becomes where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Any word outside these four reads as off, with no fallback to a default; get_bool tells an
// unknown word from a plain "off".
bool is_on(const std::string& value) {
    const std::string v = lower(trim_ascii(value));
    return v == "1" || v == "true" || v == "yes" || v == "on";
}

// The sortable form of a version text: the dotted numbers, then what follows them. "v1.2.0-beta2"
// gives numbers {1, 2, 0}, the word "beta", order 0 for alpha and so 1 here, and suffix number 2.
struct VersionKey {
    std::vector<int> numbers;
    bool has_suffix = false;
    // Known pre-release words take 0 to 2; 3 is any other word, which therefore sorts after a
    // release candidate of the same numbers.
    int suffix_order = 3;
    std::string word;
    // Stays 0 when the suffix has no digits, so "beta" sorts before "beta1".
    int suffix_number = 0;
};

// Reads a run of digits at pos; numbers past the range of int saturate.
int read_number(const std::string& s, std::size_t& pos) {
    long long v = 0;
    while (pos < s.size() && is_digit(s[pos])) {
        // Once v reaches the limit no more digits are added, but the loop still steps over them so
        // that pos ends behind the whole number. The largest v ever held is about ten times the
        // int range, which long long takes easily.
        if (v < 2147483647LL) v = v * 10 + (s[pos] - '0');
        ++pos;
    }
    return v > 2147483647LL ? 2147483647 : static_cast<int>(v);
}

VersionKey version_key(const std::string& text) {
    VersionKey k;
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == 'v' || text[pos] == 'V' || text[pos] == ' ')) ++pos;
    // An empty text or a bare "v" gives no numbers and no suffix, which compares equal to "0".
    if (pos >= text.size()) return k;

    while (pos < text.size() && is_digit(text[pos])) {
        k.numbers.push_back(read_number(text, pos));
        if (pos >= text.size()) return k;
        // A dot is taken as a separator only when a digit follows. In "1.2.x" the second dot ends
        // the numbers and ".x" goes on to the suffix.
        if (text[pos] == '.' && pos + 1 < text.size() && is_digit(text[pos + 1]))
            ++pos;
        else
            break;
    }

    std::string suffix;
    for (; pos < text.size(); ++pos) {
        char c = text[pos];
        if (c == ' ' || c == '-' || c == '.' || c == '_') {
            // Runs of separators become one space and leading ones vanish, so "-RC.1", " rc 1" and
            // "_rc-1" all read as "rc 1".
            if (!suffix.empty() && suffix.back() != ' ') suffix += ' ';
        } else {
            suffix += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    while (!suffix.empty() && suffix.back() == ' ') suffix.pop_back();
    // Trailing separators alone are no suffix: "1.2-" ranks as the plain release 1.2.
    if (suffix.empty()) return k;

    k.has_suffix = true;
    std::size_t digit = 0;
    while (digit < suffix.size() && !is_digit(suffix[digit])) ++digit;
    // The word is all that precedes the first digit, less its trailing space: "rc 1" gives "rc".
    // It is empty when the suffix starts with a digit, as in "1.2-3", which gets order 3 and
    // number 3.
    k.word = suffix.substr(0, digit);
    while (!k.word.empty() && k.word.back() == ' ') k.word.pop_back();
    if (k.word == "alpha")
        k.suffix_order = 0;
    else if (k.word == "beta")
        k.suffix_order = 1;
    else if (k.word == "rc" || k.word == "release candidate")
        k.suffix_order = 2;
    else
        k.suffix_order = 3;
    // Reads one run of digits; anything in the suffix behind it takes no part in the comparison.
    if (digit < suffix.size()) k.suffix_number = read_number(suffix, digit);
    return k;
}

int sign(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

// ---- Config ---------------------------------------------------------------

Config Config::parse(const std::string& text) {
    Config c;
    for_each_line(text, [&](const std::string& raw) {
        const std::string line = trim_ascii(raw);
        // Comment and blank lines are not kept, so saving the parsed settings writes the fixed
        // header of serialize() in their place.
        if (line.empty() || line[0] == '#' || line[0] == ';') return;
        // The first "=" splits the line, so a value may hold more of them: "a = b=c" gives the key
        // "a" and the value "b=c".
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) return;
        std::string key = trim_ascii(line.substr(0, eq));
        // A never-stored key is dropped even when someone typed it into the file by hand, so it
        // cannot become active by loading.
        if (key.empty() || stickiness_of(key) == 2) return;
        // When a key occurs twice, the later line wins.
        c.values_[key] = trim_ascii(line.substr(eq + 1));
    });
    return c;
}

std::string Config::serialize() const {
    std::string out =
        "# vantrel configuration. Written by the app; safe to edit by hand.\n"
        "# Destructive options are never stored here -- see OPTIONS.md 6.\n";
    for (const auto& [key, value] : values_) {
        // set() accepts never-stored keys, which then hold in memory for as long as this object
        // lives; this check keeps them out of the file.
        if (stickiness_of(key) == 2) continue;
        out += key;
        out += " = ";
        out += value;
        out += '\n';
    }
    return out;
}

std::string Config::get(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    return it == values_.end() ? def : it->second;
}

bool Config::get_bool(const std::string& key, bool def) const {
    auto it = values_.find(key);
    // The default answers for two cases: a key that is absent, and further down a value that is
    // none of the eight known words.
    if (it == values_.end()) return def;
    const std::string v = lower(trim_ascii(it->second));
    if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
    if (v == "0" || v == "false" || v == "no" || v == "off") return false;
    return def;
}

bool Config::has(const std::string& key) const { return values_.count(key) != 0; }

namespace {

bool is_control_byte(char c) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would count
    // as control bytes, breaking UTF-8 text.
    const unsigned char b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7f;
}

// A key parse() gives back as it is.
bool storable_key(const std::string& key) {
    // parse() would take a line beginning with "#" or ";" for a comment, and it skips an empty
    // key.
    if (key.empty() || key[0] == '#' || key[0] == ';') return false;
    // parse() trims the key, so one with outer spaces would come back under another name.
    if (is_ascii_space(key.front()) || is_ascii_space(key.back())) return false;
    // An "=" inside the key would end it early on reading, and a line end would cut the line in
    // two.
    return std::none_of(key.begin(), key.end(), [](char c) { return c == '=' || is_control_byte(c); });
}

}  // namespace

bool Config::set(const std::string& key, const std::string& value) {
    // A refused key leaves the stored values untouched; the value itself is never a reason to
    // refuse.
    if (!storable_key(key)) return false;
    // Byte by byte: a UTF-8 sequence holds no byte below 0x80, and every other value, a path
    // in a legacy encoding among them, is kept byte for byte.
    std::string kept;
    kept.reserve(value.size());
    // Line ends must go, because the rest of the value would be read back as a line of its own,
    // possibly as another setting: "a\nb=1" is kept as "ab=1". Tabs stay.
    for (const char c : value)
        if (c == '\t' || !is_control_byte(c)) kept += c;
    values_[key] = std::move(kept);
    return true;
}

bool Config::set_bool(const std::string& key, bool value) { return set(key, value ? "true" : "false"); }

void Config::erase(const std::string& key) { values_.erase(key); }

std::vector<std::string> Config::active_flagged() const {
    std::vector<std::string> out;
    for (const auto& [key, value] : values_) {
        if (stickiness_of(key) != 1) continue;
        bool on = is_on(value);
        // This key may carry a number instead of a switch word: "120" is not on for is_on() but
        // counts as switched on here, while an empty value, "0" and "0.0" do not.
        if (!on && key == "tempo.override") {
            const std::string v = lower(trim_ascii(value));
            on = !v.empty() && v != "0" && v != "0.0";
        }
        if (on) out.push_back(key);
    }
    return out;
}

bool Config::save(const std::string& path) const {
    WriteOptions options;
    options.private_file = true;
    // Returns whether the write succeeded; the settings in memory are the same either way.
    return write_file_safely(path, serialize(), options).ok();
}

// ---- Free functions -------------------------------------------------------

int stickiness_of(const std::string& key) {
    // Lowercased first, so that "Media.Move" in a hand-edited file is held back just like
    // "media.move". Entries of both tables must therefore be written in lower case. The result is
    // 2 for never stored, 1 for flagged and 0 for an ordinary key.
    const std::string k = lower(key);
    for (const char* n : NEVER)
        if (k == n) return 2;
    for (const char* f : FLAGGED)
        if (k == f) return 1;
    return 0;
}

std::string app_data_dir(const std::string& base, bool on_windows, bool on_macos,
                         const std::string& name) {
    // With no base the folder is relative to the current directory, for example "./.config/" and
    // the name when neither platform flag is set.
    const std::string b = base.empty() ? std::string(".") : base;
    if (on_windows) return b + "/" + name;
    if (on_macos) return b + "/Library/Application Support/" + name;
    return b + "/.config/" + name;
}

// Gives -1, 0 or 1. The numbers decide first, then having a suffix, then the kind of suffix, its
// word and its number: 1.2-beta2 < 1.2-rc1 < 1.2 < 1.10.
int compare_versions(const std::string& a, const std::string& b) {
    const VersionKey ka = version_key(a);
    const VersionKey kb = version_key(b);
    const std::size_t n = ka.numbers.size() > kb.numbers.size() ? ka.numbers.size() : kb.numbers.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Missing numbers count as 0, so "1.2" and "1.2.0" are equal.
        int x = i < ka.numbers.size() ? ka.numbers[i] : 0;
        int y = i < kb.numbers.size() ? kb.numbers[i] : 0;
        if (x != y) return sign(x, y);
    }
    // With equal numbers, the version with a suffix is the earlier one: 1.2.0-rc1 comes before
    // 1.2.0.
    if (ka.has_suffix != kb.has_suffix) return ka.has_suffix ? -1 : 1;
    if (!ka.has_suffix) return 0;
    if (ka.suffix_order != kb.suffix_order) return sign(ka.suffix_order, kb.suffix_order);
    // Words matter just for the unknown kinds, which sort alphabetically. For the known ones the
    // order already says it all, and "rc 1" equals "release candidate 1".
    if (ka.suffix_order == 3) {
        int c = ka.word.compare(kb.word);
        if (c != 0) return c < 0 ? -1 : 1;
    }
    return sign(ka.suffix_number, kb.suffix_number);
}

// ---- Conversion history records ------------------------------------------

namespace {

const char* const HISTORY_HEADER =
    "# vantrel conversion history\n"
    "# when\tsource\toutput\tsize\tmtime\tsrcsize\tsrcmtime\tsettings\tversion\n";

// Unlike lower(), this changes A to Z alone whatever the locale, so the bytes of UTF-8 letters in
// a path stay as they are.
std::string ascii_lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// A field goes into the file as it is, except that a tab or a line end
// would split the row and shift every later field, so each becomes a space.
std::string history_field(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return out;
}

// Leading spaces and a sign accepted, no number reads as 0; out-of-range
// values saturate instead of being undefined.
long long history_number(const std::string& s) { return std::strtoll(s.c_str(), nullptr, 10); }

// Empty fields are kept, so positions stay fixed: "a\t\tb" gives three fields, and an empty line
// gives one empty field.
std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string::npos) {
            out.push_back(line.substr(start));
            return out;
        }
        out.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// Names Windows keeps for devices: a file named so is not a file.
bool is_device_name(const std::string& name) {
    static const char* const DEVICES[] = {
        "con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4", "com5", "com6", "com7",
        "com8", "com9", "lpt1", "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};
    const std::string low = ascii_lower(name);
    for (const char* d : DEVICES) {
        if (low == d) return true;
    }
    return false;
}

}  // namespace

History History::parse(const std::string& text) {
    History h;
    for_each_line(text, [&](const std::string& line) {
        if (line.empty() || line[0] == '#') return;
        const std::vector<std::string> f = split_tabs(line);
        // The first five fields are required. The later four are optional, so shorter rows still
        // load and their absent fields keep the record's defaults.
        if (f.size() < 5) return;
        ConversionRecord r;
        r.when = f[0];
        r.source = f[1];
        r.output = f[2];
        r.size = history_number(f[3]);
        r.mtime = history_number(f[4]);
        if (f.size() > 5) r.srcsize = history_number(f[5]);
        if (f.size() > 6) r.srcmtime = history_number(f[6]);
        if (f.size() > 7) r.settings = f[7];
        if (f.size() > 8) r.version = f[8];
        h.records_.push_back(r);
    });
    return h;
}

std::string History::serialize() const {
    std::string out = HISTORY_HEADER;
    for (const ConversionRecord& r : records_) {
        // A long long takes at most 20 characters with its sign, so 32 bytes hold any value and
        // the terminator.
        char numbers[4][32];
        std::snprintf(numbers[0], sizeof numbers[0], "%lld", r.size);
        std::snprintf(numbers[1], sizeof numbers[1], "%lld", r.mtime);
        std::snprintf(numbers[2], sizeof numbers[2], "%lld", r.srcsize);
        std::snprintf(numbers[3], sizeof numbers[3], "%lld", r.srcmtime);
        // The order of the fields must match the indexes in History::parse and the column line of
        // the header.
        out += history_field(r.when) + '\t' + history_field(r.source) + '\t' +
               history_field(r.output) + '\t' + numbers[0] + '\t' + numbers[1] + '\t' +
               numbers[2] + '\t' + numbers[3] + '\t' + history_field(r.settings) + '\t' +
               history_field(r.version) + '\n';
    }
    return out;
}

void History::add(const ConversionRecord& record) { records_.push_back(record); }

const ConversionRecord* History::find_by_output(const std::string& path) const {
    const std::string key = ascii_lower(path);
    // Searched from the end, so the record added last wins when one output was converted several
    // times. The pointer leads into the stored records: use it before the history is changed by
    // add() or trim().
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
        if (ascii_lower(it->output) == key) return &*it;
    }
    return nullptr;
}

void History::trim(unsigned long long count) {
    // Also keeps the subtraction below from wrapping around. With 5 records and a count of 3, the
    // first 2 go and the 3 added last stay.
    if (records_.size() <= count) return;
    records_.erase(records_.begin(),
                   records_.begin() + static_cast<std::ptrdiff_t>(records_.size() - count));
}

OutState classify_output(bool output_exists, long long output_size, long long output_mtime,
                         const ConversionRecord* record, const CurrentInputs* current) {
    if (!output_exists) return OutState::none;
    // Without a usable record nothing shows that the app wrote this file, so it is treated as
    // someone else's.
    if (record == nullptr || record->size < 0 || record->mtime < 0) return OutState::foreign;
    // This comes before any look at the inputs: a file changed since its conversion is reported as
    // edited, even when the session has changed as well.
    if (record->size != output_size || record->mtime != output_mtime) return OutState::edited;
    // From here on the file is the one recorded. Whatever cannot be compared, such as missing
    // inputs, a negative number or an empty text, counts as stale, so up_to_date needs proof on
    // every point.
    if (current == nullptr) return OutState::ours_stale;
    if (current->srcsize < 0 || current->srcmtime < 0 || record->srcsize < 0 ||
        record->srcmtime < 0) {
        return OutState::ours_stale;
    }
    if (current->settings.empty() || record->settings.empty() || current->version.empty() ||
        record->version.empty()) {
        return OutState::ours_stale;
    }
    if (current->srcsize != record->srcsize || current->srcmtime != record->srcmtime ||
        current->settings != record->settings) {
        return OutState::ours_stale;
    }
    return current->version == record->version ? OutState::up_to_date : OutState::ours_stale;
}

std::string out_state_text(OutState state) {
    // The cases below use the enumerators' numeric values, so reordering OutState changes which
    // sentence is shown.
    const auto v = static_cast<std::int32_t>(state);
    switch (v) {
    case 1:
        return "Already up to date. The session, the settings and this app are all unchanged "
               "since it was converted.";
    case 2:
        return "Replacing the project this app made last time. Nothing you have edited is "
               "affected.";
    case 3:
        return "You have edited this project since converting it. Replacing it would lose those "
               "edits.";
    default:
        // Values above 3 share this text; 0 and anything below give an empty string.
        if (v > 3) return "A project already exists here and this app did not write it.";
        return std::string();
    }
}

std::string report_filename(const std::string& first, const std::string& second) {
    std::string name = first + " " + second;
    for (char& c : name) {
        const unsigned char b = static_cast<unsigned char>(c);
        // These are the characters Windows forbids in file names, path separators included:
        // "12:30" becomes "12-30". Bytes from 0x80 up pass unchanged, so UTF-8 names survive.
        if (b < 0x20 || c == '"' || c == '*' || c == '/' || c == ':' || c == '<' || c == '>' ||
            c == '?' || c == '\\' || c == '|') {
            c = '-';
        }
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    // Two empty parts leave just the joining space, which the trimming above removes.
    if (name.empty()) name = "report";
    // Checked before the extension is added, since Windows reserves such a name with an extension
    // too: "con" becomes "con_.txt".
    if (is_device_name(name)) name += "_";
    return name + ".txt";
}

std::vector<std::string> reports_to_prune(std::vector<std::string> names,
                                          unsigned long long keep) {
    // Nothing is pruned while there are no more names than may stay; this also keeps the
    // subtraction below from wrapping.
    if (keep >= names.size()) return {};
    // Age is judged by name order alone, so the names must begin with something that sorts by time
    // for the oldest to be returned. With 5 names and 3 to keep, the first 2 in sorted order come
    // back.
    std::sort(names.begin(), names.end());
    names.resize(static_cast<std::size_t>(names.size() - keep));
    return names;
}

}  // namespace vadodo
