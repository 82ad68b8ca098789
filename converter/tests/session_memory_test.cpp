// Memory running out while a session is read is reported as that, not as a damaged file. This
// program replaces the global allocation functions so that one large request can be refused,
// as an exhausted system would refuse it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "model/api_result.h"
#include "model/options.h"
#include "loader/ptf_format.h"
#include "cli/convert_session.h"
#include "support/console_capture.h"
#include "support/test_paths.h"

namespace {
// Requests of at least this many bytes are refused; 0 refuses none.
std::atomic<size_t> refuse_from{0};

void* allocate(size_t n) {
    const size_t limit = refuse_from.load();
    if (limit != 0 && n >= limit) throw std::bad_alloc();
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
