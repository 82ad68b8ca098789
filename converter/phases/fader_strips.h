// The session's mixer strips that have a fader, found by name and by the position of their
// fader block: made once from the strip list, then asked per track, per channel and per send,
// each answer the one a walk over the strips in strip order gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "readers/mixer_strips.h"

class FaderStrips {
public:
    explicit FaderStrips(const std::vector<MixerStripRecord>& strips);

    // The first strip with a fader named `name`; null when there is none.
    const MixerStripRecord* first_named(const std::string& name) const;
    // The first strip with a fader named `first` or `second`; null when there is none.
    const MixerStripRecord* first_named_either(const std::string& first,
                                               const std::string& second) const;
    // Every strip with a fader named `first` or `second`, in strip order, each once.
    std::vector<const MixerStripRecord*> all_named_either(const std::string& first,
                                                          const std::string& second) const;
    // The first strip whose fader lies in [start, end); null when there is none.
    const MixerStripRecord* first_fader_within(uint64_t start, uint64_t end) const;
    // The first strip whose fader lies strictly between `after` and `before`; null none.
    const MixerStripRecord* first_fader_between(uint64_t after, uint64_t before) const {
        return after == UINT64_MAX ? nullptr : first_fader_within(after + 1, before);
    }

private:
    const std::vector<size_t>* named(const std::string& name) const;

    const std::vector<MixerStripRecord>& strips_;
    std::unordered_map<std::string, std::vector<size_t>> by_name_;  // strip numbers, in order
    std::vector<std::pair<uint64_t, size_t>> by_fader_;              // (fader position, number)
};
