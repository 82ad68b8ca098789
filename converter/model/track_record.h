// The converter's output track: the tracks phase builds the list of them and the project
// writer writes one TRACK block per record.
#pragma once

#include <string>
#include <vector>

#include "model/clip_item.h"
#include "readers/midi_readers.h"

struct TrackRecord {
    std::string name;           // the track name written in the project
    // The Pro Tools name the track is matched and looked up by (strip rows, inserts, routing);
    // empty for a lane and for a playlist that belongs to no known track.
    std::string strip_name;
    std::string parent_strip;   // for a lane: the track whose alternate playlist it is
    std::string lane_playlist;  // for a lane: the playlist's own name
    std::vector<Playlist> playlists;  // alternate playlists, written as fixed lanes
    double pan = 0.0;           // -1 left, +1 right side of a split stereo pair; 0 otherwise
    bool is_midi = false;
    std::vector<ClipItem> items;
    std::vector<MidiChunk> midi_chunks;  // the track's MIDI clip placements
    bool is_freeze_record = false;
    std::string frozen_owner;
    bool inactive = false;
    bool voice_off = false;
    // Made from a mixer strip alone (an aux, a VCA, a folder, a MIDI or instrument track
    // without clips): written with the strip's mixer state and no items.
    bool strip_only = false;
};
