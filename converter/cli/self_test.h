// The in-process self-test (PTX_API_SELFTEST): converts in-process with a result record and
// checks that the report text handed back equals the report file on disk.
#pragma once

#include "model/api_result.h"
#include "model/options.h"
#include "util/progress.h"

struct Run;

// A conversion: convert_session, or a stand-in in the tests.
using ConvertFunction = int (*)(const ConvertOptions&, ApiResult*, vadodo::Progress*, Run*);

int run_self_test(const ConvertOptions& options, ConvertFunction convert);
