/*
 * Reorders a finished project as plain text, without parsing it, so that its run of video track
 * blocks comes first. add_receives_pass loads the file, hands the text to move_video_tracks_to_top
 * and replaces the file only when that succeeds. The move first establishes where the group lies,
 * then joins the pieces in the new order, then copies the result once more while renumbering the
 * AUXRECV sources.
 */
#include "writer/video_track_pass.h"

#include <cstdio>
#include <vector>

#include "platform/platform.h"
#include "util/ids.h"
#include "util/safe_replace.h"

namespace {

const std::string kTrackHead = "\n  <TRACK ";
// The two-space indent matches the closing line of a track; the closing lines of a video item and
// its source are indented deeper and do not match.
const std::string kTrackEnd = "\n  >\n";
const std::string kReceiveHead = "\n    AUXRECV ";

// Occurrences of `what` in `text` from `from` up to (not including) `to`.
size_t count_between(const std::string& text, const std::string& what, size_t from, size_t to) {
    size_t n = 0;
    for (size_t at = text.find(what, from); at != std::string::npos && at < to;
         at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// Reads the whole file; false when it does not open or a read fails.
bool read_whole_file(const std::string& path, std::string& text) {
    std::FILE* in = open_for_reading(path);
    if (!in) return false;
    std::vector<char> buffer(65536);
    bool ok = true;
    for (;;) {
        const size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
        text.append(buffer.data(), got);
        // A short read means end of file or an error, and ferror tells them apart; without that
        // check a truncated text could replace the project.
        if (got < buffer.size()) {
            ok = !std::ferror(in);
            break;
        }
    }
    std::fclose(in);
    return ok;
}

}  // namespace

bool move_video_tracks_to_top(const std::string& text, int count, std::string& out) {
    out.clear();
    if (count < 1) return false;
    const size_t first = text.find(kTrackHead);
    if (first == std::string::npos) return false;

    size_t group_start = std::string::npos;
    size_t group_end = std::string::npos;
    for (int k = 0; k < count; ++k) {
        // The seed 70000 + k must equal the k + 0x11170 that write_video_tracks gives the TRACK
        // line, or no block is found.
        const std::string head =
            kTrackHead + guid_from_seed(static_cast<uint32_t>(70000 + k)) + "\n";
        const size_t at = text.find(head);
        if (at == std::string::npos || text.find(head, at + 1) != std::string::npos) return false;
        const size_t close = text.find(kTrackEnd, at + head.size());
        if (close == std::string::npos) return false;
        // The newline after ">" stays outside the block because it is also the first character of
        // the next block's head, so an adjacent block starts exactly at group_end.
        const size_t end = close + 4;  // up to and including the closing ">"
        if (k == 0)
            group_start = at;
        else if (at != group_end)
            return false;
        group_end = end;
    }
    if (group_start == first) return false;

    const size_t preceding = count_between(text, kTrackHead, first, group_start);
    std::string moved;
    moved.reserve(text.size());
    moved.append(text, 0, first);
    moved.append(text, group_start, group_end - group_start);
    moved.append(text, first, group_start - first);
    moved.append(text, group_end, std::string::npos);
    if (moved.size() != text.size()) return false;

    // Receive sources that stood before the group move down by the number of video tracks.
    std::string renumbered;
    renumbered.reserve(moved.size() + 64);
    size_t copied = 0;
    for (size_t at = moved.find(kReceiveHead); at != std::string::npos;
         at = moved.find(kReceiveHead, at + kReceiveHead.size())) {
        const size_t digits = at + kReceiveHead.size();
        size_t end = digits;
        while (end < moved.size() && end - digits < 7 && moved[end] >= '0' && moved[end] <= '9') ++end;
        // The scan takes up to seven digits so that a number too long is refused instead of cut;
        // six digits cannot overflow n.
        if (end == digits || end - digits > 6 || end >= moved.size()) return false;
        unsigned long n = 0;
        for (size_t d = digits; d < end; ++d) n = n * 10 + static_cast<unsigned long>(moved[d] - '0');
        renumbered.append(moved, copied, digits - copied);
        // With 5 tracks before the group and a count of 2, source 3 becomes 5, while source 7,
        // behind the group, stays 7.
        renumbered += std::to_string(n < preceding ? n + static_cast<unsigned long>(count) : n);
        copied = end;
    }
    renumbered.append(moved, copied, std::string::npos);
    out = std::move(renumbered);
    return true;
}

int add_receives_pass(const std::string& project_path, int video_track_count) {
    if (video_track_count < 1) return 0;
    std::string text;
    if (!read_whole_file(project_path, text)) return 0;
    std::string moved;
    if (!move_video_tracks_to_top(text, video_track_count, moved)) return 0;
    return replace_file_safely(project_path, moved, ".vtmp", ".vold") ? 1 : 0;
}
