// What vantrel answers on the console without starting: --help, -h and --version.
#pragma once

#include <QString>

namespace command_line {

enum class ConsoleAsk { none, help, version };

// Whether the command line asks for the help or the version: "--help" or "-h", "--version",
// before any "--" (after it every argument names a session). The first of them counts.
ConsoleAsk console_ask(int argc, char** argv);

// The help text: how to start vantrel and every option it takes, ending with a line break.
QString help_text();

// "vantrel <version>" and a line break.
QString version_text();

}  // namespace command_line
