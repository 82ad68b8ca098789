// One conversion: options in, project (and report) out. Returns 0 when the run went through
// (a project written, a check completed, or --list printed), 1 when the session was refused or
// the project could not be written. The run is made here and ends with the call; `finished`,
// when given, receives it at the end (the closing lines, the usage body, the statistics), and
// `finished_model`, when given, the session model of a run that went through to its finish.
#pragma once

#include "model/api_result.h"
#include "model/options.h"
#include "util/progress.h"

struct Run;
struct SessionModel;

int convert_session(const ConvertOptions& options, ApiResult* result, vadodo::Progress* progress,
                    Run* finished = nullptr);
int convert_session(const ConvertOptions& options, ApiResult* result, vadodo::Progress* progress,
                    Run* finished, SessionModel* finished_model);
