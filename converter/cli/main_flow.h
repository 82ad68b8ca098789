// The converter's start-up and closing: options, one conversion (or help, version, learn mode,
// self-test), the closing progress lines, the usage-summary file and the pause.
#pragma once

#include "util/console.h"
#include "cli/self_test.h"

// The whole of main. `convert` runs one conversion (convert_session in the program); `sink`
// replaces the console sink (the program passes none and gets a StdoutSink).
int run_sesquin(int argc, char** argv, ConvertFunction convert, PtxSink* sink = nullptr);
