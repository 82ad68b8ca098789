#include "phases/fader_strips.h"

#include <algorithm>
#include <iterator>

FaderStrips::FaderStrips(const std::vector<MixerStripRecord>& strips) : strips_(strips) {
    by_fader_.reserve(strips.size());
    for (size_t k = 0; k < strips.size(); ++k) {
        if (!strips[k].fader_found) continue;
        by_name_[strips[k].name].push_back(k);
        by_fader_.emplace_back(strips[k].fader_position, k);
    }
    std::sort(by_fader_.begin(), by_fader_.end());
}

const std::vector<size_t>* FaderStrips::named(const std::string& name) const {
    const auto found = by_name_.find(name);
    return found == by_name_.end() ? nullptr : &found->second;
}

const MixerStripRecord* FaderStrips::first_named(const std::string& name) const {
    const std::vector<size_t>* list = named(name);
    return list ? &strips_[list->front()] : nullptr;
}

const MixerStripRecord* FaderStrips::first_named_either(const std::string& first,
                                                        const std::string& second) const {
    const std::vector<size_t>* a = named(first);
    const std::vector<size_t>* b = first == second ? nullptr : named(second);
    if (!a && !b) return nullptr;
    if (!a) return &strips_[b->front()];
    if (!b) return &strips_[a->front()];
    return &strips_[std::min(a->front(), b->front())];
}

std::vector<const MixerStripRecord*> FaderStrips::all_named_either(const std::string& first,
                                                                   const std::string& second) const {
    const std::vector<size_t>* a = named(first);
    const std::vector<size_t>* b = first == second ? nullptr : named(second);
    std::vector<size_t> numbers;
    if (a) numbers = *a;
    if (b) {
        // Two names, two lists: merged in strip order (a strip has one name, so none is in both).
        std::vector<size_t> merged;
        merged.reserve(numbers.size() + b->size());
        std::merge(numbers.begin(), numbers.end(), b->begin(), b->end(), std::back_inserter(merged));
        numbers = std::move(merged);
    }
    std::vector<const MixerStripRecord*> found;
    found.reserve(numbers.size());
    for (const size_t k : numbers) found.push_back(&strips_[k]);
    return found;
}

const MixerStripRecord* FaderStrips::first_fader_within(uint64_t start, uint64_t end) const {
    auto at = std::lower_bound(by_fader_.begin(), by_fader_.end(), std::make_pair(start, size_t{0}));
    const MixerStripRecord* first = nullptr;
    size_t first_number = 0;
    for (; at != by_fader_.end() && at->first < end; ++at)
        if (!first || at->second < first_number) {
            first = &strips_[at->second];
            first_number = at->second;
        }
    return first;
}
