// Whole conversions of a built session run inside the test program, with what they wrote:
// the exit code, the console, the project, the report beside it and the run's plug-in rows.
//
//   const testsupport::TempDir dir;
//   ConvertOptions o = testsupport::end_to_end_options(dir, write_view_session(dir), "Views");
//   o.skip_hidden_tracks = true;
//   const testsupport::Converted r = testsupport::run_conversion(o);
//   ASSERT_EQ(r.rc, 0) << r.console;
//   testsupport::expect_sound_project(r.project);
#pragma once

#include <string>
#include <vector>

#include "model/options.h"
#include "model/plugin_record.h"
#include "support/private_home.h"
#include "support/test_paths.h"

namespace testsupport {

// What one conversion gave back and wrote.
struct Converted {
    int rc = -1;
    std::string console;
    std::string project;
    std::string report;
    std::vector<FxSlotText> rows;  // the run's plug-in report rows, one per insert
};

// Options converting the session at `session_path` to "out/<name>.rpp" in `dir` with its report,
// run as the private program, so no cache of the machine is read. (Inline: the private home is
// linked into each test program, not into this library.)
inline ConvertOptions end_to_end_options(const TempDir& dir, const std::string& session_path,
                                         const std::string& name) {
    ConvertOptions o;
    o.session_path = session_path;
    o.output_path = dir.file("out/" + name + ".rpp");
    o.program_path = private_program_path();
    o.write_report = true;
    return o;
}

// Runs the conversion `o` in-process with the console kept quiet: creates the output's folder,
// then reads back the project, the report written beside it ("<name>-vantrel-report.txt") and
// the run's plug-in rows.
Converted run_conversion(const ConvertOptions& o);

// The project passes the strict checker and its mix structure holds (each failure reported
// with its problems).
void expect_sound_project(const std::string& project);

}  // namespace testsupport
