// Values by the session's 16-bit track index, kept in ascending order of the index: one list
// where an ordered map made a node for each track. The indexes mostly come in rising order, so
// an entry is most often put in at the end, with no search and no move. It answers and walks as
// an ordered map of the same entries does; unlike a map's, its entries move when one is put in
// (a pointer or iterator into it holds only until the next entry is made).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <class T>
class TrackMap {
public:
    using key_type = uint16_t;
    using mapped_type = T;
    using value_type = std::pair<uint16_t, T>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // The first entry whose index is not below `key`.
    iterator lower_bound(uint16_t key) { return entries_.begin() + static_cast<std::ptrdiff_t>(position(key)); }
    const_iterator lower_bound(uint16_t key) const {
        return entries_.begin() + static_cast<std::ptrdiff_t>(position(key));
    }
    iterator find(uint16_t key) {
        const iterator at = lower_bound(key);
        return at != end() && at->first == key ? at : end();
    }
    const_iterator find(uint16_t key) const {
        const const_iterator at = lower_bound(key);
        return at != end() && at->first == key ? at : end();
    }

    // The entry under `key`, made with T{} in its place when there is none; true when made.
    std::pair<iterator, bool> try_emplace(uint16_t key) {
        const size_t at = position(key);
        if (at < entries_.size() && entries_[at].first == key)
            return {entries_.begin() + static_cast<std::ptrdiff_t>(at), false};
        return {entries_.emplace(entries_.begin() + static_cast<std::ptrdiff_t>(at), key, T{}), true};
    }
    // As a map's: the hint is not needed (an entry at the end is found without a search).
    iterator try_emplace(const_iterator, uint16_t key) { return try_emplace(key).first; }
    T& operator[](uint16_t key) { return try_emplace(key).first->second; }
    iterator insert_or_assign(const_iterator, uint16_t key, T value) {
        const auto [at, made] = try_emplace(key);
        at->second = std::move(value);
        return at;
    }

private:
    size_t position(uint16_t key) const {
        if (entries_.empty() || entries_.back().first < key) return entries_.size();
        return static_cast<size_t>(
            std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const value_type& entry, uint16_t k) { return entry.first < k; }) -
            entries_.begin());
    }

    std::vector<value_type> entries_;
};
