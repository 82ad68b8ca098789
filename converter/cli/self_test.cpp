/*
 * Runs one conversion with a result record and compares the report text it returns with the report
 * file, byte for byte.
 */
#include "cli/self_test.h"

#include <cstdio>

#include "util/console.h"

namespace {
std::string read_whole_file(const std::string& path) {
    std::string text;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return text;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    return text;
}
}  // namespace

int run_self_test(const ConvertOptions& options, ConvertFunction convert) {
    ConvertOptions copy = options;
    // Forced on because the comparison needs a report on disk.
    copy.write_report = true;
    ApiResult result;
    int rc = convert(copy, &result, nullptr, nullptr);
    std::string on_disk;
    if (!result.report_path.empty()) on_disk = read_whole_file(result.report_path);
    // An empty or unreadable report counts as DIFFER, even if both sides are empty. The verdict is
    // only printed; the exit code is the conversion's own.
    const char* verdict = (!on_disk.empty() && on_disk == result.report_text) ? "IDENTICAL" : "DIFFER";
    say("  API SELFTEST: rc=%d report_text=%d ondisk=%d %s\n", rc,
        static_cast<int>(result.report_text.size()), static_cast<int>(on_disk.size()), verdict);
    say("  API SELFTEST: console_text=%d bytes\n", static_cast<int>(result.console_text.size()));
    return rc;
}
