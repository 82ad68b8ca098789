#include "phases/clip_groups.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "phases/fades.h"
#include "model/run.h"
#include "readers/tempo_map.h"

namespace {

constexpr int32_t kMaxGroupDepth = 8;

// One piece made at this level, with its window edges in samples from the group's origin.
struct Edge {
    size_t piece;
    int64_t lo;
    int64_t hi;
};

struct KeptFade {
    int64_t position;  // samples from the group's origin
    const FadeRecord* record;
};

// Maps one side of a group fade: shape, curvature and whether it is drawn exactly.
struct MappedSide {
    double shape = 0;
    double curvature = 0;
    bool exact = false;
};

MappedSide map_side(Run& run, const FadeRecord& record, bool in_side) {
    MappedSide side;
    double deviation = 0;
    side.shape = map_fade_shape(run, record, in_side, side.curvature, deviation);
    if (deviation > 0) {
        if (!run.settings.plain_fades)
            side.exact = true;
        else
            count_inexact_fade(run, deviation);
    }
    return side;
}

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
        for (Edge& e : edges) {
            if (!ending && std::llabs(e.hi - p) <= 2) ending = &e;
            if (!starting && std::llabs(e.lo - p) <= 2) starting = &e;
        }
        MappedSide in_side, out_side;
        if (record.kind != 2) in_side = map_side(run, record, true);
        if (record.kind != 3) out_side = map_side(run, record, false);

        if (record.kind == 2) {
            if (!ending) {
                lose();
                continue;
            }
            GroupPiece& piece = pieces[ending->piece];
            set_out_side(piece, out_side, record, std::min(piece.length, length_samples / rate));
        } else if (record.kind == 3) {
            if (!starting) {
                lose();
                continue;
            }
            GroupPiece& piece = pieces[starting->piece];
            set_in_side(piece, in_side, record, std::min(piece.length, length_samples / rate));
        } else if (record.kind == 1) {
            if (!ending || !starting) {
                lose();
                continue;
            }
            GroupPiece& out_piece = pieces[ending->piece];
            GroupPiece& in_piece = pieces[starting->piece];
            const double post = std::min(length_samples - std::trunc(pre),
                                         static_cast<double>(window_start + window_length -
                                                             ending->hi));
            double pre_cut = std::min(static_cast<double>(starting->lo - window_start),
                                      std::trunc(pre));
            pre_cut = std::min(pre_cut, std::trunc(in_piece.offset * rate));
            if (post < 1 || pre_cut < 1) {
                lose();
                continue;
            }
            const double span = (pre_cut + post) / rate;
            out_piece.length += post / rate;
            set_out_side(out_piece, out_side, record, span);
            out_piece.crossfades_out = 1;
            in_piece.offset -= pre_cut / rate;
            in_piece.start -= pre_cut / rate;
            in_piece.length += pre_cut / rate;
            set_in_side(in_piece, in_side, record, span);
            ending->hi += static_cast<int64_t>(post);
            starting->lo -= static_cast<int64_t>(pre_cut);
        } else {
            lose();
        }
    }
}

}  // namespace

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
        if (!m.end_byte_zero) continue;
        if (m.raw_position < kStoredTickZero || m.raw_position - kStoredTickZero >= (uint64_t(1) << 62)) {
            ++unread;
            continue;
        }
        const int64_t rel = static_cast<int64_t>(m.raw_position) - zero;
        const bool member_muted = muted || m.flag_9 != 0;
        if (m.by_entry) {
            const uint32_t h = m.region_index;
            if (h >= entries.size() || !entries[h].ticks) {
                ++unread;
                continue;
            }
            const ClipGroupEntry& nested = entries[h];
            const int64_t nested_length = static_cast<int64_t>(std::min<uint64_t>(nested.length, uint64_t(1) << 62));
            const int64_t lo = std::max(rel, window_start);
            const int64_t hi = std::min(rel + nested_length, window_end);
            if (hi <= lo) continue;
            const int64_t nested_start = static_cast<int64_t>(std::min<uint64_t>(nested.start, uint64_t(1) << 62));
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
        piece.offset = static_cast<double>(lo - rs + region.offset) / rate;
        piece.muted = member_muted ? 1 : 0;
        const double sync = static_cast<double>(rel - lo) / rate;
        piece.sync_offset = sync > 0 ? sync : 0.0;
        edges.push_back({pieces.size(), lo, hi});
        pieces.push_back(piece);
    }
    if (fade_records) bind_group_fades(run, kept, edges, pieces, window_start, window_length, rate, lost_fades);
}
