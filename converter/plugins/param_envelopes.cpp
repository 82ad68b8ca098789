#include "plugins/param_envelopes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>

#include "model/run.h"
#include "plugins/insert_states.h"
#include "plugins/plugin_time.h"
#include "plugins/state_kinds.h"
#include "util/ids.h"
#include "util/quoting.h"
#include "util/text_util.h"

namespace {

const char kIndent[] = "      ";

bool has_text(const char* text) { return text && *text; }

double clamp01(double v) {
    if (!(v >= 0.0)) return 0.0;  // NaN included
    return v > 1.0 ? 1.0 : v;
}

// A stored number: 1 to 6 decimal digits without a leading zero (except "0" itself).
bool stored_number(const std::string& text, int64_t& number) {
    if (text.empty() || text.size() > 6) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    if (text.size() > 1 && text[0] == '0') return false;
    // Six digits at most have passed by now, so the conversion cannot overflow. "0" and "42" get
    // here, "007" does not.
    number = std::atoll(text.c_str());
    return true;
}

using NameList = std::map<int, std::string>;

// One look over the build's names, first at index - 1 and index - 2, then over every number:
// 1 with `number` set when one name matches; -1 when both numbers right below the index match
// (the search ends there); 0 otherwise.
int look_up(const NameList& names, int64_t index, const std::string& wanted, bool after_colon,
            int& number) {
    auto name_of = [&](const std::string& n) { return after_colon ? text_after_colon(n) : n; };
    int hits = 0;
    // For index 5 these are the numbers 4 and 3. One match there wins even if the same name occurs
    // elsewhere in the table, while two leave the choice open and end the search.
    for (int64_t candidate : {index - 1, index - 2}) {
        if (candidate < INT32_MIN || candidate > INT32_MAX) continue;
        const auto at = names.find(static_cast<int>(candidate));
        if (at != names.end() && name_of(at->second) == wanted) {
            ++hits;
            number = at->first;
        }
    }
    if (hits == 1) return 1;
    if (hits > 1) return -1;
    // With no match near the index, the name has to be unique in the whole table. `number` may
    // have been set even when the result is 0, so it counts only together with a result of 1.
    int count = 0;
    for (const auto& entry : names) {
        if (name_of(entry.second) != wanted) continue;
        ++count;
        number = entry.first;
    }
    return count == 1 ? 1 : 0;
}

// The REAPER number of the parameter from the build's name table: the names as stored, then
// the names after their last ": ". False when the table does not single one number out.
bool number_from_table(const NameList& names, const PluginParam& p, int& number) {
    const int first = look_up(names, p.index, p.name, false, number);
    // A match and an ambiguity are both final. Only 0 leads on to the shortened names, so a full
    // name takes precedence.
    if (first != 0) return first == 1;
    return look_up(names, p.index, text_after_colon(p.name), true, number) == 1;
}

void write_lane(Run& run, std::string& out, const PluginRecord& insert, const CatalogRecord* row,
                const PluginParam& p, int number, bool on, std::string label) {
    if (row && has_text(row->fx_name)) label += std::string(" / ") + row->fx_name;
    // The seed depends only on the insert's block offset and the parameter index, not on time or
    // chance.
    const uint32_t seed = (static_cast<uint32_t>(insert.block_offset) << 4) ^
                          (p.index * 0x9E3779B1u);
    char line[256];
    std::snprintf(line, sizeof line, "%s<PARMENV %d:%d 0 1 0.5 ", kIndent, number, number);
    out += line;
    // The label is appended directly instead of passing through the 256-byte buffer, where a long
    // name would be cut off.
    out += rpp_quote(label);
    out += "\n";
    out += std::string(kIndent) + "  EGUID " + guid_from_seed(seed) + "\n";
    std::snprintf(line, sizeof line,
                  "%s  ACT %d -1\n%s  VIS 1 1 1\n%s  LANEHEIGHT 0 0\n%s  ARM 0\n%s  DEFSHAPE 0 -1 -1\n",
                  kIndent, on ? 1 : 0, kIndent, kIndent, kIndent, kIndent);
    out += line;
    // The static value stands at time 0 when the first point comes later. Parameter envelope
    // values are normalised, so it is held to 0..1 like the points.
    if (!p.points.empty() && p.points.front().first > 0) {
        std::snprintf(line, sizeof line, "%s  PT 0 %.9f 0\n", kIndent, clamp01(p.value));
        out += line;
    }
    for (const auto& point : p.points) {
        double seconds = position_to_seconds(run, point.first, p.in_ticks);
        // Written as a negation so that NaN becomes 0 as well as negative times.
        if (!(seconds >= 0)) seconds = 0;
        std::snprintf(line, sizeof line, "%s  PT %.10f %.9f 0\n", kIndent, seconds,
                      clamp01(point.second));
        out += line;
    }
    out += std::string(kIndent) + ">\n";
    // Counts the parameter's own points, without the static one added at time 0, and only for
    // active lanes.
    if (on) run.stats.lane_points_carried += static_cast<int>(p.points.size());
}

}  // namespace

// The result is subtracted from a parameter's index: with offset 2, index 5 becomes number 3. -1
// means that the code has no fixed offset and cannot be mistaken for one, as the table holds only
// positive values.
int fixed_param_offset(const std::string& code) {
    static const struct {
        const char* text;
        int offset;
    } kOffsets[] = {
        {"FabF", 2},     {"oDinvee3", 2}, {"VstPXfTT", 1}, {"sftbTTCC", 1}, {"JptrATLv", 1},
        {"iZtp", 1},     {"ikm_Atx3", 2}, {"NiInNi$D", 2}, {"UHfXDiVa", 2},
    };
    for (const auto& o : kOffsets)
        if (starts_with(code, o.text)) return o.offset;
    return -1;
}

std::string param_envelopes_text(Run& run, const PluginRecord& insert, const CatalogRecord* row) {
    const int offset = fixed_param_offset(insert.code);
    const bool named_build = row && has_text(row->fx_name);
    const NameList* names = nullptr;
    if (named_build) {
        const auto found = run.plugins.param_names.find(row->fx_name);
        if (found != run.plugins.param_names.end()) names = &found->second;
    }
    const std::string build_text = named_build ? std::string(row->fx_name) : insert.code;

    std::string out;
    for (const PluginParam& p : insert.params) {
        if (p.points.empty()) continue;
        // Bypass parameters are counted and dropped before a number is looked for, so they get no
        // lane even if one would be found.
        if (p.name == "Global Bypass" || p.name == "Master Bypass") {
            ++run.stats.bypass_lanes_skipped;
            continue;
        }
        int64_t stored = 0;
        // The stored number is believed only when it is one or two below the index. For index 7,
        // "6" and "5" are taken, while "4" falls through to the name table.
        if (stored_number(p.text, stored) &&
            (stored == int64_t(p.index) - 1 || stored == int64_t(p.index) - 2)) {
            write_lane(run, out, insert, row, p, static_cast<int>(stored), true, p.name);
            ++run.stats.lanes_by_number;
            continue;
        }
        int number = 0;
        if (names && !p.name.empty() && number_from_table(*names, p, number)) {
            write_lane(run, out, insert, row, p, number, true, p.name);
            ++run.stats.lanes_by_table;
            continue;
        }
        // Reached only when neither the stored number nor the table settled it, so the build is
        // noted as one whose parameter names are wanted.
        if (named_build) run.stats.wanted_param_builds.insert(row->fx_name);
        if (offset >= 0) {
            const int64_t r = int64_t(p.index) - offset;
            // An index smaller than the offset has no number to map to, so no lane is written.
            if (r >= 0) write_lane(run, out, insert, row, p, static_cast<int>(r), true, p.name);
        } else {
            const int64_t r = int64_t(p.index) - 1;
            ++run.stats.assign_lane_counts[build_text];
            // This number is only a guess, so the lane is written with ACT 0 and its label starts
            // with "ASSIGN: ".
            if (r >= 0)
                write_lane(run, out, insert, row, p, static_cast<int>(r), false, "ASSIGN: " + p.name);
        }
    }
    return out;
}

void write_param_envelopes(Run& run, FILE* out, const PluginRecord& insert, const CatalogRecord* row) {
    const std::string text = param_envelopes_text(run, insert, row);
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), out);
}

// The control-value plugins must match both the state kind and the exact number of values; one
// value more or less gives false, as does a code not listed here.
bool avid_state_fits_standin(const PluginRecord& insert, const uint8_t* data, uint64_t length) {
    const std::string& code = insert.code;
    const size_t values = insert.control_values.size();
    const bool control_values = insert.state_kind == kStateControlValues;
    if (code == "Digi47e3") return control_values && values == 38;
    if (code == "Digi1be3") return control_values && values == 8;
    if (code == "Digidn3c") return control_values && values == 14;
    if (code == "Digidn3e") return control_values && values == 15;
    if (code == "AVIDChSt") {
        // Makes sure that the state is a non-empty range inside `data` before it is read.
        if (!data || insert.state_end > length || insert.block_offset >= insert.state_end)
            return false;
        std::map<std::string, double> named;
        if (!read_elck_values(data, insert.block_offset, insert.state_end, named)) return false;
        // All four names must be present; their values play no part.
        for (const char* needed : {"Cmp Ratio", "EQ Low Gain", "Filter 2 Type", "Sc Source"})
            if (!named.count(needed)) return false;
        return true;
    }
    return false;
}
