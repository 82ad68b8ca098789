// Block nodes of a session's MIDI side, for building small sessions with MIDI tracks: note
// lists, MIDI regions, the MIDI tracks' strip rows and name list, their playlists of placed
// clips, and the session tempo. Used with the session builder (support/session_builder.h).
//
//   spec.blocks.push_back(session_tempo_block(100));
//   spec.blocks.push_back(midi_note_list_block({{kStoredTickZero, 240000, 60, 100}}));
//   spec.blocks.push_back(midi_region_list_block({{"Synth-01", kStoredTickZero, 3840000, 0}}));
//   for (auto& b : midi_track_blocks({"Synth"})) spec.blocks.push_back(std::move(b));
//   spec.blocks.push_back(midi_playlist_list_block({{"Synth", {{0, kStoredTickZero}}}}));
//
// Positions are the stored values: ticks as 10^12 + ticks (960000 to a quarter note), sample
// positions as they are. They are written as Pro Tools writes them, in eight bytes whose eighth
// carries the time-base flag (0x40 for a musical position).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/session_builder.h"

namespace testsupport {

// The time-base flag byte of a musical (tick) position.
constexpr uint8_t kMusicalFlag = 0x40;

struct MidiNoteSpec {
    uint64_t position = 0;  // stored, absolute
    uint64_t length = 0;
    uint8_t note = 60;
    uint8_t velocity = 100;
};
// A 0x2000 block holding one "MdNLB" note list (numbered in the order the lists are written).
BlockNode midi_note_list_block(const std::vector<MidiNoteSpec>& notes,
                               uint8_t flag = kMusicalFlag);

// A controller list ("MdCDS") to follow a note list inside its 0x2000 block (append it to the
// block's payload): `kind` 1 pitch bend, 2 control change, 4 channel pressure; entries of
// {stored position, value}.
Bytes midi_controller_list(uint8_t kind, uint8_t controller,
                           const std::vector<std::pair<uint64_t, uint32_t>>& entries);

struct MidiRegionSpec {
    std::string name;
    uint64_t start = 0;   // the clip's start in its note list's axis (x)
    uint64_t length = 0;  // (y)
    uint32_t list = 0;    // the note list it plays
};
// The MIDI region list (0x2634): one 0x2633 / 0x2628 entry per region, the numbers packed in
// as few bytes as they need (a start beyond 2^40 takes six), the note list's number after it.
BlockNode midi_region_list_block(const std::vector<MidiRegionSpec>& regions);

// The MIDI tracks as the mixer lists them: one MIDI strip row (0x2620) per name, then the
// track name list (0x2519) with one 0x251a entry per name.
std::vector<BlockNode> midi_track_blocks(const std::vector<std::string>& names);

struct MidiPlacementSpec {
    uint16_t region = 0;    // index into the MIDI regions
    uint64_t position = 0;  // stored: 10^12 + ticks, or samples on a sample-based track
    uint8_t flag = kMusicalFlag;  // time-base flag byte; 0 on a sample-based track
};
struct MidiPlaylistSpec {
    std::string track_name;
    std::vector<MidiPlacementSpec> placements;  // each one clip group of one placement
};
// The MIDI playlists (0x1058): one 0x1057 per track, each clip a 0x1056 group holding one
// 0x104F placement laid out as Pro Tools 10 and later write it (37 bytes, no overlap mode of
// interest, no colour, not locked).
BlockNode midi_playlist_list_block(const std::vector<MidiPlaylistSpec>& playlists);

// A block holding the record of the session's first tempo event (the session tempo), `bpm`
// quarter notes a minute.
BlockNode session_tempo_block(double bpm);

}  // namespace testsupport
