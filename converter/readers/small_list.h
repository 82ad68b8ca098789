// A list of plain values that holds its first few in itself: a list of up to N values takes no
// room of the heap, a longer one takes one block as a vector would. A session of thousands of
// one-clip tracks reads thousands of playlists of one placement each, and lists that each took
// a block of their own for one value cost more to make and free than everything else read.
//
// Reads and appends go through the vector-like members; copies are deep, as a vector's are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

template <typename T, size_t N>
class SmallList {
    static_assert(std::is_trivially_copyable_v<T>, "the values are moved as bytes");
    static_assert(N > 0 && N < UINT32_MAX, "room for at least one value in the list itself");

public:
    using value_type = T;
    using size_type = size_t;
    using iterator = T*;
    using const_iterator = const T*;

    SmallList() noexcept = default;
    SmallList(const SmallList& other) { append_all(other); }
    SmallList(SmallList&& other) noexcept { take(other); }
    SmallList& operator=(const SmallList& other) {
        if (this != &other) {
            size_ = 0;
            append_all(other);
        }
        return *this;
    }
    SmallList& operator=(SmallList&& other) noexcept {
        if (this != &other) {
            free_block();
            data_ = local_;
            capacity_ = N;
            size_ = 0;
            take(other);
        }
        return *this;
    }
    ~SmallList() { free_block(); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return capacity_; }
    const T& operator[](size_t i) const { return data_[i]; }
    T& operator[](size_t i) { return data_[i]; }
    const T& back() const { return data_[size_ - 1]; }
    T& back() { return data_[size_ - 1]; }
    const T* data() const { return data_; }
    T* data() { return data_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }

    void push_back(T value) {
        if (size_ == capacity_) grow(static_cast<size_t>(capacity_) * 2);
        data_[size_++] = value;
    }
    // Room for `count` values in all; the list keeps what it holds.
    void reserve(size_t count) {
        if (count > capacity_) grow(count);
    }
    void clear() { size_ = 0; }

    friend bool operator==(const SmallList& a, const SmallList& b) {
        return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data_, b.data_, a.size_ * sizeof(T)) == 0);
    }
    friend bool operator==(const SmallList& a, const std::vector<T>& b) {
        if (a.size_ != b.size()) return false;
        for (size_t i = 0; i < b.size(); ++i)
            if (!(a.data_[i] == b[i])) return false;
        return true;
    }

private:
    bool on_heap() const { return data_ != local_; }
    void free_block() {
        if (on_heap()) ::operator delete(data_);
    }
    void grow(size_t count) {
        if (count > UINT32_MAX) throw std::length_error("SmallList");
        T* block = static_cast<T*>(::operator new(count * sizeof(T)));
        if (size_ != 0) std::memcpy(block, data_, size_ * sizeof(T));
        free_block();
        data_ = block;
        capacity_ = static_cast<uint32_t>(count);
    }
    void append_all(const SmallList& other) {
        reserve(other.size_);
        if (other.size_ != 0) std::memcpy(data_, other.data_, other.size_ * sizeof(T));
        size_ = other.size_;
    }
    // Takes what `other` holds (its block, or a copy of its own values) and leaves it empty;
    // this list is empty and holds no block.
    void take(SmallList& other) noexcept {
        if (other.on_heap()) {
            data_ = other.data_;
            capacity_ = other.capacity_;
            other.data_ = other.local_;
            other.capacity_ = N;
        } else if (other.size_ != 0) {
            std::memcpy(local_, other.local_, other.size_ * sizeof(T));
        }
        size_ = other.size_;
        other.size_ = 0;
    }

    T* data_ = local_;  // local_, or a block of the heap of capacity_ values
    uint32_t size_ = 0;
    uint32_t capacity_ = N;
    T local_[N];
};
