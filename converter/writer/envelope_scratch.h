// What the envelope writer keeps from one envelope to the next while one project is written:
// the buffer an envelope's lines are gathered in and the volume factors it has worked out. It
// only saves work; an envelope comes out the same from a new one.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <utility>

// An envelope's lines, gathered in a buffer kept from one envelope to the next and written to
// the project a block at a time: each line is made in place, with no string append per number.
class EnvelopeText {
public:
    EnvelopeText() = default;
    EnvelopeText(EnvelopeText&& other) noexcept
        : data_(std::move(other.data_)),
          capacity_(std::exchange(other.capacity_, 0)),
          used_(std::exchange(other.used_, 0)) {}
    EnvelopeText& operator=(EnvelopeText&& other) noexcept {
        data_ = std::move(other.data_);
        capacity_ = std::exchange(other.capacity_, 0);
        used_ = std::exchange(other.used_, 0);
        return *this;
    }

    // Where the next line goes, with `room` characters free there.
    char* room(std::FILE* out, size_t room) {
        if (capacity_ - used_ < room) {
            write_to(out);
            if (capacity_ < room) {
                capacity_ = std::max(room, kBlock);
                data_ = std::make_unique<char[]>(capacity_);
            }
        }
        return data_.get() + used_;
    }
    // The line made at room() ends at `at`.
    void end_at(char* at) { used_ = static_cast<size_t>(at - data_.get()); }
    // Writes what is gathered to `out` and starts again.
    void write_to(std::FILE* out) {
        if (used_ > 0) std::fwrite(data_.get(), 1, used_, out);
        used_ = 0;
    }

private:
    static constexpr size_t kBlock = size_t{64} << 10;
    std::unique_ptr<char[]> data_;
    size_t capacity_ = 0;
    size_t used_ = 0;
};

struct EnvelopeScratch {
    static constexpr int kLowestTenth = -2000;  // -200 dB
    static constexpr int kHighestTenth = 400;   // +40 dB

    // The lines of the envelope being written; empty between envelopes, its room kept.
    EnvelopeText text;
    // The REAPER factor of each whole tenth of a dB a fader reaches, from the lowest up, 0 until
    // worked out (no factor of these levels is 0).
    std::array<double, kHighestTenth - kLowestTenth + 1> volume_factors{};
};
