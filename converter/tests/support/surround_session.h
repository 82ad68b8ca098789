// A built session with a mono track panned into a 5.1 bus by Pro Tools' surround panner, its
// front X and Y positions automated, and a 5.1 aux fed by that bus.
//
//   const testsupport::TempDir dir;
//   ConvertOptions o;
//   o.session_path = testsupport::write_surround_session(dir);
#pragma once
#include <string>
#include <vector>

#include "support/test_paths.h"

namespace testsupport {

// The tracks in edit window order: "Pad" (mono, output "5.1 Bus": front X -50 %, rear X -50 %,
// Y 40 %, divergence 100 %, center 80 %; the front X lane moves to 50 % and the Y lane to -20 %
// half a second in) and "Surround Aux" (a 5.1 aux whose input is "5.1 Bus").
const std::vector<std::string>& surround_session_tracks();

// Writes "Surround.ptx" into `dir`; returns its path (empty when it cannot be written).
std::string write_surround_session(const TempDir& dir);

}  // namespace testsupport
