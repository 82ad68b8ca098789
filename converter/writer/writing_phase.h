// The writing phase: the project file (or the null device under --check) with its header,
// master section and one TRACK block per output track, closed with its write errors checked.
#pragma once

#include "model/session_model.h"

struct Run;

class PTFFormat;
struct ConvertOptions;
class SessionMemo;

// Returns false when the project could not be opened or written; the message is printed and
// the run ends with 1.
// `memo` is the memo of the session's bytes (null: the readers decode as always).
bool write_project(Run& run, const PTFFormat& ptf, SessionMemo* memo, const ConvertOptions& options,
                   const SessionModel& model);
