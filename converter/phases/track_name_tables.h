// The session's tables a track block asks by the track's name, each hashed: the model's own
// hashed tables, and a hashed index made once for the project over each table that is still an
// ordered map. The writer asks them for every track, where a walk down an ordered map of
// thousands of names was much of what a track cost. Each index answers what its map answers,
// and lives no longer than the model it was made from.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/session_model.h"
#include "model/name_hash.h"

// The entries of one map by name (each name once, as the map holds it), found by the name's
// hash: a name hashed once is asked of every table.
template <class T>
class NamedEntries {
public:
    using Entry = std::pair<const std::string, T>;

    explicit NamedEntries(const std::map<std::string, T>& table) {
        if (table.empty()) return;
        size_t room = 16;
        while (room < 2 * table.size()) room *= 2;
        mask_ = room - 1;
        slots_.assign(room, kNone);
        entries_.reserve(table.size());
        hashes_.reserve(table.size());
        for (const Entry& entry : table) {
            const size_t hash = name_hash(entry.first);
            size_t slot = hash & mask_;
            while (slots_[slot] != kNone) slot = (slot + 1) & mask_;  // a map's names differ
            slots_[slot] = static_cast<uint32_t>(entries_.size());
            entries_.push_back(&entry);
            hashes_.push_back(static_cast<uint32_t>(hash));
        }
    }

    // The map's entry under `name`; null when there is none. An empty map is not searched.
    const Entry* entry(const HashedName& name) const {
        if (slots_.empty()) return nullptr;
        const uint32_t short_hash = static_cast<uint32_t>(name.hash);
        for (size_t slot = name.hash & mask_;; slot = (slot + 1) & mask_) {
            const uint32_t at = slots_[slot];
            if (at == kNone) return nullptr;
            if (hashes_[at] == short_hash && entries_[at]->first == name.text) return entries_[at];
        }
    }
    const Entry* entry(const std::string& name) const {
        return slots_.empty() ? nullptr : entry(HashedName(name));
    }
    // Its value; null when there is none.
    const T* find(const HashedName& name) const {
        const Entry* found = entry(name);
        return found ? &found->second : nullptr;
    }
    const T* find(const std::string& name) const {
        const Entry* found = entry(name);
        return found ? &found->second : nullptr;
    }
    // The value under `first`, else under `second`; null when neither. A track's name and its
    // strip name are most often one name, looked up once.
    const T* find_either(const HashedName& first, const HashedName& second) const {
        const T* found = find(first);
        return found || second.text == first.text ? found : find(second);
    }
    const T* find_either(const std::string& first, const std::string& second) const {
        if (slots_.empty()) return nullptr;
        return find_either(HashedName(first), HashedName(second));
    }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    size_t mask_ = 0;
    std::vector<const Entry*> entries_;
    std::vector<uint32_t> hashes_;  // per entry: the low bits of its name's hash
    std::vector<uint32_t> slots_;   // an entry's position, or kNone
};

struct TrackNameTables {
    explicit TrackNameTables(const SessionModel& model)
        : strip_index(model.strip_index),
          strip_timebase(model.strip_timebase),
          track_channels(model.track_tables.track_channels),
          view_states(model.mixer.view_state_table),
          colour_records(model.mixer.track_colour_records),
          colour_index(model.mixer.track_colour_index) {}

    const NameTable<size_t>& strip_index;   // the strips by name (hashed in the model)
    const NameTable<int>& strip_timebase;   // each track's timebase (hashed in the model)
    const NameTable<int>& track_channels;   // each output track's channel count (likewise)
    const NameTable<ViewState>& view_states;  // the mixer's view states (hashed in the model)
    NamedEntries<int32_t> colour_records;   // the colours set by hand
    NamedEntries<int32_t> colour_index;     // the default colours by colour coding
};
