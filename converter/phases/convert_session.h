// One conversion: options in, project (and report) out. Returns 0 when the run went through
// (a project written, a check completed, or --list printed), 1 when the session was refused or
// the project could not be written.
#pragma once

#include "front/api_result.h"
#include "front/options.h"
#include "front/progress.h"

int convert_session(const ConvertOptions& options, ApiResult* result, vadodo::Progress* progress);
