// Room for the loader's large lists (the session's bytes, the block tree and the walk's working
// lists) that begins on a large page's boundary once it is a large page or more, so that large
// pages can be asked for all of it but its tail. Room that begins anywhere else loses up to a
// large page of its front to small pages, each a fault of its own.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

inline constexpr size_t kLargePageBytes = size_t{2} << 20;

inline void* allocate_room(size_t bytes) {
    return bytes >= kLargePageBytes ? ::operator new(bytes, std::align_val_t{kLargePageBytes})
                                    : ::operator new(bytes);
}

// `bytes` as given to allocate_room.
inline void free_room(void* p, size_t bytes) {
    if (bytes >= kLargePageBytes)
        ::operator delete(p, std::align_val_t{kLargePageBytes});
    else
        ::operator delete(p);
}

// The same room for a std::vector.
template <class T>
struct RoomAllocator {
    using value_type = T;
    RoomAllocator() = default;
    template <class U>
    RoomAllocator(const RoomAllocator<U>&) {}
    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(allocate_room(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) { free_room(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const RoomAllocator<U>&) const { return true; }
};

// The same room, whose elements a vector's resize leaves unset instead of zeroing them first:
// for bytes that are written whole at once (a file read into them).
template <class T>
struct UnfilledRoomAllocator : RoomAllocator<T> {
    template <class U>
    struct rebind {
        using other = UnfilledRoomAllocator<U>;
    };
    UnfilledRoomAllocator() = default;
    template <class U>
    UnfilledRoomAllocator(const UnfilledRoomAllocator<U>&) {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
