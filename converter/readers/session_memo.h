// Results of the readers a conversion calls from several phases, kept for one session buffer.
//
// The conversion makes one for the session's bytes and hands it to those readers (and to the
// phases that call them) as a parameter: handed the memo of exactly the buffer they read, they
// decode it once and hand out copies of that result; on any other buffer, or handed null, they
// decode as always. The buffer must not change while the memo lives. A memo is used from one
// thread: a reading made on a thread of its own is handed no memo.
//
// A reader of the bytes alone may have its result made ahead, on a thread of its own, while the
// memo's thread does other work (fill_ahead): the first use of its slot waits for it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <new>
#include <utility>

#include "util/ahead.h"

// One slot per memoized reader.
enum class MemoSlot : uint8_t {
    track_lists,
    block_list,
    track_records,
    named_index_lists,
    sync_offsets,
    marker_walk,
    settings_fields,
    count
};

// A reader's kept result: `filled` once the reader has run on the memo's buffer.
template <typename T>
struct Memoized {
    bool filled = false;
    T value{};
};

class SessionMemo {
public:
    SessionMemo(const uint8_t* bytes, uint64_t length);
    ~SessionMemo();
    SessionMemo(const SessionMemo&) = delete;
    SessionMemo& operator=(const SessionMemo&) = delete;

    // `memo` when it is the memo of exactly this buffer, else null: a reader handed the memo
    // but called on other bytes (a part of the session, another buffer) decodes as always.
    static SessionMemo* of(SessionMemo* memo, const uint8_t* bytes, uint64_t length) {
        return memo && bytes && memo->bytes_ == bytes && memo->length_ == length ? memo : nullptr;
    }

    // The slot's kept result, made empty on first use. One slot always holds one type. A
    // result being made ahead is waited for here, and kept filled (what failed in the making
    // is thrown here instead).
    template <typename T>
    Memoized<T>& slot(MemoSlot which) {
        std::function<void()>& pending = pending_[static_cast<size_t>(which)];
        if (pending) std::exchange(pending, nullptr)();
        return held<T>(which);
    }

    // Starts make(bytes, length), which returns the slot's whole result and reads nothing but
    // the buffer, on a thread of its own; the slot must still be unfilled. For a session too
    // small to be worth a thread (start_ahead_on_bytes), or where no thread (or no room for its
    // start) can be had, the result is made at the slot's first use, as the reader would make
    // it. The memo's end waits for a result never asked for.
    template <typename T, typename Make>
    void fill_ahead(MemoSlot which, Make make) {
        std::function<void()> keep;
        try {
            auto made =
                std::make_shared<std::future<T>>(start_ahead_on_bytes(make, bytes_, length_));
            keep = [this, which, made] {
                T value = made->get();
                Memoized<T>& kept = held<T>(which);
                kept.value = std::move(value);
                kept.filled = true;
            };
        } catch (const std::bad_alloc&) {
            return;  // the reader makes its result on first use as ever
        }
        pending_[static_cast<size_t>(which)] = std::move(keep);
    }

private:
    template <typename T>
    Memoized<T>& held(MemoSlot which) {
        std::shared_ptr<void>& held = slots_[static_cast<size_t>(which)];
        if (!held) held = std::make_shared<Memoized<T>>();
        return *static_cast<Memoized<T>*>(held.get());
    }

    const uint8_t* bytes_;
    uint64_t length_;
    std::array<std::shared_ptr<void>, static_cast<size_t>(MemoSlot::count)> slots_;
    // Results being made ahead, by slot: each keeps its result in the slot when called.
    std::array<std::function<void()>, static_cast<size_t>(MemoSlot::count)> pending_;
};
