/*
 * Indexes the strips that have a fader by name and by fader position, and answers single lookups
 * with the lowest matching strip number. The constructor links strips of one name into a chain of
 * numbers, which the name lookups enter at its head; the position lookup scans a sorted list.
 * Strips without a fader enter neither index. Results point into the caller's vector, which is
 * held by reference and so must outlive this object and stay unchanged.
 */
#include "phases/fader_strips.h"

#include <algorithm>

FaderStrips::FaderStrips(const std::vector<MixerStripRecord>& strips) : strips_(strips) {
    by_fader_.reserve(strips.size());
    next_of_name_.assign(strips.size(), kNone);
    // Per name (by its position in the table), the last strip chained so far.
    std::vector<uint32_t> last_of_name;
    for (size_t k = 0; k < strips.size(); ++k) {
        if (!strips[k].fader_found) continue;
        const uint32_t number = static_cast<uint32_t>(k);
        // A position equal to the old size means the name is new, and last_of_name then grows in
        // step with the table. For strips A, B, A, all with faders, A's head is 0 and
        // next_of_name_[0] becomes 2.
        const size_t before = first_by_name_.size();
        const size_t position = first_by_name_.enter(strips[k].name);
        if (position == before) {
            first_by_name_.value_at(position) = number;
            last_of_name.push_back(number);
        } else {
            next_of_name_[last_of_name[position]] = number;
            last_of_name[position] = number;
        }
        by_fader_.emplace_back(strips[k].fader_position, k);
    }
    std::sort(by_fader_.begin(), by_fader_.end());
}

const MixerStripRecord* FaderStrips::first_named(const std::string& name) const {
    if (first_by_name_.empty()) return nullptr;
    const uint32_t number = first_of(HashedName(name));
    return number == kNone ? nullptr : &strips_[number];
}

const MixerStripRecord* FaderStrips::first_named_either(const std::string& first,
                                                        const std::string& second) const {
    if (first_by_name_.empty()) return nullptr;
    const HashedName hashed(first);
    return first_named_either(hashed, second == first ? hashed : HashedName(second));
}

std::vector<const MixerStripRecord*> FaderStrips::all_named_either(const std::string& first,
                                                                   const std::string& second) const {
    if (first_by_name_.empty()) return {};
    const HashedName hashed(first);
    return all_named_either(hashed, second == first ? hashed : HashedName(second));
}

const MixerStripRecord* FaderStrips::first_named_either(const HashedName& first,
                                                        const HashedName& second) const {
    const uint32_t a = first_of(first);
    const uint32_t b = first.text == second.text ? kNone : first_of(second);
    const uint32_t number = std::min(a, b);  // kNone is the largest
    return number == kNone ? nullptr : &strips_[number];
}

std::vector<const MixerStripRecord*> FaderStrips::all_named_either(const HashedName& first,
                                                                   const HashedName& second) const {
    uint32_t a = first_of(first);
    uint32_t b = first.text == second.text ? kNone : first_of(second);
    // Two names, two chains: merged in strip order (a strip has one name, so none is in both).
    std::vector<const MixerStripRecord*> found;
    // Both chains rise in strip number, so taking the smaller head keeps strip order, and a
    // finished chain, at kNone, loses to one still running. `next` is a reference, so advancing it
    // moves a or b itself.
    while (a != kNone || b != kNone) {
        uint32_t& next = a < b ? a : b;
        found.push_back(&strips_[next]);
        next = next_of_name_[next];
    }
    return found;
}

const MixerStripRecord* FaderStrips::first_fader_within(uint64_t start, uint64_t end) const {
    auto at = std::lower_bound(by_fader_.begin(), by_fader_.end(), std::make_pair(start, size_t{0}));
    const MixerStripRecord* first = nullptr;
    size_t first_number = 0;
    // The list is sorted by position, not by strip number, so the whole range is scanned for the
    // lowest number. An empty or reversed range gives null.
    for (; at != by_fader_.end() && at->first < end; ++at)
        if (!first || at->second < first_number) {
            first = &strips_[at->second];
            first_number = at->second;
        }
    return first;
}
