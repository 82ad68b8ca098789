// Opening a session: load it through the session loader, refuse what cannot be converted (with
// the console text, the "Not converted: " sentence for the desktop application and, for an
// unreadable file, a diagnosis and the problem record), and the damage scan of an opened
// session.
#pragma once

#include <cstdint>
#include <string>

struct Run;

class PTFFormat;
class SessionMemo;

// Loads `session_path` into `ptf` in the fixed order of calls (at 48000; after -3 again with
// unknown versions allowed; after a success at another rate once more at that rate) and
// decides whether it can be converted. Returns true when the session is open; the run's
// session rate is then set. Otherwise the refusal has been printed through say() (with the
// sentence when a progress receiver is set) and the caller ends the run with 1.
bool open_session(Run& run, const std::string& session_path, PTFFormat& ptf);

// Readies large pages for what the run makes of an opened session of `length` decrypted bytes,
// from its byte scans and region lists on: a small session (under kSmallSessionBytes) makes
// some eight times its bytes of records and lists, kept to the end of the run, and takes them
// on large pages from the start instead of a page fault for every 4 KiB of them. A larger one
// has its bytes, its block tree and its clip lists on large pages already, and the records of
// its tracks once they are counted.
void ready_room_for_small_session(uint64_t length);
constexpr uint64_t kSmallSessionBytes = uint64_t{4} << 20;

// What the damage scan found.
struct DamageVerdict {
    // trailing_data: the chain of blocks is whole and other bytes follow its end.
    enum Kind { none, incomplete, damaged, trailing_data };
    Kind kind = none;
    uint64_t trailing = 0;  // incomplete, trailing_data: bytes after the last complete block
    uint64_t at = 0;        // damaged: where the chain of blocks breaks
};

// Looks for signs of truncation or damage in the decrypted bytes: the furthest end of any
// block header in the buffer, and, when that is the buffer's end, the chain of blocks from the
// first header on.
DamageVerdict scan_session_damage(const uint8_t* bytes, uint64_t length, SessionMemo* memo);

// The verdict's word: "none", "incomplete" or "damaged" (trailing data is "none": the
// session's structure is whole).
const char* damage_word(DamageVerdict::Kind kind);

// Prints "damage <word>" under a check run, then the warning for an incomplete or damaged file,
// or the note on trailing data.
void report_session_damage(Run& run, const DamageVerdict& verdict, uint64_t length, bool check_only);
