// Memory running out while a session is read is reported as that, not as a damaged file. This
// program replaces the global allocation functions so that one large request can be refused,
// as an exhausted system would refuse it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <filesystem>
#include <string>
#include <vector>

#include "model/api_result.h"
#include "model/options.h"
#include "loader/ptf_format.h"
#include "cli/convert_session.h"
#include "cli/main_flow.h"
#include "loader/ptf_format.h"
#include "support/session_builder.h"
#include "support/console_capture.h"
#include "support/test_paths.h"
#include "util/shared_text.h"

namespace {
// Requests of at least this many bytes are refused; 0 refuses none.
std::atomic<size_t> refuse_from{0};
// Requests counted from the start of a run; the one with number `refuse_number` is refused
// (on whichever thread makes it), 0 refusing none.
std::atomic<uint64_t> requests{0};
std::atomic<uint64_t> refuse_number{0};

void* allocate(size_t n) {
    const size_t limit = refuse_from.load();
    if (limit != 0 && n >= limit) throw std::bad_alloc();
    const uint64_t number = ++requests;
    if (number == refuse_number.load()) throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

struct RefuseLarge {
    explicit RefuseLarge(size_t bytes) { refuse_from = bytes; }
    ~RefuseLarge() { refuse_from = 0; }
};
}  // namespace

void* operator new(size_t n) { return allocate(n); }
void* operator new[](size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
// The no-throw forms (std::stable_sort's buffer) go through the same counting and refusal.
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

TEST(SessionMemory, OutOfMemoryIsReportedAsSuch) {
    const std::string session = testsupport::corpus_file("RegionTest.ptx");
    {
        // The session's own buffer (about 40 kB) cannot be had.
        RefuseLarge refuse(32 * 1024);
        PTFFormat p;
        EXPECT_EQ(p.load(session, 48000), PTFFormat::kOutOfMemory);
        EXPECT_EQ(p.length(), 0u);
    }
    testsupport::TempDir dir;
    testsupport::ConsoleCapture quiet;
    ConvertOptions options;
    options.session_path = session;
    options.output_path = dir.file("out.rpp");
    ApiResult result;
    int rc;
    {
        RefuseLarge refuse(32 * 1024);
        rc = convert_session(options, &result, nullptr);
    }
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(result.console_text,
              "\n  Could not read: " + session +
                  "\n  Reason: there was not enough memory to read this 40720-byte session.\n"
                  "          Close other programs and convert it again.\n");
    // With memory again, the same session loads.
    PTFFormat p;
    EXPECT_EQ(p.load(session, 48000), 0);
}

// Memory running out anywhere in a run, on the converting thread or on one reading ahead of it
// (a session of a few megabytes starts them), ends it as a refusal with the result 1, never an
// abort, and leaves no temporary, reserved name or part of a project behind (a project
// finished before memory ran out stays whole).
TEST(SessionMemory, AnyRequestRefusedEndsTheRunAsARefusal) {
    testsupport::TempDir dir;
    PTFFormat source;
    ASSERT_EQ(source.unxor(testsupport::corpus_file("TestPTX.ptx")), 0);
    testsupport::Bytes plain(source.bytes(), source.bytes() + source.length());
    plain.resize(plain.size() + (size_t{3} << 20), 0x5A);  // a long run of the marker byte
    const std::string session = dir.file("Padded.ptx");
    ASSERT_TRUE(testsupport::write_file(session, testsupport::encrypt_session(plain)));
    const std::string out_dir = dir.file("out");
    std::filesystem::create_directory(out_dir);
    const std::string out = out_dir + "/Padded.rpp";
    // The refusal is armed only while the run goes: a run refused early makes fewer requests
    // than the next number to refuse, and this test's own requests between two runs must not
    // be the one refused.
    auto run = [&](uint64_t refuse) {
        std::vector<std::string> words = {"sesquin", session, "-o", out, "--report", "--overwrite"};
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        struct KeepingSink : PtxSink {
            std::string text;
            int write(const char* s) override {
                try {
                    text += s;
                } catch (const std::bad_alloc&) {
                }
                return 0;
            }
        } sink;
        requests = 0;
        refuse_number = refuse;
        const int rc =
            run_sesquin(static_cast<int>(argv.size()), argv.data(), convert_session, &sink);
        refuse_number = 0;
        const uint64_t made = requests.load();
        // A refusal says why.
        if (rc == 1) {
            EXPECT_NE(sink.text.find("not enough memory"), std::string::npos) << sink.text;
        }
        return std::make_pair(rc, made);
    };
    const auto [whole_rc, total] = run(0);
    ASSERT_EQ(whole_rc, 0);
    const std::string whole_project = testsupport::read_text(out);
    ASSERT_GT(total, 100u);
    int refused = 0;
    for (uint64_t k = 1; k <= 40; ++k) {
        std::filesystem::remove_all(out_dir);
        std::filesystem::create_directory(out_dir);
        const int rc = run(total * k / 41).first;
        ASSERT_TRUE(rc == 0 || rc == 1) << "request " << total * k / 41 << " of " << total;
        if (rc == 0) continue;
        ++refused;
        for (const auto& e : std::filesystem::directory_iterator(out_dir)) {
            const std::string name = e.path().filename().string();
            EXPECT_TRUE(name == "Padded.rpp" && testsupport::read_text(e.path().string()) == whole_project)
                << "request " << total * k / 41 << " left " << name;
        }
    }
    EXPECT_GT(refused, 20) << "most refused requests must end the run";
}

// A shared text whose copy is refused leaves nothing behind: the node made for it is freed (the
// sanitized build's leak check finds one that is not).
TEST(SessionMemory, ASharedTextWhoseCopyIsRefusedLeavesNothing) {
    const std::string name(100, 'x');  // long enough to need a buffer of its own
    requests = 0;
    refuse_number = 2;  // the node is the first request, its text's buffer the second
    EXPECT_THROW(SharedText{name}, std::bad_alloc);
    refuse_number = 0;
    EXPECT_EQ(requests.load(), 2u);
}
