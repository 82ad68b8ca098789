// The help text that --help and -h print.
#pragma once

extern const char* const kHelpText;
