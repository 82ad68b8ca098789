#include "readers/session_memo.h"

namespace {

thread_local SessionMemo* active_memo = nullptr;

}  // namespace

SessionMemo::SessionMemo(const uint8_t* bytes, uint64_t length)
    : bytes_(bytes), length_(length), outer_(active_memo) {
    active_memo = this;
}

SessionMemo::~SessionMemo() { active_memo = outer_; }

SessionMemo* SessionMemo::of(const uint8_t* bytes, uint64_t length) {
    SessionMemo* const memo = active_memo;
    return memo && bytes && memo->bytes_ == bytes && memo->length_ == length ? memo : nullptr;
}
