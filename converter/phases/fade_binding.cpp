#include "phases/fade_binding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "model/run.h"
#include "phases/clip_envelopes.h"
#include "phases/clips_work.h"
#include "phases/fades.h"

namespace {

double clip_end(const ClipItem& c) { return c.start + (c.warped_length > 0 ? c.warped_length : c.length); }

// A track's clips by where they start and where they end, sorted by time, with the edges the
// fades move filed again beside them: a fade asks only the clips near it, each once, in clip
// order. A track of few clips is not filed: each fade asks all of them. One is kept for all
// the tracks: the room its lists grew to serves the next track.
class ClipEdges {
public:
    // Files the edges of a track's clips in place of the track's before.
    void file_track(const std::vector<ClipItem>& clips) {
        if (filed_) {  // only a filed track leaves edges behind
            starts_.clear();
            ends_.clear();
            moved_starts_.clear();
            moved_ends_.clear();
        }
        filed_ = clips.size() > kFewClips;
        count_ = clips.size();
        if (!filed_) return;
        for (size_t k = 0; k < clips.size(); ++k) {
            file(starts_, clips[k].start, k);
            file(ends_, clip_end(clips[k]), k);
        }
        // The clips come in start order and mostly end in it too.
        sort_edges(starts_);
        sort_edges(ends_);
    }

    // Calls `ask` with every clip number, in clip order, that may start (or end) within 5 ms of
    // `pos`: with every clip when the track's clips are not filed or `pos` is too far out to
    // tell 5 ms apart.
    template <class Ask>
    void for_each_near(double pos, bool ends, Ask ask) const {
        if (!filed_ || !std::isfinite(pos) || std::fabs(pos) > kFarOut) {
            for (size_t k = 0; k < count_; ++k) ask(k);
            return;
        }
        for (const size_t k : near(pos, ends)) ask(k);
    }

private:
    const std::vector<size_t>& near(double pos, bool ends) const {
        found_.clear();
        const double from = pos - kReach, to = pos + kReach;
        const auto& sorted = ends ? ends_ : starts_;
        for (auto at = std::lower_bound(sorted.begin(), sorted.end(), std::make_pair(from, size_t{0}));
             at != sorted.end() && at->first <= to; ++at)
            found_.push_back(at->second);
        const auto& moved = ends ? moved_ends_ : moved_starts_;
        for (auto at = moved.lower_bound(from); at != moved.end() && at->first <= to; ++at)
            found_.push_back(at->second);
        // An edge filed before it moved may be asked again: the fade's own test leaves it out.
        std::sort(found_.begin(), found_.end());
        found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
        return found_;
    }

public:
    // Clip `k` moved: its edges are filed again.
    void moved(const std::vector<ClipItem>& clips, size_t k) {
        if (!filed_) return;
        if (std::isfinite(clips[k].start)) moved_starts_.emplace(clips[k].start, k);
        const double end = clip_end(clips[k]);
        if (std::isfinite(end)) moved_ends_.emplace(end, k);
    }

private:
    static constexpr size_t kFewClips = 64;
    static constexpr double kReach = 0.006;  // seconds: more than the 5 ms a fade reaches
    static constexpr double kFarOut = 1e9;   // seconds: beyond, every clip is asked

    // An edge that is not a finite time is never within 5 ms of a fade: it is not filed.
    static void file(std::vector<std::pair<double, size_t>>& list, double at, size_t k) {
        if (std::isfinite(at)) list.emplace_back(at, k);
    }
    // A list already in order is left as it is: each (time, clip) pair is unique, so the
    // list has one sorted order.
    static void sort_edges(std::vector<std::pair<double, size_t>>& list) {
        if (!std::is_sorted(list.begin(), list.end())) std::sort(list.begin(), list.end());
    }

    bool filed_ = false;
    size_t count_ = 0;
    std::vector<std::pair<double, size_t>> starts_, ends_;
    std::multimap<double, size_t> moved_starts_, moved_ends_;
    mutable std::vector<size_t> found_;
};

// The clip that ends at `pos` (within 5 ms): the one of the latest entry before the fade's
// entry `jj`, else the nearest; null when none.
ClipItem* clip_ending_at(std::vector<ClipItem>& clips, const ClipEdges& edges, double pos,
                         int32_t jj) {
    ClipItem* by_index = nullptr;
    ClipItem* nearest = nullptr;
    double nearest_d = 0;
    edges.for_each_near(pos, true, [&](size_t k) {
        ClipItem& c = clips[k];
        const double end = c.start + (c.warped_length > 0 ? c.warped_length : c.length);
        const double d = std::fabs(end - pos);
        if (!(d < 0.005)) return;
        if (c.entry_index >= 0 && c.entry_index < jj &&
            (!by_index || c.entry_index > by_index->entry_index))
            by_index = &c;
        if (!nearest || d < nearest_d) {
            nearest = &c;
            nearest_d = d;
        }
    });
    return by_index ? by_index : nearest;
}

// The clip that starts at `pos` (within 5 ms): the one of the first entry after the fade's
// entry `jj`, else the nearest; null when none.
ClipItem* clip_starting_at(std::vector<ClipItem>& clips, const ClipEdges& edges, double pos,
                           int32_t jj) {
    ClipItem* by_index = nullptr;
    ClipItem* nearest = nullptr;
    double nearest_d = 0;
    edges.for_each_near(pos, false, [&](size_t k) {
        ClipItem& c = clips[k];
        const double d = std::fabs(c.start - pos);
        if (!(d < 0.005)) return;
        if (c.entry_index > jj && (!by_index || c.entry_index < by_index->entry_index))
            by_index = &c;
        if (!nearest || d < nearest_d) {
            nearest = &c;
            nearest_d = d;
        }
    });
    return by_index ? by_index : nearest;
}

// A crossfade at `pos` between the clip E that ends and the clip B that starts there: both
// clips extended under the fade where their sources reach, else the fade split between them.
void bind_crossfade(const ClipsWork& work, const FadeRecord& record, double pos, ClipItem& E,
                    ClipItem& B, Run& run) {
    const double rate = work.rate;
    auto eva = [&](const ClipItem& clip, double span) {
        return envelope_value_at(clip, span, work.warp_maps, work.warp_origins, work.sample_maps,
                                 work.seconds_per_tick, rate, work.time_base);
    };
    const double L = record.end / rate;
    const double pre = record.start / rate;
    const MappedFadeSide in = map_fade_side(run.stats, record, true);
    const MappedFadeSide out = map_fade_side(run.stats, record, false);
    const double post = L - pre;
    const double end_e = E.start + (E.warped_length > 0 ? E.warped_length : E.length);
    const double gA = pos - end_e;
    const double xA = std::fabs(gA) * rate >= 0.5 && gA + post > 0 ? gA + post : post;
    bool extended = false;
    double pre_ext = 0, sA = 0, sB = 0;
    const double yB = (B.start - pos) + pre;
    bool tried = false;
    if (std::fabs(B.start - pos) * rate >= 0.5 && yB >= 0 && B.start >= yB) {
        const double s = eva(B, -yB);
        if (B.offset >= s) {
            extended = true;
            tried = true;
            pre_ext = yB;
            sB = s;
            sA = eva(E, xA);
        }
    }
    if (!tried) {
        sA = eva(E, xA);
        sB = eva(B, -pre);
        if (B.offset >= sB && B.start >= pre) {
            extended = true;
            pre_ext = pre;
        }
    }
    E.fade_out_shape = out.shape;
    E.fade_out_curve = out.curvature;
    B.fade_in_shape = in.shape;
    B.fade_in_curve = in.curvature;
    E.crossfades_out = 1;
    if (extended) {
        E.fade_out_len = L;
        E.length += sA;
        if (E.warped_length > 0) E.warped_length += xA;
        B.offset -= sB;
        B.start -= pre_ext;
        B.length += sB;
        if (B.warped_length > 0) B.warped_length += pre_ext;
        B.fade_in_len = L;
        set_item_fade(run, B, true, record, L, in.deviation);
        set_item_fade(run, E, false, record, L, out.deviation);
    } else {
        E.fade_out_len = pre > 0 ? pre : L;
        B.fade_in_len = post > 0 ? post : L;
        E.fade_out_exact = 0;
        B.fade_in_exact = 0;
        if (in.deviation > 0) count_inexact_fade(run.stats, in.deviation);
        if (out.deviation > 0) count_inexact_fade(run.stats, out.deviation);
    }
}

// The fade of entry `j` bound to the clips at its position: a fade-in, a fade-out or a
// crossfade, counted, or counted as without an edge or not understood.
void bind_fade_entry(const ClipsWork& work, const PlaylistPlacements& q, size_t j, bool ticks,
                     std::vector<ClipItem>& clips, ClipEdges& edges, Run& run) {
    RunStats& stats = run.stats;
    // A fade left out as asked is no record the session failed to give.
    if (work.fades_left_out) return;
    const uint32_t index = q.region_index[j];
    if (index >= work.fades.size() || work.fades[index].kind == 0) {
        ++stats.fades_not_understood;
        return;
    }
    const FadeRecord& record = work.fades[index];
    const double pos = raw_to_seconds(q.raw_position[j], ticks, work);
    const double L = record.end / work.rate;
    const int32_t jj = static_cast<int32_t>(j);
    ClipItem* E = clip_ending_at(clips, edges, pos, jj);
    ClipItem* B = clip_starting_at(clips, edges, pos, jj);

    if (record.kind == 3) {
        if (!B) {
            ++stats.fades_no_edge;
            return;
        }
        const MappedFadeSide side = map_fade_side(run.stats, record, true);
        B->fade_in_len = L;
        B->fade_in_shape = side.shape;
        B->fade_in_curve = side.curvature;
        set_item_fade(run, *B, true, record, L, side.deviation);
        ++stats.fade_ins;
    } else if (record.kind == 2) {
        if (!E) {
            ++stats.fades_no_edge;
            return;
        }
        const MappedFadeSide side = map_fade_side(run.stats, record, false);
        E->fade_out_len = L;
        E->fade_out_shape = side.shape;
        E->fade_out_curve = side.curvature;
        set_item_fade(run, *E, false, record, L, side.deviation);
        ++stats.fade_outs;
    } else if (record.kind == 1) {
        if (!E || !B) {
            ++stats.fades_no_edge;
            return;
        }
        bind_crossfade(work, record, pos, *E, *B, run);
        edges.moved(clips, static_cast<size_t>(E - clips.data()));
        edges.moved(clips, static_cast<size_t>(B - clips.data()));
        ++stats.crossfades;
    } else {
        ++stats.fades_not_understood;
    }
}

}  // namespace

// Step 12: fades and crossfades bound to the clip edges they sit on.
void bind_fades(Run& run, ClipsWork& work, SessionModel& model) {
    ClipEdges edges;
    for (size_t t = 0; t < model.track_order.size(); ++t) {
        const PlaylistPlacements* q = record_for(work, t);
        if (!q) continue;
        const bool ticks = work.ticks_at[t] != 0;
        static std::vector<ClipItem> no_clips;
        std::vector<ClipItem>& clips = work.clips_at[t] ? *work.clips_at[t] : no_clips;
        edges.file_track(clips);
        for (size_t j = 0, n_entries = entry_count(*q); j < n_entries; ++j)
            if (is_fade_reference(*q, j)) bind_fade_entry(work, *q, j, ticks, clips, edges, run);
        sort_clips_by_start(clips);
    }
}
