/*
 * Runs one conversion in-process and gathers its outcome into a single value, and checks project
 * text for soundness. The output path in the options decides the folder made beforehand and the
 * files read back afterwards.
 */
#include "support/end_to_end.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "model/api_result.h"
#include "cli/convert_session.h"
#include "model/run.h"
#include "support/console_capture.h"
#include "support/mix_checks.h"
#include "support/project_checker.h"

namespace testsupport {

Converted run_conversion(const ConvertOptions& o) {
    const std::filesystem::path out(o.output_path);
    std::filesystem::create_directories(out.parent_path());
    ConsoleCapture quiet;
    ApiResult result;
    Converted r;
    ::Run run;
    r.rc = convert_session(o, &result, nullptr, &run);
    r.console = result.console_text;
    r.project = read_text(o.output_path);
    // The extension goes before the suffix is added, so "out/Views.rpp" leads to a report name
    // starting "out/Views-".
    r.report = read_text((out.parent_path() / out.stem()).string() + "-vantrel-report.txt");
    r.rows = run.stats.plugin_report_rows;
    return r;
}

void expect_sound_project(const std::string& project) {
    const auto problems = check_project(project);
    EXPECT_TRUE(problems.empty()) << join_problems(problems);
    // This check runs even when the first one failed, so one test run lists both sets of problems.
    const auto structure = check_mix_structure(project);
    EXPECT_TRUE(structure.empty()) << join_problems(structure);
}

}  // namespace testsupport
