// Values by track name, found by hashing, in the order their names were first entered: the
// tables a phase fills once per track and its users ask per track, where an ordered map made a
// node and a copy of the name for each entry and walked a dozen names to find one. Entering a
// name that is there already sets or keeps its value, as a map's [] and try_emplace do; nothing
// is taken out but by clear().
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/name_hash.h"

template <class T>
class NameTable {
public:
    struct Entry {
        std::string name;
        T value;
    };

    // The position in entries() of the entry under `name`, entered with T{} when the name is
    // not there yet. An entry keeps its position for the table's life (until clear()).
    size_t enter(std::string_view name) { return enter(HashedName(name)); }
    // The same for a name hashed already (a name entered in several tables is hashed once).
    size_t enter(const HashedName& hashed) {
        if (slots_.empty()) rehash(16);
        const std::string_view name = hashed.text;
        const size_t hash = hashed.hash;
        size_t slot = slot_of(name, hash);
        if (slots_[slot] != kEmpty) return slots_[slot];
        if (2 * (entries_.size() + 1) > slots_.size()) {
            rehash(2 * (entries_.size() + 1));
            slot = slot_of(name, hash);
        }
        slots_[slot] = static_cast<uint32_t>(entries_.size());
        hashes_.push_back(static_cast<uint32_t>(hash));
        Entry& entry = entries_.emplace_back();  // made in its place, its name copied in
        entry.name.assign(name.data(), name.size());
        return entries_.size() - 1;
    }

    // The value under `name`, entered as T{} when the name is not there yet.
    T& operator[](std::string_view name) { return entries_[enter(name)].value; }
    T& operator[](const HashedName& name) { return entries_[enter(name)].value; }

    // Enters `value` under `name` unless the name is there (the first value stays); true when
    // it was entered.
    bool emplace(std::string_view name, const T& value) {
        const size_t before = entries_.size();
        T& held = (*this)[name];
        if (entries_.size() == before) return false;
        held = value;
        return true;
    }

    // The value of the entry at `position` (a position enter() gave).
    T& value_at(size_t position) { return entries_[position].value; }

    // The entry under `name` (its name and value); null when there is none.
    const Entry* entry(std::string_view name) const {
        if (entries_.empty()) return nullptr;
        return entry(HashedName(name));
    }
    // The same for a name hashed already; an empty table is not searched.
    const Entry* entry(const HashedName& name) const {
        if (entries_.empty()) return nullptr;
        const uint32_t at = slots_[slot_of(name.text, name.hash)];
        return at == kEmpty ? nullptr : &entries_[at];
    }
    const T* find(const HashedName& name) const {
        const Entry* found = entry(name);
        return found ? &found->value : nullptr;
    }
    // The same, looked for first at position `next`, which then holds the position after the
    // entry found. A caller that asks for the names in the order they were entered (a writer
    // going through the tracks) finds each there, among the entries just before it in memory,
    // instead of at a slot its hash picks: in a table of thousands of names each slot asked is
    // a part of memory no cache holds.
    const Entry* entry_from(const HashedName& name, size_t& next) const {
        if (next < entries_.size() && hashes_[next] == static_cast<uint32_t>(name.hash) &&
            entries_[next].name == name.text)
            return &entries_[next++];
        const Entry* found = entry(name);
        if (found) next = static_cast<size_t>(found - entries_.data()) + 1;
        return found;
    }
    const T* find_from(const HashedName& name, size_t& next) const {
        const Entry* found = entry_from(name, next);
        return found ? &found->value : nullptr;
    }
    // find_either, each name looked for first at `next` (entry_from).
    const T* find_either_from(const HashedName& first, const HashedName& second, size_t& next) const {
        const T* found = find_from(first, next);
        return found || second.text == first.text ? found : find_from(second, next);
    }
    // The value under `first`, else under `second`; `second` is not asked when it is the
    // same name.
    const T* find_either(const HashedName& first, const HashedName& second) const {
        const T* found = find(first);
        return found || second.text == first.text ? found : find(second);
    }
    // The value under `name`; null when there is none.
    const T* find(std::string_view name) const {
        const Entry* found = entry(name);
        return found ? &found->value : nullptr;
    }
    T* find(std::string_view name) {
        return const_cast<T*>(static_cast<const NameTable&>(*this).find(name));
    }
    // The value under `first`, else under `second`; null when neither. A track's name and its
    // strip name are most often one name, looked up once.
    const T* find_either(std::string_view first, std::string_view second) const {
        const T* found = find(first);
        return found || second == first ? found : find(second);
    }
    bool contains(std::string_view name) const { return find(name) != nullptr; }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // Room for `count` names without growing.
    void reserve(size_t count) {
        entries_.reserve(count);
        hashes_.reserve(count);
        if (2 * count > slots_.size()) rehash(2 * count);
    }
    void clear() {
        entries_.clear();
        hashes_.clear();
        slots_.assign(slots_.size(), kEmpty);
    }
    // Every entry, in the order its name was first entered.
    const std::vector<Entry>& entries() const { return entries_; }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;

    // The slot holding `name`, else the empty slot where it goes.
    size_t slot_of(std::string_view name, size_t hash) const {
        const size_t mask = slots_.size() - 1;
        const uint32_t short_hash = static_cast<uint32_t>(hash);
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const uint32_t at = slots_[slot];
            if (at == kEmpty || (hashes_[at] == short_hash && entries_[at].name == name))
                return slot;
        }
    }

    // At least `room` slots (a power of two, 16 at least; the slots stay fewer than 2^32, so an
    // entry's low hash bits place it), every entry filed again.
    void rehash(size_t room) {
        size_t size = 16;
        while (size < room) size *= 2;
        slots_.assign(size, kEmpty);
        const size_t mask = size - 1;
        for (size_t at = 0; at < entries_.size(); ++at) {
            size_t slot = hashes_[at] & mask;
            while (slots_[slot] != kEmpty) slot = (slot + 1) & mask;
            slots_[slot] = static_cast<uint32_t>(at);
        }
    }

    std::vector<Entry> entries_;
    std::vector<uint32_t> hashes_;  // per entry: the low bits of its name's hash
    std::vector<uint32_t> slots_;   // an entry's position, or kEmpty
};
