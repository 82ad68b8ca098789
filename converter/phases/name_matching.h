// Loose name matching: a clip's region and file names reduced to one comparison key, and the
// MIDI tracks that the region decoder finds paired with the session's own track names. Letters
// are compared lower-cased in the "C" locale (ASCII only).
#pragma once

#include <string>
#include <vector>

struct ClipItem;

// The name without a short extension (fewer than 5 bytes after its last "."), without trailing
// digits that follow a "-" or "_" (the separator goes too), lower-cased: "Snare_01.wav" gives
// "snare", "Snare 01.wav" gives "snare 01", "03" stays "03".
std::string name_match_key(const std::string& name);

// Renames the MIDI tracks `midi_names` to the session's track names `session_names` where a
// name matches exactly or loosely by its key in `midi_keys` (which may be shorter than the
// names); `unmatched` gets one flag per MIDI name, set where no session name was taken.
void match_names(const std::vector<std::string>& session_names,
                 std::vector<std::string>& midi_names, const std::vector<std::string>& midi_keys,
                 std::vector<bool>& unmatched);

// The order of clips on the timeline: ascending start.
bool clip_start_less(const ClipItem& a, const ClipItem& b);
