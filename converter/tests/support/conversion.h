// Whole conversions run inside the test program, and the small session they are often run on.
//
//   const testsupport::TempDir dir;
//   const std::string project = testsupport::convert_corpus("TestPTX.ptx", dir);
//   EXPECT_TRUE(testsupport::check_project(project).empty());
#pragma once
#include <string>

#include "support/test_paths.h"

struct Run;
struct SessionModel;

namespace testsupport {

// Converts the sample session `session` in-process to "out.rpp" in `dir` (the console kept
// quiet) and returns the project text. A failed conversion is a test failure naming the session
// with what the converter said.
// `finished` and `finished_model`, when given, receive the finished run and its session model.
std::string convert_corpus(const std::string& session, const TempDir& dir, bool tempo_ramps = false,
                           ::Run* finished = nullptr, SessionModel* finished_model = nullptr);

// Writes "Song.ptx" into `dir`: one track "Kick" playing one clip of "Kick.wav" (one second at
// 48000 Hz, in "Audio Files" beside it); with `mixer_strip`, the track's mixer strip too.
// Returns the session's path; a file that cannot be written is a test failure.
std::string write_kick_session(const TempDir& dir, bool mixer_strip = false);

}  // namespace testsupport
