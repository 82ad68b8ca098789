// Learn mode: teaches the converter a plug-in from a REAPER .RfxChain export and appends it to
// sesquin-plugins.txt beside the program. Returns the exit code (0 appended, 1 otherwise).
#pragma once
#include <string>

int run_learn_mode(const std::string& chain_path, const std::string& aax_sign,
                   const std::string& program_path);
