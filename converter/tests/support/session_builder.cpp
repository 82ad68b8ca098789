/*
 * Turns the description of a small Pro Tools session into the bytes of a .ptx file. The put_
 * functions append little-endian fields to a byte vector, the block helpers arrange such bytes
 * into BlockNode trees, and append_block flattens a tree and works out the sizes.
 * session_plain_bytes lays the encoded blocks after a 20-byte header, at offsets that matter.
 * encrypt_session then runs on the finished buffer, because its key depends on a byte's position.
 * write_session puts the result on disk with the silent audio it names.
 */
#include "support/session_builder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

namespace testsupport {

void put_u8(Bytes& out, uint8_t v) { out.push_back(v); }
void put_u16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put_u32(Bytes& out, uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}
void put_u64(Bytes& out, uint64_t v) {
    for (int k = 0; k < 8; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}
// Keeps the low 40 bits: 48000 (0xBB80) becomes 80 BB 00 00 00, and a value of 2^40 or more loses
// its higher bits.
void put_n5(Bytes& out, uint64_t v) {
    for (int k = 0; k < 5; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}
void put_raw(Bytes& out, std::string_view s) { out.insert(out.end(), s.begin(), s.end()); }
void put_zeros(Bytes& out, size_t n) { out.insert(out.end(), n, 0); }
void put_text(Bytes& out, std::string_view s) {
    put_u32(out, static_cast<uint32_t>(s.size()));
    put_raw(out, s);
}
// at() throws std::out_of_range when the four bytes run past the end, so a wrong position fails
// the test instead of damaging memory.
void set_u32(Bytes& out, size_t pos, uint32_t v) {
    for (int k = 0; k < 4; ++k) out.at(pos + k) = static_cast<uint8_t>(v >> (8 * k));
}

// The buffer must already hold pos + 9 bytes, or at() throws.
void set_marker(Bytes& out, size_t pos, uint16_t content_type) {
    out.at(pos) = 0x5A;
    out.at(pos + 7) = static_cast<uint8_t>(content_type & 0xFF);
    out.at(pos + 8) = static_cast<uint8_t>(content_type >> 8);
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes raw(std::string_view s) {
    Bytes b;
    put_raw(b, s);
    return b;
}

Bytes text(std::string_view s) {
    Bytes b;
    put_text(b, s);
    return b;
}

Bytes u32s(std::initializer_list<uint32_t> values) {
    Bytes b;
    for (uint32_t v : values) put_u32(b, v);
    return b;
}

// Copies the bit pattern and does not convert the value: 1.0f becomes 0x3F800000, stored as 00 00
// 80 3F.
Bytes f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return u32s({bits});
}

// The block type comes last here although it leads the struct, so a call that omits it gets type
// 1.
BlockNode block(uint16_t content_type, Bytes payload, std::vector<BlockNode> children,
                Bytes trailer, uint16_t block_type) {
    BlockNode n;
    n.block_type = block_type;
    n.content_type = content_type;
    n.payload = std::move(payload);
    n.children = std::move(children);
    n.trailer = std::move(trailer);
    return n;
}

// Children are written in full, their own sizes included, before the parent's size is known, so
// the parent's size field starts as a zero placeholder.
size_t append_block(Bytes& out, const BlockNode& node) {
    const size_t at = out.size();
    put_u8(out, 0x5A);
    put_u16(out, node.block_type);
    put_u32(out, 0);  // size, filled in below
    put_u16(out, node.content_type);
    out.insert(out.end(), node.payload.begin(), node.payload.end());
    for (const BlockNode& c : node.children) append_block(out, c);
    out.insert(out.end(), node.trailer.begin(), node.trailer.end());
    // The size leaves out the 7 bytes of marker, type and size but counts the content type: a
    // block with two payload bytes and no children takes 11 bytes and stores 4. The field sits at
    // +3, behind the marker and the two-byte type.
    set_u32(out, at + 3, static_cast<uint32_t>(out.size() - at - 7));
    return at;
}

Bytes encode_block(const BlockNode& node) {
    Bytes out;
    append_block(out, node);
    return out;
}

namespace {

bool ends_with(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

BlockNode audio_file_list_block(const std::vector<AudioFileSpec>& files, uint32_t rate,
                                uint8_t bit_depth) {
    // Name list: a count of entries, then entries of (kind, id, name, type code); the folder
    // "Audio Files" comes first, with an all-zero type code.
    Bytes names;
    // The folder is an entry too, so two files give 3 here while the list's own count below is 2.
    put_u32(names, static_cast<uint32_t>(files.size() + 1));
    put_u8(names, 1);
    put_u32(names, 1);
    put_text(names, "Audio Files");
    put_u32(names, 0);
    for (const AudioFileSpec& f : files) {
        put_u8(names, 2);
        put_u32(names, 0);
        put_text(names, f.name);
        // The codes are four characters stored back to front: "WAVE" is written EVAW and "AIFF"
        // FFIA. The test is case-sensitive, so "Kick.WAV" gets the zero code.
        if (ends_with(f.name, ".wav"))
            put_raw(names, "EVAW");
        else if (ends_with(f.name, ".aif") || ends_with(f.name, ".aiff"))
            put_raw(names, "FFIA");
        else
            put_u32(names, 0);
    }

    Bytes declared;
    put_u32(declared, static_cast<uint32_t>(files.size()));
    BlockNode list = block(0x1004, declared, {}, {}, 2);
    list.children.push_back(block(0x103A, names));
    // These records hold no name; their order, the same as in the name list, is what ties a length
    // to its file.
    for (const AudioFileSpec& f : files) {
        Bytes info;
        put_u32(info, rate);
        put_u8(info, 1);
        put_u8(info, bit_depth);
        put_u64(info, static_cast<uint64_t>(f.length));
        put_zeros(info, 17);
        Bytes one;
        put_u32(one, 1);
        list.children.push_back(block(0x1003, one, {block(0x1001, info, {}, {}, 2)}, {}, 7));
    }
    return list;
}

BlockNode region_list_block(const std::vector<RegionSpec>& regions) {
    Bytes count;
    put_u32(count, static_cast<uint32_t>(regions.size()));
    BlockNode list = block(0x262A, count);
    for (const RegionSpec& r : regions) {
        Bytes name;
        put_text(name, r.name);
        // The three numbers: width nibbles (5 bytes each) after the name, then the numbers.
        put_u8(name, 0);
        // The high nibble 5 is the byte width of one number and has to agree with the put_n5 calls
        // below; change both together.
        put_u8(name, 0x50);
        put_u8(name, 0x50);
        put_u8(name, 0x50);
        put_u8(name, 0);
        put_n5(name, r.offset);
        put_n5(name, r.length);
        put_n5(name, r.start);
        put_zeros(name, 8);
        Bytes after;
        // Index 0 is the first of the audio files, not the folder entry that leads the name list.
        // It goes in the entry's trailer, behind the nested name block.
        put_u32(after, r.file_index);
        put_zeros(after, 8);
        list.children.push_back(block(0x2629, {}, {block(0x2628, name, {}, {}, 2)}, after, 5));
    }
    return list;
}

BlockNode track_list_block(const std::vector<TrackSpec>& tracks) {
    Bytes count;
    put_u32(count, static_cast<uint32_t>(tracks.size()));
    BlockNode list = block(0x1015, count);
    for (const TrackSpec& t : tracks) {
        Bytes entry;
        put_text(entry, t.name);
        // 1 for more than one channel, otherwise 0; a track without channels gets 0 and a count of
        // 0.
        put_u8(entry, t.channels.size() > 1 ? 1 : 0);
        put_u32(entry, static_cast<uint32_t>(t.channels.size()));
        for (uint16_t c : t.channels) put_u16(entry, c);
        put_zeros(entry, 8);
        list.children.push_back(block(0x1014, entry, {}, {}, 6));
    }
    return list;
}

BlockNode playlist_list_block(const std::vector<PlaylistSpec>& playlists) {
    Bytes count;
    put_u32(count, static_cast<uint32_t>(playlists.size()));
    BlockNode list = block(0x1054, count);
    for (const PlaylistSpec& pl : playlists) {
        Bytes head;
        put_text(head, pl.track_name);
        put_u32(head, static_cast<uint32_t>(pl.placements.size()));
        // Two bytes after the groups, as Pro Tools writes them (see the note in the header).
        BlockNode track = block(0x1052, head, {}, {0x01, 0x00}, 3);
        // A group takes 55 bytes: a 9-byte header, the 44-byte placement and two flag bytes. As
        // groups are equal in size, the last one could go unfound without the track's two closing
        // bytes.
        for (const PlacementSpec& p : pl.placements) {
            // The placement is 44 bytes long, so the group's fade flag sits at its Q+46.
            Bytes clip;
            // The payload is two zero bytes, the region index at 2, a zero, the position at 7 and
            // 23 zeros: 35 bytes, or 44 with the block's header.
            put_u16(clip, 0);
            put_u32(clip, p.region_index);
            put_u8(clip, 0);
            put_n5(clip, p.position);
            put_zeros(clip, 23);
            // clip lacks the 9-byte header, so index 16 is +25 of the block. These bytes overwrite
            // part of the zeros, which must be in place first. A colour of -2 is stored as FE FF.
            clip[16] = static_cast<uint8_t>(p.colour);  // at +25 of the placement block
            clip[17] = static_cast<uint8_t>(static_cast<uint16_t>(p.colour) >> 8);
            Bytes flag;
            put_u8(flag, p.fade ? 1 : 0);
            put_u8(flag, 1);
            track.children.push_back(block(0x1050, {}, {block(0x104F, clip, {}, {}, 10)}, flag, 2));
        }
        list.children.push_back(std::move(track));
    }
    return list;
}

Bytes session_plain_bytes(const SessionSpec& spec) {
    Bytes out;
    put_u8(out, 0x03);
    // One byte, these 16 characters and the three bytes below make 20, which puts the cipher kind
    // at 0x12 and the seed at 0x13, where encrypt_session reads it.
    put_raw(out, "0010111100101011");
    put_u8(out, 0);     // little-endian
    put_u8(out, 0x05);  // cipher of Pro Tools 10 and later
    put_u8(out, spec.seed);

    append_block(out, block(0x87F2, Bytes(2, 0)));  // ends at 0x1F
    Bytes version;
    // The block starts at 0x1F and its payload at 0x28, so 18 zeros bring the number to 0x3A.
    // Anything that changes the length of what comes before moves it. Version 12 is stored as 10.
    put_zeros(version, 18);
    put_u32(version, spec.version - 2);  // at 0x3A
    put_zeros(version, 8);
    append_block(out, block(0x2067, version, {}, {}, 10));

    Bytes rate;
    put_u8(rate, 0x03);
    put_u8(rate, spec.bit_depth);
    put_u32(rate, spec.rate);
    put_zeros(rate, 8);
    append_block(out, block(0x1028, rate, {}, {}, 10));

    append_block(out, audio_file_list_block(spec.audio_files, spec.rate, spec.bit_depth));

    // Looks at the top-level blocks only, not at their children. The empty list, when added, goes
    // before the caller's blocks.
    bool has_list = false;
    for (const BlockNode& b : spec.blocks)
        if (b.content_type == 0x262A || b.content_type == 0x100B || b.content_type == 0x1054)
            has_list = true;
    if (spec.add_region_list && !has_list) append_block(out, region_list_block({}));
    for (const BlockNode& b : spec.blocks) append_block(out, b);
    // A small closing block, so the last block of `blocks` does not end at the end of the
    // buffer: the tree parse stops looking for children once the next try would reach the
    // limit its block was given, which would hide a last child no larger than the one before.
    // It is the session's block index (content type 0x0002), which Pro Tools writes last.
    append_block(out, block(0x0002, Bytes(2, 0), {}, {}, 2));
    return out;
}

Bytes encrypt_session(const Bytes& plain) {
    Bytes out = plain;
    // Without a full header there is no seed to read, so the bytes come back unchanged.
    if (out.size() < 20) return out;
    const uint8_t e = static_cast<uint8_t>(out[0x13] * 163u);
    const uint8_t d = static_cast<uint8_t>(256u - e);
    // The key byte changes every 4,096 bytes. With the default seed 0x3C, e is 52 and d is 204:
    // bytes 20 to 4095 are XORed with 0 and stay as they are, the next 4,096 with 204, the
    // following ones with 152. Skipping the header keeps the seed readable, so a second run undoes
    // the first.
    for (size_t p = 20; p < out.size(); ++p)
        out[p] ^= static_cast<uint8_t>(((p >> 12) & 0xFF) * d);
    return out;
}

Bytes session_file_bytes(const SessionSpec& spec) { return encrypt_session(session_plain_bytes(spec)); }

Bytes session_with(std::vector<BlockNode> blocks) {
    SessionSpec spec;
    spec.blocks = std::move(blocks);
    return session_plain_bytes(spec);
}

Bytes session_with_filler(std::vector<BlockNode> blocks) {
    blocks.push_back(block(0x0001, Bytes(64, 0)));
    return session_with(std::move(blocks));
}

// The first marker lands at offset 3, which expected positions have to count in.
Bytes buffer_of(const std::vector<BlockNode>& blocks) {
    Bytes out(3, 0);
    for (const BlockNode& b : blocks) append_block(out, b);
    put_zeros(out, 4);
    return out;
}

bool write_file(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs first, so the file is closed after a short write too, and a failure to flush the
    // last bytes also gives false.
    return std::fclose(f) == 0 && ok;
}

Bytes read_file(const std::string& path) {
    Bytes out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

bool write_silent_wav(const std::string& path, uint32_t rate, uint64_t frames, uint16_t channels) {
    const uint32_t block_align = 2u * channels;
    const uint64_t data_size = frames * block_align;
    // The RIFF size field must hold 36 + data_size in 32 bits; longer audio is refused before a
    // file is created.
    if (data_size > 0xFFFFFFFFull - 36) return false;
    Bytes h;
    put_raw(h, "RIFF");
    // 36 is the 44-byte header less its first 8 bytes. 48000 mono frames give 96000 data bytes,
    // 96036 here and a file of 96044.
    put_u32(h, static_cast<uint32_t>(36 + data_size));
    put_raw(h, "WAVEfmt ");
    put_u32(h, 16);
    put_u16(h, 1);  // PCM
    put_u16(h, channels);
    put_u32(h, rate);
    put_u32(h, rate * block_align);
    put_u16(h, static_cast<uint16_t>(block_align));
    put_u16(h, 16);
    put_raw(h, "data");
    put_u32(h, static_cast<uint32_t>(data_size));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(h.data(), 1, h.size(), f) == h.size();
    static const uint8_t zeros[65536] = {};
    // Writes at most 65,536 zeros at a time: 96000 bytes go out as 65536 and 30464. With no frames
    // the loop is skipped and the file is a bare header.
    for (uint64_t left = data_size; ok && left > 0;) {
        const size_t n = left < sizeof zeros ? static_cast<size_t>(left) : sizeof zeros;
        ok = std::fwrite(zeros, 1, n, f) == n;
        left -= n;
    }
    return std::fclose(f) == 0 && ok;
}

bool write_session(const std::string& ptx_path, const SessionSpec& spec) {
    if (!write_file(ptx_path, session_file_bytes(spec))) return false;
    const std::filesystem::path folder =
        std::filesystem::path(ptx_path).parent_path() / "Audio Files";
    // The error code is not tested here; if the folder is missing, opening the first WAV in it
    // fails and the function returns false.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const AudioFileSpec& f : spec.audio_files) {
        // Files of other types stay listed in the session but get no audio on disk.
        if (!ends_with(f.name, ".wav")) continue;
        if (!write_silent_wav((folder / f.name).string(), spec.rate,
                              static_cast<uint64_t>(f.length)))
            return false;
    }
    return true;
}

}  // namespace testsupport
