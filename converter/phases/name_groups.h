// The positions of a list grouped by the name each entry carries, found by hashing: made once
// for a pass, then asked per row or per track. The table holds positions only (a name is read
// back from the list when it is compared), so a list whose entries move while their names stay
// the same keeps its table; it takes a few allocations however many names it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/name_hash.h"

class NameGroups {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    NameGroups() = default;

    // Groups positions 0 .. count-1 by `name_of(k)` (a string_view or what converts to one).
    // Empty names are grouped too unless `skip_empty`.
    template <class NameOf>
    NameGroups(size_t count, NameOf name_of, bool skip_empty) {
        size_t room = 16;
        while (room < 2 * count) room *= 2;
        mask_ = room - 1;
        slots_.assign(room, kNone);
        hash_.resize(count);
        next_.assign(count, kNone);
        std::vector<uint32_t> last(count, kNone);  // per first position: its group's last
        for (size_t k = 0; k < count; ++k) {
            const std::string_view name = name_of(k);
            if (skip_empty && name.empty()) continue;
            const size_t hash = name_hash(name);
            hash_[k] = static_cast<uint32_t>(hash);
            const uint32_t position = static_cast<uint32_t>(k);
            for (size_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
                const uint32_t head = slots_[slot];
                if (head == kNone) {
                    slots_[slot] = position;
                    last[position] = position;
                    break;
                }
                if (hash_[head] == hash_[k] && std::string_view(name_of(head)) == name) {
                    next_[last[head]] = position;
                    last[head] = position;
                    break;
                }
            }
        }
    }

    // The first position named `name`; kNone when none is (or the name is empty and skipped).
    template <class NameOf>
    uint32_t first(std::string_view name, NameOf name_of) const {
        if (slots_.empty()) return kNone;
        const size_t hash = name_hash(name);
        const uint32_t short_hash = static_cast<uint32_t>(hash);
        for (size_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
            const uint32_t head = slots_[slot];
            if (head == kNone) return kNone;
            if (hash_[head] == short_hash && std::string_view(name_of(head)) == name) return head;
        }
    }

    // The next position with the name of `position`, in list order; kNone after the last.
    uint32_t next(uint32_t position) const { return next_[position]; }

private:
    size_t mask_ = 0;
    std::vector<uint32_t> slots_;  // a group's first position, or kNone
    std::vector<uint32_t> hash_;   // per position: the low bits of its name's hash
    std::vector<uint32_t> next_;   // per position: the next of its group, or kNone
};
