// Values by the session's 16-bit track index, walked in ascending order of the index: the
// entries in one list in the order they were made, and their positions in a second list sorted
// by index, where an ordered map made a node for each track. The indexes mostly come in rising
// order, so an entry is most often put in at the end with no search; one that comes out of
// order moves only the positions after it, never an entry. It answers and walks as an ordered
// map of the same entries does; unlike a map's, its entries may move when one is made (a
// pointer or iterator into it holds only until the next entry is made).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

template <class T>
class TrackMap {
public:
    using key_type = uint16_t;
    using mapped_type = T;
    using value_type = std::pair<uint16_t, T>;

    template <bool Const>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TrackMap::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const value_type&, value_type&>;
        using pointer = std::conditional_t<Const, const value_type*, value_type*>;
        using Entries = std::conditional_t<Const, const std::vector<value_type>, std::vector<value_type>>;

        Iterator() = default;
        Iterator(const uint32_t* at, Entries* entries) : at_(at), entries_(entries) {}
        operator Iterator<true>() const { return {at_, entries_}; }  // NOLINT: as a map's

        reference operator*() const { return (*entries_)[*at_]; }
        pointer operator->() const { return &(*entries_)[*at_]; }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++at_;
            return before;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }
        bool operator!=(const Iterator& other) const { return at_ != other.at_; }

    private:
        const uint32_t* at_ = nullptr;
        Entries* entries_ = nullptr;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    iterator begin() { return at(0); }
    iterator end() { return at(order_.size()); }
    const_iterator begin() const { return at(0); }
    const_iterator end() const { return at(order_.size()); }
    size_t size() const { return order_.size(); }
    // Room for `count` entries in all, so that making them moves none.
    void reserve(size_t count) {
        entries_.reserve(count);
        order_.reserve(count);
    }
    bool empty() const { return order_.empty(); }

    // The first entry whose index is not below `key`.
    iterator lower_bound(uint16_t key) { return at(position(key)); }
    const_iterator lower_bound(uint16_t key) const { return at(position(key)); }
    iterator find(uint16_t key) { return at(found(key)); }
    const_iterator find(uint16_t key) const { return at(found(key)); }

    // The entry under `key`, made with T{} when there is none; true when made.
    std::pair<iterator, bool> try_emplace(uint16_t key) {
        const size_t k = position(key);
        if (k < order_.size() && entries_[order_[k]].first == key) return {at(k), false};
        // Made in its place: no T is made apart and moved in.
        entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                              std::forward_as_tuple());
        order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(k),
                      static_cast<uint32_t>(entries_.size() - 1));
        return {at(k), true};
    }
    // As a map's; the hint is not needed (an entry after all others is found without a search).
    iterator try_emplace(const_iterator, uint16_t key) { return try_emplace(key).first; }
    T& operator[](uint16_t key) { return try_emplace(key).first->second; }
    iterator insert_or_assign(const_iterator, uint16_t key, T value) {
        const iterator entry = try_emplace(key).first;
        entry->second = std::move(value);
        return entry;
    }

private:
    iterator at(size_t k) { return {order_.data() + k, &entries_}; }
    const_iterator at(size_t k) const { return {order_.data() + k, &entries_}; }

    // The position in order_ of the first entry whose index is not below `key`.
    size_t position(uint16_t key) const {
        if (order_.empty() || entries_[order_.back()].first < key) return order_.size();
        return static_cast<size_t>(
            std::lower_bound(order_.begin(), order_.end(), key,
                             [this](uint32_t e, uint16_t k) { return entries_[e].first < k; }) -
            order_.begin());
    }
    // The position in order_ of the entry under `key`; order_.size() when there is none.
    size_t found(uint16_t key) const {
        const size_t k = position(key);
        return k < order_.size() && entries_[order_[k]].first == key ? k : order_.size();
    }

    std::vector<value_type> entries_;  // in the order they were made
    std::vector<uint32_t> order_;      // positions in entries_, by ascending index
};
