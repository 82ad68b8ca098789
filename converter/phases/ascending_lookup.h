// Lookups in an ordered map asked mostly in ascending order of its keys.
#pragma once

// Finds keys in a map asked mostly in ascending order, as the track order asks its tables: a
// key not below the one asked before is sought from the entry found then, a few steps at most,
// before the map is searched.
template <class Map>
class AscendingLookup {
public:
    using Key = typename Map::key_type;
    explicit AscendingLookup(Map& map) : map_(map), at_(map.begin()) {}

    // The entry under `key`, else the map's end.
    typename Map::iterator find(const Key& key) {
        // `at_` is the first entry not below the key asked before: every entry ahead of it is
        // below that key, so below this one too when it is not smaller.
        bool found_bound = false;
        if (asked_ && !(key < last_)) {
            for (int steps = 0; steps < 4; ++steps) {
                if (at_ == map_.end() || !(at_->first < key)) {
                    found_bound = true;
                    break;
                }
                ++at_;
            }
        }
        if (!found_bound) at_ = map_.lower_bound(key);
        asked_ = true;
        last_ = key;
        return at_ != map_.end() && at_->first == key ? at_ : map_.end();
    }

private:
    Map& map_;
    typename Map::iterator at_;
    Key last_{};
    bool asked_ = false;
};
