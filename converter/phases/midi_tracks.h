// MIDI tracks and their clips: one track per MIDI track of the region decoder and one
// MidiChunk per placement with notes, its notes, controllers and SysEx as item events at 960
// ticks per quarter note, overlapping placements played the way Pro Tools plays them, events
// Pro Tools does not play written muted, and the tracks' names paired with the session's.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/track_record.h"
#include "readers/midi_readers.h"
#include "readers/region_lists.h"
#include "readers/track_lists.h"

struct Run;

// The MIDI tracks by the decoder's track index, with the indexes in ascending order.
struct MidiTrackPool {
    std::map<uint16_t, TrackRecord> tracks;
    std::vector<uint16_t> order;
    std::set<std::string> midi_track_names;     // tracks with notes, by strip name
    std::set<std::string> sample_based_tracks;  // tracks placed in samples, by track name
};

// Builds the pool from the MIDI placements (in the decoder's order), the per-track placement
// details and clip-group starts, and the note lists' controller data. The names are then
// paired with `session_names` (the session's track-name table), leaving out the names that
// audio output tracks already carry as their strip names. Reads the run's tempo map, tempo,
// rate and MIDI options; fills the MIDI counters.
MidiTrackPool build_midi_tracks(Run& run, const std::vector<TrackRegionRecord>& placements,
                                const std::vector<TrackInfo>& infos,
                                const std::vector<MidiGroupStart>& group_starts,
                                const std::vector<MidiControllerChunk>& controller_chunks,
                                const std::vector<std::string>& session_names,
                                const std::vector<TrackRecord>& audio_outputs);
