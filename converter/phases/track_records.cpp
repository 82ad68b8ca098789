/*
 * Answers a track writer's questions about one track from tables keyed by name. View state lookups
 * try the track name before the strip name, and the getters that take names find the record and
 * hand it to the getter of the same name that takes a pointer, so a missing record gets its
 * default in one place. Polarity is worked out from counts of inverting Trims per name, where only
 * odd or even matters. The caller keeps the set of view states already handled and the map of
 * one-sided inversions from track to track.
 */
#include "phases/track_records.h"

#include <map>

#include "model/run.h"
#include "model/session_model.h"

const ViewStateEntry* view_state_entry(const MixerTables& mixer, const std::string& name,
                                       const std::string& strip_name) {
    const ViewStateEntry* found = mixer.view_state_table.entry(name);
    // A split track named "Gtr [L]" has the strip name "Gtr", so the second lookup is the one that
    // finds its strip's record.
    return found ? found : mixer.view_state_table.entry(strip_name);
}

const ViewState* view_state_ptr(const MixerTables& mixer, const std::string& name,
                               const std::string& strip_name) {
    const ViewStateEntry* entry = view_state_entry(mixer, name, strip_name);
    return entry ? &entry->value : nullptr;
}

int32_t view_state_height(const ViewState* view) {
    if (!view || view->height < 0) return 0;
    return view->height;
}

int32_t view_state_solo_safe(const ViewState* view) { return view && view->solo_safe == 1 ? 1 : 0; }

int32_t view_state_solo(const ViewState* view) { return view && view->solo == 1 ? 2 : 0; }

// The numbers are mapped one by one because the two orders differ: mode 3 gives 4 and mode 4 gives
// 3. A mode outside 0 to 5 gives the fallback, as a missing record does.
int32_t view_state_automode(const ViewState* view, int32_t fallback) {
    if (!view) return fallback;
    switch (view->automation_mode) {
        case 0: return 0;
        case 1: return 1;
        case 2: return 2;
        case 3: return 4;  // Latch
        case 4: return 3;  // Write
        case 5: return 4;  // Touch/Latch
        default: return fallback;
    }
}

int32_t view_state_height(const MixerTables& mixer, const std::string& name, const std::string& strip_name) {
    return view_state_height(view_state_ptr(mixer, name, strip_name));
}

int32_t view_state_solo_safe(const MixerTables& mixer, const std::string& name, const std::string& strip_name) {
    return view_state_solo_safe(view_state_ptr(mixer, name, strip_name));
}

int32_t view_state_solo(const MixerTables& mixer, const std::string& name, const std::string& strip_name) {
    return view_state_solo(view_state_ptr(mixer, name, strip_name));
}

int32_t view_state_automode(const MixerTables& mixer, const std::string& name, const std::string& strip_name,
                            int32_t fallback) {
    return view_state_automode(view_state_ptr(mixer, name, strip_name), fallback);
}

void write_showinmix(RunStats& stats, const MixerTables& mixer, ViewStatesDone& done,
                     int& envelope_active, std::FILE* out,
                     const std::string& name, const std::string& strip_name) {
    write_showinmix(stats, view_state_entry(mixer, name, strip_name), done, envelope_active, out);
}

void write_showinmix(RunStats& stats, const ViewStateEntry* entry, ViewStatesDone& done,
                     int& envelope_active, std::FILE* out) {
    if (!entry) return;
    const std::string& key = entry->name;
    const ViewState& view = entry->value;
    // The set holds addresses, so the table's values must stay where they are while it is in use.
    // A second track that resolves to the same view state ends here: it writes no line, adds to no
    // count and leaves envelope_active as it was.
    if (!done.insert(&view)) return;

    if (view.shown == 0) {
        std::fprintf(out, "    SHOWINMIX 0 0.6667 0.5 0 0.5 0 0 0 0\n");
        ++stats.tracks_hidden;
        stats.tracks_hidden_list += " " + key;
    }
    // Set for shown and hidden tracks alike; only mode 0 turns it off.
    envelope_active = view.automation_mode != 0 ? 1 : 0;
    if (view.height > 0) ++stats.tracks_height;
    if (view.solo == 1) {
        ++stats.tracks_soloed;
        stats.tracks_soloed_list += " " + key;
    }
    if (view.solo_safe == 1) {
        ++stats.tracks_solo_safe;
        stats.tracks_solo_safe_list += " " + key;
    }
    if (!view.comment.empty()) {
        ++stats.track_comments;
        stats.track_comments_list += " " + key;
    }
}

namespace {

int count_in(const std::map<std::string, int>& table, const std::string& key) {
    const auto found = table.find(key);
    return found == table.end() ? 0 : found->second;
}

// x inversions on the left side, y on the right: in phase or inverted as a whole when both
// sides agree, else one side only (handed to the FX chain's polarity processor).
int32_t decide_polarity(std::map<std::string, int>& one_sided, const std::string& key, int x,
                        int y) {
    // Two inversions cancel out, so only the parity of each side counts. With x = 3 and y = 1 both
    // are odd and the whole track is inverted (1); with x = 2 and y = 1 only the right is, so side
    // 2 is noted and 0 returned.
    if (x % 2 == y % 2) return x % 2 != 0 ? 1 : 0;
    const int side = x % 2 != 0 ? 1 : 2;
    one_sided[key] = side;
    return 0;
}

}  // namespace

int32_t track_polarity(RunStats& stats, const TrimInverts* trims, std::map<std::string, int>& one_sided,
                       const std::string& strip_name, const std::string& name) {
    if (!trims) return 0;
    const auto& single = trims->single;
    const auto& left = trims->left;
    const auto& right = trims->right;

    std::string key;
    bool found = true;
    const size_t lane = name.find(" [lane:");
    // The first name that has a count wins: the strip, the track, then the track name cut before
    // its lane suffix, so "Vox [lane: Vox.02]" is looked up as "Vox".
    if (single.count(strip_name))
        key = strip_name;
    else if (single.count(name))
        key = name;
    else if (lane != std::string::npos && single.count(name.substr(0, lane)))
        key = name.substr(0, lane);
    else
        found = false;
    if (found) {
        stats.polarity_switch_strips.insert(key);
        const int count = count_in(single, key);
        // A count in `single` applies to both sides and is added to each. One there and one in
        // `left` make x = 2 and y = 1: the left cancels out and the right stays inverted.
        return decide_polarity(one_sided, key, count + count_in(left, key),
                               count + count_in(right, key));
    }

    // No name has a count in `single`, so the sides stand alone. A name present on one side is
    // enough, as the other side then counts 0: one on the left gives x = 1 and y = 0, which notes
    // side 1.
    key = left.count(strip_name) || right.count(strip_name) ? strip_name : name;
    if (!left.count(key) && !right.count(key)) return 0;
    stats.polarity_switch_strips.insert(key);
    return decide_polarity(one_sided, key, count_in(left, key), count_in(right, key));
}

bool strip_has_stereo_pan_automation(const MixerStripRecord& strip) {
    if (!strip.stereo) return false;
    if (strip.dual_pan == 0) return false;  // the second pan control is not in use
    // Points in either lane are enough; the other may be empty.
    return !strip.left_pan_lane.points.empty() || !strip.second_pan_lane.points.empty();
}
