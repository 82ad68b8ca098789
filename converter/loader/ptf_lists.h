// The session loader's readers of the rate, the audio-file list and the fallback region, track
// and MIDI lists, over the top-level block tree of a decrypted session.
#pragma once

#include <cstdint>
#include <vector>

#include "loader/block_container.h"
#include "loader/ptf_records.h"

class PtfListReader {
public:
    // Reads the decrypted session `bytes` (in byte order `order`, of format `version`, with its
    // top-level block tree `top`) into `lists`; all must outlive the reader.
    PtfListReader(const uint8_t* bytes, uint64_t length, ByteOrder order, uint8_t version,
                  const std::vector<SessionBlock>& top, PtfLists& lists);
    // Reads the rate (false when missing or out of range), the audio-file list (false when
    // files are declared but none is usable), the regions and audio placements (false when the
    // session has no region or placement list at all), then the MIDI lists; scales the
    // positions to `target_rate`. True when all went through.
    bool read(int64_t target_rate);
    // The same verdict as read() without decoding the lists: the rate, the audio-file list and
    // whether a region or placement list is there.
    bool check();
    // The region, track and MIDI lists after check() went through, scaled to `target_rate`.
    void read_lists(int64_t target_rate);

private:
    bool read_rate();
    bool read_audio_files();
    bool has_region_lists() const;
    bool read_regions_and_tracks();
    void read_midi();
    void scale(int64_t target_rate);

    PtfLists& lists_;
    const std::vector<SessionBlock>& top_;
    const uint8_t* b_;
    uint64_t len_;
    ByteOrder order_;
    uint8_t version_;
};
