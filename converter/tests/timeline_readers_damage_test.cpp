// Damaged sessions through the playlist, tempo, meter, marker, timecode and saved-by readers:
// every corpus session truncated at many offsets (around the blocks these readers take
// especially) and with bytes flipped. Each cut copy is its own exact-size buffer, so a read
// past its end is an AddressSanitizer finding. The readers must return shorter lists, never
// fail.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "readers/markers.h"
#include "readers/playlists.h"
#include "readers/saved_by.h"
#include "readers/tempo_readers.h"
#include "readers/timecode.h"
#include "support/corpus_sessions.h"
#include "support/test_paths.h"

namespace {

using Bytes = std::vector<uint8_t>;

using testsupport::decrypted_corpus_bytes;

// Runs every reader; returns the number of items found, so the work is not optimised away.
size_t run_readers(const uint8_t* b, uint64_t n) {
    size_t items = 0;
    TempoMap map;
    items += read_session_tempo(b, n, nullptr, 0.0, map) > 0.0 ? 1 : 0;
    items += map.size();
    std::vector<MeterEvent> meters;
    read_meter_events(b, n, nullptr, meters);
    items += meters.size();
    std::vector<MarkerEntry> markers;
    read_named_ranges_2077(b, n, nullptr, markers);
    items += markers.size();
    int32_t code = 0;
    uint32_t frames = 0;
    items += read_timecode_rate(b, n, nullptr, &code) != 0 ? 1 : 0;
    items += static_cast<size_t>(read_value_204d(b, n, nullptr, &code, &frames));
    BbtValue nudge, grid;
    uint8_t found = 0;
    read_session_start(b, n, nullptr, nudge, grid, found);
    items += found;
    SavedBy saved;
    find_pro_tools_version_text(b, n, saved);
    items += saved.product.size();
    items += read_video_frame_rate(b, n, nullptr) > 0.0 ? 1 : 0;
    std::vector<TimebaseRecord> lists;
    std::vector<uint32_t> counts;
    read_clip_lists(b, n, nullptr, lists, &counts);
    items += lists.size();
    std::vector<PlaylistPlacements> recs;
    read_clip_records(b, n, nullptr, recs);
    items += recs.size();
    std::vector<PlacementTag> tags;
    read_clip_records_104f(b, n, tags);
    items += tags.size();
    std::vector<ClipGroupEntry> entries;
    std::vector<ClipGroupContent> contents;
    const std::map<int, int64_t> lengths = {{0, 1000}, {1, 48000}, {2, 5910132}};
    read_clip_groups(b, n, nullptr, entries, contents, &lengths);
    items += entries.size() + contents.size();
    std::vector<RegionNameEntry> names;
    read_region_name_list(b, n, nullptr, names);
    items += names.size();
    return items;
}

// The positions of the blocks these readers take, where a cut hurts most.
std::vector<uint64_t> interesting_blocks(const Bytes& b) {
    static const uint16_t kTypes[] = {0x2028, 0x2029, 0x2077, 0x2506, 0x204D, 0x2066, 0x2519,
                                      0x1052, 0x1050, 0x104F, 0x242B, 0x262C, 0x262B, 0x2628,
                                      0x2428, 0x2632, 0x2629};
    std::vector<uint64_t> out;
    for (uint64_t p = 0; p + 9 <= b.size(); ++p) {
        if (b[p] != 0x5A) continue;
        const uint16_t type = static_cast<uint16_t>(b[p + 7] | (b[p + 8] << 8));
        for (uint16_t t : kTypes)
            if (t == type) out.push_back(p);
    }
    return out;
}

const char* const kSessions[] = {"TempoTimeKeySig.ptx", "RegionTest.ptx",     "TestPTX.ptx",
                                 "MetadataFields.ptx",  "goodplaylists2.ptf", "Fa_16_48.pts"};

}  // namespace

TEST(TimelineReadersDamage, TruncatedSessions) {
    for (const char* name : kSessions) {
        const Bytes whole = decrypted_corpus_bytes(name);
        ASSERT_FALSE(whole.empty()) << name;
        std::set<uint64_t> cuts;
        for (uint64_t c = 0; c < whole.size(); c += 211) cuts.insert(c);
        // Around the start and the end of each block the readers take (the first few of each
        // kind are enough to reach every reader's header and field tests).
        std::map<uint16_t, int> seen;
        for (uint64_t p : interesting_blocks(whole)) {
            const uint16_t type = static_cast<uint16_t>(whole[p + 7] | (whole[p + 8] << 8));
            if (++seen[type] > 2) continue;
            uint32_t size;
            std::memcpy(&size, whole.data() + p + 3, 4);
            const uint64_t end = p + 7 + static_cast<uint64_t>(size);
            for (uint64_t d = 0; d < 40; ++d) {
                cuts.insert(p + d);
                if (end >= d) cuts.insert(end - d);
            }
        }
        for (uint64_t c : cuts) {
            if (c > whole.size()) continue;
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c));
            run_readers(cut.data(), cut.size());
        }
        run_readers(whole.data(), whole.size());
    }
}

TEST(TimelineReadersDamage, FlippedBytes) {
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    auto next = [&]() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 33;
    };
    for (const char* name : kSessions) {
        const Bytes whole = decrypted_corpus_bytes(name);
        ASSERT_FALSE(whole.empty()) << name;
        const std::vector<uint64_t> blocks = interesting_blocks(whole);
        for (int round = 0; round < 120; ++round) {
            Bytes b = whole;
            const int flips = 1 + static_cast<int>(next() % 8);
            for (int k = 0; k < flips; ++k) {
                // Mostly inside the headers and fields of the blocks these readers take.
                uint64_t pos;
                if (!blocks.empty() && next() % 4 != 0)
                    pos = blocks[next() % blocks.size()] + next() % 64;
                else
                    pos = next() % b.size();
                if (pos >= b.size()) continue;
                b[pos] ^= static_cast<uint8_t>(1u << (next() % 8));
                if (next() % 3 == 0) b[pos] = static_cast<uint8_t>(next());
            }
            // A flipped copy, then the same copy cut short at a random point.
            run_readers(b.data(), b.size());
            const uint64_t c = next() % b.size();
            const Bytes cut(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(c));
            run_readers(cut.data(), cut.size());
        }
    }
}

TEST(TimelineReadersDamage, TinyBuffers) {
    const uint8_t marker[] = {0x5A, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x52, 0x10, 0x28, 0x20};
    for (size_t n = 0; n <= sizeof marker; ++n) {
        const Bytes b(marker, marker + n);
        run_readers(b.empty() ? nullptr : b.data(), b.size());
    }
    EXPECT_EQ(format_timecode(0, 0, true), "");
}
