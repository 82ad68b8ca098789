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
#include "phases/name_groups.h"

// The entries of one map by name (each name once, as the map holds it).
template <class T>
class NamedEntries {
public:
    using Entry = std::pair<const std::string, T>;

    explicit NamedEntries(const std::map<std::string, T>& table) {
        entries_.reserve(table.size());
        for (const Entry& entry : table) entries_.push_back(&entry);
        groups_ = NameGroups(entries_.size(), KeyOf{entries_}, false);
    }

    // The map's entry under `name`; null when there is none.
    const Entry* entry(const std::string& name) const {
        const uint32_t k = groups_.first(name, KeyOf{entries_});
        return k == NameGroups::kNone ? nullptr : entries_[k];
    }
    // Its value; null when there is none.
    const T* find(const std::string& name) const {
        const Entry* found = entry(name);
        return found ? &found->second : nullptr;
    }
    // The value under `first`, else under `second`; null when neither. A track's name and its
    // strip name are most often one name, looked up once.
    const T* find_either(const std::string& first, const std::string& second) const {
        const T* found = find(first);
        return found || second == first ? found : find(second);
    }

private:
    struct KeyOf {
        const std::vector<const Entry*>& entries;
        const std::string& operator()(size_t k) const { return entries[k]->first; }
    };
    std::vector<const Entry*> entries_;
    NameGroups groups_;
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
