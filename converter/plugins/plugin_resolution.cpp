/*
 * Chooses one installed build per distinct plug-in key and records it as catalogue rows for the
 * run. Keys whose built-in row already names a build go through the Kontakt or VST2 rule; the
 * others are matched against the scan list. The chosen texts are stored in the run first, and the
 * catalogue records then point into them, so stored texts must outlive their records. The CLAP
 * pass comes afterwards because it starts from the row a key has by then, and it adds a CLAP row
 * only if the settings convert.
 */
#include "plugins/plugin_resolution.h"

#include <cstdlib>
#include <cstring>
#include <set>

#include "util/console.h"
#include "model/run.h"
#include "plugins/aax_chunk.h"
#include "plugins/catalog.h"
#include "plugins/plugin_match.h"
#include "plugins/reaper_cache.h"
#include "plugins/state_kinds.h"
#include "util/text_util.h"

namespace {

const char* const kKontaktKey = "NiInNi$D";
const uint32_t kKontaktVst2Id = 0x4E692444u;  // "Ni$D"
const char* const kKontakt7ClassId = "5653544E694B376B6F6E74616B742037";
const char* const kRuleWavesSubComp = "Waves PluginSubComp";
const char* const kRuleStoredName = "the name Pro Tools stores";
const char* const kRuleKeptOnVst3 = "kept on VST3: its VST2 build cannot take these settings";

const char* text_or(const char* text, const char* fallback) { return text ? text : fallback; }

// The distinct keys of the inserts in ascending byte order.
std::set<std::string> distinct_keys(const std::vector<PluginRecord>& records) {
    std::set<std::string> keys;
    for (const PluginRecord& r : records) keys.insert(plugin_key(r));
    return keys;
}

// Counts inserts rather than keys, since several inserts of a session can share one key.
int inserts_with_key(const std::vector<PluginRecord>& records, const std::string& key) {
    int n = 0;
    for (const PluginRecord& r : records)
        if (plugin_key(r) == key) ++n;
    return n;
}

// The first built-in row whose key begins the plug-in key, whether or not it names a build.
const CatalogRecord* builtin_row_for(const std::string& key) {
    if (!builtin_catalog[0].key) return nullptr;
    // The comparison is by prefix, so an 8-character row also serves a 12-character key that
    // begins with it. The first fit in table order wins: a shorter key placed before a longer one
    // hides it.
    for (const CatalogRecord* row = builtin_catalog; row->key; ++row) {
        const size_t n = std::strlen(row->key);
        if (n <= key.size() && key.compare(0, n, row->key) == 0) return row;
    }
    return nullptr;
}

// is_avid_maker takes a whole record, so a temporary one is made with nothing but its code filled
// in.
bool is_avid_code(const std::string& key) {
    PluginRecord probe;
    probe.code = key;
    return is_avid_maker(probe);
}

LearnedPluginRow row_for_entry(const std::string& key, const std::string& display_name,
                               const ReaperPluginEntry& entry, const std::string& file_name) {
    LearnedPluginRow row;
    row.code = key;
    row.display_name = display_name;
    // Fills ident and fx_name through its output arguments; fx_name may come back empty, which the
    // catalogue records express as null.
    cache_entry_fx_names(entry, row.ident, row.fx_name);
    row.file_name = file_name;
    return row;
}

// Points a copy of `base` at the texts of a resolved row (kept in the run's deque, whose
// elements never move) and appends it to the run-time catalogue rows.
CatalogRecord record_on_row(const CatalogRecord& base, const LearnedPluginRow& row) {
    // All other fields, such as pins and state layout, are inherited from `base`, so callers
    // override what does not suit the new build and then append the record themselves. Pass a row
    // already stored in the run: the c_str() pointers of a local one would dangle.
    CatalogRecord record = base;
    record.fx_name = row.fx_name.empty() ? nullptr : row.fx_name.c_str();
    record.file_name = row.file_name.c_str();
    record.ident = row.ident.c_str();
    return record;
}

// --prefer-vst2 on a catalogue row that names a build: the VST2 build when the session's
// states fit it, else the plug-in stays on its VST3 build.
void prefer_vst2_rule(Run& run, const std::vector<PluginRecord>& records, const std::string& key,
                      const CatalogRecord& row) {
    int count = 0;
    const bool fits = instances_fit_vst2(records, key, count);
    // The plug-in is reported as kept on VST3 only if a VST2 build is really installed and at
    // least one insert's state does not fit it. Otherwise there was no choice to report.
    if (find_vst2_build(run, key, row) >= 0 && !fits && count > 0) {
        run.plugins.kept_on_vst3[key] = {row.display_name ? row.display_name : key, count};
        say("    %s -> %-46s [%s]\n", key.c_str(), text_or(row.fx_name, "?"), kRuleKeptOnVst3);
        return;
    }
    const int found = find_vst2_build(run, key, row);
    // With no VST2 build installed nothing is added, and the built-in row stays in force.
    if (found < 0) return;
    const ReaperPluginEntry& e = run.plugins.reaper_plugin_list[static_cast<size_t>(found)];
    LearnedPluginRow resolved = row_for_entry(key, text_or(row.display_name, ""), e,
                                              restore_file_name(e.file, e.short_name));
    resolved.preset_text = text_or(row.preset_text, "");
    run.plugins.resolved_rows.push_back(std::move(resolved));
    // Refers to the stored element instead of the local `resolved`, whose strings have just been
    // moved away.
    const LearnedPluginRow& kept = run.plugins.resolved_rows.back();
    CatalogRecord record = record_on_row(row, kept);
    // The preset text is re-pointed by hand because record_on_row leaves that field as the
    // built-in row had it.
    record.preset_text = kept.preset_text.empty() ? nullptr : kept.preset_text.c_str();
    record.tail_word = 0;
    run.plugins.catalog_run_rows.push_back(record);
    run.plugins.prefer_vst2_keys.insert(key);
    say("    %s -> %-46s [--prefer-vst2 over the table row]\n", key.c_str(), kept.fx_name.c_str());
}

// The output count a name such as "Kontakt 8 (Native Instruments) (16 out)" states; 0 without.
int32_t stated_outputs(const std::string& name) {
    const size_t out = name.rfind(" out)");
    if (out == std::string::npos) return 0;
    // Searching backwards from " out)" finds the bracket that opens the same group, so an earlier
    // "(Native Instruments)" is not mistaken for it. For "(16 out)" atoi then reads "16" and stops
    // at the space; text that is no number gives 0.
    const size_t open = name.rfind('(', out);
    if (open == std::string::npos) return 0;
    return static_cast<int32_t>(std::atoi(name.c_str() + open + 1));
}

void kontakt_rule(Run& run, const std::vector<PluginRecord>& records, const std::string& key,
                  const CatalogRecord& row) {
    const std::vector<ReaperPluginEntry>& list = run.plugins.reaper_plugin_list;
    // One pass collects three candidates: the VST2 build, Kontakt 7, and the highest VST3 version
    // above 7. The first two take the last fitting entry, while `newest` keeps the first entry of
    // the highest version.
    int vst2 = -1, k7 = -1, newest = -1, best_version = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const ReaperPluginEntry& e = list[i];
        if (e.is_clap) continue;
        if (!e.is_vst3 && e.class_id.empty() && e.unique_id == kKontaktVst2Id &&
            e.name.find("(x86)") == std::string::npos) {
            vst2 = static_cast<int>(i);
        } else if (e.is_vst3 && e.class_id == kKontakt7ClassId) {
            k7 = static_cast<int>(i);
        } else if (e.is_vst3 && !e.class_id.empty() &&
                   e.name.find("Native Instruments") != std::string::npos) {
            const std::string n = lower_alnum(strip_paren_suffixes(e.name));
            // The normalised name must be "kontakt" followed by digits alone: "kontakt8" gives
            // version 8, while "kontakt" and "kontakt8player" are skipped.
            if (n.size() <= 7 || n.compare(0, 7, "kontakt") != 0) continue;
            bool digits = true;
            for (size_t c = 7; c < n.size(); ++c)
                if (n[c] < '0' || n[c] > '9') digits = false;
            if (!digits) continue;
            const int version = std::atoi(n.c_str() + 7);
            if (version > 7 && version > best_version) {
                best_version = version;
                newest = static_cast<int>(i);
            }
        }
    }

    // Without prefer_vst3 a VST2 build wins. Otherwise Kontakt 7 is chosen, and a newer version
    // only when neither Kontakt 7 nor a VST2 build is installed. With prefer_vst3 set, a VST2
    // build and no Kontakt 7, no row is added and the built-in one stays in force.
    const bool vst3 = run.settings.prefer_vst3;
    int chosen = -1;
    if (!vst3 && vst2 >= 0) {
        // The index in `vst2` only tells that such a build exists; prefer_vst2_rule searches again
        // by its own rules and may still keep the plug-in on VST3.
        prefer_vst2_rule(run, records, key, row);
        return;
    } else if (k7 >= 0) {
        chosen = k7;
    } else if (vst2 >= 0) {
        if (!vst3) prefer_vst2_rule(run, records, key, row);
        return;
    } else if (newest >= 0) {
        chosen = newest;
    } else {
        if (!vst3) prefer_vst2_rule(run, records, key, row);
        return;
    }

    const ReaperPluginEntry& e = list[static_cast<size_t>(chosen)];
    run.plugins.resolved_rows.push_back(row_for_entry(key, text_or(row.display_name, ""), e,
                                              restore_file_name(e.file, strip_paren_suffixes(e.name))));
    const LearnedPluginRow& kept = run.plugins.resolved_rows.back();
    CatalogRecord record = record_on_row(row, kept);
    record.tail_word = 0xFFFF;
    // An output count stated in the name replaces the built-in row's pins_out; without one, or
    // with a count of 0, the inherited number stays.
    if (e.name.find(" out)") != std::string::npos) {
        const int32_t outs = stated_outputs(e.name);
        if (outs > 0) record.pins_out = outs;
    }
    run.plugins.catalog_run_rows.push_back(record);
    run.plugins.kontakt_instances += inserts_with_key(records, key);
    run.plugins.kontakt_build_name = e.name;
    // Any build other than Kontakt 7 is flagged as predicted, matching the wording printed below.
    run.plugins.kontakt_predicted = chosen != k7;
    say("    %s -> %-46s [%s]\n", key.c_str(), kept.fx_name.c_str(),
        chosen == k7 ? "Kontakt 7 takes Kontakt 6's settings, measured"
                     : "predicted: written the way Kontakt 7 takes them");
}

// The cache entry whose name equals the name the session stores for the key; -1 when there is
// none or the name is ambiguous (candidates of different vendors).
int stored_name_match(const Run& run, const std::string& key) {
    if (key.size() != 8 || is_avid_code(key)) return -1;
    const auto stored = run.plugins.plugin_id_names.find(key);
    if (stored == run.plugins.plugin_id_names.end()) return -1;
    const std::string n = lower_alnum(stored->second);
    // One or two characters are too little to identify a product by name alone.
    if (n.size() <= 2) return -1;
    const std::vector<ReaperPluginEntry>& list = run.plugins.reaper_plugin_list;
    int choice = -1;
    std::string vendor;
    for (size_t i = 0; i < list.size(); ++i) {
        const ReaperPluginEntry& e = list[i];
        if (lower_alnum(strip_paren_suffixes(e.name)) != n) continue;
        if (choice < 0) {
            choice = static_cast<int>(i);
            vendor = text_in_parens(e.name);
            continue;
        }
        // The text in brackets serves as the vendor. The same product name from two vendors cannot
        // be told apart, so the search gives up instead of guessing.
        if (text_in_parens(e.name) != vendor) return -1;
        const ReaperPluginEntry& c = list[static_cast<size_t>(choice)];
        // Ranks formats VST3 over VST2 over CLAP, whatever order the list has. CLAP, VST2, VST3
        // moves the choice twice and ends on VST3; within one format the first entry stays.
        if ((c.is_clap && !e.is_clap) || (e.is_vst3 && !e.is_clap && !c.is_vst3))
            choice = static_cast<int>(i);
    }
    return choice;
}

void generic_rule(Run& run, const std::vector<PluginRecord>& records, const std::string& key,
                  const CatalogRecord* row) {
    const std::vector<ReaperPluginEntry>& list = run.plugins.reaper_plugin_list;
    const char* name = row ? row->display_name : nullptr;

    bool bumped = false;
    int count = 0;
    // match_installed_plugin reads the preference from the run, so it is switched on there for
    // FabFilter states that a VST2 build cannot take. It has to be switched off again before this
    // function returns, or later keys would be matched under it. `count` is filled only when the
    // earlier conditions hold.
    if (!run.settings.prefer_vst3 && key.size() == 8 && key.compare(0, 4, "FabF") == 0 &&
        !instances_fit_vst2(records, key, count)) {
        run.settings.prefer_vst3 = true;
        bumped = true;
    }

    int match = -1;
    const char* rule = nullptr;
    // The general matcher reads just the first eight characters and could not tell apart keys that
    // differ in the last four. Those four are therefore looked up as a VST3 compat id: for
    // "ABCDEFGHIJKL" that is "IJKL". If this fails the key stays unmatched, since the stored-name
    // fallback takes only 8-character keys.
    if (key.size() == 12) {
        const std::string sub = key.substr(8, 4);
        for (size_t i = 0; i < list.size() && match < 0; ++i) {
            if (list[i].class_id.size() != 32) continue;
            const std::string bytes = hex_to_bytes(list[i].class_id);
            if (bytes.size() == 16 && bytes.compare(0, 3, "VST") == 0 &&
                bytes.compare(3, 4, sub) == 0) {
                match = static_cast<int>(i);
                rule = kRuleWavesSubComp;
            }
        }
    } else {
        match = match_installed_plugin(run, key, name, rule);
    }

    if (bumped) {
        run.settings.prefer_vst3 = false;
        if (match >= 0 && list[static_cast<size_t>(match)].is_vst3) {
            // Repeats the match with the setting restored, to learn what would have been picked
            // normally. Only if that is a VST2 build has the plug-in really been held on VST3, and
            // only then is it recorded as such.
            const int other = match_installed_plugin(run, key, name);
            if (other >= 0 && !list[static_cast<size_t>(other)].is_vst3 &&
                list[static_cast<size_t>(other)].class_id.empty()) {
                std::string shown = list[static_cast<size_t>(match)].short_name;
                if (!starts_with(shown, "FabFilter ")) shown = "FabFilter " + shown;
                run.plugins.kept_on_vst3[key] = {shown, count};
                rule = kRuleKeptOnVst3;
            }
        }
    }

    // The session's stored name is a last resort for keys without any built-in row; a key that has
    // one is judged by its display name above.
    if (match < 0 && !row) {
        match = stored_name_match(run, key);
        if (match >= 0) rule = kRuleStoredName;
    }
    if (match < 0) return;

    const ReaperPluginEntry& e = list[static_cast<size_t>(match)];
    const std::string display = row ? text_or(row->display_name, "") : e.short_name;
    run.plugins.learned_rows.push_back(
        row_for_entry(key, display, e, restore_file_name(e.file, e.short_name)));
    const LearnedPluginRow& made = run.plugins.learned_rows.back();
    say("    %s -> %-46s [%s%s]\n", key.c_str(), made.fx_name.c_str(), rule ? rule : "",
        e.is_vst3 && e.class_id.empty() ? ", VST3 class id unknown - marker only" : "");
}

}  // namespace

bool instances_fit_vst2(const std::vector<PluginRecord>& records, const std::string& key,
                        int& count) {
    // Resets the caller's count and then visits every record, without stopping at the first
    // misfit, so that the count is complete. One unsuitable state is enough for false, because a
    // key gets one build for all its inserts. With no insert of the key the result is true and the
    // count 0.
    count = 0;
    bool fits = true;
    for (const PluginRecord& r : records) {
        if (plugin_key(r) != key) continue;
        ++count;
        if (r.state_kind != kStateFabFilter && r.state_kind != kStateIndexText) fits = false;
    }
    return fits;
}

void resolve_plugins(Run& run, std::vector<PluginRecord>& records) {
    if (run.plugins.reaper_plugin_list.empty()) return;

    const std::set<std::string> keys = distinct_keys(records);
    // Read as signed, an id with its top bit set, such as 0xFFFFFFFF, is negative and counts as
    // none. The keys gathered here decide the input pins of the learned rows below, so this has to
    // come before them.
    for (const PluginRecord& r : records)
        if (static_cast<int32_t>(r.name_id) >= 0) run.plugins.name_id_keys.insert(plugin_key(r));

    for (const std::string& key : keys) {
        const CatalogRecord* row = builtin_row_for(key);
        if (row && row->ident && *row->ident) {
            if (key == kKontaktKey)
                kontakt_rule(run, records, key, *row);
            else if (!run.settings.prefer_vst3)
                prefer_vst2_rule(run, records, key, *row);
            // A key whose built-in row names a build never reaches the generic matching, even if
            // no rule moved it; its built-in row then simply remains.
            continue;
        }
        generic_rule(run, records, key, row);
    }

    // Every learned row (the table's lines and the rows matched above) gets a catalogue
    // record; lookups take the first record of a key, so a table line's own record stays first.
    for (const LearnedPluginRow& row : run.plugins.learned_rows) {
        CatalogRecord record;
        // The record borrows its strings from the learned row, so that row must neither be removed
        // nor have its texts changed while the record is in use.
        record.key = row.code.c_str();
        record.display_name = row.display_name.c_str();
        record.fx_name = row.fx_name.empty() ? nullptr : row.fx_name.c_str();
        record.file_name = row.file_name.c_str();
        record.ident = row.ident.c_str();
        // Four input pins if at least one insert of this key carries a name id, otherwise two.
        record.pins_in = run.plugins.name_id_keys.count(row.code) ? 4 : 2;
        record.pins_out = 2;
        record.tail_word = 0xFFFF;
        if (starts_with(row.code, "FabF")) record.preset_text = "Default Setting";
        run.plugins.catalog_learned_rows.push_back(record);
    }
}

void apply_prefer_clap(Run& run, std::vector<PluginRecord>& records, const uint8_t* data, uint64_t length) {
    if (!run.settings.prefer_clap || run.plugins.reaper_plugin_list.empty()) return;
    const std::vector<ReaperPluginEntry>& list = run.plugins.reaper_plugin_list;

    for (const std::string& key : distinct_keys(records)) {
        const CatalogRecord* found = find_catalog_record(run, key);
        if (!found || !found->ident || !*found->ident || !found->fx_name ||
            starts_with(found->fx_name, "CLAP"))
            continue;
        // A copy: the run-time rows may grow below, and `found` may point into them.
        const CatalogRecord row = *found;

        const std::string fx_name = row.fx_name;
        const size_t colon = fx_name.find(": ");
        // Drops the format prefix before comparing: "VST3: Foo (Maker)" is compared as "Foo
        // (Maker)", with the maker still part of the name.
        const std::string n = lower_alnum(colon == std::string::npos ? fx_name : fx_name.substr(colon + 2));
        int clap = -1;
        for (size_t i = 0; i < list.size() && clap < 0; ++i)
            if (list[i].is_clap && lower_alnum(list[i].name) == n) clap = static_cast<int>(i);
        if (clap < 0) {
            if (!row.file_name || !*row.file_name) continue;
            const std::string stem = file_stem_lower(row.file_name);
            int same = 0;
            for (size_t i = 0; i < list.size(); ++i) {
                if (!list[i].is_clap || file_stem_lower(list[i].file) != stem) continue;
                ++same;
                clap = static_cast<int>(i);
            }
            // Several CLAP plug-ins can share one file, so a file stem identifies a plug-in only
            // if exactly one entry has it; none or several leave the key where it is.
            if (same != 1) continue;
        }

        const ReaperPluginEntry& e = list[static_cast<size_t>(clap)];
        run.plugins.resolved_rows.push_back(
            row_for_entry(key, text_or(row.display_name, ""), e, e.file));
        const LearnedPluginRow& made = run.plugins.resolved_rows.back();
        CatalogRecord record = record_on_row(row, made);
        // The inherited state size, prefix, suffix and layout belong to the previous build. They
        // are cleared before the record is handed to the conversion, which would otherwise be
        // given them for the CLAP build.
        record.state_bytes = 0;
        record.state_prefix = nullptr;
        record.state_prefix_size = 0;
        record.state_suffix = nullptr;
        record.state_suffix_size = 0;
        record.layout_size = 0;

        const PluginRecord* first = nullptr;
        for (const PluginRecord& r : records) {
            if (plugin_key(r) == key) {
                first = &r;
                break;
            }
        }
        // A trial run: the first insert's settings are converted against the CLAP record, and only
        // whether text comes out matters here. That one result decides for all inserts of the key.
        const std::string state =
            first ? convert_aax_chunk(run, *first, record, data, length, false, false) : std::string();
        if (!state.empty()) {
            run.plugins.catalog_run_rows.push_back(record);
            ++run.plugins.clap_moved_count;
            say("    %s -> %-46s [--prefer-clap]\n", key.c_str(), made.fx_name.c_str());
        } else {
            // Takes back the row stored for the trial. The record pointing into it was never
            // appended, so nothing in the catalogue is left dangling, but `made` must not be used
            // from here on.
            run.plugins.resolved_rows.pop_back();
            ++run.plugins.clap_stayed_count;
            run.plugins.clap_stayed_names.push_back(text_or(row.display_name, ""));
            say("    %s stays on %s: its settings cannot be carried to the CLAP build yet\n",
                key.c_str(), fx_name.c_str());
        }
    }
}
