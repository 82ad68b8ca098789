/*
 * Holds only the buffer's address and length, never a copy.
 */
#include "readers/session_memo.h"

SessionMemo::SessionMemo(const uint8_t* bytes, uint64_t length) : bytes_(bytes), length_(length) {}

SessionMemo::~SessionMemo() = default;
