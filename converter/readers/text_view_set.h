// A set of texts viewed where they lie (in the session's bytes, or in strings that outlive the
// set): one open-addressed slot array sized for the most texts it will hold, no node per text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class TextViewSet {
public:
    explicit TextViewSet(size_t most) {
        size_t room = 16;
        while (room < most * 2) room *= 2;
        slots_.assign(room, kEmpty);
        texts_.reserve(most);
    }
    bool contains(std::string_view text) const { return slots_[slot_of(text)] != kEmpty; }
    // Adds `text` (at most `most` texts in all); false when it was already there.
    bool insert(std::string_view text) {
        const size_t s = slot_of(text);
        if (slots_[s] != kEmpty) return false;
        slots_[s] = static_cast<uint32_t>(texts_.size());
        texts_.push_back(text);
        return true;
    }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;
    size_t slot_of(std::string_view text) const {
        const size_t mask = slots_.size() - 1;
        size_t s = std::hash<std::string_view>{}(text) & mask;
        while (slots_[s] != kEmpty && texts_[slots_[s]] != text) s = (s + 1) & mask;
        return s;
    }
    std::vector<uint32_t> slots_;
    std::vector<std::string_view> texts_;
};
