// Regions and their placements on tracks: the clip list of the session (audio regions pointing
// into audio files, MIDI regions holding notes) and where each clip sits on which track.
//
// read_regions_and_tracks() is what the conversion calls: it runs the converter's own decoder
// over the session's block tree and, when that decoder does not take the session, falls back on
// the lists the session loader decoded itself.
//
// Positions: audio in samples at the session rate; MIDI in ticks (960000 per quarter note).
// Audio placements keep the full stored position (five bytes): on a tick-based track that is
// 10^12 + ticks, which lies beyond 2^32 and must not be cut to 32 bits; readers/tempo_map.h's
// stored_tick_position() turns it into ticks. MIDI placements are already in ticks from the
// session's tick 0; their stored positions, and the note lists' positions and lengths, are read
// at their full 56 bits, so a clip beyond 2^40 (10^12 + ticks) keeps its place and its notes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "loader/block_container.h"
#include "util/compact_list.h"
#include "util/shared_text.h"

class SessionMemo;

class PTFFormat;

// The stored value of tick 0 on the session's musical axis.
constexpr int64_t kMidiZero = 1000000000000LL;
// Region index of a track row that has no placement.
constexpr uint16_t kNoRegion = 0xFFFF;
// Chunk of an audio region (it plays no note list).
constexpr uint32_t kNoChunk = 0xFFFFFFFF;

// One MIDI note, in ticks relative to the start of its note list.
struct MidiNote {
    int64_t position = 0;
    int64_t length = 0;
    uint8_t note = 0;
    uint8_t velocity = 0;
};

// One note list of the session ("MdNLB"), a working record of the decoder.
struct MidiNoteChunk {
    uint64_t start = 0;  // absolute position of the list's first note
    uint64_t end = 0;    // largest position + length over its notes; 0 without notes
    std::vector<MidiNote> notes;
};

// One region, or (inside a TrackRegionRecord) one placed region.
// The small fields share eight bytes: a large session holds tens of thousands of these. The
// audio file's name is shared by the regions of the file and their placements; the notes,
// which no audio region has, are one pointer wide.
struct RegionRecord {
    uint16_t index = 0;          // audio: running number of the region entry; MIDI: see decoder
    uint16_t file_index = 0;     // the audio file's index; 0 for MIDI
    uint32_t chunk = kNoChunk;   // the note list a MIDI region plays
    std::string name;
    int64_t start = 0;           // region position; in a placement, where it sits on the track
    int64_t offset = 0;          // where the region begins inside its source
    int64_t length = 0;
    SharedText file_name;        // the audio file's name; empty for MIDI
    int64_t file_position = 0;   // audio: equal to start; 0 for MIDI
    int64_t file_length = 0;     // audio: equal to length; 0 for MIDI
    CompactList<MidiNote> notes; // empty for audio
    uint8_t placement_flag = 0;  // in a placement: 1 when its group is marked (a muted clip)
};

// One placement of a region on a track.
struct TrackRegionRecord {
    SharedText track_name;       // shared by the track's placements
    uint16_t track_index = 0;
    uint8_t playlist = 0;        // 0 from the own decoder; the loader's value in the fallback
    RegionRecord region;         // region.index == kNoRegion: a track without a placement

    TrackRegionRecord() = default;
    // A placement made whole from its parts, so a list can make it in its place
    // (emplace_back with these) with every compiler.
    TrackRegionRecord(const SharedText& name, uint16_t index, uint8_t list, const RegionRecord& placed)
        : track_name(name), track_index(index), playlist(list), region(placed) {}
};

struct RegionTrackLists {
    std::vector<RegionRecord> audio_regions;
    std::vector<RegionRecord> midi_regions;
    std::vector<TrackRegionRecord> audio_placements;  // a track is listed once per placement
    std::vector<TrackRegionRecord> midi_placements;
    // MIDI placements stored before the session's tick 0, placed at tick 0 instead.
    int midi_positions_before_zero = 0;
};

// One entry of the loader's audio-file list, in its order.
struct AudioFileEntry {
    std::string name;
    uint16_t index = 0;
};

// The converter's own decoder. Empties the four lists; returns false without filling anything
// when the session is shorter than 65 bytes or not little-endian (byte 17 not 0); otherwise
// fills the lists from the block tree and returns true. Never reads outside the buffer.
// `tree`, when given, is the session's top-level block tree as parse_top_level_blocks() returns
// it for these bytes (little-endian, from byte 20), each top-level block to its
// reader_block_depth or deeper;
// without it the tree is parsed here.
bool decode_regions_and_tracks(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                               const std::vector<AudioFileEntry>& audio_files,
                               RegionTrackLists& out,
                               const std::vector<SessionBlock>* tree = nullptr);

// Fills `out` for a loaded session: the own decoder over the session's bytes, or, when it
// declines the session, the loader's decoded region, track and MIDI-track lists (then the MIDI
// region list stays empty). Adds the MIDI positions clamped at tick 0 to the run's counters.
void read_regions_and_tracks(const PTFFormat& ptf, SessionMemo* memo, RegionTrackLists& out);
