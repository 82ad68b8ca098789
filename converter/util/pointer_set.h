// A set of pointers held in one array and found by hashing, for a writer that marks, once per
// object, that it has been written: a node-based set took an allocation for every entry, and a
// large session enters one per track. Null is never held (it marks an empty slot): entering it
// enters nothing, and the set never holds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

template <class T>
class PointerSet {
public:
    // Enters `object`; true when it was not there before (and is now).
    bool insert(const T* object) {
        if (!object) return false;
        if (2 * (size_ + 1) > slots_.size()) rehash(2 * (size_ + 1));
        const size_t slot = slot_of(object);
        if (slots_[slot] == object) return false;
        slots_[slot] = object;
        ++size_;
        return true;
    }
    bool contains(const T* object) const {
        return object && !slots_.empty() && slots_[slot_of(object)] == object;
    }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Room for `count` objects without growing.
    void reserve(size_t count) {
        if (2 * count > slots_.size()) rehash(2 * count);
    }

private:
    static size_t hash_of(const T* object) {
        uint64_t value = reinterpret_cast<uintptr_t>(object);
        value ^= value >> 29;
        value *= 0xbf58476d1ce4e5b9ULL;
        return static_cast<size_t>(value ^ (value >> 32));
    }

    // The slot holding `object`, else the empty slot where it goes.
    size_t slot_of(const T* object) const {
        const size_t mask = slots_.size() - 1;
        for (size_t slot = hash_of(object) & mask;; slot = (slot + 1) & mask)
            if (slots_[slot] == object || !slots_[slot]) return slot;
    }

    // At least `room` slots (a power of two, 16 at least), every object filed again.
    void rehash(size_t room) {
        size_t size = 16;
        while (size < room) size *= 2;
        std::vector<const T*> old(size, nullptr);
        old.swap(slots_);
        for (const T* object : old)
            if (object) slots_[slot_of(object)] = object;
    }

    std::vector<const T*> slots_;  // an object, or null
    size_t size_ = 0;
};
