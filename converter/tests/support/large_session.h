// A large built session for timing the converter: many mono tracks, each with its entry in the
// track list, its own strip row and a playlist of many short clips, every clip on its own region
// with a colour on the palette grid, and a fade-out after every few clips. With auxes and
// masters it routes as a film mix does: every track's output plays into a master stem and it
// sends into an aux, every aux returns into a master stem, and the stems play out of the
// session's main output; the tracks' faders and sends can carry volume automation. Used by the
// timing tests (large_session_test.cpp); reusable wherever a test needs a session far larger
// than the samples.
#pragma once

#include <string>

#include "support/session_builder.h"

namespace testsupport {

struct LargeSessionShape {
    int tracks = 200;
    int clips_per_track = 300;
    int audio_files = 16;     // the clips take their audio from these files in turn
    int fade_every = 4;       // a fade group after every `fade_every` clips (0: none)
    int clip_length = 1000;   // samples
    int clip_spacing = 1500;  // samples between clip starts on a track
    int rate = 48000;         // the session's sample rate, in Hz
    int auxes = 0;            // stereo aux tracks the tracks send into, in turn (0: no sends)
    int masters = 0;          // stereo master stems the tracks and auxes play into (0: none)
    int automation = 0;       // volume automation points on every track's fader and send
};

// The session's blocks: audio files "Src01.wav"..., regions "T001_C0001"..., tracks
// "Track 001"..., auxes "Aux 01"... fed by "Aux 01 Bus"..., stems "Stem 01"... fed by
// "Stem 01 Bus"..., the track list, strip rows, bus lists, fades and playlists. At most 65535
// regions (tracks x clips).
SessionSpec large_session_spec(const LargeSessionShape& shape);

// Writes the session (and its short silent WAV files) to `ptx_path`; false when it cannot be
// written or the shape has too many clips. `plain_size`, when given, receives the size of the
// decrypted session.
bool write_large_session(const std::string& ptx_path, const LargeSessionShape& shape,
                         size_t* plain_size = nullptr);

}  // namespace testsupport
