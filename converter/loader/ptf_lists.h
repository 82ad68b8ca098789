// The session loader's readers of the rate, the audio-file list and the fallback region, track
// and MIDI lists, over the top-level block tree of a decrypted session.
#pragma once

#include <cstdint>
#include <vector>

#include "loader/ptf_format.h"
#include "loader/block_container.h"

class PtfListReader {
public:
    PtfListReader(PTFFormat& ptf, const std::vector<SessionBlock>& top);
    // Reads the rate (-4 when missing or out of range), the audio-file list (-4 when files are
    // declared but none is usable), the regions and audio placements (-4 when the session has
    // no region or placement list at all), then the MIDI lists; scales the positions to
    // `target_rate`. Returns 0 or -4.
    int read(int64_t target_rate);
    // The same verdict as read() without decoding the lists: the rate, the audio-file list and
    // whether a region or placement list is there. Returns 0 or -4.
    int check();
    // The region, track and MIDI lists after check() went through, scaled to `target_rate`.
    void read_lists(int64_t target_rate);

private:
    bool read_rate();
    bool read_audio_files();
    bool has_region_lists() const;
    bool read_regions_and_tracks();
    void read_midi();
    void scale(int64_t target_rate);

    PTFFormat& ptf_;
    const std::vector<SessionBlock>& top_;
    const uint8_t* b_;
    uint64_t len_;
    ByteOrder order_;
};
