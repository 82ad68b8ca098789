#include <gtest/gtest.h>

#include <filesystem>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <thread>

#include "model/options.h"
#include "platform/platform.h"
#include "support/test_paths.h"
#include "support/write_calls.h"

TEST(Platform, NullDeviceTakesWrites) {
    FILE* f = std::fopen(null_device_path(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fputs("project text", f) >= 0, true);
    std::fclose(f);
}

TEST(Platform, ProgramFolder) {
    EXPECT_EQ(program_folder("/opt/sesquin/sesquin"), "/opt/sesquin");
    EXPECT_EQ(program_folder("C:\\Tools\\sesquin.exe"), "C:\\Tools");
    EXPECT_EQ(program_folder("bin/sesquin"), "bin");
    // Without a folder in argv[0]: the running executable's folder.
    std::string own = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    EXPECT_EQ(program_folder("sesquin"), own);
    EXPECT_EQ(plugins_txt_path("C:\\Tools\\sesquin.exe"), "C:\\Tools/sesquin-plugins.txt");
    EXPECT_EQ(plugins_txt_path("sesquin"), own + "/sesquin-plugins.txt");
}

TEST(Platform, RegularFileProbe) {
    testsupport::TempDir dir;
    std::ofstream(dir.file("a.ptx")) << "x";
    EXPECT_TRUE(is_regular_file(dir.file("a.ptx")));
    EXPECT_FALSE(is_regular_file(dir.path()));
    EXPECT_FALSE(is_regular_file(dir.file("missing.ptx")));
    EXPECT_FALSE(is_regular_file(""));
    EXPECT_FALSE(is_regular_file("/dev/null"));
}

TEST(Platform, EnvironmentAndPauseDefault) {
    setenv("SESQUIN_TEST_EMPTY", "", 1);
    EXPECT_TRUE(environment_has("SESQUIN_TEST_EMPTY"));
    EXPECT_EQ(environment_value("SESQUIN_TEST_EMPTY"), "");
    unsetenv("SESQUIN_TEST_EMPTY");
    EXPECT_FALSE(environment_has("SESQUIN_TEST_EMPTY"));
    EXPECT_FALSE(pause_on_exit_default());  // the help text promises: off on Linux
    EXPECT_EQ(version_text(), "1.0.2");
}

namespace {

// Whether the mapping that holds `at` is marked for large pages ("hg" in its VmFlags).
bool marked_for_large_pages(uintptr_t at) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2) {
            inside = at >= from && at < to;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line.find(" hg") != std::string::npos;
        }
    }
    return false;
}

// The process's resident memory in KiB (VmRSS).
long resident_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace

// Many lists too small for pages of their own, made one after another once readied: they lie
// in room marked for large pages, nothing was made resident before they were written, and the
// heap gives the room back once they are freed. (The sanitizers' allocator keeps a heap of its
// own, so only an optimised build sees this.)
TEST(Platform, SmallListsMadeOnceReadiedTakeLargePages) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator has a heap of its own";
#endif
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage"))
        GTEST_SKIP() << "no large pages on this system";
    constexpr size_t kList = 100 * 1024;  // under kListBytesWithOwnPages
    constexpr size_t kLists = 120;        // some 12 MB
    static_assert(kList < kListBytesWithOwnPages);

    std::vector<std::unique_ptr<uint8_t[]>> lists;
    lists.reserve(kLists);  // nothing else is made among the lists
    const long before = resident_kib();
    ready_large_pages_for_lists(kLists * (kList + 16), kLists * (kList + 16), kList + 16);
    const long readied = resident_kib();
    EXPECT_LT(readied - before, 1024) << "room made resident before it was written";

    for (size_t n = 0; n < kLists; ++n) {
        lists.emplace_back(new uint8_t[kList]);
        for (size_t k = 0; k < kList; ++k) lists.back()[k] = static_cast<uint8_t>(n + k);
    }
    end_large_pages_for_lists();
    size_t marked = 0;
    for (const auto& list : lists)
        if (marked_for_large_pages(reinterpret_cast<uintptr_t>(list.get()))) ++marked;
    // All but those at the ends of the room (the large pages it only partly holds).
    EXPECT_GE(marked, kLists * 3 / 4);
    bool kept = true;
    for (size_t n = 0; n < kLists; ++n)
        for (size_t k = 0; k < kList; k += 4096) kept = kept && lists[n][k] == static_cast<uint8_t>(n + k);
    EXPECT_TRUE(kept);

    const long filled = resident_kib();
    lists.clear();
    EXPECT_LT(resident_kib(), filled - 8 * 1024) << "the freed room stayed with the heap";
}

// Lists of pages of their own size and more, readied with the rest: where they all fit the
// room they are carved from it, on its large pages, and once it ends such a list gets pages of
// its own again; where they do not all fit, they get pages of their own from the start.
TEST(Platform, LargeListsReadiedTogetherAreCarvedFromTheRoomWhenTheyAllFit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator has a heap of its own";
#endif
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage"))
        GTEST_SKIP() << "no large pages on this system";
    constexpr size_t kList = 6 << 20;  // well over kListBytesWithOwnPages
    static_assert(kList > kListBytesWithOwnPages);
    // Whether `at` lies in the heap rather than in a mapping of its own.
    auto in_heap = [](const void* at) {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        const auto p = reinterpret_cast<uintptr_t>(at);
        while (std::getline(maps, line)) {
            unsigned long from = 0, to = 0;
            if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && p >= from && p < to)
                return line.find("[heap]") != std::string::npos;
        }
        return false;
    };
    struct Case {
        const char* what;
        size_t lists;
        bool carved;
    };
    // The lists that do not fit come first: the heap may keep the room of freed lists, which a
    // later list that size is carved from.
    for (const Case c : {Case{"six lists, 36 MiB", 6, false}, Case{"three lists, 18 MiB", 3, true}}) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<uint8_t[]>> lists;
        lists.reserve(c.lists);
        ready_large_pages_for_lists(0, c.lists * (kList + 16), kList + 16);
        for (size_t n = 0; n < c.lists; ++n) {
            lists.emplace_back(new uint8_t[kList]);
            for (size_t k = 0; k < kList; k += 4096) lists.back()[k] = static_cast<uint8_t>(n);
        }
        end_large_pages_for_lists();
        size_t carved = 0, marked = 0;
        for (const auto& list : lists) {
            if (in_heap(list.get())) ++carved;
            if (marked_for_large_pages(reinterpret_cast<uintptr_t>(list.get()) + kList / 2)) ++marked;
        }
        EXPECT_EQ(carved, c.carved ? c.lists : 0);
        // All but one at an end of the room (the large page it only partly holds).
        if (c.carved) EXPECT_GE(marked, c.lists - 1);
        // Once the room is ended, a list that size has pages of its own again.
        const std::unique_ptr<uint8_t[]> after(new uint8_t[kList]);
        EXPECT_FALSE(in_heap(after.get()));
    }
}

// Many small records made after their room is readied: they lie in room marked for large
// pages, nothing was made resident before they were written, and the heap keeps the room once
// they are freed (the next records of the run are carved from it again). Run on its own (as
// ctest runs each test), as the heap keeps that room for the rest of the process.
TEST(Platform, RecordsMadeOnceReadiedTakeLargePagesAndTheirRoomStays) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator has a heap of its own";
#endif
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage"))
        GTEST_SKIP() << "no large pages on this system";
    constexpr size_t kRecord = 2000;
    constexpr size_t kRecords = 6000;  // some 12 MB
    std::vector<std::unique_ptr<uint8_t[]>> records;
    records.reserve(kRecords);
    const long before = resident_kib();
    ready_large_pages_for_records(kRecords * (kRecord + 16));
    EXPECT_LT(resident_kib() - before, 1024) << "room made resident before it was written";

    for (size_t n = 0; n < kRecords; ++n) {
        records.emplace_back(new uint8_t[kRecord]);
        std::memset(records.back().get(), static_cast<int>(n & 0xff), kRecord);
    }
    size_t marked = 0;
    for (size_t n = 0; n < kRecords; n += 100)
        if (marked_for_large_pages(reinterpret_cast<uintptr_t>(records[n].get()))) ++marked;
    EXPECT_GE(marked, kRecords / 100 / 2);  // all but those at the room's ends and a few more

    const long filled = resident_kib();
    records.clear();
    EXPECT_GT(resident_kib(), filled - 2 * 1024) << "the heap handed the records' room back";
}

TEST(Platform, LargePagesAskedOnlyForWholeInteriorPages) {
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage"))
        GTEST_SKIP() << "no large pages on this system";
    constexpr size_t kLarge = size_t{2} << 20;
    constexpr size_t kRoom = 5 * kLarge;
    void* mapped = mmap(nullptr, kRoom, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    const uintptr_t base = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (base + kLarge - 1) & ~uintptr_t{kLarge - 1};  // 3 whole pages after
    auto* bytes = static_cast<uint8_t*>(mapped);
    for (size_t k = 0; k < kRoom; k += 4096) bytes[k] = static_cast<uint8_t>(k >> 12);

    // From just before one large page to just past the next: those two pages only.
    advise_large_pages(reinterpret_cast<void*>(aligned - 100), 2 * kLarge + 200);
    EXPECT_TRUE(marked_for_large_pages(aligned));
    EXPECT_TRUE(marked_for_large_pages(aligned + 2 * kLarge - 1));
    EXPECT_FALSE(marked_for_large_pages(aligned - 1));
    EXPECT_FALSE(marked_for_large_pages(aligned + 2 * kLarge));
    // A range just short of a whole large page asks for nothing.
    advise_large_pages(reinterpret_cast<void*>(aligned + 2 * kLarge), kLarge - 1);
    advise_large_pages(reinterpret_cast<void*>(aligned + 2 * kLarge + 1), kLarge);
    EXPECT_FALSE(marked_for_large_pages(aligned + 2 * kLarge));
    advise_large_pages(nullptr, 4 * kLarge);

    // What the memory held is kept.
    bool kept = true;
    for (size_t k = 0; k < kRoom; k += 4096) kept = kept && bytes[k] == static_cast<uint8_t>(k >> 12);
    EXPECT_TRUE(kept);
    munmap(mapped, kRoom);
}

// Room given back: the pages wholly inside the range leave the process and read as zeros when
// touched again; the part pages at either end keep every byte, and so does a range that holds
// no whole page.
TEST(Platform, RoomGivenBackLeavesOnlyItsWholePages) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    constexpr size_t kPages = 16;
    struct Case {
        const char* what;
        size_t from, bytes;       // the range given back, from the room's start
        size_t first, last;       // the pages that leave: [first, last)
    };
    const Case cases[] = {
        {"from inside the first page to inside the last", 100, kPages * page - 200, 1, kPages - 1},
        {"exactly four whole pages", 2 * page, 4 * page, 2, 6},
        {"a range inside one page", page + 10, page - 20, 0, 0},
        {"nothing", 3 * page, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        void* mapped =
            mmap(nullptr, kPages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(mapped, MAP_FAILED);
        auto* bytes = static_cast<uint8_t*>(mapped);
        for (size_t k = 0; k < kPages * page; ++k) bytes[k] = static_cast<uint8_t>(k % 251 + 1);
        EXPECT_TRUE(give_back_room(bytes + c.from, c.bytes));
        std::vector<unsigned char> resident(kPages);
        ASSERT_EQ(mincore(mapped, kPages * page, resident.data()), 0);
        for (size_t k = 0; k < kPages; ++k) {
            const bool left = k >= c.first && k < c.last;
            EXPECT_EQ((resident[k] & 1) == 0, left) << "page " << k;
        }
        bool as_before = true;
        for (size_t k = 0; k < kPages * page; ++k) {
            const bool left = k / page >= c.first && k / page < c.last;
            as_before = as_before && bytes[k] == (left ? 0 : static_cast<uint8_t>(k % 251 + 1));
        }
        EXPECT_TRUE(as_before);
        munmap(mapped, kPages * page);
    }
    EXPECT_TRUE(give_back_room(nullptr, 4 * page));
}

namespace {

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Text of `bytes` bytes that shows where each part of it came from.
std::string numbered_text(size_t bytes, char tag) {
    std::string text;
    for (size_t line = 0; text.size() < bytes; ++line)
        text += std::string(1, tag) + std::to_string(line) + "\n";
    text.resize(bytes);
    return text;
}

}  // namespace

// Small writes through the stream's own buffer, single writes larger than a block and whole
// texts handed over without a copy, mixed: the file holds every byte in the order written,
// however the writes fall across the blocks.
TEST(Platform, ABackgroundStreamWritesEveryByteInOrder) {
    testsupport::TempDir dir;
    struct Step {
        char how;  // 's' small writes, 'w' one fwrite, 'h' handed over
        size_t bytes;
    };
    const std::vector<std::vector<Step>> cases = {
        {},
        {{'s', 10}},
        {{'h', 5}},
        {{'s', 3u << 20}},
        {{'w', (1u << 20) - 1}, {'w', 1}, {'w', (1u << 20) + 1}},
        {{'s', 700}, {'h', 1u << 20}, {'s', 5}, {'h', (1u << 20) + 300}, {'w', 4u << 20}, {'h', 0},
         {'s', 9000}},
        {{'h', 1u << 20}, {'h', 1u << 20}, {'h', 1u << 20}, {'h', 1u << 20}, {'h', 1u << 20}},
    };
    int n = 0;
    for (const auto& steps : cases) {
        SCOPED_TRACE(n);
        const std::string path = dir.file("out" + std::to_string(n++));
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("head\n", file);  // written before the stream takes the file over
        std::FILE* out = write_in_background(file);
        ASSERT_NE(out, nullptr);
        std::string expected = "head\n";
        std::string handed;
        char tag = 'a';
        for (const Step& step : steps) {
            const std::string text = numbered_text(step.bytes, tag++);
            expected += text;
            if (step.how == 's') {
                for (size_t at = 0; at < text.size(); at += 37)
                    ASSERT_GE(std::fputs(text.substr(at, 37).c_str(), out), 0);
            } else if (step.how == 'w') {
                ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), out), text.size());
            } else {
                handed.assign(text);
                handed = write_handing_over(out, std::move(handed));
                EXPECT_TRUE(handed.empty()) << "an emptied text comes back";
            }
        }
        EXPECT_FALSE(std::ferror(out));
        ASSERT_EQ(std::fclose(out), 0);
        const std::string back = file_text(path);
        ASSERT_EQ(back.size(), expected.size());
        EXPECT_TRUE(back == expected) << "the bytes differ";
    }
}

// Texts handed over between the stream's own small writes, as the items of track after track
// are: each comes back with at least the room it went with, so the next one is gathered without
// growing into new room, whatever blocks the writer had written by then.
TEST(Platform, ATextHandedOverComesBackWithItsRoom) {
    testsupport::TempDir dir;
    const size_t text_sizes[] = {129300, 300 << 10, 20000};
    for (const size_t size : text_sizes) {
        SCOPED_TRACE(size);
        const std::string path = dir.file("out" + std::to_string(size));
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::FILE* out = write_in_background(file);
        ASSERT_NE(out, nullptr);
        const std::string head = numbered_text(371, 'h');
        const std::string item = numbered_text(431, 'i');
        std::string text;
        std::string expected;
        size_t grown = 0;
        for (int track = 0; track < 200; ++track) {
            ASSERT_GE(std::fputs(head.c_str(), out), 0);
            expected += head;
            while (text.size() < size) {
                const size_t room = text.capacity();
                text += item;
                if (track > 0 && text.capacity() != room) ++grown;
            }
            expected += text;
            const size_t room = text.capacity();
            text = write_handing_over(out, std::move(text));
            EXPECT_TRUE(text.empty());
            EXPECT_GE(text.capacity(), room) << "track " << track;
        }
        EXPECT_EQ(grown, 0u) << "texts after the first grew into new room";
        ASSERT_EQ(std::fclose(out), 0);
        EXPECT_TRUE(file_text(path) == expected) << "the bytes differ";
    }
}

// Track after track of a few small lines and a handed-over text, small or large: the file
// takes them in writes of a quarter megabyte or more, not a write for each text, and holds
// every byte in order.
TEST(Platform, ABackgroundStreamWritesSmallHandOversInLargeWrites) {
    using testsupport::write_calls_so_far;
    if (write_calls_so_far() < 0) GTEST_SKIP() << "the system counts no write calls";
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        int tracks;
        size_t head;  // the stream's own bytes before each text
        size_t text;  // each text handed over
    };
    const Case cases[] = {
        {"one item a track", 8000, 371, 431},
        {"thirty items a track", 600, 371, 15000},
        {"texts of a block and more", 40, 371, (256u << 10) + 77},
        {"texts handed over alone", 5000, 0, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        const long long before = write_calls_so_far();
        std::FILE* out = write_in_background(file);
        ASSERT_NE(out, nullptr);
        const std::string head = numbered_text(c.head, 'h');
        const std::string item = numbered_text(c.text, 't');
        std::string expected;
        std::string text;
        for (int track = 0; track < c.tracks; ++track) {
            ASSERT_GE(std::fputs(head.c_str(), out), 0);
            text.assign(item);
            text.back() = static_cast<char>('a' + track % 26);  // each text its own
            expected += head;
            expected += text;
            text = write_handing_over(out, std::move(text));
        }
        ASSERT_EQ(std::fclose(out), 0);
        const long long writes = write_calls_so_far() - before;
        const long long most = static_cast<long long>(expected.size() / (256u << 10)) + 2;
        EXPECT_LE(writes, most) << expected.size() << " bytes";
        EXPECT_GE(writes, 1);
        EXPECT_TRUE(file_text(path) == expected) << "the bytes differ";
    }
}

// A file that takes no more (a full drive, the file-size limit) fails the close with the
// system's error number, whether the bytes went through the stream's buffer or were handed
// over, and the writes after the failure are refused with the same number.
TEST(Platform, ABackgroundStreamReportsTheFilesFailure) {
    keep_running_past_file_size_limit();
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        bool size_limit;  // else /dev/full
        bool hand_over;
        int error;
    };
    const Case cases[] = {
        {"a full drive, written", false, false, ENOSPC},
        {"a full drive, handed over", false, true, ENOSPC},
        {"the size limit, written", true, false, EFBIG},
        {"the size limit, handed over", true, true, EFBIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        std::FILE* file = std::fopen(c.size_limit ? dir.file(c.name).c_str() : "/dev/full", "wb");
        ASSERT_NE(file, nullptr);
        if (c.size_limit) {
            rlimit small = saved;
            small.rlim_cur = 64 * 1024;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        std::FILE* out = write_in_background(file);
        const std::string text = numbered_text(3u << 20, 'x');
        if (c.hand_over)
            write_handing_over(out, text);
        else
            std::fwrite(text.data(), 1, text.size(), out);
        // The failure comes back by the time the writer has met it: at the latest, at the close.
        bool refused = false;
        for (int i = 0; i < 64 && !refused; ++i)
            refused = std::fwrite(text.data(), 1, text.size(), out) != text.size() ||
                      std::fflush(out) != 0;
        errno = 0;
        const int closed = std::fclose(out);
        const int error = errno;
        setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_EQ(closed, EOF);
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(refused) << "later writes are refused once the file took no more";
    }
}

// The processors are the ones the process may run on now, as `taskset` leaves them: one when
// it is held to one, all of its set again when let go. A thread started meanwhile takes the
// same set.
TEST(Platform, UsableProcessorsAreTheOnesTheProcessMayRunOn) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int held = usable_processors();
    int held_in_thread = 0;
    std::thread([&] { held_in_thread = usable_processors(); }).join();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(held, 1);
    EXPECT_EQ(held_in_thread, 1);
    EXPECT_EQ(usable_processors(), CPU_COUNT(&all));
}
