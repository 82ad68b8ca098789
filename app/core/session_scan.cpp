/*
 * Judges from its first bytes whether a file can be a session, takes paths apart, and turns a list
 * of paths into a sorted library without duplicates. build_library drives most of it: classify
 * fills an entry from the path text alone, the backup and hidden filters drop entries, and
 * entry_less orders the rest by way of natural_less. Everything works on strings and bytes passed
 * in, and no function here opens a file. Both '/' and '\' count as separators, and case is ignored
 * for ASCII letters only.
 */
#include "session_scan.h"

#include <algorithm>
#include <cstring>

namespace vadodo {

namespace {

// Known magics of files that are not sessions, walked in order; the empty row
// ends the table.
struct Magic {
    // The signatures are plain bytes without a terminator, so the length has to travel with the
    // pointer.
    const unsigned char* bytes;
    std::size_t length;
};

const unsigned char kRiff[] = {0x52, 0x49, 0x46, 0x46};
const unsigned char kForm[] = {0x46, 0x4F, 0x52, 0x4D};
const unsigned char kId3[] = {0x49, 0x44, 0x33};
const unsigned char kMpeg[] = {0xFF, 0xFB};
const unsigned char kOgg[] = {0x4F, 0x67, 0x67, 0x53};
const unsigned char kFlac[] = {0x66, 0x4C, 0x61, 0x43};
const unsigned char kZip[] = {0x50, 0x4B, 0x03, 0x04};
const unsigned char kPdf[] = {0x25, 0x50, 0x44, 0x46};
const unsigned char kPng[] = {0x89, 0x50, 0x4E, 0x47};
const unsigned char kJpeg[] = {0xFF, 0xD8, 0xFF};
const unsigned char kGif[] = {0x47, 0x49, 0x46, 0x38};
const unsigned char kReaperProject[] = {0x3C, 0x52, 0x45, 0x41, 0x50, 0x45, 0x52, 0x5F,
                                        0x50, 0x52, 0x4F, 0x4A, 0x45, 0x43, 0x54};
const unsigned char kVstBlock[] = {0x3C, 0x56, 0x53, 0x54};
const unsigned char kMidi[] = {0x4D, 0x54, 0x68, 0x64};
const unsigned char kElf[] = {0x7F, 0x45, 0x4C, 0x46};
const unsigned char kExe[] = {0x4D, 0x5A};

// sniff_session stops at the first row of length 0, so a new signature belongs before the last
// row. Order does not matter otherwise, as every match gives the same result.
const Magic SIGS[] = {
    {kRiff, sizeof kRiff},
    {kForm, sizeof kForm},
    {kId3, sizeof kId3},
    {kMpeg, sizeof kMpeg},
    {kOgg, sizeof kOgg},
    {kFlac, sizeof kFlac},
    {kZip, sizeof kZip},
    {kPdf, sizeof kPdf},
    {kPng, sizeof kPng},
    {kJpeg, sizeof kJpeg},
    {kGif, sizeof kGif},
    {kReaperProject, sizeof kReaperProject},
    {kVstBlock, sizeof kVstBlock},
    {kMidi, sizeof kMidi},
    {kElf, sizeof kElf},
    {kExe, sizeof kExe},
    {nullptr, 0},
};

bool is_sep(char c) { return c == '/' || c == '\\'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Comparison form of a path: lower-cased, '\' turned into '/', no trailing
// separators.
std::string norm(const std::string& path) {
    std::string out = lower(path);
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    while (!out.empty() && out.back() == '/') out.pop_back();
    return out;
}

std::size_t last_sep(const std::string& path) {
    // The index runs one ahead of the character tested, so the unsigned counter can stop at 0
    // without wrapping around.
    for (std::size_t i = path.size(); i > 0; --i) {
        if (is_sep(path[i - 1])) return i - 1;
    }
    return std::string::npos;
}

// Library order: by folder, the session named like its folder first, then by
// name. Entries that are equivalent in that order fall back to their exact
// path bytes, so that a path listed twice always ends up adjacent and the
// duplicate can be dropped.
// `da` and `db` are the lowered folders of a and b, made once per entry.
bool entry_less(const SessionEntry& a, const std::string& da, const SessionEntry& b, const std::string& db) {
    // Both folders are lowered already, so two different ones are always ordered one way or the
    // other and the sessions of a folder stay together.
    if (da != db) return natural_less(da, db);
    if (a.stem_matches_folder != b.stem_matches_folder) return a.stem_matches_folder;
    if (natural_less(a.stem, b.stem)) return true;
    if (natural_less(b.stem, a.stem)) return false;
    return a.path < b.path;
}

}  // namespace

std::string path_join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    // A separator already there is kept, whichever kind it is, so none is doubled; otherwise '/'
    // is added.
    if (last == '/' || last == '\\') return folder + name;
    return folder + "/" + name;
}

std::string path_dir(const std::string& path) {
    const std::size_t sep = last_sep(path);
    if (sep == std::string::npos) return std::string();
    return path.substr(0, sep);
}

std::string path_file(const std::string& path) {
    const std::size_t sep = last_sep(path);
    if (sep == std::string::npos) return path;
    return path.substr(sep + 1);
}

std::string path_stem(const std::string& path) {
    const std::string file = path_file(path);
    const std::size_t dot = file.rfind('.');
    // Only the last extension goes: "Song.v2.ext" gives "Song.v2". A name whose only dot comes
    // first, such as ".song", is kept whole instead of becoming empty.
    if (dot == std::string::npos || dot == 0) return file;
    return file.substr(0, dot);
}

SniffResult sniff_session(const unsigned char* bytes, std::uint64_t count) {
    if (bytes == nullptr || count < 2) return SniffResult::too_short;
    // A session needs the byte 0x03 and then at least eight characters '0' or '1', so nine bytes
    // or more. With a shorter run the signature table is tried, and as none of its rows begins
    // with 0x03, the result is unknown.
    if (bytes[0] == 0x03) {
        std::uint64_t run = 0;
        for (std::uint64_t i = 1; i < count; ++i) {
            if (bytes[i] != '0' && bytes[i] != '1') break;
            ++run;
        }
        if (run >= 8) return SniffResult::session;
    }
    for (const Magic* m = SIGS; m->length != 0; ++m) {
        // The length check comes first so that memcmp never reads past a short buffer.
        if (m->length <= count && std::memcmp(bytes, m->bytes, m->length) == 0) {
            return SniffResult::other_format;
        }
    }
    return SniffResult::unknown;
}

bool is_auto_backup(const std::string& path) {
    const std::string file = lower(path_file(path));
    static const std::string kBak = ".bak.";
    // The search resumes one character on, not behind the match, because two marks can share a
    // dot: in "a.bak.bak.1.x" the first has no digits after it and the second does.
    for (std::size_t at = file.find(kBak); at != std::string::npos; at = file.find(kBak, at + 1)) {
        std::size_t i = at + kBak.size();
        const std::size_t digits_start = i;
        while (i < file.size() && is_digit(file[i])) ++i;
        // Needs at least one digit and a dot behind the digits, so "Song.bak.12.x" is a backup
        // while "Song.bak.12" and "Song.bak.x" are not.
        if (i > digits_start && i < file.size() && file[i] == '.') return true;
    }
    const std::string low = lower(path);
    std::size_t start = 0;
    // The loop runs one step past the end so that the last part of the path is compared as well.
    // Parts must match whole: a folder "old session file backups" does not count.
    for (std::size_t i = 0; i <= low.size(); ++i) {
        if (i == low.size() || is_sep(low[i])) {
            if (low.compare(start, i - start, "session file backups") == 0) return true;
            start = i + 1;
        }
    }
    return false;
}

std::string project_dir_of(const std::string& folder) {
    // A backup is traced to the folder above its backup folder, so audio_dir_of gives "/P/Audio
    // Files" for "/P/Song.x" and for "/P/Session File Backups/Song.x" alike.
    if (lower(path_file(folder)) == "session file backups") return path_dir(folder);
    return folder;
}

std::string audio_dir_of(const std::string& session_path) {
    return project_dir_of(path_dir(session_path)) + "/Audio Files";
}

SessionEntry classify(const std::string& path) {
    SessionEntry e;
    e.path = path;
    e.stem = path_stem(path);
    e.dir = path_dir(path);
    e.folder = path_file(e.dir);
    e.is_backup = is_auto_backup(path);
    // A path without a folder never matches. entry_less uses this flag to put the session first in
    // its folder.
    e.stem_matches_folder = !e.folder.empty() && lower(e.folder) == lower(e.stem);
    // The path alone cannot tell this; build_library sets it from its list of hidden paths.
    e.hidden = false;
    return e;
}

bool is_hidden(const std::string& path, const std::vector<std::string>& hidden) {
    if (hidden.empty()) return false;
    const std::string n = norm(path);
    for (const std::string& entry : hidden) {
        const std::string h = norm(entry);
        // An entry such as "/" is empty once normalised and would be a prefix of every path that
        // starts with a separator, hiding them all.
        if (h.empty()) continue;
        if (n == h) return true;
        // The character after the prefix must be a separator, so hiding "/a/Mix" hides "/a/Mix/b"
        // but not "/a/Mixes".
        if (h.size() < n.size() && n.compare(0, h.size(), h) == 0 && n[h.size()] == '/') {
            return true;
        }
    }
    return false;
}

bool natural_less(const std::string& a, const std::string& b) {
    // The loop reads a[i] before any check, so a must have a character left on each pass; this
    // line ensures it for the first pass and the test at the loop's end for the later ones.
    if (a.empty()) return !b.empty();
    std::size_t i = 0;
    std::size_t j = 0;
    for (;;) {
        if (j >= b.size()) return false;
        if (is_digit(a[i]) && is_digit(b[j])) {
            std::size_t ie = i;
            while (ie < a.size() && is_digit(a[ie])) ++ie;
            std::size_t je = j;
            while (je < b.size() && is_digit(b[je])) ++je;
            // Significant digits: leading zeros skipped, the last digit kept.
            std::size_t is = i;
            while (is + 1 < ie && a[is] == '0') ++is;
            std::size_t js = j;
            while (js + 1 < je && b[js] == '0') ++js;
            const std::size_t na = ie - is;
            const std::size_t nb = je - js;
            // Without leading zeros the longer number is the larger, so "take 2" comes before
            // "take 10". No number is converted, so digit runs of any length compare without
            // overflow.
            if (na != nb) return na < nb;
            for (std::size_t k = 0; k < na; ++k) {
                if (a[is + k] != b[js + k]) return a[is + k] < b[js + k];
            }
            const std::size_t ra = ie - i;
            const std::size_t rb = je - j;
            // Equal values are split by their leading zeros, the shorter run first: "1" before
            // "01".
            if (ra != rb) return ra < rb;
            i = ie;
            j = je;
        } else {
            unsigned char ca = static_cast<unsigned char>(a[i]);
            unsigned char cb = static_cast<unsigned char>(b[j]);
            if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
            if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
            if (ca != cb) return ca < cb;
            ++i;
            ++j;
        }
        // When a ends first it is less only if b goes on; when both end together they are
        // equivalent and neither is less.
        if (i >= a.size()) return j < b.size();
    }
}

std::vector<SessionEntry> build_library(const std::vector<std::string>& paths,
                                        const ScanOptions& options) {
    std::vector<SessionEntry> kept;
    kept.reserve(paths.size());
    for (const std::string& path : paths) {
        // Searching from position 0 backwards tests the start of the name only, so "a._b" is kept.
        if (path_file(path).rfind("._", 0) == 0) continue;  // macOS resource fork
        SessionEntry e = classify(path);
        if (e.is_backup && !options.show_backups) continue;
        e.hidden = is_hidden(path, options.hidden);
        if (e.hidden && !options.show_hidden) continue;
        kept.push_back(std::move(e));
    }
    std::vector<std::string> dirs;
    dirs.reserve(kept.size());
    for (const SessionEntry& e : kept) dirs.push_back(lower(e.dir));
    // Positions are sorted instead of entries, so `kept` and `dirs` stay in step while entry_less
    // reads both by the same index.
    std::vector<std::size_t> at(kept.size());
    for (std::size_t i = 0; i < at.size(); ++i) at[i] = i;
    std::sort(at.begin(), at.end(),
              [&](std::size_t x, std::size_t y) { return entry_less(kept[x], dirs[x], kept[y], dirs[y]); });
    std::vector<SessionEntry> out;
    out.reserve(kept.size());
    for (std::size_t i : at) {
        // Equal paths are neighbours after the sort, so comparing with the last entry taken is
        // enough. The bytes must match exactly: paths differing only in case are both kept.
        if (!out.empty() && out.back().path == kept[i].path) continue;
        // Each position occurs once in `at`, so no entry is read again after it has been moved
        // out.
        out.push_back(std::move(kept[i]));
    }
    return out;
}

}  // namespace vadodo
