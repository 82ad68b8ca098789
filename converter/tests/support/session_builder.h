// Builds small Pro Tools sessions for tests: a tree of blocks, encoded, encrypted and written as
// a .ptx file that the session loader opens, with silent WAV files beside it in "Audio Files".
//
// A block is written as: 0x5A, block type (u16), size (u32), content type (u16), then the node's
// payload bytes, its children (each encoded the same way) and its trailer bytes. The size is
// computed from what follows the header, so a node only states its content. Everything is
// little-endian, as in sessions saved by Pro Tools 10 and later.
//
//   testsupport::SessionSpec spec;                       // version 12, 48000 Hz, 24 bit
//   spec.audio_files.push_back({"Kick.wav", 48000});
//   spec.blocks.push_back(testsupport::region_list_block({{"Kick", 0, 0, 48000, 0}}));
//   testsupport::write_session(dir.file("Song.ptx"), spec);
//
// To show one fault, build the decrypted bytes (session_plain_bytes), patch them, and encrypt
// and write them yourself (encrypt_session, write_file).
//
// A note for new block helpers: the tree parse stops looking for children of a block B once
// B's position + i + (the size + 7 of the child just found) reaches the limit B was given (its
// parent's end). So when B ends exactly at its parent's end, B's last child is found only when
// it is larger than the child before it. Pro Tools leaves a few bytes after the last child of
// such blocks; give a helper's container blocks a small trailer the same way.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

using Bytes = std::vector<uint8_t>;

// ---- Appending numbers and texts (little-endian) -------------------------------------------
void put_u8(Bytes& out, uint8_t v);
void put_u16(Bytes& out, uint16_t v);
void put_u32(Bytes& out, uint32_t v);
void put_u64(Bytes& out, uint64_t v);
void put_n5(Bytes& out, uint64_t v);            // a five-byte number (tick positions)
void put_raw(Bytes& out, std::string_view s);   // the bytes of s, no length
void put_zeros(Bytes& out, size_t n);
void put_text(Bytes& out, std::string_view s);  // u32 length, then the bytes (no terminator)
// Overwrites 4 bytes at `pos` (which must lie inside `out`).
void set_u32(Bytes& out, size_t pos, uint32_t v);
// Overwrites the marker (0x5A at `pos`) and the content type (at pos + 7) of a block header,
// leaving its type and size as they are: for crafted buffers whose markers overlap, which a
// tree of blocks cannot hold.
void set_marker(Bytes& out, size_t pos, uint16_t content_type);

// ---- Byte strings for payloads --------------------------------------------------------------
Bytes cat(std::initializer_list<Bytes> parts);       // the parts one after another
Bytes raw(std::string_view s);                       // the bytes of s, no length
Bytes text(std::string_view s);                      // u32 length, then the bytes
Bytes u32s(std::initializer_list<uint32_t> values);  // each as a u32
Bytes f32(float v);                                  // the float's bits as a u32

// ---- Blocks --------------------------------------------------------------------------------
struct BlockNode {
    uint16_t block_type = 1;
    uint16_t content_type = 0;
    Bytes payload;                    // after the content type, before the children
    std::vector<BlockNode> children;  // in order, after the payload
    Bytes trailer;                    // after the children
};

BlockNode block(uint16_t content_type, Bytes payload = {}, std::vector<BlockNode> children = {},
                Bytes trailer = {}, uint16_t block_type = 1);

// The encoded block: header (7 bytes), content type, payload, children, trailer.
Bytes encode_block(const BlockNode& node);
// Encodes `node` and appends it to `out`; returns the position of its marker.
size_t append_block(Bytes& out, const BlockNode& node);

// ---- Standard blocks -----------------------------------------------------------------------
struct AudioFileSpec {
    std::string name;        // e.g. "Kick.wav"
    int64_t length = 48000;  // in samples
};

// The audio-file list (0x1004): the declared count, one 0x103A name list ("Audio Files"
// folder, then every file with its type code) and one 0x1003 / 0x1001 length record per file.
BlockNode audio_file_list_block(const std::vector<AudioFileSpec>& files, uint32_t rate,
                                uint8_t bit_depth);

struct RegionSpec {
    std::string name;
    uint16_t file_index = 0;  // index into the audio-file list
    uint64_t offset = 0;      // into the file, in samples
    uint64_t length = 0;
    uint64_t start = 0;       // the region's own position
};
// The region list (0x262A): one 0x2629 entry per region, each holding a 0x2628 name block with
// the offset, length and start packed as five-byte numbers, and the file index after it.
BlockNode region_list_block(const std::vector<RegionSpec>& regions);

struct TrackSpec {
    std::string name;
    std::vector<uint16_t> channels;  // one index per channel (a stereo track has two)
};
// The audio track list (0x1015): one 0x1014 entry per track.
BlockNode track_list_block(const std::vector<TrackSpec>& tracks);

struct PlacementSpec {
    uint16_t region_index = 0;
    uint32_t position = 0;  // in samples
    bool fade = false;      // stored as a fade group, which the loader passes over
    int16_t colour = 0;     // the clip's palette index (+25 of the placement); 0 is off the grid
};
struct PlaylistSpec {
    std::string track_name;
    std::vector<PlacementSpec> placements;
};
// The audio playlists (0x1054): one 0x1052 per track, in track order, each 0x1050 group
// holding one 0x104F placement.
BlockNode playlist_list_block(const std::vector<PlaylistSpec>& playlists);

// ---- Sessions ------------------------------------------------------------------------------
struct SessionSpec {
    uint32_t version = 12;   // stored as version - 2 in the version block
    uint32_t rate = 48000;
    uint8_t bit_depth = 24;
    uint8_t seed = 0x3C;     // cipher seed (byte 0x13)
    std::vector<AudioFileSpec> audio_files;
    // Further top-level blocks, written after the standard ones in this order.
    std::vector<BlockNode> blocks;
    // Adds an empty region list when `blocks` holds no region list or playlist of its own
    // (without one the loader does not take the session).
    bool add_region_list = true;
};

// The decrypted session: the 20-byte header, a small block at 20, the version block at 0x1F,
// the rate block (0x1028), the audio-file list, then `blocks`, then a small closing block. The
// top-level blocks tile the buffer.
Bytes session_plain_bytes(const SessionSpec& spec);
// Encrypts decrypted session bytes in place of the new cipher (kind 5, byte 0x12) with the seed
// at byte 0x13. The cipher is its own inverse.
Bytes encrypt_session(const Bytes& plain);
// session_plain_bytes + encrypt_session.
Bytes session_file_bytes(const SessionSpec& spec);
// The decrypted bytes of a default session holding `blocks`.
Bytes session_with(std::vector<BlockNode> blocks);
// The same with a filler block (0x0001, 64 zero bytes) after `blocks`, so that no block of
// interest ends the buffer.
Bytes session_with_filler(std::vector<BlockNode> blocks);
// A bare buffer of blocks, no session around them: three zero bytes, the blocks, four zero
// bytes.
Bytes buffer_of(const std::vector<BlockNode>& blocks);

bool write_file(const std::string& path, const Bytes& bytes);
// The whole file; empty when it cannot be read.
Bytes read_file(const std::string& path);
// A silent 16-bit PCM WAV file.
bool write_silent_wav(const std::string& path, uint32_t rate, uint64_t frames,
                      uint16_t channels = 1);
// Writes the session to `ptx_path` and a silent WAV for every audio file whose name ends in
// ".wav" into "Audio Files" beside it (created when missing). False when a file cannot be
// written.
bool write_session(const std::string& ptx_path, const SessionSpec& spec);

}  // namespace testsupport
