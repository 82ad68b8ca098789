/*
 * Replaces each clip group on a playlist with the plain clips it plays. flatten_clip_groups walks
 * the tracks and has expand_clip_group turn each group into pieces, recursing into nested groups
 * with a window that narrows at each level. Fades stored in the outermost group are then bound to
 * the edges of its pieces, and the pieces become clips on the track's list. Positions inside a
 * group are whole samples from its origin; a piece's own times are in seconds. Lists for tracks
 * that had none enter the model only at the end, after which the work's pointers are looked up
 * again.
 */
#include "phases/clip_groups.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "model/run.h"
#include "phases/clips_work.h"
#include "phases/fades.h"
#include "phases/name_matching.h"
#include "readers/tempo_map.h"
#include "util/text_util.h"

namespace {

// The outermost group has depth 0, so nine levels are expanded. The limit also ends the recursion
// for a group that contains itself.
constexpr int32_t kMaxGroupDepth = 8;

// One piece made at this level, with its window edges in samples from the group's origin.
struct Edge {
    // An index and not a pointer, since the vector of pieces may move its storage as it grows.
    size_t piece;
    int64_t lo;
    int64_t hi;
};

struct KeptFade {
    int64_t position;  // samples from the group's origin
    // Points into the caller's fade list, which must not change while the fades are being bound.
    const FadeRecord* record;
};

// One side of a group fade: shape, curvature and whether it is drawn exactly.
struct MappedSide {
    double shape = 0;
    double curvature = 0;
    bool exact = false;
};

// Pairs the mapped shape with the decision whether its deviation calls for an exact drawing.
MappedSide group_fade_side(Run& run, const FadeRecord& record, bool in_side) {
    const MappedFadeSide mapped = map_fade_side(run.stats, record, in_side);
    return {mapped.shape, mapped.curvature, side_drawn_exactly(run, mapped.deviation)};
}

// The approximate shape and curvature are set in either case; the exact fields are added only when
// the side is to be drawn exactly. A fade-in takes the record's "a" shape byte and value.
void set_in_side(GroupPiece& piece, const MappedSide& side, const FadeRecord& record,
                 double length) {
    piece.fade_in_len = length;
    piece.fade_in_shape = side.shape;
    piece.fade_in_curve = side.curvature;
    if (!side.exact) return;
    piece.fade_in_exact = 1;
    piece.fade_in_pt[0] = static_cast<int32_t>(record.byte);
    piece.fade_in_pt[1] = static_cast<int32_t>(record.shape_byte_a);
    piece.fade_in_pt[2] = record.shape_value_a;
    piece.fade_in_exact_len = length;
}

// Mirrors set_in_side, but reads the record's "b" shape byte and value; record.byte serves both
// sides.
void set_out_side(GroupPiece& piece, const MappedSide& side, const FadeRecord& record,
                  double length) {
    piece.fade_out_len = length;
    piece.fade_out_shape = side.shape;
    piece.fade_out_curve = side.curvature;
    if (!side.exact) return;
    piece.fade_out_exact = 1;
    piece.fade_out_pt[0] = static_cast<int32_t>(record.byte);
    piece.fade_out_pt[1] = static_cast<int32_t>(record.shape_byte_b);
    piece.fade_out_pt[2] = record.shape_value_b;
    piece.fade_out_exact_len = length;
}

// Fades inside the group bound to the pieces' edges (within two samples).
void bind_group_fades(Run& run, const std::vector<KeptFade>& kept, std::vector<Edge>& edges,
                      std::vector<GroupPiece>& pieces, int64_t window_start, int64_t window_length,
                      double rate, uint32_t* lost_fades) {
    // Nested calls pass no counter, so the pointer may be null.
    auto lose = [&] {
        if (lost_fades) ++*lost_fades;
    };
    for (const KeptFade& fade : kept) {
        const FadeRecord& record = *fade.record;
        const int64_t p = fade.position;
        const double length_samples = std::trunc(record.end);
        const double pre = record.start;
        Edge* ending = nullptr;
        Edge* starting = nullptr;
        // The first piece in list order that matches is used for each side. A fade at p needs a
        // piece ending there, one starting there, or both, depending on its kind. Edges moved by
        // an earlier crossfade are compared where they now lie.
        for (Edge& e : edges) {
            if (!ending && std::llabs(e.hi - p) <= 2) ending = &e;
            if (!starting && std::llabs(e.lo - p) <= 2) starting = &e;
        }
        MappedSide in_side, out_side;
        // Kind 2 is a fade-out alone and kind 3 a fade-in alone, so the side that is not needed is
        // not mapped.
        if (record.kind != 2) in_side = group_fade_side(run, record, true);
        if (record.kind != 3) out_side = group_fade_side(run, record, false);

        if (record.kind == 2) {
            if (!ending) {
                lose();
                continue;
            }
            GroupPiece& piece = pieces[ending->piece];
            // A fade cannot outlast its piece: 48000 samples at a rate of 48000 on a piece of 0.5
            // s become 0.5 s.
            set_out_side(piece, out_side, record, std::min(piece.length, length_samples / rate));
        } else if (record.kind == 3) {
            if (!starting) {
                lose();
                continue;
            }
            GroupPiece& piece = pieces[starting->piece];
            set_in_side(piece, in_side, record, std::min(piece.length, length_samples / rate));
        } else if (record.kind == 1) {
            // A crossfade makes its two pieces overlap. With a rate of 48000, a length of 4800 and
            // a start of 2400, the outgoing piece grows by 2400 samples and the incoming one
            // begins 2400 earlier, an overlap of 0.1 s, provided there is room on both sides.
            if (!ending || !starting) {
                lose();
                continue;
            }
            GroupPiece& out_piece = pieces[ending->piece];
            GroupPiece& in_piece = pieces[starting->piece];
            // The part after the edge may not run past the end of the group's window.
            const double post = std::min(length_samples - std::trunc(pre),
                                         static_cast<double>(window_start + window_length -
                                                             ending->hi));
            // The part before the edge is limited twice: by the start of the window here, and next
            // by the source material that lies ahead of the incoming piece.
            double pre_cut = std::min(static_cast<double>(starting->lo - window_start),
                                      std::trunc(pre));
            pre_cut = std::min(pre_cut, std::trunc(in_piece.offset * rate));
            // Both sides need at least one sample. This is decided before either piece is changed,
            // so a lost crossfade leaves them as they were.
            if (post < 1 || pre_cut < 1) {
                lose();
                continue;
            }
            // Uses the limited parts, so the fade length equals the overlap actually made even
            // when it is shorter than the stored one.
            const double span = (pre_cut + post) / rate;
            out_piece.length += post / rate;
            set_out_side(out_piece, out_side, record, span);
            out_piece.crossfades_out = 1;
            // Offset, start and length move by the same amount, which keeps the audio in its place
            // on the timeline.
            in_piece.offset -= pre_cut / rate;
            in_piece.start -= pre_cut / rate;
            in_piece.length += pre_cut / rate;
            set_in_side(in_piece, in_side, record, span);
            // The edges follow their pieces, so fades handled later see the new bounds.
            ending->hi += static_cast<int64_t>(post);
            starting->lo -= static_cast<int64_t>(pre_cut);
        } else {
            lose();
        }
    }
}

}  // namespace

// The window is the part of the group that sounds, and `position` is the time in seconds at which
// its start plays. Results are added to `pieces`, `unread` and `fades`, so the caller sets their
// starting values; `pieces` may already hold the pieces of outer levels.
void expand_clip_group(Run& run, const std::vector<ClipGroupEntry>& entries,
                       const std::vector<ClipGroupContent>& contents,
                       const std::vector<RegionRecord>& regions,
                       const std::vector<uint64_t>* sync_offsets, int32_t g, int64_t window_start,
                       int64_t window_length, double position, double rate, bool muted,
                       int32_t depth, std::vector<GroupPiece>& pieces, uint32_t& unread,
                       uint32_t& fades, const std::vector<FadeRecord>* fade_records,
                       uint32_t* lost_fades) {
    if (depth > kMaxGroupDepth || g < 0 || static_cast<size_t>(g) >= entries.size()) {
        ++unread;
        return;
    }
    const int32_t content_index = entries[static_cast<size_t>(g)].content_index;
    // Only contents whose closing value is 1 are expanded; otherwise the whole group counts as one
    // unread item.
    if (content_index < 0 || static_cast<size_t>(content_index) >= contents.size() ||
        contents[static_cast<size_t>(content_index)].closing != 1) {
        ++unread;
        return;
    }
    const ClipGroupContent& content = contents[static_cast<size_t>(content_index)];
    const int64_t zero = static_cast<int64_t>(kStoredTickZero);
    const int64_t window_end = window_start + window_length;

    std::vector<Edge> edges;
    std::vector<KeptFade> kept;
    for (const ClipGroupMember& m : content.members) {
        // Such a member is a fade, and its region_index points into the fade records instead of
        // the regions. It is counted even when it cannot be kept for binding.
        if (m.end_byte_set) {
            ++fades;
            if (fade_records && m.region_index < fade_records->size() &&
                (*fade_records)[m.region_index].kind != 0 && m.raw_position > 999999999999ULL &&
                m.raw_position - kStoredTickZero < (uint64_t(1) << 62)) {
                kept.push_back({static_cast<int64_t>(m.raw_position - kStoredTickZero),
                                &(*fade_records)[m.region_index]});
            }
            continue;
        }
        // A member with neither end-byte flag set is passed over without being counted.
        if (!m.end_byte_zero) continue;
        // The check keeps the subtraction from going below zero and the signed value within range.
        if (m.raw_position < kStoredTickZero || m.raw_position - kStoredTickZero >= (uint64_t(1) << 62)) {
            ++unread;
            continue;
        }
        const int64_t rel = static_cast<int64_t>(m.raw_position) - zero;
        // Muting is inherited: a muted group mutes everything inside it, at any depth.
        const bool member_muted = muted || m.flag_9 != 0;
        if (m.by_entry) {
            const uint32_t h = m.region_index;
            if (h >= entries.size() || !entries[h].ticks) {
                ++unread;
                continue;
            }
            const ClipGroupEntry& nested = entries[h];
            const int64_t nested_length = static_cast<int64_t>(std::min<uint64_t>(nested.length, uint64_t(1) << 62));
            // Only the overlap with the window is expanded. With a window of 1000 to 5000 and a
            // nested group at 500, of length 3000 and start 200, the overlap is 1000 to 3500, so
            // the nested window starts at 1000 - 500 + 200 = 700 and lasts 2500.
            const int64_t lo = std::max(rel, window_start);
            const int64_t hi = std::min(rel + nested_length, window_end);
            if (hi <= lo) continue;
            const int64_t nested_start = static_cast<int64_t>(std::min<uint64_t>(nested.start, uint64_t(1) << 62));
            // No fade records are passed down, so fades inside nested groups are counted but not
            // bound to pieces.
            expand_clip_group(run, entries, contents, regions, sync_offsets, static_cast<int32_t>(h),
                              lo - rel + nested_start, hi - lo,
                              position + static_cast<double>(lo - window_start) / rate, rate,
                              member_muted, depth + 1, pieces, unread, fades, nullptr, nullptr);
            continue;
        }
        if (m.region_index >= regions.size()) {
            ++unread;
            continue;
        }
        const RegionRecord& region = regions[m.region_index];
        // When sync offsets are given, a member's position is that of its sync point, so the
        // region starts earlier by the offset: position 10000 with a sync offset of 3000 starts at
        // 7000.
        int64_t rs = rel;
        if (sync_offsets && m.region_index < sync_offsets->size())
            rs = rel - static_cast<int64_t>(std::min<uint64_t>((*sync_offsets)[m.region_index], uint64_t(1) << 62));
        const int64_t lo = std::max(window_start, rs);
        const int64_t hi = std::min(rs + region.length, window_end);
        if (lo >= hi) continue;
        GroupPiece piece;
        piece.region_index = m.region_index;
        piece.start = static_cast<double>(lo - window_start) / rate + position;
        piece.length = static_cast<double>(hi - lo) / rate;
        // Adds what the window cuts from the front to the region's own offset. If that region has
        // offset 500 and the window starts at 8000, the piece reads from 8000 - 7000 + 500 = 1500
        // samples.
        piece.offset = static_cast<double>(lo - rs + region.offset) / rate;
        piece.muted = member_muted ? 1 : 0;
        // The distance from the piece's start to the sync point, 2000 samples in that case; it is
        // 0 when the window cuts the sync point away.
        const double sync = static_cast<double>(rel - lo) / rate;
        piece.sync_offset = sync > 0 ? sync : 0.0;
        // Recorded before the piece is added, so pieces.size() is its index. Pieces of nested
        // groups get no edge at this level, so outer fades do not bind to them.
        edges.push_back({pieces.size(), lo, hi});
        pieces.push_back(piece);
    }
    // Done after the loop because a fade may be listed ahead of the pieces it belongs to.
    if (fade_records) bind_group_fades(run, kept, edges, pieces, window_start, window_length, rate, lost_fades);
}

// Step 9: clip groups on the playlists laid out flat.
void flatten_clip_groups(Run& run, ClipsWork& work, SessionModel& model) {
    RunStats& stats = run.stats;
    const std::vector<ClipGroupEntry>& entries = work.group_entries;
    const std::vector<ClipGroupContent>& contents = work.group_contents;
    const auto& regions = model.regions.audio_regions;
    // The lists made here for tracks that had none: putting one in the model moves the others
    // the work points at, so they are kept apart (in place as more are made) and put in after.
    std::deque<std::vector<ClipItem>> made;
    // Runs parallel to `made`, one entry per list.
    std::vector<size_t> made_for;  // per list made: its position in the track order

    for (size_t t = 0; t < model.track_order.size(); ++t) {
        const PlaylistPlacements* q = record_for(work, t);
        if (!q) continue;
        const bool ticks = work.ticks_at[t] != 0;
        const std::string& track_name = track_name_at(work, t);
        for (size_t j = 0, n_entries = entry_count(*q); j < n_entries; ++j) {
            if (!is_group_entry(*q, j) || !is_clip_entry(*q, j)) continue;
            const uint32_t g = q->region_index[j];
            const double position = raw_to_seconds(q->raw_position[j], ticks, work);
            // A group that cannot be expanded is counted and its track noted, and the playlist's
            // other entries go on.
            if (g >= entries.size() || !entries[g].ticks || entries[g].content_index < 0) {
                ++stats.group_pieces_unread;
                stats.group_pieces_unread_names.push_back(track_name);
                continue;
            }
            const ClipGroupEntry& entry = entries[g];
            std::vector<GroupPiece> pieces;
            uint32_t unread = 0;
            const int64_t cap = int64_t(1) << 62;
            expand_clip_group(run, entries, contents, regions,
                              work.clip_lists_in_step ? &work.sync_offset_values() : nullptr,
                              static_cast<int32_t>(g),
                              static_cast<int64_t>(std::min<uint64_t>(entry.start, cap)),
                              static_cast<int64_t>(std::min<uint64_t>(entry.length, cap)),
                              position, work.rate, q->byte_9[j] != 0, 0, pieces, unread,
                              stats.group_fades, &work.fades, &stats.group_fades_lost);
            // The count grows by each unread item, while the track is named once per group.
            if (unread) {
                stats.group_pieces_unread += unread;
                stats.group_pieces_unread_names.push_back(track_name);
            }
            ++stats.clip_groups_flat;
            // A later group on the same track finds the pointer set and adds to the same list, so
            // a track gets at most one entry in `made_for`.
            if (!work.clips_at[t]) {
                work.clips_at[t] = &made.emplace_back();
                made_for.push_back(t);
            }
            std::vector<ClipItem>& clips = *work.clips_at[t];
            for (const GroupPiece& piece : pieces) {
                const RegionRecord* region =
                    piece.region_index < regions.size() ? &regions[piece.region_index] : nullptr;
                // A clip needs a media file, so a piece whose region names none is counted as
                // unread and dropped.
                if (!region || region->file_name.empty()) {
                    ++stats.group_pieces_unread;
                    continue;
                }
                ClipItem clip;
                clip.region_index = piece.region_index;
                clip.start = piece.start;
                clip.length = piece.length;
                clip.offset = piece.offset;
                clip.muted = piece.muted;
                clip.sync_offset = piece.sync_offset;
                clip.fade_in_len = piece.fade_in_len;
                clip.fade_out_len = piece.fade_out_len;
                clip.fade_in_shape = piece.fade_in_shape;
                clip.fade_out_shape = piece.fade_out_shape;
                clip.fade_in_curve = piece.fade_in_curve;
                clip.fade_out_curve = piece.fade_out_curve;
                clip.fade_in_exact = piece.fade_in_exact;
                clip.fade_out_exact = piece.fade_out_exact;
                std::copy(piece.fade_in_pt, piece.fade_in_pt + 3, clip.fade_in_pt);
                std::copy(piece.fade_out_pt, piece.fade_out_pt + 3, clip.fade_out_pt);
                clip.fade_in_exact_len = piece.fade_in_exact_len;
                clip.fade_out_exact_len = piece.fade_out_exact_len;
                clip.crossfades_out = piece.crossfades_out;
                clip.name = region->name;
                clip.file_name = path_basename(region->file_name);
                // The key is made from the file name without its folder.
                clip.file_key = name_match_key(clip.file_name);
                clip.group_name = entry.name;
                // Rounds to the nearest sample, because the trip through seconds can land just
                // below a whole number and plain truncation would then lose one.
                const double samples = std::trunc(clip.offset * work.rate + 0.5);
                // An offset that does not fit 32 bits is stored as 0, as are negative ones.
                clip.offset_samples =
                    samples > 0 && samples < 4294967295.0 ? static_cast<uint32_t>(samples) : 0;
                // A clip counts as the whole file when its name has no dash-and-digits ending and
                // it starts within the first 63 samples: "Kick" at 40 does, "Kick-01" does not.
                clip.whole_file = !ends_with_dash_digits(clip.name) && clip.offset_samples <= 63;
                clip.placement_pos = -1;
                // All pieces of one group share the sequence number of the playlist entry they
                // came from.
                clip.placement_seq = static_cast<int64_t>(j);
                if (clip.fade_in_len > 0) ++stats.group_fade_ins;
                if (clip.fade_out_len > 0) ++stats.group_fade_outs;
                ++stats.clip_group_clips;
                clips.push_back(std::move(clip));
            }
        }
    }
    // Nothing was put in the model, so the pointers held by the work are still good.
    if (made.empty()) return;
    for (size_t k = 0; k < made.size(); ++k)
        model.clips_by_track[model.track_order[made_for[k]]] = std::move(made[k]);
    // Needed before returning: the entries set above point into `made`, which ends with this
    // function, and adding to the model may have moved the other lists.
    find_track_lists(work, model);
}
