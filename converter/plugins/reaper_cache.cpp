/*
 * Reads REAPER's VST and CLAP cache files into one list of entries and answers questions about
 * that list. The load walks the candidate paths until one VST file yields entries, then looks for
 * CLAP files in the same folder. Each accepted line becomes a ReaperPluginEntry in the run's
 * reaper_plugin_list, which ident_in_cache and the dump later read, so loading has to come first.
 * Identifiers are built from an entry by cache_entry_fx_names and compared by number, class id or
 * CLAP id.
 */
#include "plugins/reaper_cache.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "util/console.h"
#include "model/run.h"
#include "platform/platform.h"
#include "util/text_util.h"

namespace {

// The order is a preference: each name is tried in all folders before the next name is tried at
// all.
const char* const kVstCacheNames[] = {
    "reaper-vstplugins_arm64.ini",
    "reaper-vstplugins_aarch64.ini",
    "reaper-vstplugins64.ini",
    "reaper-vstplugins.ini",
};

// Order matters here too, because the search ends at the first file that yields entries.
const char* const kClapCacheNames[] = {
    "reaper-clap-win64.ini",         "reaper-clap-win32.ini",
    "reaper-clap-macos-arm64.ini",   "reaper-clap-macos-x86_64.ini",
    "reaper-clap-linux-x86_64.ini",  "reaper-clap-linux-aarch64.ini",
};

// REAPER's settings folder under a home-like folder, on each system.
const char* const kSettingsFolders[] = {
    "/REAPER/",
    "/Library/Application Support/REAPER/",
    "/.config/REAPER/",
};

void trim_line_end(char* line) {
    size_t n = std::strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The length test comes first so that the subtraction cannot wrap for a text shorter than the
// tail.
bool ends_with(const std::string& text, const char* tail) {
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// One line of a VST cache; false when it does not make an entry.
bool parse_vst_line(const std::string& line, ReaperPluginEntry& entry) {
    if (line.empty() || line[0] == ';' || line[0] == '[') return false;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    const std::string key = line.substr(0, eq);
    const std::string value = line.substr(eq + 1);
    // The value is read as a first field that is not used, an id field, and a name that takes all
    // the rest, so commas inside a plug-in name survive.
    const size_t c1 = value.find(',');
    if (c1 == std::string::npos) return false;
    const size_t c2 = value.find(',', c1 + 1);
    if (c2 == std::string::npos) return false;
    const std::string id_field = value.substr(c1 + 1, c2 - c1 - 1);
    std::string name = value.substr(c2 + 1);

    entry = ReaperPluginEntry{};
    entry.unique_id = read_u32_decimal(id_field.c_str());
    // The marker is cut off and remembered as the instrument flag. A name made of nothing but the
    // marker is left as it is, since cutting it would leave no name.
    if (name.size() > 7 && ends_with(name, "!!!VSTi")) {
        name.erase(name.size() - 7);
        entry.instrument = true;
    }
    entry.name = name;

    // The key is a file name that may carry a suffix: "a.vst3<ABC>" gives file "a.vst3" and class
    // id "ABC", and "shell.dll<1234" gives file "shell.dll". An unclosed suffix that is not all
    // digits stays part of the file name.
    const size_t lt = key.find('<');
    if (lt == std::string::npos) {
        entry.file = key;
    } else if (key.back() == '>') {
        entry.file = key.substr(0, lt);
        entry.class_id = key.substr(lt + 1, key.size() - lt - 2);
    } else {
        entry.file = key;
        const std::string after = key.substr(lt + 1);
        bool digits = !after.empty();
        for (char c : after) digits = digits && is_digit(c);
        if (digits) entry.file = key.substr(0, lt);
    }
    // Without a class id in the key, one may follow the number in the id field inside braces. It
    // counts only with exactly 32 hex digits; otherwise the class id stays empty and
    // cache_entry_fx_names derives an identifier instead.
    if (entry.class_id.empty()) {
        const size_t brace = id_field.find('{');
        if (brace != std::string::npos) {
            std::string inner = id_field.substr(brace + 1);
            while (!inner.empty() && inner.back() == '}') inner.pop_back();
            bool hex = inner.size() == 32;
            for (char c : inner) hex = hex && is_hex(c);
            if (hex) entry.class_id = inner;
        }
    }
    // An entry needs a nonzero id and a name. The entry is already partly filled at this point, so
    // a caller must discard it on false.
    if (entry.unique_id == 0 || entry.name.empty()) return false;
    const std::string lower = to_lower(entry.file);
    entry.is_vst3 = lower.size() > 5 && ends_with(lower, ".vst3");
    entry.short_name = text_before_paren(entry.name);
    return true;
}

// Reads one VST cache file; returns the entries it added.
unsigned read_vst_cache(std::FILE* f, std::vector<ReaperPluginEntry>& list) {
    unsigned added = 0;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, f)) {
        trim_line_end(buffer);
        ReaperPluginEntry entry;
        if (!parse_vst_line(buffer, entry)) continue;
        list.push_back(std::move(entry));
        ++added;
    }
    return added;
}

// A section header gives the plug-in file for the lines below it, and each line reads as CLAP id,
// equals sign, flags, bar, name. The section therefore has to be carried from line to line.
unsigned read_clap_cache(std::FILE* f, std::vector<ReaperPluginEntry>& list) {
    unsigned added = 0;
    std::string section;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, f)) {
        trim_line_end(buffer);
        const std::string line = buffer;
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            // A header without its closing bracket clears the section, so the lines below it are
            // not credited to the previous file.
            section = close == std::string::npos ? std::string() : line.substr(1, close - 1);
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        const std::string key = line.substr(0, eq);
        if (key == "_") continue;
        const std::string value = line.substr(eq + 1);
        const size_t bar = value.find('|');
        if (bar == std::string::npos) continue;
        ReaperPluginEntry entry;
        // Bit 0 of the flags marks an instrument; the other bits are ignored.
        entry.instrument = (read_u32_decimal(value.substr(0, bar).c_str()) & 1u) != 0;
        entry.name = value.substr(bar + 1);
        if (entry.name.empty()) continue;
        entry.file = section;
        entry.clap_id = key;
        entry.is_clap = true;
        entry.short_name = text_before_paren(entry.name);
        list.push_back(std::move(entry));
        ++added;
    }
    return added;
}

// Lists the paths in the order they are tried, without checking that they exist. With a given
// file, both folders and both environment variables set, each name yields 2 + 1 + 6 = 9 paths, so
// the four names and the given file make 37.
std::vector<std::string> vst_cache_candidates(const std::string& vstini,
                                              const std::string& session_folder,
                                              const std::string& program_folder) {
    std::vector<std::string> paths;
    // The given file goes first but is not the only choice: if it does not open or holds no
    // entries, the search goes on.
    if (!vstini.empty()) paths.push_back(vstini);
    for (const char* name : kVstCacheNames) {
        if (!session_folder.empty()) paths.push_back(session_folder + "/" + name);
        if (!program_folder.empty()) paths.push_back(program_folder + "/" + name);
        paths.push_back(std::string("./") + name);
        for (const char* variable : {"APPDATA", "HOME"}) {
            if (!environment_has(variable)) continue;
            const std::string home = environment_value(variable);
            for (const char* folder : kSettingsFolders) paths.push_back(home + folder + name);
        }
    }
    return paths;
}

}  // namespace

uint32_t read_u32_decimal(const char* text) {
    if (!text) return 0;
    const char* s = text;
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    uint64_t v = 0;
    bool overflow = false;
    for (; is_digit(*s); ++s) {
        v = v * 10 + static_cast<uint64_t>(*s - '0');
        if (v > 0xFFFFFFFFull) {
            overflow = true;
            // Holding the value at the maximum also keeps the next multiplication by ten well
            // within 64 bits, however many digits follow.
            v = 0xFFFFFFFFull;  // keeps the sum small; the result is fixed below
        }
    }
    // Overflow is settled before the sign, so a negative number that is too large also gives
    // 4294967295. In range, "-5" gives 4294967291.
    if (overflow) return 0xFFFFFFFFu;
    const uint32_t value = static_cast<uint32_t>(v);
    return negative ? static_cast<uint32_t>(0u - value) : value;
}

unsigned int load_reaper_plugin_cache(Run& run, const std::string& vstini_path,
                                      const std::string& session_folder,
                                      const std::string& program_folder,
                                      std::string& source_path) {
    source_path.clear();
    unsigned vst_added = 0;
    for (const std::string& path : vst_cache_candidates(vstini_path, session_folder,
                                                        program_folder)) {
        std::FILE* f = open_for_reading(path);
        if (!f) continue;
        vst_added = read_vst_cache(f, run.plugins.reaper_plugin_list);
        std::fclose(f);
        // A file that opens but yields nothing has appended nothing, so the search can go on with
        // the next path and the list stays unmixed.
        if (vst_added > 0) {
            source_path = path;
            break;
        }
    }
    // Without a VST cache there is no folder to look in, so no CLAP cache is read either.
    if (vst_added == 0) return 0;

    // The CLAP caches sit beside the VST cache that was used.
    const size_t cut = source_path.find_last_of("/\\");
    // The separator is kept, so the name can be appended directly. A bare file name gives an empty
    // folder, which means the current directory.
    const std::string folder = cut == std::string::npos ? std::string() : source_path.substr(0, cut + 1);
    unsigned clap_added = 0;
    for (const char* name : kClapCacheNames) {
        // The count belongs to the run, so the loop ends after the first CLAP file with entries,
        // and reads none if the run already holds some.
        if (run.plugins.reaper_clap_count > 0) break;
        std::FILE* f = open_for_reading(folder + name);
        if (!f) continue;
        const unsigned n = read_clap_cache(f, run.plugins.reaper_plugin_list);
        std::fclose(f);
        run.plugins.reaper_clap_count += static_cast<int>(n);
        clap_added += n;
    }
    return vst_added + clap_added;
}

// A CLAP entry is identified by its own id, an entry with a class id by number and class, and the
// rest by a 16-byte compat id. For id 1920168498 (hex 72737232) and short name "ReaSurroundPan",
// the bytes spell "VST", "rsr2" and "reasurrou".
void cache_entry_fx_names(const ReaperPluginEntry& entry, std::string& ident,
                          std::string& display) {
    char num[16];
    std::snprintf(num, sizeof num, "%u", static_cast<unsigned>(entry.unique_id));
    if (entry.is_clap) {
        ident = entry.clap_id;
    } else if (!entry.class_id.empty()) {
        ident = std::string(num) + "{" + entry.class_id + "}";
    } else {
        // Compat id: "VST", the unique id most significant byte first, then the first nine
        // characters of the short name lower-cased, zero-padded to 16 bytes.
        unsigned char bytes[16] = {'V', 'S', 'T'};
        for (int i = 0; i < 4; ++i)
            bytes[3 + i] = static_cast<unsigned char>((entry.unique_id >> (24 - 8 * i)) & 0xFF);
        for (size_t i = 0; i < 9; ++i) {
            unsigned char c = i < entry.short_name.size()
                                  ? static_cast<unsigned char>(entry.short_name[i]) : 0;
            // Only ASCII letters are lowered; other bytes go in unchanged, whatever the locale.
            if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
            bytes[7 + i] = c;
        }
        std::string hex;
        char two[3];
        for (unsigned char b : bytes) {
            std::snprintf(two, sizeof two, "%02X", static_cast<unsigned>(b));
            hex += two;
        }
        // The bracket kind tells the formats apart: braces for VST3, angle brackets for VST2.
        ident = entry.is_vst3 ? std::string(num) + "{" + hex + "}"
                              : std::string(num) + "<" + hex + ">";
    }
    std::string prefix = entry.is_clap ? "CLAP"
                         : (!entry.class_id.empty() || entry.is_vst3) ? "VST3" : "VST";
    if (entry.instrument) prefix += "i";
    display = prefix + ": " + entry.name;
}

bool ident_in_cache(Run& run, const std::string& ident) {
    const std::vector<ReaperPluginEntry>& list = run.plugins.reaper_plugin_list;
    if (list.empty() || ident.empty()) return true;
    const uint32_t number = read_u32_decimal(ident.c_str());
    std::string class_text;
    const size_t open = ident.find('{');
    if (open != std::string::npos) {
        const size_t close = ident.find('}', open + 1);
        if (close != std::string::npos) class_text = ident.substr(open + 1, close - open - 1);
    }
    for (const ReaperPluginEntry& e : list) {
        if (e.is_clap) {
            if (e.clap_id == ident) return true;
            continue;
        }
        // The number alone is enough for a match, whatever follows it in the ident. A zero means
        // no number was read and must not match.
        if (number != 0 && number == e.unique_id) return true;
        // Class ids are compared exactly, including letter case.
        if (!class_text.empty() && class_text == e.class_id) return true;
    }
    return false;
}

void say_reaper_cache_dump(Run& run) {
    const std::vector<ReaperPluginEntry>& list = run.plugins.reaper_plugin_list;
    say("  --- plug-in cache dump ---\n");
    std::string ident, display;
    for (const ReaperPluginEntry& e : list) {
        cache_entry_fx_names(e, ident, display);
        say("    %-46s %s\n      %s\n", e.file.c_str(), display.c_str(), ident.c_str());
    }
    say("  --- %d entries ---\n\n", static_cast<int>(list.size()));
}
