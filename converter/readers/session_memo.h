// Results of the readers a conversion calls from several phases, kept for one session buffer.
//
// While a SessionMemo lives (on this thread), those readers decode exactly its buffer once and
// hand out copies of that result; on any other buffer, or with no memo alive, they decode as
// always. The buffer must not change while the memo lives.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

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

    // The live memo of exactly this buffer, or null.
    static SessionMemo* of(const uint8_t* bytes, uint64_t length);

    // The slot's kept result, made empty on first use. One slot always holds one type.
    template <typename T>
    Memoized<T>& slot(MemoSlot which) {
        std::shared_ptr<void>& held = slots_[static_cast<size_t>(which)];
        if (!held) held = std::make_shared<Memoized<T>>();
        return *static_cast<Memoized<T>*>(held.get());
    }

private:
    const uint8_t* bytes_;
    uint64_t length_;
    std::array<std::shared_ptr<void>, static_cast<size_t>(MemoSlot::count)> slots_;
    SessionMemo* outer_;
};
