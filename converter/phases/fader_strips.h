// The session's mixer strips that have a fader, found by name and by the position of their
// fader block: made once from the strip list, then asked per track, per channel and per send,
// each answer the one a walk over the strips in strip order gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/name_table.h"
#include "readers/mixer_strips.h"

class FaderStrips {
public:
    explicit FaderStrips(const std::vector<MixerStripRecord>& strips);

    // The first strip with a fader named `name`; null when there is none.
    const MixerStripRecord* first_named(const std::string& name) const;
    // The first strip with a fader named `first` or `second`; null when there is none.
    const MixerStripRecord* first_named_either(const std::string& first,
                                               const std::string& second) const;
    // The same for names hashed already.
    const MixerStripRecord* first_named_either(const HashedName& first,
                                               const HashedName& second) const;
    // Every strip with a fader named `first` or `second`, in strip order, each once.
    std::vector<const MixerStripRecord*> all_named_either(const std::string& first,
                                                          const std::string& second) const;
    std::vector<const MixerStripRecord*> all_named_either(const HashedName& first,
                                                          const HashedName& second) const;
    // The first strip whose fader lies in [start, end); null when there is none.
    const MixerStripRecord* first_fader_within(uint64_t start, uint64_t end) const;
    // The first strip whose fader lies strictly between `after` and `before`; null none.
    const MixerStripRecord* first_fader_between(uint64_t after, uint64_t before) const {
        return after == UINT64_MAX ? nullptr : first_fader_within(after + 1, before);
    }

private:
    static constexpr uint32_t kNone = UINT32_MAX;

    // The number of the first strip with a fader of that name; kNone when there is none.
    uint32_t first_of(const HashedName& name) const {
        const uint32_t* found = first_by_name_.find(name);
        return found ? *found : kNone;
    }

    const std::vector<MixerStripRecord>& strips_;
    // Per name, the first strip with a fader; per strip, the next one of its name (kNone: none).
    NameTable<uint32_t> first_by_name_;
    std::vector<uint32_t> next_of_name_;
    std::vector<std::pair<uint64_t, size_t>> by_fader_;  // (fader position, number)
};
