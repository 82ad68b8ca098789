// The queue's collisions kept for one revision of its rows and one set of naming settings, so
// every reader of one revision shares a single walk of the queue.
#pragma once

#include <cstdint>
#include <utility>

#include "queue.h"

class CollisionCache {
public:
    // The index for the queue as it is at revision `rev`; walked again only when the revision,
    // the row count or a naming setting differs from the last walk.
    const vadodo::CollisionIndex& get(const vadodo::Queue& queue, std::uint32_t rev) {
        const vadodo::QueueSettings& s = queue.settings;
        if (!valid_ || rev != rev_ || queue.rows.size() != index_.colliding.size() ||
            s.dest_mode != settings_.dest_mode || s.dest_path != settings_.dest_path ||
            s.reaper_dir != settings_.reaper_dir || s.suffix != settings_.suffix) {
            index_ = queue.collision_index();
            settings_ = s;
            rev_ = rev;
            valid_ = true;
            ++walks_;
        }
        return index_;
    }
    // The index of the queue's rows under the naming settings `naming`, worked out elsewhere,
    // taken as revision `rev`'s walk: get() keeps it while the revision, the row count and
    // every naming setting are still the same.
    void take(vadodo::CollisionIndex index, const vadodo::QueueSettings& naming, std::uint32_t rev) {
        index_ = std::move(index);
        settings_ = naming;
        rev_ = rev;
        valid_ = true;
        ++walks_;
    }
    // How many walks were made.
    int walks() const { return walks_; }

private:
    bool valid_ = false;
    std::uint32_t rev_ = 0;
    vadodo::QueueSettings settings_;
    vadodo::CollisionIndex index_;
    int walks_ = 0;
};
