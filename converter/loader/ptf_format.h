// The session loader: opens a Pro Tools session file, decrypts it, finds its format version and
// sample rate, and lists its audio files. It also decodes a simple fallback list of regions,
// tracks and MIDI tracks, which the converter uses only when its own region decoder does not
// take the session: for a session that decoder takes (little-endian) load() only checks that a
// region list is there, and the lists are decoded the first time one of them is asked for. Every other part of the session is decoded by the block readers
// (readers/), which work on the decrypted bytes this object holds.
//
// Use:
//   PTFFormat ptf;
//   int rc = ptf.load(path, 48000);       // 0 loaded; -1 to -4 see LoadResult
//   ptf.bytes(), ptf.length()             // the decrypted session, for the block readers
//   ptf.session_rate(), ptf.version()
//   ptf.audio_files()
//
// Nothing here prints, throws or reads outside the file's bytes: a damaged, truncated or hostile
// file gives a result code or shorter lists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "loader/block_container.h"
#include "loader/large_room.h"
#include "loader/ptf_records.h"

// A session's bytes, in room that takes large pages for all but its tail.
using SessionBytes = std::vector<uint8_t, UnfilledRoomAllocator<uint8_t>>;

class PTFFormat {
public:
    // Result codes of load().
    enum LoadResult : int {
        kLoaded = 0,
        kNotDecrypted = -1,    // no file, unreadable, shorter than 20 bytes, unknown cipher kind
        kNoVersion = -2,       // no readable version marker
        kVersionRefused = -3,  // a version outside 5 to 12 (unless allow_unknown_version)
        kNotParsed = -4,       // decrypted, but no usable rate, audio-file list or region list
        kTooLarge = -5,        // larger than kMaxSessionBytes: no session is that large
        kOutOfMemory = -6,     // memory ran out while the session was read or decoded
    };

    // The largest session file read: 1 GiB, several times the largest real sessions (a session
    // of thousands of tracks and clips stays in the tens of megabytes).
    static constexpr uint64_t kMaxSessionBytes = uint64_t{1} << 30;

    // The records of the audio-file list and the fallback lists (loader/ptf_records.h).
    using AudioFile = PtfAudioFile;
    using MidiNote = PtfMidiNote;
    using Region = PtfRegion;
    using Track = PtfTrack;

    // When set, load() accepts a version outside 5 to 12 instead of returning -3.
    bool allow_unknown_version = false;

    PTFFormat() = default;
    PTFFormat(const PTFFormat&) = delete;
    PTFFormat& operator=(const PTFFormat&) = delete;

    // Reads the file and loads it (see load_bytes). A file that cannot be opened or read, or is
    // not a regular file (a folder, a pipe, a device), gives -1; so does one whose 20-byte
    // header names no known cipher, without the rest being read. A session file larger than
    // kMaxSessionBytes gives -5 before more than its header is read, and memory running out gives -6. The
    // file is held once, decrypted in place. `target_rate` scales the
    // fallback lists' positions to that rate (exactly, in integers); at the session's own rate
    // they are the stored values.
    int load(const std::string& path, int64_t target_rate);

    // Loads a session from the raw (still encrypted) file bytes. Clears all state, then:
    // decrypts (-1), finds the version (-2), checks its range (-3), reads the rate, the
    // audio-file list and the region lists (-4), then the MIDI lists; 0 when all went through.
    // After a failure the bytes, length and version keep what was reached, the rate keeps the
    // value of the rate block when one was found (also an out-of-range one), and the lists are
    // empty.
    int load_bytes(const uint8_t* data, uint64_t size, int64_t target_rate);

    // Loads at 48000 Hz, then gives the fallback lists the session's own rate (their stored
    // values), as the converter reads a session: the file is read once, unless its lists came
    // with the load (a big-endian session), which is then loaded again at that rate.
    int load_at_own_rate(const std::string& path);

    // After a load that went through: makes `target_rate` the rate the fallback lists are scaled
    // to, as a load at that rate would have, without reading the file again. True when the lists
    // were still left for later (every little-endian session); false when they were decoded
    // with the load (a big-endian one), which then needs a load at that rate.
    bool retarget_later_lists(int64_t target_rate);

    // Only decrypts the file: afterwards the bytes, their length and the version byte are set
    // (version 0 when none is found), or everything is empty. Returns 0 or -1.
    int unxor(const std::string& path);
    int unxor_bytes(const uint8_t* data, uint64_t size);

    // The decrypted session (null when none), as long as the file.
    const uint8_t* bytes() const { return bytes_.empty() ? nullptr : bytes_.data(); }
    uint64_t length() const { return bytes_.size(); }
    // The session's sample rate in Hz; 0 when not known.
    int64_t session_rate() const { return lists_.rate; }
    // The rate a conversion measures the session in: the session's rate, else 48000 Hz.
    double rate_or_default() const {
        return lists_.rate > 0 ? static_cast<double>(lists_.rate) : 48000.0;
    }
    // The session format version (12 for every .ptx saved by Pro Tools 10 and later).
    uint8_t version() const { return version_; }
    // True when the file header marks the session as big-endian (only very old sessions).
    bool big_endian() const { return big_endian_; }

    const std::vector<AudioFile>& audio_files() const { return lists_.audio_files; }
    // Fallback lists, decoded on the first call after a load that left them for later; empty
    // after release_region_lists() or when memory runs out while they are decoded.
    const std::vector<Region>& regions() const { return (read_later_lists(), lists_.regions); }
    const std::vector<Region>& midi_regions() const {
        return (read_later_lists(), lists_.midi_regions);
    }
    const std::vector<Track>& tracks() const { return (read_later_lists(), lists_.tracks); }
    const std::vector<Track>& midi_tracks() const {
        return (read_later_lists(), lists_.midi_tracks);
    }

    // The top-level block tree load() parsed from the decrypted bytes (in the session's byte
    // order) to the depth its readers go below each (reader_block_depth), kept so later readers need not
    // parse it again; null when load() stopped before parsing it.
    const std::vector<SessionBlock>* block_tree() const { return has_tree_ ? &tree_ : nullptr; }

    // Frees the fallback lists and the block tree, keeping the bytes, the rate, the version
    // and the audio files. The converter calls it once it has taken its region lists from
    // them: nothing reads them later, and on a large session they hold tens of megabytes.
    void release_region_lists();

private:
    void clear();
    void read_later_lists() const;
    int take_bytes(const uint8_t* data, uint64_t size);
    int decrypt();
    int find_version();
    int load_read_bytes(int64_t target_rate);
    int unxor_after_read(int read_result);

    SessionBytes bytes_;
    uint8_t version_ = 0;
    bool big_endian_ = false;
    // The rate, the audio files and the fallback lists; mutable as the fallback lists may be
    // decoded on their first read.
    mutable PtfLists lists_;
    mutable bool lists_later_ = false;  // load() went through and left the lists for later
    int64_t lists_rate_ = 0;            // the target rate of that load
    std::vector<SessionBlock> tree_;
    bool has_tree_ = false;

};
