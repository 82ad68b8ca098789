// What the session loader reads from a session besides its bytes: the rate, the audio-file list
// and the fallback region, track and MIDI lists (PTFFormat holds them; PtfListReader fills them).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One audio file of the session.
struct PtfAudioFile {
    std::string name;      // may be empty
    uint16_t index = 0;    // the number regions refer to it by
    int64_t position = 0;  // 0 in the audio-file list; a region's start in a region's copy
    int64_t length = 0;    // in samples (in a region's copy: the region's length)
};

// One MIDI note of a fallback MIDI region, in ticks relative to its note list.
struct PtfMidiNote {
    int64_t position = 0;  // the stored position minus the note list's zero
    int64_t length = 0;
    uint8_t note = 0;
    uint8_t velocity = 0;
};

// One region of the fallback lists.
struct PtfRegion {
    std::string name;
    uint16_t index = 0;
    int64_t start = 0;     // in a placement: where it sits on the track
    int64_t offset = 0;    // into its audio file
    int64_t length = 0;
    PtfAudioFile file;     // the audio file it plays (empty for MIDI)
    // The notes of a MIDI region (null for audio). Shared between a region and the copies
    // that its placements hold.
    std::shared_ptr<const std::vector<PtfMidiNote>> notes;

    const std::vector<PtfMidiNote>& midi_notes() const {
        static const std::vector<PtfMidiNote> none;
        return notes ? *notes : none;
    }
};

// One track placement of the fallback lists: a track with one region placed on it.
struct PtfTrack {
    std::string name;
    uint16_t index = 0;
    uint8_t playlist = 0;  // always 0
    PtfRegion region;      // region index 0xFFFF marks a track without a placement
};

// The rate and lists one load reads.
struct PtfLists {
    int64_t rate = 0;  // the session's sample rate in Hz; 0 when not known
    std::vector<PtfAudioFile> audio_files;
    std::vector<PtfRegion> regions;
    std::vector<PtfRegion> midi_regions;
    std::vector<PtfTrack> tracks;
    std::vector<PtfTrack> midi_tracks;
};
