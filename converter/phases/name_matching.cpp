/*
 * Gives MIDI names the session's spelling, in place: exact matches are claimed first, then the
 * remaining names are looked up by a loose key such as name_match_key makes.
 */
#include "phases/name_matching.h"

#include <algorithm>

#include "model/clip_item.h"
#include "util/text_util.h"

// "Bass-01.mid" loses its ending, then "-01", and gives "bass".
std::string name_match_key(const std::string& name) {
    std::string key = name;
    const size_t dot = key.rfind('.');
    // An ending of up to four characters goes; "Synth.Layer" stays whole.
    if (dot != std::string::npos && key.size() - dot - 1 < 5) key.resize(dot);

    size_t i = key.size();
    while (i > 0 && key[i - 1] >= '0' && key[i - 1] <= '9') --i;
    // The digits go only after a separator with something before it, so "Bass01" and "-01" stay.
    if (i < key.size() && i >= 2 && (key[i - 1] == '-' || key[i - 1] == '_')) key.resize(i - 1);
    return to_lower(key);
}

void match_names(const std::vector<std::string>& session_names,
                 std::vector<std::string>& midi_names, const std::vector<std::string>& midi_keys,
                 std::vector<bool>& unmatched) {
    unmatched.assign(midi_names.size(), false);
    // Without session names nothing is marked unmatched.
    if (session_names.empty()) return;
    std::vector<bool> claimed(session_names.size(), false);

    // First pass: exact names claim the first unclaimed equal session name.
    for (const auto& name : midi_names) {
        // Claiming all exact names first keeps a loosely matched name from taking one of them.
        for (size_t k = 0; k < session_names.size(); ++k) {
            if (!claimed[k] && session_names[k] == name) {
                claimed[k] = true;
                break;
            }
        }
    }

    std::vector<std::string> lowered;
    lowered.reserve(session_names.size());
    for (const auto& s : session_names) lowered.push_back(to_lower(s));

    // Second pass: a name equal to any session name stays; the others go by their key.
    for (size_t i = 0; i < midi_names.size(); ++i) {
        bool equal = false;
        for (const auto& s : session_names) {
            if (s == midi_names[i]) {
                equal = true;
                break;
            }
        }
        if (equal) continue;
        if (i >= midi_keys.size() || midi_keys[i].empty()) {
            unmatched[i] = true;
            continue;
        }
        size_t k = 0;
        while (k < lowered.size() && lowered[k] != midi_keys[i]) ++k;
        if (k == lowered.size()) {
            unmatched[i] = true;
            continue;
        }
        // The stem: up to the first digit or dot of the matched name, at least a few bytes.
        const std::string& stem_name = lowered[k];
        // "gtr 1" has the stem "gtr "; "bass" and "808 kick" use three bytes, "bas" and "808".
        size_t stem = stem_name.find_first_of("0123456789.");
        if (stem == std::string::npos || stem <= 1) stem = std::min<size_t>(3, stem_name.size());

        size_t candidate = lowered.size();
        // Looks at the match and the three names after it: with "Bass" claimed, "Bass 2" next to
        // it is taken, as it shares "bas".
        for (size_t c = k; c < k + 4 && c < lowered.size(); ++c) {
            if (!claimed[c]) {
                candidate = c;
                break;
            }
        }
        if (candidate == lowered.size()) {
            unmatched[i] = true;
            continue;
        }
        const std::string& cand = lowered[candidate];
        if (cand.size() >= stem && cand.compare(0, stem, stem_name, 0, stem) == 0) {
            midi_names[i] = session_names[candidate];
            claimed[candidate] = true;
        } else {
            unmatched[i] = true;
        }
    }
}

// Clips with equal starts compare as equivalent, so only a stable sort keeps their order.
bool clip_start_less(const ClipItem& a, const ClipItem& b) { return a.start < b.start; }
