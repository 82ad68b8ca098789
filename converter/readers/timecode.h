// The session's clock settings: the timecode rate and session start (content type 0x204d),
// the nudge and edit-grid values (content type 0x2066), the frame rate of the session's video
// (content type 0x2519), and the timecode text the summary and the report print.
#pragma once

#include <cstdint>
#include <string>

#include "readers/bbt_value.h"

class SessionMemo;

// The timecode rate code (the byte at P+9 of the first 0x204d block of size 22 or more) goes
// to `rate_code` (when not null; -1 without such a block) and the session start in frames
// (the u32 at P+18) is returned, 0 without a block. A block whose fields would lie past the
// buffer is not taken.
uint32_t read_timecode_rate(const uint8_t* bytes, uint64_t length, SessionMemo* memo,
                            int32_t* rate_code);

// The rate code and start frames stored after the timecode text of the first 0x204d block
// of size above 21. Returns 1 when that block holds them whole, else 0 with code -1 and
// frames 0. Either out pointer may be null.
int32_t read_value_204d(const uint8_t* bytes, uint64_t length, SessionMemo* memo, int32_t* code,
                        uint32_t* frames);

// Frames as timecode "HH:MM:SS:FF" (";" before the frames of a drop-frame rate, three frame
// digits from 101 frames a second up). Drop-frame numbering skips two frame numbers per
// 30 frames a second at every minute but each tenth. An fps of 0 or below gives an empty
// text: callers leave the line out.
std::string format_timecode(uint32_t frames, int32_t fps, bool drop);

// The nudge (the first bars|beats|ticks text) and the edit grid (the second) of the
// session's first 0x2066 block. `found` is 1 only when both are there; otherwise 0 and the
// values are untouched.
void read_session_start(const uint8_t* bytes, uint64_t length, SessionMemo* memo, BbtValue& nudge,
                        BbtValue& grid, uint8_t& found);

// The frame rate of the session's video as stored (for example 29.97002997), or 0 when the
// session states none: the first 0x2519 value within 0.5 % of a known video rate.
double read_video_frame_rate(const uint8_t* bytes, uint64_t length, SessionMemo* memo);
