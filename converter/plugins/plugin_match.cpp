/*
 * Finds the installed counterpart of an AAX code by running one test after another over the whole
 * scanned list and stopping at the first rule that accepts an entry. Rules on identifying codes
 * come first and name comparisons last, so a name decides only when no code did. The result
 * depends on the order of the list and on prefer_vst3 as it stands in the run at the moment of the
 * call. The VST2 lookup reuses the same matcher and then filters its answer.
 */
#include "plugins/plugin_match.h"

#include <cstring>
#include <functional>
#include <vector>

#include "model/run.h"
#include "util/text_util.h"

// These texts have static storage, so a caller may keep the pointer it gets back in `rule`.
const char* const kRuleIzotope = "iZotope code rule";
const char* const kRuleIzotopeVst2 = "iZotope code rule (VST2)";
const char* const kRulePreferVst3Compat = "VST3 compat id (--prefer-vst3)";
const char* const kRulePreferVst3Stem = "VST3 by filename stem (--prefer-vst3)";
const char* const kRuleVst2Id = "VST2 id";
const char* const kRuleVst3Compat = "VST3 compat id";
const char* const kRuleClassIdEnds = "VST3 class id ends in the AAX code";
const char* const kRuleClassIdHoldsBoth = "VST3 class id holds both AAX codes";
const char* const kRuleName = "name";
const char* const kRuleNamePartial = "name (partial)";

namespace {

using Entries = std::vector<ReaperPluginEntry>;

// The 16 bytes of a class id of exactly 32 characters; empty otherwise.
std::string class_id_bytes(const ReaperPluginEntry& entry) {
    // Callers test the result for 16 bytes before they look inside it, so an entry without a
    // usable class id simply fails their rule.
    if (entry.class_id.size() != 32) return std::string();
    return hex_to_bytes(entry.class_id);
}

// A VST3 compatibility id: "VST" then the four-character code at bytes 4 to 7.
bool compat_id_carries(const ReaperPluginEntry& entry, const std::string& four) {
    const std::string bytes = class_id_bytes(entry);
    return bytes.size() == 16 && four.size() == 4 && bytes.compare(0, 3, "VST") == 0 &&
           bytes.compare(3, 4, four) == 0;
}

uint32_t big_endian_number(const std::string& four) {
    uint32_t v = 0;
    // The first character ends up in the highest byte: "Ni$D" gives 0x4E692444. Going through
    // unsigned char keeps a character above 0x7F from sign-extending over the bytes already
    // shifted in.
    for (size_t i = 0; i < 4 && i < four.size(); ++i)
        v = (v << 8) | static_cast<unsigned char>(four[i]);
    return v;
}

// A VST2 entry by its unique id (never a CLAP entry, never one with a class id).
bool vst2_with_id(const ReaperPluginEntry& entry, uint32_t id) {
    return !entry.is_clap && entry.class_id.empty() && entry.unique_id == id;
}

// The lowest index wins when several entries fit, so the order of the scan list settles ties.
int first_entry(const Entries& list, const std::function<bool(const ReaperPluginEntry&)>& fits) {
    for (size_t i = 0; i < list.size(); ++i)
        if (fits(list[i])) return static_cast<int>(i);
    return -1;
}

// Writes `rule` only for a real hit. The last name rule passes its index through here even when it
// is -1, and the caller's text must then stay as it was.
int decide(int index, const char* text, const char*& rule) {
    if (index >= 0) rule = text;
    return index;
}

}  // namespace

int match_installed_plugin(Run& run, const std::string& code, const char* name, const char*& rule) {
    const Entries& list = run.plugins.reaper_plugin_list;
    int i = -1;

    // A shorter code skips to the name rules. In a longer one only the first eight characters are
    // read, so a 12-character key is matched here without its last four.
    if (code.size() >= 8) {
        const std::string maker = code.substr(0, 4);
        const std::string product = code.substr(4, 4);
        const uint32_t product_number = big_endian_number(product);

        // iZotope's AAX codes "iZtpZxy0" stand for the code "Znxy" of their VST builds.
        if (code.compare(0, 4, "iZtp") == 0 && code[4] == 'Z' && code[7] == '0') {
            const std::string z = std::string("Zn") + code[5] + code[6];
            i = first_entry(list, [&](const ReaperPluginEntry& e) {
                return compat_id_carries(e, z);
            });
            if (i >= 0) return decide(i, kRuleIzotope, rule);
            const uint32_t z_number = big_endian_number(z);
            i = first_entry(list, [&](const ReaperPluginEntry& e) {
                return e.class_id.empty() && e.unique_id == z_number;
            });
            if (i >= 0) return decide(i, kRuleIzotopeVst2, rule);
        }

        // Puts two VST3 searches ahead of the VST2 rule. If both fail, the ordinary rules below
        // still run, so the setting is a preference and a VST2 build can still be the answer.
        if (run.settings.prefer_vst3 && !list.empty()) {
            i = first_entry(list, [&](const ReaperPluginEntry& e) {
                return compat_id_carries(e, product);
            });
            if (i >= 0) return decide(i, kRulePreferVst3Compat, rule);
            const int vst2 = first_entry(list, [&](const ReaperPluginEntry& e) {
                return vst2_with_id(e, product_number);
            });
            if (vst2 >= 0) {
                // The VST2 entry is only a bridge here: its file stem leads to the VST3 file of
                // the same stem. An empty stem is refused because it would equal the empty stem of
                // an unrelated entry.
                const std::string stem = file_stem_lower(list[vst2].file);
                if (!stem.empty()) {
                    i = first_entry(list, [&](const ReaperPluginEntry& e) {
                        return e.is_vst3 && e.class_id.size() == 32 &&
                               file_stem_lower(e.file) == stem;
                    });
                    if (i >= 0) return decide(i, kRulePreferVst3Stem, rule);
                }
            }
        }

        // Without prefer_vst3 the VST2 id is tried before the VST3 compat id, so a product
        // installed in both formats resolves to VST2.
        i = first_entry(list, [&](const ReaperPluginEntry& e) {
            return vst2_with_id(e, product_number);
        });
        if (i >= 0) return decide(i, kRuleVst2Id, rule);

        i = first_entry(list, [&](const ReaperPluginEntry& e) {
            return compat_id_carries(e, product);
        });
        if (i >= 0) return decide(i, kRuleVst3Compat, rule);

        i = first_entry(list, [&](const ReaperPluginEntry& e) {
            if (!e.is_vst3) return false;
            const std::string bytes = class_id_bytes(e);
            // The size test must come first: compare() at position 12 throws on the empty string
            // that an entry without a full class id yields.
            return bytes.size() == 16 && bytes.compare(12, 4, product) == 0;
        });
        if (i >= 0) return decide(i, kRuleClassIdEnds, rule);

        i = first_entry(list, [&](const ReaperPluginEntry& e) {
            if (!e.is_vst3) return false;
            const std::string bytes = class_id_bytes(e);
            // Accepts the two codes at any position and in either order, which makes this the
            // loosest of the code rules and the last one tried.
            return bytes.size() == 16 && bytes.find(maker) != std::string::npos &&
                   bytes.find(product) != std::string::npos;
        });
        if (i >= 0) return decide(i, kRuleClassIdHoldsBoth, rule);
    }

    if (!name || !*name) return -1;
    // A name with no letter or digit would equal every empty normalised name and be contained
    // in every other one: it names nothing.
    const std::string key = lower_alnum(name);
    if (key.empty()) return -1;

    i = first_entry(list, [&](const ReaperPluginEntry& e) {
        return lower_alnum(e.short_name) == key ||
               lower_alnum(strip_paren_suffixes(e.name)) == key;
    });
    if (i >= 0) return decide(i, kRuleName, rule);

    i = first_entry(list, [&](const ReaperPluginEntry& e) {
        const std::string t = lower_alnum(strip_paren_suffixes(e.name));
        // Containment counts in both directions, so "proq" is accepted for the key "proq3" and the
        // reverse. Entries of three characters or fewer are left out because something like "eq"
        // occurs inside many unrelated names.
        return t.size() > 3 &&
               (key.find(t) != std::string::npos || t.find(key) != std::string::npos);
    });
    return decide(i, kRuleNamePartial, rule);
}

int match_installed_plugin(Run& run, const std::string& code, const char* name) {
    const char* rule = nullptr;
    return match_installed_plugin(run, code, name, rule);
}

int find_vst2_build(Run& run, const std::string& key, const CatalogRecord& row) {
    // A '{' in the ident is what marks a row as naming a VST3 build; other rows have no VST2
    // counterpart to look for.
    if (!row.ident || !std::strchr(row.ident, '{')) return -1;
    if (row.state_prefix || row.state_suffix) return -1;
    if (key.size() == 12) return -1;
    // The matcher obeys prefer_vst3, so with that setting on it may return the VST3 build, which
    // the test below turns into -1.
    const int i = match_installed_plugin(run, key, row.display_name);
    if (i < 0) return -1;
    const ReaperPluginEntry& e = run.plugins.reaper_plugin_list[static_cast<size_t>(i)];
    // The match may have come from any rule, names included, so the entry itself must prove to be
    // VST2: not VST3, no class id, and not marked as a 32-bit build.
    if (e.is_vst3 || !e.class_id.empty() || e.name.find("(x86)") != std::string::npos) return -1;
    return i;
}

std::string restore_file_name(const std::string& file, const std::string& short_name) {
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos) return file;
    std::string base = file.substr(0, dot);
    // The two names are compared byte by byte at equal positions, which means something only when
    // their lengths agree.
    if (base.size() != short_name.size()) return file;
    for (size_t i = 0; i < base.size(); ++i) {
        const char c = short_name[i];
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // In "Pro-Q_3" the '_' at index 5 faces a space and is replaced. A '_' facing a letter or
        // digit stays, and no other character of the file name is touched.
        if (base[i] == '_' && !alnum) base[i] = c;
    }
    return base + file.substr(dot);
}
