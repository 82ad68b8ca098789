#include "phases/session_opening.h"
#include "util/contact.h"

#include <cstdio>
#include <cstring>

#include "util/console.h"
#include "loader/ptf_format.h"
#include "model/run.h"
#include "platform/platform.h"
#include "loader/byte_reader.h"
#include "readers/marker_walk.h"

namespace {

constexpr int64_t kMinRate = 44100;
constexpr int64_t kMaxRate = 192000;

// Opens the session file for reading. Only regular files are opened: a folder cannot be read
// as a session and opening a pipe would wait for a writer.
FILE* open_session_file(const std::string& path) {
    if (!is_regular_file(path)) return nullptr;
    return open_for_reading(path);
}

bool has_older_extension(const std::string& path) {
    if (path.size() <= 4) return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return tail == ".ptf" || tail == ".pts";
}

// Byte 0 is 3 and the cipher kind (byte 18) is that of Pro Tools 5 to 9.
bool has_older_header(const std::string& path) {
    FILE* f = open_session_file(path);
    if (!f) return false;
    unsigned char head[19];
    const bool read = std::fread(head, 1, sizeof head, f) == sizeof head;
    std::fclose(f);
    return read && head[0] == 3 && head[18] == 1;
}

// True when the file opens and its size is 0. A size that cannot be found counts as not empty.
bool is_empty_file(const std::string& path) {
    FILE* f = open_session_file(path);
    if (!f) return false;
    const bool empty = open_file_size(f) == 0;
    std::fclose(f);
    return empty;
}

// The file's size in bytes; 0 when it cannot be found.
unsigned long long session_file_size(const std::string& path) {
    FILE* f = open_session_file(path);
    if (!f) return 0;
    const int64_t size = open_file_size(f);
    std::fclose(f);
    return size > 0 ? static_cast<unsigned long long>(size) : 0;
}

const char* unreadable_reason(int rc) {
    switch (rc) {
    case -2: return "has no readable version marker";
    case -1: return "could not be decrypted - is this really a Pro Tools session file?";
    case -4: return "was decrypted but the contents could not be parsed";
    case -3: return "is a Pro Tools version this tool does not understand";
    default: return "could not be parsed";
    }
}

// Decrypts the file once more on its own and prints what that shows.
void diagnose_unreadable(Run& run, const std::string& path, int rc, const char* reason) {
    {
        PTFFormat probe;
        probe.unxor(path);
        const uint8_t* b = probe.bytes();
        const uint64_t len = probe.length();
        if (!b || len == 0) {
            say("  Decryption: FAILED\n");
        } else {
            say("  Decryption: OK (%llu bytes)\n", static_cast<unsigned long long>(len));
            say("  Version byte: %d\n", static_cast<int>(probe.version()));
            const uint64_t span = len < 4096 ? len : 4096;
            for (uint64_t p = 0; p + 8 < span; ++p) {
                if (std::memcmp(b + p, "ProTools", 8) != 0) continue;
                std::string text;
                for (uint64_t k = p; k < len && text.size() < 40 && b[k] >= 0x20 && b[k] <= 0x7E; ++k)
                    text.push_back(static_cast<char>(b[k]));
                say("  Header text: %s\n", text.c_str());
                break;
            }
        }
    }
    if (current_progress)
        say("\n  vantrel will offer to send this as a problem report.\n");
    else
        say("\n  Please send this text and the .ptx file to %s.\n", kSupportAddress);

    char detail[512];
    std::snprintf(detail, sizeof detail, "the session %s (code %d)", reason, rc);
    std::string d(detail);
    if (d.size() > 159) d.resize(159);
    run.problem.note("unreadable", d);
}

// What the bytes of a session the loader could not read show (defined with the damage scan).
DamageVerdict damage_of_unreadable(const std::string& path);

// The refusal of a session file that is cut short or damaged, with the advice of its warning.
// Sets the run's verdict for the closing warning line; no problem is recorded.
void refuse_damaged_session(Run& run, const char* path, const DamageVerdict& damage) {
    if (damage.kind == DamageVerdict::incomplete) {
        run.session_incomplete = true;
        say("\n  Could not read: %s\n  Reason: the session file ends early, so what it holds "
            "cannot be read.\n\n  *** THIS SESSION FILE LOOKS INCOMPLETE ***\n      It ends "
            "after %llu bytes. The file was very likely truncated\n      in a copy or a sync, and "
            "too little of it is left to convert.\n      Re-copy the .ptx from the original and "
            "convert it again.\n",
            path, static_cast<unsigned long long>(damage.trailing));
        if (current_progress)
            say("\n  Not converted: this session file looks incomplete - it was very likely cut "
                "short in a copy or a sync. Re-copy the .ptx from the original and convert it "
                "again.\n");
        return;
    }
    run.session_damaged = true;
    run.session_damaged_at = damage.at;
    run.session_length = session_file_size(path);
    const double percent =
        run.session_length ? 100.0 * static_cast<double>(damage.at) / static_cast<double>(run.session_length)
                           : 0.0;
    say("\n  Could not read: %s\n  Reason: the session file is damaged, so what it holds cannot "
        "be read.\n\n  *** THIS SESSION FILE IS DAMAGED ***\n      Its structure breaks at byte "
        "%llu, %.0f%% of the way in, as a bad\n      disk or a failed copy leaves it. Convert a "
        "backup instead if you\n      have one -- the newest .ptx in the session's \"Session "
        "File\n      Backups\" folder, or a copy from another drive.\n",
        path, static_cast<unsigned long long>(damage.at), percent);
    if (current_progress)
        say("\n  Not converted: this session file is damaged - its structure breaks at byte %llu. "
            "Convert a backup instead if you have one: the newest .ptx in the session's \"Session "
            "File Backups\" folder, or a copy from another drive.\n",
            static_cast<unsigned long long>(damage.at));
}

}  // namespace

void ready_room_for_small_session(uint64_t length) {
    // The heap's growth over the run, from the many-track sessions (8,000 tracks of one clip:
    // 23 MiB from a session of 2.9 MB) to the many-clip ones (some 3.5 times their bytes).
    constexpr uint64_t kRoomPerSessionByte = 8;
    if (length > 0 && length < kSmallSessionBytes)
        ready_large_pages_for_records(static_cast<size_t>(length * kRoomPerSessionByte));
}

bool open_session(Run& run, const std::string& session_path, PTFFormat& ptf) {
    const char* path = session_path.c_str();
    int rc = ptf.load_at_own_rate(session_path);
    if (rc == PTFFormat::kVersionRefused) {
        ptf.allow_unknown_version = true;
        rc = ptf.load_at_own_rate(session_path);
    }

    FILE* f = open_session_file(session_path);
    if (!f) {
        if (current_progress)
            say("\n  No such file:\n    %s\n\n  Not converted: the session file was not found. The "
                "file may have been moved, renamed or deleted, or its drive is not connected.\n",
                path);
        else
            say("\n  No such file:\n    %s\n\n  If the name has spaces, put it in quotes:\n    "
                "sesquin \"My Song.ptx\"\n",
                path);
        return false;
    }
    std::fclose(f);

    if (has_older_extension(session_path) || has_older_header(session_path)) {
        say("\n  Could not convert: %s\n  Reason: this is an OLDER Pro Tools session format (Pro "
            "Tools 5 - 9,\n          .pts or .ptf). This tool converts .ptx sessions (Pro Tools\n"
            "          10 and later) only. An older session is refused rather than\n          "
            "converted partly, because a partial mix would look finished.\n\n  To convert it: "
            "open the session in Pro Tools 10 or later, use\n  File > Save As to save it as a "
            ".ptx, and convert that file.\n",
            path);
        if (current_progress)
            say("\n  Not converted: this is an older Pro Tools session format (.pts or .ptf). Save "
                "the session as a .ptx from Pro Tools 10 or later, then convert that file.\n");
        return false;
    }

    if (rc != 0) {
        const long long rate = static_cast<long long>(ptf.session_rate());
        if (rate > 0 && (rate < kMinRate || rate > kMaxRate)) {
            say("\n  Could not read: %s\n  Reason: this session is at %lld Hz, which is outside the "
                "range\n          this tool supports (44100 - 192000 Hz).\n\n  The file itself is "
                "fine -- it is the rate that is not handled.\n  Re-save the session from Pro Tools "
                "at a supported rate, or send\n  this text if you need %lld Hz supported.\n",
                path, rate, rate);
            if (current_progress)
                say("\n  Not converted: the session is at %lld Hz, outside the supported range "
                    "(44100 - 192000 Hz).\n",
                    rate);
            return false;
        }
        if (is_empty_file(session_path)) {
            say("\n  Could not read: %s\n  Reason: the file is EMPTY (0 bytes). There is no session "
                "in it\n          to convert. If the session folder has a \"Session File\n       "
                "   Backups\" folder, the newest .ptx in it may convert.\n",
                path);
            if (current_progress)
                say("\n  Not converted: the session file is empty (0 bytes), so there is no session "
                    "to convert.\n");
            return false;
        }
        if (rc == PTFFormat::kTooLarge) {
            const unsigned long long size = session_file_size(session_path);
            say("\n  Could not read: %s\n  Reason: the file is %llu bytes, larger than any Pro Tools "
                "session.\n          This tool reads session files of up to 1 GiB (%llu bytes).\n",
                path, size, static_cast<unsigned long long>(PTFFormat::kMaxSessionBytes));
            if (current_progress)
                say("\n  Not converted: the file is %llu bytes, larger than any Pro Tools session "
                    "(up to 1 GiB is read).\n",
                    size);
            return false;
        }
        if (rc == PTFFormat::kOutOfMemory) {
            const unsigned long long size = session_file_size(session_path);
            say("\n  Could not read: %s\n  Reason: there was not enough memory to read this "
                "%llu-byte session.\n          Close other programs and convert it again.\n",
                path, size);
            if (current_progress)
                say("\n  Not converted: there was not enough memory to read the session.\n");
            return false;
        }
        // A file cut short or broken is refused as the file's fault, with what to do about it;
        // only a file whose bytes look whole is the tool's fault.
        const DamageVerdict damage = damage_of_unreadable(session_path);
        if (damage.kind == DamageVerdict::incomplete || damage.kind == DamageVerdict::damaged) {
            refuse_damaged_session(run, path, damage);
            return false;
        }
        const char* reason = unreadable_reason(rc);
        // A reason that asks a question ends with its question mark, not a full stop after it.
        const size_t n = std::strlen(reason);
        const bool asks = n > 0 && reason[n - 1] == '?';
        say(asks ? "\n  Could not read: %s\n  Reason: that session %s  (code %d)\n"
                 : "\n  Could not read: %s\n  Reason: that session %s.  (code %d)\n",
            path, reason, rc);
        diagnose_unreadable(run, session_path, rc, reason);
        return false;
    }

    run.session_rate = ptf.rate_or_default();  // every phase measures in it from here on
    return true;
}

// ---- Damage scan ---------------------------------------------------------------------------

namespace {

// A block header for the damage scan: 0x5A, a 0 two bytes on, a non-zero u32 length L at +3.
// Gives the block's end (position + 7 + L) when the header is there.
bool header_end(const uint8_t* b, uint64_t length, uint64_t pos, uint64_t& end) {
    if (!fits(length, pos, 7) || b[pos] != 0x5A || b[pos + 2] != 0) return false;
    const uint32_t size = le32(b + pos + 3);
    if (size == 0) return false;
    end = pos + 7 + uint64_t{size};
    return true;
}

// The start of a block header that the end of the buffer cuts short: 0x5A, and the 0 two bytes
// on where that byte is still there, with fewer than 7 bytes left.
bool header_cut_short(const uint8_t* b, uint64_t length, uint64_t pos) {
    return pos < length && !fits(length, pos, 7) && b[pos] == 0x5A &&
           (pos + 2 >= length || b[pos + 2] == 0);
}

// Sessions of Pro Tools 10 and later (a 0x2067 version block at 0x1F) close with the index
// of their blocks (content type 0x0002), written last. True when the session is of that kind
// and the top-level block at `last` is not its index: the file ends early, at a block's end.
bool block_index_missing(const uint8_t* b, uint64_t length, uint64_t last) {
    constexpr uint64_t kVersionBlock = 0x1F;
    uint64_t end;
    if (!header_end(b, length, kVersionBlock, end) || !fits(length, kVersionBlock + 7, 2) ||
        le16(b + kVersionBlock + 7) != 0x2067)
        return false;
    return !fits(length, last + 7, 2) || le16(b + last + 7) != 0x0002;
}

// The 20-byte file header: 0x03, a fixed 16-character text, the byte order, the cipher kind
// (1 or 5) and its seed. True when `n` bytes, fewer than 20, are the start of such a header.
bool header_start(const uint8_t* head, size_t n) {
    static const char kText[] = "0010111100101011";
    if (n == 0 || n >= 20 || head[0] != 0x03) return false;
    const size_t text = n - 1 < 16 ? n - 1 : 16;
    if (std::memcmp(head + 1, kText, text) != 0) return false;
    return n <= 18 || head[18] == 1 || head[18] == 5;
}

// The top-level blocks follow one another from byte 20 on. True when their chain runs up to
// the end of the bytes and is cut there: no block at all after the file header, a last header
// cut short, a last block that runs past the end, or a last block that is not the index every
// session closes with (content type 0x0002). Such a cut can leave no block that ends inside
// the file, or no version block to tell the session's kind, so the damage scan alone cannot
// tell it.
bool top_level_chain_cut(const uint8_t* b, uint64_t length) {
    constexpr uint64_t kFirstBlock = 20;
    uint64_t pos = kFirstBlock;
    uint64_t last = length;
    while (pos < length) {
        if (!fits(length, pos, 7)) return header_cut_short(b, length, pos);
        uint64_t end;
        if (!header_end(b, length, pos, end)) return false;
        if (end > length) return true;
        last = pos;
        pos = end;
    }
    return last == length || !fits(length, last + 7, 2) || le16(b + last + 7) != 0x0002;
}

DamageVerdict damage_of_unreadable(const std::string& path) {
    DamageVerdict v;
    const unsigned long long size = session_file_size(path);
    if (size == 0) return v;
    if (size < 20) {
        uint8_t head[20];
        FILE* f = open_session_file(path);
        if (!f) return v;
        const size_t n = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
        if (n == size && header_start(head, n)) {
            v.kind = DamageVerdict::incomplete;
            v.trailing = n;
        }
        return v;
    }
    PTFFormat probe;
    if (probe.unxor(path) != PTFFormat::kLoaded) return v;
    const uint8_t* b = probe.bytes();
    const uint64_t length = probe.length();
    const DamageVerdict scanned = scan_session_damage(b, length, nullptr);
    if (scanned.kind == DamageVerdict::damaged) return scanned;
    if (scanned.kind == DamageVerdict::incomplete || top_level_chain_cut(b, length)) {
        v.kind = DamageVerdict::incomplete;
        v.trailing = length;
    }
    return v;
}

}  // namespace

DamageVerdict scan_session_damage(const uint8_t* bytes, uint64_t length, SessionMemo* memo) {
    DamageVerdict v;
    if (!bytes || length <= 9) return v;

    uint64_t furthest = 0;
    if (const MarkerWalk* walk = marker_walk(bytes, length, memo)) {
        furthest = walk->furthest_header_end;
    } else {
        for (uint64_t p = 0; p <= length - 10; ++p) {
            const void* hit = std::memchr(bytes + p, 0x5A, static_cast<size_t>(length - 9 - p));
            if (!hit) break;
            p = static_cast<uint64_t>(static_cast<const uint8_t*>(hit) - bytes);
            uint64_t end;
            if (header_end(bytes, length, p, end) && end <= length && end > furthest)
                furthest = end;
        }
    }
    if (furthest == 0) return v;
    if (furthest < length) {
        v.trailing = length - furthest;
        // The chain of blocks from the first header: when it runs whole up to the furthest end
        // and no block header starts anywhere after it, the bytes there are trailing data
        // (padding a copy or a sync added), not a block cut short.
        uint64_t pos = 0;
        while (pos + 9 < length && !(bytes[pos] == 0x5A && bytes[pos + 2] == 0)) ++pos;
        uint64_t end = 0;
        uint64_t last = pos;
        while (pos < furthest && header_end(bytes, length, pos, end) && end <= furthest) {
            last = pos;
            pos = end;
        }
        bool header_after = false;
        for (uint64_t p = furthest; p < length && !header_after; ++p) {
            const void* hit = std::memchr(bytes + p, 0x5A, static_cast<size_t>(length - p));
            if (!hit) break;
            p = static_cast<uint64_t>(static_cast<const uint8_t*>(hit) - bytes);
            header_after = header_end(bytes, length, p, end) || header_cut_short(bytes, length, p);
        }
        v.kind = pos == furthest && !header_after && !block_index_missing(bytes, length, last)
                     ? DamageVerdict::trailing_data
                     : DamageVerdict::incomplete;
        return v;
    }

    // The whole buffer is covered: follow the chain of blocks from the first header on.
    uint64_t pos = 0;
    while (pos + 9 < furthest && !(bytes[pos] == 0x5A && bytes[pos + 2] == 0)) ++pos;
    if (pos + 9 >= furthest) return v;
    uint64_t last = pos;
    while (pos < furthest) {
        uint64_t end;
        const bool header = header_end(bytes, length, pos, end);
        if (!header || end > furthest) {
            // A whole header whose block runs past the end of the file: the file was cut
            // inside that block, where one of its inner blocks happens to end.
            if (header) {
                v.kind = DamageVerdict::incomplete;
                v.trailing = length - pos;
                return v;
            }
            v.kind = DamageVerdict::damaged;
            v.at = pos;
            return v;
        }
        last = pos;
        pos = end;
    }
    if (block_index_missing(bytes, length, last)) v.kind = DamageVerdict::incomplete;
    return v;
}

const char* damage_word(DamageVerdict::Kind kind) {
    switch (kind) {
    case DamageVerdict::incomplete: return "incomplete";
    case DamageVerdict::damaged: return "damaged";
    case DamageVerdict::trailing_data: return "none";  // the structure is whole
    default: return "none";
    }
}

void report_session_damage(Run& run, const DamageVerdict& verdict, uint64_t length, bool check_only) {
    if (check_only) say("damage %s\n", damage_word(verdict.kind));
    if (verdict.kind == DamageVerdict::incomplete) run.session_incomplete = true;
    if (verdict.kind == DamageVerdict::damaged) {
        run.session_damaged = true;
        run.session_damaged_at = verdict.at;
        run.session_length = length;
    }
    if (verdict.kind == DamageVerdict::trailing_data) {
        say("  note: %llu byte(s) of trailing data follow the session's last block. They\n"
            "      belong to no block and are left out; the session itself is whole.\n",
            static_cast<unsigned long long>(verdict.trailing));
    } else if (verdict.kind == DamageVerdict::incomplete && verdict.trailing == 0) {
        say("  *** THIS SESSION FILE LOOKS INCOMPLETE ***\n      It ends after a whole block, but "
            "without the index that\n      closes every session. The file was very likely "
            "truncated\n      in a copy or a sync. Tracks, clips and automation may be\n      "
            "MISSING from this conversion.\n      Re-copy the .ptx from the original and convert "
            "it again.\n");
    } else if (verdict.kind == DamageVerdict::incomplete) {
        say("  *** THIS SESSION FILE LOOKS INCOMPLETE ***\n      %llu byte(s) after the last "
            "complete block. The file was very\n      likely truncated in a copy or a sync. "
            "Tracks, clips and\n      automation may be MISSING from this conversion.\n      "
            "Re-copy the .ptx from the original and convert it again.\n",
            static_cast<unsigned long long>(verdict.trailing));
    } else if (verdict.kind == DamageVerdict::damaged) {
        const double percent = length ? 100.0 * static_cast<double>(verdict.at) / static_cast<double>(length) : 0.0;
        say("  *** THIS SESSION FILE IS DAMAGED ***\n      Its structure breaks at byte %llu, %.0f%% "
            "of the way in, as a bad\n      disk or a failed copy leaves it. Tracks, clips, mixer "
            "settings\n      and automation after that point may be MISSING or wrong in\n      this "
            "conversion. Convert a backup instead if you have one --\n      the newest .ptx in the "
            "session's \"Session File Backups\"\n      folder, or a copy from another drive.\n",
            static_cast<unsigned long long>(verdict.at), percent);
    }
}
