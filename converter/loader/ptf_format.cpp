#include "loader/ptf_format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "loader/ptf_lists.h"
#include "platform/platform.h"
#include "loader/block_container.h"
#include "loader/byte_reader.h"

namespace {

// File header, never encrypted: 0x03, a fixed 16-character text, the byte order, the cipher
// kind and the cipher seed. The block stream starts at byte 20.
constexpr uint64_t kHeaderSize = 20;
constexpr uint64_t kByteOrderAt = 0x11;
constexpr uint64_t kCipherKindAt = 0x12;
constexpr uint64_t kCipherSeedAt = 0x13;
constexpr char kHeaderText[] = "0010111100101011";
constexpr uint64_t kVersionBlockAt = 0x1F;

constexpr uint8_t kCipherOld = 0x01;  // Pro Tools 5 to 9 (.pts, .ptf)
constexpr uint8_t kCipherNew = 0x05;  // Pro Tools 10 and later (.ptx)

bool known_cipher(uint8_t kind) { return kind == kCipherOld || kind == kCipherNew; }

// Reads a session file into `out`, still encrypted. The 20-byte header and then the size are
// looked at first, so a file that is no session, or one far larger than any session, is
// refused before anything more is read. Only regular files are read: a folder or a pipe would fail or
// block.
int read_session_file(const std::string& path, SessionBytes& out) {
    SessionBytes().swap(out);
    if (!is_regular_file(path)) return PTFFormat::kNotDecrypted;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return PTFFormat::kNotDecrypted;
    const int64_t size = open_file_size(f);
    uint8_t head[kHeaderSize];
    int rc = PTFFormat::kLoaded;
    if (size < 0) {
        rc = PTFFormat::kNotDecrypted;
    } else if (static_cast<uint64_t>(size) < kHeaderSize ||
               std::fread(head, 1, kHeaderSize, f) != kHeaderSize ||
               !known_cipher(head[kCipherKindAt])) {
        rc = PTFFormat::kNotDecrypted;
    } else if (static_cast<uint64_t>(size) > PTFFormat::kMaxSessionBytes) {
        rc = PTFFormat::kTooLarge;
    } else {
        try {
            // The room is taken before it is first written, so its large pages can be asked for;
            // it is not zeroed first, as the file's bytes fill it whole or it is dropped.
            out.reserve(static_cast<size_t>(size));
            advise_large_pages(out.data(), static_cast<size_t>(size));
            out.resize(static_cast<size_t>(size));
        } catch (const std::bad_alloc&) {
            rc = PTFFormat::kOutOfMemory;
        }
    }
    if (rc == PTFFormat::kLoaded) {
        std::memcpy(out.data(), head, kHeaderSize);
        const size_t rest = out.size() - kHeaderSize;
        // The file may have changed size since it was measured: exactly its bytes or nothing.
        uint8_t extra = 0;
        if (std::fread(out.data() + kHeaderSize, 1, rest, f) != rest || std::ferror(f) ||
            std::fread(&extra, 1, 1, f) != 0)
            rc = PTFFormat::kNotDecrypted;
    }
    std::fclose(f);
    if (rc != PTFFormat::kLoaded) SessionBytes().swap(out);
    return rc;
}

}  // namespace

void PTFFormat::clear() {
    SessionBytes().swap(bytes_);
    std::vector<SessionBlock>().swap(tree_);
    has_tree_ = false;
    lists_later_ = false;
    lists_.rate = 0;
    version_ = 0;
    big_endian_ = false;
    lists_.audio_files.clear();
    lists_.regions.clear();
    lists_.midi_regions.clear();
    lists_.tracks.clear();
    lists_.midi_tracks.clear();
}

void PTFFormat::release_region_lists() {
    lists_later_ = false;
    std::vector<SessionBlock>().swap(tree_);
    has_tree_ = false;
    std::vector<Region>().swap(lists_.regions);
    std::vector<Region>().swap(lists_.midi_regions);
    std::vector<Track>().swap(lists_.tracks);
    std::vector<Track>().swap(lists_.midi_tracks);
}

// Decrypts bytes_ in place. The first 20 bytes stay as they are; every later byte is XORed
// with a key-table entry. The key table is k * d (mod 256), where the step d follows from the
// seed byte: for the old cipher d * 53 = seed (mod 256), for the new one e * 11 = seed and
// d = -e (mod 256). The old cipher picks the entry by position mod 256, the new one by
// (position / 4096) mod 256.
int PTFFormat::decrypt() {
    const uint64_t size = bytes_.size();
    if (size < kHeaderSize) return kNotDecrypted;
    uint8_t* out = bytes_.data();
    const uint8_t kind = out[kCipherKindAt];
    const uint8_t seed = out[kCipherSeedAt];
    uint8_t d;
    if (kind == kCipherOld)
        d = static_cast<uint8_t>(seed * 29u);  // 29 is the inverse of 53 mod 256
    else if (kind == kCipherNew)
        d = static_cast<uint8_t>(256u - static_cast<uint8_t>(seed * 163u));  // 163 = 1/11
    else
        return kNotDecrypted;
    uint8_t key[256];
    for (unsigned k = 0; k < 256; ++k) key[k] = static_cast<uint8_t>(k * d);
    if (kind == kCipherOld) {
        for (uint64_t p = kHeaderSize; p < size; ++p) out[p] ^= key[p & 0xFF];
    } else {
        // One key byte for each run of 4096 positions: XOR the run with it in one tight loop.
        for (uint64_t p = kHeaderSize; p < size;) {
            const uint8_t k = key[(p >> 12) & 0xFF];
            const uint64_t run_end = std::min<uint64_t>(size, (p | 0xFFF) + 1);
            for (; p < run_end; ++p) out[p] ^= k;
        }
    }
    big_endian_ = bytes_[kByteOrderAt] != 0;
    return kLoaded;
}

int PTFFormat::take_bytes(const uint8_t* data, uint64_t size) {
    clear();
    if (!data || size < kHeaderSize || !known_cipher(data[kCipherKindAt])) return kNotDecrypted;
    if (size > kMaxSessionBytes) return kTooLarge;  // after the header, as a file is read
    try {
        bytes_.assign(data, data + size);
    } catch (const std::bad_alloc&) {
        clear();
        return kOutOfMemory;
    }
    return kLoaded;
}

// Finds the format version in the decrypted bytes and sets version_. Returns 0 or -2.
int PTFFormat::find_version() {
    version_ = 0;
    const uint8_t* b = bytes_.data();
    const uint64_t len = bytes_.size();
    if (len < kHeaderSize) return kNoVersion;
    if (b[0] != 0x03 && std::memcmp(b + 1, kHeaderText, 16) != 0) return kNoVersion;
    const ByteOrder order = big_endian_ ? ByteOrder::big : ByteOrder::little;

    SessionBlock block;
    if (parse_block(b, len, kVersionBlockAt, len, block, order)) {
        const uint64_t q = block.payload;
        if (block.content_type == 0x2067) {
            uint64_t v;
            if (!read_uint(b, len, q + 20, 4, order, v)) return kNoVersion;
            version_ = static_cast<uint8_t>(2 + v);
            return kLoaded;
        }
        if (block.content_type == 0x0003) {
            // Product name (a text at Q+3), a count, then release numbers: the first is the
            // version.
            uint64_t n, v;
            if (!read_uint(b, len, q + 3, 4, order, n)) return kNoVersion;
            if (!read_uint(b, len, q + 11 + n, 4, order, v)) return kNoVersion;
            version_ = static_cast<uint8_t>(v);
            return kLoaded;
        }
        return kNoVersion;
    }
    // No version block: fixed header bytes.
    if (len <= 0x40) return kNoVersion;
    uint8_t v = b[0x40];
    if (v == 0) v = b[0x3D];
    if (v == 0) v = static_cast<uint8_t>(b[0x3A] + 2);
    if (v == 0) return kNoVersion;
    version_ = v;
    return kLoaded;
}

int PTFFormat::unxor_after_read(int read_result) {
    if (read_result != kLoaded || decrypt() != kLoaded) {
        clear();
        return kNotDecrypted;
    }
    find_version();  // leaves 0 when no version is found
    return kLoaded;
}

int PTFFormat::unxor_bytes(const uint8_t* data, uint64_t size) {
    return unxor_after_read(take_bytes(data, size));
}

int PTFFormat::unxor(const std::string& path) {
    clear();
    return unxor_after_read(read_session_file(path, bytes_));
}

int PTFFormat::load(const std::string& path, int64_t target_rate) {
    clear();
    const int rc = read_session_file(path, bytes_);
    if (rc != kLoaded) {
        clear();
        return rc;
    }
    return load_read_bytes(target_rate);
}

int PTFFormat::load_bytes(const uint8_t* data, uint64_t size, int64_t target_rate) {
    const int rc = take_bytes(data, size);
    if (rc != kLoaded) {
        clear();
        return rc;
    }
    return load_read_bytes(target_rate);
}

int PTFFormat::load_read_bytes(int64_t target_rate) {
    if (decrypt() != kLoaded) {
        clear();
        return kNotDecrypted;
    }
    if (find_version() != kLoaded) return kNoVersion;
    if (!allow_unknown_version && (version_ < 5 || version_ > 12)) return kVersionRefused;

    const ByteOrder order = big_endian_ ? ByteOrder::big : ByteOrder::little;
    try {
        tree_ = parse_top_level_blocks(bytes_.data(), bytes_.size(), order, kFirstBlockPosition,
                                       reader_block_depth);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    has_tree_ = true;

    PtfListReader reader(bytes_.data(), bytes_.size(), order, version_, tree_, lists_);
    // The converter's own decoder takes every little-endian session: the fallback lists of one
    // are decoded only if asked for, which on a large session saves tens of megabytes.
    const bool later = !big_endian_;
    int rc = kNotParsed;
    try {
        rc = (later ? reader.check() : reader.read(target_rate)) ? kLoaded : kNotParsed;
    } catch (const std::bad_alloc&) {
        rc = kOutOfMemory;
    }
    if (rc != kLoaded) {
        lists_.audio_files.clear();
        lists_.regions.clear();
        lists_.midi_regions.clear();
        lists_.tracks.clear();
        lists_.midi_tracks.clear();
    } else if (later) {
        lists_later_ = true;
        lists_rate_ = target_rate;
    }
    return rc;
}

int PTFFormat::load_at_own_rate(const std::string& path) {
    int rc = load(path, 48000);
    const int64_t own = lists_.rate;
    if (rc == kLoaded && own > 0 && own != 48000 && !retarget_later_lists(own)) rc = load(path, own);
    return rc;
}

bool PTFFormat::retarget_later_lists(int64_t target_rate) {
    if (!lists_later_) return false;
    lists_rate_ = target_rate;
    return true;
}

void PTFFormat::read_later_lists() const {
    if (!lists_later_) return;
    lists_later_ = false;
    // Writes only the fallback lists.
    PtfListReader reader(bytes_.data(), bytes_.size(),
                         big_endian_ ? ByteOrder::big : ByteOrder::little, version_, tree_, lists_);
    try {
        reader.read_lists(lists_rate_);
    } catch (const std::bad_alloc&) {
        lists_.regions.clear();
        lists_.midi_regions.clear();
        lists_.tracks.clear();
        lists_.midi_tracks.clear();
    }
}
