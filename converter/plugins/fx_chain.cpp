#include "plugins/fx_chain.h"

#include <cmath>
#include <cstring>

#include "model/options.h"
#include "model/run.h"
#include "plugins/aax_chunk.h"
#include "plugins/avid_standins.h"
#include "plugins/catalog.h"
#include "plugins/dump_corpus.h"
#include "plugins/fx_blocks.h"
#include "plugins/param_envelopes.h"
#include "plugins/reaper_cache.h"
#include "plugins/state_kinds.h"
#include "util/ids.h"
#include "util/text_util.h"

namespace {

// What the writing pass puts in a kept insert's place.
enum Action { kPlugin = 0, kAaxPlaceholder = 1, kTrimStandin = 2, kAvidStandin = 3 };

struct KeptInsert {
    const PluginRecord* insert = nullptr;
    int action = kPlugin;
    std::string name;        // the display name for the placeholder and the stand-ins
    size_t row = 0;          // index of its report row
    std::string standin;     // an Avid stand-in's blocks, made before the chain is written
};

const char* const kReasonTrim = "gain carried as REAPER's Volume Adjustment (JS), in the same slot";
const char* const kReasonStandin = "stand-in: REAPER's own plug-ins with the same settings";
const char* const kReasonAaxOnly = "AAX only - no VST/VST3 version exists";
const char* const kReasonNoState = "Pro Tools stored no transferable settings for it";

bool has_text(const char* text) { return text && *text; }

// The row names a REAPER build: an ident and an FX name. A row without an FX name would write
// a nameless block, so it counts as no build.
bool names_a_build(const CatalogRecord* row) {
    return row && has_text(row->ident) && has_text(row->fx_name);
}

int track_channels_of(const ChainContext& chain, const std::string& track) {
    const int* channels = track_tables_of(chain).track_channels.find(track);
    return channels ? *channels : 2;
}

// The AAX-only entry of the insert: the code table's entry of its code, or, for Avid's makers,
// the fixed entry of a stock processor. False when neither applies.
bool aax_only_entry(const PluginRecord& r, const char*& text, uint8_t& flag) {
    const std::string code = r.code.substr(0, 8);
    for (const CatalogCodeEntry* e = catalog_code_table; e->code; ++e) {
        if (std::strlen(e->code) == code.size() && code == e->code) {
            text = e->text ? e->text : "";
            flag = e->flag;
            return true;
        }
    }
    if (!is_avid_maker(r)) return false;
    text = "an Avid stock processor";
    flag = 1;
    return true;
}

// Settles an insert that has no REAPER build and no stand-in: AAX only (result 2) or not
// recognised (result 3). True when a placeholder keeps its slot.
bool settle_without_build(Run& run, const PluginRecord& r, const std::string& name, FxSlotText& slot,
                          CountByKey& unrecognized) {
    RunStats& stats = run.stats;
    const char* text = nullptr;
    uint8_t flag = 0;
    if (aax_only_entry(r, text, flag)) {
        ++stats.aax_only_counts[name];
        stats.aax_only_descriptions[name] = text;
        if (flag) stats.avid_stock_flags[name] = 1;
        slot.result = 2;
        slot.reason = kReasonAaxOnly;
        return run.settings.aax_slots;
    }
    ++unrecognized[name];
    slot.result = 3;
    slot.reason = r.state_kind == kWavesPresetTreeStateKind
                      ? "REAPER has not scanned this Waves plug-in - rescan plug-ins in REAPER and "
                        "convert again"
                      : "not recognized - we have not matched this one to a REAPER plug-in yet";
    return false;
}

// Why a build's state was not carried.
const char* not_carried_reason(const PluginRecord& r, const CatalogRecord& row) {
    if (starts_with(row.fx_name, "CLAP") && r.state_kind != kStateNone)
        return "tried: its settings ARE in the session, but how the CLAP build of this plug-in "
               "stores them is not measured yet. In REAPER, put the plug-in on a track, "
               "right-click the FX chain, Save chain as .RfxChain, and send that file with this "
               "report: one export is all it takes";
    if (r.elck_size != 0 || (r.state_label && std::strcmp(r.state_label, "AAX chunk after elck") == 0))
        return "tried: its settings ARE in the session, but how this build of the plug-in takes "
               "them is not known yet, and a wrong guess loads wrong settings silently - so "
               "nothing was guessed. Worth telling us about";
    if (r.state_kind == kStateControlValues)
        return "tried: Pro Tools stored only its control values, in a layout not yet known for "
               "this plug-in's REAPER build";
    return kReasonNoState;
}

std::string build_word(const char* fx_name) {
    if (starts_with(fx_name, "VST3")) return "vst3";
    if (starts_with(fx_name, "CLAP")) return "clap";
    if (starts_with(fx_name, "VST")) return "vst2";
    if (starts_with(fx_name, "JS")) return "reaper";
    return "none";
}

uint32_t read_le32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(bytes[at + k]);
    return v;
}

void put(FILE* out, const std::string& text) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), out);
}

void insert_pinflags(std::string& text) {
    const size_t at = text.rfind("      WAK 0 0\n");
    if (at != std::string::npos) text.insert(at, "      PINFLAGS 1\n");
}

std::string fxid_text(const PluginRecord& r) {
    return guid_from_seed(static_cast<uint32_t>(r.block_offset & 0xFFFFFFFFu));
}

// FabFilter's MIDI triggering: a trigger left off in a Pro Tools state would keep the plug-in
// silent on a MIDI track in REAPER, so it is switched on there.
void switch_on_midi_trigger(RunStats& stats, const PluginRecord& r, std::string& state) {
    uint64_t n = 0;
    if (r.code == "FabFFC2p")
        n = 42;
    else if (r.code == "FabFFS2a")
        n = 699;
    else
        return;
    const size_t f = state.find("FFBS");
    if (f == std::string::npos || state.size() < f + 12) return;
    const uint32_t count = read_le32(state, f + 8);
    if (count <= n) return;
    const uint64_t p = f + 12 + 4 * n;
    if (state.size() < p + 4) return;
    float value = 0;
    std::memcpy(&value, state.data() + p, 4);
    if (value != 0.0f) return;
    const float on = 1.0f;
    std::memcpy(&state[p], &on, 4);
    ++stats.midi_trigger_switched_off;
}

}  // namespace

std::string maker_from_fx_name(const std::string& fx_name) {
    std::string t = fx_name;
    for (;;) {
        if (t.empty() || t.back() != ')') return std::string();
        const size_t open = t.rfind('(');
        if (open == std::string::npos) return std::string();
        const std::string content = t.substr(open + 1, t.size() - open - 2);
        size_t digits = 0;
        while (digits < content.size() && content[digits] >= '0' && content[digits] <= '9')
            ++digits;
        const std::string rest = content.substr(digits);
        if (digits > 0 && (rest == " out" || rest == "ch")) {
            t.resize(open);
            while (!t.empty() && t.back() == ' ') t.pop_back();
            continue;
        }
        if (digits == 0 || rest.empty()) return content;
        return std::string();
    }
}

namespace {

// What the passes over one chain share: the run, the chain's track, the session bytes, the
// counters of the report, and the inserts that keep a slot.
struct ChainWork {
    Run& run;
    RunStats& stats;
    const RunSettings& settings;
    const std::string& key;
    const uint8_t* data;
    uint64_t length;
    bool midi_track;
    int channels;
    ChainContext& chain;
    std::vector<KeptInsert> kept;
};

// Adds the insert's report row and, for an `action` of 0 or more, its slot in the chain.
void settle_insert(ChainWork& w, const PluginRecord& r, const FxSlotText& slot, int action,
                   const std::string& kept_name) {
    w.stats.plugin_report_rows.push_back(slot);
    if (action < 0) return;
    KeptInsert k;
    k.insert = &r;
    k.action = action;
    k.name = kept_name;
    k.row = w.stats.plugin_report_rows.size() - 1;
    w.kept.push_back(std::move(k));
}

// The row of an insert left out because it was bypassed or inactive.
void leave_out_insert(ChainWork& w, const PluginRecord& r, FxSlotText& slot) {
    slot.result = 4;
    slot.reason = r.inactive ? "was inactive in Pro Tools" : "was bypassed in Pro Tools";
    ++w.stats.skipped_fx_count;
    settle_insert(w, r, slot, -1, "");
}

// An insert no REAPER build is named for: a stand-in of REAPER's own, an AAX placeholder, or
// its row alone.
void decide_without_build(Run& run, ChainWork& w, const PluginRecord& r, const std::string& name,
                          FxSlotText& slot, bool left_out) {
    if (is_avid_maker(r)) slot.maker = "Avid";
    if (left_out) {
        leave_out_insert(w, r, slot);
        return;
    }
    // Avid Trim: its gain as REAPER's volume effect, on tracks of up to two channels.
    if (r.code.compare(0, 8, "DigiTrim") == 0 && r.trim_gain_read) {
        if (w.settings.no_stand_ins) {
            ++w.stats.standins_declined_count;
        } else if (w.channels > 2) {
            ++w.stats.trim_wide_track_count;
        } else {
            slot.reason = kReasonTrim;
            slot.build = "reaper";
            settle_insert(w, r, slot, kTrimStandin, name);
            return;
        }
    }
    if (avid_stock_name(r) && avid_state_fits_standin(r, w.data, w.length)) {
        if (!w.settings.no_stand_ins) {
            slot.reason = kReasonStandin;
            if (sidechain_keys_of(w.chain).keyed_inserts.count(&r)) slot.reason += ", keyed from the key input";
            slot.build = "reaper";
            settle_insert(w, r, slot, kAvidStandin, name);
            return;
        }
        ++w.stats.standins_declined_count;
    }
    const bool placeholder = settle_without_build(run, r, name, slot, w.chain.plugins_unrecognized);
    settle_insert(w, r, slot, placeholder ? kAaxPlaceholder : -1, name);
}

// An insert with a REAPER build: the plug-in, offline when its settings do not carry, or its
// row alone when it is not installed and missing ones are left out.
void decide_with_build(Run& run, ChainWork& w, const PluginRecord& r, const CatalogRecord& row,
                       const std::string& name, FxSlotText& slot, bool left_out) {
    slot.build = build_word(row.fx_name);
    slot.maker = maker_from_fx_name(row.fx_name);
    if (left_out) {
        leave_out_insert(w, r, slot);
        return;
    }
    if (!ident_in_cache(run, row.ident)) {
        if (w.settings.skip_missing_fx) {
            w.stats.missing_fx_left_out[name] = row.fx_name;
            slot.result = 6;
            slot.not_installed = true;
            slot.reason = "not installed for REAPER here - left out";
            settle_insert(w, r, slot, -1, "");
            return;
        }
        w.stats.missing_fx_inserted[name] = row.fx_name;
        slot.not_installed = true;
    }
    if (r.state_kind != kStateNone &&
        !convert_aax_chunk(run, r, row, w.data, w.length, w.midi_track, false).empty()) {
        settle_insert(w, r, slot, kPlugin, "");
        return;
    }
    slot.reason = not_carried_reason(r, row);
    if (w.settings.placeholders) {
        ++w.chain.plugins_offline_named[name];
        slot.result = 1;
        settle_insert(w, r, slot, kPlugin, "");
    } else {
        ++w.chain.plugins_no_state[name];
        slot.result = 5;
        settle_insert(w, r, slot, -1, "");
    }
}

// The deciding pass for the insert in slot `i + 1`: its report row, and its slot when it keeps
// one.
void decide_insert(Run& run, ChainWork& w, const PluginRecord& r, size_t i) {
    const std::string pkey = plugin_key(r);
    const CatalogRecord* row = find_catalog_record(run, pkey);
    std::string name;
    if (row && row->display_name)
        name = row->display_name;
    else if (!r.waves_name.empty())
        name = "Waves " + r.waves_name;
    else
        name = r.code;
    ++w.chain.plugin_instances[name];
    if (!r.bypassed && !r.inactive) {
        w.stats.plugins_processing.insert(name);
        w.stats.plugins_processing.insert(pkey);
    }

    FxSlotText slot;
    slot.track = w.key;
    slot.slot = static_cast<uint32_t>(i + 1);
    slot.plugin = name;
    slot.inactive = r.inactive;
    slot.build = "none";
    const bool left_out = w.settings.bypassed_fx_mode == 2 && (r.bypassed || r.inactive);
    if (!names_a_build(row))
        decide_without_build(run, w, r, name, slot, left_out);
    else
        decide_with_build(run, w, r, *row, name, slot, left_out);
}

// The stand-ins' blocks are made first: a stand-in that comes out empty takes the AAX-only
// path after all, so no row claims a stand-in that the chain does not hold.
void make_standin_blocks(Run& run, ChainWork& w) {
    std::vector<KeptInsert>& kept = w.kept;
    for (size_t k = 0; k < kept.size();) {
        KeptInsert& entry = kept[k];
        if (entry.action != kAvidStandin) {
            ++k;
            continue;
        }
        write_avid_standins(run, entry.standin, *entry.insert, w.data, w.length, false,
                            w.chain.current_nchan, sidechain_keys_of(w.chain));
        if (!entry.standin.empty()) {
            ++k;
            continue;
        }
        FxSlotText& slot = w.stats.plugin_report_rows[entry.row];
        slot.build = "none";
        slot.reason.clear();
        if (settle_without_build(run, *entry.insert, entry.name, slot, w.chain.plugins_unrecognized)) {
            entry.action = kAaxPlaceholder;
            ++k;
        } else {
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
}

// The kept insert the pin flag goes on: the last that is not an AAX placeholder; kept.size()
// for none.
size_t pinned_insert(const std::vector<KeptInsert>& kept, bool pin_flag) {
    if (pin_flag)
        for (size_t k = kept.size(); k-- > 0;)
            if (kept[k].action != kAaxPlaceholder) return k;
    return kept.size();
}

// Avid Trim written as REAPER's volume effect with Trim's gain.
void write_trim_standin(RunStats& stats, FILE* out, ChainWork& w, const PluginRecord& r, bool pin_here) {
    count_standin_automation(stats, r, "Trim");
    double g = r.trim_gain_read ? r.trim_gain_db : 0.0;
    if (!std::isfinite(g)) g = 0.0;
    char sliders[64];
    std::snprintf(sliders, sizeof sliders, "%.6f 150", g * 6.0 / 6.020599913279624);
    std::string slider_line = sliders;
    for (int s = 0; s < 62; ++s) slider_line += " -";
    std::fprintf(out,
                 "      BYPASS %d 0 0\n      <JS utility/volume \"%s\"\n        %s\n      >\n"
                 "      PRESETNAME \"Avid Trim %+.2f dB\"\n      FLOATPOS 0 0 0 0\n"
                 "      FXID %s\n",
                 r.bypassed || r.inactive ? 1 : 0,
                 join_with("Trim", "Volume Adjustment").c_str(), slider_line.c_str(), g,
                 fxid_text(r).c_str());
    if (pin_here) std::fputs("      PINFLAGS 1\n", out);
    std::fputs("      WAK 0 0\n", out);
    ++w.stats.trim_standin_count;
}

// The plug-in's state converted again (counted this time), with the MIDI trigger switched on
// where a MIDI track's plug-in needs it.
std::string chain_plugin_state(Run& run, ChainWork& w, const PluginRecord& r, const CatalogRecord& row) {
    const int triggers_before = w.stats.midi_trigger_switched_off;
    std::string state = r.state_kind != kStateNone
                            ? convert_aax_chunk(run, r, row, w.data, w.length, w.midi_track, true)
                            : std::string();
    const std::string& dump_corpus_dir = w.settings.dump_corpus_dir;
    if (!dump_corpus_dir.empty() && !state.empty() && (r.state_size != 0 || r.state_kind != 0))
        dump_corpus_files(w.chain.dump_corpus_error_said, dump_corpus_dir, r, &row, w.data, w.length,
                          state, w.run.session_path);
    if (w.midi_track && !w.settings.keep_plugin_midi) switch_on_midi_trigger(run.stats, r, state);
    if (w.stats.midi_trigger_switched_off != triggers_before)
        w.stats.midi_trigger_switched_off_notes.push_back(
            w.key + " / " + (row.display_name ? row.display_name : r.code));
    return state;
}

// The insert's BYPASS line: off and offline without settings or when inactive, bypassed (and
// offline when asked) when bypassed.
void write_bypass_line(FILE* out, ChainWork& w, const PluginRecord& r, const std::string& state) {
    int bypass = 0, offline = 0;
    if (state.empty() || r.inactive) {
        bypass = offline = 1;
    } else if (r.bypassed) {
        bypass = 1;
        offline = w.settings.bypassed_fx_mode == 1 ? 1 : 0;
    }
    if (!state.empty()) {
        if (r.bypassed) ++w.stats.bypassed_fx_count;
        if (r.inactive) ++w.stats.inactive_fx_count;
        if (offline) ++w.stats.offline_fx_count;
    }
    std::fprintf(out, "      BYPASS %d %d 0\n", bypass, offline);
}

// The plug-in itself, its automation, and its report row's last words.
void write_chain_plugin(FILE* out, ChainWork& w, const KeptInsert& entry,
                        const CatalogRecord& row, bool pin_here) {
    Run& run = w.run;
    const PluginRecord& r = *entry.insert;
    const std::string state = chain_plugin_state(run, w, r, row);
    write_bypass_line(out, w, r, state);

    const std::string program =
        state.size() > 44 && state.compare(0, 5, "<?xml") == 0 &&
                state.find("<Bank>") != std::string::npos
            ? "Program 0"
            : "";
    const int32_t key_pair = sidechain_keys_of(w.chain).pair_of(&r);
    write_vst2_or_clap_block(out, row, state, program, w.channels, key_pair);

    std::fputs("      FLOATPOS 0 0 0 0\n", out);
    if (!program.empty()) std::fprintf(out, "      PRESETNAME \"%s\"\n", program.c_str());
    if (state.empty())
        std::fputs("      PRESETNAME \"** Pro Tools settings not transferred **\"\n", out);
    std::fprintf(out, "      FXID %s\n", fxid_text(r).c_str());
    if (pin_here) std::fputs("      PINFLAGS 1\n", out);
    std::fputs("      WAK 0 0\n", out);

    const int points_before = run.stats.lane_points_carried;
    FxSlotText& slot = w.stats.plugin_report_rows[entry.row];
    if (state.empty()) {
        count_defaulted_automation(run.stats, r, &row);
        if (slot.result == 0) {
            slot.result = 1;
            slot.reason = kReasonNoState;
        }
    } else {
        write_param_envelopes(run, out, r, &row);
    }
    slot.automation_points = static_cast<uint32_t>(run.stats.lane_points_carried - points_before);
}

// One kept insert as its chain holds it.
void write_kept_insert(Run& run, FILE* out, ChainWork& w, const KeptInsert& entry, bool pin_here) {
    const PluginRecord& r = *entry.insert;
    if (entry.action == kTrimStandin) {
        write_trim_standin(run.stats, out, w, r, pin_here);
    } else if (entry.action == kAvidStandin) {
        const char* stock = avid_stock_name(r);
        count_standin_automation(run.stats, r, stock ? stock : entry.name);
        std::string text = entry.standin;
        if (pin_here) insert_pinflags(text);
        put(out, text);
    } else if (entry.action == kAaxPlaceholder) {
        write_vst3_block(run.stats, out, entry.name, r, r.block_offset, w.channels);
    } else if (const CatalogRecord* row = find_catalog_record(run, plugin_key(r))) {
        write_chain_plugin(out, w, entry, *row, pin_here);
    }  // no row cannot happen: the deciding pass found it
}

// What a track's chain holds after its inserts: its surround panner, else its extra text.
void write_chain_extras(FILE* out, const ChainContext& chain, const std::string& key) {
    const auto panner = chain.surround_panner_texts.find(key);
    if (panner != chain.surround_panner_texts.end()) {
        put(out, panner->second);
    } else {
        const auto extra = chain.extra_chain_text.find(key);
        if (extra != chain.extra_chain_text.end()) put(out, extra->second);
    }
}

}  // namespace

int32_t write_fx_chain(Run& run, ChainContext& chain, FILE* out, const InsertsByStrip& inserts,
                       const std::string& key, const uint8_t* data, uint64_t length,
                       const char* block_word, bool pin_flag) {
    // Most tracks of a large session have no inserts: nothing to decide, only the processors
    // the track needs, without the chain's working state.
    const auto listed = inserts.find(key);
    if (listed == inserts.end()) {
        open_fx_chain(run, chain, out, key, block_word ? block_word : "FXCHAIN");
        return 0;
    }
    const std::string block = block_word ? block_word : "FXCHAIN";
    const bool track_chain = block == "FXCHAIN";
    ChainWork w{run,
                run.stats,
                run.settings,
                key,
                data,
                length,
                track_tables_of(chain).midi_track_names.count(key) != 0,
                track_channels_of(chain, key),
                chain,
                {}};

    // Deciding pass: one report row per insert, and the inserts that keep a slot.
    for (size_t i = 0; i < listed->second.size(); ++i)
        if (listed->second[i]) decide_insert(run, w, *listed->second[i], i);
    make_standin_blocks(run, w);

    if (w.kept.empty()) {
        open_fx_chain(run, chain, out, key, block.c_str());
        return 0;
    }
    const size_t pinned = pinned_insert(w.kept, pin_flag);
    std::fprintf(out, "    <%s\n      WNDRECT 0 0 0 0\n      SHOW 0\n      LASTSEL 0\n      DOCKED 0\n",
                 block.c_str());
    if (track_chain) write_trim_polarity(run, chain, out, key);
    for (size_t k = 0; k < w.kept.size(); ++k) write_kept_insert(run, out, w, w.kept[k], k == pinned);
    if (track_chain) write_chain_extras(out, chain, key);
    std::fputs("    >\n", out);
    return static_cast<int32_t>(w.kept.size());
}
