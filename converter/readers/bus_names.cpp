#include "readers/bus_names.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "loader/byte_reader.h"
#include "loader/byte_scan.h"
#include "readers/media_files.h"
#include "readers/printable_text.h"

namespace {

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
    const char* const text = reinterpret_cast<const char*>(bytes);

    // Side marks first: the texts stored right before ".L" and right before ".R". Only a
    // printable run without a dot can equal a candidate, so each mark is cut to that run.
    std::unordered_set<std::string_view> left, right;
    for (uint64_t i = 0; i + 1 < length; ++i) {
        const void* dot = std::memchr(bytes + i, '.', static_cast<size_t>(length - 1 - i));
        if (!dot) break;
        i = static_cast<uint64_t>(static_cast<const uint8_t*>(dot) - bytes);
        if (bytes[i + 1] != 'L' && bytes[i + 1] != 'R') continue;
        auto& side = bytes[i + 1] == 'L' ? left : right;
        uint64_t run = 0;
        while (run < 40 && run < i && bytes[i - 1 - run] != '.' &&
               is_printable_byte(bytes[i - 1 - run]))
            ++run;
        for (uint64_t n = 3; n <= run; ++n)
            side.insert(std::string_view(text + i - n, static_cast<size_t>(n)));
    }
    // A text marked on both sides, by its length.
    std::unordered_set<std::string_view> both;
    uint64_t both_lengths = 0;  // bit n: some text of n bytes is marked on both sides
    for (const std::string_view view : left)
        if (right.count(view)) {
            both.insert(view);
            both_lengths |= uint64_t{1} << view.size();
        }

    // Candidates: printable texts of 3 to 40 bytes without a dot that name no path or file,
    // stored after their u32 length. Only two kinds can be buses: a text marked on both sides
    // that does not begin with "Bus ", and a "Bus " text, kept to pair the numbered labels.
    std::vector<std::string_view> found;
    std::unordered_set<std::string_view> bus_texts;
    auto take = [&](uint64_t p) {
        const uint64_t n = bytes[p];
        if (n < 3 || n > 40 || !fits(length, p + 4, n)) return;
        const uint8_t* at = bytes + p + 4;
        // Neither kind at all: no text of this length is marked on both sides, and it does not
        // begin with "Bus ".
        const bool bus_text = n >= 4 && std::memcmp(at, "Bus ", 4) == 0;
        if (!bus_text && !(both_lengths >> n & 1)) return;
        if (!is_printable_byte(at[0]) || !printable_run(at, n)) return;
        if (std::memchr(at, '.', static_cast<size_t>(n))) return;
        const std::string_view view(reinterpret_cast<const char*>(at), static_cast<size_t>(n));
        if (view.substr(0, 4) == "Bus ") {
            if (!bus_texts.count(view) && !looks_like_path_or_file(view)) bus_texts.insert(view);
            return;
        }
        if (!(both_lengths >> n & 1) || !both.count(view)) return;
        if (!looks_like_path_or_file(view)) found.push_back(view);
    };
    if (both_lengths != 0) {
        for_each_short_length_between(bytes, length, 3, 40, take);
    } else {
        // No text is marked on both sides: only the "Bus " texts can be taken, so only the
        // positions four bytes before a "Bus " that hold a length of 4 to 40 are looked at.
        for_each_byte_at(bytes, 4, length >= 4 ? length - 3 : 0, 'B', [&](uint64_t t) {
            if (std::memcmp(bytes + t, "Bus ", 4) != 0) return true;
            const uint64_t p = t - 4;
            if (bytes[p] < 4 || bytes[p] > 40 || bytes[p + 1] != 0 || bytes[p + 2] != 0 ||
                bytes[p + 3] != 0)
                return true;
            take(p);
            return true;
        });
    }
    for (const std::string_view view : bus_texts) {
        std::string first, second;
        if (split_bus_pair_label(std::string(view), first, second) && bus_texts.count(first) &&
            bus_texts.count(second))
            found.push_back(view);
    }

    // In ascending byte order of their names, each once.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (const std::string_view name : found) out.emplace_back(name);
}
