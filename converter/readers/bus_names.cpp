#include "readers/bus_names.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "readers/byte_reader.h"
#include "readers/media_files.h"
#include "readers/printable_text.h"

namespace {

struct Candidate {
    int count = 0;
    bool left = false;
    bool right = false;
};

bool all_digits(const std::string& s, size_t from, size_t to) {
    if (from >= to) return false;
    for (size_t k = from; k < to; ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    return true;
}

}  // namespace

bool split_bus_pair_label(const std::string& label, std::string& first, std::string& second) {
    if (label.size() < 7 || label.compare(0, 4, "Bus ") != 0) return false;
    const size_t dash = label.find('-', 4);
    if (dash == std::string::npos || dash + 1 >= label.size()) return false;
    if (!all_digits(label, 4, dash) || !all_digits(label, dash + 1, label.size())) return false;
    first = "Bus " + label.substr(4, dash - 4);
    second = "Bus " + label.substr(dash + 1);
    return true;
}

void read_bus_names(const uint8_t* bytes, uint64_t length, std::vector<std::string>& out) {
    if (!bytes) return;
    // Candidate texts, keyed by views into the buffer (which outlives this call): one hash
    // lookup per printable text and no copy of it.
    std::unordered_map<std::string_view, Candidate> candidates;
    std::unordered_set<std::string_view> rejected;  // texts that name a path or a file
    bool lengths[41] = {};
    auto take = [&](uint64_t p) {
        const uint8_t low = bytes[p];
        if (low < 3 || low > 40 || bytes[p + 1] != 0 || bytes[p + 2] != 0 || bytes[p + 3] != 0)
            return;
        const uint64_t n = low;
        if (!fits(length, p + 4, n)) return;
        const uint8_t* text = bytes + p + 4;
        if (!is_printable_byte(text[0]) || !printable_run(text, n)) return;
        const std::string_view view(reinterpret_cast<const char*>(text), static_cast<size_t>(n));
        if (std::memchr(text, '.', static_cast<size_t>(n))) return;
        auto it = candidates.find(view);
        if (it == candidates.end()) {
            if (rejected.count(view)) return;
            if (looks_like_path_or_file(view)) {
                rejected.insert(view);
                return;
            }
            it = candidates.emplace(view, Candidate{}).first;
            lengths[n] = true;
        }
        ++it->second.count;
    };
    // A length of 3 to 40 is a nonzero low byte followed by three zero bytes. Eight bytes are
    // looked at together: a mask of their zero bytes gives the positions among the first five
    // that have that shape, and only those are tested.
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    uint64_t p = 0;
    for (; fits(length, p, 8); p += 5) {
        const uint64_t w = le64(bytes + p);
        const uint64_t zero = ~(((w & kLow7) + kLow7) | w | kLow7);  // 0x80 in each zero byte
        uint64_t shape = ~zero & (zero >> 8) & (zero >> 16) & (zero >> 24) & 0x8080808080ULL;
        while (shape) {
            take(p + static_cast<uint64_t>(__builtin_ctzll(shape) >> 3));
            shape &= shape - 1;
        }
    }
    for (; fits(length, p, 4); ++p) take(p);
    if (candidates.empty()) return;

    // Side marks: a candidate stored right before ".L" or ".R".
    const char* const text = reinterpret_cast<const char*>(bytes);
    for (uint64_t i = 0; i + 1 < length; ++i) {
        const void* dot = std::memchr(bytes + i, '.', static_cast<size_t>(length - 1 - i));
        if (!dot) break;
        i = static_cast<uint64_t>(static_cast<const uint8_t*>(dot) - bytes);
        if (bytes[i + 1] != 'L' && bytes[i + 1] != 'R') continue;
        const bool left = bytes[i + 1] == 'L';
        for (uint64_t n = 3; n <= 40 && n <= i; ++n) {
            if (!lengths[n]) continue;
            auto it = candidates.find(std::string_view(text + i - n, static_cast<size_t>(n)));
            if (it == candidates.end()) continue;
            (left ? it->second.left : it->second.right) = true;
        }
    }

    // The buses, then in ascending byte order of their names.
    std::vector<std::string_view> found;
    for (const auto& [view, mark] : candidates) {
        if (view.substr(0, 4) != "Bus ") {
            if (mark.left && mark.right) found.push_back(view);
            continue;
        }
        const std::string name(view);
        std::string first, second;
        if (split_bus_pair_label(name, first, second)) {
            if (candidates.count(first) && candidates.count(second)) found.push_back(view);
            continue;
        }
        if (name.compare(0, 4, "Bus ") == 0) continue;
        if (mark.left && mark.right) found.push_back(view);
    }
    std::sort(found.begin(), found.end());
    for (const std::string_view name : found) out.emplace_back(name);
}
