/*
 * Turns the run's counters, the output tracks and the plug-in outcomes into the members of a JSON
 * object, without the braces around them. build_usage_body drives the rest: it counts over the
 * tracks, prints the session object, has write_usage_json group the outcomes, then derives the two
 * flag lists. The grouping has to come before the warnings, because its truncated result is one of
 * them. Names are cleaned before they are grouped, so two names that differ only in removed or
 * replaced bytes share one entry.
 */
#include "report/usage_summary.h"

#include <cstdio>
#include <map>

#include "model/run.h"
#include "util/json.h"

namespace {

// Compares ASCII ranges directly, so the answer does not depend on the locale as std::isalnum's
// does.
bool ascii_alnum(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The result word of one plug-in outcome.
const char* usage_result_word(const PluginOutcome& o) {
    // The order decides: inactive hides everything else, and not_installed wins over the result
    // code, so result 0 with not_installed set reads "missing", not "settings".
    if (o.inactive) return "inactive";
    if (o.result == 6 || o.not_installed) return "missing";
    if (o.result == 0) return "settings";
    if (o.result == 1) return "default";
    if (o.result == 4 || o.result == 5) return "left-out";
    return "unsupported";
}

struct UsageEntry {
    std::string product, maker, result, as;
    int count = 0;
};

// The cap follows key order, so the entries left out are the last by name, not the least used.
constexpr size_t kMaxUsageEntries = 400;

}  // namespace

std::string usage_safe_name(const std::string& text) {
    static const std::string kKept = " .,&+()'!_#-";
    std::string out;
    for (unsigned char c : text) {
        // Only kept bytes count towards the 64. "Café/EQ" becomes "Caf-EQ": both bytes of the
        // accented letter are dropped and the slash turns into a dash. Spaces are trimmed after
        // the cut, so the result can be shorter than 64.
        if (out.size() >= 64) break;
        if (c >= 0x80) continue;
        out.push_back(ascii_alnum(c) || kKept.find(static_cast<char>(c)) != std::string::npos
                          ? static_cast<char>(c)
                          : '-');
    }
    const size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return "(unnamed)";
    const size_t last = out.find_last_not_of(' ');
    return out.substr(first, last - first + 1);
}

std::string app_slug(const std::string& version_text) {
    if (version_text.empty() || version_text.size() > 40) return "unstated";
    if (!ascii_alnum(static_cast<unsigned char>(version_text[0]))) return "unstated";
    std::string out;
    for (unsigned char c : version_text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
        // One foreign character rejects the whole text instead of being replaced: "A.1" gives
        // "a.1", but "A 1" gives "unstated".
        if (!ascii_alnum(c) && c != '.' && c != '+' && c != '-') return "unstated";
        out.push_back(static_cast<char>(c));
    }
    return out;
}

std::string json_string_list(const char* const names[5], const bool flags[5]) {
    std::string out = "[";
    bool first = true;
    for (int i = 0; i < 5; ++i) {
        if (!flags[i]) continue;
        // The comma depends on what has been written, not on i, so a list whose first flags are
        // unset does not start with a comma.
        if (!first) out += ",";
        out += json_quote(names[i]);
        first = false;
    }
    return out + "]";
}

void write_usage_json(const RunStats& stats, std::string& out, bool& truncated) {
    truncated = false;
    std::map<std::string, UsageEntry> entries;
    for (const PluginOutcome& o : stats.plugin_report_rows) {
        UsageEntry e;
        e.product = usage_safe_name(o.plugin);
        // The safe form is never empty (an empty maker reads "(unnamed)"), so every entry
        // names a maker.
        e.maker = usage_safe_name(o.maker);
        e.result = usage_result_word(o);
        e.as = o.build.empty() ? "none" : o.build;
        // The separator keeps "a" + "bc" apart from "ab" + "c". Cleaned names cannot contain 0x1F,
        // since usage_safe_name turns control bytes into dashes.
        const std::string key = e.product + '\x1f' + e.maker + '\x1f' + e.result + '\x1f' + e.as;
        // emplace leaves an existing entry alone, and count starts at 0, so the increment is right
        // for new and repeated keys alike.
        auto [it, added] = entries.emplace(key, e);
        ++it->second.count;
        (void)added;
    }

    out = "[";
    size_t written = 0;
    for (const auto& [key, e] : entries) {
        // Tested before writing, so exactly 400 entries are not reported as truncated; the 401st
        // sets the flag.
        if (written == kMaxUsageEntries) {
            truncated = true;
            break;
        }
        if (written != 0) out += ",";
        out += "{\"product\":" + json_quote(e.product);
        if (!e.maker.empty()) out += ",\"maker\":" + json_quote(e.maker);
        out += ",\"result\":" + json_quote(e.result);
        out += ",\"as\":" + json_quote(e.as);
        out += ",\"count\":" + std::to_string(e.count) + "}";
        ++written;
    }
    out += "]";
}

std::string build_usage_body(const Run& run, const UsageFacts& facts) {
    static const std::vector<TrackRecord> kNoTracks;
    const std::vector<TrackRecord>& tracks = facts.tracks ? *facts.tracks : kNoTracks;
    const RunStats& stats = run.stats;

    int midi = 0, inactive = 0, playlists = stats.alt_playlists_unmatched;
    for (const auto& track : tracks) {
        midi += track.is_midi ? 1 : 0;
        inactive += track.inactive ? 1 : 0;
        playlists += static_cast<int>(track.playlists.size());
    }
    const double rate = facts.sample_rate > 0 ? facts.sample_rate : 48000.0;
    // The fragment carries its own trailing comma, so it can be empty between sample_rate and
    // tracks without breaking the JSON.
    char depth[64] = "";
    if (facts.bit_depth > 0)
        std::snprintf(depth, sizeof depth, "\"bit_depth\":%d,\"float_audio\":%s,", facts.bit_depth,
                      facts.float_audio ? "true" : "false");
    const auto& outcomes = stats.plugin_report_rows;

    char session[1024];
    std::snprintf(session, sizeof session,
                  "\"session\":{\"pt_saved_by\":%s,\"sample_rate\":%d,%s\"tracks\":%d,"
                  "\"midi_tracks\":%d,\"hidden_tracks\":%d,\"inactive_tracks\":%d,"
                  "\"master_faders\":%d,\"vcas\":%d,\"clips\":%d,\"midi_notes\":%d,"
                  "\"alt_playlists\":%d,\"frozen_tracks\":%d,\"plugin_instances\":%d}",
                  json_quote(app_slug(facts.saved_by_version)).c_str(),
                  static_cast<int>(rate + 0.5), depth, static_cast<int>(tracks.size()), midi,
                  stats.tracks_hidden, inactive, stats.master_faders, stats.vca_groups,
                  stats.items_written, stats.midi_notes_written, playlists, stats.frozen_kept,
                  static_cast<int>(outcomes.size()));

    std::string plugins;
    bool truncated = false;
    write_usage_json(run.stats, plugins, truncated);

    bool aax_only = false, unrecognized = false, not_installed = false;
    // These flags read the result code itself, not the result word: an inactive instance with
    // result 2 still sets aax_only.
    for (const PluginOutcome& o : outcomes) {
        aax_only = aax_only || o.result == 2;
        unrecognized = unrecognized || o.result == 3;
        not_installed = not_installed || o.not_installed;
    }
    static const char* const kNotConverted[5] = {"aax-only-plugins", "unrecognized-plugins",
                                                 "surround-panner-lanes", "loops-not-written",
                                                 "video-not-written"};
    const bool not_converted[5] = {aax_only, unrecognized, stats.surround_lanes_dropped > 0,
                                   stats.loops_not_written > 0,
                                   stats.video_unrecognized + stats.video_missing > 0};
    static const char* const kWarnings[5] = {"no-plugin-list", "plugins-not-installed",
                                             "media-missing", "needs-a-look", "plugins-truncated"};
    // Paired with kWarnings by index, so both arrays must change together. A missing plug-in list
    // counts only when there were plug-ins to look up.
    const bool warnings[5] = {run.plugins.reaper_plugin_list.empty() && !outcomes.empty(),
                              not_installed, stats.missing_media_count > 0,
                              !run.problem.kind.empty(), truncated};

    std::string body = session;
    body += ",\"plugins\":" + plugins;
    body += ",\"not_converted\":" + json_string_list(kNotConverted, not_converted);
    body += ",\"warnings\":" + json_string_list(kWarnings, warnings);
    return body;
}
