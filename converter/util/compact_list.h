// A list that is usually empty, one pointer wide: the elements live in a std::vector made on
// the first insertion. Copies are deep, as a vector's are. Records made by the ten thousand
// (clips, regions) carry such lists (stretch markers, gain lines, notes) that most of them
// leave empty; a vector would take three pointers in each.
//
// Reads go through the vector-like members or the implicit conversion to const std::vector&;
// edit() hands out the vector itself, made when there is none.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

template <typename T>
class CompactList {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;

    CompactList() = default;
    CompactList(std::vector<T> items) { assign(std::move(items)); }  // NOLINT: a list like it
    CompactList(std::initializer_list<T> items) { assign(std::vector<T>(items)); }
    CompactList(const CompactList& other)
        : items_(other.items_ ? std::make_unique<std::vector<T>>(*other.items_) : nullptr) {}
    CompactList(CompactList&&) noexcept = default;
    CompactList& operator=(const CompactList& other) {
        if (this != &other) assign(other.list());
        return *this;
    }
    CompactList& operator=(CompactList&&) noexcept = default;
    CompactList& operator=(std::vector<T> items) {
        assign(std::move(items));
        return *this;
    }
    CompactList& operator=(std::initializer_list<T> items) {
        assign(std::vector<T>(items));
        return *this;
    }

    const std::vector<T>& list() const { return items_ ? *items_ : empty_list(); }
    operator const std::vector<T>&() const { return list(); }  // NOLINT: stands in for the vector
    std::vector<T>& edit() {
        if (!items_) items_ = std::make_unique<std::vector<T>>();
        return *items_;
    }

    bool empty() const { return !items_ || items_->empty(); }
    size_t size() const { return items_ ? items_->size() : 0; }
    const T& operator[](size_t i) const { return (*items_)[i]; }
    T& operator[](size_t i) { return (*items_)[i]; }
    const T& front() const { return items_->front(); }
    const T& back() const { return items_->back(); }
    const_iterator begin() const { return list().begin(); }
    const_iterator end() const { return list().end(); }
    void push_back(T item) { edit().push_back(std::move(item)); }
    void clear() { items_.reset(); }

private:
    static const std::vector<T>& empty_list() {
        static const std::vector<T> none;
        return none;
    }
    void assign(std::vector<T> items) {
        if (items.empty()) {
            items_.reset();
        } else if (items_) {
            *items_ = std::move(items);
        } else {
            items_ = std::make_unique<std::vector<T>>(std::move(items));
        }
    }

    std::unique_ptr<std::vector<T>> items_;
};
