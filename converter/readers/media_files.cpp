/*
 * Finds media names in the raw session bytes and measures WAVE files on disk. The block readers
 * share one pattern: step through the bytes to a block marker, check the stated size against the
 * data, then walk the length-prefixed texts inside. They keep nothing between calls and add to the
 * caller's containers, while choose_names scans for texts without blocks and replaces its output.
 * It relies on looks_like_path_or_file to tell names from paths, and both readers of video names
 * rely on one extension list. wav_seconds stands apart and walks its file chunk by chunk.
 */
#include "readers/media_files.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "loader/block_container.h"
#include "loader/byte_reader.h"
#include "loader/byte_scan.h"
#include "readers/marker_walk.h"
#include "readers/printable_text.h"
#include "readers/text_view_set.h"

namespace {

const char* const kVideoExtensions[] = {".mp4", ".mov", ".avi", ".mxf", ".m4v", ".mkv", ".mpg"};

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The length test comes first because text.size() - n is unsigned and would wrap for a text
// shorter than the tail.
bool ends_with_ignoring_case(const std::string& text, const char* tail) {
    const size_t n = std::strlen(tail);
    if (text.size() < n) return false;
    for (size_t k = 0; k < n; ++k)
        if (ascii_lower(text[text.size() - n + k]) != ascii_lower(tail[k])) return false;
    return true;
}

bool has_video_extension(const std::string& name) {
    for (const char* ext : kVideoExtensions)
        if (ends_with_ignoring_case(name, ext)) return true;
    return false;
}

// The content type 0x103a at P+7 behind a marker.
bool file_list_marker(const uint8_t* b, uint64_t len, uint64_t p) {
    return p + 9 <= len && b[p] == kBlockMarker && b[p + 7] == 0x3A && b[p + 8] == 0x10;
}

// Reads four bytes at t, so the caller must have checked that they exist. Each tag is listed in
// both byte orders, for example "WAVE" and "EVAW".
bool is_sound_tag(const uint8_t* t) {
    static const char* const kTags[] = {"WAVE", "EVAW", "AIFF", "FFIA", "MXFf", "fFXM"};
    for (const char* tag : kTags)
        if (std::memcmp(t, tag, 4) == 0) return true;
    return false;
}

}  // namespace

void read_audio_file_list(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                          std::map<std::string, std::string>& folders) {
    if (!bytes || length <= 9) return;
    BlockHeader h;
    const uint64_t last = length - 9;  // the positions p with p + 10 <= length
    TypedMarks marks(bytes, length, memo, 0x103A, last);
    for (uint64_t p = marks.next(0); p < last; p = marks.next(p + 1)) {
        if (!block_at(bytes, length, p, length, 0x103a, BlockEnd::may_equal_limit, h)) continue;
        const uint64_t x = h.end();
        if (p + 22 > x) continue;
        // Starts empty for each block, so a folder never carries over into the next block's files.
        std::string folder;
        for (uint64_t e = p + 18; e + 4 <= x;) {
            const uint64_t n = le32(bytes + e);
            // An entry is the u32 length, n bytes of name, a four-byte tag and five more bytes, n
            // + 13 in all. The last entry may overrun the block's end by two bytes; even then its
            // tag, which ends at e + n + 8, lies inside.
            if (n < 1 || n > 512 || e + n + 13 > x + 2) break;
            const uint8_t* name = bytes + e + 4;
            bool clean = true;
            for (uint64_t k = 0; k < n && clean; ++k) clean = name[k] >= 0x20 && name[k] != 0x7F;
            if (!clean) break;
            const uint8_t* tag = bytes + e + 4 + n;
            // A zero tag marks a folder entry. It applies to the sound files after it until the
            // next folder entry replaces it.
            if (tag[0] == 0 && tag[1] == 0 && tag[2] == 0 && tag[3] == 0) {
                folder = text_of(name, n);
            } else if (is_sound_tag(tag)) {
                // A file listed before any folder is passed over. emplace keeps the first folder
                // when a file name occurs again, in this block or a later one.
                if (!folder.empty()) folders.emplace(text_of(name, n), folder);
            } else {
                // An unknown tag means the walk has lost the entry layout, so the rest of the
                // block is left alone; the entries already recorded stay.
                break;
            }
            e += n + 13;
        }
    }
}

bool ara_name_stays_inside(const std::string& name) {
    if (name.empty()) return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    // Looked for anywhere in the name, so "take..2.wav" is refused as well as a plain "..".
    if (name.find("..") != std::string::npos) return false;
    if (name.find(':') != std::string::npos) return false;  // a drive or a stream name
    return true;
}

void is_video_file(const uint8_t* bytes, uint64_t length, std::vector<std::string>& names) {
    if (!bytes || length <= 9) return;
    for (uint64_t p = 0; p + 10 <= length; ++p) {
        if (!file_list_marker(bytes, length, p)) continue;
        const uint64_t size = le32(bytes + p + 3);
        if (size < 8 || size > 4000 || p + 9 + size > length) continue;
        const uint64_t end = p + 9 + size;
        for (uint64_t t = p + 9; t + 4 < end; ++t) {
            const uint64_t n = le32(bytes + t);
            // The shortest listed extension has four characters, so five is the least length that
            // leaves one character before the dot.
            if (n < 5 || n > 200 || t + 4 + n > end || !printable_run(bytes + t + 4, n)) continue;
            const std::string text = text_of(bytes + t + 4, n);
            if (!has_video_extension(text)) continue;
            if (std::find(names.begin(), names.end(), text) == names.end()) names.push_back(text);
            // One name per block is enough: the scan goes on with the next marker, even one inside
            // this block.
            break;
        }
    }
}

void collect_video_files(const uint8_t* bytes, uint64_t length,
                         std::map<std::string, std::string>& paths) {
    if (!bytes || length < 10) return;
    struct Folder {
        uint32_t id;
        std::string text;
    };
    for (uint64_t p = 0; p + 10 <= length; ++p) {
        if (!file_list_marker(bytes, length, p)) continue;
        const uint64_t size = le32(bytes + p + 3);
        const uint64_t x = p + 7 + size;
        if (size < 8 || size > 4000 || x > length) continue;
        std::string root, video;
        std::vector<Folder> folders;
        // Each text has a kind byte at t - 5 and a u32 id at t - 4 before its length. Starting at
        // p + 14 puts the first kind byte at p + 9, right behind the block's content type.
        for (uint64_t t = p + 14; t + 4 < x;) {
            const uint64_t n = le32(bytes + t);
            if (n < 1 || n > 260 || t + 4 + n > x || !printable_run(bytes + t + 4, n)) {
                // No text starts here, so try the next byte. This also carries t over the kind and
                // id that lie between one text and the next length.
                ++t;
                continue;
            }
            const std::string text = text_of(bytes + t + 4, n);
            const uint8_t kind = bytes[t - 5];
            const uint32_t id = le32(bytes + t - 4);
            // A later root entry replaces an earlier one, folders pile up, and of the video names
            // the first with a known extension is kept.
            if (kind == 0 && id == 0xFFFFFFFFu)
                root = text;
            else if (kind == 1)
                folders.push_back({id, text});
            else if (kind == 2 && video.empty() && has_video_extension(text))
                video = text;
            t += n + 4;
        }
        // A path needs both ends, the root and the file. The first path built for a video name
        // stays, and later blocks with that name are skipped.
        if (root.empty() || video.empty() || paths.count(video)) continue;
        // Folders may lie in any order in the block; their ids give the order in the path. Equal
        // ids fall back to the text, so the result doesn't depend on the sort.
        std::sort(folders.begin(), folders.end(), [](const Folder& a, const Folder& b) {
            return a.id != b.id ? a.id < b.id : a.text < b.text;
        });
        // With root "C:\Proj", folders 2 "Video" and 1 "Show", and the file "a.mov", the path
        // becomes "C:/Proj/Show/Video/a.mov".
        std::string path = root;
        std::replace(path.begin(), path.end(), '\\', '/');
        if (path.back() != '/') path += '/';
        for (const Folder& f : folders) path += f.text + "/";
        path += video;
        paths.emplace(video, path);
    }
}

void read_writing_records(const uint8_t* bytes, uint64_t length,
                          std::vector<VideoPlacement>& out, std::vector<std::string>& names) {
    if (!bytes || length <= 9) return;
    auto marked = [&](uint64_t p, uint8_t lo, uint8_t hi) {
        return p + 9 <= length && bytes[p] == kBlockMarker && bytes[p + 7] == lo &&
               bytes[p + 8] == hi;
    };
    // Three levels are walked: a 0x1053 block holds the file name, the 0x1051 blocks after it are
    // clips, and the first acceptable 0x104f block in each clip is the placement.
    for (uint64_t p = 0; p + 10 <= length; ++p) {
        if (!marked(p, 0x53, 0x10)) continue;
        const uint64_t size = le32(bytes + p + 3);
        if (size < 20 || size > 400000 || p + 9 + size > length) continue;
        const uint64_t n = le32(bytes + p + 9);
        if (n < 1 || n > 200 || size < n + 4 || !printable_run(bytes + p + 13, n)) continue;
        // Taken before the push, so it is the index of the name added next, also when the caller's
        // list already held names. Repeated names are not merged, since each block's placements
        // need their own index.
        const uint32_t file_index = static_cast<uint32_t>(names.size());
        names.push_back(text_of(bytes + p + 13, n));
        const uint64_t end = p + 9 + size;
        for (uint64_t c = p + 9; c + 9 < end; ++c) {
            if (!marked(c, 0x51, 0x10)) continue;
            const uint64_t s = le32(bytes + c + 3);
            if (s < 20 || s > 4000 || c + 9 + s > length) continue;
            const uint64_t clip_end = c + 9 + s;
            for (uint64_t r = c + 9; r + 11 < clip_end; ++r) {
                if (!marked(r, 0x4F, 0x10)) continue;
                const uint64_t t = le32(bytes + r + 3);
                // A size of at least 18 that fits the data makes the bytes up to r + 26 readable,
                // which covers the reads below as far as the colour index at r + 25.
                if (t < 18 || r + 9 + t > length) continue;
                VideoPlacement v;
                v.file_index = file_index;
                v.stored_value = le32(bytes + r + 11);
                v.position = static_cast<double>(le_n(bytes + r + 16, 5));
                v.colour_index = static_cast<int16_t>(le16(bytes + r + 25));
                // t > 30 must be tested first: only then does the block reach r + 40, so that r +
                // 39 can be read. Shorter blocks get 0.
                v.lock_flag = (t > 30 && (bytes[r + 39] != 0 || bytes[r + 10] != 0)) ? 1 : 0;
                out.push_back(v);
                break;
            }
        }
    }
}

double wav_seconds(const std::string& path) {
    std::FILE* f = open_for_reading(path);
    if (!f) return 0.0;
    // Closes the file on each of the returns below.
    struct Closer {
        std::FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{f};

    const int64_t file_size = open_file_size(f);
    uint8_t head[12];
    if (std::fread(head, 1, 12, f) != 12) return 0.0;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return 0.0;
    // pos is the absolute offset of the next unread byte. Each read has to be added to it, because
    // the seek at the loop's end and the count of remaining bytes both depend on it.
    uint64_t pos = 12;
    uint32_t channels = 0, rate = 0, bits = 0;
    for (;;) {
        uint8_t chunk[8];
        if (std::fread(chunk, 1, 8, f) != 8) return 0.0;
        pos += 8;
        const uint64_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0) {
            // The format must have come before the data. Fewer than 8 bits would make bits / 8
            // zero and the division below meaningless.
            if (channels == 0 || rate == 0 || bits < 8) return 0.0;
            // An interrupted recording can state more data than the file holds: count only
            // the bytes that are there.
            uint64_t data = size;
            // When the file's size is unknown (negative), the stated chunk size is used as it is.
            if (file_size >= 0) {
                const uint64_t there =
                    static_cast<uint64_t>(file_size) > pos ? static_cast<uint64_t>(file_size) - pos : 0;
                data = std::min(data, there);
            }
            // Bytes per frame, then frames per second: 288000 bytes of 24-bit stereo at 48000 Hz
            // are 288000 / (3 * 2) = 48000 frames, so 1.0 second.
            return static_cast<double>(data) / (static_cast<double>(bits / 8) * channels) / rate;
        }
        // RIFF chunks are padded to an even length, so a chunk of 5 bytes takes 6. The sum is
        // 64-bit and can't wrap for the largest u32 size.
        uint64_t skip = size + (size & 1);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            uint8_t fmt[16];
            if (std::fread(fmt, 1, 16, f) != 16) return 0.0;
            channels = le16(fmt + 2);
            rate = le32(fmt + 4);
            bits = le16(fmt + 14);
            pos += 16;
            // The 16 bytes just read are already counted in pos; a format chunk of 18 bytes leaves
            // 2 to skip.
            skip -= 16;
        }
        pos += skip;
        if (!seek_file(f, pos)) return 0.0;
    }
}

bool file_exists(const std::string& path) { return !find_readable_file(path).empty(); }

bool looks_like_path_or_file(std::string_view text) {
    // A text of one character or none counts as a path, which keeps it out of the track names.
    if (text.size() < 2) return true;
    for (const char c : text)  // one pass, without a search of the separator set per byte
        if (c == ':' || c == '\\' || c == '/') return true;
    // Views, so that each test compares the lengths first and needs no strlen.
    static constexpr std::string_view kFolders[] = {
        "Users", "Documents", "AppData", "Roaming", "Local", "Temp", "Pro Tools",
        "Pro Tools Projects", "Audio Files", "Plug-In Settings", "Avid", "Music", "Desktop",
        "Video Files", "Bounced Files", "Session File Backups", "WaveCache.wfm",
        "Rendered Files"};
    const std::string_view view = text;
    for (const std::string_view f : kFolders)
        if (view == f) return true;
    // Folder names above must match whole and in case, but extensions match in either case:
    // "kick.WAV" is a file, while "v1.2" is not, as "2" is no listed extension.
    const size_t dot = view.rfind('.');
    if (dot != std::string_view::npos && dot + 1 < view.size()) {
        const std::string_view ext = view.substr(dot + 1);
        static constexpr std::string_view kExtensions[] = {"wav", "aif", "aiff", "mp3",
                                                           "ptx", "pio", "tfx", "wfm"};
        for (const std::string_view e : kExtensions) {
            if (ext.size() != e.size()) continue;
            bool same = true;
            for (size_t k = 0; k < e.size() && same; ++k) same = ascii_lower(ext[k]) == e[k];
            if (same) return true;
        }
    }
    return false;
}

void choose_names(const uint8_t* bytes, uint64_t length, const std::vector<std::string_view>& known,
                  std::vector<std::string>& out) {
    if (!bytes || length < 5) return;
    const uint64_t area = std::min<uint64_t>(length, 400000);
    TextViewSet wanted(known.size());
    for (const std::string_view name : known) wanted.insert(name);
    // The first text that is a known name anchors the table; from it on, each text that starts
    // where the one taken before ends, or at most 40 bytes after, is taken, and a text
    // overlapping the one before is passed over. The texts are views of the session's bytes, in
    // the order they lie: a text before the anchor is looked up before it is tested for a path
    // (the dearer test), and one passed over is not tested at all.
    std::vector<std::string_view> taken;  // from the anchor on, repeats too
    uint64_t expected = 0;                // where the text taken last ends
    bool ended = false;
    // The u32 lengths from 2 to 64 (a text needs at least one byte after its length, so the
    // last four positions hold none).
    for_each_short_length_between(bytes, area, 2, 64, [&](uint64_t o) {
        if (ended) return;
        if (!taken.empty()) {
            if (o < expected) return;
            // A text of 5 bytes at o = 100 ends at 109, so the next one may start from 109 to 149.
            // The callback can't stop the scan, so the flag turns the later calls into no-ops.
            if (o > expected + 40) {  // no text further on is nearer
                ended = true;
                return;
            }
        }
        // The lengths passed in are at most 64, so the low byte of the little-endian u32 is the
        // whole value.
        const uint64_t n = bytes[o];
        if (o + 4 + n > area || !printable_run(bytes + o + 4, n)) return;
        const std::string_view text(reinterpret_cast<const char*>(bytes + o + 4),
                                    static_cast<size_t>(n));
        if (taken.empty() && !wanted.contains(text)) return;
        // A path is dropped without moving `expected`, so the 40 bytes still count from the last
        // text taken. A known name that looks like a path can't become the anchor either.
        if (looks_like_path_or_file(text)) return;
        taken.push_back(text);
        expected = o + 4 + n;
    });
    // Has to come before the clear, so that the caller's list survives when no anchor was found.
    if (taken.empty()) return;

    // At most one text of each name is taken; only the chosen names are copied out.
    out.clear();
    TextViewSet in_out(taken.size());
    for (const std::string_view text : taken)
        if (in_out.insert(text)) out.emplace_back(text);
}
